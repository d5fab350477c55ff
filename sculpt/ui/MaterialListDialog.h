#pragma once
// The dialog "DlgMaterialList": the colour groups of the segment of the active Sculpt window,
// added and removed, each a named colour or a material file, with a swatch of each. Every
// change is made on the groups at once.

#include "platform/WinTypes.h"

#include <cstdint>

class ModelWindow;
struct ColorGroup;
struct WinMessage;

// What the dialog keeps between openings: the group it shows and its line.
struct MaterialListState {
    ColorGroup* group = nullptr;
    std::uint16_t index = 0;
};
extern MaterialListState MaterialDialog;

// The colour a new group, and a group turned back into a colour, starts with.
inline constexpr float kNewGroupColour[3] = {1.0f, 0.2f, 0.3f};

win::LONG_PTR MaterialListDialogProc(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                                     win::LPARAM lParam);
win::LONG_PTR MaterialListDialog(ModelWindow& window, WinMessage* message);
