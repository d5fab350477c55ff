// The current path point's fields without a window: its place and the bias of the chosen
// side as the Info panel shows them, typed places and bias for the selected points, and the
// Peak and Smooth buttons.

#include "choreography/PathPointFields.h"

#include "action/ChannelSet.h"
#include "action/Selection.h"
#include "choreography/Choreography.h"
#include "choreography/DirectionPrefs.h"
#include "choreography/FixedPoints.h"
#include "choreography/Path.h"
#include "choreography/PathEditing.h"
#include "choreography/SceneObjects.h"
#include "geometry/ControlPoint.h"
#include "geometry/DocumentLines.h"
#include "tests/choreography/ChoreographyTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// The panel's boxes as texts, and its buttons' checks.
class RecordedPanel final : public PanelFields {
public:
    void SetText(std::uint16_t id, const char* text) override { texts[id] = text; }
    void SetChecked(std::uint16_t id, bool checked) override { checks[id] = checked; }
    std::optional<float> Number(std::uint16_t id) const override {
        const auto at = texts.find(id);
        if (at == texts.end())
            return std::nullopt;
        char* end = nullptr;
        const float value = std::strtof(at->second.c_str(), &end);
        if (end == at->second.c_str())
            return std::nullopt;
        return value;
    }

    std::map<std::uint16_t, std::string> texts;
    std::map<std::uint16_t, bool> checks;
};

class PathPointFieldsTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedFlags = DirectionDisplayFlags;
        DirectionDisplayFlags = 0;
        ASSERT_TRUE(CreateDefaultSceneObjects());
        path = new Path;
        path->name = String("p");
        test::MakePath(*path, {{0, 0, 0}, {100, 0, 0}, {200, 50, -25}});
        AppendList(&GetChoreography()->Paths, path);
        SelectedPath = path;
        CurrentPathPoint = test::PathPoint(*path, 2);
        SelectPoint(&PathPointSelection, CurrentPathPoint, nullptr);
    }
    void TearDown() override {
        ClearSceneRecord();
        DirectionDisplayFlags = savedFlags;
        PendingUndoKind = kPathUndoNothing;
    }

    Path* path = nullptr;
    RecordedPanel info;
    SilentPathFeedback quiet;
    std::uint32_t savedFlags = 0;
};

TEST_F(PathPointFieldsTest, TheFieldsShowThePlaceAndTheChosenSidesBias) {
    ControlPoint* point = CurrentPathPoint;
    point->alphaIn = 10.0f;
    point->alphaOut = -20.5f;
    point->gammaOut = 3.0f;
    point->magnitudeOut = 1.25f;
    ShowPointFields(info);
    EXPECT_EQ(info.texts[kPointXField], "200.00");
    EXPECT_EQ(info.texts[kPointYField], "50.00");
    EXPECT_EQ(info.texts[kPointZField], "-25.00");
    EXPECT_EQ(info.texts[kAlphaField], "-20.50");
    EXPECT_EQ(info.texts[kGammaField], "3.00");
    EXPECT_EQ(info.texts[kMagnitudeField], "125.00");
    DirectionDisplayFlags |= kDirectionTangentSide;
    ShowPointFields(info);
    EXPECT_EQ(info.texts[kAlphaField], "10.00");

    CurrentPathPoint = nullptr;
    ShowPointFields(info);
    for (const std::uint16_t id :
         {kPointXField, kPointYField, kPointZField, kAlphaField, kGammaField, kMagnitudeField})
        EXPECT_EQ(info.texts[id], "") << id;
}

TEST_F(PathPointFieldsTest, TypedBiasIsHeldAndGoesToTheChosenSideOrBothOfASmoothPoint) {
    ControlPoint* point = CurrentPathPoint;
    point->flags &= static_cast<std::uint16_t>(~kSmooth);
    EXPECT_TRUE(ApplyBiasField(kAlphaField, 200.0f, quiet));
    EXPECT_FLOAT_EQ(point->alphaOut, 180.0f);
    EXPECT_FLOAT_EQ(point->alphaIn, 0.0f);
    EXPECT_TRUE(ApplyBiasField(kMagnitudeField, -5.0f, quiet));
    EXPECT_FLOAT_EQ(point->magnitudeOut, 0.0f);
    EXPECT_TRUE(ApplyBiasField(kMagnitudeField, 250.0f, quiet));
    EXPECT_FLOAT_EQ(point->magnitudeOut, 2.5f);

    DirectionDisplayFlags |= kDirectionTangentSide;
    EXPECT_TRUE(ApplyBiasField(kGammaField, -190.0f, quiet));
    EXPECT_FLOAT_EQ(point->gammaIn, -180.0f);
    EXPECT_FLOAT_EQ(point->gammaOut, 0.0f);

    point->flags |= kSmooth;
    EXPECT_TRUE(ApplyBiasField(kGammaField, 30.0f, quiet));
    EXPECT_FLOAT_EQ(point->gammaIn, 30.0f);
    EXPECT_FLOAT_EQ(point->gammaOut, 30.0f);

    // No number, or nothing selected, changes nothing.
    EXPECT_FALSE(ApplyBiasField(kGammaField, std::nullopt, quiet));
    EXPECT_FLOAT_EQ(point->gammaIn, 30.0f);
    ClearPointSelection(&PathPointSelection);
    EXPECT_FALSE(ApplyBiasField(kGammaField, 5.0f, quiet));
    EXPECT_FLOAT_EQ(point->gammaIn, 30.0f);
}

// A typed place moves the selection by the way from the current point, as a drag would:
// undoable, and the pins of the path's points to frames follow.
TEST_F(PathPointFieldsTest, ATypedPlaceMovesTheSelectionAndAppliesTheFixedPoints) {
    ChoreographyRecord& scene = *GetChoreography();
    scene.Camera->path = path;
    ASSERT_NE(AddFixedPoint(&CameraFixedPoints, test::PathPoint(*path, 1), 10.0f), nullptr);
    ASSERT_TRUE(ApplyFixedControlPoints());
    const float before = ChannelValueAt(scene.Camera, 0, 10.0f);
    ControlPoint* other = test::PathPoint(*path, 0);
    SelectPoint(&PathPointSelection, other, nullptr);

    ShowPointPosition(info);
    info.texts[kPointXField] = "500";
    Vector3 place;
    ASSERT_TRUE(ReadPointPosition(info, &place));
    EXPECT_FLOAT_EQ(place.x, 500.0f);
    EXPECT_FLOAT_EQ(place.y, 50.0f);
    ASSERT_TRUE(MovePointsToPosition(place, quiet));
    EXPECT_FLOAT_EQ(CurrentPathPoint->position->x, 500.0f);
    EXPECT_FLOAT_EQ(CurrentPathPoint->position->y, 50.0f);
    EXPECT_FLOAT_EQ(other->position->x, 300.0f);
    EXPECT_NE(ChannelValueAt(scene.Camera, 0, 10.0f), before);
    EXPECT_EQ(PendingUndoKind, kPathUndoMove);
    ASSERT_TRUE(UndoPathEdit(scene));
    EXPECT_FLOAT_EQ(CurrentPathPoint->position->x, 200.0f);

    // What is no number moves nothing.
    ShowPointPosition(info);
    info.texts[kPointXField] = "abc";
    ASSERT_TRUE(ReadPointPosition(info, &place));
    EXPECT_FALSE(MovePointsToPosition(place, quiet));
    EXPECT_FLOAT_EQ(CurrentPathPoint->position->x, 200.0f);

    CurrentPathPoint = nullptr;
    EXPECT_FALSE(ReadPointPosition(info, &place));
}

TEST_F(PathPointFieldsTest, PeakOrSmoothTellsHowTheCurrentPointIs) {
    RecordedPanel tools;
    CurrentPathPoint->flags |= kSmooth;
    ShowPeakSmoothState(tools);
    EXPECT_TRUE(tools.checks[kSmoothButton]);
    EXPECT_FALSE(tools.checks[kPeakButton]);
    CurrentPathPoint->flags &= static_cast<std::uint16_t>(~kSmooth);
    ShowPeakSmoothState(tools);
    EXPECT_FALSE(tools.checks[kSmoothButton]);
    EXPECT_TRUE(tools.checks[kPeakButton]);
    CurrentPathPoint = nullptr;
    ShowPeakSmoothState(tools);
    EXPECT_FALSE(tools.checks[kSmoothButton]);
    EXPECT_FALSE(tools.checks[kPeakButton]);
}

} // namespace
