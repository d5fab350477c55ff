// The Sculpt window's keys, help mode over every command, and the commands a flattened model
// refuses.

#include "app/Help.h"
#include "app/Notifications.h"
#include "sculpt/PasteBuffer.h"
#include "tests/sculpt/ui/SculptTestSupport.h"

#include "platform/HelpViewer.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>

namespace {

using namespace test;
namespace seam = win::seam;

// Stands in a row's mode column for "the key leaves the tool mode as it was". DoesWhatItsRowSays
// then compares with the mode it read just before the key, so no row can expect a real mode of -1.
constexpr std::int16_t kSame = -1;

// Sends keys to the window as typed input instead of calling its handlers. KeyCaseTest adds the
// table of rows to it; the longer arrow, help and flattened-model tests use it directly.
class SculptKeysTest : public SculptToolsFixture {
protected:
    // The window has the focus, as after a click into it.
    void Key(win::UINT key, unsigned modifiers = 0) {
        // The focus is set anew for each key, since a setup step or a dialog may have moved it and
        // typed keys go to the window that has it. The second Pump lets the key take effect, so a
        // caller can check the result as soon as Key returns.
        win::SetFocus(window->window);
        Pump();
        seam::TypeKey(key, modifiers);
        Pump();
    }
};

using T = SculptKeysTest;

// One key press and what must follow from it. What setup causes does not count against the key, as
// the test drains it first. A null setup or check is skipped.
struct KeyCase {
    const char* name;
    win::UINT key;
    unsigned modifiers;
    std::function<void(T&)> setup;
    // The exact ToolMode wanted after the key, or kSame.
    std::int16_t mode;
    // The full list of messages in their order, not a subset: one message too many fails the row.
    std::vector<std::string> messages;
    std::function<void(T&)> check;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// KeyCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << c.name;
}

// For the rows whose key must raise no message at all.
const std::vector<std::string> kNone;
constexpr unsigned kCtrl = seam::kControl;
constexpr unsigned kShift = seam::kShift;

// Builds the rows afresh on each call: once for the parameterised test, and again for each table
// row in EveryKeyIsDriven. Letters and digits stand for their own virtual-key codes, so a letter
// must be upper case. The names become test names, so they have to be unique and use only letters,
// digits and underscores.
std::vector<KeyCase> KeyCases() {
    return {
        {"TabGroupsConnected", win::VK_TAB, 0, [](T& t) { t.Select(2); }, kSame, kNone,
         [](T& t) { EXPECT_GT(t.box->editState->selection.Count(), 3u); }},
        {"OneLimitsX", '1', 0, nullptr, kSame, kNone,
         [](T&) {
             // The axis bits are all set at the start, which the CtrlOne row relies on, so a limit
             // shows as a cleared bit. The tool button is checked too because it has to follow the
             // flag.
             EXPECT_EQ(SculptFlags & kMoveX, 0u);
             EXPECT_FALSE(T::Pressed(10273));
         }},
        {"TwoLimitsY", '2', 0, nullptr, kSame, kNone,
         [](T&) { EXPECT_EQ(SculptFlags & kMoveY, 0u); }},
        {"FourLimitsScalingX", '4', 0, nullptr, kSame, kNone,
         [](T&) { EXPECT_EQ(SculptFlags & kScaleX, 0u); }},
        {"SixLimitsScalingZ", '6', 0, nullptr, kSame, kNone,
         [](T&) { EXPECT_EQ(SculptFlags & kScaleZ, 0u); }},
        {"SevenLimitsRotationX", '7', 0, nullptr, kSame, kNone,
         [](T&) { EXPECT_EQ(SculptFlags & kRotateX, 0u); }},
        {"EightLimitsRotationY", '8', 0, nullptr, kSame, kNone,
         [](T&) { EXPECT_EQ(SculptFlags & kRotateY, 0u); }},
        {"FiveLimitsScalingY", '5', 0, nullptr, kSame, kNone,
         [](T&) { EXPECT_EQ(SculptFlags & kScaleY, 0u); }},
        {"NineLimitsRotationZ", '9', 0, nullptr, kSame, kNone,
         [](T&) { EXPECT_EQ(SculptFlags & kRotateZ, 0u); }},
        {"CtrlOneLeavesTheLimits", '1', kCtrl, nullptr, kSame, kNone,
         [](T&) { EXPECT_EQ(SculptFlags & kAllAxisLimits, kAllAxisLimits); }},
        {"CtrlShiftTwoIsTwinView", '2', kCtrl | kShift, nullptr, kSame, kNone,
         [](T& t) { EXPECT_EQ(t.SculptWindows().size(), 2u); }},
        {"ShiftThreeTogglesTheGrid", '3', kShift, nullptr, kSame, kNone,
         [](T&) {
             // Both flags matter: the grid bit must come on while the Z bit stays set, or Shift
             // would have been ignored.
             EXPECT_NE(SculptFlags & kGridVisible, 0u);
             EXPECT_EQ(SculptFlags & kMoveZ, kMoveZ) << "not the Z limit";
         }},
        {"AAdds", 'A', 0, nullptr, kModeTemporaryAdd, kNone,
         [](T&) { EXPECT_TRUE(T::Pressed(kAddTool)); }},
        {"ShiftAAddsForGood", 'A', kShift, nullptr, kModePermanentAdd, kNone, nullptr},
        {"CtrlASelectsAll", 'A', kCtrl, nullptr, kModeEdit, kNone,
         [](T& t) { EXPECT_FALSE(t.box->editState->selection.Empty()); }},
        {"CtrlCCopies", 'C', kCtrl, [](T& t) { t.window->SendCommand(1136); }, kModeEdit, kNone,
         [](T&) { EXPECT_NE(PasteBuffer, nullptr); }},
        {"CAsksForAColourGroupAndLeavesTheColourToolUp", 'C', 0, nullptr, kModeEdit,
         {"No Material Selected"}, [](T&) { EXPECT_FALSE(T::Pressed(kColorTool)); }},
        {"FOpensTheFontDialogAndLeavesTheTextToolUp", 'F', 0, nullptr, kModeEdit, kNone,
         [](T&) {
             EXPECT_FALSE(T::Pressed(kTextTool));
             EXPECT_EQ(seam::TakeUnanswered().back(), "dialog #1543") << "Cancel is the default";
         }},
        {"WWithoutADecalOffersTheDecalList", 'W', 0, nullptr, kModeEdit,
         {"No Decal Selected.\n\nEdit the Decal List?"},
         [](T&) {
             EXPECT_FALSE(T::Pressed(kSizeDecalTool));
             // Only the last entry is compared, because the unanswered question itself can be
             // listed before the dialog that its default answer opens.
             EXPECT_EQ(seam::TakeUnanswered().back(), "dialog DlgDecalList") << "Yes is the default";
         }},
        {"BracketsMoveThroughTheStack", win::VK_OEM_4, 0, [](T& t) { t.MakeCurrent(4); }, kSame,
         kNone,
         [](T& t) {
             // A step through the stack may show as a new current point or as SPAN_AFTER on the
             // same point, so either one passes.
             EXPECT_TRUE(t.box->editState->currentPoint != t.Point(4) ||
                         (t.box->editState->editFlags & SPAN_AFTER) != 0);
             EXPECT_FALSE(T::Pressed(kPreviousSplineTool));
         }},
        {"ClosingBracketMovesOn", win::VK_OEM_6, 0, [](T& t) { t.MakeCurrent(4); }, kSame, kNone,
         [](T& t) {
             EXPECT_TRUE(t.box->editState->currentPoint != t.Point(4) ||
                         (t.box->editState->editFlags & SPAN_AFTER) != 0);
         }},
        {"DDeletes", 'D', 0, [](T& t) { t.Select(2); }, kModeEdit, kNone,
         [](T& t) { EXPECT_EQ(t.Point(2), nullptr); }},
        {"EExtrudes", 'E', 0, [](T& t) { t.Select(2); }, kModeExtrude, kNone,
         [](T&) { EXPECT_TRUE(T::Pressed(kExtrudeTool)); }},
        {"GGroups", 'G', 0, nullptr, kModeGroupRect, kNone, nullptr},
        {"CtrlGIsTheGlobalPreferences", 'G', kCtrl, nullptr, kSame, kNone,
         [](T&) {
             // Comparing the whole list also proves that no second dialog or message box came up.
             EXPECT_EQ(seam::TakeUnanswered(),
                       std::vector<std::string>{"dialog DlgGlobalSettings"});
         }},
        {"HHides", 'H', 0, [](T& t) { t.Select(2); }, kSame, kNone,
         [](T& t) {
             // The tool button has to stay down for as long as the points are hidden, so flag and
             // button are checked together.
             EXPECT_NE(t.box->editState->editFlags & POINTS_HIDDEN, 0u);
             EXPECT_TRUE(T::Pressed(kHideTool));
         }},
        {"CtrlIClosesTheInfoPanel", 'I', kCtrl, nullptr, kSame, kNone,
         [](T&) { EXPECT_EQ(InfoPanelWindow(), nullptr); }},
        {"KPeaks", 'K', 0, nullptr, kModeEdit, {"Nothing Grouped"}, nullptr},
        {"LLathes",
         'L',
         0,
         nullptr,
         kModeEdit,
         {"No Control Point Selected"},
         [](T&) { EXPECT_FALSE(T::Pressed(kLatheTool)); }},
        {"MMoves", 'M', 0, nullptr, kModePan, kNone, nullptr},
        {"OSmoothes", 'O', 0, nullptr, kModeEdit, {"Nothing Grouped"}, nullptr},
        {"PPlacesThePivot", 'P', 0, nullptr, kModePivot, kNone, nullptr},
        {"CtrlPIsTheSculpturePreferences", 'P', kCtrl, nullptr, kSame, kNone,
         [](T&) {
             EXPECT_EQ(seam::TakeUnanswered(), std::vector<std::string>{"dialog DlgSculptPrefs"});
         }},
        {"QPreviews", 'Q', 0, nullptr, kModePreview, kNone, nullptr},
        {"RRotates", 'R', 0, nullptr, kModeRotate, kNone, nullptr},
        {"SScales", 'S', 0, nullptr, kModeScale, kNone, nullptr},
        {"TTurns", 'T', 0, nullptr, kModeTurn, kNone, nullptr},
        {"CtrlTClosesTheToolPanel", 'T', kCtrl, nullptr, kSame, kNone,
         [](T&) { EXPECT_EQ(ToolsPanelWindow(), nullptr); }},
        {"UUndoes", 'U', 0,
         [](T& t) {
             // The undo is recorded while x is still 40 and the point is moved only afterwards. In
             // the other order the recorded x would be 7, and the key could not bring back the 40
             // the row expects.
             t.Select(2);
             t.window->RecordUndo(kUndoMove);
             t.Point(2)->position->x = 7.0f;
         },
         kModeEdit, kNone, [](T& t) { EXPECT_EQ(t.Point(2)->position->x, 40.0f); }},
        {"CtrlDOpensTheDecalList", 'D', kCtrl, nullptr, kSame, kNone,
         [](T&) {
             EXPECT_EQ(seam::TakeUnanswered(), std::vector<std::string>{"dialog DlgDecalList"});
         }},
        {"CtrlMOpensTheMaterialList", 'M', kCtrl, nullptr, kSame, kNone,
         [](T&) {
             EXPECT_EQ(seam::TakeUnanswered(), std::vector<std::string>{"dialog DlgMaterialList"});
         }},
        {"VWithoutADecalOffersTheDecalList", 'V', 0, nullptr, kModeEdit,
         {"No Decal Selected.\n\nEdit the Decal List?"},
         [](T&) {
             EXPECT_FALSE(T::Pressed(kGlueDecalTool));
             EXPECT_EQ(seam::TakeUnanswered().back(), "dialog DlgDecalList") << "Yes is the default";
         }},
        {"CtrlVPastes", 'V', kCtrl, nullptr, kSame, {"Nothing In Paste Buffer."}, nullptr},
        {"XBreaks",
         'X',
         0,
         nullptr,
         kModeEdit,
         {"No Control Point Selected"},
         [](T&) { EXPECT_FALSE(T::Pressed(kBreakTool)); }},
        {"CtrlXCuts", 'X', kCtrl, [](T& t) { t.window->SendCommand(1136); }, kModeEdit, kNone,
         [](T& t) { EXPECT_EQ(*t.box->baseSplines, nullptr); }},
        {"YInserts", 'Y', 0, [](T& t) { t.MakeCurrent(2); }, kSame, kNone,
         [](T& t) { EXPECT_EQ(CountPoints(*t.box->baseSplines), 21); }},
        {"ZZooms", 'Z', 0, nullptr, kModeZoom, kNone, nullptr},
        {"SemicolonComplementsThePoint", win::VK_OEM_1, 0, [](T& t) { t.MakeCurrent(2); },
         kModeEdit, kNone,
         [](T& t) { EXPECT_TRUE(t.box->editState->selection.Contains(t.Point(2))); }},
        {"CommaComplementsTheSpline", win::VK_OEM_COMMA, 0, [](T& t) { t.MakeCurrent(2); },
         kModeEdit, kNone, [](T& t) { EXPECT_GE(t.box->editState->selection.Count(), 3u); }},
        {"PeriodComplementsAll", win::VK_OEM_PERIOD, 0, nullptr, kModeEdit, kNone,
         [](T& t) { EXPECT_FALSE(t.box->editState->selection.Empty()); }},
        {"QuoteSnaps", win::VK_OEM_7, 0,
         [](T& t) {
             // 9.9 lies just under half of the 20-unit grid step, so the nearest grid line is 0
             // and not 20.
             t.Select(2);
             t.Point(2)->position->x = 9.9f;
         },
         kSame, kNone, [](T& t) { EXPECT_EQ(t.Point(2)->position->x, 0.0f); }},
        {"BackspaceDeletes",
         win::VK_BACK,
         0,
         nullptr,
         kModeEdit,
         {"No Control Point Selected"},
         nullptr},
        {"DeleteDeletes", win::VK_DELETE, 0, [](T& t) { t.Select(2); }, kModeEdit, kNone,
         [](T& t) { EXPECT_EQ(t.Point(2), nullptr); }},
        {"BackslashSnaps", win::VK_OEM_5, 0, nullptr, kSame, kNone,
         [](T&) { EXPECT_NE(SculptFlags & kSnapToGrid, 0u); }},
        {"EscapeEdits", win::VK_ESCAPE, 0, [](T& t) { t.window->SendCommand(kZoomTool); },
         kModeEdit, kNone, [](T&) { EXPECT_TRUE(T::Pressed(kEditTool)); }},
        {"EscapeLeavesHelpMode", win::VK_ESCAPE, 0, [](T&) { EnterHelpMode(); }, kModeEdit, kNone,
         nullptr},
        {"ReturnDeselects", win::VK_RETURN, 0, [](T& t) { t.Select(2); }, kModeEdit, kNone,
         [](T& t) { EXPECT_TRUE(t.box->editState->selection.Empty()); }},
        {"ReturnPastesAtThePivot", win::VK_RETURN, 0,
         [](T& t) {
             // The two points go through commands 1114 and 1116, which leaves a paste waiting for
             // Return to place it.
             t.Select(2);
             t.Select(3);
             t.window->SendCommand(1114);
             t.window->SendCommand(1116);
         },
         kModeEdit, kNone,
         [](T& t) {
             // The sample starts with 20 points, and pasting the two selected ones makes 22.
             EXPECT_EQ(CountPoints(*t.box->baseSplines), 22);
             EXPECT_NE(t.box->dirty & kDirtyModel, 0u);
         }},
        {"ReturnExtrudes", win::VK_RETURN, 0,
         [](T& t) {
             // Here Return has to finish an extrusion, not deselect as in the plain row. Only
             // growth beyond the 20 points is required, not an exact count.
             t.Select(2);
             t.Select(3);
             t.window->SendCommand(kExtrudeTool);
         },
         kModeEdit, kNone, [](T& t) { EXPECT_GT(CountPoints(*t.box->baseSplines), 20); }},
        {"NumericPadFiveIsTheTopView", win::VK_NUMPAD0 + 5, 0, nullptr, kSame, kNone,
         [](T& t) { EXPECT_EQ(t.window->viewNumber, kViewTop); }},
        {"NumericPadSevenIsTheBirdsEyeView", win::VK_NUMPAD0 + 7, 0, nullptr, kSame, kNone,
         [](T& t) { EXPECT_EQ(t.window->viewNumber, kViewBirdsEye); }},
    };
}

// Joins the fixture with the row parameter. GoogleTest builds a new fixture object for each row,
// so a row does not inherit the box or the window of the one before.
class KeyCaseTest : public SculptKeysTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyCaseTest, DoesWhatItsRowSays) {
    const KeyCase& c = GetParam();
    if (c.setup)
        c.setup(*this);
    // Whatever setup queued, said or left unanswered is handled and thrown away here, so that
    // everything seen later comes from the key.
    Pump();
    Messages();
    seam::TakeUnanswered();
    // Read after setup, because setup may choose a tool itself, as the EscapeEdits row does with
    // the zoom tool.
    const std::int16_t before = ToolMode;
    Key(c.key, c.modifiers);
    EXPECT_EQ(ToolMode, c.mode == kSame ? before : c.mode);
    EXPECT_EQ(Messages(), c.messages);
    // The unanswered dialogs are left for the row's own check. Taking them earlier would give the
    // checks that call back() an empty list.
    if (c.check)
        c.check(*this);
}

// Without the name function the tests would be numbered by row, and their names would shift
// whenever a row is inserted.
INSTANTIATE_TEST_SUITE_P(Keys, KeyCaseTest, ::testing::ValuesIn(KeyCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Every key of the table has a case.
TEST(SculptKeyTable, EveryKeyIsDriven) {
    // Guards the table against growing without its tests: a key added to KeyTable with an action
    // but no case here fails under its key code.
    for (const SculptWindow::KeyRow& row : SculptWindow::KeyTable()) {
        // A variant that does nothing needs no case, so it counts as driven from the start.
        bool plain = row.plain == SculptWindow::KeyAction::kNothing;
        bool ctrl = row.ctrl == SculptWindow::KeyAction::kNothing;
        for (const KeyCase& c : KeyCases()) {
            if (c.key != row.key)
                continue;
            // Only Ctrl decides which side a case covers. 'A' with Shift counts as plain, and '2'
            // with Ctrl and Shift counts as the Ctrl variant.
            plain = plain || (c.modifiers & kCtrl) == 0;
            ctrl = ctrl || (c.modifiers & kCtrl) != 0;
        }
        // The keys whose Ctrl variant is the plain one, or a command the table test drives.
        const bool ctrlElsewhere = row.ctrl == row.plain && row.ctrlId == row.plainId;
        EXPECT_TRUE(plain) << row.key;
        // The Ctrl side passes in three ways: a case of its own or no action, the same action and
        // command as the plain key, or kRun. The plain side above has no such exceptions.
        EXPECT_TRUE(ctrl || ctrlElsewhere || row.ctrl == SculptWindow::KeyAction::kRun) << row.key;
    }
}

// The three presses build on one another, so each step is measured from a value that the earlier
// ones left known.
TEST_F(SculptKeysTest, ArrowsMoveTheSelectionAPixelOrOneGridStepAlongTheViewsAxes) {
    Select(2);
    const Vector3 start = *Point(2)->position;
    Key(win::VK_RIGHT);
    // One pixel is 1 / zoom model units: at a zoom of 2 the point would move by 0.5.
    EXPECT_NEAR(Point(2)->position->x, start.x + 1.0f / window->zoom, 1e-4f);
    // With snapping on, the same kind of key moves by the grid step of 20 instead of a pixel. The
    // first press changed only x, so start.y is still the right base for the comparison.
    SculptFlags |= kSnapToGrid;
    Key(win::VK_UP);
    EXPECT_FLOAT_EQ(Point(2)->position->y, start.y + 20.0f);
    // In the Top view up is away from the viewer along -z, and the snapped step is the grid's.
    window->SetView(kViewTop);
    // Read again because both earlier presses have moved the point.
    const Vector3 before = *Point(2)->position;
    Key(win::VK_UP);
    // Only the length of the step is checked here, not its sign; y must stay put, since this
    // view's up axis is z.
    EXPECT_FLOAT_EQ(std::abs(Point(2)->position->z - before.z), 20.0f);
    EXPECT_FLOAT_EQ(Point(2)->position->y, before.y);
    // The attached stack moves along.
    EXPECT_EQ(box->displaySplines->first->next->position->z, Point(2)->position->z);
}

// ---- help mode ----------------------------------------------------------------------

TEST_F(SculptKeysTest, InHelpModeEveryCommandShowsItsHelpAndRunsNothing) {
    // Read once before the loop, so a flag changed by any command fails in its own round and in
    // the later ones.
    const std::uint32_t flags = box->editState->editFlags;
    // Walks the whole command table, so a new command is covered without a change here.
    for (const SculptWindow::CommandRow& row : SculptWindow::CommandTable()) {
        SCOPED_TRACE(row.id);
        // Each command ends help mode, so it has to be entered again every round. The assertion
        // matters: outside help mode SendCommand would really run the command, Exit included.
        EnterHelpMode();
        ASSERT_EQ(ToolMode, kToolModeHelp);
        // Cleared each round, so that any bit set afterwards was set by this command.
        box->dirty = 0;
        window->SendCommand(row.id);
        Pump();
        EXPECT_NE(ToolMode, kToolModeHelp) << "help mode ends";
        EXPECT_EQ(box->dirty, 0u);
        EXPECT_EQ(box->editState->editFlags, flags);
        // These are assertions because the next round uses the same window; going on after the
        // frame or the view had closed would work on destroyed windows.
        ASSERT_TRUE(win::IsWindow(FrameWindow())) << "Exit does not close the frame";
        ASSERT_EQ(SculptWindows().size(), 1u);
        EXPECT_NE(InfoPanelWindow(), nullptr);
        // The command's page, or the contents for a command without one.
        const std::string page = seam::ShownHelpPage();
        // The page is named after the command id: 1136 gives "1136.html".
        EXPECT_TRUE(page == std::to_string(row.id) + ".html" || page == "contents.html") << page;
        EXPECT_TRUE(Messages().empty());
        EXPECT_TRUE(seam::TakeUnanswered().empty());
    }
}

// The counterpart of the help-mode test: outside help mode the same kind of command does close the
// frame. The window must not be used after this.
TEST_F(SculptKeysTest, ExitClosesTheFrame) {
    window->SendCommand(1990);
    Pump();
    EXPECT_FALSE(win::IsWindow(FrameWindow()));
}

// ---- the flattened model ------------------------------------------------------------

TEST_F(SculptKeysTest, AFlattenedModelRefusesEveryEditAndStillSavesExportsAndViews) {
    // These commands are sent with notification code 0. The ids in commits are refused when a
    // field's edit is committed, so they need EditCommitCode.
    const std::uint16_t refused[] = {1110,  1112,  1114,  1116,  1118,  1120,  1122,  1124,  1125,
                                     1126,  1128,  1130,  1132,  1134,  1136,  1140,  1146,  1150,
                                     10220, 10221, 10222, 10252, 10253, 10254, 10255, 10256, 10257,
                                     10260, 10262, 10266, 10267, 10268, 10269, 10280, 10281, 10282};
    const std::uint16_t commits[] = {10283, 10284, 10285, 10291, 10292, 10293, 10298, 10299, 10300};
    Select(2);
    window->SendCommand(1159);
    ASSERT_NE(box->editState->editFlags & FLATTEN_MODE, 0u);
    // Selected again after flattening, so that the count of one point checked after each refusal
    // is known to hold at the start.
    Select(2);
    // Set so that the save at the end has something to clear; on a clean model its check would
    // pass without any save.
    box->dirty = kDirtyModel;
    const auto refuses = [this](std::uint16_t id, std::uint16_t code) {
        SCOPED_TRACE(id);
        // Starts from a mode other than edit, so that kModeEdit afterwards shows that the refusal
        // itself switched back.
        ToolMode = kModeZoom;
        WinMessage command{};
        // The message is built by hand because the notification code travels in the high word of
        // wParam, above the id, and SendCommand is given only an id.
        command.Set(window->window, win::WM_COMMAND, win::MAKEWPARAM(id, code), 0);
        window->OnCommand(&command);
        Pump();
        EXPECT_EQ(Messages(),
                  std::vector<std::string>{"Cannot Perform Operation\n\nWhile Flattened."});
        EXPECT_EQ(ToolMode, kModeEdit);
        EXPECT_TRUE(Pressed(kEditTool));
        EXPECT_EQ(CountPoints(*box->baseSplines), 20);
        EXPECT_EQ(box->editState->selection.Count(), 1u);
        // The refusal's own message box may be listed as unanswered. The rfind from position 0 is
        // a prefix test, so any entry of another kind means that a dialog opened.
        for (const std::string& what : seam::TakeUnanswered())
            EXPECT_EQ(what.rfind("message box", 0), 0u) << "no dialog: " << what;
    };
    for (const std::uint16_t id : refused)
        refuses(id, 0);
    for (const std::uint16_t id : commits)
        refuses(id, EditCommitCode);

    // A field that only got the focus is no edit.
    WinMessage focus{};
    focus.Set(window->window, win::WM_COMMAND, win::MAKEWPARAM(kAlphaField, 0), 0);
    window->OnCommand(&focus);
    EXPECT_TRUE(Messages().empty());

    window->SendCommand(1148);
    EXPECT_EQ(box->dirty & kDirtyModel, 0u) << "saved";
    window->SendCommand(kZoomTool);
    // The last refusal left the mode at kModeEdit, so kModeZoom can only come from this command.
    EXPECT_EQ(ToolMode, kModeZoom);
    window->SendCommand(1152);
    // The last refusal took its own entries, so the single one here belongs to the export.
    EXPECT_EQ(seam::TakeUnanswered().size(), 1u) << "the export asks for its file";
    EXPECT_TRUE(Messages().empty());
}

} // namespace
