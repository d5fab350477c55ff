// A character window opened on the sample figure: its title, its fitted view, what it
// paints, its panels, and the tool modes, cursors and messages of its commands and keys.

#include "app/Notifications.h"
#include "figure/FigureDrawing.h"
#include "figure/FigureExtents.h"
#include "tests/figure/ui/CharacterTestSupport.h"

#include "platform/Keyboard.h"
#include "platform/Message.h"

#include <gtest/gtest.h>

namespace {

using namespace test;
namespace seam = win::seam;

// Opens one window on the sample walker and checks what the user sees of it: title, zoom, painted
// colours, panels, cursors and message boxes. Most tests call OnKeyDown or send a command directly
// and then pump the queue, while the accelerator and drag tests put input through the queue
// itself. The tool mode, the axis flags and the held modifiers are globals shared with the window,
// so the table of commands resets them before each case. Painting is judged by counting pixels of
// exact colours on the window's surface.
constexpr win::COLORREF kMagenta = 0xFF00FF;
constexpr win::COLORREF kGrey = 0xC0C0C0;
// A COLORREF has red in its lowest byte and blue in its highest, so this is blue plus green. Read
// as RRGGBB it would be yellow.
constexpr win::COLORREF kCyan = 0xFFFF00;

class CharacterWindowTest : public CharacterFixture {
protected:
    void SetUp() override {
        CharacterFixture::SetUp();
        walker = AddWalker();
        ASSERT_NE(walker, nullptr);
        window = Open(walker);
        ASSERT_NE(window, nullptr);
    }

    std::vector<std::string> Messages() {
        std::vector<std::string> texts;
        // Taking the boxes also empties the list. A call that ignores the result therefore serves
        // to forget earlier messages.
        for (const auto& box : seam::TakeShownMessageBoxes())
            texts.push_back(box.text);
        return texts;
    }

    Figure* walker = nullptr;
    CharacterWindow* window = nullptr;
};

// Counts exact matches only; a blended or slightly different shade does not count.
int Count(const seam::Picture& picture, win::COLORREF colour) {
    int n = 0;
    for (const win::COLORREF c : picture.pixels)
        n += c == colour ? 1 : 0;
    return n;
}

TEST_F(CharacterWindowTest, OpensTitledAfterItsViewAndFigureAndZoomedToFit) {
    EXPECT_EQ(Title(window), "CHARACTER: [Front] walker");
    EXPECT_EQ(window->kind, kKindCharacter);
    EXPECT_EQ(window->figure, walker);
    EXPECT_EQ(window->editFigure, walker);
    EXPECT_EQ(window->editState, walker->editState);
    EXPECT_EQ(window->editState->selected, walker->root) << "a new edit state selects the root";
    ViewState fitted;
    // The fit runs on a copy, so the window keeps its own values to be compared with. Equal zoom
    // and pan mean that opening had already fitted the figure.
    fitted.CopyViewFrom(*window);
    ASSERT_TRUE(ZoomToFitFigure(fitted, walker, false, 1.0f));
    EXPECT_FLOAT_EQ(window->zoom, fitted.zoom);
    EXPECT_FLOAT_EQ(window->panY, fitted.panY);
    EXPECT_GT(window->zoom, 1.0f);

    // The camera and light views have no name to show, but their brackets stay in the title.
    const std::pair<std::uint16_t, const char*> titles[] = {
        {kViewTop, "CHARACTER: [Top] walker"},
        {kViewBirdsEye, "CHARACTER: [Bird's Eye] walker"},
        {kViewCamera, "CHARACTER: [] walker"},
        {kViewLight, "CHARACTER: [] walker"},
    };
    for (const auto& [view, title] : titles) {
        window->SetView(view);
        EXPECT_EQ(Title(window), title);
    }
    std::filesystem::create_directories(ZENTOR_SCREENSHOTS);
    EXPECT_TRUE(seam::SavePicture(seam::ShownPicture(FrameWindow()),
                                  std::string(ZENTOR_SCREENSHOTS) + "/frame-walker.png"));
}

TEST_F(CharacterWindowTest, PaintsTheSelectedBranchMagentaOverTheGreyAxisCross) {
    window->editState->selected = Part(walker, "chest");
    window->Draw(1);
    const seam::Picture picture = Surface(window);
    SaveScreenshot(window, "walker-chest-selected");
    EXPECT_GT(Count(picture, kMagenta), 100) << "the chest, the head and the arms";
    EXPECT_GT(Count(picture, kCyan), 100) << "the pelvis and the legs";
    EXPECT_GT(Count(picture, kGrey), 100) << "the axis cross";
    // The cross runs through the figure's origin.
    Vector3 origin{};
    TransformPoint(window->viewMatrix, origin);
    // Window y grows downwards, so the height is taken from the centre: with centreY 100, a panned
    // height of 5 and a zoom of 2, the row is 90. Column 2 is close to the left edge, away from
    // the figure's own lines.
    const int y = window->centreY - static_cast<int>((origin.y + window->panY) * window->zoom);
    EXPECT_EQ(picture.At(2, y), kGrey);
}

TEST_F(CharacterWindowTest, AFigureWithoutSegmentsPaintsOnlyTheAxisCross) {
    Segment* root = walker->root;
    walker->root = nullptr;
    // The selection is cleared along with the root, as it would otherwise name a segment that the
    // figure no longer reaches.
    window->editState->selected = nullptr;
    window->Draw(1);
    const seam::Picture picture = Surface(window);
    EXPECT_EQ(Count(picture, kMagenta) + Count(picture, kCyan), 0);
    EXPECT_GT(Count(picture, kGrey), 0);
    // Put back before TearDown, which frees the scene's figures and can reach the segments only
    // through the root.
    walker->root = root;
}

TEST_F(CharacterWindowTest, TheInfoPanelListsTheTreeAndShowsTheSelection) {
    if (InfoPanelWindow() == nullptr)
        window->SendCommand(1976);
    Pump();
    const win::HWND info = InfoPanelWindow();
    ASSERT_NE(info, nullptr);
    // One line for each segment: the pelvis, the chest, the head, two arms and two legs.
    ASSERT_EQ(ComboGetCount(info, kSegmentList), 7);
    String line;
    // This moves the list only to read the text of a line. A user's choice, which also has to
    // change the selection, is made with ChooseComboItem below.
    ComboSetSelection(info, kSegmentList, 2);
    ComboGetSelectedText(info, kSegmentList, &line);
    EXPECT_STREQ(line.CStr(), "  head");

    // Choosing a line selects its segment and the fields follow.
    seam::ChooseComboItem(GetControl(info, kSegmentList), 3);
    Pump();
    Segment* arm = Part(walker, "leftarm");
    EXPECT_EQ(window->editState->selected, arm);
    char text[32] = {};
    GetEditBoxText(info, kPositionFieldX, text, sizeof text);
    EXPECT_STREQ(text, "26.00");
    GetEditBoxText(info, kScaleFieldX, text, sizeof text);
    // The field shows percent, so an unscaled segment reads 100.
    EXPECT_STREQ(text, "100.00");
    EXPECT_TRUE(Checked(info, kCurvedButton));
    EXPECT_FALSE(Checked(info, kHiddenButton));
    // Checked because the fixture starts with every axis limit bit set.
    EXPECT_TRUE(Checked(info, kTranslateLimitX));

    // A typed position moves the segment.
    SetEditBoxText(info, kPositionFieldX, String("30"));
    win::SendMessage(window->window, win::WM_COMMAND,
                     win::MAKEWPARAM(kPositionFieldX, EditCommitCode), 0);
    Pump();
    EXPECT_FLOAT_EQ(arm->position.x, 30.0f);
    EXPECT_NE(walker->changeBits & kFigureFileChanged, 0);
}

// ---- commands and keys ------------------------------------------------------------------

struct ModeCase {
    const char* name;
    std::uint32_t flags;
    // True selects the root and false leaves nothing selected, which the segment tools must
    // refuse.
    bool selection;
    // A key with its modifiers, or a command with its notification code.
    std::uint16_t key;
    unsigned modifiers;
    std::uint16_t command;
    std::uint16_t code;
    std::int16_t mode;
    // The tool button that must be checked afterwards. Its id also decides which of the two panels
    // is asked.
    std::uint16_t checked;
    const char* cursor; // null: the window has no cursor of its own
    // The only box expected; null means that none may appear.
    const char* message;
    // Whether the window must end at the zoom that fits the figure. Most cases leave it out and
    // expect the zoom not to fit.
    bool fitted = false;
};

TEST_F(CharacterWindowTest, CommandsAndKeysGiveTheirModesCursorsAndMessages) {
    constexpr std::uint32_t kAll = kAllAxisLimits;
    const ModeCase cases[] = {
        {"N: translate", kAll, true, 'N', 0, 0, 0, kModeTranslate, kTranslateTool, "Translate",
         nullptr},
        {"S: scale", kAll, true, 'S', 0, 0, 0, kModeScale, kScaleTool, "Scale", nullptr},
        {"R: rotate", kAll, true, 'R', 0, 0, 0, kModeRotate, kRotateTool, "Rotate", nullptr},
        {"P: rotate the COG", kAll, true, 'P', 0, 0, 0, kModeRotateCog, kCogTool, "RotateCOG",
         nullptr},
        {"Z: zoom", kAll, true, 'Z', 0, 0, 0, kModeZoom, kZoomTool, "Zoom", nullptr},
        {"M: move", kAll, true, 'M', 0, 0, 0, kModeMove, kMoveTool, "Move", nullptr},
        {"T: turn", kAll, true, 'T', 0, 0, 0, kModeTurn, kTurnTool, "Turn", nullptr},
        {"Q: preview", kAll, true, 'Q', 0, 0, 0, kToolModePreviewArea, kPreviewTool, "Quick",
         nullptr},
        {"scale with only the translate bits", kTranslateAxes, true, 'S', 0, 0, 0,
         kModeCharacterEdit, kEditTool, nullptr, "No Axis Enabled!"},
        {"translate with nothing selected", kAll, false, 'N', 0, 0, 0, kModeCharacterEdit,
         kEditTool, nullptr, "No Segment Selected"},
        {"right click on zoom: fitted, back to edit", kAll, true, 0, 0, kZoomTool, 1,
         kModeCharacterEdit, kEditTool, nullptr, nullptr, true},
        {"Shift+Z: the same", kAll, true, 'Z', seam::kShift, 0, 0, kModeCharacterEdit, kEditTool,
         nullptr, nullptr, true},
        {"Ctrl+N does nothing in the window", kAll, true, 'N', seam::kControl, 0, 0,
         kModeCharacterEdit, kEditTool, nullptr, nullptr},
        {"Ctrl+S does nothing in the window", kAll, true, 'S', seam::kControl, 0, 0,
         kModeCharacterEdit, kEditTool, nullptr, nullptr},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Back to the edit tool first, so that a mode left by the case before cannot pass for the
        // result of this one.
        window->SendCommand(kEditTool);
        CharacterFlags = c.flags;
        window->editState->selected = c.selection ? walker->root : nullptr;
        // Far from the fitted zoom, which is above 1 for this figure, so the two agree only if the
        // case really fits the view.
        window->zoom = 0.5f;
        Messages();
        MouseKeyState = 0;
        if (c.key != 0) {
            // Translates the seam's modifier bits into those the window keeps: kControl becomes
            // kMouseCtrl and kShift becomes kMouseShift. They are cleared right after the key.
            MouseKeyState = static_cast<std::uint16_t>(
                ((c.modifiers & seam::kControl) != 0 ? kMouseCtrl : 0) |
                ((c.modifiers & seam::kShift) != 0 ? kMouseShift : 0));
            window->OnKeyDown(c.key);
            MouseKeyState = 0;
        } else {
            win::SendMessage(window->window, win::WM_COMMAND, win::MAKEWPARAM(c.command, c.code),
                             0);
        }
        Pump();
        EXPECT_EQ(ToolMode, c.mode);
        // The tools with ids from kZoomTool to kPreviewTool have their buttons on the button bar,
        // the others on the tools panel. The test relies on those ids lying together.
        const win::HWND panel = c.checked >= kZoomTool && c.checked <= kPreviewTool
                                    ? ButtonBarWindow()
                                    : ToolsPanelWindow();
        EXPECT_TRUE(Checked(panel, c.checked));
        EXPECT_EQ(window->ownCursor,
                  c.cursor != nullptr ? win::LoadCursor(win::ProgramInstance(), c.cursor) : nullptr);
        if (c.cursor != nullptr) {
            // Without this, a missing resource would give null on both sides of the comparison
            // above and pass.
            EXPECT_NE(window->ownCursor, nullptr) << "the cursor resource exists";
        }
        const std::vector<std::string> shown = Messages();
        if (c.message != nullptr)
            EXPECT_EQ(shown, std::vector<std::string>{c.message});
        else
            EXPECT_TRUE(shown.empty());
        String help;
        window->GetModeHelp(&help);
        EXPECT_GT(help.Length(), 1) << "every mode of the window has its status text";
        ViewState fitted;
        fitted.CopyViewFrom(*window);
        ZoomToFitFigure(fitted, walker, false, 1.0f);
        // Compares two truth values, so it also fails when a case that should leave the zoom alone
        // happens to fit it.
        EXPECT_EQ(window->zoom == fitted.zoom, c.fitted);
    }
}

TEST_F(CharacterWindowTest, AcceleratorsStillReachTheFrame) {
    // Typed through the queue, where the frame's accelerators are looked up. The same Ctrl+S given
    // straight to the window's OnKeyDown does nothing, as the table above checks.
    seam::TypeKey('S', seam::kControl);
    Pump();
    EXPECT_EQ(Messages(), std::vector<std::string>{"Trouble Saving Choreography"});
    EXPECT_EQ(ToolMode, kModeCharacterEdit);
}

TEST_F(CharacterWindowTest, AfterAnyDragTheEditButtonIsCheckedAgain) {
    const std::pair<char, std::uint16_t> tools[] = {
        {'N', kTranslateTool}, {'S', kScaleTool}, {'R', kRotateTool}, {'P', kCogTool},
        {'Z', kZoomTool},      {'M', kMoveTool},  {'T', kTurnTool}};
    // A new edit state has the root selected, so none of the segment tools is refused for want of
    // a selection.
    const auto [x, y] = JointPixel(window, walker->root);
    for (const auto& [key, tool] : tools) {
        SCOPED_TRACE(key);
        window->OnKeyDown(static_cast<std::uint16_t>(key));
        // Makes sure that the tool was really taken up; otherwise being in edit mode after the
        // drag would prove nothing.
        ASSERT_NE(ToolMode, kModeCharacterEdit);
        // All three events are queued before a single Pump, so the window handles the whole stroke
        // in one go.
        seam::PressButton(window->window, x, y);
        seam::MoveMouse(window->window, x + 5, y - 5);
        seam::ReleaseButton(window->window, x + 5, y - 5);
        Pump();
        EXPECT_EQ(ToolMode, kModeCharacterEdit);
        EXPECT_TRUE(Checked(ToolsPanelWindow(), kEditTool));
        EXPECT_FALSE(Checked(ToolsPanelWindow(), tool));
        EXPECT_EQ(MouseKeyState & kMouseHeldInCharacter, 0);
    }
}

TEST_F(CharacterWindowTest, BracketsStepThroughTheTreeAndWrapAround) {
    Segment* last = Part(walker, "rightleg");
    window->editState->selected = last;
    // The closing bracket steps forwards and the opening one back. The right leg is last in the
    // tree, so one step on wraps to the root and one step back returns to the leg.
    window->OnKeyDown(win::VK_OEM_6);
    EXPECT_EQ(window->editState->selected, walker->root);
    window->OnKeyDown(win::VK_OEM_4);
    EXPECT_EQ(window->editState->selected, last);
    window->OnKeyDown(win::VK_OEM_4);
    EXPECT_EQ(window->editState->selected, Part(walker, "leftleg"));
    EXPECT_EQ(window->editState->parent, walker->root);
}

TEST_F(CharacterWindowTest, TheNumericPadTurnsTheView) {
    const std::pair<std::uint16_t, std::uint16_t> keys[] = {
        {win::VK_NUMPAD0 + 7, kViewBirdsEye}, {win::VK_NUMPAD0 + 5, kViewTop},
        {win::VK_NUMPAD0 + 2, kViewFront}};
    for (const auto& [key, view] : keys) {
        window->OnKeyDown(key);
        EXPECT_EQ(window->viewNumber, view);
    }
}

TEST_F(CharacterWindowTest, KeysTheLimitButtonsAndTheVisibility) {
    const win::HWND info = InfoPanelWindow() != nullptr ? InfoPanelWindow() : nullptr;
    // Each digit flips one bit. The fixture starts with all of them on, so the first '1' turns
    // translation along x off and the second turns it on again.
    window->OnKeyDown('1');
    EXPECT_EQ(CharacterFlags & kTranslateX, 0u);
    window->OnKeyDown('9');
    EXPECT_EQ(CharacterFlags & kRotateLongitude, 0u);
    window->OnKeyDown('1');
    EXPECT_NE(CharacterFlags & kTranslateX, 0u);
    // This test does not open the panel itself, so the button is looked at only if there is one.
    if (info != nullptr) {
        EXPECT_TRUE(Checked(info, kTranslateLimitX));
    }

    window->editState->selected = Part(walker, "head");
    window->OnKeyDown('I');
    EXPECT_NE(Part(walker, "head")->displayMode & kDisplayHidden, 0);
    window->OnKeyDown('X');
    EXPECT_EQ(Part(walker, "head")->displayMode & kDisplayHidden, 0);
    EXPECT_NE(walker->root->displayMode & kDisplayHidden, 0) << "every segment complemented";
    window->OnKeyDown('X');
    EXPECT_NE(Part(walker, "head")->displayMode & kDisplayHidden, 0) << "complemented back";
    window->OnKeyDown('V');
    EXPECT_EQ(Part(walker, "head")->displayMode, kDisplayVector | kDisplayHidden)
        << "the draw mode keeps the hidden bit";
}

TEST_F(CharacterWindowTest, TheEditSegmentCommandOpensTheModellingWindow) {
    window->editState->selected = nullptr;
    // F2, as the codes of the function keys follow one another.
    window->OnKeyDown(win::VK_F1 + 1);
    Pump();
    EXPECT_EQ(Messages(), std::vector<std::string>{"No Segment Selected"});
    window->editState->selected = Part(walker, "head");
    window->OnKeyDown(win::VK_F1 + 1);
    Pump();
    Window* active = ActiveWindowObject();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->kind, kKindSculpt);
    EXPECT_EQ(Title(active), "SCULPTURE: [Front] head");
    // Deleting the segment closes its modelling window.
    seam::AnswerMessageBox(win::IDYES);
    window->editState->selected = Part(walker, "head");
    window->SendCommand(1414);
    Pump();
    EXPECT_EQ(Part(walker, "head"), nullptr);
    bool sculptOpen = false;
    ForEachWindow(kKindSculpt, nullptr, &sculptOpen, [](Window*, void* open) {
        *static_cast<bool*>(open) = true;
        // One open window settles the question, so the walk can stop here; CharacterWindows
        // returns 1 to go on through the list.
        return 0;
    });
    EXPECT_FALSE(sculptOpen);
}

TEST_F(CharacterWindowTest, NewWindowSharesTheEditStateAndTheSelection) {
    window->SendCommand(1430);
    Pump();
    const std::vector<CharacterWindow*> windows = CharacterWindows();
    ASSERT_EQ(windows.size(), 2u);
    // The same object, not an equal copy: a segment selected through one window is selected in the
    // other too.
    EXPECT_EQ(windows[0]->editState, windows[1]->editState);
    EXPECT_TRUE(windows[0]->ShowsSameData(windows[1]));
}

} // namespace
