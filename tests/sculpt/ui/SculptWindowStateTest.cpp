// A Sculpt window's block of a choreography file and its snapshot record: written, read back
// into the same window, and refused without a trace when they no longer fit the scene.

#include "choreography/WindowState.h"
#include "tests/sculpt/ui/SculptTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

namespace {

using namespace test;

// Windows are written to text blocks or snapshot records and restored from them, and a restored
// window is a new one beside the original. Each test starts with OpenArranged, which fixes the
// figure order the indices in the blocks rely on and gives the window values unlike one another.
// Tests then split a block into lines, damage or redirect it, join it again and hand it to
// Restore. CameraPosition is a global that travels in the block too, so restoring a window also
// changes state outside it.
class SculptWindowStateTest : public SculptFixture {
protected:
    // The box, the second figure's segment, in a window with a view of its own.
    SculptWindow* OpenArranged() {
        // The ball takes figure index 0, so the box has index 1 and a restore that fell back to
        // the first figure would be noticed.
        AddSample("ball.seg");
        box = AddSample("box.seg");
        SculptWindow* window = Open(box);
        if (window == nullptr)
            return nullptr;
        // Shown as a normal window before the move, so that the rectangle set is the normal
        // position, the one NormalRect reads.
        win::ShowWindow(window->window, win::SW_SHOWNORMAL);
        win::MoveWindow(window->window, 12, 9, 301, 222, win::TRUE);
        window->SetView(kViewTop);
        // These numbers are exact in binary and short in decimal, so they survive the way through
        // text and can be compared as written.
        window->zoom = 2.5f;
        window->panX = 3.25f;
        window->panY = -7.5f;
        window->savedZoom[kViewFront] = 0.75f;
        window->savedZoom[kViewBirdsEye] = 4.0f;
        window->birdsEyeAngles = {10.0f, 20.0f, 30.0f};
        CameraPosition = {1, 2, 3};
        Pump();
        return window;
    }

    static std::string Block(SculptWindow* window) { return WrittenBlock(window); }

    // The block with its kind line read, as the choreography reader hands it on.
    SculptWindow* Restore(const std::string& block) {
        SculptWindow* window = RestoredFromBlock(block, RestoreSculptWindow);
        Pump();
        return window;
    }

    // getline drops the line ends, and a final one yields no extra empty line, so Joined gives
    // back a block that ends with a newline.
    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    static std::string Joined(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\n";
        return text;
    }

    static void ExpectSameView(const SculptWindow& a, const SculptWindow& b) {
        EXPECT_EQ(a.viewNumber, b.viewNumber);
        EXPECT_FLOAT_EQ(a.zoom, b.zoom);
        EXPECT_FLOAT_EQ(a.panX, b.panX);
        EXPECT_FLOAT_EQ(a.panY, b.panY);
        EXPECT_FLOAT_EQ(a.angles.x, b.angles.x);
        EXPECT_FLOAT_EQ(a.angles.y, b.angles.y);
        EXPECT_FLOAT_EQ(a.angles.z, b.angles.z);
        EXPECT_FLOAT_EQ(a.birdsEyeAngles.x, b.birdsEyeAngles.x);
        EXPECT_FLOAT_EQ(a.birdsEyeAngles.z, b.birdsEyeAngles.z);
        for (int view = 0; view < kViewCount; ++view)
            EXPECT_FLOAT_EQ(a.savedZoom[view], b.savedZoom[view]) << view;
        // Compared byte for byte, unlike the floats above, which may differ by a few units in the
        // last place.
        EXPECT_TRUE(SameMatrix(a.viewMatrix, b.viewMatrix));
    }

    static win::RECT NormalRect(const Window* window) {
        win::WINDOWPLACEMENT placement{};
        // Windows requires the length to be set before the call. The normal position is reported
        // even while the window is maximized or minimized.
        placement.length = sizeof placement;
        win::GetWindowPlacement(window->window, &placement);
        return placement.rcNormalPosition;
    }

    Segment* box = nullptr;
};

TEST_F(SculptWindowStateTest, AWindowBlockReadBackGivesTheSameViewZoomsAndPlacement) {
    SculptWindow* window = OpenArranged();
    ASSERT_NE(window, nullptr);
    const std::string block = Block(window);
    const std::vector<std::string> lines = Lines(block);
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[0], "5");
    EXPECT_EQ(lines[1].rfind("1 0 ", 0), 0u) << "the second figure, its first segment";
    // The eye distance is the one zoom to fit gave: the box's size.
    EXPECT_EQ(lines[2], "4 2.5 3.25 -7.5 80 1 0");
    // In the middle stands the camera position 1 2 3; the bird's-eye angles, set as 10, 20, 30,
    // are written last one first.
    EXPECT_EQ(lines[3], "90 0 0 1 2 3 30 20 10");
    // The saved zooms follow, one to a line, beginning with the front view's 0.75.
    EXPECT_EQ(lines[4], "0.75");

    // Wiped, so that the camera position checked below can only have come from the block.
    CameraPosition = {};
    SculptWindow* restored = Restore(block);
    ASSERT_NE(restored, nullptr);
    EXPECT_NE(restored, window);
    EXPECT_EQ(restored->segment, box);
    ExpectSameView(*window, *restored);
    EXPECT_FLOAT_EQ(CameraPosition.y, 2.0f);
    const win::RECT a = NormalRect(window);
    const win::RECT b = NormalRect(restored);
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.top, b.top);
    EXPECT_EQ(a.right, b.right);
    EXPECT_EQ(a.bottom, b.bottom);
    EXPECT_EQ(Title(restored), "SCULPTURE: [Top] " + BaseName(box));
    // Writing the restored window again covers what ExpectSameView does not compare, such as the
    // eye distance of 80.
    EXPECT_EQ(Lines(Block(restored)), lines);
}

TEST_F(SculptWindowStateTest, ARestoredBirdsEyeWindowDrawsItsGridUntilTheViewChanges) {
    SculptWindow* window = OpenArranged();
    ASSERT_NE(window, nullptr);
    window->SetView(kViewBirdsEye);
    EXPECT_FALSE(window->GridView());
    SculptWindow* restored = Restore(Block(window));
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->viewNumber, kViewBirdsEye);
    // The view number alone does not decide this: the same bird's-eye view has no grid after
    // SetView but has one after a restore.
    EXPECT_TRUE(restored->GridView());
    SculptFlags |= kGridVisible;
    restored->zoom = 1.0f;
    restored->Draw(0);
    int grey = 0;
    // Counts mid-grey pixels, the grid's colour. One is enough, as the exact number would depend
    // on the window's size.
    for (const win::COLORREF c : Surface(restored).pixels)
        grey += c == 0x808080 ? 1 : 0;
    EXPECT_GT(grey, 0);
    // Setting the view it already has counts as a change and ends the grid drawing.
    restored->SetView(kViewBirdsEye);
    EXPECT_FALSE(restored->GridView());
}

TEST_F(SculptWindowStateTest, ABlockThatNoLongerFitsRestoresNothingAndSaysNothing) {
    SculptWindow* window = OpenArranged();
    ASSERT_NE(window, nullptr);
    const std::vector<std::string> lines = Lines(Block(window));
    struct Case {
        const char* what;
        std::vector<std::string> lines;
    };
    std::vector<std::string> pastTheEnd = lines;
    // Figure 1 has one segment, so "1 0" turned into "1 1" points just past it.
    pastTheEnd[1].replace(0, 3, "1 1");
    std::vector<std::string> noFigure = lines;
    noFigure[1].replace(0, 1, "7");
    std::vector<std::string> shortPlacement = lines;
    shortPlacement[1] = "1 0 0 1 2 3";
    std::vector<std::string> shortView = lines;
    shortView[2] = "4 2.5 3.25";
    std::vector<std::string> wordForZoom = lines;
    wordForZoom[6] = "zoom";
    // Eight lines keep the four head lines and the first four zooms, so the text runs out while
    // zooms are still being read.
    std::vector<std::string> truncated(lines.begin(), lines.begin() + 8);
    std::vector<std::string> noSuchView = lines;
    noSuchView[2].replace(0, 1, "12");
    const Case cases[] = {
        {"a segment index past the end", pastTheEnd}, {"a figure index past the end", noFigure},
        {"a short placement line", shortPlacement},   {"a short view line", shortView},
        {"a zoom that is no number", wordForZoom},    {"the file ends in the zooms", truncated},
        {"a view no window has", noSuchView},
    };
    const std::size_t windows = SculptWindows().size();
    win::seam::TakeShownMessageBoxes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Restore(Joined(c.lines)), nullptr);
        // A window opened before the bad line was met and then left behind would raise this count.
        EXPECT_EQ(SculptWindows().size(), windows);
        EXPECT_TRUE(win::seam::TakeShownMessageBoxes().empty());
    }
}

TEST_F(SculptWindowStateTest, AModelThatCannotBeLoadedRestoresNothing) {
    SculptWindow* window = OpenArranged();
    ASSERT_NE(window, nullptr);
    // Taken while the window is open; the window pointer must not be used after the closing below.
    const std::string block = Block(window);
    CloseAllDocumentWindows();
    Pump();
    // The box's model is gone from memory and from the disk.
    Segment* unloaded = AddSample("box.seg", false);
    ASSERT_EQ(unloaded->baseSplines, nullptr);
    std::filesystem::remove(copies.back());
    std::string moved = block;
    // The newline in the search ties the match to the start of a line, and the + 1 steps over it
    // to the figure index: "1 0 " becomes "2 0 ".
    moved.replace(moved.find("\n1 0 ") + 1, 1, "2");
    win::seam::TakeShownMessageBoxes();
    EXPECT_EQ(Restore(moved), nullptr);
    EXPECT_TRUE(SculptWindows().empty());
    EXPECT_TRUE(win::seam::TakeShownMessageBoxes().empty());

    // A model that is there is loaded on the way.
    Segment* present = AddSample("arm.seg", false);
    // The arm is the fourth figure, index 3; the text already says 2 from the replacement above.
    moved.replace(moved.find("\n2 0 ") + 1, 1, "3");
    SculptWindow* restored = Restore(moved);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->segment, present);
    EXPECT_NE(present->baseSplines, nullptr);
}

TEST_F(SculptWindowStateTest, ASnapshotRestoresOnlyWhenBothFileNamesStillMatch) {
    SculptWindow* window = OpenArranged();
    ASSERT_NE(window, nullptr);
    auto* record = new WindowStateRecord;
    ASSERT_NE(record, nullptr);
    window->CaptureState(record);
    EXPECT_EQ(record->kind, kKindSculpt);
    EXPECT_EQ(record->figureIndex, 1);
    EXPECT_EQ(record->segmentIndex, 0);
    // The record keeps the file names without their folders.
    EXPECT_EQ(std::string(record->segmentFile.CStr()), "box.seg");
    EXPECT_EQ(std::string(record->figureFile.CStr()), "box.fig");
    EXPECT_EQ(record->placement.length, kWindowPlacementLength);

    SculptWindow* restored = RestoreSculptWindowFromRecord(record);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->segment, box);
    ExpectSameView(*window, *restored);

    const std::size_t windows = SculptWindows().size();
    // One name at a time is made wrong while the indices still lead to the box, so a single
    // mismatch must be enough to refuse. The kept name is put back before the next turn.
    for (String* name : {&record->segmentFile, &record->figureFile}) {
        const String kept = *name;
        *name = String("other.seg");
        EXPECT_EQ(RestoreSculptWindowFromRecord(record), nullptr);
        EXPECT_EQ(SculptWindows().size(), windows);
        *name = kept;
    }
    // The letter case does not count.
    record->segmentFile = String("BOX.SEG");
    EXPECT_NE(RestoreSculptWindowFromRecord(record), nullptr);
    // Restoring does not take the record over: it has served four calls and is still the test's to
    // delete.
    delete record;
}

} // namespace
