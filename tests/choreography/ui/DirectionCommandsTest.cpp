// The direction window's commands, keys and mouse in the running program, offscreen: the keys
// with their modifiers and the panels' buttons they check, paths drawn, dragged and undone,
// the scene items put on a path, the view tools, Twin View, the stretch dialog, import and
// export.

#include "choreography/ui/DirectionWindow.h"

#include "action/ChannelSet.h"
#include "app/ButtonBar.h"
#include "app/Controls.h"
#include "app/MdiManagement.h"
#include "app/Panels.h"
#include "base/HostPath.h"
#include "base/StringTable.h"
#include "choreography/ActionEntry.h"
#include "choreography/Choreography.h"
#include "choreography/ChoreographyFile.h"
#include "choreography/DirectionPrefs.h"
#include "choreography/Light.h"
#include "choreography/Path.h"
#include "choreography/PathEditing.h"
#include "choreography/SceneObjects.h"
#include "choreography/WindowState.h"
#include "choreography/ui/AddCharacterDialog.h"
#include "choreography/ui/DirectionAttributes.h"
#include "choreography/ui/DirectionControls.h"
#include "figure/Figure.h"
#include "geometry/ControlPoint.h"
#include "tests/app/FrameTestFixture.h"
#include "tests/choreography/ChoreographyTestSupport.h"
#include "tests/geometry/ExportTestSupport.h"

#include "platform/Dialog.h"
#include "platform/Keyboard.h"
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

// ChooseFile looks these two controls up by number, so they must match the ids the file dialog
// gives its name field and its list of file types.
constexpr int kFileNameField = 1152;
constexpr int kFileTypes = 1136;
// The notification code that Commit packs into the high word of WPARAM, above the field's id in
// the low word.
constexpr std::uint16_t kEditCommit = 0x401;

// Each test drives the whole program with one new scene, one direction window and the tools and
// info panels open. Input goes in as keys, mouse events and command messages. The results are read
// from globals, the scene record and the panels' controls, so TearDown has to put the shared state
// back.
class DirectionCommandsTest : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        // Switched on before Start, so that message boxes and dialogs are answered from the script
        // the tests queue and no run waits for a user.
        seam::ScriptAnswers(true);
        ASSERT_TRUE(Start());
        // Without the recursive option, copy takes the files directly inside walker but does not
        // descend into subfolders. The tests load walker.fig from this copy in the scratch folder.
        fs::copy(fs::path(ZENTOR_SAMPLES) / "walker", scene.path / "walker");
        win::SendMessage(FrameWindow(), win::WM_COMMAND, 1998, 0);
        Pump();
        // The pointer is borrowed from the program. It goes stale once the window closes, so
        // nothing may use it after CloseAllDocumentWindows.
        window = FindDirectionWindow();
        ASSERT_NE(window, nullptr);
        window->CreateToolsPanel();
        window->CreateInfoPanel();
        Pump();
        // Boxes shown while starting up are thrown away here, so that Messages() later returns
        // just what the test itself caused.
        seam::TakeShownMessageBoxes();
    }
    void TearDown() override {
        // The change flags are cleared before any window closes, because closing the last
        // direction window of a modified scene asks whether to save.
        ChoreographyChanged = 0;
        MouseKeyState = 0;
        CloseAllDocumentWindows();
        Pump();
        // The windows show this record, so they are closed and the queue is pumped before the
        // scene is cleared. The globals are then built afresh for the next test in the same
        // process.
        ClearSceneRecord();
        ConstructChoreographyGlobals();
        ProgramFixture::TearDown();
    }

    ChoreographyRecord& Scene() { return *GetChoreography(); }

    // The key as the window gets it, with Ctrl and Shift as MouseKeyState says.
    void Key(std::uint16_t key, std::uint16_t modifiers = 0) {
        // OnKeyDown reads the modifiers from this global and not from an argument. It is set back
        // to 0 before Pump, so that messages handled there do not see Ctrl or Shift held.
        MouseKeyState = modifiers;
        window->OnKeyDown(key);
        MouseKeyState = 0;
        Pump();
    }

    // Puts the text into the field on whichever panel owns it, then hands the commit message
    // straight to OnCommand. For kFrameField the WPARAM is 0x401 in the high word and the field's
    // id in the low word.
    void Commit(std::uint16_t field, const char* text) {
        SetControlText(DirectionPanelOf(field), field, text);
        WinMessage message{};
        message.Set(window->window, win::WM_COMMAND,
                    (static_cast<win::WPARAM>(kEditCommit) << 16) | field, 0);
        window->OnCommand(&message);
        Pump();
    }

    // A click of the window at an offset from its centre, y upwards.
    win::POINT At(int dx, int dy) const {
        // Client coordinates grow downwards, so dy is subtracted. With the centre at (200, 150),
        // At(0, 60) gives (200, 90), which is above the centre.
        return {window->centreX + dx, window->centreY - dy};
    }
    void Click(int dx, int dy, seam::Button button = seam::Button::Left, unsigned keys = 0) {
        const win::POINT p = At(dx, dy);
        seam::Click(window->window, p.x, p.y, button, keys);
        Pump();
    }
    // The four moves are each pumped, so the window handles the intermediate positions as separate
    // messages. Multiplying before dividing makes the fourth step land exactly on the target: from
    // x 100 to 130 the stops are 107, 115, 122 and 130. With equal ends the mouse is moved but
    // stays in place.
    void Drag(win::POINT from, win::POINT to, seam::Button button = seam::Button::Left,
              unsigned keys = 0) {
        seam::PressButton(window->window, from.x, from.y, button, keys);
        Pump();
        for (int step = 1; step <= 4; ++step) {
            seam::MoveMouse(window->window, from.x + (to.x - from.x) * step / 4,
                            from.y + (to.y - from.y) * step / 4, keys);
            Pump();
        }
        seam::ReleaseButton(window->window, to.x, to.y, button, keys);
        Pump();
    }

    // A path of three points drawn with the permanent add: three clicks and a right click.
    Path* DrawPath() {
        // Shift+A keeps the add tool active between clicks, so the three clicks extend one path.
        // The result is the head of the scene's path list, which is the new path only if the scene
        // had none before.
        Key('A', kMouseShift);
        Click(-100, 0);
        Click(0, 60);
        Click(100, 0);
        Click(100, 0, seam::Button::Right);
        return Scene().Paths;
    }

    // The next file dialog takes the name, of the file type at that place of its list.
    void ChooseFile(const std::string& name, int type = -1) {
        // The step runs later, when the dialog opens, after this function has returned. The name
        // is therefore kept as a string of its own, which the lambda captures by value.
        const std::string stored = scene.Stored(name).CStr();
        std::vector<seam::DialogStep> steps;
        // A type is chosen in a step of its own ahead of the name, since the name step ends by
        // pressing OK. With the default of -1 the list is left as the dialog shows it.
        if (type >= 0)
            steps.push_back([type](win::HWND dialog) {
                seam::ChooseComboItem(win::GetDlgItem(dialog, kFileTypes), type);
            });
        steps.push_back([stored](win::HWND dialog) {
            win::SetDlgItemText(dialog, kFileNameField, stored.c_str());
            seam::Click(win::GetDlgItem(dialog, win::IDOK), 4, 4);
        });
        seam::AnswerDialog(std::move(steps));
    }

    // Taking the boxes also empties the record, so each call returns the texts shown since the
    // last one. A test that calls this twice checks two separate stretches of work.
    std::vector<std::string> Messages() {
        std::vector<std::string> texts;
        for (const auto& box : seam::TakeShownMessageBoxes())
            texts.push_back(box.text);
        return texts;
    }

    static int Checked(std::uint16_t id) { return GetButtonCheck(DirectionPanelOf(id), id); }

    static int PointCount(const Path* path) { return CountControlPoints(path->firstKey); }

    // As a member of the fixture the folder outlives TearDown, so the windows and the scene are
    // gone before it is destroyed.
    test::ScratchDirectory scene;
    DirectionWindow* window = nullptr;
};

// ---- what the window tells -------------------------------------------------------------

TEST_F(DirectionCommandsTest, EveryToolAndModeHasItsStatusHelp) {
    for (const auto rows : {DirectionButtonBarRows(), DirectionToolsPanelRows(),
                            DirectionInfoPanelRows(), DirectionAttributesPanelRows()})
        for (const ControlRow& row : rows) {
            // Rows with the id 65535 and static texts are passed over; every other row must have a
            // help text under its own id.
            if (row.id == 65535 || row.kind == ControlKind::kStatic)
                continue;
            const String help = ResString(row.id);
            EXPECT_EQ(std::string(help.CStr()).find("GRS"), std::string::npos) << row.id;
        }
    // The mode is set directly and not by a key, so GetModeHelp is asked about each one without
    // any tool being started.
    for (const std::int16_t mode : {1, 2, 3, 5, 9, 10, 11, 14, 19, 20, 25, 26}) {
        ToolMode = mode;
        String help;
        window->GetModeHelp(&help);
        EXPECT_EQ(std::string(help.CStr()).find("GRS"), std::string::npos) << mode;
    }
    // The loop leaves the global at 26. Mode 11 is the edit mode that Escape also returns to.
    ToolMode = 11;
}

TEST_F(DirectionCommandsTest, ThePanelsThatWereOpenComeBackWithTheWindow) {
    ASSERT_NE(ToolsPanelWindow(), nullptr);
    ASSERT_NE(InfoPanelWindow(), nullptr);
    Key('R', kMouseCtrl);
    EXPECT_NE(AttributesPanelWindow(), nullptr);
    Key('R', kMouseCtrl);
    EXPECT_EQ(AttributesPanelWindow(), nullptr);
    Key('I', kMouseCtrl);
    EXPECT_EQ(InfoPanelWindow(), nullptr);
    window->HidePanels();
    EXPECT_EQ(ToolsPanelWindow(), nullptr);
    EXPECT_EQ(ButtonBarWindow(), nullptr);
    window->ShowPanels();
    Pump();
    EXPECT_NE(ToolsPanelWindow(), nullptr);
    EXPECT_EQ(InfoPanelWindow(), nullptr);
    EXPECT_NE(GetControl(ButtonBarWindow(), kFrameField), nullptr);
    EXPECT_EQ(Checked(kDirectionEditTool), 1) << "the panel shows the mode";
}

// ---- keys -------------------------------------------------------------------------------

TEST_F(DirectionCommandsTest, TheToolKeysCheckTheirButtonsAndShiftGivesTheirRightActions) {
    // The rows run in order without a reset, so each key is pressed in the mode the row before
    // left behind. Escape, for instance, is tried out of mode 19, and Shift+Z out of the permanent
    // add.
    const struct {
        std::uint16_t key;
        std::uint16_t modifiers;
        std::int16_t mode;
        std::uint16_t checked;
    } cases[] = {
        {'A', 0, 1, kDirectionAddTool},      {'M', 0, 14, kDirectionMoveTool},
        {'T', 0, 25, kDirectionTurnTool},    {'Z', 0, 26, kDirectionZoomTool},
        {'Q', 0, 20, kDirectionPreviewTool}, {win::VK_OEM_3, 0, 19, kDirectionRenderTool},
        {win::VK_ESCAPE, 0, 11, kDirectionEditTool}, {'A', kMouseShift, 2, kDirectionAddTool},
        // Shift+Z zooms to fit and leaves the tool.
        {'Z', kMouseShift, 11, kDirectionEditTool},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<char>(c.key) << " " << c.modifiers);
        Key(c.key, c.modifiers);
        EXPECT_EQ(ToolMode, c.mode);
        EXPECT_EQ(Checked(c.checked), 1);
    }
    // Shift+Z has already left the add tool by now, yet the bit in addMode stays set: the choice
    // of permanent add outlasts the tool, while its button does not stay checked.
    EXPECT_NE(window->addMode & 1u, 0u) << "Shift+A chose the permanent add";
    EXPECT_EQ(Checked(kDirectionAddTool), 0) << "the tools leave one another";
}

TEST_F(DirectionCommandsTest, TheDigitsFlipTheAxisLimitsAndCtrlRecallsSnapshotsWhenThereAreAny) {
    // The masked value is compared with the whole mask, which proves that all the limit bits are
    // on. The later checks for a cleared bit would mean nothing otherwise.
    ASSERT_EQ(DirectionDisplayFlags & kDirectionAxisLimits, kDirectionAxisLimits);
    ASSERT_EQ(Checked(kLimitXTool), 1);
    Key('1');
    EXPECT_EQ(DirectionDisplayFlags & kDirectionLimitX, 0u);
    EXPECT_EQ(Checked(kLimitXTool), 0);
    // The X limit is off at this point. If Ctrl+1 were handled like a plain 1 it would switch the
    // limit back on, so the unchanged bit shows that the two are kept apart.
    Key('1', kMouseCtrl);
    EXPECT_EQ(DirectionDisplayFlags & kDirectionLimitX, 0u) << "no snapshot, nothing happens";
    Key('3');
    EXPECT_EQ(DirectionDisplayFlags & kDirectionLimitZ, 0u);
    // The grid and the light cones are compared with their value before the key, so the test holds
    // whether they start on or off.
    const std::uint32_t grid = DirectionDisplayFlags & kDirectionGrid;
    Key('3', kMouseShift);
    EXPECT_NE(DirectionDisplayFlags & kDirectionGrid, grid);
    EXPECT_EQ(DirectionDisplayFlags & kDirectionLimitZ, 0u);
    const std::uint32_t cones = DirectionDisplayFlags & kDirectionLightCones;
    Key('J');
    EXPECT_NE(DirectionDisplayFlags & kDirectionLightCones, cones);
}

TEST_F(DirectionCommandsTest, TheKeypadChoosesTheViewAndTheCameraViewLaysOutItsFrame) {
    Key(win::VK_NUMPAD0 + 1);
    EXPECT_EQ(window->viewNumber, kViewCamera);
    EXPECT_GT(window->cameraFrame.width, 0.0f);
    // The camera view takes its zoom from the laid out frame, so both numbers must agree and not
    // just be close to some default.
    EXPECT_FLOAT_EQ(window->zoom, window->cameraFrame.scale);
    char title[64] = {};
    win::GetWindowText(window->window, title, sizeof title);
    EXPECT_STREQ(title, "DIRECTION: [Camera]");
    // The list's selection index is compared with the view number itself, so the entries of the
    // list must stand in the order of the view constants.
    EXPECT_EQ(ComboGetSelection(ButtonBarWindow(), kDirectionViewList), kViewCamera);
    Key(win::VK_NUMPAD0 + 5);
    EXPECT_EQ(window->viewNumber, kViewTop);
    Key(win::VK_NUMPAD0 + 2);
    EXPECT_EQ(window->viewNumber, kViewFront);
}

TEST_F(DirectionCommandsTest, PlusAndMinusStepTheFrameAndTheFieldKeepsWhatIsNoNumber) {
    // Both plus keys count, the one on the main keyboard and the one on the keypad: from frame 1
    // they lead to 3. One minus gives 2, the next gives 1, and the last is held at 1.
    Key(win::VK_OEM_PLUS);
    Key(win::VK_ADD);
    EXPECT_FLOAT_EQ(DirectionFrame, 3.0f);
    Key(win::VK_OEM_MINUS);
    EXPECT_FLOAT_EQ(DirectionFrame, 2.0f);
    Key(win::VK_SUBTRACT);
    Key(win::VK_SUBTRACT);
    EXPECT_FLOAT_EQ(DirectionFrame, 1.0f) << "no frame before the first";
    // A committed number moves two globals together, the window's own frame and the program's
    // current frame.
    Commit(kFrameField, "7");
    EXPECT_FLOAT_EQ(DirectionFrame, 7.0f);
    EXPECT_FLOAT_EQ(CurrentFrame, 7.0f);
    // Text that is no number leaves frame 7 standing, whereas -4 is a number below the range and
    // is raised to 1. The field is then rewritten to show the 1 that was taken.
    Commit(kFrameField, "seven");
    EXPECT_FLOAT_EQ(DirectionFrame, 7.0f);
    Commit(kFrameField, "-4");
    EXPECT_FLOAT_EQ(DirectionFrame, 1.0f);
    char shown[16] = {};
    GetEditBoxText(ButtonBarWindow(), kFrameField, shown, sizeof shown);
    EXPECT_STREQ(shown, "1");
    Commit(kRenderStartField, "3");
    // The word is not a number, so the end keeps the 30 that a new scene starts with, while the
    // start beside it takes its 3.
    Commit(kRenderEndField, "end");
    EXPECT_FLOAT_EQ(Scene().RenderStart, 3.0f);
    EXPECT_FLOAT_EQ(Scene().RenderEnd, 30.0f);
}

TEST_F(DirectionCommandsTest, XHidesEveryShownFigureAndShowsEveryHiddenOne) {
    Path* path = DrawPath();
    ASSERT_NE(path, nullptr);
    SelectedPath = path;
    Figure* shown = AddFigureFromFile(window, scene.Stored("walker\\walker.fig"));
    Figure* hidden = AddFigureFromFile(window, scene.Stored("walker\\walker.fig"));
    ASSERT_NE(hidden, nullptr);
    // Bit 0x80 of displayMode marks a figure as hidden. Starting with one figure of each sort
    // shows that X flips the bit figure by figure and does not give all of them one state.
    hidden->displayMode |= 0x80;
    Key('X');
    EXPECT_NE(shown->displayMode & 0x80, 0);
    EXPECT_EQ(hidden->displayMode & 0x80, 0);
}

// ---- drawing and editing paths ----------------------------------------------------------

TEST_F(DirectionCommandsTest, AClickedPathIsDraggedPeakedSmoothedAndTheDragUndone) {
    Path* path = DrawPath();
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->next, nullptr);
    ASSERT_GE(PointCount(path), 3);
    EXPECT_EQ(ToolMode, 11) << "the right click left the add";
    EXPECT_NE(ChoreographyChanged & kChoreographyModified, 0);

    ControlPoint* middle = path->firstKey->next;
    // A copy of the position and not the pointer, because the drag moves the point in place.
    const Vector3 before = *middle->position;
    Drag(At(0, 60), At(30, 90));
    EXPECT_NE(middle->position->x, before.x);
    EXPECT_EQ(CurrentPathPoint, middle);
    EXPECT_EQ(ToolMode, 11);
    // K clears the smooth flag and O sets it. Ctrl+O is pressed in between, while the flag is
    // clear, so that an effect of it would show.
    Key('K');
    EXPECT_EQ(middle->flags & kSmooth, 0);
    Key('O', kMouseCtrl);
    EXPECT_EQ(middle->flags & kSmooth, 0) << "Ctrl+O does nothing";
    Key('O');
    EXPECT_NE(middle->flags & kSmooth, 0);

    Drag(At(30, 90), At(60, 120));
    Key('Z', kMouseCtrl);
    // The second drag is undone and the first stays. That one moved the point 30 pixels to the
    // right, which is 30 / zoom in scene units: at a zoom of 0.25 the point stands 120 units from
    // where it began.
    EXPECT_NEAR(middle->position->x, before.x + 30.0f / window->zoom, 1e-2f);
}

TEST_F(DirectionCommandsTest, DeleteKeepsTheOnlyPointOfAPathTheCameraFollows) {
    Key('A');
    Click(0, 0);
    ASSERT_NE(SelectedPath, nullptr);
    // F4 puts the camera on the selected path, which makes the path occupied. Its one point may
    // then not be deleted, since the path would go with it.
    Key(win::VK_F4);
    EXPECT_EQ(Scene().Camera->path, SelectedPath);
    // This click falls on the point that is already there. The count of 1 at the end shows that it
    // added none.
    Click(0, 0);
    Key(win::VK_DELETE);
    EXPECT_EQ(Messages(), std::vector<std::string>{"This Path Is Occupied"});
    ASSERT_NE(Scene().Paths, nullptr);
    EXPECT_EQ(PointCount(Scene().Paths), 1);
}

TEST_F(DirectionCommandsTest, LightsAndTheCameraGoOnTheSelectedPathAndComeOffWithAQuestion) {
    Path* path = DrawPath();
    ASSERT_NE(path, nullptr);
    // F5 adds a light to the selected path, and with Shift it removes the selected one. F8 does
    // the same for a light's target, and F7 puts the camera's target on the path.
    Key(win::VK_F1 + 4);
    ASSERT_NE(SelectedLight, nullptr);
    EXPECT_EQ(SelectedLight->channels->path, path);
    EXPECT_EQ(Scene().Lights, SelectedLight) << "the placeholder made room";
    // The only light stays.
    Key(win::VK_F1 + 4, kMouseShift);
    EXPECT_EQ(Messages(), std::vector<std::string>{"This Is The Only Light"});
    Key(win::VK_F1 + 4);
    LightRecord* second = SelectedLight;
    ASSERT_NE(second, Scene().Lights);
    // The answer is queued before the key, because the question is asked and answered while the
    // key is being handled.
    seam::AnswerMessageBox(win::IDYES);
    Key(win::VK_F1 + 4, kMouseShift);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Remove Light [LIGHT]?"});
    // The removed light was the second in the list. The first is left as the only one, and the
    // selection passes to it so that SelectedLight does not point at a freed record.
    EXPECT_EQ(Scene().Lights->next, nullptr);
    EXPECT_EQ(SelectedLight, Scene().Lights);

    Key(win::VK_F1 + 7);
    ASSERT_NE(SelectedLight->targetChannels, nullptr);
    seam::AnswerMessageBox(win::IDNO);
    Key(win::VK_F1 + 7, kMouseShift);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Remove Light Target [LIGHT Target]?"});
    EXPECT_NE(SelectedLight->targetChannels, nullptr);

    Key(win::VK_F4);
    Key(win::VK_F1 + 6);
    EXPECT_EQ(Scene().Camera->path, path);
    EXPECT_EQ(Scene().CameraTarget->path, path);
}

TEST_F(DirectionCommandsTest, AFigureOnAPathGetsATargetAndLeavesWithItsWindows) {
    DrawPath();
    // The name places the scene in the scratch folder beside the walker copy. The dialog that F6
    // opens is accepted as it stands; OK is posted and not sent, so the step returns before the
    // dialog acts on it.
    Scene().FileName = scene.Stored("stage.cho");
    seam::AnswerDialog({[](win::HWND dialog) { win::PostMessage(dialog, win::WM_COMMAND, win::IDOK, 0); }});
    Key(win::VK_F6);
    ASSERT_NE(SelectedFigure, nullptr);
    Figure* figure = SelectedFigure;
    EXPECT_EQ(figure->channels->path, SelectedPath);
    Key(win::VK_F1 + 8);
    ASSERT_NE(figure->channels->chained, nullptr);
    EXPECT_EQ(figure->trackingMode, 4);
    Key(win::VK_F1 + 1);
    // This also empties the record of boxes, so the first text read after the removal is the
    // question about the figure.
    ASSERT_FALSE(Messages().size() > 0);
    seam::AnswerMessageBox(win::IDYES);
    Key(win::VK_F6, kMouseShift);
    const auto texts = Messages();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0], "Remove This Figure?\n\nwalker");
    EXPECT_EQ(Scene().Figures, nullptr);
    EXPECT_EQ(SelectedFigure, nullptr);
    // A node may have no object, or one whose window is gone, so both are tested before a
    // character window counts as still open.
    for (WindowNode* node = WindowListHead(); node != nullptr; node = node->next)
        EXPECT_FALSE(node->object != nullptr && node->object->kind == kKindCharacter &&
                     win::IsWindow(node->object->window));
}

// ---- the view tools ---------------------------------------------------------------------

TEST_F(DirectionCommandsTest, AZoomBoxEitherWayGivesOneViewAndOneWithoutSizeOnlyCentres) {
    DrawPath();
    const float zoom = window->zoom;
    const float panX = window->panX;
    const float panY = window->panY;
    // The starting zoom and pan are captured by value and put back before each box. All three
    // boxes are thus measured from the same view and can be compared with one another.
    const auto box = [this, zoom, panX, panY](win::POINT from, win::POINT to) {
        window->zoom = zoom;
        window->panX = panX;
        window->panY = panY;
        Key('Z');
        Drag(from, to, seam::Button::Right);
        EXPECT_EQ(ToolMode, 11);
        return std::vector<float>{window->zoom, window->panX, window->panY};
    };
    const auto rightward = box(At(-40, 30), At(40, -10));
    const auto leftward = box(At(40, -10), At(-40, 30));
    // The floats are compared exactly. That holds only if the corners are put in order before
    // anything is computed from them, so that the direction of the drag drops out.
    EXPECT_EQ(rightward, leftward);
    EXPECT_GT(rightward[0], zoom);
    const auto still = box(At(20, 10), At(20, 10));
    EXPECT_FLOAT_EQ(still[0], zoom);
    // A box without size keeps the zoom and moves the pan so that the clicked spot becomes the
    // centre. At a zoom of 0.25, 20 pixels to the right take 80 units off panX and 10 upwards take
    // 40 off panY.
    EXPECT_FLOAT_EQ(still[1], panX - 20.0f / zoom);
    EXPECT_FLOAT_EQ(still[2], panY - 10.0f / zoom);
}

TEST_F(DirectionCommandsTest, TheZoomToolsRightClickRefitsTheCameraFrameAndLeavesZoomMode) {
    Key(win::VK_NUMPAD0 + 1);
    const float fitted = window->zoom;
    Key('Z');
    Drag(At(50, 0), At(150, 0));
    // Unless the left drag really changed the zoom, the return to the fitted value below would
    // prove nothing.
    ASSERT_NE(window->zoom, fitted);
    Key('Z');
    ASSERT_EQ(ToolMode, 26);
    WinMessage message{};
    // A right click on a tool button reaches the window as the tool's id with 1 in the high word,
    // and it is built by hand here.
    message.Set(window->window, win::WM_COMMAND,
                (static_cast<win::WPARAM>(1) << 16) | kDirectionZoomTool, 0);
    window->OnCommand(&message);
    Pump();
    EXPECT_FLOAT_EQ(window->zoom, fitted);
    EXPECT_EQ(ToolMode, 11);
}

TEST_F(DirectionCommandsTest, ATurnGoesToTheBirdsEyeViewAndKeepsItsAngles) {
    DrawPath();
    Key('T');
    Drag(At(0, 0), At(40, 30));
    EXPECT_EQ(window->viewNumber, kViewBirdsEye);
    // Turning away from the top view switches to the bird's eye view. The angles reached are also
    // stored in the view's own field, which has to match the live ones exactly.
    EXPECT_EQ(window->birdsEyeAngles.x, window->angles.x);
    char title[64] = {};
    win::GetWindowText(window->window, title, sizeof title);
    EXPECT_STREQ(title, "DIRECTION: [Bird's Eye]");
}

TEST_F(DirectionCommandsTest, TwinViewFromAMaximizedWindowTilesATopAndAFrontView) {
    DrawPath();
    ASSERT_EQ(NewDirectionWindow(), 0);
    Pump();
    win::ShowWindow(window->window, win::SW_SHOWMAXIMIZED);
    Pump();
    Key('2', kMouseCtrl | kMouseShift);
    // The live direction windows are collected afresh from the window list. There were two
    // already, so Twin View must use both and open no third.
    std::vector<DirectionWindow*> windows;
    for (WindowNode* node = WindowListHead(); node != nullptr; node = node->next)
        if (node->object != nullptr && node->object->kind == kKindDirection &&
            win::IsWindow(node->object->window))
            windows.push_back(static_cast<DirectionWindow*>(node->object));
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(window->viewNumber, kViewTop);
    // The order of the list is not relied on: whichever entry is not this window must be the front
    // view.
    EXPECT_EQ(windows[0] == window ? windows[1]->viewNumber : windows[0]->viewNumber, kViewFront);
    EXPECT_FALSE(win::IsZoomed(window->window));
    EXPECT_TRUE(Messages().empty());
}

// ---- the scene commands ------------------------------------------------------------------

TEST_F(DirectionCommandsTest, TheStretchDialogStretchesByTheTypedLengthAndRefusesNoFactor) {
    Scene().Length = 30;
    std::string factor;
    bool stayed = false;
    // Capturing by reference is sound here, because the dialog opens and closes inside SendCommand
    // while these locals are still alive.
    seam::AnswerDialog({[&](win::HWND dialog) {
        win::SetDlgItemText(dialog, 13002, "0");
        win::SendMessage(dialog, win::WM_COMMAND, win::IDOK, 0);
        win::SetDlgItemText(dialog, 13002, "twice");
        win::SendMessage(dialog, win::WM_COMMAND, win::IDOK, 0);
        // Read after both refused entries, a factor of 0 and a word, and before the valid one. It
        // shows that OK left the dialog open both times.
        stayed = win::IsWindow(dialog);
        // Typing a length recomputes the factor field at once: 45 / 30 * 100 gives 150.00. OK then
        // stretches the scene to 45 frames.
        win::SetDlgItemText(dialog, 13001, "45");
        char text[32] = {};
        win::GetDlgItemText(dialog, 13002, text, sizeof text);
        factor = text;
        win::SendMessage(dialog, win::WM_COMMAND, win::IDOK, 0);
    }});
    window->SendCommand(1628);
    Pump();
    EXPECT_TRUE(stayed);
    EXPECT_EQ(factor, "150.00");
    EXPECT_EQ(Scene().Length, 45);
}

TEST_F(DirectionCommandsTest, ImportBringsAnotherScenesItemsWithItsClashingPathRenamed) {
    Path* own = DrawPath();
    ASSERT_NE(own, nullptr);
    own->name = String("walk");
    // The scene gets a light of its own first, so the imported one must turn up second in the
    // list.
    Key(win::VK_F1 + 4);
    Scene().FileName = scene.Stored("own.cho");
    // The other scene, with a path of the same name and a light on it.
    {
        ChoreographyRecord other;
        other.Camera = CreateChannelSet("CAMERA", kCameraChannelCount, kChannelKindCamera,
                                        CameraDefaults);
        other.CameraTarget =
            CreateChannelSet("TARGET", kTargetChannelCount, kChannelKindTarget, TargetDefaults);
        auto* path = new Path;
        path->name = String("walk");
        other.Paths = path;
        test::MakePath(*path, {{0, 0, 0}, {10, 0, 0}});
        auto* lamp = new LightRecord;
        lamp->channels =
            CreateChannelSet("lamp", kLightChannelCount, kChannelKindLight, LightDefaults);
        lamp->channels->path = path;
        other.Lights = lamp;
        ChoreographySettings settings;
        settings.displayFlags = kDirectionGrid | kDirectionAxisLimits;
        ASSERT_TRUE(SaveChoreographyFile(scene.Stored("other.cho"), other, settings));
        // The record is a local, but its path, light and channel sets are on the heap. They are
        // freed once the file is written, so the import below can draw on the file alone.
        FreeSceneItems(other);
    }
    const std::uint32_t flags = DirectionDisplayFlags;
    // The first line has the form of a real file's header and the trouble starts on the second, so
    // the import fails after it has begun reading. Nothing of the scene or the display flags may
    // have changed by then.
    test::WriteWholeFile(scene.path / "bad.cho", "CHOR 9 0 1 0 0 0\nnonsense\n");
    ChooseFile("bad.cho");
    window->SendCommand(1600);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Trouble Opening Choreography"});
    EXPECT_EQ(Scene().Paths, own);
    EXPECT_EQ(own->next, nullptr);
    EXPECT_EQ(DirectionDisplayFlags, flags);

    ChooseFile("other.cho");
    window->SendCommand(1600);
    Pump();
    EXPECT_TRUE(Messages().empty());
    ASSERT_NE(own->next, nullptr);
    EXPECT_STREQ(own->name.CStr(), "walk");
    // The name walk is taken, so the imported path becomes walk0. The light is then compared by
    // pointer: it must sit on the imported path and not on the one that had the name first.
    EXPECT_STREQ(own->next->name.CStr(), "walk0");
    ASSERT_NE(Scene().Lights->next, nullptr);
    EXPECT_EQ(Scene().Lights->next->channels->path, own->next);
    // Apart from the axis limits, which are masked out, the flags are now those of the imported
    // file, where only the grid was on.
    EXPECT_EQ(DirectionDisplayFlags & ~kDirectionAxisLimits, kDirectionGrid);
}

TEST_F(DirectionCommandsTest, TheSceneExportsAsDxfAndObjThatOtherToolsReadAndItsCameraPathAsText) {
    std::string found;
    // The Python module is a requirement of this test: without it the test fails with a hint and
    // is not skipped.
    ASSERT_TRUE(test::RunCommand("/usr/bin/python3 -c 'import ezdxf'", &found))
        << "ezdxf is missing: install python3-ezdxf (scripts/install-deps.sh)";
    Path* path = DrawPath();
    ASSERT_NE(path, nullptr);
    Scene().FileName = scene.Stored("stage.cho");
    seam::AnswerDialog({[](win::HWND dialog) { win::PostMessage(dialog, win::WM_COMMAND, win::IDOK, 0); }});
    Key(win::VK_F6);
    ASSERT_NE(Scene().Figures, nullptr);
    window->Draw(0);
    Key(win::VK_F4);

    // The number is the place in the dialog's list of file types. Places 0, 2 and 3 produce the
    // DXF, the OBJ and the text file that are checked below.
    ChooseFile("stage", 0);
    window->SendCommand(1601);
    ChooseFile("stage", 2);
    window->SendCommand(1601);
    ChooseFile("stage", 3);
    window->SendCommand(1601);
    EXPECT_TRUE(Messages().empty());
    ASSERT_TRUE(fs::exists(scene.path / "stage1.dxf"));
    ASSERT_TRUE(fs::exists(scene.path / "stage1.obj"));
    ASSERT_TRUE(fs::exists(scene.path / "stage.kup"));
    std::string faces;
    // The script counts the 3DFACE entities that an independent reader finds. A file that ezdxf
    // cannot parse makes the script fail, and the assertion prints its output.
    test::WriteWholeFile(scene.path / "count.py",
                         "import sys, ezdxf\n"
                         "print(len(ezdxf.readfile(sys.argv[1]).modelspace().query('3DFACE')))\n");
    ASSERT_TRUE(test::RunCommand("/usr/bin/python3 " + (scene.path / "count.py").string() + " " +
                                     (scene.path / "stage1.dxf").string(),
                                 &faces))
        << faces;
    EXPECT_GT(std::stoi(faces), 0);
    std::string info;
    ASSERT_TRUE(test::RunCommand("assimp info " + (scene.path / "stage1.obj").string(), &info))
        << info;
    const std::string text = test::ReadWholeFile(scene.path / "stage.kup");
    // One newline is expected for each of the 30 frames a new scene spans.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 30);
}

} // namespace
