#pragma once
// The open dialogs of the frame files ("DlgAdd" as Open Skeletal, Muscle or Spine Frame): the
// files of the kind in a folder, with a preview.

#include "base/String.h"
#include "platform/WinTypes.h"

enum class FrameKind { kSkeletal, kMuscle, kSpine };

// Runs the dialog on the files of the kind ("SKF", "MUF", "SPF") in the folder; the chosen
// file's full name, empty when nothing was chosen.
String RunOpenFrameDialog(FrameKind kind, const String& folder);
// The dialog's procedure; the chosen name is kept until the next dialog of the kind.
win::LONG_PTR OpenFrameDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                               win::LPARAM lParam);
