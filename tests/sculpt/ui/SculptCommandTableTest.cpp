// Every command of the Sculpt window from where the user gives it: the menu, a left, right
// or Shift click on its tool, a list's choice, a field's commit. One table of cases covers
// every row of the window's command table; help mode and the flattened model's refusal are
// walked over every id.

#include "app/Help.h"
#include "geometry/Group.h"
#include "sculpt/ModelView.h"
#include "sculpt/PasteBuffer.h"
#include "sculpt/SplineList.h"
#include "tests/sculpt/ui/SculptTestSupport.h"

#include "platform/HelpViewer.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>

namespace {

using namespace test;
namespace seam = win::seam;

constexpr std::int16_t kSame = -1;

class SculptCommandTableTest : public SculptToolsFixture {
protected:
    // The menu of the active window holds the command: a click on it when it is an item of
    // one of the bar's popups, else the frame's WM_COMMAND that a submenu's item sends.
    bool ChooseMenuCommand(std::uint16_t id) {
        const win::HMENU bar = win::GetMenu(FrameWindow());
        for (int popup = 0; popup < win::GetMenuItemCount(bar); ++popup) {
            const win::HMENU items = win::GetSubMenu(bar, popup);
            for (int i = 0; i < win::GetMenuItemCount(items); ++i) {
                if (win::GetMenuItemID(items, i) == id) {
                    const bool chosen = seam::ChooseMenuItem(FrameWindow(), popup, id);
                    Pump();
                    return chosen;
                }
            }
        }
        char text[256] = {};
        if (win::GetMenuString(bar, id, text, sizeof text, win::MF_BYCOMMAND) <= 0)
            return false;
        win::SendMessage(FrameWindow(), win::WM_COMMAND, id, 0);
        Pump();
        return true;
    }
};

enum class Way { kMenu, kLeft, kRight, kShift, kChoice };

struct Case {
    const char* name;
    std::uint16_t id;
    Way way;
    // Run before; null: nothing.
    std::function<void(SculptCommandTableTest&)> setup;
    std::int16_t mode;  // ToolMode afterwards; kSame: as before
    const char* cursor; // the window's own cursor afterwards; null: none
    std::vector<std::string> messages;
    bool changesModel;
    std::function<void(SculptCommandTableTest&)> check;
    // Combo choice for kChoice.
    int choice = 0;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

using T = SculptCommandTableTest;

const std::vector<std::string> kNone;

void SelectAllPoints(T& t) {
    t.window->SendCommand(1136);
}

// Point 2 (40, 40, -40) selected with its display copy, and current.
void SelectCorner(T& t) {
    t.Select(2);
    t.MakeCurrent(2);
}

int Count(const T& t) {
    return CountPoints(*t.box->baseSplines);
}

int CountSplinesOf(const Spline* list) {
    int n = 0;
    for (; list != nullptr; list = list->next)
        ++n;
    return n;
}

std::vector<Case> Cases() {
    return {
        // ---- the menu ----
        {"Preferences", 1100, Way::kMenu, nullptr, kModeEdit, nullptr, kNone, false,
         [](T&) {
             EXPECT_EQ(seam::TakeUnanswered(), std::vector<std::string>{"dialog DlgSculptPrefs"});
         }},
        {"Undo", 1110, Way::kMenu,
         [](T& t) {
             t.Select(2);
             t.window->RecordUndo(kUndoMove);
             t.Point(2)->position->x = 7.0f;
         },
         kModeEdit, nullptr, kNone, true, [](T& t) { EXPECT_EQ(t.Point(2)->position->x, 40.0f); }},
        {"Cut", 1112, Way::kMenu, SelectAllPoints, kModeEdit, nullptr, kNone, true,
         [](T& t) {
             EXPECT_NE(PasteBuffer, nullptr);
             EXPECT_EQ(*t.box->baseSplines, nullptr);
         }},
        {"CutOfTheCurrentPointAloneKeepsIt",
         1112,
         Way::kMenu,
         [](T& t) {
             const auto [x, y] = PixelOf(*t.window, *t.Point(2)->position);
             seam::Click(t.window->window, x, y);
             t.Pump();
         },
         kModeEdit,
         nullptr,
         {"Nothing Grouped"},
         false,
         [](T& t) { EXPECT_EQ(Count(t), 20); }},
        {"Copy", 1114, Way::kMenu, SelectAllPoints, kModeEdit, nullptr, kNone, false,
         [](T& t) {
             EXPECT_NE(PasteBuffer, nullptr);
             EXPECT_EQ(Count(t), 20);
         }},
        {"PasteOfNothing",
         1116,
         Way::kMenu,
         nullptr,
         kModeEdit,
         nullptr,
         {"Nothing In Paste Buffer."},
         false,
         nullptr},
        {"Paste", 1116, Way::kMenu,
         [](T& t) {
             SelectAllPoints(t);
             t.window->SendCommand(1114);
         },
         kModePaste, "Paste", kNone, false, nullptr},
        {"Delete", 1118, Way::kMenu, SelectCorner, kModeEdit, nullptr, kNone, true,
         [](T& t) { EXPECT_EQ(t.Point(2), nullptr); }},
        {"FlipX", 1120, Way::kMenu, SelectCorner, kSame, nullptr, kNone, true,
         [](T& t) { EXPECT_EQ(t.Point(2)->position->x, -40.0f); }},
        {"FlipY", 1122, Way::kMenu, SelectCorner, kSame, nullptr, kNone, true,
         [](T& t) { EXPECT_EQ(t.Point(2)->position->y, -40.0f); }},
        {"FlipZ", 1124, Way::kMenu, SelectCorner, kSame, nullptr, kNone, true,
         [](T& t) { EXPECT_EQ(t.Point(2)->position->z, 40.0f); }},
        {"SnapSelected", 1125, Way::kMenu,
         [](T& t) {
             SelectCorner(t);
             t.Point(2)->position->x = -14.7f;
         },
         kSame, nullptr, kNone, true, [](T& t) { EXPECT_EQ(t.Point(2)->position->x, -20.0f); }},
        {"ComplementPoint", 1126, Way::kMenu, [](T& t) { t.MakeCurrent(2); }, kModeEdit, nullptr,
         kNone, false, [](T& t) { EXPECT_TRUE(t.box->editState->selection.Contains(t.Point(2))); }},
        {"ComplementSpline", 1128, Way::kMenu, [](T& t) { t.MakeCurrent(2); }, kModeEdit, nullptr,
         kNone, false, [](T& t) { EXPECT_GE(t.box->editState->selection.Count(), 3u); }},
        {"GroupConnected", 1130, Way::kMenu, SelectCorner, kModeEdit, nullptr, kNone, false,
         [](T& t) { EXPECT_GT(t.box->editState->selection.Count(), 3u); }},
        {"ComplementAll", 1132, Way::kMenu, nullptr, kModeEdit, nullptr, kNone, false,
         [](T& t) { EXPECT_FALSE(t.box->editState->selection.Empty()); }},
        {"DeselectAll", 1134, Way::kMenu, SelectAllPoints, kModeEdit, nullptr, kNone, false,
         [](T& t) { EXPECT_TRUE(t.box->editState->selection.Empty()); }},
        {"SelectAll", 1136, Way::kMenu, nullptr, kModeEdit, nullptr, kNone, false,
         [](T& t) { EXPECT_FALSE(t.box->editState->selection.Empty()); }},
        {"ClearSegment", 1140, Way::kMenu, nullptr, kModeEdit, nullptr, kNone, true,
         [](T& t) { EXPECT_EQ(*t.box->baseSplines, nullptr); }},
        {"ClearSurfaceMap", 1142, Way::kMenu, nullptr, kModeEdit, nullptr, kNone, false,
         [](T&) {
             EXPECT_EQ(T::ComboItems(ButtonBarWindow(), kDecalList),
                       std::vector<std::string>{"No Decals"});
         }},
        {"ClearPatchColor", 1144, Way::kMenu, nullptr, kModeEdit, nullptr, kNone, true, nullptr},
        {"RevertOfAnUnchangedModelAsksNothing", 1146, Way::kMenu, nullptr, kSame, nullptr, kNone,
         false, nullptr},
        {"Save", 1148, Way::kMenu, [](T& t) { t.box->dirty |= kDirtyModel; }, kSame, nullptr, kNone,
         false, [](T& t) { EXPECT_EQ(t.box->dirty & kDirtyModel, 0u); }},
        {"SaveAs", 1149, Way::kMenu, nullptr, kSame, nullptr, kNone, false,
         [](T&) {
             EXPECT_EQ(seam::TakeUnanswered(), std::vector<std::string>{"dialog DlgStringRequest"});
         }},
        {"Import", 1150, Way::kMenu, nullptr, kSame, nullptr, kNone, false,
         [](T& t) {
             EXPECT_EQ(seam::TakeUnanswered().size(), 1u);
             EXPECT_EQ(Count(t), 20);
         }},
        {"ExportAll", 1152, Way::kMenu, nullptr, kSame, nullptr, kNone, false,
         [](T&) { EXPECT_EQ(seam::TakeUnanswered().size(), 1u); }},
        {"ExportSelectedOfNothing",
         1154,
         Way::kMenu,
         nullptr,
         kSame,
         nullptr,
         {"None Selected"},
         false,
         nullptr},
        {"DecalList", 1156, Way::kMenu, nullptr, kSame, nullptr, kNone, false,
         [](T&) {
             EXPECT_EQ(seam::TakeUnanswered(), std::vector<std::string>{"dialog DlgDecalList"});
         }},
        {"MaterialList", 1158, Way::kMenu, nullptr, kSame, nullptr, kNone, false,
         [](T&) {
             EXPECT_EQ(seam::TakeUnanswered(), std::vector<std::string>{"dialog DlgMaterialList"});
         }},
        {"Flatten", 1159, Way::kMenu, SelectCorner, kModeEdit, nullptr, kNone, false,
         [](T& t) {
             EXPECT_NE(t.box->editState->editFlags & FLATTEN_MODE, 0u);
             EXPECT_TRUE(t.box->editState->selection.Empty());
             char text[64] = {};
             win::GetMenuString(win::GetMenu(FrameWindow()), 1159, text, sizeof text,
                                win::MF_BYCOMMAND);
             EXPECT_STREQ(text, "Unflatten Segment");
             t.window->SendCommand(1159);
             EXPECT_EQ(t.box->editState->editFlags & FLATTEN_MODE, 0u);
             win::GetMenuString(win::GetMenu(FrameWindow()), 1159, text, sizeof text,
                                win::MF_BYCOMMAND);
             EXPECT_STREQ(text, "Flatten Segment");
         }},
        {"NewWindow", 1170, Way::kMenu, nullptr, kSame, nullptr, kNone, false,
         [](T& t) { EXPECT_EQ(t.SculptWindows().size(), 2u); }},
        {"Tutorials",
         1962,
         Way::kMenu,
         nullptr,
         kSame,
         nullptr,
         {"Could Not Open Help File [Zentor.hlp]."},
         false,
         nullptr},
        {"TwinView", 1964, Way::kMenu, nullptr, kSame, nullptr, kNone, false,
         [](T& t) {
             const auto windows = t.SculptWindows();
             ASSERT_EQ(windows.size(), 2u);
             EXPECT_EQ(windows[0]->viewNumber, kViewTop);
             EXPECT_EQ(windows[1]->viewNumber, kViewFront);
             EXPECT_EQ(windows[1]->segment, t.box);
         }},
        {"SnapShot", 1965, Way::kMenu, nullptr, kSame, nullptr, kNone, false, nullptr},
        {"View", 1966, Way::kMenu, nullptr, kSame, nullptr, kNone, false,
         [](T&) {
             EXPECT_EQ(seam::TakeUnanswered(), std::vector<std::string>{"dialog DlgViewSettings"});
         }},
        {"Global", 1968, Way::kMenu, nullptr, kSame, nullptr, kNone, false,
         [](T&) {
             EXPECT_EQ(seam::TakeUnanswered(),
                       std::vector<std::string>{"dialog DlgGlobalSettings"});
         }},
        {"TemplateList", 1970, Way::kMenu, nullptr, kSame, nullptr, kNone, false,
         [](T&) {
             EXPECT_EQ(seam::TakeUnanswered(),
                       std::vector<std::string>{"dialog DlgTemplateSettings"});
         }},
        {"UsingHelp", 1972, Way::kMenu, nullptr, kSame, nullptr, kNone, false,
         [](T&) { EXPECT_FALSE(seam::ShownHelpPage().empty()); }},
        {"Contents", 1974, Way::kMenu, nullptr, kSame, nullptr, kNone, false,
         [](T&) { EXPECT_FALSE(seam::ShownHelpPage().empty()); }},
        {"InfoPanel", 1976, Way::kMenu, nullptr, kSame, nullptr, kNone, false,
         [](T& t) {
             EXPECT_EQ(InfoPanelWindow(), nullptr);
             t.window->SendCommand(1976);
             EXPECT_NE(InfoPanelWindow(), nullptr);
         }},
        {"ToolPanel", 1978, Way::kMenu, nullptr, kSame, nullptr, kNone, false,
         [](T&) { EXPECT_EQ(ToolsPanelWindow(), nullptr); }},
        {"About", 1980, Way::kMenu, nullptr, kSame, nullptr, kNone, false,
         [](T&) {
             EXPECT_EQ(seam::TakeUnanswered(), std::vector<std::string>{"dialog DlgAbout"});
         }},
        {"ArrangeIcons", 1982, Way::kMenu, nullptr, kSame, nullptr, kNone, false, nullptr},
        {"Cascade", 1984, Way::kMenu, nullptr, kSame, nullptr, kNone, false, nullptr},
        {"TileVertically", 1985, Way::kMenu, nullptr, kSame, nullptr, kNone, false, nullptr},
        {"Tile", 1986, Way::kMenu, nullptr, kSame, nullptr, kNone, false, nullptr},
        {"CloseAll", 1988, Way::kMenu, nullptr, kSame, nullptr, kNone, false,
         [](T& t) { EXPECT_TRUE(t.SculptWindows().empty()); }},
        {"SaveChoreographyAs",
         1992,
         Way::kMenu,
         nullptr,
         kSame,
         nullptr,
         {"Trouble Saving Choreography"},
         false,
         nullptr},
        {"SaveChoreography",
         1994,
         Way::kMenu,
         nullptr,
         kSame,
         nullptr,
         {"Trouble Saving Choreography"},
         false,
         nullptr},
        {"OpenChoreography",
         1996,
         Way::kMenu,
         nullptr,
         kSame,
         nullptr,
         kNone,
         false,
         nullptr},
        {"NewChoreography", 1998, Way::kMenu, nullptr, kSame, nullptr, kNone, false,
         [](T& t) { EXPECT_TRUE(t.SculptWindows().empty()); }},
        {"HelpMode", 9987, Way::kMenu, nullptr, kToolModeHelp, nullptr, kNone, false,
         [](T&) { LeaveHelpMode(); }},

        // ---- the button bar ----
        {"NewTool", 10701, Way::kLeft, nullptr, kSame, nullptr, kNone, false,
         [](T& t) { EXPECT_TRUE(t.SculptWindows().empty()); }},
        {"OpenTool",
         10702,
         Way::kLeft,
         nullptr,
         kSame,
         nullptr,
         kNone,
         false,
         nullptr},
        {"SaveTool",
         10703,
         Way::kLeft,
         nullptr,
         kSame,
         nullptr,
         {"Trouble Saving Choreography"},
         false,
         nullptr},
        {"Zoom", 10211, Way::kLeft, nullptr, kModeZoom, "Zoom", kNone, false,
         [](T&) { EXPECT_TRUE(T::Pressed(kZoomTool)); }},
        {"ZoomToFit", 10211, Way::kRight, [](T& t) { t.window->zoom = 0.2f; }, kModeEdit, nullptr,
         kNone, false,
         [](T& t) {
             ViewState fitted;
             fitted.CopyViewFrom(*t.window);
             ZoomToFit(fitted, *t.box);
             EXPECT_FLOAT_EQ(t.window->zoom, fitted.zoom);
             EXPECT_TRUE(T::Pressed(kEditTool));
         }},
        {"Move", 10212, Way::kLeft, nullptr, kModePan, "Move", kNone, false, nullptr},
        {"Turn", 10213, Way::kLeft, nullptr, kModeTurn, "Turn", kNone, false, nullptr},
        {"ViewList", 10214, Way::kChoice, nullptr, kSame, nullptr, kNone, false,
         [](T& t) {
             EXPECT_EQ(t.window->viewNumber, kViewTop);
             EXPECT_EQ(T::Title(t.window), "SCULPTURE: [Top] box");
         },
         4},
        {"AddGroupOfNothing",
         10220,
         Way::kLeft,
         nullptr,
         kSame,
         nullptr,
         {"Nothing Grouped"},
         false,
         nullptr},
        {"AddGroup", 10220, Way::kLeft,
         [](T& t) {
             SelectCorner(t);
             seam::AnswerDialog({[](win::HWND dialog) {
                 win::SetDlgItemText(dialog, 4, "lid");
                 win::SendMessage(dialog, win::WM_COMMAND, 1, 0);
             }});
         },
         kSame, nullptr, kNone, false,
         [](T& t) {
             ASSERT_NE(t.box->groups, nullptr);
             EXPECT_STREQ(t.box->groups->name.CStr(), "lid");
             EXPECT_EQ(T::ComboItems(ButtonBarWindow(), kGroupList),
                       std::vector<std::string>{"lid"});
         }},
        {"RemoveGroup", 10221, Way::kLeft,
         [](T& t) {
             SelectCorner(t);
             CreateGroup(t.box->editState->selection.First(), String("lid"), &t.box->groups,
                         Vector3{});
             t.box->editState->currentGroupName = String("lid");
         },
         kSame, nullptr, kNone, false, [](T& t) { EXPECT_EQ(t.box->groups, nullptr); }},
        {"GroupList", 10222, Way::kChoice,
         [](T& t) {
             t.Select(2);
             t.Select(3);
             CreateGroup(t.box->editState->selection.First(), String("lid"), &t.box->groups,
                         Vector3{});
             ClearPointSelection(&t.box->editState->selection);
             t.window->FillButtonBar();
         },
         kSame, nullptr, kNone, false,
         [](T& t) {
             EXPECT_EQ(t.box->editState->selection.Count(), 2u);
             EXPECT_STREQ(t.box->editState->currentGroupName.CStr(), "lid");
         }},
        {"DecalChoiceOfNoDecals", 10232, Way::kChoice, nullptr, kSame, nullptr, kNone, false,
         [](T& t) { EXPECT_EQ(t.box->editState->currentDecal, nullptr); }},
        {"MaterialChoiceOfNoMaterials", 10242, Way::kChoice, nullptr, kSame, nullptr, kNone, false,
         [](T& t) { EXPECT_EQ(t.box->editState->currentColorGroup, nullptr); }},
        {"Preview", 10245, Way::kLeft, nullptr, kModePreview, "Quick", kNone, false, nullptr},
        {"PreviewSettings", 10245, Way::kRight, nullptr, kModeEdit, nullptr, kNone, false, nullptr},

        // ---- the Tools panel ----
        {"Edit", 10251, Way::kLeft, [](T& t) { t.window->SendCommand(10212); }, kModeEdit, nullptr,
         kNone, false, [](T&) { EXPECT_TRUE(T::Pressed(kEditTool)); }},
        {"TemporaryAdd", 10252, Way::kLeft, nullptr, kModeTemporaryAdd, "Add", kNone, false,
         [](T&) {
             EXPECT_TRUE(T::Pressed(kAddTool));
             EXPECT_FALSE(T::Pressed(kEditTool));
         }},
        {"PermanentAdd", 10252, Way::kRight, SelectCorner, kModePermanentAdd, "Add", kNone, false,
         [](T& t) {
             EXPECT_EQ(t.box->editState->currentPoint, nullptr);
             EXPECT_NE(t.window->flags & kViewWaitingForPress, 0u);
         }},
        {"PermanentAddWithShift", 10252, Way::kShift, nullptr, kModePermanentAdd, "Add", kNone,
         false, nullptr},
        {"BreakWithoutAPoint",
         10253,
         Way::kLeft,
         nullptr,
         kModeEdit,
         nullptr,
         {"No Control Point Selected"},
         false,
         nullptr},
        {"Break", 10253, Way::kLeft,
         [](T& t) {
             // A spline of four points, cut after its second.
             t.Type(kPointNumberField, "-2");
             t.window->SendCommand(kInsertTool);
             t.Type(kPointNumberField, "-2");
         },
         kModeEdit, nullptr, kNone, true,
         [](T& t) { EXPECT_EQ(CountSplinesOf(*t.box->baseSplines), 9); }},
        {"Unattach", 10253, Way::kRight, [](T& t) { t.Type(kPointNumberField, "4"); }, kModeEdit,
         nullptr, kNone, true,
         [](T& t) {
             EXPECT_EQ(t.Point(4)->attachedTo, nullptr);
             EXPECT_EQ(t.Point(4)->attachedBelow, nullptr);
         }},
        {"PeakOfNothing",
         10254,
         Way::kLeft,
         nullptr,
         kModeEdit,
         nullptr,
         {"Nothing Grouped"},
         false,
         nullptr},
        {"Peak", 10254, Way::kLeft,
         [](T& t) {
             SelectCorner(t);
             t.Point(2)->flags |= kSmooth;
         },
         kModeEdit, nullptr, kNone, true, [](T& t) { EXPECT_EQ(t.Point(2)->flags & kSmooth, 0); }},
        {"Smooth", 10255, Way::kLeft, SelectCorner, kModeEdit, nullptr, kNone, true,
         [](T& t) { EXPECT_NE(t.Point(2)->flags & kSmooth, 0); }},
        {"GroupRectangle", 10256, Way::kLeft, nullptr, kModeGroupRect, "Group", kNone, false,
         nullptr},
        {"GroupOutline", 10256, Way::kRight, nullptr, kModeGroupOutline, "Group", kNone, false,
         [](T& t) { EXPECT_NE(t.window->flags & kViewWaitingForPress, 0u); }},
        {"HideOfNothing",
         10257,
         Way::kLeft,
         nullptr,
         kSame,
         nullptr,
         {"Nothing Grouped"},
         false,
         [](T&) { EXPECT_FALSE(T::Pressed(kHideTool)); }},
        {"Hide", 10257, Way::kLeft, SelectCorner, kSame, nullptr, kNone, false,
         [](T& t) {
             EXPECT_NE(t.box->editState->editFlags & POINTS_HIDDEN, 0u);
             EXPECT_NE(t.Point(3)->flags & kHidden, 0);
             EXPECT_TRUE(T::Pressed(kHideTool));
         }},
        {"HideMore", 10257, Way::kRight,
         [](T& t) {
             SelectCorner(t);
             t.window->SendCommand(kHideTool);
             t.Select(2);
         },
         kSame, nullptr, kNone, false,
         [](T& t) {
             EXPECT_NE(t.box->editState->editFlags & POINTS_HIDDEN, 0u);
             EXPECT_TRUE(T::Pressed(kHideTool));
         }},
        {"Pivot", 10258, Way::kLeft, nullptr, kModePivot, "Pivot", kNone, false, nullptr},
        {"CentreOfGravity", 10258, Way::kRight, nullptr, kModeCentreOfGravity, "COG", kNone, false,
         nullptr},
        {"ExtrudeOfNothing",
         10260,
         Way::kLeft,
         nullptr,
         kModeEdit,
         nullptr,
         {"Nothing Grouped"},
         false,
         nullptr},
        {"Extrude", 10260, Way::kLeft, SelectCorner, kModeExtrude, "Extrude", kNone, false,
         nullptr},
        {"ExtrudeAlongOutsideTheTopView",
         10260,
         Way::kRight,
         SelectCorner,
         kModeEdit,
         nullptr,
         {"Work From Top View."},
         false,
         nullptr},
        {"ExtrudeAlongInTheTopView",
         10260,
         Way::kRight,
         [](T& t) {
             SelectCorner(t);
             t.window->SetView(kViewTop);
         },
         kModeExtrudeAlong,
         "Extrude",
         {"Select Spline To Extrude Along..."},
         false,
         nullptr},
        {"LatheWithoutAPoint",
         10262,
         Way::kLeft,
         nullptr,
         kModeEdit,
         nullptr,
         {"No Control Point Selected"},
         false,
         nullptr},
        {"Lathe", 10262, Way::kLeft, [](T& t) { t.MakeCurrent(2); }, kModeEdit, nullptr, kNone,
         true, [](T& t) { EXPECT_GT(Count(t), 20); }},
        {"LatheSettings", 10262, Way::kRight, nullptr, kModeEdit, nullptr, kNone, false,
         [](T&) {
             EXPECT_EQ(seam::TakeUnanswered(), std::vector<std::string>{"dialog DlgLatheSettings"});
         }},
        {"ColorWithoutAGroup", 10263, Way::kLeft, SelectAllPoints, kModeEdit, nullptr,
         {"No Material Selected"}, false, nullptr},
        {"RemoveColor", 10263, Way::kRight, SelectAllPoints, kModeEdit, nullptr, kNone, true,
         [](T& t) { EXPECT_TRUE(t.box->editState->selection.Empty()); }},
        {"GlueWithoutADecalOffersTheDecalList", 10264, Way::kLeft, nullptr, kModeEdit, nullptr,
         {"No Decal Selected.\n\nEdit the Decal List?"}, false,
         [](T&) {
             EXPECT_EQ(seam::TakeUnanswered().back(), "dialog DlgDecalList") << "Yes is the default";
         }},
        {"SizeWithoutADecalOffersTheDecalList", 10265, Way::kLeft, nullptr, kModeEdit, nullptr,
         {"No Decal Selected.\n\nEdit the Decal List?"}, false,
         [](T&) {
             EXPECT_EQ(seam::TakeUnanswered().back(), "dialog DlgDecalList") << "Yes is the default";
         }},
        {"Insert", 10266, Way::kLeft, [](T& t) { t.Type(kPointNumberField, "-2"); }, kSame, nullptr,
         kNone, true, [](T& t) { EXPECT_EQ(Count(t), 21); }},
        {"Scale", 10267, Way::kLeft, nullptr, kModeScale, "Scale", kNone, false, nullptr},
        {"ScaleWithoutAnAxis",
         10267,
         Way::kLeft,
         [](T&) { SculptFlags &= ~0x38u; },
         kModeEdit,
         nullptr,
         {"No Axis Enabled!"},
         false,
         nullptr},
        {"Rotate", 10268, Way::kLeft, nullptr, kModeRotate, "Rotate", kNone, false, nullptr},
        {"RotateWithoutAnAxis",
         10268,
         Way::kLeft,
         [](T&) { SculptFlags &= ~0x1c0u; },
         kModeEdit,
         nullptr,
         {"No Axis Enabled!"},
         false,
         nullptr},

        // ---- the Info panel ----
        {"PreviousSpline", 10270, Way::kLeft, [](T& t) { t.Type(kPointNumberField, "4"); }, kSame,
         nullptr, kNone, false,
         [](T& t) {
             EXPECT_TRUE(t.box->editState->currentPoint != t.Point(4) ||
                         (t.box->editState->editFlags & SPAN_AFTER) != 0);
         }},
        {"NextSpline", 10272, Way::kLeft, [](T& t) { t.Type(kPointNumberField, "4"); }, kSame,
         nullptr, kNone, false,
         [](T& t) {
             EXPECT_TRUE(t.box->editState->currentPoint != t.Point(4) ||
                         (t.box->editState->editFlags & SPAN_AFTER) != 0);
         }},
        {"LimitX", 10273, Way::kLeft, nullptr, kSame, nullptr, kNone, false,
         [](T&) {
             EXPECT_EQ(SculptFlags & kMoveX, 0u);
             EXPECT_FALSE(T::Pressed(10273));
         }},
        {"LimitY", 10274, Way::kLeft, nullptr, kSame, nullptr, kNone, false,
         [](T&) { EXPECT_EQ(SculptFlags & kMoveY, 0u); }},
        {"LimitZ", 10275, Way::kLeft, nullptr, kSame, nullptr, kNone, false,
         [](T&) { EXPECT_EQ(SculptFlags & kMoveZ, 0u); }},
        {"Alpha", 10280, Way::kLeft, nullptr, kModeAlpha, "Bias", kNone, false, nullptr},
        {"AlphaReset", 10280, Way::kRight,
         [](T& t) {
             SelectCorner(t);
             t.Point(2)->alphaIn = 30.0f;
         },
         kSame, nullptr, kNone, true, [](T& t) { EXPECT_EQ(t.Point(2)->alphaIn, 0.0f); }},
        {"Gamma", 10281, Way::kLeft, nullptr, kModeGamma, "Bias", kNone, false, nullptr},
        {"GammaReset", 10281, Way::kRight,
         [](T& t) {
             SelectCorner(t);
             t.Point(2)->gammaOut = 30.0f;
         },
         kSame, nullptr, kNone, true, [](T& t) { EXPECT_EQ(t.Point(2)->gammaOut, 0.0f); }},
        {"Magnitude", 10282, Way::kLeft, nullptr, kModeMagnitude, "Bias", kNone, false, nullptr},
        {"MagnitudeReset", 10282, Way::kRight,
         [](T& t) {
             SelectCorner(t);
             t.Point(2)->magnitudeIn = 3.0f;
         },
         kSame, nullptr, kNone, true, [](T& t) { EXPECT_EQ(t.Point(2)->magnitudeIn, 1.0f); }},
        {"ScaleLimitX", 10288, Way::kLeft, nullptr, kSame, nullptr, kNone, false,
         [](T&) { EXPECT_EQ(SculptFlags & kScaleX, 0u); }},
        {"ScaleLimitY", 10289, Way::kLeft, nullptr, kSame, nullptr, kNone, false,
         [](T&) { EXPECT_EQ(SculptFlags & kScaleY, 0u); }},
        {"ScaleLimitZ", 10290, Way::kLeft, nullptr, kSame, nullptr, kNone, false,
         [](T&) { EXPECT_EQ(SculptFlags & kScaleZ, 0u); }},
        {"RotateLimitX", 10295, Way::kLeft, nullptr, kSame, nullptr, kNone, false,
         [](T&) { EXPECT_EQ(SculptFlags & kRotateX, 0u); }},
        {"RotateLimitY", 10296, Way::kLeft, nullptr, kSame, nullptr, kNone, false,
         [](T&) { EXPECT_EQ(SculptFlags & kRotateY, 0u); }},
        {"RotateLimitZ", 10297, Way::kLeft, nullptr, kSame, nullptr, kNone, false,
         [](T&) { EXPECT_EQ(SculptFlags & kRotateZ, 0u); }},
    };
}

class CommandCaseTest : public SculptCommandTableTest,
                        public ::testing::WithParamInterface<Case> {};

TEST_P(CommandCaseTest, DoesWhatItsRowSays) {
    const Case& c = GetParam();
    if (c.setup)
        c.setup(*this);
    Pump();
    Messages();
    seam::TakeUnanswered();
    box->dirty &= ~kDirtyModel;
    const std::int16_t before = ToolMode;
    switch (c.way) {
    case Way::kMenu:
        ASSERT_TRUE(ChooseMenuCommand(c.id)) << "no menu item " << c.id;
        break;
    case Way::kLeft:
        ClickTool(c.id);
        break;
    case Way::kRight:
        ClickTool(c.id, Click::kRight);
        break;
    case Way::kShift:
        ClickTool(c.id, Click::kShift);
        break;
    case Way::kChoice:
        seam::ChooseComboItem(GetControl(PanelOf(c.id), c.id), c.choice);
        Pump();
        break;
    }
    EXPECT_EQ(ToolMode, c.mode == kSame ? before : c.mode);
    EXPECT_EQ(Messages(), c.messages);
    if (!SculptWindows().empty() && SculptWindows().front() == window) {
        EXPECT_TRUE(ShowsCursor(window, c.cursor)) << (c.cursor != nullptr ? c.cursor : "none");
    }
    // A new scene frees the figures of the old one, the box's with them.
    if (GetChoreography()->Figures != nullptr) {
        EXPECT_EQ((box->dirty & kDirtyModel) != 0, c.changesModel);
    }
    if (c.check)
        c.check(*this);
}

INSTANTIATE_TEST_SUITE_P(Rows, CommandCaseTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Every row of the command table has a case above, or a test of its own below.
TEST(SculptCommandTable, EveryRowIsDriven) {
    std::set<std::uint16_t> driven;
    for (const Case& c : Cases())
        driven.insert(c.id);
    // Driven by their own tests: the fields' commits, the segment list, Close, Quad View,
    // Exit and the Text tool.
    for (const std::uint16_t id : {10271, 10276, 10277, 10278, 10283, 10284, 10285, 10291, 10292,
                                   10293, 10298, 10299, 10300, 10301, 1172, 1963, 1990, 10269})
        driven.insert(id);
    for (const SculptWindow::CommandRow& row : SculptWindow::CommandTable())
        EXPECT_EQ(driven.count(row.id), 1u) << row.id;
}

} // namespace
