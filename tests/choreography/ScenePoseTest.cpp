// Posing the scene headless: a figure on a path plays its script, is placed for the frame and
// drawn on a canvas in memory; bending along the path; tweens between entries.

#include "choreography/ScenePose.h"

#include "action/ChannelSet.h"
#include "action/LoadedAction.h"
#include "action/Muscles.h"
#include "action/Spine.h"
#include "base/HostPath.h"
#include "base/Projects.h"
#include "base/ViewState.h"
#include "choreography/ActionEntry.h"
#include "choreography/ActionScript.h"
#include "choreography/Choreography.h"
#include "choreography/FigurePlacement.h"
#include "figure/Figure.h"
#include "geometry/ControlPoint.h"
#include "geometry/Segment.h"
#include "geometry/SegmentDrawing.h"
#include "geometry/ViewCanvas.h"
#include "tests/base/FileTestSupport.h"
#include "tests/choreography/ChoreographyTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

String Fixture(const char* name) {
    return StoredNameFromHostPath(
        (std::filesystem::path(ZENTOR_TEST_FIXTURES) / "actions" / name).string());
}

// A target that notes what it was handed.
class NotingTarget final : public SceneTarget {
public:
    std::int16_t PlaceSegment(const Matrix4x3& matrix, int drawMode, Segment*,
                              std::uint8_t) override {
        placed.push_back(matrix);
        drawModes.push_back(drawMode);
        return 0;
    }
    bool DrawBentSegments(Segment*, std::uint8_t) override {
        ++bent;
        return true;
    }

    std::vector<Matrix4x3> placed;
    std::vector<int> drawModes;
    int bent = 0;
};

// One figure of one segment ("slide.seg", a vertical stroke of 20) on a straight path from
// the origin 90 units down -z, in a scene of 10 frames.
class ScenePoseTest : public ::testing::Test {
protected:
    ScenePoseTest() : set(&path) {
        test::MakePath(path, {{0, 0, 0}, {0, 0, -90}});
        record.Length = 10;
        segment = new Segment;
        segment->fileName = Fixture("slide.seg");
        segment->scale = UnitScale;
        segment->baseMatrix = IdentityMatrix;
        segment->displayMode = kDisplayVector;
        segment->boundsMin = {-1, -10, -1};
        segment->boundsMax = {1, 10, 1};
        segment->length = 20.0f;
        segment->displaySplines = AllocSpline();
        ControlPoint* top = InsertControlPoint(nullptr, {0, 10, 0});
        InsertControlPoint(top, {0, -10, 0});
        segment->displaySplines->first = top;
        figure = new Figure(segment, Fixture("slide.fig"));
        figure->topFigure = figure;
        figure->channels = set.get();
        figure->trackingMode = kTrackNormal;
        figure->displayMode = kDisplayVector;
        segment->figure = figure;
    }
    ~ScenePoseTest() override {
        figure->channels = nullptr;
        FreeActionScript(&figure->actionScript);
        FreeSplinePoints(segment->displaySplines->first);
        FreeSpline(segment->displaySplines);
        segment->displaySplines = nullptr;
        delete segment;
        figure->root = nullptr;
        delete figure;
        ClearLoadedActions();
        ClearLoadedMuscles();
        ClearLoadedSpines();
        SetSceneRendering(false);
        SetBaseDirectory(String());
    }

    ActionEntry* Play(const char* file, std::int16_t length, ActionEntry* after = nullptr) {
        auto* entry = new ActionEntry;
        entry->actionFile = Fixture(file);
        entry->start = 1;
        entry->end = length;
        entry->length = length;
        if (after != nullptr) {
            entry->next = after->next;
            after->next = entry;
        } else {
            figure->actionScript = entry;
        }
        return entry;
    }

    std::int16_t Pose(float frame, SceneTarget* target, bool force = true) {
        return PoseSceneAtFrame(IdentityMatrix, figure, true, frame, record, force, target);
    }

    test::ScriptedUser user;
    Path path;
    test::SetOnPath set;
    ChoreographyRecord record;
    Segment* segment;
    Figure* figure;
};

TEST_F(ScenePoseTest, AFigureOnAPathPlaysItsActionAndDrawsItsSpans) {
    Play("slide.act", 10);
    ViewState view;
    view.TakeClientRect(0, 0, 100, 100);
    MemoryCanvas canvas(100, 100);
    canvas.SelectPenColor(0xFFFFFF);
    SegmentDrawContext context{view, canvas};
    CanvasSceneTarget target(context);
    // The action slides the segment 10 along x over its 10 frames, the path carries it 90
    // down -z over the scene's 10, facing along the path: no turn.
    const struct {
        float frame;
        float x;
        float z;
    } cases[] = {{1, 0, 0}, {5, 40.0f / 9.0f, -40}, {10, 10, -90}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        MemoryCanvas fresh(100, 100);
        canvas = fresh;
        canvas.SelectPenColor(0xFFFFFF);
        ASSERT_EQ(Pose(c.frame, &target), 0);
        const Matrix4x3& m = segment->posedMatrix;
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(m.m[i], IdentityMatrix.m[i], 1e-5f) << "element " << i;
        EXPECT_NEAR(m.m[9], c.x, 1e-3f);
        EXPECT_NEAR(m.m[10], 0.0f, 1e-5f);
        EXPECT_NEAR(m.m[11], c.z, 1e-2f);
        // The stroke stands at the segment's x on the front view.
        const int column = view.centreX + static_cast<int>(std::lround(c.x * view.zoom));
        EXPECT_EQ(canvas.At(column, view.centreY), 0xFFFFFFu);
        EXPECT_EQ(canvas.At(column + 3, view.centreY), 0u);
    }
    EXPECT_EQ(figure->currentEntry, figure->actionScript);
    EXPECT_NE(figure->actionScript->flags & kActionInUse, 0);
}

TEST_F(ScenePoseTest, AnEmptyListPosesNothing) {
    NotingTarget target;
    EXPECT_EQ(PoseSceneAtFrame(IdentityMatrix, nullptr, true, 3.0f, record, true, &target), 0);
    EXPECT_TRUE(target.placed.empty());
}

TEST_F(ScenePoseTest, ATweenPlaysFromTheEndOfOneEntryToTheStartOfTheNext) {
    ActionEntry* slide = Play("slide.act", 10);
    ActionEntry* tween = AddTween(figure, slide);
    ASSERT_NE(tween, nullptr);
    tween->length = 5;
    Play("hold.act", 1, tween);
    const struct {
        float frame;
        float x;
    } cases[] = {{10, 10}, {11, 10}, {13, 15}, {15, 20}, {16, 20}, {3, 20.0f / 9.0f}};
    for (const auto& c : cases) {
        ASSERT_EQ(Pose(c.frame, nullptr), 0);
        EXPECT_NEAR(segment->posedMatrix.m[9], c.x, 1e-3f) << "frame " << c.frame;
    }
    // A tween with nothing after it plays the rest pose.
    ActionEntry* hold = tween->next;
    RemoveEntry(&figure->actionScript, hold);
    delete hold;
    ASSERT_EQ(Pose(12, nullptr), 0);
    EXPECT_NEAR(segment->posedMatrix.m[9], 0.0f, 1e-5f);
}

TEST_F(ScenePoseTest, ABendAlongThePathFigureTakesTheRenderBranchWhileRendered) {
    Play("slide.act", 10);
    figure->trackingMode = kTrackBendAlongPath;
    figure->displayMode = kDisplayBound;
    NotingTarget target;
    ASSERT_EQ(Pose(1, &target), 0);
    EXPECT_EQ(target.bent, 0);
    ASSERT_EQ(target.drawModes.size(), 1u);
    EXPECT_EQ(target.drawModes[0], kDrawBox);

    SetSceneRendering(true);
    NotingTarget rendered;
    ASSERT_EQ(Pose(1, &rendered), 0);
    EXPECT_EQ(rendered.bent, 1);
    EXPECT_TRUE(rendered.placed.empty());
    // Without a new bend to make, the bent copy is drawn again as it is.
    ASSERT_EQ(Pose(1, &rendered, false), 0);
    EXPECT_EQ(rendered.bent, 2);
}

TEST_F(ScenePoseTest, APointBehindTheFigureBendsBeforeThePathStart) {
    figure->trackingMode = kTrackBendAlongPath;
    ControlPoint* top = segment->displaySplines->first;
    // At frame 1 the figure stands on the path's start: a point 10 behind it (z = +10) lies
    // 10 before the start along the start tangent, and one 45 ahead halfway down the path.
    *top->position = {0, 0, 10};
    *top->next->position = {0, 0, -45};
    BendFigureAlongPath(figure, 1.0f, record.Length);
    EXPECT_NEAR(top->position->x, 0.0f, 1e-4f);
    EXPECT_NEAR(top->position->z, 10.0f, 1e-3f);
    EXPECT_NEAR(top->next->position->z, -45.0f, 1e-2f);

    // A start without a tangent keeps a point behind it on the start, without NaN.
    *path.firstKey->inTangent = ZeroVector;
    *top->position = {0, 0, 10};
    BendFigureAlongPath(figure, 1.0f, record.Length);
    EXPECT_EQ(top->position->z, 0.0f);
    EXPECT_FALSE(std::isnan(top->position->x) || std::isnan(top->inTangent->x));
}

} // namespace
