// Message boxes answered from the script: the button sets, their answer codes and the
// default button.

#include "WindowTest.h"

#include "platform/MessageBox.h"
#include "platform/TestSeam.h"

using namespace win;

namespace {

class MessageBoxes : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        owner = MakeTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300, 200);
        seam::TakeShownMessageBoxes();
        seam::TakeUnanswered();
    }
    HWND owner = nullptr;
};

TEST_F(MessageBoxes, EachButtonSetAnswersWithItsButtons) {
    struct Case {
        UINT type;
        int pressed;
    };
    const Case cases[] = {
        {MB_OK | MB_ICONINFORMATION, IDOK},
        {MB_OKCANCEL | MB_ICONQUESTION, IDCANCEL},
        {MB_RETRYCANCEL | MB_ICONQUESTION, IDRETRY},
        {MB_YESNO | MB_ICONQUESTION, IDNO},
        {MB_YESNOCANCEL | MB_ICONQUESTION, IDYES},
        {MB_YESNOCANCEL, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_ICONQUESTION, IDIGNORE},
        {MB_ABORTRETRYIGNORE, IDABORT},
        {MB_OK | MB_ICONEXCLAMATION, IDOK},
    };
    for (const Case& c : cases) {
        seam::AnswerMessageBox(c.pressed);
        EXPECT_EQ(MessageBox(owner, "Segment: [arm] Has Changed.", "Zentor", c.type), c.pressed)
            << std::hex << c.type;
        EXPECT_TRUE(IsWindowEnabled(owner));
    }
    EXPECT_EQ(seam::TakeUnanswered(), std::vector<std::string>{});
    // A button the box does not have answers nothing.
    seam::AnswerMessageBox(IDYES);
    EXPECT_EQ(MessageBox(owner, "Trouble", "Zentor", MB_OKCANCEL), 0);
    EXPECT_EQ(seam::TakeUnanswered().size(), 1u);
}

TEST_F(MessageBoxes, WithoutAnAnswerTheDefaultButtonIsPressed) {
    EXPECT_EQ(MessageBox(owner, "Overwrite?", "Zentor", MB_YESNO | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(MessageBox(owner, "Save?", "Zentor", MB_YESNOCANCEL), IDYES);
    EXPECT_EQ(seam::TakeUnanswered().size(), 2u);
    std::vector<seam::ShownMessageBox> shown = seam::TakeShownMessageBoxes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].caption, "Zentor");
    EXPECT_EQ(shown[0].text, "Overwrite?");
    EXPECT_EQ(shown[0].answer, IDNO);
}

TEST_F(MessageBoxes, TextsKeepTheirCodePage) {
    seam::AnswerMessageBox(IDOK);
    MessageBox(owner, "Caf\xE9 \x80", nullptr, MB_OK);
    std::vector<seam::ShownMessageBox> shown = seam::TakeShownMessageBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Caf\xE9 \x80");
    EXPECT_EQ(shown[0].caption, "Error");
}

} // namespace
