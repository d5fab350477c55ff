// Message boxes by string id: the program's box types, the buttons' answers, and the core's
// questions reaching them.

#include "app/MessageBoxes.h"
#include "app/ProgramUserInteraction.h"
#include "app/Window.h"
#include "tests/app/WindowTestFixture.h"

#include "base/UserInteraction.h"
#include "platform/Dialog.h"
#include "platform/MessageBox.h"
#include "platform/TestSeam.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace win;

namespace {

// The icon shared by types 1 to 6 in the table below; types 0 and 7 carry the information and the
// exclamation icon instead.
constexpr UINT kQuestion = MB_ICONQUESTION;

// One row of the table: the type handed to MessageBoxText, the button pressed, the flags the box
// must be opened with and the answer that must come back. For example, type 3 with IDNO expects
// MB_YESNO with the question icon and answer 0.
struct BoxCase {
    std::int16_t type;
    int button;
    UINT shownType;
    std::int16_t answer;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BoxCase; without it a failing case would be printed as raw bytes.
void PrintTo(const BoxCase& c, std::ostream* out) {
    *out << "type " << c.type << " button " << c.button;
}

class MessageBoxTypeTest : public ::testing::TestWithParam<BoxCase> {
protected:
    // The record of boxes is shared by the tests, so whatever a failed case leaves behind is
    // dropped before the next one counts its own.
    void TearDown() override {
        seam::TakeShownMessageBoxes();
        seam::TakeUnanswered();
    }
};

TEST_P(MessageBoxTypeTest, TypeChoosesTheBoxAndTheButtonTheAnswer) {
    const BoxCase& c = GetParam();
    // The button is queued first, because the call that opens the box does not return until the
    // box has been answered.
    seam::AnswerMessageBox(c.button);
    EXPECT_EQ(MessageBoxText(kProductCaption, String("Anything"), c.type), c.answer);
    std::vector<seam::ShownMessageBox> shown = seam::TakeShownMessageBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Zentor");
    EXPECT_EQ(shown[0].text, "Anything");
    EXPECT_EQ(shown[0].type, c.shownType);
    EXPECT_TRUE(seam::TakeUnanswered().empty());
}

// Backing out with Cancel gives -1, while No and Abort give 0, so callers can tell a refusal from
// a cancelled question. Ignore is the one button that gives 2. Types 4 and 6 are expected to
// behave alike.
INSTANTIATE_TEST_SUITE_P(Types, MessageBoxTypeTest,
                         ::testing::Values(BoxCase{0, IDOK, MB_OK | MB_ICONINFORMATION, 1},
                                           BoxCase{1, IDOK, MB_OKCANCEL | kQuestion, 1},
                                           BoxCase{1, IDCANCEL, MB_OKCANCEL | kQuestion, -1},
                                           BoxCase{2, IDRETRY, MB_RETRYCANCEL | kQuestion, 1},
                                           BoxCase{2, IDCANCEL, MB_RETRYCANCEL | kQuestion, -1},
                                           BoxCase{3, IDYES, MB_YESNO | kQuestion, 1},
                                           BoxCase{3, IDNO, MB_YESNO | kQuestion, 0},
                                           BoxCase{4, IDYES, MB_YESNOCANCEL | kQuestion, 1},
                                           BoxCase{4, IDNO, MB_YESNOCANCEL | kQuestion, 0},
                                           BoxCase{4, IDCANCEL, MB_YESNOCANCEL | kQuestion, -1},
                                           BoxCase{6, IDYES, MB_YESNOCANCEL | kQuestion, 1},
                                           BoxCase{6, IDNO, MB_YESNOCANCEL | kQuestion, 0},
                                           BoxCase{6, IDCANCEL, MB_YESNOCANCEL | kQuestion, -1},
                                           BoxCase{5, IDABORT, MB_ABORTRETRYIGNORE | kQuestion, 0},
                                           BoxCase{5, IDRETRY, MB_ABORTRETRYIGNORE | kQuestion, 1},
                                           BoxCase{5, IDIGNORE, MB_ABORTRETRYIGNORE | kQuestion, 2},
                                           BoxCase{7, IDOK, MB_OK | MB_ICONEXCLAMATION, 1}));

TEST(MessageBoxTest, UnknownTypesShowNothing) {
    // The table ends at type 7, so 8 is the first value past it and -1 the first below. The result
    // 0 is also the answer for No, which is why the empty record is checked as well.
    for (std::int16_t type : {8, -1, 100}) {
        EXPECT_EQ(ShowMessageBox(String("Zentor"), String("Hidden"), type), 0) << type;
    }
    EXPECT_TRUE(seam::TakeShownMessageBoxes().empty());
}

TEST(MessageBoxTest, TextsComeFromTheStringTable) {
    // One answer for each of the two boxes opened below.
    seam::AnswerMessageBox(IDOK);
    seam::AnswerMessageBox(IDOK);
    MessageBoxById(kProductCaption, 3, 0);
    // An id without a text of its own still has to open a box, and its message must carry the
    // number.
    MessageBoxById(kProductCaption, 9999, 0);
    std::vector<seam::ShownMessageBox> shown = seam::TakeShownMessageBoxes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].caption, "Zentor");
    EXPECT_EQ(shown[0].text, "Low Memory");
    EXPECT_EQ(shown[1].text, "GRS Failed #9999\n");
}

using MessageBoxWindowTest = WindowFixture;

TEST_F(MessageBoxWindowTest, ABoxForgetsHeldButtonsAndGivesTheWindowsBack) {
    Window* panel = MakeWindowObject<Window>(kKindToolsPanel);
    ASSERT_NE(panel, nullptr);
    // Set as if the left button and Ctrl were down when the box opens; afterwards the state must
    // be 0, or the program would go on acting on a button released meanwhile.
    MouseKeyState = kMouseLeft | kMouseCtrl;
    seam::AnswerMessageBox(IDNO);
    EXPECT_EQ(MessageBoxById(kProductCaption, 3, kBoxYesNo), kAnswerNo);
    EXPECT_EQ(MouseKeyState, 0);
    EXPECT_TRUE(IsWindowEnabled(panel->window));
    seam::TakeShownMessageBoxes();
}

TEST(MessageBoxTest, TheCoresQuestionsReachTheBoxes) {
    InstallProgramUserInteraction();
    seam::AnswerMessageBox(IDCANCEL);
    EXPECT_EQ(GetUserInteraction().MessageById(kProductCaption, 3, kBoxYesNoCancel), kAnswerCancel);
    std::vector<seam::ShownMessageBox> shown = seam::TakeShownMessageBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Low Memory");
    // The installed interaction is global, so it is taken out again for the tests that follow.
    SetUserInteraction(nullptr);
}

} // namespace
