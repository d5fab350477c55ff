#include "app/Panels.h"

#include "app/Controls.h"
#include "app/MdiManagement.h"
#include "app/PanelPlacement.h"
#include "app/ProgramHandles.h"
#include "app/StatusHelp.h"
#include "base/StringTable.h"
#include "platform/Controls.h"
#include "platform/Gdi.h"
#include "platform/Menu.h"
#include "platform/Message.h"
#include "platform/Window.h"

namespace {

constexpr win::DWORD kPanelStyle = win::WS_POPUP | win::WS_CAPTION | win::WS_SYSMENU;

win::HWND toolsPanelWindow = nullptr;
win::HWND infoPanelWindow = nullptr;
win::HWND attributesPanelWindow = nullptr;

// What tells the three panels apart.
struct PanelKind {
    const char* title;
    win::DWORD style;
    std::uint16_t kind;
    PanelSpec DocumentView::*spec;
    void (DocumentView::*fill)();
    PanelPlacement& (*placement)();
    win::HWND* handle;
};

const PanelKind kToolsPanel{"Tools",
                            kPanelStyle,
                            kKindToolsPanel,
                            &DocumentView::toolsPanel,
                            &DocumentView::FillToolsPanel,
                            ToolsPanelPlacement,
                            &toolsPanelWindow};
const PanelKind kInfoPanel{"Info",
                           kPanelStyle | win::WS_CLIPSIBLINGS,
                           kKindInfoPanel,
                           &DocumentView::infoPanel,
                           &DocumentView::FillInfoPanel,
                           InfoPanelPlacement,
                           &infoPanelWindow};
const PanelKind kAttributesPanel{"Attributes",
                                 kPanelStyle,
                                 kKindAttributesPanel,
                                 &DocumentView::attributesPanel,
                                 &DocumentView::FillAttributesPanel,
                                 AttributesPanelPlacement,
                                 &attributesPanelWindow};

// The frame's menu item of the command becomes the other command with the text of the string.
void ReplaceMenuItem(std::uint16_t command, std::uint16_t newCommand, std::int16_t textId) {
    const win::HMENU menu = win::GetMenu(FrameWindow());
    if (menu == nullptr) {
        return;
    }
    char text[kResStringBufferSize] = {};
    LoadResBuffer(static_cast<std::uint16_t>(textId), text, sizeof text);
    win::ModifyMenu(menu, command, win::MF_BYCOMMAND | win::MF_STRING, newCommand, text);
}

template <class PanelClass> void CreatePanel(const PanelKind& panel, DocumentView* view) {
    const PanelSpec& spec = view->*panel.spec;
    int x = 0;
    int y = 0;
    PlacePanel(&panel.placement(), spec.width, spec.height, &x, &y);

    auto* object = RegisterWindowObject<PanelClass>();
    if (object == nullptr) {
        return;
    }
    object->kind = panel.kind;
    if (!CreateFloatingWindow(object, panel.title, panel.style, x, y, spec.width, spec.height,
                              spec.controls)) {
        return;
    }
    *panel.handle = object->window;
    ReplaceMenuItem(spec.hiddenCommand, spec.shownCommand, spec.shownText);
    (view->*panel.fill)();
    win::ShowWindow(object->window, win::SW_SHOW);
    win::UpdateWindow(object->window);
}

void ClosePanel(const PanelKind& panel) {
    const win::HWND window = *panel.handle;
    if (window == nullptr) {
        return;
    }
    win::RECT rect{};
    win::GetWindowRect(window, &rect);
    PanelPlacement& placement = panel.placement();
    placement.x = static_cast<std::int16_t>(rect.left);
    placement.y = static_cast<std::int16_t>(rect.top);
    *panel.handle = nullptr;
    Window* active = ActiveWindowObject();
    if (active != nullptr && IsDocumentKind(active->kind)) {
        const PanelSpec& spec = static_cast<DocumentView*>(active)->*panel.spec;
        ReplaceMenuItem(spec.shownCommand, spec.hiddenCommand, spec.hiddenText);
    }
    win::DestroyWindow(window);
}

void CloseIfOpen(win::HWND window) {
    if (Window* object = FindWindowObject(window)) {
        object->OnClose();
    }
}

void ForwardKey(std::uint16_t virtualKey) {
    if (Window* active = ActiveWindowObject()) {
        active->OnKeyDown(virtualKey);
    }
}

void ForwardCommand(WinMessage* message) {
    if (Window* active = ActiveWindowObject()) {
        active->OnCommand(message);
    }
}

} // namespace

void ToolsPanel::OnKeyDown(std::uint16_t virtualKey) {
    ForwardKey(virtualKey);
}
void ToolsPanel::OnCommand(WinMessage* message) {
    ForwardCommand(message);
}
void ToolsPanel::OnClose() {
    ClosePanel(kToolsPanel);
}

void InfoPanel::OnKeyDown(std::uint16_t virtualKey) {
    ForwardKey(virtualKey);
}
void InfoPanel::OnCommand(WinMessage* message) {
    ForwardCommand(message);
}
void InfoPanel::OnClose() {
    ClosePanel(kInfoPanel);
}

void AttributesPanel::OnKeyDown(std::uint16_t virtualKey) {
    ForwardKey(virtualKey);
}
void AttributesPanel::OnCommand(WinMessage* message) {
    ForwardCommand(message);
}
void AttributesPanel::OnDrawItem(WinMessage* message) {
    DrawAttributeSwatch(message);
}
void AttributesPanel::OnClose() {
    ClosePanel(kAttributesPanel);
}
void AttributesPanel::ShowControlHelp(win::HWND parent, std::uint16_t controlId) {
    auto* active = dynamic_cast<DocumentView*>(ActiveWindowObject());
    ShowControlHelpString(parent, controlId,
                          active != nullptr ? active->AttributesHelpId(controlId) : controlId);
}

void DrawAttributeSwatch(const WinMessage* message) {
    const auto* item = reinterpret_cast<const win::DRAWITEMSTRUCT*>(message->lParam);
    if (item == nullptr || item->itemAction != win::ODA_DRAWENTIRE)
        return;
    auto* active = dynamic_cast<DocumentView*>(ActiveWindowObject());
    std::uint32_t colour = 0;
    if (active != nullptr &&
        active->AttributeSwatchColour(static_cast<std::uint16_t>(item->CtlID), &colour))
        DrawColorSwatchInto(item->hDC, item->rcItem, colour);
}

bool CreateFloatingWindow(Window* object, const char* title, win::DWORD style, int x, int y,
                          int width, int clientHeight, ControlSpec* controls) {
    const win::HWND window =
        win::CreateWindow(WndClassName(), title, style, x, y, width,
                          clientHeight + GetCaptionHeight(), FrameWindow(), nullptr,
                          AppInstance(), nullptr);
    if (window == nullptr) {
        UnregisterWindow(object);
        return false;
    }
    object->window = window;
    if (ProgramFont() != nullptr) {
        win::SelectObject(object->dc, ProgramFont());
    }
    object->controlTable = controls;
    object->CreateControls();
    return true;
}

win::HWND ConstraintsPanelWindow() {
    win::HWND found = nullptr;
    ForEachWindow(kKindConstraintsPanel, nullptr, &found, [](Window* object, void* argument) {
        *static_cast<win::HWND*>(argument) = object->window;
        return 0;
    });
    return found;
}

win::HWND ToolsPanelWindow() {
    return toolsPanelWindow;
}
win::HWND InfoPanelWindow() {
    return infoPanelWindow;
}
win::HWND AttributesPanelWindow() {
    return attributesPanelWindow;
}

void DocumentView::CreateToolsPanel() {
    CreatePanel<ToolsPanel>(kToolsPanel, this);
}
void DocumentView::CreateInfoPanel() {
    CreatePanel<InfoPanel>(kInfoPanel, this);
}
void DocumentView::CreateAttributesPanel() {
    CreatePanel<AttributesPanel>(kAttributesPanel, this);
}

void CloseToolsPanel() {
    CloseIfOpen(toolsPanelWindow);
}
void CloseInfoPanel() {
    CloseIfOpen(infoPanelWindow);
}
void CloseAttributesPanel() {
    CloseIfOpen(attributesPanelWindow);
}

void DocumentView::ToggleToolsPanel() {
    if (toolsPanelWindow != nullptr) {
        CloseToolsPanel();
    } else {
        CreateToolsPanel();
    }
}
void DocumentView::ToggleInfoPanel() {
    if (infoPanelWindow != nullptr) {
        CloseInfoPanel();
    } else {
        CreateInfoPanel();
    }
}
void DocumentView::ToggleAttributesPanel() {
    if (attributesPanelWindow != nullptr) {
        CloseAttributesPanel();
    } else {
        CreateAttributesPanel();
    }
}
