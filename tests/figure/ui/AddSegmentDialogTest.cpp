// The Add Segment dialog of a character window on the sample figure: a new model of the
// typed name opened in a Sculpt window, names already used, files that exist, and a figure
// file found with Browse.

#include "app/DialogLibrary.h"
#include "base/HostPath.h"
#include "tests/figure/ui/CharacterTestSupport.h"

#include "platform/Dialog.h"
#include "platform/Message.h"

#include <gtest/gtest.h>

namespace {

using namespace test;
namespace seam = win::seam;

constexpr std::uint16_t kNameField = 101;
constexpr std::uint16_t kBrowseButton = 102;
constexpr int kFileNameField = 1152;

class AddSegmentDialogTest : public CharacterFixture {
protected:
    void SetUp() override {
        CharacterFixture::SetUp();
        window = OpenWalker(&walker, "head", true);
        ASSERT_NE(window, nullptr);
        head = Part(walker, "head");
    }

    static std::string Text(win::HWND dialog, int id) {
        char text[256] = {};
        win::GetDlgItemText(dialog, id, text, sizeof text);
        return text;
    }

    static void TypeAndOk(win::HWND dialog, const char* name) {
        win::SetDlgItemText(dialog, kNameField, name);
        PostOk(dialog);
    }

    static void Cancel(win::HWND dialog) {
        win::SendMessage(dialog, win::WM_COMMAND, win::IDCANCEL, 0);
    }

    void PressA() {
        window->OnKeyDown('A');
        Pump();
    }

    std::vector<std::string> Messages() {
        std::vector<std::string> texts;
        for (const auto& box : seam::TakeShownMessageBoxes())
            texts.push_back(box.text);
        return texts;
    }

    static int Children(const Segment* s) {
        int n = 0;
        for (const Segment* c = s->firstChild; c != nullptr; c = c->nextSibling)
            ++n;
        return n;
    }

    Figure* walker = nullptr;
    CharacterWindow* window = nullptr;
    Segment* head = nullptr;
};

TEST_F(AddSegmentDialogTest, ANameMakesANewModelBesideTheFigureAndOpensItInASculptWindow) {
    std::string shown;
    seam::AnswerDialog({[&](win::HWND dialog) {
        shown = Text(dialog, kNameField);
        std::filesystem::create_directories(ZENTOR_SCREENSHOTS);
        seam::SavePicture(seam::ShownPicture(dialog),
                          std::string(ZENTOR_SCREENSHOTS) + "/add-segment.png");
        TypeAndOk(dialog, "tail");
    }});
    PressA();
    EXPECT_EQ(shown, "untitled");
    ASSERT_NE(head->firstChild, nullptr);
    Segment* tail = head->firstChild;
    EXPECT_EQ(HostPath(tail->fileName.CStr()),
              (scratch.path / "walker" / "tail" / "tail.seg").string());
    EXPECT_EQ(window->editState->selected, tail);
    Window* active = ActiveWindowObject();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->kind, kKindSculpt);
    EXPECT_EQ(Title(active), "SCULPTURE: [Front] tail");
    EXPECT_EQ(walker->changeBits & (kFigureFileChanged | kFigureRepose),
              kFigureFileChanged | kFigureRepose);
    EXPECT_EQ(GetButtonCheck(ToolsPanelWindow(), kAddSegmentTool), 0) << "the button springs back";
}

TEST_F(AddSegmentDialogTest, AUsedNameIsRefusedAndTheDialogStays) {
    seam::AnswerDialog({[](win::HWND dialog) { TypeAndOk(dialog, "tail"); }});
    window->SendCommand(kAddSegmentTool);
    Pump();
    seam::TakeShownMessageBoxes();
    window->editState->selected = head;
    bool stayed = false;
    seam::AnswerDialog({[](win::HWND dialog) { TypeAndOk(dialog, "tail.seg"); },
                        [&](win::HWND dialog) {
                            stayed = true;
                            Cancel(dialog);
                        }});
    window->SendCommand(kAddSegmentTool);
    Pump();
    EXPECT_TRUE(stayed);
    EXPECT_EQ(Messages(), std::vector<std::string>{
                              "This Segment Is Already Used.\n\nDifferent Name Required."});
    EXPECT_EQ(Children(head), 1);
}

TEST_F(AddSegmentDialogTest, AnExistingFileAsksBeforeItIsUsed) {
    std::filesystem::create_directories(scratch.path / "walker" / "ear");
    std::filesystem::copy(scratch.path / "walker" / "head.seg",
                          scratch.path / "walker" / "ear" / "ear.seg");
    bool stayed = false;
    seam::AnswerMessageBox(win::IDCANCEL);
    seam::AnswerDialog({[](win::HWND dialog) { TypeAndOk(dialog, "ear"); },
                        [&](win::HWND dialog) {
                            stayed = true;
                            TypeAndOk(dialog, "ear");
                        }});
    seam::AnswerMessageBox(win::IDOK);
    window->SendCommand(kAddSegmentTool);
    Pump();
    EXPECT_TRUE(stayed) << "Cancel keeps the dialog";
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"This File Already Exists.\n\nOverwrite Existing File?",
                                        "This File Already Exists.\n\nOverwrite Existing File?"}));
    EXPECT_EQ(Children(head), 1);
}

TEST_F(AddSegmentDialogTest, BrowsingAFigureHangsItBelowTheSegmentAndEditsIt) {
    std::filesystem::copy(std::filesystem::path(ZENTOR_SAMPLES) / "walker", scratch.path / "dog");
    std::filesystem::rename(scratch.path / "dog" / "walker.fig", scratch.path / "dog" / "dog.fig");
    std::filesystem::rename(scratch.path / "dog" / "walker.att", scratch.path / "dog" / "dog.att");
    const String dog = scratch.Stored("dog/dog.fig");
    seam::AnswerDialog(
        {[](win::HWND dialog) { win::SendMessage(dialog, win::WM_COMMAND, kBrowseButton, 0); }});
    seam::AnswerDialog({[&](win::HWND dialog) {
        win::SetDlgItemText(dialog, kFileNameField, dog.CStr());
        PostOk(dialog);
    }});
    window->SendCommand(kAddSegmentTool);
    Pump();
    ASSERT_EQ(Children(head), 1);
    Segment* standing = head->firstChild;
    ASSERT_NE(walker->firstSubFigure, nullptr);
    EXPECT_EQ(standing->subFigureRoot, walker->firstSubFigure->root);
    EXPECT_NE(standing->displayMode & kDisplayHidden, 0);
    EXPECT_EQ(window->editState->selected, walker->firstSubFigure->root);
    EXPECT_EQ(ComboGetSelection(InfoPanelWindow(), kSegmentList),
              SegmentIndexInFigure(walker, walker->firstSubFigure->root))
        << "the Info panel lists the added figure";
    Segment* dogRoot = walker->firstSubFigure->root;
    const int dogChildren = Children(dogRoot);

    // The figure's own file is refused.
    seam::AnswerDialog(
        {[](win::HWND dialog) { win::SendMessage(dialog, win::WM_COMMAND, kBrowseButton, 0); }});
    const String own = walker->fileName;
    seam::AnswerDialog({[&](win::HWND dialog) {
        win::SetDlgItemText(dialog, kFileNameField, own.CStr());
        PostOk(dialog);
    }});
    seam::TakeShownMessageBoxes();
    window->SendCommand(kAddSegmentTool);
    Pump();
    EXPECT_EQ(Messages(), std::vector<std::string>{
                              "This Segment Is Already Used.\n\nDifferent Name Required."});
    EXPECT_EQ(Children(dogRoot), dogChildren);
    EXPECT_EQ(walker->firstSubFigure->nextFigure, nullptr);
}

} // namespace
