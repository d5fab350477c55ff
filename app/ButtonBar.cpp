/*
 * Creates, fills and closes the button bar window and passes its input on. The bar takes its
 * controls from a document view's table; the default bar uses a temporary empty view for this. The
 * handle kept here is how CloseButtonBar finds the bar's object again. Keys and commands go to the
 * active window object, and commands go to the frame when there is none.
 */
#include "app/ButtonBar.h"

#include "app/Controls.h"
#include "app/DrawButton.h"
#include "app/MdiManagement.h"
#include "app/ProgramHandles.h"
#include "platform/Message.h"
#include "platform/Window.h"

bool DefaultButtonBarShown = true;

namespace {

win::HWND buttonBarWindow = nullptr;

constexpr std::uint16_t kNewChoreographyFace = 20006;
constexpr std::uint16_t kOpenChoreographyFace = 20009;

// Remade for each default bar: the draw-button class name holds the instance.
ControlSpec defaultOpenButton{};
ControlSpec defaultNewButton{};

// Open is filled in first because New links to it, and the chain starts at New. New covers x 4 to
// 27 and Open starts at 27, so they share one column.
ControlSpec* DefaultButtonTable() {
    defaultOpenButton = {nullptr,
                         DrawButtonClassName(),
                         kOpenChoreographyButton,
                         kOpenChoreographyFace,
                         0,
                         27,
                         3,
                         24,
                         22,
                         "",
                         kStyleMomentary};
    defaultNewButton = {&defaultOpenButton,
                        DrawButtonClassName(),
                        kNewChoreographyButton,
                        kNewChoreographyFace,
                        0,
                        4,
                        3,
                        24,
                        22,
                        "",
                        kStyleMomentary};
    return &defaultNewButton;
}

} // namespace

void ButtonBar::OnKeyDown(std::uint16_t virtualKey) {
    if (Window* active = ActiveWindowObject()) {
        active->OnKeyDown(virtualKey);
    }
}

void ButtonBar::OnCommand(WinMessage* message) {
    if (Window* active = ActiveWindowObject()) {
        active->OnCommand(message);
        return;
    }
    win::PostMessage(FrameWindow(), message->message, message->wParam, message->lParam);
}

void ButtonBar::OnSize() {
    LayoutControls(window);
}

win::HWND ButtonBarWindow() {
    return buttonBarWindow;
}

void DocumentView::CreateButtonBar() {
    win::RECT client{};
    win::GetClientRect(FrameWindow(), &client);
    auto* bar = RegisterWindowObject<ButtonBar>();
    if (bar == nullptr) {
        return;
    }
    bar->kind = kKindButtonBar;
    // The origin of -1 and the two extra pixels of width push the left, top and right borders out
    // of sight: with a client width of 800 the bar runs from -1 to 801. The bottom border stays
    // visible.
    const win::HWND window = win::CreateWindow(
        WndClassName(), "", win::WS_CHILD | win::WS_CLIPSIBLINGS | win::WS_BORDER, -1, -1,
        client.right + 2, kButtonBarHeight, FrameWindow(), nullptr, AppInstance(), nullptr);
    if (window == nullptr) {
        // The object was registered before its window existed, so a failed creation has to take it
        // out again.
        UnregisterWindow(bar);
        return;
    }
    buttonBarWindow = window;
    bar->window = window;
    bar->controlTable = buttonBar.controls;
    bar->CreateControls();
    FillButtonBar();
    win::ShowWindow(window, win::SW_SHOW);
    win::UpdateWindow(window);
}

void CreateDefaultButtonBar() {
    // The view ends with this function, but the table lives at file level and outlasts it.
    EmptyDocumentView view;
    view.buttonBar.controls = DefaultButtonTable();
    view.CreateButtonBar();
}

void CloseButtonBar() {
    Window* bar = FindWindowObject(buttonBarWindow);
    if (bar == nullptr) {
        return;
    }
    // Cleared before OnClose, so ButtonBarWindow already answers null while the bar closes.
    buttonBarWindow = nullptr;
    bar->OnClose();
}
