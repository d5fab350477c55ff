// The skeletal window as a user drives it: opening and sharing its state, its command and key
// tables, its window block and snapshot record, Twin and Quad View, the handle and tool
// drags with their undo, the channel editor on its segments, and saving the action it made.

#include "action/ActionFile.h"
#include "action/FrameFiles.h"
#include "action/SkeletalEdit.h"
#include "action/ChannelTypeDescriptor.h"
#include "action/Skeleton.h"
#include "action/ui/ChannelWindow.h"
#include "app/Notifications.h"
#include "base/StringTable.h"
#include "choreography/WindowState.h"
#include "choreography/ui/DirectionWindow.h"
#include "figure/FigureEditState.h"
#include "geometry/SegmentWalk.h"
#include "tests/action/ui/SkeletalTestSupport.h"

#include "platform/Keyboard.h"
#include "platform/Message.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {

using namespace test;
namespace seam = win::seam;
namespace fs = std::filesystem;
using namespace skeletal;

// Opens a skeletal window on a sample walker, works it with keys, drags, commands and typed boxes,
// and checks the channel values, shared action state, panel fields and message boxes that follow.
// Most tests start from a window with leftleg selected, while the scene test opens its own so that
// it can save and reload a whole choreography. Queued input takes effect when Pump runs, so the
// helpers pump before a test looks at the result. An answer to a dialog has to be set up before
// the command that opens it. ToolMode, CharacterFlags and the list of shown message boxes are
// shared by the whole program, so a step can depend on what the previous one left there.
constexpr std::uint16_t kNewWindowCommand = 1540;
constexpr std::uint16_t kUndoCommand = 1510;
constexpr std::uint16_t kSaveCommand = 1956;
constexpr std::uint16_t kPasteCommand = 1514;
constexpr std::uint16_t kCopyCommand = 1512;
constexpr std::uint16_t kInsertFramesCommand = 1954;
constexpr std::uint16_t kTwinViewCommand = 1964;
constexpr std::uint16_t kQuadViewCommand = 1963;

// Gives each test a fresh walker with one open window, the Info panel showing and leftleg
// selected, at frame 1.
class SkeletalWindowTest : public SkeletalFixture {
protected:
    void SetUp() override {
        // The base comes first: it starts the program and sets the scratch project that OpenWalker
        // works in.
        SkeletalFixture::SetUp();
        window = OpenWalker(&walker, "leftleg");
        // A fatal failure during SetUp makes gtest skip the test body, so the tests can use window
        // without checking it.
        ASSERT_NE(window, nullptr);
    }

    // Taking the boxes also empties the list, so each call returns those shown since the last one.
    // Comparing the whole vector makes an unexpected extra box fail the test too.
    std::vector<std::string> Messages() {
        std::vector<std::string> texts;
        for (const auto& shown : seam::TakeShownMessageBoxes())
            texts.push_back(shown.text);
        return texts;
    }

    // Calls the key handler directly instead of queueing a key message. The handler finds Ctrl and
    // Shift in MouseKeyState, so the seam's modifier bits are translated into that variable first.
    void Key(std::uint16_t key, unsigned modifiers = 0) {
        MouseKeyState = static_cast<std::uint16_t>(
            ((modifiers & seam::kControl) != 0 ? kMouseCtrl : 0) |
            ((modifiers & seam::kShift) != 0 ? kMouseShift : 0));
        window->OnKeyDown(key);
        // Cleared so that the next key or drag doesn't run with this key's modifiers.
        MouseKeyState = 0;
        Pump();
    }

    // The next string request answers the text.
    static void AnswerRequest(const char* text) {
        // The dialog opens after this function has returned, so the answer holds its own copy of
        // the text.
        const std::string answer = text;
        seam::AnswerDialog({[answer](win::HWND dialog) {
            win::SetDlgItemText(dialog, 4, answer.c_str());
            seam::Click(win::GetDlgItem(dialog, win::IDOK), 4, 4);
        }});
    }

    // A left-button drag from (x, y) by (dx, dy). A drag that runs its own loop has every
    // message queued before the press is handled; the others see each as it comes.
    void Drag(int x, int y, int dx, int dy, bool loop) {
        seam::PressButton(window->window, x, y, seam::Button::Left);
        if (!loop)
            Pump();
        // Four moves, each a quarter further. Multiplying before dividing makes the last one land
        // exactly on the target: a dx of 25 gives 6, 12, 18 and 25.
        for (int step = 1; step <= 4; ++step) {
            seam::MoveMouse(window->window, x + dx * step / 4, y + dy * step / 4);
            if (!loop)
                Pump();
        }
        // Released where the last move ended, so the release adds no movement of its own.
        seam::ReleaseButton(window->window, x + dx, y + dy, seam::Button::Left);
        Pump();
    }

    // Read from the action state, not from the frame box, so a test can check the two against each
    // other.
    float Frame() const { return window->actionState->currentFrame; }

    // Belongs to the scene; the base TearDown frees it with the scene's other figures.
    Figure* walker = nullptr;
    SkeletalWindow* window = nullptr;
};

// The action state is shared by the windows on one script entry and lasts until the last of them
// closes. The bone links on the segments last just as long.
TEST_F(SkeletalWindowTest, AWindowOnAnActionSharesItsStateAndTheFiguresBones) {
    EXPECT_EQ(window->kind, kKindSkeletal);
    EXPECT_EQ(Title(window), "SKELETAL: [walker] Front wave");
    ActionEditState* state = window->actionState;
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->ik, walker->ikWork);
    EXPECT_NE(Part(walker, "leftleg")->ikLink, nullptr);

    window->SendCommand(kNewWindowCommand);
    Pump();
    std::vector<SkeletalWindow*> windows = SkeletalWindows();
    ASSERT_EQ(windows.size(), 2u);
    for (SkeletalWindow* w : windows) {
        EXPECT_EQ(w->actionState, state) << "one state for the entry";
        EXPECT_EQ(w->actionState->ik, walker->ikWork) << "the figure's bones, not a copy";
    }
    // One user for each window open on the entry.
    EXPECT_EQ(state->users, 2);

    // A window on another figure closing leaves this figure's bones alone.
    Figure* other = AddWalker("other");
    SkeletalWindow* otherWindow = Open(other);
    ASSERT_NE(otherWindow, nullptr);
    otherWindow->OnClose();
    Pump();
    EXPECT_NE(Part(walker, "leftleg")->ikLink, nullptr);
    // The other walker had a single window, so closing it removed that figure's links, while
    // leftleg of the first keeps its own.
    EXPECT_EQ(Part(other, "leftleg")->ikLink, nullptr);

    windows[1]->OnClose();
    Pump();
    // One window is still open on the entry, so the state can still be found through it.
    EXPECT_EQ(FindActionEditState(walker->actionScript), state);
    EXPECT_NE(Part(walker, "leftleg")->ikLink, nullptr);
    // The last window on the entry: now the state, the segment links, the handles and the figure's
    // binding must all go.
    windows[0]->OnClose();
    Pump();
    EXPECT_EQ(FindActionEditState(walker->actionScript), nullptr);
    EXPECT_EQ(Part(walker, "leftleg")->ikLink, nullptr) << "no bone left behind";
    EXPECT_EQ(walker->ikWork->handles, nullptr);
    EXPECT_EQ(walker->boundActionState, nullptr);
}

TEST_F(SkeletalWindowTest, ToolKeysEnterTheirModesOnlyWithASelectionAndAnAxis) {
    struct ToolCase {
        std::uint16_t key;
        std::int16_t mode;
        std::uint16_t button;
    };
    for (const ToolCase& c : {ToolCase{'N', kModeTranslate, kTranslateTool},
                              ToolCase{'S', kModeScale, kScaleTool},
                              ToolCase{'R', kModeRotate, kRotateTool}}) {
        Key(c.key);
        EXPECT_EQ(ToolMode, c.mode) << static_cast<char>(c.key);
        EXPECT_NE(GetButtonCheck(ToolsPanelWindow(), c.button), 0);
        // Escape returns to the edit mode, so the next tool in the list starts from the same
        // place.
        Key(win::VK_ESCAPE);
        EXPECT_EQ(ToolMode, kModeSkeletalEdit);
    }
    // Takes away just the scale axes; the other tools keep theirs, so the refusal of N further
    // down is due to the missing selection.
    CharacterFlags &= ~kScaleAxes;
    Key('S');
    EXPECT_EQ(Messages(), std::vector<std::string>{"No Axis Enabled!"});
    EXPECT_EQ(ToolMode, kModeSkeletalEdit);
    window->editState->selected = nullptr;
    Key('N');
    EXPECT_EQ(Messages(), std::vector<std::string>{"No Segment Selected"});
    EXPECT_EQ(ToolMode, kModeSkeletalEdit);

    // The digit keys toggle the axis buttons; with Ctrl they recall a snapshot, of which there
    // is none.
    CharacterFlags = kAllAxisLimits;
    Key('5');
    EXPECT_EQ(CharacterFlags & kScaleY, 0u);
    EXPECT_EQ(GetButtonCheck(InfoPanelWindow(), 10671), 0);
    Key('5', seam::kControl);
    // A second toggle would have set the bit again. That it is still clear shows Ctrl+5 was not
    // taken as a plain 5.
    EXPECT_EQ(CharacterFlags & kScaleY, 0u);
    EXPECT_EQ(SkeletalWindows().size(), 1u);

    String help;
    ToolMode = kModeMarkStride;
    window->GetModeHelp(&help);
    EXPECT_EQ(std::string(help.CStr()), std::string(ResString(424).CStr()));
    // A mode without a help text of its own gives a single space, not an empty string.
    ToolMode = 17;
    window->GetModeHelp(&help);
    EXPECT_STREQ(help.CStr(), " ");
    ToolMode = kModeSkeletalEdit;
}

TEST_F(SkeletalWindowTest, FrameKeysAndTheFrameBoxStepTheFrameNeverBelowOne) {
    const win::HWND bar = ButtonBarWindow();
    Key(win::VK_OEM_PLUS);
    EXPECT_EQ(Frame(), 2.0f);
    EXPECT_EQ(Field(bar, kFrameField), "2");
    Key(win::VK_ADD);
    EXPECT_EQ(Frame(), 3.0f);
    // Two steps back from frame 3, one with each minus key, reach frame 1.
    Key(win::VK_SUBTRACT);
    Key(win::VK_OEM_MINUS);
    EXPECT_EQ(Frame(), 1.0f);
    Key(win::VK_OEM_MINUS);
    EXPECT_EQ(Frame(), 1.0f) << "the previous frame of frame 1 is 1";
    // A typed 0 is raised to 1, and the box is rewritten to show the frame really used.
    Type(window, bar, kFrameField, "0");
    EXPECT_EQ(Frame(), 1.0f);
    EXPECT_EQ(Field(bar, kFrameField), "1");
    // The action is one frame long, yet the current frame may lie beyond its end.
    Type(window, bar, kFrameField, "12");
    EXPECT_EQ(Frame(), 12.0f);

    // Shift with + and - goes to the selected segment's keys.
    Segment* leg = Part(walker, "leftleg");
    // Puts a roll of 5 at frame 6, the one key that the Shift steps below can find.
    ASSERT_TRUE(KeySegmentRoll(leg, 5.0f, 6.0f, walker->actionScript));
    // From frame 12 this jumps straight to the key at 6, where a plain minus would give 11.
    Key(win::VK_OEM_MINUS, seam::kShift);
    EXPECT_EQ(Frame(), 6.0f);
    Key(win::VK_OEM_PLUS, seam::kShift);
    EXPECT_EQ(Frame(), 6.0f) << "no key after it";
    // The roll box follows the frame.
    EXPECT_EQ(Field(InfoPanelWindow(), kRollField), "5.00");
}

TEST_F(SkeletalWindowTest, TypedValuesKeyTheSelectedSegmentAtTheFrame) {
    Segment* leg = Part(walker, "leftleg");
    const win::HWND info = InfoPanelWindow();
    Key(win::VK_OEM_PLUS);
    Type(window, info, 10663, "7.5");
    EXPECT_FLOAT_EQ(Value(leg, 0, 2.0f), 7.5f);
    // The key at frame 2 must leave frame 1 at its rest value.
    EXPECT_FLOAT_EQ(Value(leg, 0, 1.0f), 0.0f);
    Type(window, info, 10674, "80");
    EXPECT_FLOAT_EQ(Value(leg, 4, 2.0f), 80.0f);
    EXPECT_EQ(Field(info, 10674), "80.00");
    Type(window, info, kLatitudeField, "30");
    // Channels 6, 7 and 8 hold the bone's direction as x, y and z, not as angles. At rest y is -1,
    // so a latitude of 30 degrees gives -cos(30), about -0.866.
    EXPECT_NEAR(Value(leg, 7, 2.0f), -std::cos(30.0f * 0.0174532924f), 1e-4f);
    EXPECT_NE(walker->actionScript->flags & kActionChanged, 0);
    EXPECT_EQ(walker->actionScript->actionFrames, 2) << "the action has grown to frame 2";
}

TEST_F(SkeletalWindowTest, EditCommandsWorkOnThePasteBufferAndTheBranchsKeys) {
    // Nothing has been copied in this test's new project folder, so the paste has to be refused.
    window->SendCommand(kPasteCommand);
    Pump();
    EXPECT_EQ(Messages(), std::vector<std::string>{"Nothing In Paste Buffer."});

    Segment* leg = Part(walker, "leftleg");
    Key(win::VK_OEM_PLUS);
    // Translation of 4 on axis 1 at frame 2, the key that is copied, deleted and pasted below.
    ASSERT_TRUE(KeySegmentTranslation(leg, 1, 4.0f, 2.0f, walker->actionScript));
    window->SendCommand(kCopyCommand);
    Pump();
    EXPECT_TRUE(fs::exists(scratch.path / "project" / "paste"));
    // Removes the key after it was copied, so the 4 that appears at frame 5 can only come from the
    // paste buffer.
    Key(win::VK_DELETE);
    EXPECT_FLOAT_EQ(Value(leg, 1, 2.0f), 0.0f) << "the key at frame 2 went";
    Type(window, ButtonBarWindow(), kFrameField, "5");
    // The paste goes to the current frame, 5, and not to frame 2 where the key was copied.
    window->SendCommand(kPasteCommand);
    Pump();
    EXPECT_FLOAT_EQ(Value(leg, 1, 5.0f), 4.0f);

    // Insert Frames answered 2.7 inserts 2 frames after the current one.
    Type(window, ButtonBarWindow(), kFrameField, "3");
    // The pasted key at 5 lies after frame 3, so it moves to 7. Rounding 2.7 up to 3 would have
    // put it at 8.
    AnswerRequest("2.7");
    window->SendCommand(kInsertFramesCommand);
    Pump();
    EXPECT_FLOAT_EQ(Value(leg, 1, 7.0f), 4.0f);
    // Frame 5 now lies before the moved key, so the full value is no longer reached there.
    EXPECT_LT(Value(leg, 1, 5.0f), 4.0f);

    // No capture device answers, and the muscle view needs a selection.
    Key('F', seam::kControl);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Motion Capture Failed"});
    window->editState->selected = nullptr;
    window->SendCommand(kMuscleViewTool);
    window->SendCommand(kSpineViewTool);
    // The two views word their refusals with different capitals, and the comparison is exact.
    EXPECT_EQ(Messages(), (std::vector<std::string>{"No figure selected", "No Figure Selected"}));
}

TEST_F(SkeletalWindowTest, TheWindowBlockAndTheSnapshotRecordBringTheWindowBack) {
    win::ShowWindow(window->window, win::SW_SHOWNORMAL);
    win::MoveWindow(window->window, 12, 9, 301, 222, win::TRUE);
    Type(window, ButtonBarWindow(), kFrameField, "7");
    window->SetView(kViewTop);
    window->zoom = 2.5f;
    Pump();
    // Written while the window is open. The block starts with the window's kind on a line of its
    // own, followed by the figure's and the entry's index.
    const std::string block = WrittenBlock(window);
    EXPECT_EQ(block.substr(0, block.find('\n')), "6");
    EXPECT_EQ(block.substr(block.find('\n') + 1, 4), "0 0 ") << "figure 0, entry 0";

    // Closing the only window drops the action state, so the frame 7 seen after restoring must
    // come from the block.
    window->OnClose();
    Pump();
    auto* restored = RestoredFromBlock(block, RestoreSkeletalWindow);
    ASSERT_NE(restored, nullptr);
    Pump();
    EXPECT_EQ(restored->actionState->currentFrame, 7.0f);
    EXPECT_EQ(restored->viewNumber, kViewTop);
    EXPECT_FLOAT_EQ(restored->zoom, 2.5f);
    EXPECT_EQ(restored->actionState->actionEntry, walker->actionScript);

    // A block naming a figure or an entry the scene lacks makes no window.
    for (const char* bad : {"5 0 ", "0 3 "}) {
        std::string damaged = block;
        // Overwrites just the four characters of the two indexes. The rest of the block stays
        // valid, so the index alone causes the refusal.
        damaged.replace(block.find('\n') + 1, 4, bad);
        EXPECT_EQ(RestoredFromBlock(damaged, RestoreSkeletalWindow), nullptr) << bad;
    }
    EXPECT_EQ(RestoredFromBlock(block.substr(0, block.size() / 2), RestoreSkeletalWindow),
              nullptr)
        << "a short block";

    WindowStateRecord record;
    restored->CaptureState(&record);
    EXPECT_EQ(record.kind, kKindSkeletal);
    // The record keeps the bare file name, without the folder.
    EXPECT_STREQ(record.actionFile.CStr(), "wave.act");
    EXPECT_EQ(record.frame, 7.0f);
    restored->OnClose();
    Pump();
    SkeletalWindow* again = RestoreSkeletalWindowFromRecord(&record);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->actionState->currentFrame, 7.0f);
    record.actionFile = String("other.act");
    EXPECT_EQ(RestoreSkeletalWindowFromRecord(&record), nullptr) << "the action is not the same";
    // The right action name goes back first, so that the next refusal is due to the figure file
    // alone.
    record.actionFile = String("wave.act");
    record.figureFile = String("other.fig");
    EXPECT_EQ(RestoreSkeletalWindowFromRecord(&record), nullptr);
}

TEST_F(SkeletalWindowTest, TwinAndQuadViewLayOutSkeletalWindowsOnTheSameAction) {
    window->SendCommand(kTwinViewCommand);
    Pump();
    std::vector<SkeletalWindow*> windows = SkeletalWindows();
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(window->viewNumber, kViewTop);
    window->SendCommand(kQuadViewCommand);
    Pump();
    windows = SkeletalWindows();
    // Quad View starts from the two windows Twin View left and ends with four in all, not four
    // more.
    ASSERT_EQ(windows.size(), 4u);
    for (SkeletalWindow* w : windows) {
        EXPECT_EQ(w->actionState, window->actionState);
        EXPECT_EQ(w->sizeFlags & kCharacterDrawingSuppressed, 0);
    }
    EXPECT_EQ(window->viewNumber, kViewRight);
    EXPECT_EQ(window->actionState->users, 4);
}

TEST_F(SkeletalWindowTest, ADraggedFootHandlePullsTheLegAndUndoPutsItBack) {
    // The drag should key frame 2, leaving the rest pose at frame 1.
    Key(win::VK_OEM_PLUS);
    Segment* leg = Part(walker, "leftleg");
    IkHandle* foot = TipHandle(leg);
    ASSERT_NE(foot, nullptr);
    // Brings the handle positions up to date before one is turned into a pixel; a stale position
    // would make the press miss the foot.
    UpdateSkeleton(walker, window->actionState);
    const auto [x, y] = Pixel(window, foot->position);
    SaveScreenshot(window, "walker-skeleton");
    Drag(x, y, 40, -30, true);
    EXPECT_EQ(ToolMode, kModeSkeletalEdit);
    ASSERT_NE(SkeletalSetOf(leg), nullptr) << "the drag keyed the leg";
    float latitude = 0.0f;
    float longitude = 0.0f;
    BoneAnglesOfDirection(Vector3{Value(leg, 6, 2.0f), Value(leg, 7, 2.0f), Value(leg, 8, 2.0f)},
                          latitude, longitude);
    EXPECT_GT(latitude, 1.0f) << "the leg swung towards the mouse";
    EXPECT_EQ(window->editState->undoKind, kUndoIkDrag);
    SaveScreenshot(window, "walker-foot-dragged");

    // One Undo takes back the whole drag, not just its last mouse move.
    window->SendCommand(kUndoCommand);
    Pump();
    BoneAnglesOfDirection(Vector3{Value(leg, 6, 2.0f), Value(leg, 7, 2.0f), Value(leg, 8, 2.0f)},
                          latitude, longitude);
    EXPECT_NEAR(latitude, 0.0f, 1e-3f);

    // A frame change leaves nothing to undo.
    Drag(x, y, 40, -30, true);
    // Leaves frame 2 and comes back to it. The frame is the same as before, but the undo has been
    // dropped.
    Key(win::VK_OEM_MINUS);
    Key(win::VK_OEM_PLUS);
    // Read after the frame change, so it holds the dragged value that Undo must now leave
    // untouched.
    const float before = Value(leg, 7, 2.0f);
    window->SendCommand(kUndoCommand);
    Pump();
    EXPECT_EQ(Value(leg, 7, 2.0f), before);
}

TEST_F(SkeletalWindowTest, ARotateDragTurnsTheSegmentAndItsBoxesFollow) {
    Key(win::VK_OEM_PLUS);
    Segment* leg = Part(walker, "leftleg");
    Key('R');
    const auto [x, y] = Pixel(window, Vector3{11, -8, 0});
    Drag(x, y, 0, -40, false);
    EXPECT_EQ(ToolMode, kModeSkeletalEdit);
    float latitude = 0.0f;
    float longitude = 0.0f;
    BoneAnglesOfDirection(Vector3{Value(leg, 6, 2.0f), Value(leg, 7, 2.0f), Value(leg, 8, 2.0f)},
                          latitude, longitude);
    // 40 pixels up at half a degree each make 20 degrees.
    EXPECT_NEAR(latitude, 20.0f, 1e-3f) << "half a degree a pixel upwards";
    EXPECT_EQ(Field(InfoPanelWindow(), kLatitudeField), "20.00");
    EXPECT_FLOAT_EQ(Value(leg, 7, 1.0f), -1.0f) << "frame 1 keeps the rest pose";

    // Scale: 25 pixels to the right is 125 percent.
    Key('S');
    Drag(x, y, 25, 0, false);
    EXPECT_FLOAT_EQ(Value(leg, 3, 2.0f), 125.0f);
}

TEST_F(SkeletalWindowTest, F3OpensTheSkeletalChannelOnTheSegmentAndItsItemsAreEverySegment) {
    // Searches the open windows again at each call, so the count is current after windows open or
    // close.
    const auto editors = [] { return WindowsOf<ChannelWindow>(kKindChannel); };
    Segment* leg = Part(walker, "leftleg");
    // The function keys have consecutive codes, so two past F1 is F3.
    Key(win::VK_F1 + 2);
    ASSERT_EQ(editors().size(), 1u);
    ChannelWindow* editor = editors()[0];
    char title[64] = {};
    win::GetWindowText(editor->window, title, sizeof title);
    EXPECT_STREQ(title, "Skeletal Channel");
    ASSERT_NE(editor->Set(), nullptr);
    EXPECT_EQ(editor->Set(), SkeletalSetOf(leg)) << "the selected segment's set, made for it";
    EXPECT_EQ(editor->OwnerKind(), kKindSkeletal);
    EXPECT_EQ(editor->FindOwner(), window);
    ASSERT_EQ(editor->editor.rowCount, 1);
    EXPECT_STREQ(editor->editor.rows[0].typeName, "Skeletal");

    // The items are the segments in tree order, each with a set of its own.
    std::vector<Segment*> segments;
    ForEachSegment(&segments, walker, 0, nullptr, [](void* list, Segment* s, int, void*) {
        static_cast<std::vector<Segment*>*>(list)->push_back(s);
    });
    ASSERT_EQ(editor->editor.items.size(), segments.size());
    EXPECT_EQ(editor->editor.items[0].item, walker->root);
    for (const ChannelEditorState::Item& item : editor->editor.items)
        EXPECT_EQ(item.set, SkeletalSetOf(static_cast<Segment*>(item.item)));

    // Choosing the root in the editor selects it in the window.
    win::SendMessage(GetControl(editor->window, kChannelItemBox), win::CB_SETCURSEL, 0, 0);
    win::SendMessage(editor->window, win::WM_COMMAND, win::MAKEWPARAM(kChannelItemBox, 1),
                     reinterpret_cast<win::LPARAM>(GetControl(editor->window, kChannelItemBox)));
    Pump();
    EXPECT_EQ(window->editState->selected, walker->root);
    EXPECT_EQ(editor->Set(), SkeletalSetOf(walker->root));

    // Save As, Revert and Clear let the editor forget its current key.
    editor->editor.currentKey = editor->Set()->channels[0].firstKey;
    RefreshActionChannelWindows(*window, 0);
    EXPECT_EQ(editor->editor.currentKey, nullptr);

    // The editor stays while another window shows the action, and goes with the last.
    window->SendCommand(kNewWindowCommand);
    Pump();
    ASSERT_EQ(SkeletalWindows().size(), 2u);
    // Closes the window the editor was opened from; the second window on the action is enough to
    // keep the editor.
    window->OnClose();
    Pump();
    EXPECT_EQ(editors().size(), 1u);
    SkeletalWindows()[0]->OnClose();
    Pump();
    EXPECT_TRUE(editors().empty());
}

TEST_F(SkeletalWindowTest, SavingTheActionKeepsThePoseForTheNextWindow) {
    Key(win::VK_OEM_PLUS);
    Segment* leg = Part(walker, "leftleg");
    Type(window, InfoPanelWindow(), kLatitudeField, "35");
    window->SendCommand(kSaveCommand);
    Pump();
    const fs::path file = scratch.path / "walker" / "action" / "wave.act";
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(walker->actionScript->flags & kActionEntryChanged, 0);
    window->OnClose();
    Pump();
    // The action read again from its file for a new window.
    UnbindFigureChannels(walker);
    // Without dropping the loaded action, the new window could show the pose from memory and the
    // file would go untested.
    ClearLoadedActions();
    SkeletalWindow* reopened = Open(walker);
    ASSERT_NE(reopened, nullptr);
    // A new state starts at frame 1. The step to frame 2 makes the value typed further down change
    // the key that was saved.
    reopened->SendCommand(kNextFrameTool);
    Pump();
    float latitude = 0.0f;
    float longitude = 0.0f;
    BoneAnglesOfDirection(Vector3{Value(leg, 6, 2.0f), Value(leg, 7, 2.0f), Value(leg, 8, 2.0f)},
                          latitude, longitude);
    EXPECT_NEAR(latitude, 35.0f, 1e-3f);

    // The scene's save writes a changed action as the window's Save does.
    Type(reopened, InfoPanelWindow(), kLatitudeField, "50");
    // With the old file gone, finding one afterwards proves that the scene's save wrote it again.
    fs::remove(file);
    EXPECT_TRUE(SaveChangedFigures(GetChoreography()->Figures));
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(walker->actionScript->flags & kActionEntryChanged, 0);
}

// Opens no window in SetUp, because its test builds the scene itself, then saves it and loads it
// again.
class SkeletalSceneTest : public SkeletalFixture {
protected:
    // The next file dialog takes the name in the scratch directory.
    void ChooseFile(const std::string& name) {
        const std::string stored = scratch.Stored(name).CStr();
        // Serves one dialog, so the save and the open each need a ChooseFile call before them.
        seam::AnswerDialog({[stored](win::HWND dialog) {
            win::SetDlgItemText(dialog, 1152, stored.c_str());
            seam::Click(win::GetDlgItem(dialog, win::IDOK), 4, 4);
        }});
    }
};

TEST_F(SkeletalSceneTest, AChoreographyFileReopensItsSkeletalWindow) {
    win::SendMessage(FrameWindow(), win::WM_COMMAND, 1998, 0);
    Pump();
    ASSERT_NE(FindDirectionWindow(), nullptr);
    Figure* walker = AddWalker();
    ASSERT_NE(walker, nullptr);
    SkeletalWindow* window = Open(walker);
    ASSERT_NE(window, nullptr);
    // The view and frame differ from those of a newly opened window, so finding them after the
    // load shows they came from the file.
    window->SetView(kViewTop);
    Type(window, ButtonBarWindow(), kFrameField, "4");
    ChooseFile("scene.cho");
    FindDirectionWindow()->SendCommand(1992);
    Pump();
    const std::string written = ReadWholeFile(scratch.path / "scene.cho");
    // Kind 6, then figure 0 and entry 0: the same opening as a block written for the window alone.
    EXPECT_NE(written.find("\n6\n0 0 "), std::string::npos) << "the skeletal window's block";

    ChooseFile("scene.cho");
    win::SendMessage(FrameWindow(), win::WM_COMMAND, 1996, 0);
    Pump();
    seam::TakeShownMessageBoxes();
    // Looked up again, since loading replaces the scene and the earlier walker and window pointers
    // no longer serve. Exactly one window also shows that the old one didn't stay open beside it.
    const std::vector<SkeletalWindow*> windows = SkeletalWindows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0]->actionState->currentFrame, 4.0f);
    EXPECT_EQ(windows[0]->viewNumber, kViewTop);
    EXPECT_EQ(Title(windows[0]), "SKELETAL: [walker] Top wave");
}

} // namespace
