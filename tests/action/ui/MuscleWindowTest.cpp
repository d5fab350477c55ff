// The muscle and spine windows as a user drives them: switching the skeletal window into them
// in place and back, their shared state, their keys and commands, the point drags and typed
// values that key the head's muscles, the spine made and bent, their undo, their window blocks
// and snapshot records, and saving the muscle motion.

#include "action/ActionEditState.h"
#include "action/ActionFile.h"
#include "action/ChannelKinds.h"
#include "action/ChannelSet.h"
#include "action/LoadedAction.h"
#include "action/Muscles.h"
#include "action/Spine.h"
#include "action/ui/ChannelWindow.h"
#include "action/ui/MuscleWindow.h"
#include "action/ui/SpineWindow.h"
#include "app/Notifications.h"
#include "figure/ui/PanelTables.h"
#include "choreography/WindowState.h"
#include "choreography/ui/DirectionWindow.h"
#include "figure/FigureEditState.h"
#include "geometry/ControlPoint.h"
#include "sculpt/EditState.h"
#include "sculpt/SplineList.h"
#include "sculpt/ui/SculptWindow.h"
#include "tests/action/ui/SkeletalTestSupport.h"

#include "platform/Keyboard.h"
#include "platform/Message.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <vector>

// The modelling windows' axis limits; their header's names are the character window's too.
extern std::uint32_t SculptFlags;

namespace {

using namespace test;
namespace seam = win::seam;
namespace fs = std::filesystem;

// The nine low bits are the axis limits. kMoveYLimit is bit 1, kScaleLimits covers bits 3 to 5 and
// kScaleXLimit is the lowest of those three. kGridShown, 0x200, is the next bit above this mask,
// so setting or clearing all the limits leaves the grid flag alone.
constexpr std::uint32_t kAllLimits = 0x1FF;
constexpr std::uint32_t kMoveYLimit = 0x2;
constexpr std::uint32_t kScaleLimits = 0x38;
constexpr std::uint32_t kScaleXLimit = 0x8;
constexpr std::uint32_t kGridShown = 0x200;
constexpr std::uint16_t kInsertFramesCommand = 1954;

// Every allocation fails while it lives: the limit is where the program stands and what the
// pools still hold is taken.
class MemoryTaken {
public:
    // The limit has to be set before the loop. With the limit at the present total the pools
    // cannot grow, so PoolAlloc returns null once the free blocks are used up and the loop ends.
    MemoryTaken() {
        SetMemoryLimit(CountedTotal());
        // The sizes go from large to small, so that room too small for a 4096 byte block is still
        // taken by the 256 and then the 16 byte requests.
        for (const std::size_t size : {std::size_t{4096}, std::size_t{256}, std::size_t{16}})
            while (void* block = PoolAlloc(size))
                blocks.push_back(block);
    }
    // The limit is lifted to the largest value, not put back to an earlier one. Two of these must
    // therefore not be nested: the end of the inner one would let allocations succeed while the
    // outer one still lives.
    ~MemoryTaken() {
        for (void* block : blocks)
            PoolFree(block);
        SetMemoryLimit(std::numeric_limits<std::uint64_t>::max());
    }
    // A copy would hold the same block pointers, and the two destructors would give each block
    // back twice.
    MemoryTaken(const MemoryTaken&) = delete;
    MemoryTaken& operator=(const MemoryTaken&) = delete;

private:
    std::vector<void*> blocks;
};

// Opens the walker figure in a skeletal window with its head selected, which is the state every
// test starts from. Most tests then call ToMuscle to turn that window into the one under test,
// send it input through the helpers, and read the results back from the head's records, the
// panels' fields and the shown messages.
class MuscleWindowTest : public SkeletalFixture {
protected:
    // The flags are saved before the assertion can end this method. Google Test runs TearDown even
    // after a fatal failure here, so TearDown then has a valid value to put back.
    void SetUp() override {
        SkeletalFixture::SetUp();
        savedFlags = SculptFlags;
        // All nine limits are switched on, the grid bit keeps its value and any higher bit is
        // dropped: 0x203 becomes 0x3FF and 0x003 becomes 0x1FF. Tests can so rely on each axis
        // being free whatever ran before them.
        SculptFlags = kAllLimits | (SculptFlags & kGridShown);
        skeletal = OpenWalker(&walker, "head");
        ASSERT_NE(skeletal, nullptr);
        // This has to follow OpenWalker, which fills in the walker pointer.
        head = Part(walker, "head");
    }
    void TearDown() override {
        SculptFlags = savedFlags;
        SkeletalFixture::TearDown();
    }

    // Reading the messages also removes them, so each call returns those shown since the last one.
    // A test that expects exactly one text must first have read or discarded whatever came
    // earlier.
    std::vector<std::string> Messages() {
        std::vector<std::string> texts;
        for (const auto& shown : seam::TakeShownMessageBoxes())
            texts.push_back(shown.text);
        return texts;
    }

    // The skeletal window of the head turned into the muscle (spine) window.
    MuscleWindow* ToMuscle(bool spine = false) {
        // The handle is read before the command because the switch puts another window object
        // behind the same child window. After it the skeletal member no longer stands for what is
        // on screen, and the handle is what shows that the child was kept.
        const win::HWND child = skeletal->window;
        skeletal->SendCommand(spine ? muscle::kSpineViewTool : muscle::kMuscleViewTool);
        Pump();
        // A SpineWindow is a MuscleWindow too, so this cast succeeds for both kinds and does not
        // tell them apart. Tests that need the spine window's own members cast the result once
        // more.
        auto* window = dynamic_cast<MuscleWindow*>(ActiveWindowObject());
        EXPECT_NE(window, nullptr);
        if (window != nullptr) {
            EXPECT_EQ(window->window, child) << "the same MDI child";
            // The typing tests write into the info panel's fields, so the panel must exist on
            // return. The command is sent just when there is none.
            if (InfoPanelWindow() == nullptr)
                window->SendCommand(1976);
            Pump();
        }
        return window;
    }

    // The key handler is called directly, so no real key state goes with it and the modifiers have
    // to be put into MouseKeyState by hand. They are cleared straight after the call, or a later
    // plain key or command would still count as pressed with Ctrl or Shift.
    void Key(MuscleWindow* window, std::uint16_t key, unsigned modifiers = 0) {
        MouseKeyState = static_cast<std::uint16_t>(
            ((modifiers & seam::kControl) != 0 ? kMouseCtrl : 0) |
            ((modifiers & seam::kShift) != 0 ? kMouseShift : 0));
        window->OnKeyDown(key);
        MouseKeyState = 0;
        Pump();
    }

    static std::string Field(win::HWND panel, std::uint16_t id) {
        // The buffer starts as zeros, so a call that writes nothing into it yields an empty string
        // and not stray bytes.
        char text[32] = {};
        GetEditBoxText(panel, id, text, sizeof text);
        return text;
    }

    // Setting the text alone commits nothing. The commit is a WM_COMMAND with the field's id in
    // the low word and EditCommitCode in the high word, and it goes to the editing window, not to
    // the panel that holds the field.
    void Type(MuscleWindow* window, win::HWND panel, std::uint16_t id, const char* text) {
        SetEditBoxText(panel, id, String(text));
        win::SendMessage(window->window, win::WM_COMMAND, win::MAKEWPARAM(id, EditCommitCode), 0);
        Pump();
    }

    // Queues the answer for a dialog that is yet to open, so it must be called before the command
    // that opens it. The text is copied into a string that the lambda owns, since the lambda runs
    // after this function has returned.
    static void AnswerRequest(const char* text) {
        const std::string answer = text;
        seam::AnswerDialog({[answer](win::HWND dialog) {
            win::SetDlgItemText(dialog, 4, answer.c_str());
            seam::Click(win::GetDlgItem(dialog, win::IDOK), 4, 4);
        }});
    }

    // Where a model point's display copy shows in the window.
    static std::pair<int, int> Pixel(const MuscleWindow* window, Vector3 p) {
        // The point is passed by value, so the transform changes a local copy and not the figure.
        // Vertical scale applies to y alone, and y is subtracted because window rows grow
        // downwards. With the centre at 200, 150, no pan, vertical scale 1 and zoom 2, a
        // transformed point 12, 12 shows at 224, 126. Fractions are cut towards zero.
        TransformPoint(window->viewMatrix, p);
        return {window->centreX + static_cast<int>((p.x + window->panX) * window->zoom),
                window->centreY -
                    static_cast<int>((p.y + window->panY) * window->verticalScale * window->zoom)};
    }

    void Drag(MuscleWindow* window, int x, int y, int dx, int dy) {
        seam::PressButton(window->window, x, y, seam::Button::Left);
        Pump();
        // The product is taken before the integer division, so the last step lands exactly on the
        // target whatever rounding the earlier ones had: a dx of 50 gives offsets 12, 25, 37 and
        // 50. The release then comes at the same pixel and adds no movement.
        for (int step = 1; step <= 4; ++step) {
            seam::MoveMouse(window->window, x + dx * step / 4, y + dy * step / 4);
            Pump();
        }
        seam::ReleaseButton(window->window, x + dx, y + dy, seam::Button::Left);
        Pump();
    }

    // No mouse move is sent between press and release, which is what sets a click apart from a
    // drag of zero length through Drag.
    void Click(MuscleWindow* window, int x, int y) {
        seam::PressButton(window->window, x, y, seam::Button::Left);
        Pump();
        seam::ReleaseButton(window->window, x, y, seam::Button::Left);
        Pump();
    }

    // Null stands for three cases: the head has no muscles, its muscles hold no record, or no
    // entry in the linked list has this point number. Tests use it both to show that a point was
    // keyed and that it was not.
    const MuscleRecord* RecordOf(std::int32_t id) const {
        if (head->muscles == nullptr || head->muscles->record == nullptr)
            return nullptr;
        for (const MuscleRecord* r = head->muscles->record->records; r != nullptr; r = r->next)
            if (r->pointId == id)
                return r;
        return nullptr;
    }

    ControlPoint* BasePoint(std::int32_t id) const { return FindControlPoint(*head->baseSplines, id); }
    // The same point number exists in both spline lists. The base point keeps the model's rest
    // position, while this display copy carries the offset of the current frame, so hit positions
    // on screen must be worked out from this one.
    ControlPoint* ShownPoint(std::int32_t id) const {
        return FindControlPoint(head->displaySplines, id);
    }

    Figure* walker = nullptr;
    // Valid as the window on screen until ToMuscle succeeds or the window closes. A test that
    // wants to call ToMuscle again must first open a new skeletal window and store it here.
    SkeletalWindow* skeletal = nullptr;
    Segment* head = nullptr;
    std::uint32_t savedFlags = 0;
};

TEST_F(MuscleWindowTest, TheSkeletalWindowTurnsIntoTheMuscleAndSpineWindowsInPlaceAndBack) {
    const win::HWND child = skeletal->window;
    ActionEditState* state = skeletal->actionState;
    // Moving from frame 1 to frame 2 first makes the later checks mean something: a newly made
    // edit state would stand at frame 1, so finding 2 after the switches shows that the old state
    // was carried along.
    skeletal->SendCommand(skeletal::kNextFrameTool);
    Pump();
    MuscleWindow* muscle = ToMuscle();
    ASSERT_NE(muscle, nullptr);
    EXPECT_EQ(muscle->kind, kKindMuscle);
    EXPECT_EQ(Title(muscle), "MUSCLE: [Front] head wave");
    EXPECT_EQ(muscle->actionState, state) << "the action edit state goes with the window";
    EXPECT_EQ(state->currentFrame, 2.0f);
    EXPECT_EQ(muscle->segment, head);
    EXPECT_EQ(muscle->editState, head->editState);
    EXPECT_EQ(muscle->deformFlags, kModeDeformMuscles);
    EXPECT_EQ(SkeletalWindows().size(), 0u);
    // One window holds the state before and after the switch. A count of 2 would mean the old
    // window's share was not given back, and the state would outlive its last window.
    EXPECT_EQ(state->users, 1);
    SaveScreenshot(muscle, "muscle-head");

    muscle->SendCommand(muscle::kSpineViewTool);
    Pump();
    auto* spine = dynamic_cast<SpineWindow*>(ActiveWindowObject());
    ASSERT_NE(spine, nullptr);
    EXPECT_EQ(spine->window, child);
    EXPECT_EQ(Title(spine), "SPINE: [Front] head wave");
    // The spine window adds its own deform bit to that of the muscles, so the model is still shown
    // with its muscle offsets while the spine is edited.
    EXPECT_EQ(spine->deformFlags, kModeDeformMuscles | kModeDeformSpine);
    EXPECT_NE(spine->spineCell, nullptr);

    spine->SendCommand(muscle::kSkeletalViewTool);
    Pump();
    auto* back = dynamic_cast<SkeletalWindow*>(ActiveWindowObject());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->window, child);
    EXPECT_EQ(back->actionState, state);
    EXPECT_EQ(state->currentFrame, 2.0f);
    EXPECT_EQ(back->editState->selected, head) << "the selection stays";
    EXPECT_EQ(Title(back), "SKELETAL: [walker] Front wave");
    EXPECT_EQ(state->users, 1);
    // The window answers its keys as the skeletal window it is now.
    back->SendCommand(skeletal::kNextFrameTool);
    Pump();
    EXPECT_EQ(state->currentFrame, 3.0f);
}

TEST_F(MuscleWindowTest, ASwitchThatRunsOutOfMemoryLeavesTheOldWindowWorking) {
    const win::HWND child = skeletal->window;
    {
        // The inner scope ends before Pump, so just the switch itself runs without memory, and the
        // messages after it are handled with the pools filled again.
        MemoryTaken taken;
        skeletal->SendCommand(muscle::kMuscleViewTool);
    }
    Pump();
    // The failed switch must leave the child's handle tied to the old object, and the count below
    // must stay 1, so a half-made new window may neither take over the child nor keep a share of
    // the edit state.
    EXPECT_EQ(FindWindowObject(child), skeletal);
    EXPECT_EQ(ActiveWindowObject(), skeletal);
    EXPECT_EQ(skeletal->actionState->users, 1);
    skeletal->SendCommand(skeletal::kNextFrameTool);
    Pump();
    EXPECT_EQ(skeletal->actionState->currentFrame, 2.0f);

    MuscleWindow* muscle = ToMuscle();
    ASSERT_NE(muscle, nullptr);
    {
        // Both ways out of the muscle window are tried in the same shortage. The second command
        // also shows that the first failure left the window able to take commands.
        MemoryTaken taken;
        muscle->SendCommand(muscle::kSpineViewTool);
        muscle->SendCommand(muscle::kSkeletalViewTool);
    }
    Pump();
    EXPECT_EQ(FindWindowObject(child), muscle);
    EXPECT_EQ(muscle->actionState->users, 1);
}

TEST_F(MuscleWindowTest, MuscleWindowsShareTheEditStateAndTheCellOfTheirSegment) {
    MuscleWindow* first = ToMuscle();
    ASSERT_NE(first, nullptr);
    first->SendCommand(muscle::kNewWindowCommand);
    Pump();
    auto windows = WindowsOf<MuscleWindow>(kKindMuscle);
    ASSERT_EQ(windows.size(), 2u);
    // Two windows on one segment share all three: the point edit state, the spine cell and the
    // action's state. The chest window below shares just the last, since that one belongs to the
    // action and the cell to the segment.
    EXPECT_EQ(windows[0]->editState, windows[1]->editState);
    EXPECT_EQ(windows[0]->spineCell, windows[1]->spineCell);
    EXPECT_EQ(windows[0]->actionState, windows[1]->actionState);
    Segment* chest = Part(walker, "chest");
    ASSERT_EQ(OpenMuscleWindow(chest, walker->actionScript), 0);
    Pump();
    windows = WindowsOf<MuscleWindow>(kKindMuscle);
    ASSERT_EQ(windows.size(), 3u);
    MuscleWindow* other = windows[2];
    EXPECT_EQ(other->segment, chest);
    EXPECT_EQ(other->actionState, first->actionState) << "the action's state";
    EXPECT_NE(other->spineCell, first->spineCell) << "another segment's cell";
    EXPECT_EQ(first->actionState->users, 3);

    // Closing asks nothing and a changed action stays marked for the scene's question.
    walker->actionScript->flags |= kActionChanged;
    // The loop runs over pointers gathered earlier, not over the live window list, so closing
    // windows does not disturb it. All three have to close before the action's edit state can be
    // gone, as each holds one of its three uses.
    for (MuscleWindow* w : windows)
        w->OnClose();
    Pump();
    EXPECT_TRUE(Messages().empty());
    EXPECT_NE(walker->actionScript->flags & kActionChanged, 0);
    EXPECT_EQ(FindActionEditState(walker->actionScript), nullptr);
}

TEST_F(MuscleWindowTest, KeysEnterTheModesAndToggleTheLimits) {
    MuscleWindow* window = ToMuscle();
    ASSERT_NE(window, nullptr);
    struct KeyCase {
        std::uint16_t key;
        std::int16_t mode;
        std::uint16_t button;
    };
    // Each key is pressed from Edit mode and Escape leads back there, so no case depends on the
    // one before it.
    for (const KeyCase& c : {KeyCase{'S', kModeScale, muscle::kScaleTool},
                             KeyCase{'R', kModeRotate, muscle::kRotateTool},
                             KeyCase{'G', kModeGroupRect, muscle::kGroupTool},
                             KeyCase{'P', kModePivot, muscle::kPivotTool},
                             KeyCase{'Z', kModeZoom, muscle::kZoomTool},
                             KeyCase{'T', kModeTurn, muscle::kTurnTool}}) {
        Key(window, c.key);
        EXPECT_EQ(ToolMode, c.mode) << static_cast<char>(c.key);
        // The mode buttons are spread over two panels. The tools panel is asked first and the
        // button bar is taken if the button is not there.
        const win::HWND panel = PanelHasControl(ToolsPanelWindow(), c.button) ? ToolsPanelWindow()
                                                                              : ButtonBarWindow();
        EXPECT_NE(GetButtonCheck(panel, c.button), 0) << static_cast<char>(c.key);
        Key(window, win::VK_ESCAPE);
        EXPECT_EQ(ToolMode, kModeEdit);
    }
    // With the three scale bits cleared the limits go from 0x1FF to 0x1C7, and S is refused with a
    // message while the mode stays Edit. Key 4 then brings back the X scale bit, giving 0x1CF, and
    // key 2 clears the Y move bit, giving 0x1CD.
    SculptFlags &= ~kScaleLimits;
    Key(window, 'S');
    EXPECT_EQ(Messages(), std::vector<std::string>{"No Axis Enabled!"});
    EXPECT_EQ(ToolMode, kModeEdit);
    Key(window, '4');
    EXPECT_NE(SculptFlags & kScaleXLimit, 0u) << "4 toggles the X scale limit";
    Key(window, '2');
    EXPECT_EQ(SculptFlags & kMoveYLimit, 0u);

    String help;
    // The mode is set directly because only the help text is wanted. It has to be put back to Edit
    // before the right clicks below, whose check is that Edit is still the mode afterwards.
    ToolMode = kModeAlpha;
    window->GetModeHelp(&help);
    EXPECT_STREQ(help.CStr(), "L-Click to adjust Alpha for the selected Control Points.");
    ToolMode = kModePaste;
    window->GetModeHelp(&help);
    EXPECT_STREQ(help.CStr(), " ");
    ToolMode = kModeEdit;

    // A right click on Zoom fits and goes back to Edit; on Alpha it resets, entering no mode.
    MouseKeyState = kMouseRight;
    window->SendCommand(muscle::kZoomTool);
    window->SendCommand(muscle::kAlphaTool);
    MouseKeyState = 0;
    EXPECT_EQ(ToolMode, kModeEdit);
}

TEST_F(MuscleWindowTest, DraggingAPointKeysItsOffsetAtTheFrameAndUndoPutsItBack) {
    MuscleWindow* window = ToMuscle();
    ASSERT_NE(window, nullptr);
    Key(window, win::VK_OEM_PLUS);
    EXPECT_EQ(window->actionState->currentFrame, 2.0f);
    EXPECT_EQ(Field(ButtonBarWindow(), muscle::kFrameField), "2");
    // Point 22 is the rightmost of the head's widest ring.
    ControlPoint* point = BasePoint(22);
    ASSERT_NE(point, nullptr);
    const auto [x, y] = Pixel(window, *ShownPoint(22)->position);
    Drag(window, x, y, 20, 0);
    EXPECT_EQ(ToolMode, kModeEdit);
    const MuscleRecord* record = RecordOf(22);
    ASSERT_NE(record, nullptr) << "the drag keyed the point";
    const float keyed = ChannelValueAt(record->translate, 0, 2.0f);
    // The drag is 20 pixels, so the offset is 20 divided by the zoom, with one pixel of tolerance
    // for the cut fractions in the hit position. At a zoom of 4 that is 5 units, give or take
    // 0.25.
    EXPECT_NEAR(keyed, 20.0f / window->zoom, 1.0f / window->zoom);
    EXPECT_FLOAT_EQ(ChannelValueAt(record->translate, 0, 1.0f), 0.0f) << "frame 1 stays at rest";
    // The muscle stores an offset in its record. The base point stays at 12 and the shown x is 12
    // plus the offset at the current frame.
    EXPECT_FLOAT_EQ(point->position->x, 12.0f) << "the model itself did not move";
    EXPECT_NE(walker->actionScript->flags & kActionChanged, 0);
    EXPECT_NE(head->dirty & kDirtyMuscles, 0u);
    SaveScreenshot(window, "muscle-point-dragged");

    // Scrubbing the frames shows the key and rest.
    Key(window, win::VK_OEM_MINUS);
    EXPECT_NEAR(ShownPoint(22)->position->x, 12.0f, 1e-4f);
    Key(window, win::VK_OEM_PLUS);
    EXPECT_NEAR(ShownPoint(22)->position->x, 12.0f + keyed, 1e-4f);
    // A frame change leaves nothing to undo: the kept positions were of the other frame.
    Key(window, 'Z', seam::kControl);
    EXPECT_NEAR(ChannelValueAt(record->translate, 0, 2.0f), keyed, 1e-4f);

    // The point now shows 20 pixels right of its rest place, so the drag starts there. Going back
    // 10 leaves 10 of the 20 pixels, which is half of the first offset.
    Drag(window, x + 20, y, -10, 0);
    EXPECT_NEAR(ChannelValueAt(record->translate, 0, 2.0f), keyed / 2.0f, 0.5f / window->zoom);
    Key(window, 'Z', seam::kControl);
    EXPECT_NEAR(ChannelValueAt(record->translate, 0, 2.0f), keyed, 1e-4f);
    EXPECT_NEAR(ShownPoint(22)->position->x, 12.0f + keyed, 1e-4f);
    // A further undo keeps the restored value. It does not bring the halved offset back, so undo
    // does not work as a redo.
    Key(window, 'U');
    EXPECT_NEAR(ChannelValueAt(record->translate, 0, 2.0f), keyed, 1e-4f) << "the same again";

    // A click that moves nothing keys nothing.
    const auto [x2, y2] = Pixel(window, *ShownPoint(26)->position);
    // The click still makes point 26 the current one; what it must not do is create a muscle
    // record, which would mark a point as keyed without any change.
    Click(window, x2, y2);
    EXPECT_EQ(head->editState->currentPoint, BasePoint(26));
    EXPECT_EQ(RecordOf(26), nullptr);
}

TEST_F(MuscleWindowTest, TypedValuesKeyTheSelectedPoints) {
    MuscleWindow* window = ToMuscle();
    ASSERT_NE(window, nullptr);
    const win::HWND info = InfoPanelWindow();
    // Typed values are keyed at the current frame, so the frame has to be set before them.
    Type(window, ButtonBarWindow(), muscle::kFrameField, "10");
    // The sign picks the side of the point and the number picks the point: -12 selects point 12
    // with its in side. The magnitude typed next therefore goes to bias channel 2 and the alpha to
    // channel 0.
    Type(window, info, muscle::kPointNumberField, "-12");
    EXPECT_EQ(head->editState->currentPoint, BasePoint(12));
    EXPECT_EQ(Field(info, muscle::kPointNumberField), "-12");
    Type(window, info, muscle::kMagnitudeField, "150");
    const MuscleRecord* record = RecordOf(12);
    ASSERT_NE(record, nullptr);
    EXPECT_FLOAT_EQ(ChannelValueAt(record->bias, 2, 10.0f), 150.0f) << "the in side";
    EXPECT_FLOAT_EQ(ChannelValueAt(record->bias, 2, 1.0f), 100.0f) << "rest at frame 1";
    EXPECT_NE(walker->actionScript->flags & kActionChanged, 0) << "a typed bias is saved";
    // A value past the range is pulled to the end of it, 400 to 180, and the field is rewritten so
    // that it shows what was really keyed.
    Type(window, info, muscle::kAlphaField, "400");
    EXPECT_EQ(Field(info, muscle::kAlphaField), "180.00");
    EXPECT_FLOAT_EQ(ChannelValueAt(record->bias, 0, 10.0f), 180.0f);

    // The field holds the offset and not the position in the model: 6 typed is 6 keyed in channel
    // 1 and is shown again as 6.00.
    Type(window, info, muscle::kPositionFieldX + 1, "6");
    ASSERT_NE(record->translate, nullptr);
    EXPECT_FLOAT_EQ(ChannelValueAt(record->translate, 1, 10.0f), 6.0f);
    EXPECT_EQ(Field(info, muscle::kPositionFieldX + 1), "6.00");

    // Insert Frames answered 2.7 inserts 2 frames behind the current one and marks the action.
    walker->actionScript->flags &= static_cast<std::uint16_t>(~kActionChanged);
    // The current frame, 5, lies before the key at 10, so the two inserted frames push that key to
    // 12. The changed flag was cleared just before, so finding it set shows that the insertion did
    // it.
    Type(window, ButtonBarWindow(), muscle::kFrameField, "5");
    AnswerRequest("2.7");
    window->SendCommand(kInsertFramesCommand);
    Pump();
    EXPECT_FLOAT_EQ(ChannelValueAt(record->translate, 1, 12.0f), 6.0f);
    EXPECT_NE(walker->actionScript->flags & kActionChanged, 0);

    // Key navigation selects the points keyed at the key it lands on.
    window->SendCommand(muscle::kDeselectAllCommand);
    // The search starts at frame 5 and the next key is the one moved to 12. Everything was
    // deselected first, so the one selected point can have come from the navigation alone.
    Key(window, win::VK_OEM_PLUS, seam::kShift);
    EXPECT_EQ(window->actionState->currentFrame, 12.0f);
    ASSERT_EQ(head->editState->selection.Count(), 1u);
    EXPECT_EQ(head->editState->selection.First()->point, BasePoint(12));
    Key(window, win::VK_OEM_PLUS, seam::kShift);
    EXPECT_EQ(window->actionState->currentFrame, 12.0f) << "no key after the last";
}

TEST_F(MuscleWindowTest, F3OpensTheMuscleChannelOnTheTranslateOrTheBias) {
    MuscleWindow* window = ToMuscle();
    ASSERT_NE(window, nullptr);
    const win::HWND info = InfoPanelWindow();
    Type(window, ButtonBarWindow(), muscle::kFrameField, "4");
    Type(window, info, muscle::kPointNumberField, "8");
    Key(window, win::VK_F1 + 2);
    EXPECT_TRUE(Messages().empty()) << "no muscle data: nothing";
    // Gamma belongs to the bias, so the point now has a record without a translate channel and F3
    // has to fall back to the bias.
    Type(window, info, muscle::kGammaField, "20");
    Key(window, win::VK_F1 + 2);
    const auto editors = WindowsOf<ChannelWindow>(kKindChannel);
    ASSERT_EQ(editors.size(), 1u);
    EXPECT_EQ(editors[0]->Set(), RecordOf(8)->bias) << "only its bias is keyed";
    char title[64] = {};
    win::GetWindowText(editors[0]->window, title, sizeof title);
    EXPECT_STREQ(title, "Muscle Channel");
    EXPECT_EQ(editors[0]->OwnerKind(), kKindMuscle);
    EXPECT_TRUE(window->OwnsChannelWindow(editors[0]));
    // The first editor is closed so that the count of one further down refers to the editor opened
    // next.
    editors[0]->OnClose();
    Pump();

    // The point now has both channels, and F3 picks the translate ahead of the bias.
    Type(window, info, muscle::kPositionFieldX, "3");
    Key(window, win::VK_F1 + 2);
    const auto again = WindowsOf<ChannelWindow>(kKindChannel);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0]->Set(), RecordOf(8)->translate);
    // Point 9 has no record, but the head by now has muscle data through point 8. That is the
    // difference from the first F3 of this test: without any muscle data the key is silent, with
    // some it reports the missing point.
    Type(window, info, muscle::kPointNumberField, "9");
    again[0]->OnClose();
    Pump();
    Key(window, win::VK_F1 + 2);
    EXPECT_EQ(Messages(), std::vector<std::string>{"No Muscle For This Point."});
}

TEST_F(MuscleWindowTest, SavingTheMuscleWritesTheActionOnceThenItsMuscleFile) {
    MuscleWindow* window = ToMuscle();
    ASSERT_NE(window, nullptr);
    Type(window, ButtonBarWindow(), muscle::kFrameField, "3");
    Type(window, InfoPanelWindow(), muscle::kPointNumberField, "7");
    Type(window, InfoPanelWindow(), muscle::kPositionFieldX, "5");
    const fs::path action = scratch.path / "walker" / "action" / "wave.act";
    const fs::path muscles = scratch.path / "walker" / "muscle" / "wave.mus";
    window->SendCommand(muscle::kSaveCommand);
    Pump();
    EXPECT_TRUE(fs::exists(action)) << "the whole action, never saved before";
    ASSERT_TRUE(fs::exists(muscles));
    // The file is removed so that its return can only come from the second save. A new value is
    // typed before that save, which gives it something to write.
    fs::remove(muscles);
    Type(window, InfoPanelWindow(), muscle::kPositionFieldX, "8");
    window->SendCommand(muscle::kSaveCommand);
    Pump();
    EXPECT_TRUE(fs::exists(muscles)) << "beside the model, named after the action";
    EXPECT_EQ(head->dirty & kDirtyMuscles, 0u);

    // Revert reads the segment's muscles from their file again.
    Type(window, InfoPanelWindow(), muscle::kPositionFieldX, "11");
    ASSERT_NE(RecordOf(7), nullptr);
    EXPECT_FLOAT_EQ(ChannelValueAt(RecordOf(7)->translate, 0, 3.0f), 11.0f);
    // The typed 11 was not saved. The question is answered here by the test platform's default,
    // which lets the revert go on, and the value goes back to the 8 of the last save and not to
    // the 5 of the first.
    window->SendCommand(1958);
    Pump();
    EXPECT_EQ(Messages(), std::vector<std::string>{"Action: [wave] has Changed.\nAbandon Changes?"});
    // The record is looked up again and not kept from before, because the revert reads the muscles
    // anew and an older pointer may no longer belong to them.
    ASSERT_NE(RecordOf(7), nullptr);
    EXPECT_FLOAT_EQ(ChannelValueAt(RecordOf(7)->translate, 0, 3.0f), 8.0f);

    // The chest's model lies beside the head's: binding the action again gives it none of the
    // head's muscles, though their file is named after the action alone.
    window->SendCommand(muscle::kSkeletalViewTool);
    Pump();
    auto* again = dynamic_cast<SkeletalWindow*>(ActiveWindowObject());
    ASSERT_NE(again, nullptr);
    // The request is only a flag; the figure is bound again when the window prepares its next
    // frame, so PrepareFrame has to be called here.
    walker->rebindRequest = 1;
    again->PrepareFrame(0, 1);
    EXPECT_NE(head->muscles, nullptr);
    EXPECT_EQ(Part(walker, "chest")->muscles, nullptr);
}

TEST_F(MuscleWindowTest, ModelsOfOneFolderKeepTheirOwnMuscleFiles) {
    MuscleWindow* window = ToMuscle();
    ASSERT_NE(window, nullptr);
    Type(window, ButtonBarWindow(), muscle::kFrameField, "3");
    Type(window, InfoPanelWindow(), muscle::kPointNumberField, "7");
    Type(window, InfoPanelWindow(), muscle::kPositionFieldX, "5");
    Segment* chest = Part(walker, "chest");
    ControlPoint* point = FindControlPoint(*chest->baseSplines, 2);
    ASSERT_NE(point, nullptr);
    // The key is made by a direct call because the open window edits the head. Both segments then
    // have muscles when the action is saved, and that is what calls for two file names.
    ASSERT_TRUE(SetMuscleTranslateKey(chest, 1, point, 9.0f, 3.0f, 0.0f, walker->actionScript));
    window->SendCommand(action_window::kSaveActionCommand);
    Pump();
    // The chest comes first in the figure: it has the action's name, the head its own too.
    const fs::path folder = scratch.path / "walker" / "muscle";
    EXPECT_TRUE(fs::exists(folder / "wave.mus"));
    EXPECT_TRUE(fs::exists(folder / "wave-head.mus"));
    window->OnClose();
    Pump();
    // The figure lets go of its channels before the loaded actions and muscles are cleared, so it
    // is not left pointing at freed data. With both lists empty, Open has to read the files, and
    // the checks below test what was written.
    UnbindFigureChannels(walker);
    DetachFigureActionChannels(walker);
    ClearLoadedActions();
    ClearLoadedMuscles();
    skeletal = Open(walker);
    ASSERT_NE(skeletal, nullptr);
    ASSERT_NE(RecordOf(7), nullptr) << "the head's own muscles";
    EXPECT_FLOAT_EQ(ChannelValueAt(RecordOf(7)->translate, 0, 3.0f), 5.0f);
    ASSERT_NE(chest->muscles, nullptr);
    const MuscleRecord* record = chest->muscles->record->records;
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->pointId, 2);
    EXPECT_EQ(record->next, nullptr) << "only the chest's";
}

TEST_F(MuscleWindowTest, TheSpineWindowMakesASpineAndBendsTheModel) {
    MuscleWindow* muscle = ToMuscle(true);
    auto* window = dynamic_cast<SpineWindow*>(muscle);
    ASSERT_NE(window, nullptr);
    Type(window, ButtonBarWindow(), spine::kFrameField, "6");
    // A click on a model without a spine asks to make the point's spline the spine.
    const auto [x, y] = Pixel(window, *ShownPoint(22)->position);
    Click(window, x, y);
    EXPECT_EQ(Messages(), std::vector<std::string>{"No Spine. Assign Selected Spline?"});
    ASSERT_NE(head->spineSpline, nullptr);
    EXPECT_EQ(head->spineSpline->first, BasePoint(22)) << "the clicked point's ring";
    ASSERT_NE(window->CurrentSpinePoint(), nullptr);
    // The cell holds the display copy of the point, while the spine spline itself starts at the
    // base point. Comparing the cell with a base point would fail.
    EXPECT_EQ(window->spineCell->point, ShownPoint(22));

    // 30 typed in the X rotation box keys "Z Rotate".
    Type(window, InfoPanelWindow(), spine::kRotateFieldX, "30");
    // The point is fetched after the value is typed, and its slot is checked before it is read.
    // The rotation is found in channel 8 at frame 6; the scale test below finds its values in
    // channels 3 to 5.
    SpinePoint* point = window->CurrentSpinePoint();
    ASSERT_NE(point->slot, nullptr);
    EXPECT_FLOAT_EQ(ChannelValueAt(*point->slot, 8, 6.0f), 30.0f);
    EXPECT_NE(head->dirty & kDirtySpine, 0u);
    SaveScreenshot(window, "spine-head-turned");

    // Another spline: No keeps the spine.
    const ControlPoint* first = head->spineSpline->first;
    head->editState->currentPoint = BasePoint(20);
    // The answer has to be queued before the command, as the question is asked while the command
    // runs. Without it the default answer would be given, which the earlier question showed to
    // accept.
    seam::AnswerMessageBox(win::IDNO);
    window->SendCommand(spine::kMakeSpineTool);
    Pump();
    EXPECT_EQ(Messages(), std::vector<std::string>{"Remove Existing Spine?"});
    EXPECT_EQ(head->spineSpline->first, first);

    // Translate needs a current spine point; Undo changes no key.
    window->spineCell->point = nullptr;
    Key(window, 'N');
    EXPECT_EQ(Messages(), std::vector<std::string>{"No Spine Point Selected!"});
    // This window's undo leaves the key at 30. The point fetched earlier can still be read because
    // the spine was kept by the No above.
    window->SendCommand(spine::kUndoCommand);
    Pump();
    EXPECT_FLOAT_EQ(ChannelValueAt(*point->slot, 8, 6.0f), 30.0f);

    // The muscle window of the same segment keeps the spine's cell.
    window->spineCell->point = ShownPoint(22);
    // The cell was filled again just before, since the check for N had emptied it. Otherwise there
    // would be nothing for the muscle window to take over.
    window->SendCommand(muscle::kMuscleViewTool);
    Pump();
    auto* back = dynamic_cast<MuscleWindow*>(ActiveWindowObject());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->kind, kKindMuscle);
    EXPECT_EQ(back->spineCell->point, ShownPoint(22));
}

TEST_F(MuscleWindowTest, AScaleDragOfTheSpinePointKeysFromItsStart) {
    auto* window = dynamic_cast<SpineWindow*>(ToMuscle(true));
    ASSERT_NE(window, nullptr);
    const auto [x, y] = Pixel(window, *ShownPoint(22)->position);
    Click(window, x, y);
    // Drops the question about the new spine, so that it does not turn up in a later check of
    // messages.
    Messages();
    ASSERT_NE(window->CurrentSpinePoint(), nullptr);
    Key(window, 'S');
    EXPECT_EQ(ToolMode, kModeScale);
    // The move arrives as offsets 12, 25, 37 and 50 from the press. Each has to be applied to the
    // scale at the start, which ends at 150. Adding every step to the one before would end far
    // higher, at 224.
    Drag(window, x, y, 50, 0);
    EXPECT_EQ(ToolMode, kModeEdit);
    SpinePoint* point = window->CurrentSpinePoint();
    // All three axes change together because SetUp enabled the three scale limits. The frame was
    // not touched, so the keys lie at frame 1.
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_FLOAT_EQ(ChannelValueAt(*point->slot, 3 + axis, 1.0f), 150.0f) << axis;
    // Insert Frames marks the spine's action changed, even when cancelled.
    walker->actionScript->flags &= static_cast<std::uint16_t>(~kActionChanged);
    // No answer was queued with AnswerRequest, so the dialog ends without one and no frames are
    // inserted. The flag was cleared first, so it can have been set by this command alone.
    window->SendCommand(kInsertFramesCommand);
    Pump();
    EXPECT_NE(walker->actionScript->flags & kActionChanged, 0);
}

TEST_F(MuscleWindowTest, TheWindowBlocksAndSnapshotRecordsBringBothKindsBack) {
    // One round per kind. Each round closes the windows it made, so the next needs the skeletal
    // window that the end of the loop opens.
    for (const bool spine : {false, true}) {
        SCOPED_TRACE(spine ? "spine" : "muscle");
        MuscleWindow* window = spine ? ToMuscle(true) : ToMuscle();
        ASSERT_NE(window, nullptr);
        // The id comes from the window itself, so the same line works for the muscle and the spine
        // window.
        Type(window, ButtonBarWindow(), window->Controls().frame, "7");
        // Frame 7, the top view and zoom 2.5 differ from the state the window starts with, at
        // least in frame and view, so a restore that merely opened a default window would be
        // caught.
        window->SetView(kViewTop);
        window->zoom = 2.5f;
        const std::string block = WrittenBlock(window);
        // The first line of a block holds the number of its window kind, 7 for muscle and 8 for
        // spine.
        EXPECT_EQ(block.substr(0, block.find('\n')), spine ? "8" : "7");
        std::size_t lines = 0;
        for (const char c : block)
            lines += c == '\n';
        EXPECT_EQ(lines, 13u);
        WindowStateRecord record;
        // The record is taken while the window is open and used after it has closed, so it must
        // stand by itself. It names the segment and the action by file and not by pointer.
        window->CaptureState(&record);
        EXPECT_EQ(record.kind, window->kind);
        EXPECT_STREQ(record.segmentFile.CStr(), "head.seg");
        EXPECT_STREQ(record.actionFile.CStr(), "wave.act");
        window->OnClose();
        Pump();

        MuscleWindow* restored =
            spine ? static_cast<MuscleWindow*>(RestoredFromBlock(block, RestoreSpineWindow))
                  : RestoredFromBlock(block, RestoreMuscleWindow);
        ASSERT_NE(restored, nullptr);
        Pump();
        EXPECT_EQ(restored->kind, spine ? kKindSpine : kKindMuscle);
        EXPECT_EQ(restored->segment, head);
        EXPECT_EQ(restored->actionState->currentFrame, 7.0f);
        EXPECT_EQ(restored->viewNumber, kViewTop);
        EXPECT_FLOAT_EQ(restored->zoom, 2.5f);
        // Half a block ends before all values are read. The restore has to give null and not a
        // window filled in part.
        EXPECT_EQ(RestoredFromBlock(block.substr(0, block.size() / 2), RestoreMuscleWindow),
                  nullptr)
            << "a short block";
        restored->OnClose();
        Pump();

        MuscleWindow* again = spine ? RestoreSpineWindowFromRecord(&record)
                                    : RestoreMuscleWindowFromRecord(&record);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->actionState->currentFrame, 7.0f);
        // Just the action's name is changed, so the null must come from that: a record is not
        // restored onto a figure that carries another action.
        record.actionFile = String("other.act");
        EXPECT_EQ(RestoreMuscleWindowFromRecord(&record), nullptr) << "another action";
        again->OnClose();
        Pump();
        skeletal = Open(walker);
        ASSERT_NE(skeletal, nullptr);
        // The muscle window opens on the selected segment. The new skeletal window has to have the
        // head selected again, or the next round would not edit the head.
        skeletal->editState->selected = head;
    }
}

} // namespace
