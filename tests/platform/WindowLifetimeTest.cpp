// Classes, creation, destruction, placement, text and subclassing.

#include "WindowTest.h"

#include "platform/Menu.h"
#include "platform/Program.h"
#include "platform/SystemInfo.h"
#include "platform/TestSeam.h"

#include <cstring>

using namespace win;

namespace {

using WindowLifetime = WindowTest;

// Reduces a log to its message numbers in the order received, so that a whole sequence can be
// compared with one list.
std::vector<UINT> Numbers(const std::vector<Received>& log) {
    std::vector<UINT> numbers;
    for (const Received& received : log)
        numbers.push_back(received.message);
    return numbers;
}

TEST_F(WindowLifetime, ClassNameRegisteredTwiceFailsTheSecondTimeWhateverItsCase) {
    std::string name = RegisterRecordingClass();
    WNDCLASS again{};
    again.lpfnWndProc = DefWindowProc;
    again.hInstance = ProgramInstance();
    // The second name differs from the registered one in case alone, so a refusal shows that names
    // are matched without regard to case.
    std::string lower = name;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    again.lpszClassName = lower.c_str();
    EXPECT_EQ(RegisterClass(&again), 0);

    // Another instance has a name space of its own.
    again.hInstance = reinterpret_cast<HINSTANCE>(std::uintptr_t{1});
    EXPECT_NE(RegisterClass(&again), 0);
    // TearDown unregisters classes under the program's instance only, so the one registered for
    // instance 1 has to be removed here.
    EXPECT_TRUE(UnregisterClass(lower.c_str(), again.hInstance));
}

TEST_F(WindowLifetime, ClassInUseCannotBeUnregistered) {
    std::string name = RegisterRecordingClass();
    HWND window = CreateWindow(name.c_str(), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               ProgramInstance(), nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(UnregisterClass(name.c_str(), ProgramInstance()));
    DestroyWindow(window);
    // With its last window gone the class can be removed. The name stays in the fixture's list, so
    // TearDown tries it once more and ignores the result.
    EXPECT_TRUE(UnregisterClass(name.c_str(), ProgramInstance()));
    WNDCLASS info{};
    EXPECT_FALSE(GetClassInfo(ProgramInstance(), name.c_str(), &info));
}

// The program's MDI client class: the system class read, re-registered under the program's
// instance with the program's procedure, which passes what it does not handle on.
WNDPROC systemMdiClientProc = nullptr;
// Set back to zero just before the client is created, so that a count above zero proves the
// creation messages came through SuperclassProc.
int superclassCalls = 0;

LRESULT SuperclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ++superclassCalls;
    return CallWindowProc(systemMdiClientProc, window, message, wParam, lParam);
}

TEST_F(WindowLifetime, SuperclassOfTheMdiClientWorksThroughTheSavedProcedure) {
    WNDCLASS mdiClass{};
    ASSERT_TRUE(GetClassInfo(nullptr, "MDICLIENT", &mdiClass));
    // Saved before the field is overwritten and before a window exists: SuperclassProc calls
    // through this pointer from the first message of creation, and a null there would leave
    // nothing to hand on to.
    systemMdiClientProc = mdiClass.lpfnWndProc;
    ASSERT_NE(systemMdiClientProc, nullptr);
    mdiClass.hInstance = ProgramInstance();
    mdiClass.lpszClassName = "SuperMdiClient";
    mdiClass.lpfnWndProc = SuperclassProc;
    ASSERT_NE(RegisterClass(&mdiClass), 0);

    HWND top = MakeTopLevel(WS_OVERLAPPEDWINDOW, 0, 0, 400, 300);
    // An MDI client takes its window menu and first child identifier from this structure, passed
    // as the creation parameter. There is no window menu here, and children are numbered from
    // 9990.
    CLIENTCREATESTRUCT create{nullptr, 9990};
    superclassCalls = 0;
    HWND client = CreateWindow("SuperMdiClient", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 300, 200,
                               top, nullptr, ProgramInstance(), &create);
    ASSERT_NE(client, nullptr);
    EXPECT_GT(superclassCalls, 0);
    // It is an MDI client: it makes children and knows which is active.
    std::string child = RegisterRecordingClass();
    MDICREATESTRUCT mdi{child.c_str(), "Doc", ProgramInstance(), 0, 0, 100, 80, 0, 0};
    HWND made = reinterpret_cast<HWND>(
        SendMessage(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mdi)));
    EXPECT_NE(made, nullptr);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessage(client, WM_MDIGETACTIVE, 0, 0)), made);
    // The client goes with its parent, and has to be gone before the class can be unregistered,
    // since a class in use is refused.
    DestroyWindow(top);
    EXPECT_TRUE(UnregisterClass("SuperMdiClient", ProgramInstance()));
}

TEST_F(WindowLifetime, ProcedureReceivesCreateThenSizeThenDestroy) {
    HWND window = MakeTopLevel(WS_OVERLAPPEDWINDOW, 10, 10, 400, 300);
    ASSERT_NE(window, nullptr);
    // A window that can be sized is asked for its limits before anything else.
    ASSERT_FALSE(Log().empty());
    EXPECT_EQ(Log().front().message, static_cast<UINT>(WM_GETMINMAXINFO));
    DestroyWindow(window);
    // Naming the five messages leaves out WM_GETMINMAXINFO and whatever else arrived between them,
    // so only their relative order is checked. The log belongs to the fixture and can still be
    // read after the window is gone.
    std::vector<UINT> order =
        Numbers(Log({WM_NCCREATE, WM_CREATE, WM_SIZE, WM_DESTROY, WM_NCDESTROY}));
    std::vector<UINT> expected{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_DESTROY, WM_NCDESTROY};
    EXPECT_EQ(order, expected);
    EXPECT_FALSE(IsWindow(window));
}

// Each case creates a 400 by 300 window and works out its client area from the system metrics.
// With a frame of 4 and a caption of 19, for example, the overlapped window without a menu has a
// client of 400 - 8 = 392 by 300 - 19 - 8 = 273. A menu bar takes one more SM_CYMENU from the
// height, the captioned popup uses the dialog frame, and the bare popup loses nothing.
TEST_F(WindowLifetime, ClientAreaIsTheWindowLessTheFrameCaptionAndMenu) {
    int frame = GetSystemMetrics(SM_CXFRAME);
    int caption = GetSystemMetrics(SM_CYCAPTION);
    int menu = GetSystemMetrics(SM_CYMENU);
    struct Case {
        DWORD style;
        bool withMenu;
        int expectedWidth;
        int expectedHeight;
    } cases[] = {
        {WS_OVERLAPPEDWINDOW, false, 400 - 2 * frame, 300 - caption - 2 * frame},
        {WS_OVERLAPPEDWINDOW, true, 400 - 2 * frame, 300 - caption - menu - 2 * frame},
        {WS_POPUP | WS_CAPTION | WS_SYSMENU, false, 400 - 2 * GetSystemMetrics(SM_CXDLGFRAME),
         300 - caption - 2 * GetSystemMetrics(SM_CYDLGFRAME)},
        {WS_POPUP, false, 400, 300},
    };
    for (const Case& c : cases) {
        HMENU menuBar = nullptr;
        if (c.withMenu) {
            menuBar = CreateMenu();
            AppendMenu(menuBar, MF_STRING, 1, "&Go");
        }
        HWND window = MakeTopLevel(c.style, 30, 40, 400, 300, menuBar);
        RECT client;
        ASSERT_TRUE(GetClientRect(window, &client));
        EXPECT_EQ(client.right, c.expectedWidth) << std::hex << c.style;
        EXPECT_EQ(client.bottom, c.expectedHeight) << std::hex << c.style;
        std::vector<Received> sizes = LogOf(window, WM_SIZE);
        ASSERT_FALSE(sizes.empty());
        // WM_SIZE carries the client size, width in the low word and height in the high: 400 by
        // 300 is 300 * 65536 + 400 = 19661200. The last one sent must agree with GetClientRect.
        EXPECT_EQ(sizes.back().lParam, MAKELPARAM(c.expectedWidth, c.expectedHeight));
        RECT outer;
        GetWindowRect(window, &outer);
        // The outer rectangle stays as asked for; the frame is taken from the inside.
        EXPECT_EQ(outer.left, 30);
        EXPECT_EQ(outer.right - outer.left, 400);
        DestroyWindow(window);
    }
}

TEST_F(WindowLifetime, FailedCreationReturnsNoWindow) {
    // Set before the window is made, because WM_CREATE is sent from within CreateWindow. An answer
    // of -1 refuses the creation; returning false leaves the other messages to the default
    // procedure.
    answer = [](HWND, UINT message, WPARAM, LPARAM, LRESULT* result) {
        if (message != WM_CREATE)
            return false;
        *result = -1;
        return true;
    };
    EXPECT_EQ(MakeTopLevel(WS_POPUP, 0, 0, 50, 50), nullptr);
    // The window already exists when WM_CREATE is refused, so it is taken down again and its
    // procedure still hears one WM_DESTROY.
    EXPECT_EQ(Log({WM_DESTROY}).size(), 1u);
    // Removed so that the failures below have causes of their own: a class nobody registered, and
    // a child window without a parent.
    answer = nullptr;

    std::string name = RegisterRecordingClass();
    EXPECT_EQ(CreateWindow("NoSuchClass", "", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr,
                           ProgramInstance(), nullptr),
              nullptr);
    EXPECT_EQ(CreateWindow(name.c_str(), "", WS_CHILD, 0, 0, 5, 5, nullptr, nullptr,
                           ProgramInstance(), nullptr),
              nullptr);
}

TEST_F(WindowLifetime, DestroyingGoesOwnedFirstThenParentBeforeChildren) {
    std::string name = RegisterRecordingClass();
    HWND parent = MakeTopLevel(WS_OVERLAPPEDWINDOW, 0, 0, 300, 200);
    HWND child = MakeChild(parent, 0, 0, 50, 50, name);
    HWND grandchild = MakeChild(child, 0, 0, 10, 10, name);
    // A popup created with a parent argument is owned by that window and is not its child.
    // GetParent gives the owner for it, and it is destroyed ahead of its owner.
    HWND owned = CreateWindow(name.c_str(), "Owned", WS_POPUP | WS_CAPTION, 0, 0, 80, 80, parent,
                              nullptr, ProgramInstance(), nullptr);
    ASSERT_EQ(GetParent(owned), parent);
    ClearLog();

    DestroyWindow(parent);
    std::vector<Received> destroys = Log({WM_DESTROY, WM_NCDESTROY});
    std::vector<std::pair<HWND, UINT>> order;
    for (const Received& r : destroys)
        order.emplace_back(r.window, r.message);
    // The owned window is finished completely before the parent hears anything. Within the tree
    // WM_DESTROY then runs downwards, parent, child, grandchild, and WM_NCDESTROY comes back
    // upwards, so a parent can still reach its children while it handles WM_DESTROY.
    std::vector<std::pair<HWND, UINT>> expected{
        {owned, WM_DESTROY},   {owned, WM_NCDESTROY},    {parent, WM_DESTROY},
        {child, WM_DESTROY},   {grandchild, WM_DESTROY}, {grandchild, WM_NCDESTROY},
        {child, WM_NCDESTROY}, {parent, WM_NCDESTROY}};
    EXPECT_EQ(order, expected);
    for (HWND gone : {parent, child, grandchild, owned})
        EXPECT_FALSE(IsWindow(gone));
}

TEST_F(WindowLifetime, DestroyedHandleFindsNothingAndIsNotReused) {
    HWND window = MakeTopLevel(WS_POPUP, 0, 0, 20, 20);
    // Left in the queue on purpose: it has to vanish with the window, which the zero from
    // DispatchPending below confirms.
    ASSERT_TRUE(PostMessage(window, WM_USER, 1, 2));
    DestroyWindow(window);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(SendMessage(window, WM_GETTEXTLENGTH, 0, 0), 0);
    EXPECT_FALSE(PostMessage(window, WM_USER, 0, 0));
    EXPECT_FALSE(DestroyWindow(window));
    RECT rect;
    EXPECT_FALSE(GetClientRect(window, &rect));
    ClearLog();
    EXPECT_EQ(seam::DispatchPending(), 0);
    EXPECT_TRUE(Log().empty());

    HWND next = MakeTopLevel(WS_POPUP, 0, 0, 20, 20);
    // A new window must not take the old value, or a handle kept too long would reach the wrong
    // window.
    EXPECT_NE(next, window);
}

TEST_F(WindowLifetime, ProcedureDestroyingItsOwnWindowLeavesTheLoopRunning) {
    HWND top = MakeTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200);
    std::string name = RegisterRecordingClass();
    HWND doomed = MakeChild(top, 10, 10, 100, 100, name);
    // Two messages are posted before the window destroys itself, one to the dying window and one
    // to the surviving parent. The first must be dropped and the second must still arrive.
    answer = [doomed, top](HWND window, UINT message, WPARAM, LPARAM, LRESULT* result) {
        if (window != doomed || message != WM_LBUTTONDOWN)
            return false;
        PostMessage(window, WM_USER, 0, 0);
        PostMessage(top, WM_USER + 1, 0, 0);
        DestroyWindow(window);
        *result = 0;
        return true;
    };
    // Runs what creation and showing left in the queue, so that only the click and its results are
    // handled afterwards.
    seam::DispatchPending();
    seam::Click(doomed, 20, 20);
    ClearLog();
    seam::DispatchPending();
    EXPECT_FALSE(IsWindow(doomed));
    EXPECT_EQ(LogOf(doomed, WM_USER).size(), 0u);
    EXPECT_EQ(LogOf(doomed, WM_LBUTTONUP).size(), 0u);
    EXPECT_EQ(LogOf(top, WM_USER + 1).size(), 1u);
}

TEST_F(WindowLifetime, TextRoundTripsAsTheProgramsBytes) {
    HWND window = MakeTopLevel(WS_OVERLAPPEDWINDOW, 0, 0, 200, 100);
    // Bytes 0xE9 and 0x80 followed by spaces are not valid UTF-8, so storing the text as UTF-8
    // without converting it would lose them. All 8 bytes have to come back unchanged.
    const char* text = "Caf\xe9 \x80 Z";
    EXPECT_TRUE(SetWindowText(window, text));
    char buffer[64];
    EXPECT_EQ(GetWindowText(window, buffer, sizeof buffer), static_cast<int>(std::strlen(text)));
    EXPECT_STREQ(buffer, text);
    EXPECT_EQ(GetWindowTextLength(window), static_cast<int>(std::strlen(text)));
    // A buffer of 4 takes three characters and the terminator; the result is the number copied,
    // not the full length of 8.
    EXPECT_EQ(GetWindowText(window, buffer, 4), 3);
    EXPECT_STREQ(buffer, "Caf");
    // Setting the text goes through the window procedure once. The log reaches back to creation,
    // so this also shows that the title given to CreateWindow sends no WM_SETTEXT.
    EXPECT_EQ(LogOf(window, WM_SETTEXT).size(), 1u);
}

// A subclass sees the message first and hands it on with CallWindowProc.
WNDPROC subclassed = nullptr;
std::vector<UINT> subclassSaw;

// Notes the message first, then either answers WM_USER + 5 itself with 55, so that the class
// procedure never sees it, or passes it to the procedure it replaced.
LRESULT Subclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    subclassSaw.push_back(message);
    if (message == WM_USER + 5)
        return 55;
    return CallWindowProc(subclassed, window, message, wParam, lParam);
}

TEST_F(WindowLifetime, SubclassProcedureSeesMessagesBeforeTheClassProcedure) {
    HWND window = MakeTopLevel(WS_POPUP, 0, 0, 50, 50);
    subclassSaw.clear();
    // The call returns the procedure it replaces, and Subclass needs that to pass messages on. The
    // subclass is not taken off again, so the pointer has to stay set until TearDown has destroyed
    // the window.
    subclassed = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Subclass)));
    ASSERT_NE(subclassed, nullptr);
    EXPECT_EQ(GetWindowLongPtr(window, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(Subclass));
    ClearLog();
    EXPECT_EQ(SendMessage(window, WM_USER + 5, 0, 0), 55);
    // The recording class procedure logged nothing, so WM_USER + 5 stopped at the subclass.
    EXPECT_TRUE(Log().empty());
    SendMessage(window, WM_USER + 6, 0, 0);
    EXPECT_EQ(subclassSaw, (std::vector<UINT>{WM_USER + 5, WM_USER + 6}));
    EXPECT_EQ(LogOf(window, WM_USER + 6).size(), 1u);
}

TEST_F(WindowLifetime, PlacementRoundTripsThroughMaximizeAndRestore) {
    HWND window = MakeTopLevel(WS_OVERLAPPEDWINDOW, 50, 60, 320, 240);
    ShowWindow(window, SW_SHOWNORMAL);
    WINDOWPLACEMENT placement{};
    // The caller states the structure's size before the call, as Win32 asks.
    placement.length = sizeof placement;
    ASSERT_TRUE(GetWindowPlacement(window, &placement));
    // Three 32-bit fields, two points and a rectangle make 12 + 16 + 16 = 44 bytes, which pins
    // down the width of the fields.
    EXPECT_EQ(placement.length, 44u);
    EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
    EXPECT_EQ(placement.rcNormalPosition.left, 50);
    // The rectangle holds edges, not a size: top 60 plus height 240 gives a bottom of 300.
    EXPECT_EQ(placement.rcNormalPosition.bottom, 300);

    placement.showCmd = SW_SHOWMAXIMIZED;
    // A new normal rectangle is given together with the maximized state. The window fills the
    // screen now and has to remember the rectangle until SW_RESTORE, when left 70 and bottom 380
    // show that it was kept.
    placement.rcNormalPosition = {70, 80, 470, 380};
    ClearLog();
    ASSERT_TRUE(SetWindowPlacement(window, &placement));
    EXPECT_TRUE(IsZoomed(window));
    std::vector<Received> sizes = LogOf(window, WM_SIZE);
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.back().wParam, SIZE_MAXIMIZED);

    ShowWindow(window, SW_RESTORE);
    EXPECT_FALSE(IsZoomed(window));
    RECT rect;
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.left, 70);
    EXPECT_EQ(rect.bottom, 380);
    EXPECT_EQ(LogOf(window, WM_SIZE).back().wParam, SIZE_RESTORED);
}

TEST_F(WindowLifetime, MovingTellsOnlyWhatChanged) {
    HWND window = MakeTopLevel(WS_POPUP, 0, 0, 100, 100);
    ClearLog();
    MoveWindow(window, 0, 0, 100, 100, TRUE);
    // Moving a window to where it already is sends neither message.
    EXPECT_TRUE(Log({WM_SIZE, WM_MOVE}).empty());
    MoveWindow(window, 5, 0, 100, 100, TRUE);
    EXPECT_EQ(LogOf(window, WM_MOVE).size(), 1u);
    EXPECT_TRUE(LogOf(window, WM_SIZE).empty());
    MoveWindow(window, 5, 0, 120, 100, TRUE);
    EXPECT_EQ(LogOf(window, WM_SIZE).size(), 1u);
    // The log is not cleared between the moves, so the count still stands at the one WM_MOVE from
    // before: a change of size alone adds none.
    EXPECT_EQ(LogOf(window, WM_MOVE).size(), 1u);
}

TEST_F(WindowLifetime, ChildCoordinatesAreRelativeToTheParentsClientArea) {
    std::string name = RegisterRecordingClass();
    HWND parent = MakeTopLevel(WS_POPUP | WS_VISIBLE, 100, 50, 300, 200);
    HWND child = MakeChild(parent, 10, 20, 80, 60, name, WS_VISIBLE | WS_BORDER);
    RECT rect;
    GetWindowRect(child, &rect);
    // The parent is a popup without a frame, so its client area starts at its own corner and the
    // child lies at 100 + 10 = 110 across and 50 + 20 = 70 down.
    EXPECT_EQ(rect.left, 110);
    EXPECT_EQ(rect.top, 70);
    RECT client;
    GetClientRect(child, &client);
    EXPECT_EQ(client.right, 80 - 2 * GetSystemMetrics(SM_CXBORDER));
    POINT point{0, 0};
    ClientToScreen(child, &point);
    // The child's client origin lies one border inside its window. Taken back into the parent's
    // coordinates, the same point loses the parent's 100 and becomes 10 plus the border.
    EXPECT_EQ(point.x, 110 + GetSystemMetrics(SM_CXBORDER));
    ScreenToClient(parent, &point);
    EXPECT_EQ(point.x, 10 + GetSystemMetrics(SM_CXBORDER));
    EXPECT_TRUE(IsChild(parent, child));
    EXPECT_EQ(GetParent(child), parent);
    // For a child window the menu argument of CreateWindow is its identifier, and MakeChild passes
    // 7.
    EXPECT_EQ(GetWindowLongPtr(child, GWLP_ID), 7);
}

TEST_F(WindowLifetime, PaintComesWhenTheQueueIsEmptyUntilValidated) {
    std::string name = RegisterRecordingClass(CS_HREDRAW | CS_VREDRAW);
    HWND top = MakeTopLevel(WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
    HWND child = MakeChild(top, 0, 0, 50, 50, name);
    // Clears away the first paint, so that the messages below come only from this test's own
    // calls.
    seam::DispatchPending();
    ClearLog();
    PostMessage(child, WM_USER, 0, 0);
    InvalidateRect(child, nullptr, TRUE);
    MSG message;
    // The posted message comes out first; a paint is produced only once nothing else waits.
    ASSERT_TRUE(PeekMessage(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_USER);
    ASSERT_TRUE(PeekMessage(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_PAINT);
    EXPECT_EQ(message.hwnd, child);
    RECT update;
    // Taking WM_PAINT from the queue does not clear the update region. Until it is validated the
    // paint would keep coming, which is why the PeekMessage after ValidateRect must find nothing.
    EXPECT_TRUE(GetUpdateRect(child, &update, FALSE));
    EXPECT_EQ(update.right, 50);
    ValidateRect(child, nullptr);
    EXPECT_FALSE(PeekMessage(&message, nullptr, 0, 0, PM_REMOVE));

    // The default procedure validates; a resize of a class that redraws paints again.
    MoveWindow(child, 0, 0, 60, 50, TRUE);
    // The one message run is the paint, since WM_SIZE is sent directly and not queued. The earlier
    // WM_PAINT was taken but never dispatched, so it is not in the log and the count is 1.
    EXPECT_EQ(seam::DispatchPending(), 1);
    EXPECT_EQ(LogOf(child, WM_PAINT).size(), 1u);
}

} // namespace

namespace {

TEST_F(WindowLifetime, DefaultPlacementGivesOverlappedWindowsASizeAndOthersNothing) {
    // With CW_USEDEFAULT for the left edge and the width, the zeros beside them are not used as a
    // position or a height: the system picks all four.
    HWND overlapped = MakeTopLevel(WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0);
    RECT rect;
    GetWindowRect(overlapped, &rect);
    EXPECT_GT(rect.right - rect.left, 0);
    EXPECT_LE(rect.right - rect.left, GetSystemMetrics(SM_CXFULLSCREEN));
    EXPECT_GT(rect.bottom - rect.top, 0);

    // Only overlapped windows get a default placement. For a popup the default counts as 0, while
    // the height of 40 is a real value and is kept.
    HWND popup = MakeTopLevel(WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, 40);
    GetWindowRect(popup, &rect);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.right, 0);
    EXPECT_EQ(rect.bottom, 40);
}

} // namespace
