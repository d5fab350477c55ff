// The channel editor in the running program, offscreen: opened from the direction window on
// the sample scene, its placement and view kept with the set and in the scene file, its
// types, boxes, tools and keys, the undo menu, its owner's frame, closing with the owner, the
// preferences, a set freed under it, and the owner it tells.

#include "action/ui/ChannelWindow.h"

#include "action/ChannelKinds.h"
#include "action/ChannelSet.h"
#include "action/ChannelSettings.h"
#include "action/ChannelTypeDescriptor.h"
#include "app/Controls.h"
#include "app/DocumentView.h"
#include "app/MdiManagement.h"
#include "app/ProgramHandles.h"
#include "choreography/Choreography.h"
#include "choreography/Light.h"
#include "choreography/SceneObjects.h"
#include "choreography/ui/DirectionWindow.h"
#include "figure/Figure.h"
#include "geometry/ControlPoint.h"
#include "tests/action/ui/ChannelWindowTestSupport.h"
#include "tests/app/FrameTestFixture.h"

#include "platform/Dialog.h"
#include "platform/Keyboard.h"
#include "platform/Menu.h"
#include "platform/Message.h"
#include "platform/TestSeam.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace seam = win::seam;

// The control id of the file dialog's name field, where ChooseFile writes the path.
constexpr int kFileNameField = 1152;

// Each test starts with the program running and the sample scene open in a direction window. Its
// settings are fixed and its files are a copy in a scratch directory.
class ChannelWindowTest : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        // The scripted answers are switched on before Start, so that they already hold while the
        // program comes up.
        seam::ScriptAnswers(true);
        ASSERT_TRUE(Start());
        // The tests work on a copy, because one of them saves the scene and must not change the
        // sample.
        for (const char* name : {"walk.cho", "Strider"})
            fs::copy(fs::path(ZENTOR_SAMPLES) / name, scene.path / name,
                     fs::copy_options::recursive);
        savedFlags = ChannelFlags;
        savedLevels = ChannelUndoLevels;
        // Fixed flags keep the results apart from whatever the settings held. The two move axes
        // are left out, so a test can see that opening an editor turns them on.
        ChannelFlags = kChannelGrid | kChannelInterface | kChannelRulers | kChannelCrossHairs |
                       kChannelShowTools;
        ChannelUndoLevels = -5;
        Open("walk.cho");
        ASSERT_NE(FindDirectionWindow(), nullptr);
    }
    void TearDown() override {
        // The modified mark goes first, so the windows close as they would for an unchanged scene.
        // The windows must be gone before the scene record is cleared, since the editors work on
        // its channel sets. The saved settings come back before the base class takes the program
        // down.
        ChoreographyChanged = 0;
        CloseAllDocumentWindows();
        Pump();
        ClearSceneRecord();
        ConstructChoreographyGlobals();
        ChannelFlags = savedFlags;
        ChannelUndoLevels = savedLevels;
        ProgramFixture::TearDown();
    }

    void ChooseFile(const std::string& name) {
        const std::string stored = scene.Stored(name).CStr();
        // The answer runs later, when the dialog is up and this function has returned, so the path
        // is captured by value.
        seam::AnswerDialog({[stored](win::HWND dialog) {
            win::SetDlgItemText(dialog, kFileNameField, stored.c_str());
            seam::Click(win::GetDlgItem(dialog, win::IDOK), 4, 4);
        }});
    }
    void Open(const std::string& name) {
        // The answer has to be waiting before the command is sent: the dialog runs inside
        // SendMessage, which does not return until it is closed.
        ChooseFile(name);
        win::SendMessage(FrameWindow(), win::WM_COMMAND, 1996, 0);
        Pump();
    }

    static std::vector<ChannelWindow*> Editors() { return test::OpenChannelEditors(); }
    // F3 in the direction window.
    ChannelWindow* PressF3() {
        // Function key codes follow one another, so F1 plus 2 is F3. The handler is called
        // directly, so the focus does not matter here.
        FindDirectionWindow()->OnKeyDown(win::VK_F1 + 2);
        Pump();
        const std::vector<ChannelWindow*> editors = Editors();
        // Gives the last editor in the list, or null when none is open, which the tests check for
        // first.
        return editors.empty() ? nullptr : editors.back();
    }
    // The rectangle is in screen coordinates and takes in the caption, so the sizes compared with
    // it must count the caption too.
    static win::RECT RectOf(const ChannelWindow* editor) {
        win::RECT rect{};
        win::GetWindowRect(editor->window, &rect);
        return rect;
    }
    // The message carries no buffer size, so an item must fit into the 64 characters with its
    // terminator.
    static std::string ComboText(const ChannelWindow* editor, std::uint16_t id, int index) {
        char text[64] = {};
        win::SendMessage(GetControl(editor->window, id), win::CB_GETLBTEXT,
                         static_cast<win::WPARAM>(index), reinterpret_cast<win::LPARAM>(text));
        return text;
    }
    // The text comes with the tab and the shortcut, so the expected strings must contain both.
    static std::string MenuText(const ChannelWindow* editor, std::uint16_t id) {
        char text[64] = {};
        win::GetMenuString(win::GetMenu(editor->window), id, text, sizeof text, win::MF_BYCOMMAND);
        return text;
    }
    static bool Grayed(const ChannelWindow* editor, std::uint16_t id) {
        return (win::GetMenuState(win::GetMenu(editor->window), id, win::MF_BYCOMMAND) &
                win::MF_GRAYED) != 0;
    }
    // The combo's selection changed as the user's choice would change it.
    void Choose(ChannelWindow* editor, std::uint16_t id, int index) {
        // Setting a selection from code sends no notification, so the command is sent by hand. Its
        // code 1 means a changed selection for list boxes and combo boxes alike.
        const win::HWND control = GetControl(editor->window, id);
        if (id == kChannelList)
            win::SendMessage(control, win::LB_SETCURSEL, static_cast<win::WPARAM>(index), 0);
        else
            win::SendMessage(control, win::CB_SETCURSEL, static_cast<win::WPARAM>(index), 0);
        win::SendMessage(editor->window, win::WM_COMMAND, win::MAKEWPARAM(id, 1),
                         reinterpret_cast<win::LPARAM>(control));
        Pump();
    }
    void Key(ChannelWindow* editor, std::uint16_t key, unsigned modifiers = 0) {
        // A typed key goes to the window that has the focus, so the editor gets it first.
        win::SetFocus(editor->window);
        seam::TypeKey(key, modifiers);
        Pump();
    }
    // The graph counts from 0 where frames count from 1: x 0 is frame 1, and x 9 is frame 10.
    void ClickGraph(ChannelWindow* editor, float x, float value) {
        seam::Click(editor->window, ChannelScreenX(editor->editor, x),
                    ChannelScreenY(editor->editor, value));
        Pump();
    }
    // A channel's keys are a linked list of control points. A null first key is an empty channel
    // and gives 0.
    static int Keys(const ChannelSet* set, int channel) {
        int count = 0;
        for (const ControlPoint* k = set->channels[channel].firstKey; k != nullptr; k = k->next)
            ++count;
        return count;
    }

    std::uint16_t savedFlags = 0;
    std::int16_t savedLevels = 0;
    test::ScratchDirectory scene;
};

TEST_F(ChannelWindowTest, F3OpensTheCameraCentredAtItsSizeFittedWithTheSixTypes) {
    ChoreographyRecord* record = GetChoreography();
    // A -1 here means that the set has no view of its own yet, which is why the editor fits one on
    // opening.
    ASSERT_EQ(record->Camera->editorView[2], -1.0f);
    ChannelWindow* editor = PressF3();
    ASSERT_NE(editor, nullptr);
    char title[64] = {};
    win::GetWindowText(editor->window, title, sizeof title);
    EXPECT_STREQ(title, "Direction Channel");
    EXPECT_EQ(editor->Set(), record->Camera);
    EXPECT_EQ(editor->OwnerKind(), kKindDirection);
    const win::RECT rect = RectOf(editor);
    std::int16_t screenWidth = 0;
    std::int16_t screenHeight = 0;
    GetScreenSize(&screenWidth, &screenHeight);
    EXPECT_EQ(rect.right - rect.left, 400);
    // The 274 leaves out the caption, whose height is added both here and in the centring below.
    EXPECT_EQ(rect.bottom - rect.top, 274 + GetCaptionHeight());
    EXPECT_EQ(rect.left, (screenWidth - 400) / 2);
    EXPECT_EQ(rect.top, (screenHeight - 274 - GetCaptionHeight()) / 2);
    // The Focal Length runs from frame 1 to 30: the view fits it, and the set keeps it.
    EXPECT_NE(record->Camera->editorView[2], -1.0f);
    // x 29 is frame 30, the last key. It must lie at 20/21 of the graph's width, which is 1 /
    // 1.05, so the fitted view reaches five percent past it. A pixel is allowed for rounding.
    EXPECT_NEAR(ChannelScreenX(editor->editor, 29.0f),
                editor->editor.graph.left + (editor->editor.graph.right - editor->editor.graph.left) *
                                                0.95238096f,
                1.0f);
    // An ASSERT, because the loop below reads six entries and needs them to be there.
    ASSERT_EQ(ComboGetCount(editor->window, kChannelTypeBox), 6);
    std::vector<std::string> listed;
    for (int i = 0; i < 6; ++i)
        listed.push_back(ComboText(editor, kChannelTypeBox, i));
    EXPECT_EQ(listed, (std::vector<std::string>{"Camera", "Target", "Light", "Light Target",
                                                "Figure", "Figure Target"}));
    EXPECT_EQ(ComboText(editor, kChannelItemBox, 0), "CAMERA");
    // SetUp left both move axes off, so it is the opening of the editor that turned them on.
    EXPECT_EQ(ChannelFlags & (kChannelMoveFrames | kChannelMoveValues),
              kChannelMoveFrames | kChannelMoveValues);
}

TEST_F(ChannelWindowTest, PlacementAndViewComeBackOnReopeningAndThroughTheSceneFile) {
    ChannelWindow* editor = PressF3();
    ASSERT_NE(editor, nullptr);
    win::MoveWindow(editor->window, 30, 40, 520, 380, win::TRUE);
    Pump();
    // The view is written straight into the editor; closing is what stores it in the set, together
    // with the placement.
    editor->editor.scale = 12.5f;
    editor->editor.offsetY = -20.0f;
    editor->OnClose();
    Pump();
    ChannelSet* camera = GetChoreography()->Camera;
    EXPECT_EQ(camera->currentChannel, nullptr);
    // The placement holds the left edge first and the width third.
    EXPECT_EQ(camera->editorPlacement[0], 30);
    EXPECT_EQ(camera->editorPlacement[2], 520);

    editor = PressF3();
    ASSERT_NE(editor, nullptr);
    win::RECT rect = RectOf(editor);
    EXPECT_EQ(std::vector<int>({rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top}),
              std::vector<int>({30, 40, 520, 380}));
    EXPECT_FLOAT_EQ(editor->editor.scale, 12.5f);
    EXPECT_FLOAT_EQ(editor->editor.offsetY, -20.0f);
    editor->OnClose();
    // This command goes to the direction window before the scene is opened again, and the sets are
    // then read anew. The placement below can therefore only have come through the scene file.
    FindDirectionWindow()->SendCommand(1994);
    Pump();
    Open("walk.cho");
    editor = PressF3();
    ASSERT_NE(editor, nullptr);
    rect = RectOf(editor);
    EXPECT_EQ(std::vector<int>({rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top}),
              std::vector<int>({30, 40, 520, 380}));
    EXPECT_FLOAT_EQ(editor->editor.scale, 12.5f);
}

TEST_F(ChannelWindowTest, AddingKeysOnTheFigureScalesTheWalkerAndUndoTakesThemBack) {
    ChannelWindow* editor = PressF3();
    ASSERT_NE(editor, nullptr);
    win::MoveWindow(editor->window, 20, 20, 700, 560, win::TRUE);
    Pump();
    // Entry 4 of the type box is Figure, so the editor moves from the camera's set to that of the
    // scene's first figure.
    Choose(editor, kChannelTypeBox, 4);
    Figure* walker = GetChoreography()->Figures;
    ASSERT_EQ(editor->Set(), walker->channels);
    EXPECT_EQ(ComboText(editor, kChannelItemBox, 0), "strider");
    Choose(editor, kChannelList, 1);
    EXPECT_EQ(CurrentChannelIndex(editor->editor), 1);
    EXPECT_EQ(GetButtonCheck(editor->window, kChannelEditableBox), 1);
    // The view is set by hand, so that the clicks at the values 100 and 200 fall inside the graph
    // whatever the fitting would have chosen.
    editor->editor.scale = 20.0f;
    editor->editor.factor = 0.05f;
    editor->editor.offsetY = 0.0f;
    Key(editor, 'A');
    EXPECT_EQ(ToolMode, 1);
    ClickGraph(editor, 0.0f, 100.0f);
    // Adding a key ends the Add tool and returns to mode 11, so A has to be pressed again for the
    // second key.
    Key(editor, 'A');
    ClickGraph(editor, 9.0f, 200.0f);
    ASSERT_EQ(Keys(walker->channels, 1), 2);
    // The value comes from a pixel, so it can be off by a little; hence the tolerance of 1.
    EXPECT_NEAR(ChannelValueAt(walker->channels, 1, 10.0f), 200.0f, 1.0f);
    EXPECT_EQ(MenuText(editor, 1710), "Undo Add\tCtrl-Z");
    EXPECT_FALSE(Grayed(editor, 1710));
    EXPECT_EQ(ToolMode, 11);
    char field[32] = {};
    GetEditBoxText(editor->window, kChannelFrameField, field, sizeof field);
    EXPECT_STREQ(field, "10");
    GetEditBoxText(editor->window, kChannelMagnitudeField, field, sizeof field);
    EXPECT_STREQ(field, "100.00");
    EXPECT_NE(ChoreographyChanged & kChoreographyModified, 0);

    // '+' steps the scene's frame; with Shift to the channel's next key.
    DirectionFrame = 1.0f;
    // The plain key goes from 1 to 2. With Shift it jumps from 2 to 10, as the channel's keys
    // stand at frames 1 and 10.
    Key(editor, win::VK_OEM_PLUS);
    EXPECT_FLOAT_EQ(DirectionFrame, 2.0f);
    Key(editor, win::VK_OEM_PLUS, seam::kShift);
    EXPECT_FLOAT_EQ(DirectionFrame, 10.0f);
    // The seam's Shift comes with the key alone: no key-up lets go of it.
    MouseKeyState = 0;
    Key(editor, win::VK_OEM_MINUS);
    EXPECT_FLOAT_EQ(DirectionFrame, 9.0f);

    // The count runs 2, 1, 2, 0: one undo, one redo, then two undos. With nothing left to take
    // back, the menu item loses its name and is grayed.
    Key(editor, 'Z', seam::kControl);
    EXPECT_EQ(Keys(walker->channels, 1), 1);
    EXPECT_EQ(MenuText(editor, 1711), "Redo Add\tCtrl-Y");
    Key(editor, 'Y', seam::kControl);
    EXPECT_EQ(Keys(walker->channels, 1), 2);
    Key(editor, 'Z', seam::kControl);
    Key(editor, 'Z', seam::kControl);
    EXPECT_EQ(Keys(walker->channels, 1), 0);
    EXPECT_EQ(MenuText(editor, 1710), "Undo \tCtrl-Z");
    EXPECT_TRUE(Grayed(editor, 1710));
}

TEST_F(ChannelWindowTest, ToolsFollowTheirKeysAndButtons) {
    ChannelWindow* editor = PressF3();
    ASSERT_NE(editor, nullptr);
    struct Case {
        std::uint16_t key;
        std::int16_t mode;
        std::uint16_t button;
    };
    // Escape comes last, so the loop ends in the edit tool, mode 11, which the steps after it
    // start from.
    const Case cases[] = {
        {'A', 1, kChannelAddTool},   {'G', 6, kChannelGroupTool}, {'S', 22, kChannelScaleTool},
        {'Z', 26, kChannelZoomTool}, {'M', 14, kChannelMoveTool}, {win::VK_ESCAPE, 11, kChannelEditTool},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Key(editor, c.key);
        EXPECT_EQ(ToolMode, c.mode);
        EXPECT_EQ(GetButtonCheck(editor->window, c.button), 1);
        // The tools exclude each other: the edit button must go out when another tool is on, while
        // in its own row it is the one that is lit.
        if (c.button != kChannelEditTool) {
            EXPECT_EQ(GetButtonCheck(editor->window, kChannelEditTool), 0);
        }
    }
    // The Add button and a click in the graph: a key where the click was.
    ChannelSet* camera = GetChoreography()->Camera;
    // A channel that has no keys yet, so a single added key can be counted.
    Choose(editor, kChannelList, 2);
    ASSERT_EQ(Keys(camera, 2), 0);
    const win::HWND add = GetControl(editor->window, kChannelAddTool);
    // The same tool as by its key, reached this time through a real click on the button.
    seam::Click(add, 10, 10);
    Pump();
    EXPECT_EQ(ToolMode, 1);
    ClickGraph(editor, 0.0f, 5.0f);
    EXPECT_EQ(Keys(camera, 2), 1);
    EXPECT_EQ(ToolMode, 11);
    Choose(editor, kChannelList, 0);

    // The axis keys toggle the move axes; Scale without one is refused with a message.
    Key(editor, '1');
    Key(editor, '2');
    EXPECT_EQ(ChannelFlags & (kChannelMoveFrames | kChannelMoveValues), 0);
    EXPECT_EQ(GetButtonCheck(editor->window, kChannelFrameAxis), 0);
    // A key is selected first, so that the missing axis is the reason for the refusal and not an
    // empty selection.
    SelectChannelKey(editor->editor, GetChoreography()->Camera->channels[1].firstKey);
    Key(editor, 'S');
    seam::Click(editor->window, 100, 100);
    Pump();
    const auto boxes = seam::TakeShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "No Axis Enabled!");
    Key(editor, '1');
    EXPECT_NE(ChannelFlags & kChannelMoveFrames, 0);

    // Visible and Editable are the current channel's flags.
    Channel& ease = GetChoreography()->Camera->channels[0];
    // Changing the check from code sends nothing, so the command that a user's click would send
    // follows by hand.
    SetButtonCheck(editor->window, kChannelEditableBox, 0);
    win::SendMessage(editor->window, win::WM_COMMAND, kChannelEditableBox, 0);
    EXPECT_EQ(ease.flags, kChannelShown);
    // A channel that is not editable cannot stay the current one. Choosing it in the list below
    // makes it editable and current again.
    EXPECT_EQ(CurrentChannelIndex(editor->editor), -1);
    Choose(editor, kChannelList, 0);
    EXPECT_EQ(ease.flags, kChannelShown | kChannelEditable);
    SetButtonCheck(editor->window, kChannelVisibleBox, 0);
    win::SendMessage(editor->window, win::WM_COMMAND, kChannelVisibleBox, 0);
    // Hiding a channel takes its editable flag as well, so no flag is left.
    EXPECT_EQ(ease.flags, 0);
}

TEST_F(ChannelWindowTest, TheEditorsGoWithTheLastDirectionWindowAndWithAFreedSet) {
    ChannelWindow* editor = PressF3();
    ASSERT_NE(editor, nullptr);
    // An editor without rows on the camera closes when the camera is freed; the one with rows
    // chooses the camera made in its place.
    ASSERT_EQ(OpenChannelWindow(GetChoreography()->Camera, "Camera", CameraChannelNames(),
                                FindDirectionWindow()),
              0);
    Pump();
    ASSERT_EQ(Editors().size(), 2u);
    ChoreographyRecord* record = GetChoreography();
    // The selection points at a key of the camera that is about to be freed, so it must be emptied
    // together with the set.
    SelectChannelKey(editor->editor, record->Camera->channels[1].firstKey);
    FreeChannelSet(&record->Camera, PoolFreeScene);
    // Checked before any message is pumped: the editor must let go of the set at once, not when it
    // next handles a message.
    EXPECT_EQ(editor->Set(), nullptr);
    EXPECT_TRUE(editor->editor.selection.Empty());
    // The new camera is in place before the messages run, so the editor with rows finds it when it
    // looks for a set again. The other one has nowhere to look and closes.
    record->Camera = CreateChannelSet("CAMERA", kCameraChannelCount, kChannelKindCamera,
                                      CameraDefaults);
    Pump();
    ASSERT_EQ(Editors().size(), 1u);
    EXPECT_EQ(Editors()[0], editor);
    EXPECT_EQ(editor->Set(), record->Camera);

    // With two direction windows open, closing either one leaves the editor. Only the closing of
    // the last takes it along.
    NewDirectionWindow();
    Pump();
    FindDirectionWindow()->OnClose();
    Pump();
    EXPECT_EQ(Editors().size(), 1u);
    FindDirectionWindow()->OnClose();
    Pump();
    EXPECT_TRUE(Editors().empty());
}

TEST_F(ChannelWindowTest, AnEditorOnARemovedFiguresSetShowsNothingAndDrawsSafely) {
    ChannelWindow* editor = PressF3();
    ASSERT_NE(editor, nullptr);
    Choose(editor, kChannelTypeBox, 4);
    Figure* walker = GetChoreography()->Figures;
    ASSERT_EQ(editor->Set(), walker->channels);
    // The figure and its item stay in the scene and only the set goes, so unlike the camera above
    // there is no new set to pick up.
    FreeChannelSet(&walker->channels, PoolFreeAction);
    EXPECT_EQ(editor->Set(), nullptr);
    // Draws at once, before the editor has handled a message, which is the moment when a stale
    // pointer would be followed.
    editor->Draw(0);
    Pump();
    // Its item has no set now: the type has nothing to show, and the graph stays empty.
    EXPECT_EQ(editor->Set(), nullptr);
    editor->OnClose();
    Pump();
}

TEST_F(ChannelWindowTest, PreferencesApplyToEveryEditorAndMakeDefaultWritesThem) {
    ChannelWindow* editor = PressF3();
    ASSERT_NE(editor, nullptr);
    // The bottom edge is kept before the change, since only the difference is known: the graph
    // gains 35 pixels when the tools are hidden.
    const std::int16_t bottom = editor->editor.graph.bottom;
    // The two answers run in order: the first changes the fields and sends the command 13171, and
    // the second clicks OK.
    seam::AnswerDialog({[](win::HWND dialog) {
                            SetButtonCheck(dialog, 13385, 0);
                            SetButtonCheck(dialog, 13388, 0);
                            SetEditBoxText(dialog, 13386, String("3"));
                            win::SendMessage(dialog, win::WM_COMMAND, 13171, 0);
                        },
                        [](win::HWND dialog) { seam::Click(win::GetDlgItem(dialog, win::IDOK), 4, 4); }});
    FindDirectionWindow()->SendCommand(kChannelPreferencesCommand);
    Pump();
    // The new values must hold in the running program and in the editor that was already open, as
    // well as in the settings text.
    EXPECT_EQ(ChannelFlags & kChannelShowTools, 0);
    EXPECT_EQ(ChannelUndoLevels, 3);
    EXPECT_EQ(editor->editor.graph.bottom, bottom + 35);
    const std::string settings = SettingsText();
    EXPECT_NE(settings.find("[CHANNEL]"), std::string::npos) << settings;
    EXPECT_NE(settings.find("ShowTools=OFF"), std::string::npos) << settings;
    EXPECT_NE(settings.find("UnlimitedUndo=OFF"), std::string::npos) << settings;
    EXPECT_NE(settings.find("UndoLevels=3"), std::string::npos) << settings;
}

// An owner of the skeletal kind with an action edit state of its own.
class StateOwner : public DocumentView {
public:
    explicit StateOwner(ActionEditState* state) : state(state) { kind = kKindSkeletal; }
    // This is how the owner is told apart: two windows of the same kind differ only in the state
    // they return.
    ActionEditState* ActionState() override { return state; }
    // Counts the calls and ignores the argument, so a test can see both who was told and how
    // often.
    void SetModified(bool) override { ++modified; }
    ActionEditState* state;
    int modified = 0;
};

// The owner is entered in the program's list of windows through its node and gets a real window.
// That window is created without the visible style, so it does not show.
StateOwner* MakeOwner(ActionEditState* state) {
    WindowNode* node = RegisterWindow();
    auto* owner = new StateOwner(state);
    node->object = owner;
    owner->window = win::CreateWindow(WndClassName(), "owner", win::WS_POPUP, 0, 0, 50, 50,
                                      FrameWindow(), nullptr, AppInstance(), nullptr);
    return owner;
}

TEST_F(ChannelWindowTest, TheOwnerToldIsTheWindowOfTheEditorsOwnerState) {
    // Made-up addresses will do, because the states are only compared and never read through.
    auto* first = reinterpret_cast<ActionEditState*>(0x1000);
    auto* second = reinterpret_cast<ActionEditState*>(0x2000);
    // The wrong owner is made first, so a search that went by kind alone and took the first match
    // would be caught.
    StateOwner* other = MakeOwner(first);
    StateOwner* owner = MakeOwner(second);
    ChannelSet* set = CreateChannelSet("SKEL", kSkeletalChannelCount, kChannelKindSkeletal,
                                       SkeletalDefaults);
    ASSERT_TRUE(SetChannelKey(set, 0, 1.0f, 0.0f));
    ASSERT_EQ(OpenChannelWindow(set, "Skeletal Channel", SkeletalChannelNames(), owner), 0);
    Pump();
    ChannelWindow* editor = Editors().back();
    EXPECT_EQ(editor->OwnerState(), second);
    EXPECT_EQ(editor->FindOwner(), owner);
    // The arrow key works on the selected and current key, so both are set before it is pressed.
    SelectChannelKey(editor->editor, set->channels[0].firstKey);
    editor->editor.currentKey = set->channels[0].firstKey;
    Key(editor, win::VK_UP);
    // Exactly one call for one key press, and none to the other window of the same kind.
    EXPECT_EQ(owner->modified, 1);
    EXPECT_EQ(other->modified, 0);
    // The editor is closed before the set is freed and its owner destroyed, so it goes while both
    // still exist.
    editor->OnClose();
    Pump();
    FreeChannelSet(&set, PoolFree);
    win::DestroyWindow(owner->window);
    win::DestroyWindow(other->window);
    Pump();
}

} // namespace
