#pragma once
// The message loop of a modal dialog or box: it runs the messages of every window until the
// dialog is done, giving a dialog its keys first.
// Private to the layer.

#include "platform/ScriptedAnswers.h"

#include <functional>

namespace win::detail {

enum class LoopEnd { Done, Quit, ScriptUsedUp };

// `dialog` may be null. With scripted answers the loop waits for nothing: it runs the next
// step of `script` whenever the queue is empty, and ends when none is left.
LoopEnd RunModalLoop(HWND dialog, const std::function<bool()>& done, DialogScript* script);
// Wakes the loop after something outside the queue made it done.
void WakeModalLoop();

} // namespace win::detail
