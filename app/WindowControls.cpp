#include "app/Window.h"

#include "app/ControlSubclass.h"
#include "app/ProgramHandles.h"

#include "platform/Controls.h"
#include "platform/Message.h"
#include "platform/Program.h"
#include "platform/Window.h"

#include <cstring>

namespace {

void SubclassByClass(win::HWND control, const ControlSpec* entry) {
    const char* className = entry->className;
    if (std::strcmp(className, "EDIT") == 0) {
        SubclassEdit(control);
    } else if (std::strcmp(className, "BUTTON") == 0) {
        SubclassButton(control);
    } else if (std::strcmp(className, "LISTBOX") == 0) {
        SubclassListBox(control);
    } else if (std::strcmp(className, "COMBOBOX") == 0) {
        const int itemHeight = (entry->flags & kControlTallComboItems) ? 30 : 20;
        win::PostMessage(control, win::CB_SETITEMHEIGHT, static_cast<win::WPARAM>(-1), itemHeight);
        SubclassComboBox(control);
    }
}

} // namespace

void Window::CreateControls() {
    if (controlTable == nullptr || !win::IsWindow(window)) {
        return;
    }
    win::RECT client{};
    win::GetClientRect(window, &client);
    for (ControlSpec* entry = controlTable; entry != nullptr; entry = entry->next) {
        const int x = (entry->flags & kControlFromRight) ? client.right - entry->x : entry->x;
        const int y = (entry->flags & kControlFromBottom) ? client.bottom - entry->y : entry->y;
        if (std::strcmp(entry->className, "EDIT") == 0) {
            entry->style |= win::ES_AUTOHSCROLL;
        }
        const win::HWND control = win::CreateWindow(
            entry->className, entry->text, entry->style | win::WS_CHILD | win::WS_VISIBLE, x, y,
            entry->width, entry->height, window,
            reinterpret_cast<win::HMENU>(static_cast<std::uintptr_t>(entry->id)),
            win::ProgramInstance(), nullptr);
        if (control == nullptr) {
            continue;
        }
        SubclassByClass(control, entry);
        // There is no 3-D controls library to subclass with: the layer draws the controls.
        win::SendMessage(control, win::WM_SETFONT, reinterpret_cast<win::WPARAM>(ProgramFont()), 0);
    }
}
