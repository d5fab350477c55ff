#pragma once
// Qt keys as virtual keys, the characters keys type, and the key state of GetKeyState.
// Private to the layer.

#include "platform/MessageQueue.h"

#include <QString>

class QKeyEvent;

namespace win::detail {

// 0 for a key the program has no code for.
UINT VirtualKeyFromQt(const QKeyEvent& event);
// The Qt key a user presses for a virtual key (the unshifted one); 0 when there is none.
int QtKeyFromVirtualKey(UINT virtualKey);
// Whether the key sits in the extended block of the keyboard (arrows, navigation).
bool IsExtendedKey(const QKeyEvent& event);

// The Windows-1252 character a key-down types, or -1; `text` is what Qt said it typed.
int CharacterForKey(UINT virtualKey, const InputState& state, const QString& text);

// Taking an input message from the queue brings the key state up to it.
void RecordTakenInput(const QueuedMessage& message);
InputState CurrentInputState();
void ResetKeyState();

} // namespace win::detail
