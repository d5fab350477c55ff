#include "app/StatusHelp.h"

#include "app/Window.h"
#include "base/StringTable.h"
#include "platform/Dialog.h"
#include "platform/Window.h"

#include <cstring>

win::HWND StatusBarWindow = nullptr;
win::HWND LastHelpSource = nullptr;
std::int16_t LastHelpMode = 0;

namespace {

String Blank() {
    return String(" ");
}

// False when the table has no string with the id.
bool LoadHelpString(std::uint16_t id, char (&buffer)[kResStringBufferSize]) {
    return LoadResBuffer(id, buffer, kResStringBufferSize) != 0;
}

} // namespace

bool IsMenuHelpId(std::int16_t id) {
    return id != -1 && id >= kMenuHelpFirst && id < kMenuHelpEnd;
}

void SplitStatusHelp(const char* help, String* title, String* text) {
    const char* bar = help != nullptr ? std::strchr(help, '|') : nullptr;
    if (bar == nullptr) {
        title->Assign(Blank());
        text->Assign(String(help));
        return;
    }
    const String whole(help);
    const int titleLength = static_cast<int>(bar - help);
    title->Assign(whole.Left(titleLength));
    text->Assign(String(bar + 1));
}

void SetStatusHelpItems(const String& title, const String& text) {
    win::SetDlgItemText(StatusBarWindow, kStatusHelpTitle, title.CStr() ? title.CStr() : "");
    win::SetDlgItemText(StatusBarWindow, kStatusHelpText, text.CStr() ? text.CStr() : "");
}

void ClearStatusHelp() {
    if (LastHelpSource == StatusBarWindow) {
        return;
    }
    SetStatusHelpItems(Blank(), Blank());
    LastHelpSource = StatusBarWindow;
}

void Window::ShowModeHelp() {
    if (window == LastHelpSource && ToolMode == LastHelpMode) {
        return;
    }
    String help;
    GetModeHelp(&help);
    SetStatusHelpItems(Blank(), help);
    LastHelpSource = window;
    LastHelpMode = ToolMode;
}

void Window::ShowControlHelp(win::HWND parent, std::uint16_t controlId) {
    ShowControlHelpString(parent, controlId, controlId);
}

void ShowControlHelpString(win::HWND parent, std::uint16_t controlId, std::uint16_t stringId) {
    const win::HWND control = win::GetDlgItem(parent, controlId);
    if (control != LastHelpSource && win::IsWindow(StatusBarWindow) && controlId < kNoControlId) {
        String title = Blank();
        String text = Blank();
        char help[kResStringBufferSize];
        if (LoadHelpString(stringId, help)) {
            SplitStatusHelp(help, &title, &text);
        }
        SetStatusHelpItems(title, text);
    }
    LastHelpSource = control;
}

void Window::OnMenuSelect(win::WPARAM wParam) {
    const auto id = static_cast<std::int16_t>(win::LOWORD(wParam));
    if (!IsMenuHelpId(id)) {
        return;
    }
    char help[kResStringBufferSize];
    const String text =
        LoadHelpString(static_cast<std::uint16_t>(id), help) ? String(help) : Blank();
    SetStatusHelpItems(Blank(), text);
}
