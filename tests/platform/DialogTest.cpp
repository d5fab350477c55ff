// Modal dialogs from the resource templates: layout in dialog units, the procedure's
// messages, keys, nesting and scripted runs.

#include "WindowTest.h"

#include "platform/Dialog.h"
#include "platform/Keyboard.h"
#include "platform/Program.h"
#include "platform/TestSeam.h"

#include <string>
#include <vector>

using namespace win;

namespace {

// These ids name the prompt and the edit in the DlgStringRequest template and must agree with it.
constexpr int kPromptId = 30000;
constexpr int kEditId = 4;

// What the dialog procedure was told during a test, in order of arrival. Each command is a control
// id with its notification code.
struct Seen {
    std::vector<UINT> messages;
    std::vector<std::pair<int, WORD>> commands;
    LPARAM initParam = 0;
};

// The dialog procedure is a plain function without access to the fixture, so it writes through
// this pointer. It is null outside a test, hence the checks before each use.
Seen* seen = nullptr;

// Ends with the id of the button pressed, as the program's simple dialogs do.
LONG_PTR EndingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (seen != nullptr)
        seen->messages.push_back(message);
    // lParam is the value given to DialogBoxParam or CreateDialogParam. Returning TRUE lets the
    // dialog put the focus on its first control itself.
    if (message == WM_INITDIALOG) {
        if (seen != nullptr)
            seen->initParam = lParam;
        SetDlgItemText(dialog, kPromptId, "Name:");
        return TRUE;
    }
    if (message == WM_COMMAND) {
        if (seen != nullptr)
            seen->commands.push_back({LOWORD(wParam), HIWORD(wParam)});
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            // 77 differs from the id of OK, so a result of 77 can only have come through this
            // call.
            EndDialog(dialog, LOWORD(wParam) == IDOK ? 77 : 2);
            return TRUE;
        }
    }
    // Leaves the message to the dialog's default handling, which is also what turns WM_CLOSE into
    // a cancel command.
    return FALSE;
}

// Each test scripts the user's part, runs DlgStringRequest with EndingProc and checks the result
// and the log.
class Dialogs : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        owner = MakeTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 400, 300);
        seen = &log;
        // Drops anything an earlier test left behind, so that TearDown judges this test alone.
        seam::TakeUnanswered();
    }
    void TearDown() override {
        // Cleared before the base tears down, so late messages are not written to the log.
        seen = nullptr;
        // Fails a test whose dialog ran out of steps, unless the test took the report itself.
        EXPECT_EQ(seam::TakeUnanswered(), std::vector<std::string>{});
        WindowTest::TearDown();
    }

    LONG_PTR Run(std::vector<seam::DialogStep> steps, LPCSTR name = "DlgStringRequest") {
        // Queued before the call, which blocks until the dialog ends.
        seam::AnswerDialog(std::move(steps));
        return DialogBoxParam(ProgramInstance(), name, owner, EndingProc, 1234);
    }

    HWND owner = nullptr;
    Seen log;
};

// Moves the top left corner into the dialog's client area and adds the size. With the client area
// starting at 100 on the screen, a control from 110 to 160 comes out as 10 to 60.
RECT InDialog(HWND dialog, HWND control) {
    RECT rect;
    GetWindowRect(control, &rect);
    POINT corner{rect.left, rect.top};
    ScreenToClient(dialog, &corner);
    return {corner.x, corner.y, corner.x + rect.right - rect.left,
            corner.y + rect.bottom - rect.top};
}

TEST_F(Dialogs, ControlsStandAtTheirDialogUnitPlacesAndEndDialogAnswers) {
    struct Expected {
        int id;
        RECT units;
    };
    // Left, top, right and bottom in dialog units, not pixels; MapDialogRect converts them below.
    const Expected controls[] = {{kPromptId, {8, 6, 192, 16}},
                                 {kEditId, {8, 18, 192, 30}},
                                 {IDOK, {44, 40, 94, 54}},
                                 {IDCANCEL, {106, 40, 156, 54}}};
    LONG_PTR result = Run({[&](HWND dialog) {
        // A modal dialog disables its owner while it is open.
        EXPECT_FALSE(IsWindowEnabled(owner));
        RECT client;
        GetClientRect(dialog, &client);
        RECT size{0, 0, 200, 62};
        MapDialogRect(dialog, &size);
        EXPECT_EQ(client.right, size.right);
        EXPECT_EQ(client.bottom, size.bottom);
        LONG units = GetDialogBaseUnits();
        // Four horizontal units make one average character width, and adding 2 rounds to the
        // nearest pixel. With a width of 8 this is 1602 / 4 = 400.
        EXPECT_EQ(size.right, (200 * LOWORD(units) + 2) / 4);
        for (const Expected& c : controls) {
            HWND control = GetDlgItem(dialog, c.id);
            ASSERT_NE(control, nullptr) << c.id;
            EXPECT_EQ(GetDlgCtrlID(control), c.id);
            RECT expected = c.units;
            MapDialogRect(dialog, &expected);
            RECT placed = InDialog(dialog, control);
            RECT shown = seam::ShownWindowRect(control);
            // The same place is checked twice: as the window calls report it and as it is shown.
            for (const RECT& r : {placed, shown}) {
                EXPECT_EQ(r.left, expected.left) << c.id;
                EXPECT_EQ(r.top, expected.top) << c.id;
                EXPECT_EQ(r.right, expected.right) << c.id;
                EXPECT_EQ(r.bottom, expected.bottom) << c.id;
            }
        }
        EXPECT_EQ(seam::ShownText(GetDlgItem(dialog, kPromptId)), "Name:");
        EXPECT_EQ(seam::ShownText(GetDlgItem(dialog, IDOK)), "OK");
        seam::Click(GetDlgItem(dialog, IDOK), 5, 5);
    }});
    EXPECT_EQ(result, 77);
    EXPECT_EQ(log.initParam, 1234);
    // Nothing reaches the procedure before WM_INITDIALOG.
    EXPECT_EQ(log.messages.front(), static_cast<UINT>(WM_INITDIALOG));
    EXPECT_TRUE(IsWindowEnabled(owner));
}

// A typed key takes effect after its step has ended, so each step checks where the previous key
// led. Tab goes from the edit to OK to Cancel and round to the edit, and Shift+Tab goes back
// again.
TEST_F(Dialogs, TabMovesBetweenTabStopsAndEscEndsWithCancel) {
    LONG_PTR result = Run({
        [](HWND dialog) {
            EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kEditId));
            seam::TypeKey(VK_TAB);
        },
        [](HWND dialog) {
            EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDOK));
            seam::TypeKey(VK_TAB);
        },
        [](HWND dialog) {
            EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDCANCEL));
            seam::TypeKey(VK_TAB);
        },
        [](HWND dialog) {
            EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kEditId));
            seam::TypeKey(VK_TAB, seam::kShift);
        },
        [](HWND dialog) {
            EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDCANCEL));
            seam::TypeKey(VK_ESCAPE);
        },
    });
    EXPECT_EQ(result, 2);
    ASSERT_FALSE(log.commands.empty());
    // Escape reaches the procedure looking like a click on Cancel.
    EXPECT_EQ(log.commands.back(), (std::pair<int, WORD>{IDCANCEL, BN_CLICKED}));
}

TEST_F(Dialogs, EnterPressesTheDefaultButtonAndTypedTextReachesTheEdit) {
    std::string typed;
    LONG_PTR result = Run({
        [](HWND) {
            // No click is needed, as the edit has the focus from the start. Backspace removes the
            // c, leaving "ab".
            for (UINT key : {'A', 'B', 'C'})
                seam::TypeKey(key);
            seam::TypeKey(VK_BACK);
        },
        [&typed](HWND dialog) {
            char text[32];
            GetDlgItemText(dialog, kEditId, text, sizeof text);
            typed = text;
            // The focus is in the edit, yet Enter presses OK because it is the default button.
            seam::TypeKey(VK_RETURN);
        },
    });
    EXPECT_EQ(typed, "ab");
    EXPECT_EQ(result, 77);
}

TEST_F(Dialogs, ClosingTheWindowIsCancel) {
    // The message is posted, so the dialog's loop handles it after the step. EndingProc has no
    // case for WM_CLOSE, so the 2 shows that it arrived as Cancel.
    EXPECT_EQ(Run({[](HWND dialog) { PostMessage(dialog, WM_CLOSE, 0, 0); }}), 2);
}

TEST_F(Dialogs, ModalDialogsNest) {
    LONG_PTR inner = 0;
    LONG_PTR outer = Run({[&inner, this](HWND dialog) {
        // The inner dialog's script is queued inside the outer one's step, just before the call
        // that uses it.
        seam::AnswerDialog({[dialog](HWND nested) {
            EXPECT_FALSE(IsWindowEnabled(dialog));
            EXPECT_NE(nested, dialog);
            seam::TypeKey(VK_ESCAPE);
        }});
        inner = DialogBoxParam(ProgramInstance(), "DlgStringRequest", dialog, EndingProc, 0);
        // When the inner dialog ends, its own owner is enabled again, while the outermost window
        // still waits for the outer dialog.
        EXPECT_TRUE(IsWindowEnabled(dialog));
        EXPECT_FALSE(IsWindowEnabled(owner));
        // This Enter goes to the outer dialog, which ends with 77.
        seam::TypeKey(VK_RETURN);
    }});
    EXPECT_EQ(inner, 2);
    EXPECT_EQ(outer, 77);
}

TEST_F(Dialogs, AScriptThatRunsOutEndsTheDialogAndSaysSo) {
    // With no steps at all the dialog ends with -1, the same result as for a template that doesn't
    // exist.
    EXPECT_EQ(Run({}), -1);
    // Taking the report here also keeps TearDown from failing the test.
    EXPECT_EQ(seam::TakeUnanswered(), std::vector<std::string>{"dialog DlgStringRequest"});
    EXPECT_EQ(DialogBox(ProgramInstance(), "NoSuchDialog", owner, EndingProc), -1);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

// A modeless dialog lives in the caller's loop: it is told when it shows, answers its buttons
// through the messages the loop hands to IsDialogMessage, and stays until it is destroyed.
TEST_F(Dialogs, AModelessDialogRunsInTheCallersLoopUntilDestroyed) {
    HWND dialog = CreateDialogParam(ProgramInstance(), "DlgStringRequest", owner, EndingProc, 99);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(log.initParam, 99);
    EXPECT_EQ(seam::ShownText(GetDlgItem(dialog, kPromptId)), "Name:");
    // Creation runs WM_INITDIALOG but leaves this dialog hidden until ShowWindow.
    EXPECT_FALSE(IsWindowVisible(dialog));
    EXPECT_TRUE(IsWindowEnabled(owner));
    // Cleared so that the first entry is what ShowWindow causes; the same is done before hiding.
    log.messages.clear();
    ShowWindow(dialog, SW_SHOW);
    ASSERT_FALSE(log.messages.empty());
    EXPECT_EQ(log.messages.front(), static_cast<UINT>(WM_SHOWWINDOW));
    seam::Click(GetDlgItem(dialog, IDOK), 5, 5);
    seam::DispatchPending();
    EXPECT_EQ(log.commands.back(), (std::pair<int, WORD>{IDOK, BN_CLICKED}));
    // EndingProc called EndDialog for OK, but a modeless dialog remains a window until
    // DestroyWindow.
    EXPECT_TRUE(IsWindow(dialog));
    SetFocus(GetDlgItem(dialog, kEditId));
    seam::TypeKey(VK_ESCAPE);
    MSG message;
    while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
        // A message that IsDialogMessage has taken is already handled and must not be dispatched
        // again. This is how Escape becomes the cancel command.
        if (!IsDialogMessage(dialog, &message)) {
            TranslateMessage(&message);
            DispatchMessage(&message);
        }
    }
    EXPECT_EQ(log.commands.back(), (std::pair<int, WORD>{IDCANCEL, BN_CLICKED}));
    log.messages.clear();
    ShowWindow(dialog, SW_HIDE);
    ASSERT_FALSE(log.messages.empty());
    EXPECT_EQ(log.messages.front(), static_cast<UINT>(WM_SHOWWINDOW));
    DestroyWindow(dialog);
    EXPECT_FALSE(IsWindow(dialog));
    // A missing template gives a null handle here, where the modal call gives -1.
    EXPECT_EQ(CreateDialog(ProgramInstance(), "NoSuchDialog", owner, EndingProc), nullptr);
}

} // namespace
