// Editing paths in a direction view without a window: picks, adds, joins, deletes, drags with
// their keys and axis limits, the arrow keys, bias, zoom to fit and the undo step, with the
// exclusive-or feedback on a memory surface checked against a fresh drawing of the paths.

#include "choreography/PathEditing.h"

#include "action/Selection.h"
#include "choreography/Choreography.h"
#include "choreography/DirectionPrefs.h"
#include "choreography/FixedPoints.h"
#include "choreography/Path.h"
#include "choreography/PathSelection.h"
#include "choreography/SceneDrawing.h"
#include "choreography/SceneObjects.h"
#include "geometry/ControlPoint.h"
#include "geometry/ViewCanvas.h"
#include "tests/base/FileTestSupport.h"
#include "tests/choreography/ChoreographyTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr std::uint32_t kWhite = 0xFFFFFF;

class PathEditingTest : public ::testing::Test {
protected:
    PathEditingTest() : canvas(kWidth, kHeight) {
        savedFlags = DirectionDisplayFlags;
        DirectionDisplayFlags = kDirectionAxisLimits;
        view.TakeClientRect(0, 0, kWidth, kHeight);
        view.zoom = 1.0f;
        view.viewNumber = kViewFront;
        view.SetViewRotation(kViewFront);
        CreateDefaultSceneObjects();
        canvas.SelectPenColor(kWhite);
        feedback.AddView(view, canvas);
    }
    ~PathEditingTest() override {
        ClearSceneRecord();
        DirectionDisplayFlags = savedFlags;
        PendingUndoKind = kPathUndoNothing;
    }

    ChoreographyRecord& Scene() { return *GetChoreography(); }

    Path* AddPath(std::initializer_list<Vector3> points, bool closed = false) {
        auto* path = new Path;
        Path** tail = &Scene().Paths;
        while (*tail != nullptr)
            tail = &(*tail)->next;
        *tail = path;
        MakeUniquePathName(Scene().Paths, path);
        test::MakePath(*path, points, closed);
        return path;
    }

    static int PathCount(const Path* paths) {
        int n = 0;
        for (const Path* p = paths; p != nullptr; p = p->next)
            ++n;
        return n;
    }

    // The paths as a whole drawing of the view draws them.
    MemoryCanvas Redrawn() {
        MemoryCanvas fresh(kWidth, kHeight);
        fresh.SelectPenColor(kWhite);
        SetCurrentMatrix(view.viewMatrix);
        ScopedRop xor_(fresh, kRopXorPen);
        DrawPaths(view, fresh, Scene());
        return fresh;
    }
    void ShowScene() { canvas = Redrawn(); }
    void ExpectShownAsDrawn() {
        const MemoryCanvas fresh = Redrawn();
        EXPECT_EQ(canvas.Pixels(), fresh.Pixels());
    }

    ViewState view;
    MemoryCanvas canvas;
    ViewsPathFeedback feedback;
    std::uint32_t savedFlags = 0;
};

// ---- picks and adds ---------------------------------------------------------------------

TEST_F(PathEditingTest, AClickNineBesideAPointAddsNextToItAndElevenStartsANewPath) {
    const struct {
        float offset;
        int paths;
        int points;
    } cases[] = {{9.0f, 1, 3}, {11.0f, 2, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        ClearSceneRecord();
        CreateDefaultSceneObjects();
        Path* path = AddPath({{0, 0, 0}, {100, 0, 0}});
        ShowScene();
        ControlPoint* added = AddPathPoint(view, Scene(), 100.0f, c.offset, feedback);
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(PathCount(Scene().Paths), c.paths);
        EXPECT_EQ(CountControlPoints(path->firstKey), c.points);
        EXPECT_EQ(CurrentPathPoint, added);
        EXPECT_TRUE(PathPointSelection.Contains(added));
        EXPECT_EQ(PathPointSelection.Count(), 1u);
        EXPECT_NE(DirectionDisplayFlags & kDirectionCurrentPointMarked, 0u);
        EXPECT_EQ(PendingUndoKind, kPathUndoAdd);
        EXPECT_NEAR(added->position->x, 100.0f, 1e-3f);
        EXPECT_NEAR(added->position->y, c.offset, 1e-3f);
        ExpectShownAsDrawn();
    }
}

TEST_F(PathEditingTest, ANearClickAddsOnTheSideOfThePathItLiesOn) {
    Path* path = AddPath({{0, 0, 0}, {100, 0, 0}, {200, 0, 0}});
    ControlPoint* middle = test::PathPoint(*path, 1);
    // Just left of the middle point: towards the first point, before the middle point.
    ControlPoint* added = AddPathPoint(view, Scene(), 95.0f, 0.0f, feedback);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->next, middle);
    // Just right of it: after it.
    PendingUndoKind = kPathUndoNothing;
    ControlPoint* again = AddPathPoint(view, Scene(), 105.0f, 0.0f, feedback);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(middle->next, again);
    EXPECT_EQ(CountControlPoints(path->firstKey), 5);
}

TEST_F(PathEditingTest, AFarClickStillPicksTheNearestPointAndNothingLeavesNoneSelected) {
    Path* path = AddPath({{0, 0, 0}, {100, 0, 0}});
    EXPECT_NEAR(PickPathPoint(view, Scene(), 300.0f, 200.0f, nullptr), std::hypot(200.0f, 200.0f),
                1e-2f);
    EXPECT_EQ(CurrentPathPoint, test::PathPoint(*path, 1));
    EXPECT_EQ(SelectedPath, path);
    for (ControlPoint* p = path->firstKey; p != nullptr; p = p->next)
        p->flags |= kHidden;
    EXPECT_FLOAT_EQ(PickPathPoint(view, Scene(), 0.0f, 0.0f, nullptr), 10000.0f);
    EXPECT_EQ(SelectedPath, nullptr);
    EXPECT_EQ(CurrentPathPoint, nullptr);
}

TEST_F(PathEditingTest, OfTwoPointsOnOnePixelTheNearerInDepthIsPicked) {
    Path* path = AddPath({{0, 0, 40}, {0, 0, -40}, {0, 0, 10}});
    PickPathPoint(view, Scene(), 0.0f, 0.0f, nullptr);
    EXPECT_EQ(CurrentPathPoint, test::PathPoint(*path, 1));
}

TEST_F(PathEditingTest, APerspectiveViewPicksNoPointBehindItsEye) {
    Path* path = AddPath({{0, 0, -20}, {50, 0, 500}});
    view.focalLength = 500.0f;
    PickPathPoint(view, Scene(), 0.0f, 0.0f, nullptr);
    EXPECT_EQ(CurrentPathPoint, test::PathPoint(*path, 1));
}

TEST_F(PathEditingTest, ThePermanentAddStartsAPathOfTwoPointsAndGoesOnAfterTheCurrentPoint) {
    ShowScene();
    ControlPoint* second = AddPermanentPathPoint(view, Scene(), 10.0f, 20.0f, feedback);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(Scene().Paths, nullptr);
    EXPECT_EQ(CountControlPoints(Scene().Paths->firstKey), 2);
    EXPECT_EQ(Scene().Paths->firstKey->next, second);
    EXPECT_NE(DirectionDisplayFlags & kDirectionTangentSide, 0u);
    ControlPoint* third = AddPermanentPathPoint(view, Scene(), 60.0f, 20.0f, feedback);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(second->next, third);
    EXPECT_FALSE(PathPointSelection.Contains(second));
    EXPECT_TRUE(PathPointSelection.Contains(third));
    ExpectShownAsDrawn();
}

TEST_F(PathEditingTest, UndoTakesAnAddedPointOutWithThePathItStarted) {
    ShowScene();
    ASSERT_NE(AddPathPoint(view, Scene(), 10.0f, 10.0f, feedback), nullptr);
    ASSERT_NE(Scene().Paths, nullptr);
    EXPECT_TRUE(UndoPathEdit(Scene()));
    EXPECT_EQ(Scene().Paths, nullptr);
    EXPECT_EQ(CurrentPathPoint, nullptr);
    EXPECT_EQ(SelectedPath, nullptr);
    EXPECT_TRUE(PathPointSelection.Empty());
    EXPECT_FALSE(UndoPathEdit(Scene()));
}

// ---- joins and deletes ------------------------------------------------------------------

TEST_F(PathEditingTest, AnEndDraggedOntoThePathsOtherEndClosesIt) {
    const struct {
        int points;
        bool dragFirst;
        float gap;
        bool joined;
    } cases[] = {
        {4, false, 0.0f, true}, {4, true, 5.0f, true}, {4, false, 9.0f, false}, {3, false, 0.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.points << (c.dragFirst ? " first " : " last ") << c.gap);
        ClearSceneRecord();
        CreateDefaultSceneObjects();
        Path* path = c.points == 4 ? AddPath({{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}})
                                   : AddPath({{0, 0, 0}, {100, 0, 0}, {100, 100, 0}});
        ControlPoint* first = path->firstKey;
        ControlPoint* last = test::PathPoint(*path, c.points - 1);
        ControlPoint* dragged = c.dragFirst ? first : last;
        const ControlPoint* other = c.dragFirst ? last : first;
        *dragged->position = {other->position->x + c.gap, other->position->y, 0.0f};
        CurrentPathPoint = dragged;
        SelectedPath = path;
        SelectPoint(&PathPointSelection, dragged, nullptr);
        Scene().Camera->path = path;
        ASSERT_NE(AddFixedPoint(&CameraFixedPoints, last, 9.0f), nullptr);
        EXPECT_EQ(JoinPathEnds(view, Scene()), c.joined);
        EXPECT_EQ(CameraFixedPoints == nullptr, c.joined) << "the removed point's pin goes";
        FreeFixedPoints(&CameraFixedPoints);
        if (c.joined) {
            EXPECT_EQ(CountControlPoints(path->firstKey), c.points - 1);
            EXPECT_EQ(path->firstKey, first);
            EXPECT_NE(first->prev, nullptr);
            EXPECT_TRUE(first->prev->ClosesSpline());
            EXPECT_EQ(first->prev->next, first);
            EXPECT_TRUE(PathPointSelection.Empty());
            EXPECT_EQ(CurrentPathPoint, nullptr);
            EXPECT_EQ(SelectedPath, nullptr);
        } else {
            EXPECT_EQ(CountControlPoints(path->firstKey), c.points);
            EXPECT_EQ(CurrentPathPoint, dragged);
            EXPECT_EQ(SelectedPath, path);
        }
        ClearPointSelection(&PathPointSelection);
    }
}

TEST_F(PathEditingTest, DeleteKeepsAPathsShapeWhereItMustAndTakesTheRestOut) {
    test::ScriptedUser user;
    // A closed path of three opens; one of four loses the point and stays closed.
    Path* three = AddPath({{0, 0, 0}, {100, 0, 0}, {50, 80, 0}}, true);
    Path* four = AddPath({{0, 200, 0}, {100, 200, 0}, {100, 300, 0}, {0, 300, 0}}, true);
    SelectPoint(&PathPointSelection, test::PathPoint(*three, 1), nullptr);
    SelectPoint(&PathPointSelection, test::PathPoint(*four, 2), nullptr);
    DeletePathPoints(Scene());
    EXPECT_EQ(CountControlPoints(three->firstKey), 3);
    EXPECT_FALSE(test::PathPoint(*three, 2)->ClosesSpline());
    EXPECT_EQ(test::PathPoint(*three, 2)->next, nullptr);
    EXPECT_EQ(three->firstKey->prev, nullptr);
    EXPECT_EQ(CountControlPoints(four->firstKey), 3);
    EXPECT_TRUE(test::PathPoint(*four, 2)->ClosesSpline());
    EXPECT_TRUE(user.messages.empty());
}

TEST_F(PathEditingTest, TheOnlyPointOfAnOccupiedPathStaysAndAFreeOneTakesItsPath) {
    test::ScriptedUser user;
    Path* camera = AddPath({{0, 0, 0}});
    Path* free = AddPath({{50, 0, 0}});
    Scene().Camera->path = camera;
    SelectPoint(&PathPointSelection, camera->firstKey, nullptr);
    SelectPoint(&PathPointSelection, free->firstKey, nullptr);
    SelectedPath = free;
    DeletePathPoints(Scene());
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(user.messages[0].text, 198);
    EXPECT_EQ(Scene().Paths, camera);
    EXPECT_EQ(camera->next, nullptr);
    EXPECT_NE(camera->firstKey, nullptr);
    EXPECT_EQ(SelectedPath, nullptr);
    EXPECT_TRUE(PathPointSelection.Empty());
}

TEST_F(PathEditingTest, DeletingAPathsFirstPointMakesTheNextFirstAndDropsItsPins) {
    Path* path = AddPath({{0, 0, 0}, {100, 0, 0}, {200, 0, 0}});
    ControlPoint* second = test::PathPoint(*path, 1);
    Scene().Camera->path = path;
    ASSERT_NE(AddFixedPoint(&CameraFixedPoints, path->firstKey, 5.0f), nullptr);
    CurrentPathPoint = path->firstKey;
    DirectionDisplayFlags |= kDirectionCurrentPointMarked;
    SelectPoint(&PathPointSelection, path->firstKey, nullptr);
    PendingUndoKind = kPathUndoMove;
    DeletePathPoints(Scene());
    EXPECT_EQ(path->firstKey, second);
    EXPECT_EQ(second->prev, nullptr);
    EXPECT_EQ(CameraFixedPoints, nullptr);
    EXPECT_EQ(CurrentPathPoint, nullptr);
    EXPECT_EQ(DirectionDisplayFlags & kDirectionCurrentPointMarked, 0u);
    EXPECT_EQ(PendingUndoKind, kPathUndoNothing);
}

// ---- dragging, nudging, bias ------------------------------------------------------------

TEST_F(PathEditingTest, ADragMovesTheSelectionAsItsKeysAndTheAxisLimitsSay) {
    const struct {
        bool ctrl;
        bool shift;
        std::uint32_t limits;
        Vector3 moved;
    } cases[] = {
        {false, false, kDirectionAxisLimits, {10, 5, 0}},
        {true, false, kDirectionAxisLimits, {10, 0, 5}},
        {true, true, kDirectionAxisLimits, {10, 5, 0}},
        {false, false, kDirectionLimitY | kDirectionLimitZ, {0, 5, 0}},
        {true, false, kDirectionLimitX | kDirectionLimitY, {10, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ctrl << c.shift << c.limits);
        ClearSceneRecord();
        CreateDefaultSceneObjects();
        Path* path = AddPath({{0, 0, 0}, {100, 0, 0}, {200, 0, 0}});
        ControlPoint* point = test::PathPoint(*path, 1);
        ShowScene();
        DirectionDisplayFlags = c.limits;
        CurrentPathPoint = point;
        SelectPoint(&PathPointSelection, point, nullptr);
        ShowScene();
        PathPointDrag drag;
        BeginPointMove(view, drag, 420, 240);
        DragPoints(view, drag, 425, 238, {c.ctrl, c.shift}, feedback);
        DragPoints(view, drag, 430, 235, {c.ctrl, c.shift}, feedback);
        EXPECT_NEAR(point->position->x, 100.0f + c.moved.x, 1e-3f);
        EXPECT_NEAR(point->position->y, c.moved.y, 1e-3f);
        EXPECT_NEAR(point->position->z, c.moved.z, 1e-3f);
        ExpectShownAsDrawn();
        EXPECT_TRUE(EndPointEdit(drag, 11));
        EXPECT_FALSE(drag.active);
    }
}

TEST_F(PathEditingTest, UndoAfterADragPutsThePointsBack) {
    Path* path = AddPath({{0, 0, 0}, {100, 0, 0}, {200, 0, 0}});
    ControlPoint* point = test::PathPoint(*path, 1);
    const Vector3 tangent = *point->inTangent;
    CurrentPathPoint = point;
    SelectPoint(&PathPointSelection, point, nullptr);
    RecordPathUndo(kPathUndoMove);
    PathPointDrag drag;
    BeginPointMove(view, drag, 420, 240);
    DragPoints(view, drag, 440, 200, {}, feedback);
    EndPointEdit(drag, 11);
    ASSERT_NE(point->position->y, 0.0f);
    EXPECT_TRUE(UndoPathEdit(Scene()));
    EXPECT_FLOAT_EQ(point->position->x, 100.0f);
    EXPECT_FLOAT_EQ(point->position->y, 0.0f);
    EXPECT_FLOAT_EQ(point->inTangent->y, tangent.y);
}

TEST_F(PathEditingTest, TheAddModesReleaseDropsTheUndoStepAndThePermanentOneKeepsFollowing) {
    for (const std::int16_t mode : {1, 2}) {
        PathPointDrag drag;
        drag.active = true;
        PendingUndoKind = kPathUndoAdd;
        EXPECT_TRUE(EndPointEdit(drag, mode));
        EXPECT_EQ(PendingUndoKind, kPathUndoNothing);
        EXPECT_EQ(drag.active, mode == 2);
    }
}

TEST_F(PathEditingTest, TheArrowKeysMoveTheSelectionOneUnitAndThePinsFollow) {
    Path* path = AddPath({{0, 0, 0}, {100, 0, 0}, {200, 0, 0}});
    ControlPoint* point = test::PathPoint(*path, 1);
    Scene().Camera->path = path;
    ASSERT_NE(AddFixedPoint(&CameraFixedPoints, point, 10.0f), nullptr);
    ASSERT_TRUE(ApplyFixedControlPoints());
    const float before = ChannelValueAt(Scene().Camera, 0, 10.0f);
    SelectPoint(&PathPointSelection, point, nullptr);
    ShowScene();
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(NudgeSelectedPathPoints(view, 0, 1, feedback));
    EXPECT_FLOAT_EQ(point->position->y, 40.0f);
    EXPECT_EQ(PendingUndoKind, kPathUndoMove);
    ExpectShownAsDrawn();
    // The point lies farther along the lengthened path: its pin keys a larger share.
    EXPECT_NE(ChannelValueAt(Scene().Camera, 0, 10.0f), before);
    ClearPointSelection(&PathPointSelection);
    EXPECT_FALSE(NudgeSelectedPathPoints(view, 1, 0, feedback));
}

TEST_F(PathEditingTest, BiasStaysWithinItsLimitsTypedOrDragged) {
    Path* path = AddPath({{0, 0, 0}, {100, 0, 0}, {200, 50, 0}});
    ControlPoint* point = test::PathPoint(*path, 1);
    point->flags &= static_cast<std::uint16_t>(~kSmooth);
    CurrentPathPoint = point;
    SelectPoint(&PathPointSelection, point, nullptr);
    DirectionDisplayFlags |= kDirectionTangentSide;
    ShowScene();

    SetSelectedBias(PathBias::kAlpha, 200.0f, feedback);
    EXPECT_FLOAT_EQ(point->alphaIn, 180.0f);
    EXPECT_FLOAT_EQ(point->alphaOut, 0.0f);
    SetSelectedBias(PathBias::kMagnitude, -5.0f / 100.0f, feedback);
    EXPECT_FLOAT_EQ(point->magnitudeIn, 0.0f);

    SetSelectedBias(PathBias::kGamma, 170.0f, feedback);
    PathBiasDrag drag;
    BeginBiasDrag(drag, PathBias::kGamma, 100);
    EXPECT_FLOAT_EQ(DragBias(drag, 130, feedback), 180.0f);
    EXPECT_FLOAT_EQ(DragBias(drag, 120, feedback), 170.0f);
    EXPECT_FLOAT_EQ(point->gammaIn, 170.0f);

    // A smooth point takes the value on both sides; the out side when the flag is clear.
    point->flags |= kSmooth;
    DirectionDisplayFlags &= ~kDirectionTangentSide;
    PathBiasDrag magnitude;
    BeginBiasDrag(magnitude, PathBias::kMagnitude, 0);
    EXPECT_NEAR(DragBias(magnitude, 50, feedback), 1.5f, 1e-5f);
    EXPECT_NEAR(point->magnitudeOut, 1.5f, 1e-5f);
    EXPECT_FLOAT_EQ(point->magnitudeIn, point->magnitudeOut);
    EXPECT_FLOAT_EQ(DragBias(magnitude, -500, feedback), 0.0f);
    EXPECT_NEAR(DragBias(magnitude, -490, feedback), 0.1f, 1e-5f);
    ExpectShownAsDrawn();
}

// ---- selection, hiding, peaking ---------------------------------------------------------

TEST_F(PathEditingTest, TheSelectionCommandsRepaintOnlyWhatChanged) {
    Path* first = AddPath({{0, 0, 0}, {100, 0, 0}, {200, 0, 0}});
    AddPath({{0, 100, 0}, {100, 100, 0}});
    ShowScene();
    SelectedPath = first;
    CurrentPathPoint = test::PathPoint(*first, 1);
    SelectCurrentAlone(feedback);
    ExpectShownAsDrawn();
    // The marked point leaves first, then the whole path changes.
    ComplementSelectedPath(feedback);
    EXPECT_EQ(PathPointSelection.Count(), 3u);
    ExpectShownAsDrawn();
    ComplementAllPathPoints(Scene(), feedback);
    EXPECT_EQ(PathPointSelection.Count(), 2u);
    ExpectShownAsDrawn();
    CurrentPathPoint = first->firstKey;
    ComplementPoint(feedback);
    EXPECT_EQ(PathPointSelection.Count(), 3u);
    ExpectShownAsDrawn();
    DeselectAllPathPoints(feedback);
    EXPECT_TRUE(PathPointSelection.Empty());
    ExpectShownAsDrawn();
    EXPECT_EQ(PendingUndoKind, kPathUndoNothing);
}

TEST_F(PathEditingTest, AMarkedPointLeavesTheSelectionWhenItIsDropped) {
    Path* path = AddPath({{0, 0, 0}, {100, 0, 0}});
    ShowScene();
    SelectedPath = path;
    CurrentPathPoint = path->firstKey;
    SelectCurrentAlone(feedback);
    // Complementing a marked point only makes it stay.
    ComplementPoint(feedback);
    EXPECT_TRUE(PathPointSelection.Contains(path->firstKey));
    DropPendingPoint(feedback);
    EXPECT_TRUE(PathPointSelection.Contains(path->firstKey));
    SelectCurrentAlone(feedback);
    DropPendingPoint(feedback);
    EXPECT_TRUE(PathPointSelection.Empty());
    ExpectShownAsDrawn();
}

TEST_F(PathEditingTest, HideShowsOnlyTheSelectedPointsUntilItIsToggledAgain) {
    Path* path = AddPath({{0, 0, 0}, {100, 0, 0}, {200, 0, 0}});
    SelectPoint(&PathPointSelection, test::PathPoint(*path, 1), nullptr);
    CurrentPathPoint = path->firstKey;
    ASSERT_TRUE(ToggleHideUnselected(Scene(), feedback));
    EXPECT_NE(path->firstKey->flags & kHidden, 0);
    EXPECT_EQ(test::PathPoint(*path, 1)->flags & kHidden, 0);
    EXPECT_TRUE(PathPointSelection.Empty());
    EXPECT_EQ(CurrentPathPoint, nullptr);
    ASSERT_TRUE(ToggleHideUnselected(Scene(), feedback));
    for (ControlPoint* p = path->firstKey; p != nullptr; p = p->next)
        EXPECT_EQ(p->flags & kHidden, 0);
    ClearSceneRecord();
    EXPECT_FALSE(ToggleHideUnselected(Scene(), feedback));
}

TEST_F(PathEditingTest, PeakAndSmoothChangeOnlyTheSelectedPoints) {
    Path* path = AddPath({{0, 0, 0}, {100, 0, 0}, {200, 80, 0}});
    EXPECT_FALSE(PeakSelectedPathPoints());
    ControlPoint* point = test::PathPoint(*path, 1);
    point->alphaOut = 30.0f;
    SelectPoint(&PathPointSelection, point, nullptr);
    PendingUndoKind = kPathUndoMove;
    ASSERT_TRUE(PeakSelectedPathPoints());
    EXPECT_EQ(point->flags & kSmooth, 0);
    EXPECT_NE(path->firstKey->flags & kSmooth, 0);
    EXPECT_EQ(PendingUndoKind, kPathUndoNothing);
    ASSERT_TRUE(SmoothSelectedPathPoints());
    EXPECT_NE(point->flags & kSmooth, 0);
    EXPECT_FLOAT_EQ(point->alphaIn, 30.0f);
}

// ---- zoom to fit --------------------------------------------------------------------------

TEST_F(PathEditingTest, ZoomToFitFillsTheViewWithTheShownPointsOrKeepsIt) {
    AddPath({{-100, -50, 0}, {100, 50, 0}, {60, 20, 0}});
    ASSERT_TRUE(ZoomPathsToFit(view, Scene()));
    EXPECT_NEAR(view.panX, 0.0f, 1e-4f);
    EXPECT_NEAR(view.panY, 0.0f, 1e-4f);
    // Wider than the view's shape: the width decides.
    EXPECT_NEAR(view.zoom, 640.0f / 200.0f * 0.9090909f, 1e-4f);

    // Every point hidden but one: that point in the middle, the zoom unchanged.
    for (ControlPoint* p = Scene().Paths->firstKey; p != nullptr; p = p->next)
        p->flags |= kHidden;
    test::PathPoint(*Scene().Paths, 2)->flags &= static_cast<std::uint16_t>(~kHidden);
    view.zoom = 0.5f;
    ASSERT_TRUE(ZoomPathsToFit(view, Scene()));
    EXPECT_FLOAT_EQ(view.panX, -60.0f);
    EXPECT_FLOAT_EQ(view.panY, -20.0f);
    EXPECT_FLOAT_EQ(view.zoom, 0.5f);

    // Nothing shown: the view stays.
    test::PathPoint(*Scene().Paths, 2)->flags |= kHidden;
    EXPECT_FALSE(ZoomPathsToFit(view, Scene()));
    EXPECT_FLOAT_EQ(view.panX, -60.0f);
    EXPECT_FLOAT_EQ(view.zoom, 0.5f);
}

TEST_F(PathEditingTest, ZoomToFitKeepsAPerspectiveViewWithAPointAtItsEye) {
    AddPath({{-100, 0, 0}, {100, 0, 400}});
    view.focalLength = 200.0f;
    view.zoom = 0.5f;
    view.panX = 7.0f;
    EXPECT_FALSE(ZoomPathsToFit(view, Scene()));
    EXPECT_FLOAT_EQ(view.zoom, 0.5f);
    EXPECT_FLOAT_EQ(view.panX, 7.0f);
    // In front of the eye it fits, finite and above the floor.
    view.viewMatrix.m[11] = 100.0f;
    ASSERT_TRUE(ZoomPathsToFit(view, Scene()));
    EXPECT_TRUE(std::isfinite(view.zoom));
    EXPECT_GE(view.zoom, 0.01f);
}

TEST_F(PathEditingTest, TheTurnPivotIsTheMeanDepthOfThePointsInTheWindow) {
    AddPath({{0, 0, 10}, {100, 0, 30}, {5000, 0, 1000}});
    EXPECT_FLOAT_EQ(EyeDepthOfVisiblePoints(view, Scene()), 20.0f);
    ClearSceneRecord();
    EXPECT_FLOAT_EQ(EyeDepthOfVisiblePoints(view, Scene()), 0.0f);
}

TEST_F(PathEditingTest, TheTangentSideFollowsTheClickAroundTheCurrentPoint) {
    Path* path = AddPath({{0, 0, 0}, {100, 0, 0}, {200, 0, 0}});
    ControlPoint* middle = test::PathPoint(*path, 1);
    ChooseTangentSide(view, middle, 150.0f, 0.0f);
    EXPECT_NE(DirectionDisplayFlags & kDirectionTangentSide, 0u);
    ChooseTangentSide(view, middle, 50.0f, 0.0f);
    EXPECT_EQ(DirectionDisplayFlags & kDirectionTangentSide, 0u);
}

} // namespace
