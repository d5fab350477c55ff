// The Sculpt window's button bar, Tools panel and Info panel: the controls each table makes,
// what the fields and lists show, and the values typed into the fields.

#include "app/ButtonBar.h"
#include "app/Controls.h"
#include "app/PanelPlacement.h"
#include "app/Panels.h"
#include "base/StringTable.h"
#include "geometry/Group.h"
#include "geometry/SegmentWalk.h"
#include "sculpt/ColorList.h"
#include "sculpt/ui/SculptControls.h"
#include "tests/sculpt/ui/SculptTestSupport.h"

#include "platform/Keyboard.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

using namespace test;
namespace seam = win::seam;

class SculptPanelsTest : public SculptToolsFixture {};

TEST_F(SculptPanelsTest, EachTableMakesItsControlsInPlace) {
    struct Panel {
        const char* name;
        win::HWND window;
        std::span<const ControlRow> rows;
        std::size_t count;
    };
    const Panel panels[] = {
        {"button bar", ButtonBarWindow(), SculptButtonBarRows(), 13},
        {"Tools", ToolsPanelWindow(), SculptToolsPanelRows(), 18},
        {"Info", InfoPanelWindow(), SculptInfoPanelRows(), 34},
    };
    for (const Panel& panel : panels) {
        SCOPED_TRACE(panel.name);
        ASSERT_EQ(panel.rows.size(), panel.count);
        for (const ControlRow& row : panel.rows) {
            SCOPED_TRACE(row.id);
            if (row.id == kNoCommand)
                continue;
            const win::HWND control = GetControl(panel.window, row.id);
            ASSERT_NE(control, nullptr);
            const win::RECT placed = seam::ShownWindowRect(control);
            EXPECT_EQ(placed.left, row.x);
            EXPECT_EQ(placed.top, row.y);
            EXPECT_EQ(placed.right - placed.left, row.width);
            // A drop-down list shows its closed height.
            if (row.kind != ControlKind::kDropDown) {
                EXPECT_EQ(placed.bottom - placed.top, row.height);
            }
            // Every command has its status help, a key and a text; the segment list none.
            char text[256] = {};
            if (row.id == kSegmentList) {
                EXPECT_EQ(LoadResBuffer(row.id, text, sizeof text), 0);
                continue;
            }
            const String help = ResString(row.id);
            ASSERT_NE(help.CStr(), nullptr);
            EXPECT_NE(std::string(help.CStr()).find('|'), std::string::npos) << help.CStr();
        }
    }
    // What the shortcut and the text of one read.
    EXPECT_STREQ(ResString(kPeakTool).CStr(), "K|Peak all selected Control Points.");
    EXPECT_STREQ(ResString(kPointNumberField).CStr(), " |Select a given Control Point Number.");

    std::filesystem::create_directories(ZENTOR_SCREENSHOTS);
    EXPECT_TRUE(seam::SavePicture(seam::ShownPicture(FrameWindow()),
                                  std::string(ZENTOR_SCREENSHOTS) + "/frame-box-panels.png"));
    for (const Panel& panel : panels) {
        EXPECT_TRUE(
            seam::SavePicture(seam::ShownPicture(panel.window),
                              std::string(ZENTOR_SCREENSHOTS) + "/panel-" + panel.name + ".png"));
    }
}

TEST_F(SculptPanelsTest, TheToolsShowTheModeAndTheLimitsTheFlags) {
    EXPECT_EQ(GetButtonCheck(ToolsPanelWindow(), kEditTool), 1);
    EXPECT_EQ(GetButtonCheck(ToolsPanelWindow(), kAddTool), 0);
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        const std::uint16_t ids[] = {10273, 10274, 10275, 10288, 10289, 10290, 10295, 10296, 10297};
        SculptFlags = kAllAxisLimits & ~(1u << i);
        window->FillInfoPanel();
        EXPECT_EQ(GetButtonCheck(InfoPanelWindow(), ids[i]), 0);
        EXPECT_EQ(GetButtonCheck(InfoPanelWindow(), ids[(i + 1) % 9]), 1);
    }
    EXPECT_EQ(FieldText(kScaleFieldX), "100.00");
    EXPECT_EQ(FieldText(kRotateFieldX), "0.00");
}

TEST_F(SculptPanelsTest, ANegativePointNumberMakesThePointCurrentWithTheSpanAfterIt) {
    Type(kPointNumberField, "-12");
    ASSERT_NE(box->editState->currentPoint, nullptr);
    EXPECT_EQ(box->editState->currentPoint->id, 12);
    EXPECT_NE(box->editState->editFlags & SPAN_AFTER, 0u);
    EXPECT_EQ(FieldText(kPointNumberField), "-12");
    EXPECT_TRUE(box->editState->selection.Contains(box->editState->currentPoint));

    Type(kPointNumberField, "12");
    EXPECT_EQ(box->editState->currentPoint->id, 12);
    EXPECT_EQ(box->editState->editFlags & SPAN_AFTER, 0u);
    EXPECT_EQ(FieldText(kPointNumberField), "12");

    // A number that names no point keeps the current one.
    Type(kPointNumberField, "99");
    EXPECT_EQ(box->editState->currentPoint->id, 12);
    EXPECT_EQ(FieldText(kPointNumberField), "12");
}

TEST_F(SculptPanelsTest, TypedBiasIsHeldInItsRangeAndASmoothPointTakesItOnBothSides) {
    Type(kPointNumberField, "2");
    ControlPoint* point = box->editState->currentPoint;
    ASSERT_NE(point, nullptr);
    point->flags |= kSmooth;
    Type(kAlphaField, "250");
    EXPECT_EQ(FieldText(kAlphaField), "180.00");
    EXPECT_FLOAT_EQ(point->alphaIn, 180.0f);
    EXPECT_FLOAT_EQ(point->alphaOut, 180.0f);

    point->flags &= static_cast<std::uint16_t>(~kSmooth);
    Type(kMagnitudeField, "2");
    EXPECT_EQ(FieldText(kMagnitudeField), "5.00");
    // Without the span after it, the out side takes the value, and a peaked point keeps the
    // other.
    EXPECT_FLOAT_EQ(point->magnitudeOut, 0.05f);
    EXPECT_FLOAT_EQ(point->magnitudeIn, 1.0f);
    EXPECT_FLOAT_EQ(box->editState->currentDisplayPoint->magnitudeOut, 0.05f);
}

TEST_F(SculptPanelsTest, ATypedPositionMovesTheSelectionOrInPivotModeThePivot) {
    Type(kPointNumberField, "2");
    ControlPoint* point = box->editState->currentPoint;
    ASSERT_NE(point, nullptr);
    Type(kPositionFieldX, "55");
    EXPECT_FLOAT_EQ(point->position->x, 55.0f);
    EXPECT_EQ(FieldText(kPositionFieldX), "55.00");
    EXPECT_NE(box->dirty & kDirtyModel, 0u);

    // Undo puts the point back, and the field shows it where it is again.
    ASSERT_TRUE(seam::ChooseMenuItem(FrameWindow(), 1, 1110)); // Edit > Undo
    Pump();
    EXPECT_NE(point->position->x, 55.0f);
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.2f", static_cast<double>(point->position->x));
    EXPECT_EQ(FieldText(kPositionFieldX), shown);
    Type(kPositionFieldX, "55");

    seam::Click(GetControl(ToolsPanelWindow(), kPivotTool), 5, 5);
    Pump();
    ASSERT_EQ(ToolMode, 18);
    Type(kPositionFieldX + 1, "-30");
    EXPECT_FLOAT_EQ(box->pivot->y, -30.0f);
    EXPECT_FLOAT_EQ(point->position->x, 55.0f);
}

TEST_F(SculptPanelsTest, EmptyDecalAndMaterialListsSayNoneAndTheCameraViewSelectsNoView) {
    EXPECT_EQ(ComboItems(ButtonBarWindow(), kDecalList), std::vector<std::string>{"No Decals"});
    EXPECT_EQ(ComboItems(ButtonBarWindow(), kMaterialList),
              std::vector<std::string>{"No Materials"});
    EXPECT_EQ(ComboItems(ButtonBarWindow(), kViewList),
              (std::vector<std::string>{"Front", "Back", "Left", "Right", "Top", "Bottom",
                                        "Bird's Eye"}));
    EXPECT_EQ(ComboGetSelection(ButtonBarWindow(), kViewList), 0);
    window->viewNumber = kViewCamera;
    window->FillButtonBar();
    EXPECT_EQ(ComboGetSelection(ButtonBarWindow(), kViewList), -1);

    // A colour group shows its name, a material group its material's.
    auto* colour = new ColorGroup;
    colour->name = String("Paints\\Red");
    colour->color[0] = 1.0f;
    auto* material = new ColorGroup;
    material->name = String("ignored");
    material->materialFile = String("C:\\mats\\gold.mat");
    material->color[0] = -1.0f;
    colour->next = material;
    box->colorGroups = colour;
    window->FillMaterialList();
    EXPECT_EQ(ComboItems(ButtonBarWindow(), kMaterialList),
              (std::vector<std::string>{"Red", "gold"}));
    EXPECT_EQ(box->editState->currentColorGroup, colour);
    EXPECT_EQ(ComboGetSelection(ButtonBarWindow(), kMaterialList), 0);
    box->editState->currentColorGroup = material;
    window->FillMaterialList();
    EXPECT_EQ(ComboGetSelection(ButtonBarWindow(), kMaterialList), 1);
    box->editState->currentColorGroup = nullptr;
    FreeColorList(&box->colorGroups);
}

TEST_F(SculptPanelsTest, TheSegmentListIndentsByDepthAndSwitchesTheWindowsOfTheSegment) {
    // The box's figure gets two children, the second with a child of its own.
    Figure* figure = figures[0];
    auto* arm = new Segment;
    arm->fileName = models.Stored("arm.seg");
    std::filesystem::copy_file(std::filesystem::path(ZENTOR_SAMPLES) / "models" / "arm.seg",
                               models.path / "arm.seg");
    auto* ball = new Segment;
    ball->fileName = models.Stored("ball.seg");
    auto* hand = new Segment;
    hand->fileName = models.Stored("arm.seg");
    box->firstChild = arm;
    arm->nextSibling = ball;
    ball->firstChild = hand;
    SetSegmentOwners(figure);
    window->FillInfoPanel();
    EXPECT_EQ(ComboItems(InfoPanelWindow(), kSegmentList),
              (std::vector<std::string>{"box", " arm", " ball", "  arm"}));
    EXPECT_EQ(ComboGetSelection(InfoPanelWindow(), kSegmentList), 0);
    EXPECT_EQ(SegmentAtIndex(figure, 0), box);

    // A second window of the box follows; a window of another model stays.
    ASSERT_EQ(OpenSculptWindow(box), 0);
    Pump();
    seam::ChooseComboItem(GetControl(InfoPanelWindow(), kSegmentList), 1);
    Pump();
    for (SculptWindow* w : SculptWindows()) {
        EXPECT_EQ(w->segment, arm);
        EXPECT_EQ(w->editState, arm->editState);
        EXPECT_EQ(Title(w), "SCULPTURE: [Front] arm");
    }
    ASSERT_NE(arm->editState, nullptr) << "the switch made the arm its edit state";
    EXPECT_NE(arm->editState, box->editState);
    EXPECT_NE(arm->baseSplines, nullptr) << "the arm's model was loaded";
    EXPECT_EQ(arm->editState->topFigure, figure);
    EXPECT_EQ(ComboGetSelection(InfoPanelWindow(), kSegmentList), 1);

    box->firstChild = nullptr;
    delete arm;
    delete ball;
    delete hand;
}

} // namespace
