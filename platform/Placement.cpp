/*
 * Moves, sizes, shows and hides windows, and converts between client and screen coordinates.
 * PlaceWindow hands a rectangle and a state to ChangeState, which stores them in the record, calls
 * ApplyGeometry, invalidates what needs repainting and lets NotifyPlacement send WM_MOVE and
 * WM_SIZE. Changes that begin in Qt enter through AdoptQtPlacement and take the same path without
 * being applied back. Window procedures run inside these sends and may destroy the window, so a
 * record pointer must be looked up again before it is used after one.
 */
#include "platform/Placement.h"

#include "platform/Activation.h"
#include "platform/HostWidgets.h"
#include "platform/Message.h"
#include "platform/MessageQueue.h"
#include "platform/NonClient.h"
#include "platform/Paint.h"
#include "platform/Rects.h"
#include "platform/WindowManager.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <set>

namespace win::detail {

namespace {

// Width of a minimized window; RectForState derives its height from the caption and frame.
constexpr int kIconWidth = 160;

DWORD StateStyle(ShowState state) {
    switch (state) {
    case ShowState::Minimized:
        return WS_MINIMIZE;
    case ShowState::Maximized:
        return WS_MAXIMIZE;
    default:
        return 0;
    }
}

// Keeps the rectangle, the state and the two style bits in step. The normal rectangle follows only
// in the normal state, so a maximized or minimized window still knows where to return.
void SetState(WindowRecord& record, const RECT& rect, ShowState state) {
    record.rect = rect;
    record.state = state;
    record.style = (record.style & ~(WS_MINIMIZE | WS_MAXIMIZE)) | StateStyle(state);
    if (state == ShowState::Normal)
        record.normalRect = rect;
}

// The size of the area a child is maximized over: its parent's client area.
RECT ParentClientArea(const WindowRecord& record) {
    const WindowRecord* parent = Lookup(record.parent);
    if (parent == nullptr)
        return {0, 0, 0, 0};
    RECT client = ClientAreaOf(*parent);
    return {0, 0, Width(client), Height(client)};
}

// A child's client area is relative to its parent's client area, so the origins are added up the
// parent chain until a window that is not a child, whose rectangle is already on the screen. A
// child's client corner at (10, 20) in a top-level window whose client area starts at (104, 130)
// gives (114, 150).
POINT ClientOriginOnScreen(HWND window) {
    const WindowRecord* record = Lookup(window);
    if (record == nullptr)
        return {0, 0};
    RECT client = ClientAreaOf(*record);
    if (!record->IsChild())
        return {client.left, client.top};
    POINT parent = ClientOriginOnScreen(record->parent);
    return {parent.x + client.left, parent.y + client.top};
}

// The window must exist: both callers have looked it up. With adopting set, Qt already shows the
// new geometry, so it is not applied again.
void ChangeState(HWND window, const RECT& rect, ShowState state, bool adopting) {
    WindowRecord* record = Lookup(window);
    // Taken before SetState, because ClientAreaOf reads the rectangle, state and style that
    // SetState overwrites.
    RECT oldClient = ClientAreaOf(*record);
    bool stateChanged = record->state != state;
    SetState(*record, rect, state);
    if (!adopting)
        ApplyGeometry(*record);
    RepaintAfterResize(*record, Width(oldClient), Height(oldClient), stateChanged);
    // Comes last because it runs the window procedure; the record is not touched afterwards.
    NotifyPlacement(window, false);
}

} // namespace

RECT WorkArea() {
    return ToRect(QGuiApplication::primaryScreen()->availableGeometry());
}

bool HasMenuBar(const WindowRecord& record) {
    return !record.IsChild() && record.menu != nullptr;
}

RECT ClientAreaOf(const WindowRecord& record) {
    if (record.state == ShowState::Minimized)
        return {record.rect.left, record.rect.top, record.rect.left, record.rect.top};
    return ClientRectInWindow(record.rect, record.style, HasMenuBar(record));
}

// Only computes; the record is left alone. The insets come from the style the window has now,
// before SetState changes the state bits.
RECT RectForState(const WindowRecord& record, ShowState state) {
    Insets insets = NonClientInsets(record.style, HasMenuBar(record));
    switch (state) {
    case ShowState::Maximized:
        if (!record.IsChild()) {
            // The frame is left outside the work area; the caption stays in it only where a
            // window manager draws one.
            RECT area = WorkArea();
            int above = insets.left;
            // Without a window manager the whole top inset except the menu bar goes above the work
            // area: a top inset of 42 with a menu bar of 18 puts 24 outside. With one, only a
            // frame's width goes above.
            if (!HasWindowManager())
                above = insets.top - (HasMenuBar(record) ? Metrics().menuBar : 0);
            return {area.left - insets.left, area.top - above, area.right + insets.right,
                    area.bottom + insets.bottom};
        }
        // The child's client area, not its outer rectangle, fills the parent's client area, so its
        // frame and caption fall outside it.
        return WindowRectAroundClient(ParentClientArea(record), record.style, false);
    case ShowState::Minimized: {
        // The left inset stands in for the frame above the caption, since the top inset may also
        // count the menu bar.
        int height = Metrics().caption + insets.left + insets.bottom;
        // A child goes to the bottom left corner of its parent's client area; a top-level window
        // keeps its own corner.
        if (record.IsChild()) {
            RECT area = ParentClientArea(record);
            return {0, area.bottom - height, kIconWidth, area.bottom};
        }
        return {record.rect.left, record.rect.top, record.rect.left + kIconWidth,
                record.rect.top + height};
    }
    default:
        return record.normalRect;
    }
}

void PlaceWindow(HWND window, const RECT& rect, ShowState state) {
    if (Lookup(window) == nullptr)
        return;
    ChangeState(window, rect, state, false);
    DeliverNotifications();
}

// Ends early when Qt shows what the record already holds, so a placement made by the layer itself
// is not notified twice.
void AdoptQtPlacement(HWND window) {
    WindowRecord* record = Lookup(window);
    if (record == nullptr || record->destroying)
        return;
    std::optional<QtPlacement> shown = ReadQtPlacement(*record);
    if (!shown || (SameRect(shown->rect, record->rect) && shown->state == record->state))
        return;
    ChangeState(window, shown->rect, shown->state, true);
}

// Gathers a burst of Qt events into one adoption: while a window is in the set, further calls do
// nothing.
void ScheduleAdoption(HWND window) {
    static std::set<HWND> scheduled;
    if (!scheduled.insert(window).second)
        return;
    NotifyFromLoop([window] {
        // Removed before adopting, so that a change made during the adoption can schedule another.
        scheduled.erase(window);
        AdoptQtPlacement(window);
    });
}

// Compares the client area with what was last told and sends only what differs: going from 200x100
// to 200x120 at the same origin sends WM_SIZE alone.
void NotifyPlacement(HWND window, bool creating) {
    WindowRecord* record = Lookup(window);
    // Nothing is told before the window's own WM_CREATE is over.
    if (record == nullptr || (!creating && !record->notified))
        return;
    RECT client = ClientAreaOf(*record);
    int width = Width(client);
    int height = Height(client);
    POINT origin{client.left, client.top};
    bool sized = !record->notified || record->notifiedState != record->state ||
                 record->notifiedWidth != width || record->notifiedHeight != height;
    bool moved = !record->notified || record->notifiedOrigin.x != origin.x ||
                 record->notifiedOrigin.y != origin.y;
    // Stored before anything is sent. A procedure that moves its window from WM_MOVE or WM_SIZE
    // comes back in here, and must be compared with the values now being told. From here on the
    // sends use only local values, so they do not depend on the record surviving.
    record->notified = true;
    record->notifiedState = record->state;
    record->notifiedWidth = width;
    record->notifiedHeight = height;
    record->notifiedOrigin = origin;
    WPARAM code = record->state == ShowState::Maximized   ? SIZE_MAXIMIZED
                  : record->state == ShowState::Minimized ? SIZE_MINIMIZED
                                                          : SIZE_RESTORED;
    LPARAM size = MAKELPARAM(static_cast<WORD>(width), static_cast<WORD>(height));
    // Each coordinate is cut to 16 bits, so -4 travels as 65532 and the receiver has to read it
    // back as signed.
    LPARAM position = MAKELPARAM(static_cast<WORD>(origin.x), static_cast<WORD>(origin.y));
    if (creating) {
        if (sized)
            SendMessage(window, WM_SIZE, code, size);
        if (moved)
            SendMessage(window, WM_MOVE, 0, position);
    } else {
        if (moved)
            SendMessage(window, WM_MOVE, 0, position);
        if (sized)
            SendMessage(window, WM_SIZE, code, size);
    }
}

} // namespace win::detail

namespace win {

using namespace detail;

// Returns whether the window was visible before the call, not whether the call succeeded.
BOOL ShowWindow(HWND window, int command) {
    WindowRecord* record = Lookup(window);
    if (record == nullptr)
        return FALSE;
    bool wasVisible = record->IsVisible();
    if (command == SW_HIDE) {
        if (!wasVisible)
            return FALSE;
        // Sent while the window still has its visible style; the style is cleared only once the
        // procedure has returned.
        SendMessage(window, WM_SHOWWINDOW, FALSE, 0);
        record = Lookup(window);
        if (record == nullptr)
            return TRUE;
        record->style &= ~WS_VISIBLE;
        ApplyVisibility(*record);
        WindowGoingAway(window);
        return TRUE;
    }
    ShowState state = record->state;
    bool activate = true;
    switch (command) {
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
        state = ShowState::Normal;
        break;
    case SW_SHOWNOACTIVATE:
        state = ShowState::Normal;
        activate = false;
        break;
    case SW_SHOWMAXIMIZED:
        state = ShowState::Maximized;
        break;
    case SW_SHOWMINIMIZED:
        state = ShowState::Minimized;
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        state = ShowState::Minimized;
        activate = false;
        break;
    case SW_SHOWNA:
        activate = false;
        break;
    // Other commands, SW_SHOW among them, keep the present state and activate.
    default:
        break;
    }
    if (!wasVisible) {
        SendMessage(window, WM_SHOWWINDOW, TRUE, 0);
        record = Lookup(window);
        if (record == nullptr)
            return FALSE;
    }
    // Set before placing, so that handlers of WM_MOVE and WM_SIZE already find the style bit on.
    record->style |= WS_VISIBLE;
    if (state != record->state)
        PlaceWindow(window, RectForState(*record, state), state);
    record = Lookup(window);
    if (record == nullptr)
        return wasVisible;
    ApplyVisibility(*record);
    if (!wasVisible)
        InvalidateAll(*record);
    if (activate && record->hostKind == HostKind::TopLevel)
        ActivateTopLevel(window, WA_ACTIVE);
    DeliverNotifications();
    return wasVisible;
}

BOOL IsWindowVisible(HWND window) {
    return IsShown(window) ? TRUE : FALSE;
}

BOOL IsIconic(HWND window) {
    const WindowRecord* record = Lookup(window);
    return record != nullptr && record->state == ShowState::Minimized;
}

BOOL IsZoomed(HWND window) {
    const WindowRecord* record = Lookup(window);
    return record != nullptr && record->state == ShowState::Maximized;
}

// The last argument, the repaint flag, is ignored: RepaintAfterResize decides what is redrawn.
// Negative sizes count as zero, so a width of -5 puts the right edge at x.
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL) {
    WindowRecord* record = Lookup(window);
    if (record == nullptr)
        return FALSE;
    RECT rect{x, y, x + std::max(0, width), y + std::max(0, height)};
    // A maximized or minimized window keeps its state and returns to this rectangle.
    if (record->state != ShowState::Normal) {
        record->normalRect = rect;
        return TRUE;
    }
    PlaceWindow(window, rect, ShowState::Normal);
    return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect) {
    const WindowRecord* record = Lookup(window);
    if (record == nullptr || rect == nullptr)
        return FALSE;
    RECT client = ClientAreaOf(*record);
    *rect = {0, 0, Width(client), Height(client)};
    return TRUE;
}

BOOL GetWindowRect(HWND window, RECT* rect) {
    const WindowRecord* record = Lookup(window);
    if (record == nullptr || rect == nullptr)
        return FALSE;
    // A child's rectangle is in its parent's client coordinates and needs that origin added; any
    // other window's is already in screen coordinates.
    POINT origin = record->IsChild() ? ClientOriginOnScreen(record->parent) : POINT{0, 0};
    *rect = {record->rect.left + origin.x, record->rect.top + origin.y,
             record->rect.right + origin.x, record->rect.bottom + origin.y};
    return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point) {
    if (Lookup(window) == nullptr || point == nullptr)
        return FALSE;
    POINT origin = ClientOriginOnScreen(window);
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
    if (Lookup(window) == nullptr || point == nullptr)
        return FALSE;
    POINT origin = ClientOriginOnScreen(window);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

// While the window is maximized or minimized, the normal rectangle reported is the one it will
// return to, not the one it occupies.
BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement) {
    const WindowRecord* record = Lookup(window);
    if (record == nullptr || placement == nullptr)
        return FALSE;
    placement->length = sizeof(WINDOWPLACEMENT);
    placement->flags = 0;
    placement->showCmd = record->state == ShowState::Maximized   ? SW_SHOWMAXIMIZED
                         : record->state == ShowState::Minimized ? SW_SHOWMINIMIZED
                                                                 : SW_SHOWNORMAL;
    placement->ptMinPosition = record->minPosition;
    placement->ptMaxPosition = record->maxPosition;
    placement->rcNormalPosition =
        record->state == ShowState::Normal ? record->rect : record->normalRect;
    return TRUE;
}

BOOL SetWindowPlacement(HWND window, const WINDOWPLACEMENT* placement) {
    WindowRecord* record = Lookup(window);
    if (record == nullptr || placement == nullptr)
        return FALSE;
    if (placement->flags & WPF_SETMINPOSITION)
        record->minPosition = placement->ptMinPosition;
    record->maxPosition = placement->ptMaxPosition;
    // Stored first, so that when ShowWindow restores a maximized or minimized window, RectForState
    // hands back this new rectangle.
    record->normalRect = placement->rcNormalPosition;
    if (record->state == ShowState::Normal)
        PlaceWindow(window, record->normalRect, ShowState::Normal);
    ShowWindow(window, static_cast<int>(placement->showCmd));
    // The procedures called on the way may have destroyed the window, and the result tells the
    // caller so.
    return IsWindow(window);
}

} // namespace win
