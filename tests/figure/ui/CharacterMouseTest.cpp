// The character window's mouse as a user drives it: clicks that pick segments and drags of
// the translate, scale, rotate and COG tools, each over the real message queue.

#include "app/Notifications.h"
#include "tests/figure/ui/CharacterTestSupport.h"

#include "platform/Keyboard.h"
#include "platform/Message.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using namespace test;
namespace seam = win::seam;

// Drives a character window through simulated presses, moves and releases aimed at the pixel of a
// segment's joint, then checks the segment, the edit state and the text of the Info panel. A test
// picks a segment, sets CharacterFlags to the axes a tool may change and drags; the results are
// read from the segment and, through Field, from the panel. Type goes the other way and commits a
// typed value. Both need the panel open, so SetUp sees to that before a test starts. The message
// queue is pumped after each mouse event, so one is handled before the next is made.
constexpr win::COLORREF kMagenta = 0xFF00FF;

class CharacterMouseTest : public CharacterFixture {
protected:
    void SetUp() override {
        CharacterFixture::SetUp();
        walker = AddWalker();
        ASSERT_NE(walker, nullptr);
        window = Open(walker);
        ASSERT_NE(window, nullptr);
        if (InfoPanelWindow() == nullptr)
            window->SendCommand(1976);
        Pump();
    }

    void Select(const char* name) {
        // Writing the field tells nobody, so SelectionChanged has to follow for the window to take
        // up the new selection.
        window->editState->selected = Part(walker, name);
        window->SelectionChanged();
    }

    // A drag of the tool's key from the joint of the selected segment by (dx, dy).
    void Drag(char key, int dx, int dy, unsigned modifiers = 0) {
        window->OnKeyDown(static_cast<std::uint16_t>(key));
        // Read once, before the press: the joint may move during the drag, but the later positions
        // must stay relative to where the button went down.
        const auto [x, y] = JointPixel(window, window->editState->selected);
        seam::PressButton(window->window, x, y, seam::Button::Left, modifiers);
        Pump();
        // The halfway step makes the drag arrive in two moves. For (30, -40) they end at (15, -20)
        // and (30, -40), so a tool that added up offsets from the press would overshoot.
        seam::MoveMouse(window->window, x + dx / 2, y + dy / 2, modifiers);
        Pump();
        seam::MoveMouse(window->window, x + dx, y + dy, modifiers);
        Pump();
        seam::ReleaseButton(window->window, x + dx, y + dy, seam::Button::Left, modifiers);
        Pump();
    }

    std::string Field(std::uint16_t id) {
        char text[32] = {};
        GetEditBoxText(InfoPanelWindow(), id, text, sizeof text);
        return text;
    }

    void Type(std::uint16_t id, const char* text) {
        SetEditBoxText(InfoPanelWindow(), id, String(text));
        // Setting the text commits nothing by itself. The message stands for the edit box's
        // notification, with the control's id in the low word and the commit code in the high
        // word, and it goes to the character window, not to the panel.
        win::SendMessage(window->window, win::WM_COMMAND, win::MAKEWPARAM(id, EditCommitCode), 0);
        Pump();
    }

    Figure* walker = nullptr;
    CharacterWindow* window = nullptr;
};

TEST_F(CharacterMouseTest, AClickNearAJointSelectsItsSegmentAndDrawsItsBranchMagenta) {
    Segment* arm = Part(walker, "leftarm");
    const auto [x, y] = JointPixel(window, arm);
    // Two pixels right and one up from the joint, so the pick has to accept a near miss.
    seam::Click(window->window, x + 2, y - 1);
    Pump();
    EXPECT_EQ(window->editState->selected, arm);
    EXPECT_EQ(window->editState->parent, Part(walker, "chest"));
    String line;
    ComboGetSelectedText(InfoPanelWindow(), kSegmentList, &line);
    EXPECT_STREQ(line.CStr(), "  leftarm");
    const seam::Picture picture = Surface(window);
    SaveScreenshot(window, "walker-leftarm-picked");
    // The arm hangs from its joint: its spans run below it in the highlight's colour.
    int magenta = 0;
    // At most 60 rows by 40 columns from the joint down, cut at the bottom of the picture. Asking
    // for more than 10 pixels leaves room for the exact course of the lines.
    for (int row = y; row < y + 60 && row < picture.height; ++row)
        for (int column = x - 20; column < x + 20; ++column)
            magenta += picture.At(column, row) == kMagenta ? 1 : 0;
    EXPECT_GT(magenta, 10);

    // Clicking the selected segment again changes nothing on the surface.
    const seam::Picture before = Surface(window);
    seam::Click(window->window, x + 2, y - 1);
    Pump();
    EXPECT_EQ(Surface(window).pixels, before.pixels);
    EXPECT_EQ(window->editState->selected, arm);
}

TEST_F(CharacterMouseTest, TranslateWithOnlyZAndCtrlMovesInDepth) {
    Select("head");
    // Z is the only translate bit set, so the 30 pixels sideways must leave x alone. The rotate
    // and scale bits have no say in this tool.
    CharacterFlags = kTranslateZ | kRotateAxes | kScaleAxes;
    const Vector3 start = window->editState->selected->position;
    Drag('N', 30, -40, seam::kControl);
    const Vector3 end = window->editState->selected->position;
    EXPECT_FLOAT_EQ(end.x, start.x);
    EXPECT_FLOAT_EQ(end.y, start.y);
    // Window y grows downwards, so -40 pixels is upwards and adds 40 / zoom to z: at a zoom of 2
    // that would be 20 units.
    EXPECT_NEAR(end.z, start.z + 40.0f / window->zoom, 1e-3) << "upwards goes in depth";
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.2f", static_cast<double>(end.z));
    EXPECT_EQ(Field(kPositionFieldZ), shown) << "the field follows the drag";
    EXPECT_NE(walker->changeBits & kFigureFileChanged, 0);
    EXPECT_EQ(ToolMode, kModeCharacterEdit);
}

TEST_F(CharacterMouseTest, ALatitudeDragStopsAtTheMaximumAndATypedOneMovesIt) {
    Select("leftleg");
    Segment* leg = window->editState->selected;
    leg->latitudeMax = 30.0f;
    CharacterFlags = kRotateLatitude;
    // Long enough to run past 30 degrees, so that the limit and not the length of the drag decides
    // the result.
    Drag('R', 0, -200);
    EXPECT_FLOAT_EQ(leg->rotation.x, 30.0f);
    EXPECT_EQ(Field(kLatitudeField), "30.00");
    // 75 lies above the maximum of 30. The drag was held at the limit, but a typed angle is taken
    // as it is and the limit follows it.
    Type(kLatitudeField, "75");
    EXPECT_FLOAT_EQ(leg->rotation.x, 75.0f);
    EXPECT_FLOAT_EQ(leg->latitudeMax, 75.0f) << "a typed angle widens the limit";
}

TEST_F(CharacterMouseTest, AScaleDragOfMinusAHundredPixelsGivesZero) {
    Select("chest");
    CharacterFlags = kScaleX | kScaleY;
    Drag('S', -100, 0);
    const Vector3 scale = window->editState->selected->scale;
    EXPECT_FLOAT_EQ(scale.x, 0.0f);
    EXPECT_FLOAT_EQ(scale.y, 0.0f);
    EXPECT_FLOAT_EQ(scale.z, 1.0f);
    EXPECT_EQ(Field(kScaleFieldX), "0.00");
    // The scale fields show percent, so 250 is stored as 2.5.
    Type(kScaleFieldZ, "250");
    EXPECT_FLOAT_EQ(window->editState->selected->scale.z, 2.5f);
}

TEST_F(CharacterMouseTest, TheCogDragTurnsTheBaseAndKeepsTheChildrenInPlace) {
    Select("chest");
    Segment* chest = window->editState->selected;
    Segment* head = Part(walker, "head");
    UpdateFigurePose(walker, 1.0f, false);
    // UpdateFigurePose leaves in selectedPosition the place of whichever segment is selected when
    // it runs. The head is therefore selected just for the measurement, and the chest again before
    // the drag.
    window->editState->selected = head;
    UpdateFigurePose(walker, 1.0f, false);
    const Vector3 headBefore = window->editState->selectedPosition;
    window->editState->selected = chest;
    Drag('P', 40, -20);
    EXPECT_NE(chest->cogRotation.y, 0.0f) << "horizontal motion turns the longitude";
    EXPECT_NE(chest->cogRotation.x, 0.0f) << "vertical motion the latitude";
    window->editState->selected = head;
    UpdateFigurePose(walker, 1.0f, false);
    const Vector3 headAfter = window->editState->selectedPosition;
    EXPECT_NEAR(headAfter.x, headBefore.x, 1e-3);
    EXPECT_NEAR(headAfter.y, headBefore.y, 1e-3);
    EXPECT_NEAR(headAfter.z, headBefore.z, 1e-3);
}

TEST_F(CharacterMouseTest, AligningTheCogPointsItAtTheFirstChild) {
    Select("chest");
    Segment* chest = window->editState->selected;
    Part(walker, "head")->position = Vector3{0, -10, 0};
    // Both angles start away from zero, so the zeros expected below can only come from the
    // alignment. With an identity base matrix, a child straight down the y axis needs no turn.
    chest->cogRotation = Vector3{20, 30, 0};
    chest->baseMatrix = IdentityMatrix;
    win::SendMessage(window->window, win::WM_COMMAND, win::MAKEWPARAM(kCogTool, 1), 0);
    Pump();
    EXPECT_NEAR(chest->cogRotation.x, 0.0f, 1e-4);
    EXPECT_NEAR(chest->cogRotation.y, 0.0f, 1e-4);
    EXPECT_EQ(ToolMode, kModeCharacterEdit);
    EXPECT_TRUE(Checked(ToolsPanelWindow(), kEditTool));
    EXPECT_NE(walker->changeBits & kFigureFileChanged, 0);
}

TEST_F(CharacterMouseTest, ArrowKeysNudgeTheSelectionAPixel) {
    Select("head");
    Segment* head = window->editState->selected;
    const Vector3 start = head->position;
    // With every axis bit off the arrows still move the segment. A pixel is 1 / zoom units, for
    // example 0.5 at a zoom of 2.
    CharacterFlags = 0;
    window->OnKeyDown(win::VK_RIGHT);
    window->OnKeyDown(win::VK_UP);
    EXPECT_NEAR(head->position.x, start.x + 1.0f / window->zoom, 1e-4);
    EXPECT_NEAR(head->position.y, start.y + 1.0f / window->zoom, 1e-4);
    EXPECT_NE(walker->changeBits & kFigureFileChanged, 0);
}

TEST_F(CharacterMouseTest, PasteModeHangsTheBufferOnTheSegmentClickedAndDragsIt) {
    Select("head");
    window->SendCommand(1410);
    Pump();
    EXPECT_EQ(Part(walker, "head"), nullptr);
    EXPECT_EQ(window->editState->selected, nullptr);
    window->SendCommand(1412);
    Pump();
    ASSERT_EQ(ToolMode, kModePasteSegment);
    EXPECT_EQ(window->ownCursor, win::LoadCursor(win::ProgramInstance(), "Paste"));
    Segment* arm = Part(walker, "rightarm");
    const auto [x, y] = JointPixel(window, arm);
    // The press alone does the paste and goes over to translating, so the new segment can be
    // dragged in the same stroke. The release ends that and returns to edit mode.
    seam::PressButton(window->window, x, y);
    Pump();
    EXPECT_EQ(ToolMode, kModeTranslate);
    seam::ReleaseButton(window->window, x, y);
    Pump();
    Segment* head = Part(walker, "head");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(arm->firstChild, head);
    EXPECT_EQ(window->editState->selected, head);
    EXPECT_EQ(ToolMode, kModeCharacterEdit);
}

} // namespace
