// The installer's own resources hold what its code asks for.

#include "setup/ui/Setup.h"
#include "setup/ui/SetupTexts.h"

#include "platform/Controls.h"
#include "platform/Program.h"
#include "platform/Resources.h"
#include "platform/TestSeam.h"

#include <gtest/gtest.h>

using namespace win;

namespace {

// The names and ids below are listed by hand, so a resource added later is checked only once it is
// added here. EXPECT rather than ASSERT lets one run report every missing item.
TEST(SetupResourcesTest, EveryDialogTextIconAndBitmapIsThere) {
    for (const char* name : {"DLGINSTALLNT", "DLGLOCATION", "DLGSTATUS", "DLGINSERTDISK",
                             "DLGCOMPLETE"}) {
        // Set up before DialogBox, which is modal and blocks until something calls EndDialog.
        seam::AnswerDialog({[](HWND dialog) { EndDialog(dialog, 7); }});
        // The procedure handles nothing, so 7 can come only from the answer above; a template that
        // fails to load gives -1 instead.
        EXPECT_EQ(DialogBox(ProgramInstance(), name, nullptr,
                            [](HWND, UINT, WPARAM, LPARAM) -> LONG_PTR { return FALSE; }),
                  7)
            << name;
    }
    EXPECT_NE(LoadIcon(ProgramInstance(), "Setup"), nullptr);
    // The caller owns this bitmap and must delete it, unlike the shared icon from LoadIcon.
    const HBITMAP backdrop = LoadBitmap(ProgramInstance(), "BackDrop");
    EXPECT_NE(backdrop, nullptr);
    DeleteObject(backdrop);
    for (UINT id : {kTextProduct, kTextInstallerClass, kTextSetupTitle, kCaptionSetupLower,
                    kCaptionSetup, kCaptionError, kTextAlreadyRunning, kTextCompleted,
                    kTextPartFailed, kTextNoMeter, kTextNoScript, kTextInvalidDrive,
                    kTextSpaceTooLow, kTextNoDestination, kTextAbortInstall, kTextNoDirectories,
                    kTextNotAllCopied, kTextNoProjectsFile, kTextNoGroup, kTextNoFonts,
                    kTextMakingDirectories, kTextCannotMakeDirectory, kTextCopyingFiles,
                    kTextReallyAbort, kTextLowMemory, kTextCannotOpenDestination,
                    kTextCannotUnpack, kTextCopyingFonts, kTextUpdatingProjects,
                    kTextProjectExists, kTextProjectTooLong, kTextCreatingGroup}) {
        // An empty string counts as missing, and the streamed id tells which one failed.
        EXPECT_FALSE(Text(id).empty()) << id;
    }
}

} // namespace
