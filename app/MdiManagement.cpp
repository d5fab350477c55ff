#include "app/MdiManagement.h"

#include "app/ButtonBar.h"
#include "app/Controls.h"
#include "app/DialogLibrary.h"
#include "app/DocumentView.h"
#include "app/Panels.h"
#include "app/StatusHelp.h"
#include "app/ProgramHandles.h"
#include "app/View.h"
#include "base/ViewState.h"
#include "choreography/Choreography.h"

#include "platform/Mdi.h"
#include "platform/Menu.h"
#include "platform/Message.h"
#include "platform/Window.h"

#include <cstdint>
#include <initializer_list>

win::HMENU CurrentFrameMenu = nullptr;

namespace {

win::HWND activeMdiChild = nullptr;

constexpr std::int16_t kToolModeEdit = 11;
constexpr std::int16_t kToolModePan = 14;
constexpr std::int16_t kToolModeTurn = 25;
constexpr std::int16_t kToolModeZoom = 26;

constexpr int kShowMinimized = 2;
constexpr int kShowMaximized = 3;
constexpr int kShowMinimize = 6;

// The navigation and area modes survive a change of window kind.
bool KeepsModeAcrossKinds(std::int16_t mode) {
    return mode == kToolModeTurn || mode == kToolModeZoom || mode == kToolModePan ||
           mode == kToolModePreviewArea || mode == kToolModeRenderArea;
}

// The frame's previous menu goes with its popups, the previous window menu among them.
void ShowFrameMenu(win::HMENU menu, win::HMENU windowMenu) {
    CurrentFrameMenu = windowMenu;
    const win::HMENU previous = SetMdiMenu(menu, windowMenu);
    if (previous != nullptr && previous != menu) {
        win::DestroyMenu(previous);
    }
    win::DrawMenuBar(FrameWindow());
}

struct DocumentWalk {
    std::uint16_t kind;
    void* argument;
    WindowVisitor function;
};

int VisitDocument(Window* object, void* walk) {
    const auto* documents = static_cast<const DocumentWalk*>(walk);
    if (!IsDocumentKind(object->kind) ||
        (documents->kind != 0 && object->kind != documents->kind)) {
        return 1;
    }
    return documents->function(object, documents->argument);
}

int CloseOne(Window* object, void*) {
    object->OnClose();
    return 1;
}

int EnableOne(Window* object, void* enable) {
    if (win::IsWindow(object->window)) {
        win::EnableWindow(object->window, *static_cast<const win::BOOL*>(enable));
    }
    return 1;
}

int SetCursorOf(Window* object, void* name) {
    object->SetCursorByName(static_cast<const char*>(name));
    return 1;
}

int UncheckChannelWindowButtons(Window* object, void* keepId) {
    UncheckStickyButtons(object->window, *static_cast<const std::uint16_t*>(keepId));
    return 1;
}

void ChangeMenuItem(win::HWND window, std::uint16_t commandId, win::UINT flags) {
    win::EnableMenuItem(win::GetMenu(window), commandId, win::MF_BYCOMMAND | flags);
}

WinMessage PackMessage(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                       win::LPARAM lParam) {
    return WinMessage{dialog, message, wParam, lParam};
}

using DialogMethod = win::LONG_PTR (DocumentView::*)(WinMessage*);

// The temporary view lives for the one message and is never registered.
win::LONG_PTR ForwardToDocument(DialogMethod method, bool temporaryWhenNone, win::HWND dialog,
                                win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
    WinMessage packed = PackMessage(dialog, message, wParam, lParam);
    Window* active = ActiveWindowObject();
    if (active != nullptr && IsDocumentKind(active->kind)) {
        return (static_cast<DocumentView*>(active)->*method)(&packed);
    }
    if (!temporaryWhenNone) {
        return 0;
    }
    DocumentView temporary;
    return (temporary.*method)(&packed);
}

} // namespace

// ---- MDI children ---------------------------------------------------------------------

win::HWND ActiveMdiChild() {
    return activeMdiChild;
}

void SetActiveMdiChild(win::HWND child) {
    activeMdiChild = child;
}

Window* ActiveWindowObject() {
    return activeMdiChild != nullptr ? FindWindowObject(activeMdiChild) : nullptr;
}

win::HWND CreateMdiChild(const char* className, const char* title, int x, int y, int width,
                         int height, int showMode) {
    win::MDICREATESTRUCT create{};
    create.szClass = className;
    create.szTitle = title;
    create.hOwner = AppInstance();
    create.x = x;
    create.y = y;
    create.cx = width;
    create.cy = height;
    create.style = (showMode == kShowMinimize || showMode == kShowMinimized)
                       ? win::WS_MINIMIZE
                       : win::WS_CLIPSIBLINGS | win::WS_CLIPCHILDREN;
    create.lParam = 0;
    const auto child = reinterpret_cast<win::HWND>(win::SendMessage(
        MdiClientWindow(), win::WM_MDICREATE, 0, reinterpret_cast<win::LPARAM>(&create)));
    if (child != nullptr && showMode == kShowMaximized) {
        win::ShowWindow(child, win::SW_SHOWMAXIMIZED);
    }
    return child;
}

int NewMdiChildShowMode() {
    const Window* active = ActiveWindowObject();
    return active != nullptr && (active->sizeFlags & kSizeMaximized) != 0 ? kShowMaximized : 0;
}

void DestroyMdiChild(win::HWND child) {
    win::SendMessage(MdiClientWindow(), win::WM_MDIDESTROY, reinterpret_cast<win::WPARAM>(child),
                     0);
}

win::HMENU SetMdiMenu(win::HMENU frameMenu, win::HMENU windowMenu) {
    return reinterpret_cast<win::HMENU>(win::SendMessage(
        MdiClientWindow(), win::WM_MDISETMENU, reinterpret_cast<win::WPARAM>(frameMenu),
        reinterpret_cast<win::LPARAM>(windowMenu)));
}

void TileMdiChildrenVertically() {
    win::SendMessage(MdiClientWindow(), win::WM_MDITILE, win::MDITILE_VERTICAL, 0);
}

bool ArrangeMdiChildrenByCommand(std::uint16_t command) {
    switch (command) {
    case 1982:
        ArrangeMdiIcons();
        return true;
    case 1984:
        CascadeMdiChildren();
        return true;
    case 1985:
        TileMdiChildrenHorizontally();
        return true;
    case 1986:
        TileMdiChildrenVertically();
        return true;
    default:
        return false;
    }
}

bool RunSettingsDialogByCommand(std::uint16_t command) {
    switch (command) {
    case 1965:
        RunDialog(FrameWindow(), SnapshotDlgProc, "DlgSnapShot");
        return true;
    case 1966:
        RunDialog(FrameWindow(), ViewSettingsDlgProc, "DlgViewSettings");
        return true;
    case 1968:
        RunDialog(FrameWindow(), GlobalSettingsDlgProc, "DlgGlobalSettings");
        return true;
    case 1970:
        RunDialog(FrameWindow(), TemplateSettingsDlgProc, "DlgTemplateSettings");
        return true;
    default:
        return false;
    }
}

void TileMdiChildrenHorizontally() {
    win::SendMessage(MdiClientWindow(), win::WM_MDITILE, win::MDITILE_HORIZONTAL, 0);
}

void CascadeMdiChildren() {
    win::SendMessage(MdiClientWindow(), win::WM_MDICASCADE, 0, 0);
}

void ArrangeMdiIcons() {
    win::SendMessage(MdiClientWindow(), win::WM_MDIICONARRANGE, 0, 0);
}

// ---- walking the windows --------------------------------------------------------------

bool IsDocumentKind(std::uint16_t kind) {
    return (kind >= kKindDirection && kind <= kKindChannel) || kind == kKindMaterial;
}

void ForEachDocumentWindow(std::uint16_t kind, const Window* excluded, void* argument,
                           WindowVisitor function) {
    DocumentWalk walk{kind, argument, function};
    ForEachWindow(0, excluded, &walk, VisitDocument);
}

void CloseAllDocumentWindows() {
    for (std::uint16_t kind :
         {kKindSpine, kKindMuscle, kKindSculpt, kKindSkeletal, kKindCharacter, kKindDirection}) {
        ForEachDocumentWindow(kind, nullptr, nullptr, CloseOne);
    }
}

void DisableDocumentWindows() {
    win::BOOL enable = win::FALSE;
    ForEachDocumentWindow(0, nullptr, &enable, EnableOne);
}

void EnableDocumentWindows() {
    win::BOOL enable = win::TRUE;
    ForEachDocumentWindow(0, nullptr, &enable, EnableOne);
}

void DocumentView::CloseChannelWindows() {
    ForEachWindow(kKindChannel, nullptr, this, [](Window* object, void* owner) {
        if (static_cast<DocumentView*>(owner)->OwnsChannelWindow(static_cast<View*>(object)))
            object->OnClose();
        return 1;
    });
}

void SetDocumentWindowsCursor(std::uint16_t kind, const char* cursorName) {
    ForEachDocumentWindow(kind, nullptr, const_cast<char*>(cursorName), SetCursorOf);
}

void UncheckToolButtons(std::uint16_t keepId) {
    UncheckStickyButtons(ToolsPanelWindow(), keepId);
    UncheckStickyButtons(ButtonBarWindow(), keepId);
    UncheckStickyButtons(InfoPanelWindow(), keepId);
    UncheckStickyButtons(ConstraintsPanelWindow(), keepId);
    ForEachDocumentWindow(kKindChannel, nullptr, &keepId, UncheckChannelWindowButtons);
}

// ---- menu items -------------------------------------------------------------------------

void SetMenuItemText(win::HWND window, std::uint16_t commandId, const char* text) {
    win::ModifyMenu(win::GetMenu(window), commandId, win::MF_BYCOMMAND | win::MF_STRING, commandId,
                    text);
}

void DisableMenuCommand(win::HWND window, std::uint16_t commandId) {
    ChangeMenuItem(window, commandId, win::MF_GRAYED);
}

void EnableMenuCommand(win::HWND window, std::uint16_t commandId) {
    ChangeMenuItem(window, commandId, win::MF_ENABLED);
}

// ---- activation -------------------------------------------------------------------------

void DocumentView::OnMdiActivate(std::uint16_t activated, Window* activatedObject,
                                 Window* deactivatedObject) {
    if (activated != 0) {
        if (DefaultButtonBarShown) {
            CloseButtonBar();
            DefaultButtonBarShown = false;
        }
        if (deactivatedObject != nullptr && deactivatedObject->kind == kind) {
            RefreshPanels();
        } else {
            const win::HMENU menu = win::LoadMenu(AppInstance(), menuName);
            ShowFrameMenu(menu, win::GetSubMenu(menu, windowMenuIndex));
            // The status help told of the other window's tool or control, which no longer
            // apply; the pointer over this window brings its own.
            ClearStatusHelp();
            if (!KeepsModeAcrossKinds(ToolMode)) {
                ToolMode = kToolModeEdit;
                SetDocumentWindowsCursor(0, "WakeUp");
            }
            if ((RestoringWindows & 0x1) == 0) {
                ShowPanels();
                win::SetFocus(FrameWindow());
            }
        }
        SetCurrentMatrix(viewMatrix);
        SetActiveMdiChild(activatedObject != nullptr ? activatedObject->window : window);
        return;
    }

    const bool sameKindNext = activatedObject != nullptr && activatedObject->kind == kind;
    if (!sameKindNext && (RestoringWindows & 0x1) == 0) {
        HidePanels();
    }
    if (GetMdiChildCount() == 0) {
        const win::HMENU menu = win::LoadMenu(AppInstance(), "MenuInit");
        ShowFrameMenu(menu, win::GetSubMenu(menu, 0));
        CreateDefaultButtonBar();
        DefaultButtonBarShown = true;
        // The window going was the last: no document window is active any more.
        SetActiveMdiChild(nullptr);
    }
    if (activatedObject != nullptr) {
        if (ToolMode != kToolModePreviewArea && ToolMode != kToolModeRenderArea &&
            !(sameKindNext && ShowsSameData(activatedObject)) &&
            IsDocumentKind(activatedObject->kind)) {
            static_cast<View*>(activatedObject)->InvalidateModel();
            win::InvalidateRect(activatedObject->window, nullptr, win::TRUE);
        }
        SetActiveMdiChild(activatedObject->window);
    }
}

void DocumentView::OnClose() {
    if (CanClose()) {
        DestroyMdiChild(window);
    }
}

// ---- dialogs of the active window -------------------------------------------------------

win::LONG_PTR RenderSettingsDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                                    win::LPARAM lParam) {
    return ForwardToDocument(&DocumentView::RenderSettingsDialog, true, dialog, message, wParam,
                             lParam);
}

win::LONG_PTR QuickRenderSettingsDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                                         win::LPARAM lParam) {
    return ForwardToDocument(&DocumentView::QuickRenderSettingsDialog, true, dialog, message,
                             wParam, lParam);
}

win::LONG_PTR GlobalSettingsDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                                    win::LPARAM lParam) {
    return ForwardToDocument(&DocumentView::GlobalSettingsDialog, true, dialog, message, wParam,
                             lParam);
}

win::LONG_PTR SnapshotDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                              win::LPARAM lParam) {
    return ForwardToDocument(&DocumentView::SnapshotDialog, false, dialog, message, wParam, lParam);
}

win::LONG_PTR PreferencesDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                                 win::LPARAM lParam) {
    return ForwardToDocument(&DocumentView::PreferencesDialog, false, dialog, message, wParam,
                             lParam);
}

win::LONG_PTR TemplateSettingsDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                                      win::LPARAM lParam) {
    return ForwardToDocument(&DocumentView::TemplateSettingsDialog, false, dialog, message, wParam,
                             lParam);
}

win::LONG_PTR ViewSettingsDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                                  win::LPARAM lParam) {
    return ForwardToDocument(&DocumentView::ViewSettingsDialog, false, dialog, message, wParam,
                             lParam);
}
