// The user's mouse and keys as queued messages, the queue's filters, focus, the disabled
// state and the cursor protocol.

#include "WindowTest.h"

#include "platform/Controls.h"
#include "platform/Cursor.h"
#include "platform/Keyboard.h"
#include "platform/Program.h"
#include "platform/Resources.h"
#include "platform/TestSeam.h"

using namespace win;

namespace {

class Input : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        childClass = RegisterRecordingClass();
        top = MakeTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 400, 300);
        child = MakeChild(top, 20, 30, 150, 100, childClass);
        // Away from where the tests point, and with no key held: Qt passes on no move to
        // where the mouse already is.
        seam::MoveMouse(top, 300, 200);
        seam::MoveMouse(top, 301, 200);
        seam::DispatchPending();
        ClearLog();
    }

    // Removes every waiting message and answers them in order.
    std::vector<MSG> TakeAll() {
        std::vector<MSG> taken;
        MSG message;
        while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message != WM_PAINT)
                taken.push_back(message);
            else
                ValidateRect(message.hwnd, nullptr);
        }
        return taken;
    }

    HWND top = nullptr;
    HWND child = nullptr;
};

TEST_F(Input, QueuedClickIsTakenByPeekWithRemovalAndIsGoneAfterwards) {
    seam::Click(child, 12, 34, seam::Button::Left, seam::kShift);
    MSG message;
    ASSERT_TRUE(PeekMessage(&message, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE));
    ASSERT_TRUE(PeekMessage(&message, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE));
    EXPECT_EQ(message.hwnd, child);
    EXPECT_EQ(GET_X_LPARAM(message.lParam), 12);
    EXPECT_EQ(GET_Y_LPARAM(message.lParam), 34);
    EXPECT_EQ(message.wParam, MK_LBUTTON | MK_SHIFT);
    EXPECT_FALSE(PeekMessage(&message, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE));
    ASSERT_TRUE(PeekMessage(&message, nullptr, WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE));
    EXPECT_EQ(message.wParam, MK_SHIFT);
}

TEST_F(Input, MouseActionsBecomeTheirMessages) {
    std::string doubleClickClass = RegisterRecordingClass(CS_DBLCLKS);
    HWND doubleClicks = MakeChild(top, 200, 30, 100, 100, doubleClickClass);
    struct Case {
        const char* what;
        HWND window;
        std::function<void(HWND)> act;
        std::vector<UINT> expected;
        WPARAM firstFlags;
    } cases[] = {
        {"right click with Ctrl",
         child,
         [](HWND w) { seam::Click(w, 5, 5, seam::Button::Right, seam::kControl); },
         {WM_RBUTTONDOWN, WM_RBUTTONUP},
         MK_RBUTTON | MK_CONTROL},
        {"middle click",
         child,
         [](HWND w) { seam::Click(w, 5, 5, seam::Button::Middle); },
         {WM_MBUTTONDOWN, WM_MBUTTONUP},
         MK_MBUTTON},
        {"double click without the class style",
         child,
         [](HWND w) { seam::DoubleClick(w, 5, 5); },
         {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP},
         MK_LBUTTON},
        {"double click with the class style",
         doubleClicks,
         [](HWND w) { seam::DoubleClick(w, 5, 5); },
         {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP},
         MK_LBUTTON},
        {"move", child, [](HWND w) { seam::MoveMouse(w, 7, 8); }, {WM_MOUSEMOVE}, 0},
    };
    for (const Case& c : cases) {
        c.act(c.window);
        bool moves = c.expected[0] == WM_MOUSEMOVE;
        std::vector<MSG> mouse;
        for (const MSG& message : TakeAll()) {
            if (message.hwnd == c.window && message.message >= WM_MOUSEFIRST &&
                message.message <= WM_MOUSELAST && (moves || message.message != WM_MOUSEMOVE))
                mouse.push_back(message);
        }
        std::vector<UINT> numbers;
        for (const MSG& message : mouse)
            numbers.push_back(message.message);
        EXPECT_EQ(numbers, c.expected) << c.what;
        if (!mouse.empty()) {
            EXPECT_EQ(mouse[0].wParam, c.firstFlags) << c.what;
        }
    }
}

TEST_F(Input, KeysBecomeKeyMessagesAndTranslateToCharacters) {
    SetFocus(child);
    struct Case {
        UINT key;
        unsigned modifiers;
        UINT down;
        int character;
    } cases[] = {
        {'A', 0, WM_KEYDOWN, 'a'},
        {'A', seam::kShift, WM_KEYDOWN, 'A'},
        {'N', seam::kControl, WM_KEYDOWN, 14},
        {'F', seam::kAlt, WM_SYSKEYDOWN, 'f'},
        {VK_ESCAPE, 0, WM_KEYDOWN, 27},
        {VK_RETURN, 0, WM_KEYDOWN, 13},
        {'7', 0, WM_KEYDOWN, '7'},
        {VK_F1, 0, WM_KEYDOWN, -1},
        {VK_LEFT, 0, WM_KEYDOWN, -1},
        {VK_F10, 0, WM_SYSKEYDOWN, -1},
    };
    for (const Case& c : cases) {
        ClearLog();
        seam::TypeKey(c.key, c.modifiers);
        seam::DispatchPending();
        std::vector<Received> downs = LogOf(child, c.down);
        ASSERT_FALSE(downs.empty()) << c.key;
        EXPECT_EQ(downs.back().wParam, c.key);
        UINT charMessage = c.down == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
        std::vector<Received> characters = LogOf(child, charMessage);
        if (c.character < 0) {
            EXPECT_TRUE(characters.empty()) << c.key;
        } else {
            ASSERT_EQ(characters.size(), 1u) << c.key;
            EXPECT_EQ(characters[0].wParam, static_cast<WPARAM>(c.character)) << c.key;
        }
        UINT up = c.down == WM_SYSKEYDOWN ? WM_SYSKEYUP : WM_KEYUP;
        std::vector<Received> ups = LogOf(child, up);
        ASSERT_FALSE(ups.empty()) << c.key;
        EXPECT_NE(ups.back().lParam & (LPARAM{1} << 31), 0);
    }
}

TEST_F(Input, KeyStateFollowsTheMessagesTaken) {
    SetFocus(child);
    seam::PressKey(VK_SHIFT);
    EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000);
    MSG message;
    ASSERT_TRUE(PeekMessage(&message, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
    EXPECT_EQ(message.wParam, VK_SHIFT);
    EXPECT_TRUE(GetKeyState(VK_SHIFT) & 0x8000);
    seam::ReleaseKey(VK_SHIFT);
    TakeAll();
    EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000);
}

TEST_F(Input, WithoutFocusKeysGoToTheActiveWindowAsSystemKeys) {
    SetFocus(nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
    seam::TypeKey('Q');
    seam::DispatchPending();
    EXPECT_EQ(LogOf(top, WM_SYSKEYDOWN).size(), 1u);
    EXPECT_TRUE(LogOf(child, WM_KEYDOWN).empty());
}

TEST_F(Input, FocusChangesAreToldToBothWindows) {
    SetFocus(top);
    ClearLog();
    EXPECT_EQ(SetFocus(child), top);
    std::vector<Received> focus = Log({WM_KILLFOCUS, WM_SETFOCUS});
    ASSERT_EQ(focus.size(), 2u);
    EXPECT_EQ(focus[0].window, top);
    EXPECT_EQ(focus[0].message, static_cast<UINT>(WM_KILLFOCUS));
    EXPECT_EQ(focus[0].wParam, reinterpret_cast<WPARAM>(child));
    EXPECT_EQ(focus[1].window, child);
    EXPECT_EQ(focus[1].wParam, reinterpret_cast<WPARAM>(top));
    EXPECT_EQ(GetFocus(), child);

    // The focus goes to the parent when its window goes.
    ShowWindow(child, SW_HIDE);
    EXPECT_EQ(GetFocus(), top);
}

TEST_F(Input, DisabledWindowReceivesNoInput) {
    SetFocus(child);
    EXPECT_FALSE(EnableWindow(child, FALSE));
    EXPECT_FALSE(IsWindowEnabled(child));
    EXPECT_NE(GetFocus(), child);
    EXPECT_EQ(SetFocus(child), nullptr);
    seam::Click(child, 10, 10);
    seam::MoveMouse(child, 11, 11);
    ClearLog();
    seam::DispatchPending();
    for (UINT message = WM_MOUSEFIRST; message <= WM_MOUSELAST; ++message)
        EXPECT_TRUE(LogOf(child, message).empty()) << message;
    EXPECT_TRUE(LogOf(child, WM_SETCURSOR).empty());

    // A disabled parent shuts its children out too.
    EXPECT_TRUE(EnableWindow(child, TRUE));
    EnableWindow(top, FALSE);
    seam::Click(child, 10, 10);
    seam::DispatchPending();
    EXPECT_TRUE(LogOf(child, WM_LBUTTONDOWN).empty());

    EnableWindow(top, TRUE);
    seam::Click(child, 10, 10);
    seam::DispatchPending();
    EXPECT_EQ(LogOf(child, WM_LBUTTONDOWN).size(), 1u);
}

TEST_F(Input, SetCursorGoesToTheChildBeforeItsParent) {
    HCURSOR cross = LoadCursor(nullptr, IDC_CROSS);
    std::string crossClass = RegisterRecordingClass(0, cross);
    HWND crossed = MakeChild(top, 200, 30, 100, 100, crossClass);
    seam::DispatchPending();
    ClearLog();
    SetCursor(nullptr);
    seam::MoveMouse(crossed, 5, 5);
    seam::DispatchPending();
    std::vector<Received> cursors = Log({WM_SETCURSOR});
    ASSERT_EQ(cursors.size(), 2u);
    EXPECT_EQ(cursors[0].window, crossed);
    EXPECT_EQ(cursors[1].window, top);
    for (const Received& r : cursors) {
        EXPECT_EQ(r.wParam, reinterpret_cast<WPARAM>(crossed));
        EXPECT_EQ(LOWORD(r.lParam), HTCLIENT);
        EXPECT_EQ(HIWORD(r.lParam), WM_MOUSEMOVE);
    }
    // The parent declined, so the child's class cursor shows.
    EXPECT_EQ(GetCursor(), cross);

    // A parent that claims the cursor keeps the child's from showing.
    answer = [this](HWND window, UINT message, WPARAM, LPARAM, LRESULT* result) {
        if (window != top || message != WM_SETCURSOR)
            return false;
        *result = TRUE;
        return true;
    };
    SetCursor(nullptr);
    seam::MoveMouse(crossed, 6, 6);
    seam::DispatchPending();
    EXPECT_EQ(GetCursor(), nullptr);
}

TEST_F(Input, AbortPollsFindEscapeAndClicksWithoutTheLoop) {
    SetFocus(child);
    // A long operation looks into the queue itself; the rest stays queued.
    seam::TypeKey('X');
    seam::TypeKey(VK_ESCAPE);
    seam::Click(child, 3, 3, seam::Button::Right);
    MSG message;
    bool escape = false;
    while (PeekMessage(&message, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE))
        escape = escape || message.wParam == VK_ESCAPE;
    EXPECT_TRUE(escape);
    EXPECT_TRUE(PeekMessage(&message, nullptr, WM_RBUTTONDOWN, WM_RBUTTONDOWN, PM_REMOVE));
    EXPECT_FALSE(PeekMessage(&message, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE));
    EXPECT_TRUE(PeekMessage(&message, nullptr, WM_KEYUP, WM_KEYUP, PM_NOREMOVE));
}

TEST_F(Input, FiltersChooseWindowsAndRanges) {
    PostMessage(top, WM_USER, 1, 0);
    PostMessage(child, WM_USER, 2, 0);
    PostMessage(nullptr, WM_USER, 3, 0);
    PostMessage(child, WM_USER + 9, 4, 0);
    MSG message;
    // A window filter takes that window and its children; -1 takes what has no window.
    ASSERT_TRUE(PeekMessage(&message, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
    EXPECT_EQ(message.wParam, 3u);
    ASSERT_TRUE(PeekMessage(&message, child, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.wParam, 2u);
    ASSERT_TRUE(PeekMessage(&message, top, WM_USER + 5, WM_USER + 10, PM_REMOVE));
    EXPECT_EQ(message.wParam, 4u);
    ASSERT_TRUE(PeekMessage(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.wParam, 1u);
    EXPECT_TRUE(TakeAll().empty());
}

TEST_F(Input, QuitComesAfterPostedMessagesWithItsCode) {
    PostQuitMessage(42);
    PostMessage(top, WM_USER, 0, 0);
    MSG message;
    EXPECT_TRUE(GetMessage(&message, nullptr, 0, 0));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_USER));
    EXPECT_FALSE(GetMessage(&message, nullptr, 0, 0));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(message.wParam, 42u);
}

TEST_F(Input, SubclassOfAControlSeesEveryMessageBeforeTheControl) {
    HWND edit = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 200,
                             30, 120, 24, top, nullptr, ProgramInstance(), nullptr);
    ASSERT_NE(edit, nullptr);
    static WNDPROC original = nullptr;
    static std::vector<UINT> seen;
    seen.clear();
    original = reinterpret_cast<WNDPROC>(SetWindowLongPtr(
        edit, GWLP_WNDPROC,
        reinterpret_cast<LONG_PTR>(+[](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
            if (m == WM_KEYDOWN)
                seen.push_back(static_cast<UINT>(wp));
            // The subclass keeps x from the control.
            if (m == WM_CHAR && wp == 'x')
                return 0;
            return CallWindowProc(original, w, m, wp, lp);
        })));
    seam::Click(edit, 5, 5);
    seam::DispatchPending();
    EXPECT_EQ(GetFocus(), edit);
    for (UINT key : {'A', 'X', 'B'})
        seam::TypeKey(key);
    seam::DispatchPending();
    EXPECT_EQ(seen, (std::vector<UINT>{'A', 'X', 'B'}));
    EXPECT_EQ(seam::ShownText(edit), "ab");
    DestroyWindow(edit);
}

TEST_F(Input, SystemCursorsAreSharedAndSurviveDestroy) {
    HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(LoadCursor(nullptr, IDC_ARROW), arrow);
    HCURSOR wait = LoadCursor(nullptr, IDC_WAIT);
    EXPECT_NE(wait, arrow);
    EXPECT_TRUE(DestroyCursor(wait));
    EXPECT_EQ(LoadCursor(nullptr, IDC_WAIT), wait);
    SetCursor(arrow);
    EXPECT_EQ(SetCursor(wait), arrow);
    EXPECT_EQ(GetCursor(), wait);

    const std::uint32_t pixels[4] = {0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000};
    AddCursorResource("Zoom", 2, 2, pixels, 1, 1);
    HCURSOR zoom = LoadCursor(ProgramInstance(), "ZOOM");
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(LoadCursor(ProgramInstance(), "zoom"), zoom);
    EXPECT_EQ(LoadCursor(ProgramInstance(), "NoSuchCursor"), nullptr);
}

} // namespace

namespace {

TEST_F(Input, CapturedMouseGoesToTheCapturingWindowInItsCoordinates) {
    EXPECT_EQ(SetCapture(child), nullptr);
    EXPECT_EQ(GetCapture(), child);
    // A press over the parent, left of and above the child.
    seam::Click(top, 5, 10);
    seam::DispatchPending();
    std::vector<Received> presses = LogOf(child, WM_LBUTTONDOWN);
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(presses[0].lParam), 5 - 20);
    EXPECT_EQ(GET_Y_LPARAM(presses[0].lParam), 10 - 30);
    EXPECT_TRUE(LogOf(top, WM_LBUTTONDOWN).empty());
    // No cursor is chosen while the mouse is captured.
    EXPECT_TRUE(Log({WM_SETCURSOR}).empty());

    EXPECT_TRUE(ReleaseCapture());
    seam::Click(top, 5, 10);
    seam::DispatchPending();
    EXPECT_EQ(LogOf(top, WM_LBUTTONDOWN).size(), 1u);
}

TEST_F(Input, ActivationPassesBetweenTopLevelWindows) {
    HWND other = MakeTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 300, 200, 150);
    EXPECT_EQ(GetActiveWindow(), other);
    ClearLog();
    EXPECT_EQ(SetActiveWindow(top), other);
    std::vector<Received> activations = Log({WM_ACTIVATE});
    ASSERT_EQ(activations.size(), 2u);
    EXPECT_EQ(activations[0].window, other);
    EXPECT_EQ(LOWORD(activations[0].wParam), WA_INACTIVE);
    EXPECT_EQ(activations[0].lParam, reinterpret_cast<LPARAM>(top));
    EXPECT_EQ(activations[1].window, top);
    EXPECT_NE(LOWORD(activations[1].wParam), WA_INACTIVE);
    EXPECT_EQ(activations[1].lParam, reinterpret_cast<LPARAM>(other));
    // The default answer gives the window the focus.
    EXPECT_EQ(GetFocus(), top);

    // When the active window goes, the one active before it takes over.
    DestroyWindow(top);
    EXPECT_EQ(GetActiveWindow(), other);
}

} // namespace
