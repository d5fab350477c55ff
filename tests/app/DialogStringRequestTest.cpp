// The string request dialog and the number request, answered the way a user would.

#include "app/DialogLibrary.h"
#include "app/ProgramUserInteraction.h"
#include "app/StringRequest.h"
#include "app/Window.h"
#include "tests/app/DialogTestSupport.h"
#include "tests/app/WindowTestFixture.h"

#include "base/UserInteraction.h"
#include "platform/Dialog.h"
#include "platform/Keyboard.h"
#include "platform/Program.h"
#include "platform/TestSeam.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace win;

namespace {

constexpr int kPrompt = 30000;
constexpr int kAnswer = 4;

// What the dialog showed when the user first saw it.
struct Shown {
    std::string caption;
    std::string prompt;
    std::string answer;
    bool panelEnabled = true;
};

class StringRequestTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        Window* object = MakeWindowObject<Window>(kKindToolsPanel);
        ASSERT_NE(object, nullptr);
        panel = object->window;
    }

    void TearDown() override {
        WindowFixture::TearDown();
        EXPECT_TRUE(seam::TakeUnanswered().empty());
    }

    // Notes what the dialog shows, then lets `answer` act as the user.
    void Answer(std::function<void(HWND)> answer) {
        seam::AnswerDialog({[this, answer](HWND dialog) {
            char caption[64] = {};
            GetWindowText(dialog, caption, sizeof caption);
            shown = {caption, ItemText(dialog, kPrompt), ItemText(dialog, kAnswer),
                     IsWindowEnabled(panel) != FALSE};
            answer(dialog);
        }});
    }

    static std::function<void(HWND)> Enter(std::string text) {
        return [text](HWND dialog) {
            SetDlgItemText(dialog, kAnswer, text.c_str());
            PostOk(dialog);
        };
    }

    static void Cancel(HWND dialog) {
        SetDlgItemText(dialog, kAnswer, "not taken");
        seam::TypeKey(VK_ESCAPE);
    }

    HWND panel = nullptr;
    Shown shown;
};

TEST_F(StringRequestTest, OkTakesTheAnswerWithTheProgramWindowsInert) {
    Answer(Enter("a new name"));
    String text("old name");
    EXPECT_EQ(RunStringRequest(String("Name:"), &text), 1);
    EXPECT_STREQ(text.CStr(), "a new name");
    EXPECT_EQ(shown.caption, "Zentor");
    EXPECT_EQ(shown.prompt, "Name:");
    EXPECT_EQ(shown.answer, "old name");
    EXPECT_STREQ(StringRequestPrompt.CStr(), "Name:");
    EXPECT_FALSE(shown.panelEnabled);
    EXPECT_TRUE(IsWindowEnabled(panel));
}

TEST_F(StringRequestTest, CancelKeepsTheText) {
    Answer(Cancel);
    String text("kept");
    EXPECT_EQ(RunStringRequest(String("Name:"), &text), 0);
    EXPECT_STREQ(text.CStr(), "kept");
    EXPECT_TRUE(IsWindowEnabled(panel));
}

TEST_F(StringRequestTest, TypedAnswerEndsWithEnter) {
    Answer([](HWND) {
        for (UINT key : {'X', 'Y'})
            seam::TypeKey(key);
        seam::TypeKey(VK_RETURN);
    });
    String text("ab");
    EXPECT_EQ(RequestString(24, &text), 1);
    EXPECT_EQ(shown.prompt, "New Directory Name:");
    // The box starts with its text selected, so typing replaces it.
    EXPECT_STREQ(text.CStr(), "xy");
}

TEST_F(StringRequestTest, EmptyAndLongAnswersComeBackWhole) {
    Answer(Enter(""));
    String text;
    EXPECT_EQ(RunStringRequest(String("Name:"), &text), 1);
    EXPECT_EQ(shown.answer, "");
    ASSERT_NE(text.CStr(), nullptr);
    EXPECT_EQ(text.Length(), 0);

    // As long as the box lets the user type.
    const std::string longest(256, 'z');
    Answer(Enter(longest));
    EXPECT_EQ(RunStringRequest(String("Name:"), &text), 1);
    EXPECT_EQ(std::string(text.CStr()), longest);
}

TEST_F(StringRequestTest, NumberRequestShowsAndScansFixedPoint) {
    float value = 1.5f;
    Answer(Enter("2"));
    EXPECT_EQ(RequestFloat(24, &value), 1);
    EXPECT_EQ(shown.answer, "1.500000");
    EXPECT_FLOAT_EQ(value, 2.0f);

    Answer(Cancel);
    EXPECT_EQ(RequestFloat(24, &value), 0);
    EXPECT_FLOAT_EQ(value, 2.0f);

    // No number in the answer: the value stays, and the answer still counts as given.
    Answer(Enter("abc"));
    EXPECT_EQ(RequestFloat(24, &value), 1);
    EXPECT_FLOAT_EQ(value, 2.0f);
}

TEST_F(StringRequestTest, TheCoresRequestsReachTheDialog) {
    InstallProgramUserInteraction();
    Answer(Enter("Project2:"));
    String text;
    EXPECT_TRUE(GetUserInteraction().RequestString(String("Project Name for: "), &text));
    EXPECT_STREQ(text.CStr(), "Project2:");
    EXPECT_EQ(shown.prompt, "Project Name for: ");
    SetUserInteraction(nullptr);
}

} // namespace
