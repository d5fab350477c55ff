/*
 * Maps a control kind to its window class; group boxes and system buttons both end at BUTTON,
 * where the style bits tell them apart.
 */
#include "app/ControlRows.h"

#include "app/DrawButton.h"

const char* ControlClassOf(ControlKind kind) {
    switch (kind) {
    case ControlKind::kButton:
        return DrawButtonClassName();
    case ControlKind::kEdit:
        return "EDIT";
    case ControlKind::kDropDown:
        return "COMBOBOX";
    case ControlKind::kStatic:
        return "STATIC";
    case ControlKind::kScrollBar:
        return "SCROLLBAR";
    case ControlKind::kFrame:
    case ControlKind::kSystemButton:
        break;
    }
    return "BUTTON";
}
