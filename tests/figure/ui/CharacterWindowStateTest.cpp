// A character window's block of a choreography file and its snapshot record, written and read
// back onto the same figure; the Twin and Quad View layouts; and a render frame.

#include "choreography/WindowState.h"
#include "figure/FigureExtents.h"
#include "tests/figure/ui/CharacterTestSupport.h"

#include "platform/Keyboard.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using namespace test;
namespace seam = win::seam;

// Sends a character window's state through its two stored forms, the text block and the snapshot
// record, and checks that the restored window shows the same figure in the same view. Both forms
// name the figure by its depth-first index, so SetUp links three walkers into a small tree with
// known indices. Arranged gives a window distinctive settings, Block and Restore take it to text
// and back, and ExpectSameView compares the two. The later tests check which windows the Quad and
// Twin layouts leave open, and that a render frame keeps the selection whether it is stopped or
// completed.
class CharacterWindowStateTest : public CharacterFixture {
protected:
    // Two walkers, the second a sub-figure of the first: the depth-first index of the second
    // is 1 whatever follows the first in the scene's list.
    void SetUp() override {
        CharacterFixture::SetUp();
        first = AddWalker("first");
        sub = AddWalker("second");
        third = AddWalker("third");
        ASSERT_TRUE(first != nullptr && sub != nullptr && third != nullptr);
        // The walk now meets first, sub and third as 0, 1 and 2. The next link of sub is cleared
        // because one left over from the scene's list could lead the walk on from there and shift
        // the later indices.
        first->nextFigure = third;
        first->firstSubFigure = sub;
        sub->nextFigure = nullptr;
    }

    CharacterWindow* Arranged(Figure* figure) {
        CharacterWindow* window = Open(figure);
        if (window == nullptr)
            return nullptr;
        win::ShowWindow(window->window, win::SW_SHOWNORMAL);
        win::MoveWindow(window->window, 12, 9, 301, 222, win::TRUE);
        window->SetView(kViewTop);
        // Set after SetView, so these values stand whatever the change of view does to zoom and
        // pan. They are unusual on purpose: a restored window should not match them by chance.
        window->zoom = 2.5f;
        window->panX = 3.25f;
        window->panY = -7.5f;
        window->savedZoom[kViewFront] = 0.75f;
        window->birdsEyeAngles = {10.0f, 20.0f, 30.0f};
        CameraPosition = {1, 2, 3};
        Pump();
        return window;
    }

    static std::string Block(CharacterWindow* window) { return WrittenBlock(window); }

    // The block with its kind line read, as the choreography reader hands it on.
    CharacterWindow* Restore(const std::string& block) {
        CharacterWindow* window = RestoredFromBlock(block, RestoreCharacterWindow);
        Pump();
        return window;
    }

    static void ExpectSameView(const CharacterWindow* a, const CharacterWindow* b) {
        EXPECT_EQ(a->viewNumber, b->viewNumber);
        EXPECT_FLOAT_EQ(a->zoom, b->zoom);
        EXPECT_FLOAT_EQ(a->panX, b->panX);
        EXPECT_FLOAT_EQ(a->panY, b->panY);
        EXPECT_FLOAT_EQ(a->savedZoom[kViewFront], b->savedZoom[kViewFront]);
        EXPECT_FLOAT_EQ(a->birdsEyeAngles.x, b->birdsEyeAngles.x);
        EXPECT_FLOAT_EQ(a->birdsEyeAngles.z, b->birdsEyeAngles.z);
    }

    Figure* first = nullptr;
    Figure* sub = nullptr;
    Figure* third = nullptr;
};

TEST_F(CharacterWindowStateTest, AWindowOnASubFigureComesBackOnTheSameFigure) {
    CharacterWindow* window = Arranged(sub);
    ASSERT_NE(window, nullptr);
    const std::string block = Block(window);
    // The first line holds the window kind and the second starts with the figure's index, closed
    // by a space. For sub that is 1.
    EXPECT_EQ(block.substr(0, block.find('\n')), "4");
    EXPECT_EQ(block.substr(block.find('\n') + 1, 2), "1 ") << "the depth-first index";

    CharacterWindow* restored = Restore(block);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->figure, sub);
    // The edit state belongs to the figure, so both windows must point to the same one.
    EXPECT_EQ(restored->editState, sub->editState);
    ExpectSameView(restored, window);
    EXPECT_EQ(Title(restored), "CHARACTER: [Top] walker");
    EXPECT_EQ(Block(restored).substr(block.find('\n')), block.substr(block.find('\n')))
        << "the same placement and view written again";
    EXPECT_EQ(sub->changeBits & kFigureFileChanged, 0);
}

TEST_F(CharacterWindowStateTest, ABlockPastTheFiguresOrCutShortRestoresNothingAndSaysNothing) {
    CharacterWindow* window = Arranged(third);
    ASSERT_NE(window, nullptr);
    std::string block = Block(window);
    const std::size_t line = block.find('\n') + 1;
    // Only the index is replaced, up to the first space of the second line. A line starting with
    // "2 " then starts with "7 ", while the three figures end at index 2.
    const std::string pastTheEnd = block.substr(0, line) + "7" + block.substr(block.find(' ', line));
    // The search starts before the closing newline and so finds the one that ends the line before.
    // "4\na\nb\n" is cut to "4\na\n", whole lines with the last one gone.
    const std::string cut = block.substr(0, block.rfind('\n', block.size() - 2) + 1);
    // Drops the boxes shown so far, so the check at the end sees only those raised by the failed
    // restores.
    seam::TakeShownMessageBoxes();
    const std::size_t windows = CharacterWindows().size();
    for (const std::string& bad : {pastTheEnd, cut, std::string("4\n1 2 3\n")}) {
        EXPECT_EQ(Restore(bad), nullptr);
        EXPECT_EQ(CharacterWindows().size(), windows);
    }
    EXPECT_TRUE(seam::TakeShownMessageBoxes().empty());
}

TEST_F(CharacterWindowStateTest, ASnapshotRecordCapturesAndRestoresTheWindow) {
    CharacterWindow* window = Arranged(third);
    ASSERT_NE(window, nullptr);
    WindowStateRecord record;
    window->CaptureState(&record);
    EXPECT_EQ(record.kind, kKindCharacter);
    EXPECT_EQ(record.figureIndex, 2);
    EXPECT_STREQ(record.figureFile.CStr(), "walker.fig");
    CharacterWindow* restored = RestoreCharacterWindowFromRecord(&record);
    ASSERT_NE(restored, nullptr);
    Pump();
    EXPECT_EQ(restored->figure, third);
    ExpectSameView(restored, window);

    // The index is still 2 and valid, so it is the file name alone that turns the record down.
    record.figureFile = String("other.fig");
    EXPECT_EQ(RestoreCharacterWindowFromRecord(&record), nullptr) << "another figure's name";
    record.figureIndex = 9;
    EXPECT_EQ(RestoreCharacterWindowFromRecord(&record), nullptr);
}

TEST_F(CharacterWindowStateTest, QuadViewLeavesFourTiledWindowsEachFitted) {
    win::SendMessage(FrameWindow(), win::WM_COMMAND, 1998, 0);
    Pump();
    ASSERT_NE(FindDirectionWindow(), nullptr);
    // The new scene freed the old figures.
    Figure* walker = AddWalker("quad");
    ASSERT_NE(walker, nullptr);
    ASSERT_NE(Open(walker), nullptr);
    // A second window on the same walker. Quad View must end with four in all, where simply adding
    // four would give six.
    CharacterWindow* window = Open(walker);
    ASSERT_NE(window, nullptr);
    seam::TakeShownMessageBoxes();
    // OnKeyDown is called directly, with no real keys held, so the modifiers are set by hand and
    // cleared again before the queue is pumped.
    MouseKeyState = kMouseCtrl | kMouseShift;
    window->OnKeyDown('4');
    MouseKeyState = 0;
    Pump();
    const std::vector<CharacterWindow*> windows = CharacterWindows();
    ASSERT_EQ(windows.size(), 4u);
    const std::uint16_t views[] = {kViewRight, kViewBirdsEye, kViewFront, kViewTop};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(windows[i]->figure, walker);
        EXPECT_EQ(windows[i]->viewNumber, views[i]);
        EXPECT_EQ(windows[i]->sizeFlags & kCharacterDrawingSuppressed, 0);
        ViewState fitted;
        // The fit is repeated on a copy made from the tiled window. An equal zoom shows that the
        // window was fitted for the size it ended up with.
        fitted.CopyViewFrom(*windows[i]);
        ZoomToFitFigure(fitted, walker, false, 1.0f);
        EXPECT_FLOAT_EQ(windows[i]->zoom, fitted.zoom);
        SaveScreenshot(windows[i], "walker-quad-" + std::to_string(i));
    }
    // Tiled: four windows side by side, none over another.
    for (std::size_t i = 0; i < 4; ++i) {
        for (std::size_t j = i + 1; j < 4; ++j) {
            win::RECT a{};
            win::RECT b{};
            win::GetWindowRect(windows[i]->window, &a);
            win::GetWindowRect(windows[j]->window, &b);
            // The right and bottom edges lie just outside a rectangle, so two windows that share
            // an edge do not overlap. One separating side is enough.
            EXPECT_TRUE(a.right <= b.left || b.right <= a.left || a.bottom <= b.top ||
                        b.bottom <= a.top);
        }
    }
    DirectionWindow* direction = FindDirectionWindow();
    ASSERT_NE(direction, nullptr);
    EXPECT_TRUE(win::IsIconic(direction->window));
    EXPECT_TRUE(seam::TakeShownMessageBoxes().empty());
    std::filesystem::create_directories(ZENTOR_SCREENSHOTS);
    EXPECT_TRUE(seam::SavePicture(seam::ShownPicture(FrameWindow()),
                                  std::string(ZENTOR_SCREENSHOTS) + "/frame-quad.png"));
}

TEST_F(CharacterWindowStateTest, TwinViewLeavesTopAndFront) {
    CharacterWindow* window = Open(first);
    ASSERT_NE(window, nullptr);
    // The window already open counts towards the pair: two remain, not three.
    window->SendCommand(1964);
    Pump();
    const std::vector<CharacterWindow*> windows = CharacterWindows();
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[0]->viewNumber, kViewTop);
    EXPECT_EQ(windows[1]->viewNumber, kViewFront);
}

TEST_F(CharacterWindowStateTest, AnAbortedRenderFrameKeepsTheSelection) {
    CharacterWindow* window = Open(first);
    ASSERT_NE(window, nullptr);
    Segment* head = Part(first, "head");
    window->editState->selected = head;
    // A key waiting in the queue stops the drawing.
    seam::PressKey('K');
    EXPECT_EQ(window->DrawFrame(1), 0);
    EXPECT_EQ(window->editState->selected, head);
    Pump();
    EXPECT_EQ(window->DrawFrame(1), 1);
    EXPECT_EQ(window->editState->selected, head);
    // The test wrote only the selected segment, yet the parent is right once the frame is
    // complete.
    EXPECT_EQ(window->editState->parent, Part(first, "chest"));
}

} // namespace
