#pragma once
// The Add Segment dialog (template "DlgAddSegment") of the character window: a new model
// named by the user, made in a folder of its own beside the figure file and opened in a
// Sculpt window, or a model or figure file found with Browse, hung below the selected
// segment.

#include "platform/WinTypes.h"

class CharacterWindow;

// 1 when a segment was added.
win::LONG_PTR RunAddSegmentDialog(CharacterWindow& window);
win::LONG_PTR AddSegmentDialogProc(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                                   win::LPARAM lParam);
