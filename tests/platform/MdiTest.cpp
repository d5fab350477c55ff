// The MDI client, its children, activation, the window menu and the arrangements.

#include "WindowTest.h"

#include "platform/Keyboard.h"
#include "platform/Menu.h"
#include "platform/SystemInfo.h"
#include "platform/TestSeam.h"

#include <string>

using namespace win;

namespace {

// Checks MDI behaviour by sending window messages or simulated input to a real frame and reading
// back handles, rectangles, menu entries and the recorded message log. The shared fixture starts
// its tests with two overlapping children, the second one active, and an empty log. Requests
// mostly go to the MDI client, which forwards activation to the children, while the recorder keeps
// what the windows received. Tests that look at one phase clear the log before it, and those that
// simulate input dispatch pending messages before they look at the result. Later groups compare
// reported client areas with those shown on screen and try the maximize button.
class Mdi : public WindowTest {
protected:
    // The popup has to exist before the frame, which is given it as its window menu. Clearing
    // comes last, after pending messages are dispatched, so that messages from creation don't
    // count in a test's log.
    void SetUp() override {
        WindowTest::SetUp();
        windowMenu = CreatePopupMenu();
        // This one fixed entry is part of the item counts checked later: 4 with two children, 3
        // with one and 1 with none.
        AppendMenu(windowMenu, MF_STRING, 1001, "&Tile");
        HMENU bar = CreateMenu();
        AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(windowMenu), "&Window");
        MakeMdiFrame(windowMenu, bar);
        first = NewMdiChild("First", 10, 10, 200, 150);
        // Made last, so it starts active. It spans x 60 to 260 and the first spans 10 to 210,
        // which leaves a strip of the first, from x 10 to 60, uncovered for clicks.
        second = NewMdiChild("Second", 60, 40, 200, 150);
        seam::DispatchPending();
        ClearLog();
    }

    // The client answers with the handle as the message result, null when no child is left.
    HWND Active() { return reinterpret_cast<HWND>(SendMessage(mdiClient, WM_MDIGETACTIVE, 0, 0)); }

    // A child's window rectangle in the MDI client's client coordinates.
    RECT InClient(HWND child) {
        RECT rect;
        GetWindowRect(child, &rect);
        POINT topLeft{rect.left, rect.top};
        POINT bottomRight{rect.right, rect.bottom};
        // ScreenToClient converts a single point, so the two corners are moved separately.
        ScreenToClient(mdiClient, &topLeft);
        ScreenToClient(mdiClient, &bottomRight);
        return {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    }

    // GetClientRect puts left and top at 0, so right and bottom can be read as width and height.
    RECT ClientArea() {
        RECT rect;
        GetClientRect(mdiClient, &rect);
        return rect;
    }

    HMENU windowMenu = nullptr;
    HWND first = nullptr;
    HWND second = nullptr;
};

TEST_F(Mdi, NewChildIsActiveAndNumberedFromTheFirstChildId) {
    EXPECT_EQ(Active(), second);
    // Ids follow the order of creation: the first child gets firstChildId and the second the
    // number after it.
    EXPECT_EQ(GetWindowLongPtr(first, GWLP_ID), static_cast<LONG_PTR>(firstChildId));
    EXPECT_EQ(GetWindowLongPtr(second, GWLP_ID), static_cast<LONG_PTR>(firstChildId + 1));
    EXPECT_EQ(GetParent(first), mdiClient);
    EXPECT_TRUE(IsWindowVisible(first));
    // A client area exactly inside the frame and caption the metrics give.
    RECT client;
    GetClientRect(first, &client);
    // The frame is taken off on both sides, the caption once from the height. With a frame of 4
    // and a caption of 20, a 200 by 150 child would have a client area of 192 by 122.
    EXPECT_EQ(client.right, 200 - 2 * GetSystemMetrics(SM_CXFRAME));
    EXPECT_EQ(client.bottom,
              150 - GetSystemMetrics(SM_CYCAPTION) - 2 * GetSystemMetrics(SM_CYFRAME));
}

TEST_F(Mdi, DefaultPlacementCascadesNewChildren) {
    HWND third = NewMdiChild("Third", CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT);
    HWND fourth = NewMdiChild("Fourth", CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT);
    RECT a = InClient(third);
    RECT b = InClient(fourth);
    int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
    // Comparing the two new children with each other keeps the test independent of where the
    // cascade stands after the fixture's own children.
    EXPECT_EQ(b.left - a.left, step);
    EXPECT_EQ(b.top - a.top, step);
    EXPECT_GT(a.right - a.left, 0);
    EXPECT_LE(a.right, ClientArea().right);
    EXPECT_LE(a.bottom, ClientArea().bottom);
}

// Both children get the same pair of handles, the loser in wParam and the gainer in lParam, so a
// child can tell its role by comparing them with its own handle. The request sent to the client
// isn't among the two logged messages.
TEST_F(Mdi, ActivationTellsTheLosingChildFirstThenTheGainingOne) {
    SendMessage(mdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(first), 0);
    std::vector<Received> activations = Log({WM_MDIACTIVATE});
    // Stops the test here on a wrong count, since the entries are indexed below.
    ASSERT_EQ(activations.size(), 2u);
    EXPECT_EQ(activations[0].window, second);
    EXPECT_EQ(activations[1].window, first);
    for (const Received& r : activations) {
        EXPECT_EQ(r.wParam, reinterpret_cast<WPARAM>(second));
        EXPECT_EQ(r.lParam, reinterpret_cast<LPARAM>(first));
    }
    EXPECT_EQ(Active(), first);
    EXPECT_EQ(GetFocus(), first);
}

TEST_F(Mdi, HandlesThatAreNotChildrenAreIgnored) {
    std::string plain = RegisterRecordingClass();
    // A real window, but parented to the frame and thus a sibling of the MDI client, not one of
    // its children.
    HWND stranger = MakeChild(frame, 0, 0, 10, 10, plain);
    SendMessage(mdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(stranger), 0);
    // This value didn't come from creating a window, so the client has to look it up among its
    // children before acting on it.
    SendMessage(mdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(std::uintptr_t{0x1234}), 0);
    SendMessage(mdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(stranger), 0);
    EXPECT_EQ(Active(), second);
    // The destroy request must leave a window alone that the client doesn't manage.
    EXPECT_TRUE(IsWindow(stranger));
    EXPECT_TRUE(Log({WM_MDIACTIVATE}).empty());
}

TEST_F(Mdi, RightClickInAnInactiveChildActivatesItBeforeThePress) {
    seam::Click(first, 20, 20, seam::Button::Right);
    seam::DispatchPending();
    EXPECT_EQ(Active(), first);
    std::vector<Received> log = Log({WM_MDIACTIVATE, WM_RBUTTONDOWN});
    // The three entries are the loss by the second child, the gain by the first and then the
    // press. The press must come last, so that its handler already runs in the active child.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].window, second);
    EXPECT_EQ(log[1].window, first);
    EXPECT_EQ(log[1].message, static_cast<UINT>(WM_MDIACTIVATE));
    EXPECT_EQ(log[2].window, first);
    EXPECT_EQ(log[2].message, static_cast<UINT>(WM_RBUTTONDOWN));
}

TEST_F(Mdi, ClickOnTheTitleBarActivatesTheChild) {
    seam::ClickCaption(first);
    seam::DispatchPending();
    EXPECT_EQ(Active(), first);
    // A press on the title bar arrives as a non-client message, with the hit-test code in the low
    // word of wParam.
    EXPECT_EQ(LogOf(first, WM_NCLBUTTONDOWN).size(), 1u);
    EXPECT_EQ(LOWORD(LogOf(first, WM_NCLBUTTONDOWN)[0].wParam), HTCAPTION);
}

TEST_F(Mdi, MaximizedChildrenFollowTheActiveOne) {
    SendMessage(mdiClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(second), 0);
    EXPECT_TRUE(IsZoomed(second));
    RECT client;
    GetClientRect(second, &client);
    // A maximized child's frame and caption lie outside the MDI client, so its client area alone
    // fills the whole space.
    EXPECT_EQ(client.right, ClientArea().right);
    EXPECT_EQ(client.bottom, ClientArea().bottom);
    BOOL maximized = FALSE;
    // The same query also reports the maximized state, through the BOOL that lParam points to.
    SendMessage(mdiClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximized));
    EXPECT_TRUE(maximized);

    // Drops the sizes from maximizing the second child, leaving those caused by the switch.
    ClearLog();
    SendMessage(mdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(first), 0);
    EXPECT_TRUE(IsZoomed(first));
    EXPECT_FALSE(IsZoomed(second));
    std::vector<Received> sizes = LogOf(first, WM_SIZE);
    ASSERT_FALSE(sizes.empty());
    // Switching may send more than one WM_SIZE, so the last one counts as the final state. Its
    // lParam holds the width in the low word and the height in the high word.
    EXPECT_EQ(sizes.back().wParam, SIZE_MAXIMIZED);
    EXPECT_EQ(sizes.back().lParam, MAKELPARAM(ClientArea().right, ClientArea().bottom));
}

TEST_F(Mdi, WindowMenuListsTheChildrenAndActivatesThem) {
    char text[64];
    int count = GetMenuItemCount(windowMenu);
    // The fixed entry, a separator and two children. Positions 0 to 3 hold them in that order.
    ASSERT_EQ(count, 4);
    // The state can carry other bits, so the flag of interest is masked out before comparing.
    EXPECT_EQ(GetMenuState(windowMenu, 1, MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);
    EXPECT_EQ(GetMenuItemID(windowMenu, 2), firstChildId);
    GetMenuString(windowMenu, 2, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "&1 First");
    GetMenuString(windowMenu, firstChildId + 1, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "&2 Second");
    EXPECT_EQ(GetMenuState(windowMenu, firstChildId + 1, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);

    // Choosing an entry reaches the frame, whose default activates that child.
    SendMessage(frame, WM_COMMAND, firstChildId, 0);
    EXPECT_EQ(Active(), first);
    EXPECT_EQ(GetMenuState(windowMenu, firstChildId, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);

    // The entries close up when a child goes.
    SendMessage(mdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(first), 0);
    // The remaining child moves up in both number and id: the second had firstChildId + 1 and now
    // has firstChildId. An id is therefore not a lasting name for a child; the handle is.
    EXPECT_EQ(GetMenuItemCount(windowMenu), 3);
    GetMenuString(windowMenu, firstChildId, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "&1 Second");
    EXPECT_EQ(GetWindowLongPtr(second, GWLP_ID), static_cast<LONG_PTR>(firstChildId));
}

TEST_F(Mdi, DestroyingTheActiveChildActivatesTheNextAndTheLastLeavesNone) {
    SendMessage(mdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(second), 0);
    EXPECT_FALSE(IsWindow(second));
    EXPECT_EQ(Active(), first);
    ClearLog();
    // Closing through the child's own WM_CLOSE has to end in the same state as WM_MDIDESTROY sent
    // to the client.
    SendMessage(first, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(Active(), nullptr);
    std::vector<Received> last = Log({WM_MDIACTIVATE});
    // With no child left to gain activation, just the losing one is told, and lParam is 0.
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].wParam, reinterpret_cast<WPARAM>(first));
    EXPECT_EQ(last[0].lParam, 0);
    // The separator goes together with the last child entry, leaving the fixed entry.
    EXPECT_EQ(GetMenuItemCount(windowMenu), 1);
}

// A child opened from the second and closed again hands back to the second, not to the
// first, which was made first.
TEST_F(Mdi, DestroyingTheActiveChildActivatesTheOneActiveBeforeIt) {
    // Now the creation order is first, second, third. Falling back to the start of that order
    // would give the first child, so the result tells the two rules apart.
    HWND third = NewMdiChild("Third", 90, 70, 200, 150);
    seam::DispatchPending();
    ASSERT_EQ(Active(), third);
    SendMessage(mdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(third), 0);
    EXPECT_EQ(Active(), second);
}

TEST_F(Mdi, TilingFillsTheClientInColumnsOrRows) {
    RECT area = ClientArea();
    // Integer division drops an odd pixel. A width of 641 gives columns 0 to 320 and 320 to 640,
    // which is why the expected right edge below is twice the half and not the full width.
    int halfWidth = area.right / 2;
    int halfHeight = area.bottom / 2;
    struct Case {
        WPARAM how;
        RECT firstRect;
        RECT secondRect;
    } cases[] = {
        {MDITILE_VERTICAL,
         {0, 0, halfWidth, area.bottom},
         {halfWidth, 0, 2 * halfWidth, area.bottom}},
        {MDITILE_HORIZONTAL,
         {0, 0, area.right, halfHeight},
         {0, halfHeight, area.right, 2 * halfHeight}},
    };
    // Both arrangements run on the same windows, so the second also shows that tiling doesn't
    // depend on the earlier layout.
    for (const Case& c : cases) {
        SendMessage(mdiClient, WM_MDITILE, c.how, 0);
        RECT a = InClient(first);
        RECT b = InClient(second);
        // RECT has no equality operator. Vectors compare the four edges at once and print them on
        // failure.
        EXPECT_EQ(std::vector<LONG>({a.left, a.top, a.right, a.bottom}),
                  std::vector<LONG>(
                      {c.firstRect.left, c.firstRect.top, c.firstRect.right, c.firstRect.bottom}))
            << c.how;
        EXPECT_EQ(std::vector<LONG>({b.left, b.top, b.right, b.bottom}),
                  std::vector<LONG>({c.secondRect.left, c.secondRect.top, c.secondRect.right,
                                     c.secondRect.bottom}))
            << c.how;
    }
}

TEST_F(Mdi, CascadeStepsEachChildByACaptionAndFrame) {
    SendMessage(mdiClient, WM_MDICASCADE, 0, 0);
    int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
    // The active child ends on top, at the last step.
    EXPECT_EQ(InClient(first).left, 0);
    // The first child sits at 0 and the active one a step further, so with a caption of 20 and a
    // frame of 4 its corner is at 24, 24.
    EXPECT_EQ(InClient(second).left, step);
    EXPECT_EQ(InClient(second).top, step);
    EXPECT_EQ(InClient(first).right - InClient(first).left,
              InClient(second).right - InClient(second).left);
    // Arranging must not change which child is active.
    EXPECT_EQ(Active(), second);
}

TEST_F(Mdi, MinimizedChildrenLineUpAlongTheBottom) {
    ShowWindow(first, SW_MINIMIZE);
    ShowWindow(second, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(first));
    SendMessage(mdiClient, WM_MDIICONARRANGE, 0, 0);
    RECT a = InClient(first);
    RECT b = InClient(second);
    EXPECT_EQ(a.left, 0);
    EXPECT_EQ(a.bottom, ClientArea().bottom);
    // The icons touch: the second begins where the first ends, and both rest on the bottom edge.
    EXPECT_EQ(b.left, a.right);
    EXPECT_EQ(b.bottom, ClientArea().bottom);
    RECT client;
    GetClientRect(first, &client);
    // A minimized child keeps its caption but has no client width.
    EXPECT_EQ(client.right, 0);
}

TEST_F(Mdi, SystemAcceleratorsCloseAndCycleTheChildren) {
    MSG message{};
    message.message = WM_KEYDOWN;
    SetFocus(second);
    seam::PressKey(VK_CONTROL);
    // Win32 key state follows the messages taken from the queue, so Ctrl counts as held once its
    // press has been removed here. The message is then reused with other keys in wParam.
    ASSERT_TRUE(PeekMessage(&message, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
    message.wParam = VK_F6;
    EXPECT_TRUE(TranslateMDISysAccel(mdiClient, &message));
    EXPECT_EQ(Active(), first);
    message.wParam = VK_F4;
    EXPECT_TRUE(TranslateMDISysAccel(mdiClient, &message));
    // The log keeps entries of a window that is already gone, so the close can still be counted.
    EXPECT_EQ(LogOf(first, WM_CLOSE).size(), 1u);
    EXPECT_FALSE(IsWindow(first));
    // Ctrl with an unrelated key must be refused, so that a message loop passes it on.
    message.wParam = 'A';
    EXPECT_FALSE(TranslateMDISysAccel(mdiClient, &message));
    seam::ReleaseKey(VK_CONTROL);
    seam::DispatchPending();
    // The same F4 is refused once Ctrl is up and its release has been dispatched.
    message.wParam = VK_F4;
    EXPECT_FALSE(TranslateMDISysAccel(mdiClient, &message));
}

TEST_F(Mdi, FrameSizingFillsItsClientAreaWithTheMdiClient) {
    // Resizing the frame alone must carry the MDI client along.
    MoveWindow(frame, 20, 20, 640, 480, TRUE);
    RECT frameClient;
    GetClientRect(frame, &frameClient);
    EXPECT_EQ(ClientArea().right, frameClient.right);
    EXPECT_EQ(ClientArea().bottom, frameClient.bottom);
}

} // namespace

namespace {

// Moves the client size to the screen position of its origin. An origin at 30, 50 with a client
// area of 192 by 122 gives 30, 50, 222, 172.
RECT ReportedClientRect(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    return {origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
}

std::vector<LONG> Corners(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

TEST_F(Mdi, ClientAreasAreWhereQtShowsThem) {
    std::string plain = RegisterRecordingClass();
    // The border makes this window's client area smaller than the window itself, a case in which
    // mixing up the two would show.
    HWND bordered = MakeChild(first, 5, 6, 50, 40, plain, WS_VISIBLE | WS_BORDER);
    seam::DispatchPending();
    for (HWND window : {frame, mdiClient, first, second, bordered})
        EXPECT_EQ(Corners(seam::ShownClientRect(window)), Corners(ReportedClientRect(window)));
    // Maximizing moves the child's frame out of view, so the positions are compared once more in
    // that state.
    SendMessage(mdiClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(second), 0);
    seam::DispatchPending();
    EXPECT_EQ(Corners(seam::ShownClientRect(second)), Corners(ReportedClientRect(second)));
    EXPECT_EQ(Corners(seam::ShownClientRect(second)), Corners(seam::ShownClientRect(mdiClient)));
}

} // namespace

namespace {

// A pointer that comes straight from a drag of the title bar to the maximize button, in one
// jump, maximizes the child at the first click.
TEST_F(Mdi, MaximizeAtTheFirstClickAfterADragOfTheTitleBar) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        HWND child = attempt == 0 ? first : second;
        // The chosen child is inactive at this point in both rounds: the second is active at the
        // start, the first after round one.
        SendMessage(mdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child), 0);
        seam::DragCaptionThenClickMaximize(child, 30, 20);
        seam::DispatchPending();
        EXPECT_TRUE(IsZoomed(child));
        // Without restoring, the next activation would hand the maximized state to the other
        // child, which would then be zoomed before its button was clicked.
        SendMessage(mdiClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(child), 0);
        seam::DispatchPending();
    }
}

} // namespace
