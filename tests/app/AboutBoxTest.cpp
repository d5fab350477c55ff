/*
 * Runs the about dialog modally for OK and for Cancel, each time with a scripted answer that posts
 * that button's command, and expects RunDialog to return the same id.
 */
#include "app/AboutBox.h"

#include "app/DialogLibrary.h"
#include "platform/Dialog.h"
#include "platform/Message.h"
#include "platform/TestSeam.h"

#include <gtest/gtest.h>

using namespace win;

namespace {

TEST(AboutBoxTest, EndsWithTheButtonPressed) {
    for (int button : {IDOK, IDCANCEL}) {
        seam::AnswerDialog({[button](HWND dialog) {
            PostMessage(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(button), 0), 0);
        }});
        EXPECT_EQ(RunDialog(nullptr, AboutDlgProc, "DlgAbout"), button);
        EXPECT_TRUE(seam::TakeUnanswered().empty());
    }
}

} // namespace
