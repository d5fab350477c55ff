/*
 * Keeps the children of an MDI client window in step with Qt's QMdiArea and with the frame's
 * window menu. Each client's state hangs on its window record, and changes of the active child,
 * whether from a message, a mouse press or Qt, run through ActivateChild. That function updates
 * the state first, then Qt, then tells the two children, and last moves the menu marks and the
 * focus. Sending a message can run program code that destroys windows, so handles are tested and
 * the state is looked up again afterwards. While the layer itself changes Qt's active subwindow, a
 * counter makes it ignore Qt's signal.
 */
#include "platform/MdiClient.h"

#include "platform/Activation.h"
#include "platform/Cursor.h"
#include "platform/HostWidgets.h"
#include "platform/Keyboard.h"
#include "platform/Layer.h"
#include "platform/Mdi.h"
#include "platform/Menu.h"
#include "platform/MenuBar.h"
#include "platform/Message.h"
#include "platform/MessageQueue.h"
#include "platform/NonClient.h"
#include "platform/Placement.h"
#include "platform/WindowClass.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>
#include <string>
#include <vector>

namespace win::detail {

// Owned by the client's window record. Children are kept as handles, not pointers, so one that has
// gone can be detected with IsWindow or Lookup.
struct MdiClientState {
    HMENU windowMenu = nullptr;
    // Command id of the first child; child i has this id plus i.
    UINT firstChildId = 0;
    // In the order they were made; the child ids follow it.
    std::vector<HWND> children;
    // Null while no child is active.
    HWND active = nullptr;
    // The children from the one activated last back: closing the active child goes back to
    // the one that was active before it.
    std::vector<HWND> recent;
    // Becomes null by itself when Qt deletes the area, hence the null tests before its use.
    QPointer<QMdiArea> area;
    // Set while the layer changes Qt's active subwindow itself.
    int changing = 0;
};

namespace {

// Nine, so that each listed child has a single digit as its menu shortcut.
constexpr std::size_t kListedChildren = 9;
// Given to each child whatever the program asks for.
constexpr DWORD kChildStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME |
                              WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_VISIBLE;
// The only style bits taken from the program; the others it passes are masked out.
constexpr DWORD kChosenChildStyles = WS_MINIMIZE | WS_MAXIMIZE | WS_HSCROLL | WS_VSCROLL;

// Null for a window that is not an MDI client, so it also serves as the test for one. Look the
// state up again after anything that sends messages: the client can be gone by then.
MdiClientState* StateOf(HWND client) {
    WindowRecord* record = Lookup(client);
    return record != nullptr ? record->mdi.get() : nullptr;
}

bool IsChildOf(HWND client, HWND child) {
    const MdiClientState* state = StateOf(client);
    return child != nullptr && state != nullptr &&
           std::find(state->children.begin(), state->children.end(), child) !=
               state->children.end();
}

QMdiSubWindow* SubWindowOf(HWND child) {
    const WindowRecord* record = Lookup(child);
    return record != nullptr ? qobject_cast<QMdiSubWindow*>(record->host.data()) : nullptr;
}

RECT ClientSize(HWND client) {
    RECT rect{};
    GetClientRect(client, &rect);
    return rect;
}

// The child ids follow the order of the children, with no gaps.
void Renumber(HWND client) {
    // With a first id of 100, three children have 100 to 102; when the middle one goes, the last
    // becomes 101. DefFrameProc relies on this to turn an id straight into an index. The client
    // must have a state.
    const MdiClientState* state = StateOf(client);
    for (std::size_t i = 0; i < state->children.size(); ++i) {
        if (WindowRecord* child = Lookup(state->children[i]))
            child->id = state->firstChildId + static_cast<UINT>(i);
    }
}

void RefreshWindowMenu(HWND client) {
    const MdiClientState* state = StateOf(client);
    if (state == nullptr || !IsMenu(state->windowMenu))
        return;
    std::vector<ListedItem> items;
    for (std::size_t i = 0; i < state->children.size() && i < kListedChildren; ++i) {
        const WindowRecord* child = Lookup(state->children[i]);
        if (child == nullptr)
            continue;
        // The second child, titled "Report", is listed as "&2 Report" with the first id plus 1.
        // The number comes from its place among the children, so it always matches the id.
        items.push_back({state->firstChildId + static_cast<UINT>(i),
                         "&" + std::to_string(i + 1) + " " + child->text,
                         state->children[i] == state->active});
    }
    SetWindowList(state->windowMenu, items);
}

void SetQtActive(MdiClientState& state, HWND child) {
    if (state.area == nullptr)
        return;
    // Qt emits subWindowActivated during the call, and the handler in MakeArea ignores it while
    // the count is above 0. It is a count rather than a flag because this can run inside an
    // MdiChangeScope.
    ++state.changing;
    state.area->setActiveSubWindow(SubWindowOf(child));
    --state.changing;
}

void ActivateChild(HWND client, HWND child) {
    MdiClientState* state = StateOf(client);
    // Leaving when the child is already active also ends the recursion: the new child gets the
    // focus below, and its default procedure may ask for activation again. A null child is allowed
    // and leaves none active.
    if (state == nullptr || child == state->active)
        return;
    HWND old = IsWindow(state->active) ? state->active : nullptr;
    // Asked before Qt switches, since the switch can change the old child's state.
    bool followMaximized = old != nullptr && IsZoomed(old);
    // Set before any message goes out, so a handler that asks for the active child already gets
    // the new one.
    state->active = child;
    // Moves the child to the front without a duplicate: A, B, C becomes C, A, B when C is
    // activated.
    std::erase(state->recent, child);
    if (child != nullptr)
        state->recent.insert(state->recent.begin(), child);
    SetQtActive(*state, child);
    if (old != nullptr)
        SendMessage(old, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old),
                    reinterpret_cast<LPARAM>(child));
    // Tested again because the old child's handler may have destroyed the new one.
    if (IsWindow(child))
        SendMessage(child, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old),
                    reinterpret_cast<LPARAM>(child));
    RefreshWindowMenu(client);
    // Qt maximizes the new child in the old one's place; what it did is taken over first.
    DeliverNotifications();
    if (followMaximized && IsWindow(child) && !IsZoomed(child))
        ShowWindow(child, SW_SHOWMAXIMIZED);
    // The keyboard follows while the frame is the active window.
    state = StateOf(client);
    if (state != nullptr && child != nullptr && state->active == child &&
        GetActiveWindow() == TopLevelOf(client)) {
        // Setting the focus to the window that already has it sends nothing. The message is sent
        // directly then, because the client's answer to WM_SETFOCUS is what passes the focus to
        // the active child.
        if (GetFocus() == client)
            SendMessage(client, WM_SETFOCUS, reinterpret_cast<WPARAM>(client), 0);
        else
            SetFocus(client);
    }
}

// Null when the child is unknown or has no siblings. The client must have a state.
HWND NeighbourOf(HWND client, HWND child, bool previous) {
    const MdiClientState* state = StateOf(client);
    const std::vector<HWND>& children = state->children;
    auto at = std::find(children.begin(), children.end(), child);
    if (at == children.end() || children.size() < 2)
        return nullptr;
    std::size_t index = static_cast<std::size_t>(at - children.begin());
    std::size_t count = children.size();
    // Wraps at both ends: with three children the one after index 2 is (2 + 1) % 3 = 0, and the
    // one before index 0 is (0 + 3 - 1) % 3 = 2. Adding the count first keeps the unsigned index
    // from going below zero.
    return children[previous ? (index + count - 1) % count : (index + 1) % count];
}

// The child active before this one that is still there, else its neighbour.
HWND PreviouslyActive(HWND client, HWND child) {
    const MdiClientState* state = StateOf(client);
    // The child itself has to be skipped: while it is active it stands at the front of this list.
    for (HWND other : state->recent) {
        if (other != child && IsChildOf(client, other))
            return other;
    }
    return NeighbourOf(client, child, false);
}

RECT DefaultChildRect(HWND client, std::size_t index) {
    RECT area = ClientSize(client);
    int spacing = Metrics().caption + Metrics().sizingFrame;
    // With a spacing of 25 in an area of 600 by 450 this is 450 / 75 = 6. Children 0 to 6 start at
    // 0 to 150 and child 7 is back at 0. Each is 450 by 300, so the one at 150 ends exactly at the
    // area's edges.
    int staggers = std::max(1, area.bottom / (3 * spacing));
    int offset = spacing * static_cast<int>(index % static_cast<std::size_t>(staggers + 1));
    return {offset, offset, offset + std::max(spacing * 4, area.right - staggers * spacing),
            offset + std::max(spacing * 2, area.bottom - staggers * spacing)};
}

HWND CreateChild(HWND client, const MDICREATESTRUCT* create) {
    MdiClientState* state = StateOf(client);
    if (state == nullptr || create == nullptr)
        return nullptr;
    std::size_t index = state->children.size();
    RECT place = DefaultChildRect(client, index);
    // x alone decides whether the default position is used, for y too; below, cx decides the same
    // for the height.
    int x = create->x == CW_USEDEFAULT ? place.left : create->x;
    int y = create->x == CW_USEDEFAULT ? place.top : create->y;
    int width = create->cx == CW_USEDEFAULT ? place.right - place.left : create->cx;
    int height = create->cx == CW_USEDEFAULT ? place.bottom - place.top : create->cy;
    // Provisional: a creation handler may change the list of children, and Renumber corrects the
    // id afterwards.
    UINT id = state->firstChildId + static_cast<UINT>(index);
    // The child's creation parameter is the MDICREATESTRUCT itself; the program finds its own
    // value in that struct's lParam.
    HWND child =
        CreateWindowEx(WS_EX_MDICHILD, create->szClass, create->szTitle,
                       kChildStyle | (create->style & kChosenChildStyles), x, y, width, height,
                       client, reinterpret_cast<HMENU>(std::uintptr_t{id}), create->hOwner,
                       const_cast<LPVOID>(static_cast<const void*>(create)));
    // The creation messages may have destroyed the client.
    state = StateOf(client);
    if (child == nullptr || state == nullptr)
        return nullptr;
    // Listed only once creation has succeeded, so during its own WM_CREATE the child does not
    // count as one of the client's.
    state->children.push_back(child);
    Renumber(client);
    ActivateChild(client, child);
    RefreshWindowMenu(client);
    // The activation messages may already have closed it.
    return IsWindow(child) ? child : nullptr;
}

// Hidden children are left out. The result is a copy, so moving the windows can't disturb a loop
// over it even if a handler changes the client's list.
std::vector<HWND> ArrangedChildren(HWND client, bool minimized) {
    std::vector<HWND> chosen;
    for (HWND child : StateOf(client)->children) {
        if (IsWindowVisible(child) && (IsIconic(child) != FALSE) == minimized)
            chosen.push_back(child);
    }
    return chosen;
}

// The height the icons take along the bottom.
int ArrangeIcons(HWND client) {
    // Fills rows from the bottom left. With icons 160 by 30 in an area 400 wide, the third would
    // end at 480, so it starts a second row and the result is 30 + 30 = 60. Without icons it is 0.
    std::vector<HWND> icons = ArrangedChildren(client, true);
    RECT area = ClientSize(client);
    int x = 0;
    int bottom = area.bottom;
    int rowHeight = 0;
    for (HWND icon : icons) {
        // The icon's own size, not the widget's: a window minimized from maximized still
        // has its full size there, which would lift the icons and shrink the tiles.
        const WindowRecord* record = Lookup(icon);
        if (record == nullptr)
            continue;
        const RECT iconRect = RectForState(*record, ShowState::Minimized);
        int width = iconRect.right - iconRect.left;
        int height = iconRect.bottom - iconRect.top;
        // An icon at the left edge stays there even when it is wider than the area; otherwise a
        // row could be left empty.
        if (x > 0 && x + width > area.right) {
            x = 0;
            bottom -= rowHeight;
            rowHeight = 0;
        }
        PlaceWindow(icon, {x, bottom - height, x + width, bottom}, ShowState::Minimized);
        x += width;
        rowHeight = std::max(rowHeight, height);
    }
    return area.bottom - bottom + rowHeight;
}

void RestoreMaximized(HWND client) {
    const MdiClientState* state = StateOf(client);
    if (state != nullptr && IsZoomed(state->active))
        ShowWindow(state->active, SW_SHOWNORMAL);
}

// Vertical tiling puts the children side by side in columns, horizontal tiling stacks them
// in rows; with more children than fit one line, the lines fill a grid whose last line
// takes the ones left over.
void Tile(HWND client, WPARAM how) {
    // A maximized child has to be restored first to take its place among the others. The icons
    // come next, because their height is taken off the tiles' area.
    RestoreMaximized(client);
    int iconHeight = ArrangeIcons(client);
    std::vector<HWND> children = ArrangedChildren(client, false);
    int count = static_cast<int>(children.size());
    if (count == 0)
        return;
    RECT area = ClientSize(client);
    // Leaves at least one pixel of height when the icons fill the area.
    area.bottom = std::max(area.top + 1, area.bottom - iconHeight);
    // The largest whole number whose square is not above the count. Seven children give 2 per line
    // and 7 / 2 = 3 lines, of which the last takes the remaining 3.
    int perLine = 1;
    while ((perLine + 1) * (perLine + 1) <= count)
        ++perLine;
    int lines = count / perLine;
    bool rows = (how & MDITILE_HORIZONTAL) != 0;
    int lineExtent = (rows ? area.bottom : area.right) / lines;
    int next = 0;
    for (int line = 0; line < lines; ++line) {
        int inLine = line == lines - 1 ? count - next : perLine;
        int itemExtent = (rows ? area.right : area.bottom) / inLine;
        for (int item = 0; item < inLine; ++item, ++next) {
            // `across` is the offset of the line and `along` the offset within it; tiling in rows
            // or in columns only swaps which one is x.
            int across = line * lineExtent;
            int along = item * itemExtent;
            RECT rect = rows ? RECT{along, across, along + itemExtent, across + lineExtent}
                             : RECT{across, along, across + lineExtent, along + itemExtent};
            MoveWindow(children[static_cast<std::size_t>(next)], rect.left, rect.top,
                       rect.right - rect.left, rect.bottom - rect.top, TRUE);
        }
    }
}

void Cascade(HWND client) {
    RestoreMaximized(client);
    ArrangeIcons(client);
    std::vector<HWND> children = ArrangedChildren(client, false);
    const MdiClientState* state = StateOf(client);
    // The active child ends on top.
    auto active = std::find(children.begin(), children.end(), state->active);
    // Moves the active child to the end and keeps the others in order: A, B, C with A active
    // becomes B, C, A.
    if (active != children.end())
        std::rotate(active, active + 1, children.end());
    for (std::size_t i = 0; i < children.size(); ++i) {
        RECT rect = DefaultChildRect(client, i);
        MoveWindow(children[i], rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                   TRUE);
        // Raised in turn, so each child lies over the one before it and the last is on top.
        if (QMdiSubWindow* sub = SubWindowOf(children[i]))
            sub->raise();
    }
}

// A null menu leaves the one in use as it is. The result is the frame's menu from before the call.
HMENU SetMdiMenu(HWND client, HMENU frameMenu, HMENU windowMenu) {
    MdiClientState* state = StateOf(client);
    HWND frame = GetParent(client);
    HMENU previous = GetMenu(frame);
    if (windowMenu != nullptr && windowMenu != state->windowMenu) {
        // The old menu loses its list of children first, or it would keep entries that are no
        // longer updated.
        if (IsMenu(state->windowMenu))
            SetWindowList(state->windowMenu, {});
        state->windowMenu = windowMenu;
        RefreshWindowMenu(client);
    }
    if (frameMenu != nullptr && frameMenu != previous)
        SetMenu(frame, frameMenu);
    return previous;
}

void MakeArea(HWND client, const CREATESTRUCT* create) {
    WindowRecord* record = Lookup(client);
    auto state = std::make_shared<MdiClientState>();
    // Without a creation parameter the client has no window menu and its child ids start at 0.
    if (create != nullptr && create->lpCreateParams != nullptr) {
        const auto* params = static_cast<const CLIENTCREATESTRUCT*>(create->lpCreateParams);
        state->windowMenu = params->hWindowMenu;
        state->firstChildId = params->idFirstChild;
    }
    auto* area = new QMdiArea(record->client);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Keeps Qt from giving the area the keyboard; the client's WM_SETFOCUS decides where the focus
    // goes.
    area->viewport()->setFocusPolicy(Qt::NoFocus);
    area->viewport()->setMouseTracking(true);
    if (std::optional<QColor> colour = BackgroundColor(record->windowClass->info.hbrBackground))
        area->setBackground(*colour);
    // The user activated a child through Qt (its title bar): the program hears of it from
    // the message loop.
    QObject::connect(area, &QMdiArea::subWindowActivated, area, [client](QMdiSubWindow* sub) {
        const MdiClientState* current = StateOf(client);
        // Passes over the layer's own changes and the signal Qt sends when no subwindow is active.
        if (current == nullptr || current->changing > 0 || sub == nullptr)
            return;
        // The handle is found now, while the subwindow is certain to exist. Whether it is still a
        // child is tested when the loop gets to it, since it may be destroyed in between.
        HWND child = FindWidgetOwner(sub).window;
        NotifyFromLoop([client, child] {
            if (IsChildOf(client, child))
                ActivateChild(client, child);
        });
    });
    state->area = area;
    // From here on StateOf recognizes the window as an MDI client.
    record->mdi = state;
    SetWindowContent(client, area);
}

LRESULT MdiClientProcedure(HWND client, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until WM_CREATE has run MakeArea, hence the tests in the cases below.
    MdiClientState* state = StateOf(client);
    // Only meaningful for messages that carry a child in wParam; cases that use it test it with
    // IsChildOf first.
    HWND child = reinterpret_cast<HWND>(wParam);
    switch (message) {
    case WM_CREATE:
        MakeArea(client, reinterpret_cast<const CREATESTRUCT*>(lParam));
        return 0;
    case WM_MDICREATE:
        return reinterpret_cast<LRESULT>(
            CreateChild(client, reinterpret_cast<const MDICREATESTRUCT*>(lParam)));
    case WM_MDIDESTROY:
        if (IsChildOf(client, child))
            DestroyWindow(child);
        return 0;
    case WM_MDIACTIVATE:
        if (IsChildOf(client, child))
            ActivateChild(client, child);
        return 0;
    case WM_MDIGETACTIVE:
        if (state == nullptr)
            return 0;
        if (lParam != 0)
            *reinterpret_cast<BOOL*>(lParam) = IsZoomed(state->active);
        return reinterpret_cast<LRESULT>(IsWindow(state->active) ? state->active : nullptr);
    case WM_MDINEXT: {
        // Without a child in wParam the search starts from the active one. A nonzero lParam goes
        // backwards.
        HWND from = child != nullptr ? child : (state != nullptr ? state->active : nullptr);
        if (IsChildOf(client, from)) {
            if (HWND next = NeighbourOf(client, from, lParam != 0))
                ActivateChild(client, next);
        }
        return 0;
    }
    case WM_MDIMAXIMIZE:
        if (IsChildOf(client, child))
            ShowWindow(child, SW_SHOWMAXIMIZED);
        return 0;
    case WM_MDIRESTORE:
        if (IsChildOf(client, child))
            ShowWindow(child, SW_SHOWNORMAL);
        return 0;
    case WM_MDITILE:
        if (state != nullptr)
            Tile(client, wParam);
        return TRUE;
    case WM_MDICASCADE:
        if (state != nullptr)
            Cascade(client);
        return TRUE;
    case WM_MDIICONARRANGE:
        if (state != nullptr)
            ArrangeIcons(client);
        return 0;
    case WM_MDISETMENU:
        if (state == nullptr)
            return 0;
        return reinterpret_cast<LRESULT>(
            SetMdiMenu(client, reinterpret_cast<HMENU>(wParam), reinterpret_cast<HMENU>(lParam)));
    case WM_MDIREFRESHMENU:
        RefreshWindowMenu(client);
        return reinterpret_cast<LRESULT>(GetMenu(GetParent(client)));
    case WM_SETFOCUS:
        // A minimized child is not given the focus; it stays with the client.
        if (state != nullptr && IsWindow(state->active) && !IsIconic(state->active))
            SetFocus(state->active);
        return 0;
    default:
        return DefWindowProc(client, message, wParam, lParam);
    }
}

// The MDI child that holds a window, the window itself when it is one.
HWND EnclosingMdiChild(HWND window) {
    // Climbs from parent to parent and stops at the first window that is not a child, so a press
    // on a control deep inside an MDI child still finds it.
    for (const WindowRecord* record = Lookup(window); record != nullptr && record->IsChild();
         record = Lookup(record->parent)) {
        if (record->hostKind == HostKind::MdiChild)
            return record->handle;
    }
    return nullptr;
}

} // namespace

bool IsMdiClient(HWND window) {
    return StateOf(window) != nullptr;
}

QMdiArea* MdiAreaOf(HWND client) {
    const MdiClientState* state = StateOf(client);
    return state != nullptr ? state->area.data() : nullptr;
}

void ActivateMdiChildOnPress(HWND window) {
    HWND child = EnclosingMdiChild(window);
    if (child == nullptr)
        return;
    HWND client = GetParent(child);
    const MdiClientState* state = StateOf(client);
    if (state != nullptr && state->active != child && IsChildOf(client, child))
        ActivateChild(client, child);
}

void ForgetMdiChild(HWND child) {
    HWND client = GetParent(child);
    if (!IsChildOf(client, child))
        return;
    // The next child is activated while this one is still listed, because NeighbourOf needs its
    // place in the order. With no other child left, none becomes active.
    if (StateOf(client)->active == child)
        ActivateChild(client, PreviouslyActive(client, child));
    // Activation sent messages, so the client may be gone.
    MdiClientState* state = StateOf(client);
    if (state == nullptr)
        return;
    std::erase(state->recent, child);
    state->children.erase(std::remove(state->children.begin(), state->children.end(), child),
                          state->children.end());
    // Covers a handler that made the leaving child active again in the meantime.
    if (state->active == child)
        state->active = nullptr;
    Renumber(client);
    RefreshWindowMenu(client);
}

void RemoveMdiSubWindow(HWND client, QWidget* subWindow) {
    // Qt picks another active subwindow when one is removed. The scope keeps that from reaching
    // the program and sets Qt back to the layer's own choice at the end.
    MdiChangeScope scope(client);
    const MdiClientState* state = StateOf(client);
    auto* sub = qobject_cast<QMdiSubWindow*>(subWindow);
    if (state != nullptr && state->area != nullptr && sub != nullptr)
        state->area->removeSubWindow(sub);
}

// Keeps the handle, not the state, so the client may be destroyed within the scope.
MdiChangeScope::MdiChangeScope(HWND client) : client_(client) {
    if (MdiClientState* state = StateOf(client))
        ++state->changing;
}

MdiChangeScope::~MdiChangeScope() {
    MdiClientState* state = StateOf(client_);
    if (state == nullptr)
        return;
    // Brought in line before the count drops, so the signal this causes is still ignored.
    if (state->area != nullptr && state->area->activeSubWindow() != SubWindowOf(state->active))
        state->area->setActiveSubWindow(SubWindowOf(state->active));
    --state->changing;
}

void RegisterMdiClientClass() {
    WNDCLASS mdiClient{};
    mdiClient.lpfnWndProc = MdiClientProcedure;
    mdiClient.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // A system colour is passed as a brush by its number plus one, which keeps colour 0 apart from
    // "no brush".
    mdiClient.hbrBackground = reinterpret_cast<HBRUSH>(std::uintptr_t{COLOR_APPWORKSPACE + 1});
    mdiClient.lpszClassName = "MDICLIENT";
    RegisterSystemClass(mdiClient);
}

} // namespace win::detail

namespace win {

using namespace detail;

LRESULT DefFrameProc(HWND frame, HWND mdiClient, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND: {
        const MdiClientState* state = StateOf(mdiClient);
        UINT id = LOWORD(wParam);
        // With a first id of 100 and three children, 102 activates the third and 103 goes on to
        // DefWindowProc as an ordinary command.
        if (state != nullptr && id >= state->firstChildId &&
            id < state->firstChildId + state->children.size()) {
            SendMessage(mdiClient, WM_MDIACTIVATE,
                        reinterpret_cast<WPARAM>(state->children[id - state->firstChildId]), 0);
            return 0;
        }
        break;
    }
    case WM_SETFOCUS:
        if (IsWindow(mdiClient)) {
            SetFocus(mdiClient);
            return 0;
        }
        break;
    case WM_SIZE:
        // A minimized frame leaves the client's size alone. Otherwise the low word of lParam is
        // the new width and the high word the height.
        if (IsWindow(mdiClient) && wParam != SIZE_MINIMIZED)
            MoveWindow(mdiClient, 0, 0, LOWORD(static_cast<std::uintptr_t>(lParam)),
                       HIWORD(static_cast<std::uintptr_t>(lParam)), TRUE);
        return 0;
    default:
        break;
    }
    return DefWindowProc(frame, message, wParam, lParam);
}

LRESULT DefMDIChildProc(HWND child, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND client = GetParent(child);
    switch (message) {
    case WM_CLOSE:
        // Closing goes through the client, which destroys the child only if it is one of its own.
        SendMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(child), 0);
        return 0;
    case WM_SETFOCUS:
    case WM_CHILDACTIVATE:
        // The test stops a circle: activating a child gives it the focus, and the focus leads back
        // here.
        if (const MdiClientState* state = StateOf(client);
            state != nullptr && state->active != child)
            SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child), 0);
        return 0;
    case WM_SYSCOMMAND:
        // The system uses the low four bits of a system command itself, so they are masked off
        // before comparing.
        switch (wParam & 0xFFF0) {
        case SC_NEXTWINDOW:
            SendMessage(client, WM_MDINEXT, reinterpret_cast<WPARAM>(child), 0);
            return 0;
        case SC_PREVWINDOW:
            SendMessage(client, WM_MDINEXT, reinterpret_cast<WPARAM>(child), 1);
            return 0;
        default:
            break;
        }
        break;
    case WM_SETTEXT: {
        // The new title has to be stored first, because the menu is rebuilt from the records'
        // texts.
        LRESULT result = DefWindowProc(child, message, wParam, lParam);
        RefreshWindowMenu(client);
        return result;
    }
    default:
        break;
    }
    return DefWindowProc(child, message, wParam, lParam);
}

BOOL TranslateMDISysAccel(HWND mdiClient, MSG* message) {
    if (message == nullptr || (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN))
        return FALSE;
    const MdiClientState* state = StateOf(mdiClient);
    if (state == nullptr || !IsWindow(state->active) || !IsWindowEnabled(state->active))
        return FALSE;
    // The high bit of a key's state means it is held down.
    bool control = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    bool alt = (GetKeyState(VK_MENU) & 0x8000) != 0;
    // With Alt held the combination is a different one and is left to the program.
    if (!control || alt)
        return FALSE;
    WPARAM command = 0;
    switch (message->wParam) {
    case VK_F4:
        command = SC_CLOSE;
        break;
    case VK_F6:
    case VK_TAB:
        command = (GetKeyState(VK_SHIFT) & 0x8000) ? SC_PREVWINDOW : SC_NEXTWINDOW;
        break;
    default:
        return FALSE;
    }
    // Sent to the child as a system command, so the child's own procedure can act on it first;
    // DefMDIChildProc turns next and previous into WM_MDINEXT. TRUE tells the message loop that
    // the key is used up.
    SendMessage(state->active, WM_SYSCOMMAND, command, 0);
    return TRUE;
}

} // namespace win
