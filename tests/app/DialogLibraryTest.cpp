// What long operations see of the queue when they poll it, the WinMessage records of
// commands, and running and placing modal dialogs.

#include "app/DialogLibrary.h"
#include "app/Notifications.h"
#include "app/Polls.h"
#include "app/Window.h"
#include "tests/app/WindowTestFixture.h"

#include "platform/Controls.h"
#include "platform/Dialog.h"
#include "platform/Keyboard.h"
#include "platform/Message.h"
#include "platform/Program.h"
#include "platform/SystemInfo.h"
#include "platform/TestSeam.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace win;

namespace {

// Counts what gets through to the window, so a test can show that a poll took a message off the
// queue without dispatching it.
class Target : public Window {
public:
    void OnCommand(WinMessage* message) override { commands.push_back(*message); }
    int Draw(int) override { return ++draws; }
    void OnButtonDown() override { ++presses; }

    std::vector<WinMessage> commands;
    int draws = 0;
    int presses = 0;
};

struct Queued {
    UINT message;
    WPARAM wParam = 0;
};

class PollTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        target = MakeWindowObject<Target>(kKindToolsPanel);
        ASSERT_NE(target, nullptr);
        // Creation may already have drawn the window, so the count starts again from here.
        target->draws = 0;
    }

    void TearDown() override {
        WindowFixture::TearDown();
        // Both flags are program-wide and would change how the polls answer in the next test.
        SetMouseAbortArmed(false);
        SetAnyKeyAborts(false);
    }

    void Post(const std::vector<Queued>& messages) {
        for (const Queued& q : messages) {
            PostMessage(target->window, q.message, q.wParam, 0);
        }
    }

    // What is left in the queue, taken off it.
    static std::vector<UINT> Drain() {
        std::vector<UINT> left;
        MSG message{};
        while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_PAINT) {
                // Removing a WM_PAINT does not clear the update region, so PeekMessage would
                // report it again and this loop would not end. Validating the window stops that,
                // and paints are left out of the result.
                ValidateRect(message.hwnd, nullptr);
                continue;
            }
            left.push_back(message.message);
        }
        return left;
    }

    Target* target = nullptr;
};

struct AbortCase {
    const char* name;
    std::vector<Queued> queued;
    bool armed;
    bool aborted;
    bool armedAfter;
    // What the poll must leave behind, in queue order.
    std::vector<UINT> left;
};

void PrintTo(const AbortCase& c, std::ostream* out) {
    *out << c.name;
}

class UserAbortedTest : public PollTest, public ::testing::WithParamInterface<AbortCase> {};

TEST_P(UserAbortedTest, TakesWhatStopsTheOperation) {
    const AbortCase& c = GetParam();
    Post(c.queued);
    SetMouseAbortArmed(c.armed);
    // The poll comes first because it can change both the armed flag and the queue, which are
    // checked after it.
    EXPECT_EQ(UserAborted(), c.aborted);
    EXPECT_EQ(IsMouseAbortArmed(), c.armedAfter);
    EXPECT_EQ(Drain(), c.left);
}

// Clicks and ordinary keys stop the operation and are removed. Shift and Ctrl are removed too but
// stop nothing. A mouse move counts only while armed; otherwise it stays. In "DragEnds" the
// release is found before the earlier move, so the drag is disarmed, nothing is aborted and the
// move remains queued.
INSTANTIATE_TEST_SUITE_P(
    Queue, UserAbortedTest,
    ::testing::Values(
        AbortCase{"Empty", {}, false, false, false, {}},
        AbortCase{"LeftClick", {{WM_LBUTTONDOWN}}, false, true, false, {}},
        AbortCase{"RightDoubleClick", {{WM_RBUTTONDBLCLK}}, false, true, false, {}},
        AbortCase{"CaptionClick", {{WM_NCLBUTTONDOWN}}, false, true, false, {}},
        // The right button is looked for first; the rest stays for later.
        AbortCase{"RightClickFirst",
                  {{WM_KEYDOWN, 'A'}, {WM_LBUTTONDOWN}, {WM_RBUTTONDOWN}},
                  false,
                  true,
                  false,
                  {WM_KEYDOWN, WM_LBUTTONDOWN}},
        AbortCase{"Key", {{WM_KEYDOWN, 'A'}}, false, true, false, {}},
        AbortCase{"ShiftIsTakenAndIgnored", {{WM_KEYDOWN, VK_SHIFT}}, false, false, false, {}},
        AbortCase{"CtrlIsTakenAndIgnored", {{WM_KEYDOWN, VK_CONTROL}}, true, false, true, {}},
        AbortCase{"MoveWithoutDrag", {{WM_MOUSEMOVE}}, false, false, false, {WM_MOUSEMOVE}},
        AbortCase{"MoveDuringDrag", {{WM_MOUSEMOVE}}, true, true, true, {}},
        AbortCase{"DragEnds", {{WM_MOUSEMOVE}, {WM_LBUTTONUP}}, true, false, false, {WM_MOUSEMOVE}},
        AbortCase{"ReleaseWithoutDrag", {{WM_LBUTTONUP}}, false, false, false, {WM_LBUTTONUP}}),
    [](const auto& info) { return std::string(info.param.name); });

struct EscapeCase {
    const char* name;
    std::vector<Queued> queued;
    // Widens the answer from Esc to other keys and to clicks.
    bool anyKey;
    bool pressed;
    std::vector<UINT> left;
};

void PrintTo(const EscapeCase& c, std::ostream* out) {
    *out << c.name;
}

class EscapePressedTest : public PollTest, public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(EscapePressedTest, AnswersForEscOrAnyKey) {
    const EscapeCase& c = GetParam();
    Post(c.queued);
    SetAnyKeyAborts(c.anyKey);
    EXPECT_EQ(EscapePressed(), c.pressed);
    EXPECT_EQ(Drain(), c.left);
}

// Without the any-key setting, "A" and a click are still taken off the queue though the answer is
// false, so they are lost to the window. A mouse move never counts here and stays queued.
INSTANTIATE_TEST_SUITE_P(
    Queue, EscapePressedTest,
    ::testing::Values(EscapeCase{"Escape", {{WM_KEYDOWN, VK_ESCAPE}}, false, true, {}},
                      EscapeCase{"OtherKey", {{WM_KEYDOWN, 'A'}}, false, false, {}},
                      EscapeCase{"OtherKeyWhenAnyKey", {{WM_KEYDOWN, 'A'}}, true, true, {}},
                      EscapeCase{"Click", {{WM_LBUTTONDOWN}}, false, false, {}},
                      EscapeCase{"ClickWhenAnyKey", {{WM_LBUTTONDOWN}}, true, true, {}},
                      EscapeCase{"Move", {{WM_MOUSEMOVE}}, true, false, {WM_MOUSEMOVE}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PollTest, AClickThatStopsAnOperationNeverReachesTheWindow) {
    seam::PressButton(target->window, 20, 20);
    seam::ReleaseButton(target->window, 20, 20);
    SetMouseAbortArmed(true);
    // The first poll takes the press and aborts. The second finds the release, which only disarms,
    // so neither half of the click is left for the dispatch below.
    EXPECT_TRUE(UserAborted());
    // The release ends the drag without stopping anything.
    EXPECT_FALSE(UserAborted());
    EXPECT_FALSE(IsMouseAbortArmed());
    seam::DispatchPending();
    EXPECT_EQ(target->presses, 0);
}

TEST_F(PollTest, PollsLeaveAQuitForTheMessageLoop) {
    PostQuitMessage(3);
    EXPECT_FALSE(UserAborted());
    EXPECT_FALSE(EscapePressed());
    EXPECT_FALSE(WaitForEscape());
    // The pump answers 0 for a waiting quit just as for an empty queue, so a caller cannot tell
    // the two apart from the answer.
    EXPECT_EQ(PumpOneMessage(), 0);
    MSG message{};
    // The quit must still be there with its exit code of 3. Taking it off also keeps it from
    // reaching the next test.
    ASSERT_TRUE(PeekMessage(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_EQ(message.wParam, 3u);
}

TEST_F(PollTest, WaitForEscapeDropsEverythingUpToTheEscape) {
    Post({{WM_MOUSEMOVE},
          {WM_COMMAND, 5},
          {WM_KEYDOWN, 'A'},
          {WM_KEYDOWN, VK_ESCAPE},
          {WM_LBUTTONDOWN}});
    // The move, the command and the "A" come before Esc and are thrown away with it. The click
    // behind it is not touched.
    EXPECT_TRUE(WaitForEscape());
    EXPECT_EQ(Drain(), std::vector<UINT>{WM_LBUTTONDOWN});
    EXPECT_TRUE(target->commands.empty());

    // Paint requests are granted without drawing.
    InvalidateRect(target->window, nullptr, FALSE);
    Post({{WM_COMMAND, 6}});
    // With no Esc queued the call answers false once the queue is used up; it does not block. The
    // command is dropped all the same.
    EXPECT_FALSE(WaitForEscape());
    EXPECT_EQ(target->draws, 0);
    RECT update{};
    // FALSE means that nothing is left to paint, so the window was validated even though Draw was
    // not called.
    EXPECT_FALSE(GetUpdateRect(target->window, &update, FALSE));
    EXPECT_TRUE(target->commands.empty());
}

TEST_F(PollTest, PumpOneMessageDispatchesOneAtATime) {
    Post({{WM_COMMAND, 7}, {WM_COMMAND, 8}});
    EXPECT_EQ(PumpOneMessage(), 1);
    ASSERT_EQ(target->commands.size(), 1u);
    EXPECT_EQ(target->commands[0].wParam, 7u);
    EXPECT_EQ(PumpOneMessage(), 1);
    // The third call finds an empty queue and answers 0 without waiting.
    EXPECT_EQ(PumpOneMessage(), 0);
    EXPECT_EQ(target->commands.size(), 2u);
}

// ---- WinMessage records -------------------------------------------------------------

TEST(WinMessageTest, EachNotificationCodeHasItsOneTest) {
    using Test = bool (WinMessage::*)() const;
    struct Named {
        std::uint16_t code;
        Test test;
    };
    const Named tests[] = {
        {EditCommitCode, &WinMessage::IsEditCommit},  {EditChangeCode, &WinMessage::IsEditChange},
        {KillFocusCode, &WinMessage::IsKillFocus},    {SetFocusCode, &WinMessage::IsSetFocus},
        {SelChangeCode, &WinMessage::IsSelChange},    {ClickedCode, &WinMessage::IsClicked},
        {DoubleClickCode, &WinMessage::IsDoubleClick}};
    // The numbers are pinned because they travel in the high word of a command, where they must
    // match what the controls send.
    EXPECT_EQ(EditCommitCode, 0x401);
    EXPECT_EQ(EditChangeCode, 0x300);
    EXPECT_EQ(KillFocusCode, 0x200);
    EXPECT_EQ(SetFocusCode, 0x100);
    // Each code is sent once and asked about with all the tests in the table, so a test that also
    // accepted a neighbouring code would be caught.
    for (const Named& sent : tests) {
        WinMessage message{};
        // MAKEWPARAM puts the control id in the low word and the notification code in the high
        // word.
        message.Set(nullptr, WM_COMMAND, MAKEWPARAM(1234, sent.code), 99);
        EXPECT_EQ(message.NotifyCode(), sent.code);
        EXPECT_EQ(message.LParam(), 99);
        for (const Named& asked : tests) {
            EXPECT_EQ((message.*asked.test)(), asked.code == sent.code)
                << "sent " << sent.code << " asked " << asked.code;
        }
    }
}

TEST_F(PollTest, CommandsFromIdsAndScrollBars) {
    HWND bar =
        CreateWindow("SCROLLBAR", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 16, target->window,
                     reinterpret_cast<HMENU>(std::uintptr_t{4321}), ProgramInstance(), nullptr);
    ASSERT_NE(bar, nullptr);
    WinMessage command{};
    command.SetCommand(target->window, 4321, SelChangeCode);
    EXPECT_EQ(command.window, target->window);
    EXPECT_EQ(command.message, WM_COMMAND);
    EXPECT_EQ(LOWORD(command.wParam), 4321);
    EXPECT_TRUE(command.IsSelChange());
    // SetCommand was given only the parent and the id, so it must have looked up the control's
    // window itself.
    EXPECT_EQ(reinterpret_cast<HWND>(command.lParam), bar);

    // In a scroll message the low word of wParam is the scroll code and the high word the
    // position.
    const WinMessage scroll{target->window, WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 77),
                            reinterpret_cast<LPARAM>(bar)};
    const WinMessage fromScroll = WinMessage::FromScroll(scroll);
    EXPECT_EQ(fromScroll.window, target->window);
    EXPECT_EQ(fromScroll.message, WM_COMMAND);
    // The whole wParam equals the id, so its high word, the notification code, is 0. The position
    // and the scroll code move to lParam with their places swapped: 77 is now low and the code
    // high.
    EXPECT_EQ(fromScroll.wParam, 4321u);
    EXPECT_EQ(LOWORD(static_cast<std::uintptr_t>(fromScroll.lParam)), 77);
    EXPECT_EQ(HIWORD(static_cast<std::uintptr_t>(fromScroll.lParam)), SB_THUMBTRACK);
}

// ---- dialogs ------------------------------------------------------------------------

std::uint16_t stateAtInit = 0xFFFF;

// Ends the dialog with 7 from inside its initialization, so the modal loop needs no input. The
// mouse and key state is noted before that, since it can only be seen from within the dialog.
LONG_PTR EndAtOnce(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) {
        stateAtInit = MouseKeyState;
        EndDialog(dialog, 7);
        return TRUE;
    }
    return FALSE;
}

TEST_F(PollTest, RunDialogForgetsHeldButtonsAndAnswersTheEndValue) {
    // Held state is planted first, so the 0 seen during initialization shows that RunDialog
    // cleared it before the dialog started.
    MouseKeyState = kMouseLeft | kMouseShift;
    EXPECT_EQ(RunDialog(target->window, EndAtOnce, "DlgStringRequest"), 7);
    EXPECT_EQ(stateAtInit, 0);
    // A template that does not exist gives -1, which differs from the 7 a started dialog would
    // have returned.
    EXPECT_EQ(RunDialog(target->window, EndAtOnce, "DlgNoSuchTemplate"), -1);
}

TEST_F(PollTest, CenterDialogCentresOnePixelLarger) {
    // Created off centre with an odd width and an even height, so both the growth and the rounding
    // below can be seen.
    HWND window = CreateWindow(className.c_str(), "centred", WS_POPUP | WS_VISIBLE, 3, 5, 301, 200,
                               nullptr, nullptr, ProgramInstance(), nullptr);
    ASSERT_NE(window, nullptr);
    CenterDialog(window);
    RECT rect{};
    GetWindowRect(window, &rect);
    const int screenWidth = GetSystemMetrics(SM_CXFULLSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYFULLSCREEN);
    EXPECT_EQ(rect.right - rect.left, 302);
    EXPECT_EQ(rect.bottom - rect.top, 201);
    // The enlarged size is what gets centred. On a screen 1920 wide the left edge is (1920 - 302)
    // / 2, which is 809; where the difference is odd, integer division drops the half pixel.
    EXPECT_EQ(rect.left, (screenWidth - 302) / 2);
    EXPECT_EQ(rect.top, (screenHeight - 201) / 2);
    DestroyWindow(window);
}

} // namespace
