#include "app/StatusBar.h"

#include "app/Controls.h"
#include "app/MdiManagement.h"
#include "app/Meter.h"
#include "app/ProgramHandles.h"
#include "app/StatusHelp.h"
#include "platform/Controls.h"
#include "platform/Dialog.h"
#include "platform/Gdi.h"
#include "platform/Window.h"

namespace {

// Remade for the status bar: the meter's class name holds the instance.
ControlSpec meterItem{};
ControlSpec helpTextItem{};
ControlSpec helpTextFrame{};
ControlSpec helpTitleItem{};
ControlSpec helpTitleFrame{};

ControlSpec* StatusBarTable() {
    meterItem = {nullptr, MeterClassName(), kStatusMeter, 0, kControlFromRight, 200, 1, 198, 17, "",
                 0};
    helpTextItem = {&meterItem, "STATIC", kStatusHelpText, 0, 0, 44, 2, 356,
                    15,         "",       win::SS_NOPREFIX};
    helpTextFrame = {&helpTextItem,     "STATIC", kStatusHelpTextFrame, 0, 0, 44, 1, 358, 17, "",
                     win::SS_BLACKFRAME};
    helpTitleItem = {&helpTextFrame,  "STATIC", kStatusHelpTitle, 0, 0, 2, 2, 40, 15, "",
                     win::SS_NOPREFIX};
    helpTitleFrame = {&helpTitleItem,    "STATIC", kNoControlId, 0, 0, 1, 1, 42, 17, "",
                      win::SS_BLACKFRAME};
    return &helpTitleFrame;
}

} // namespace

void StatusBar::OnKeyDown(std::uint16_t virtualKey) {
    if (Window* active = ActiveWindowObject()) {
        active->OnKeyDown(virtualKey);
    }
}

void StatusBar::OnSize() {
    LayoutControls(window);
    win::RECT client{};
    win::GetClientRect(window, &client);
    const int width = client.right;
    win::MoveWindow(win::GetDlgItem(window, kStatusHelpTextFrame), 44, 1, width - 244, 17,
                    win::TRUE);
    win::MoveWindow(win::GetDlgItem(window, kStatusHelpText), 46, 2, width - 248, 15, win::TRUE);
}

void CreateStatusBar() {
    win::RECT client{};
    win::GetClientRect(FrameWindow(), &client);
    auto* bar = RegisterWindowObject<StatusBar>();
    if (bar == nullptr) {
        return;
    }
    bar->kind = kKindStatusBar;
    const win::HWND window =
        win::CreateWindow(WndClassName(), "", win::WS_CHILD | win::WS_VISIBLE | win::WS_BORDER, 0,
                          client.bottom - kStatusBarHeight, client.right + 1, kStatusBarHeight,
                          FrameWindow(), nullptr, AppInstance(), nullptr);
    if (window == nullptr) {
        UnregisterWindow(bar);
        return;
    }
    StatusBarWindow = window;
    bar->window = window;
    bar->controlTable = StatusBarTable();
    bar->CreateControls();
    win::SetBkMode(bar->dc, win::TRANSPARENT);
    if (ProgramFont() != nullptr) {
        win::SelectObject(bar->dc, ProgramFont());
    }
}

void SetStatusHelp(const String& text) {
    SetStatusHelpItems(String(" "), text);
}

void SetStatusMeter(const String& caption, int value) {
    SetMeterString(StatusBarWindow, kStatusMeter, caption, value);
}
