// Editing paths in two 1024 x 768 direction views, the Front view and a perspective Bird's
// Eye view, on memory canvases: 200 paths of 50 points each, the camera, its target and
// twenty figures following some of them with their points pinned to frames. One pick of the
// point nearest to the mouse (the aim is under 200 microseconds), and one step of a drag of
// 20 selected points: the spans and markers erased and drawn again in both views, and the
// pins keyed again (the aim is under 2000 microseconds).

#include "action/ChannelKinds.h"
#include "action/ChannelSet.h"
#include "action/Selection.h"
#include "base/ViewState.h"
#include "choreography/Choreography.h"
#include "choreography/DirectionPrefs.h"
#include "choreography/FigureList.h"
#include "choreography/FixedPoints.h"
#include "choreography/Path.h"
#include "choreography/PathEditing.h"
#include "choreography/SceneDrawing.h"
#include "choreography/SceneObjects.h"
#include "figure/Figure.h"
#include "geometry/ControlPoint.h"
#include "geometry/Tangents.h"
#include "geometry/ViewCanvas.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kPaths = 200;
constexpr int kPointsPerPath = 50;
constexpr int kDraggedPoints = 20;
constexpr int kFigures = 20;

Path* AddPath(int row) {
    auto* path = new Path;
    ControlPoint* last = nullptr;
    const float z = -1000.0f + 10.0f * static_cast<float>(row);
    for (int i = 0; i < kPointsPerPath; ++i) {
        const float x = -1000.0f + 40.0f * static_cast<float>(i);
        const float y = 20.0f * static_cast<float>((i + row) % 7);
        last = InsertControlPoint(last, {x, y, z});
        if (path->firstKey == nullptr)
            path->firstKey = last;
    }
    for (ControlPoint* p = path->firstKey; p != nullptr; p = p->next)
        ComputeTangents(p);
    Path** tail = &GetChoreography()->Paths;
    while (*tail != nullptr)
        tail = &(*tail)->next;
    *tail = path;
    MakeUniquePathName(GetChoreography()->Paths, path);
    return path;
}

ControlPoint* PointOf(Path* path, int n) {
    ControlPoint* p = path->firstKey;
    while (n-- > 0)
        p = p->next;
    return p;
}

// The scene, with the items on the first paths and a pin at every tenth point of theirs.
std::vector<Path*> BuildScene() {
    CreateDefaultSceneObjects();
    ChoreographyRecord* scene = GetChoreography();
    scene->Length = 100;
    std::vector<Path*> paths;
    for (int row = 0; row < kPaths; ++row)
        paths.push_back(AddPath(row));
    const auto pin = [](FixedControlPoint** list, Path* path) {
        for (int i = 0; i < kPointsPerPath; i += 10)
            AddFixedPoint(list, PointOf(path, i), 1.0f + static_cast<float>(2 * i));
    };
    scene->Camera->path = paths[0];
    scene->CameraTarget->path = paths[1];
    pin(&CameraFixedPoints, paths[0]);
    pin(&CameraTargetFixedPoints, paths[1]);
    for (int i = 0; i < kFigures; ++i) {
        auto* figure = new Figure;
        figure->fileName = String("walker.fig");
        figure->topFigure = figure;
        AppendFigure(&scene->Figures, figure);
        EnsureFigureChannelSets(figure);
        figure->channels->path = paths[2 + i];
        pin(&figure->fixedPoints, paths[2 + i]);
    }
    ApplyFixedControlPoints();
    return paths;
}

struct Views {
    Views() : frontCanvas(kWidth, kHeight), birdsCanvas(kWidth, kHeight) {
        ViewDisplayFlags |= kPerspectiveBirdsEye;
        for (ViewState* view : {&front, &birds}) {
            view->TakeClientRect(0, 0, kWidth, kHeight);
            view->zoom = 0.4f;
        }
        front.viewNumber = kViewFront;
        front.SetViewRotation(kViewFront);
        birds.viewNumber = kViewBirdsEye;
        birds.birdsEyeAngles = {30.0f, 0.0f, 30.0f};
        birds.eyeDistance = 4000.0f;
        birds.SetViewRotation(kViewBirdsEye);
        for (auto [view, canvas] : {std::pair{&front, &frontCanvas}, std::pair{&birds, &birdsCanvas}}) {
            canvas->SelectPenColor(0xFFFFFF);
            SetCurrentMatrix(view->viewMatrix);
            ScopedRop xor_(*canvas, kRopXorPen);
            DrawPaths(*view, *canvas, *GetChoreography());
            feedback.AddView(*view, *canvas);
        }
    }
    ViewState front;
    ViewState birds;
    MemoryCanvas frontCanvas;
    MemoryCanvas birdsCanvas;
    ViewsPathFeedback feedback;
};

void BM_PickPathPoint(benchmark::State& state) {
    DirectionDisplayFlags = kDirectionAxisLimits;
    BuildScene();
    Views views;
    int step = 0;
    for (auto _ : state) {
        const float sx = static_cast<float>(step % 400 - 200);
        const float sy = static_cast<float>(step % 300 - 150);
        benchmark::DoNotOptimize(PickPathPoint(views.front, *GetChoreography(), sx, sy, nullptr));
        ++step;
    }
    ClearSceneRecord();
}

void BM_DragTwentyPoints(benchmark::State& state) {
    DirectionDisplayFlags = kDirectionAxisLimits;
    const std::vector<Path*> paths = BuildScene();
    Views views;
    // Twenty points of the items' paths, pinned ones among them.
    for (int i = 0; i < kDraggedPoints; ++i)
        SelectPoint(&PathPointSelection, PointOf(paths[i], 10 + i), nullptr);
    CurrentPathPoint = PathPointSelection.First()->point;
    PathPointDrag drag;
    BeginPointMove(views.front, drag, kWidth / 2, kHeight / 2);
    int step = 0;
    for (auto _ : state) {
        // Back and forth, so that the points stay about where they were.
        const auto x = static_cast<std::int16_t>(kWidth / 2 + (step % 2 == 0 ? 3 : -3));
        DragPoints(views.front, drag, x, kHeight / 2, {}, views.feedback);
        benchmark::DoNotOptimize(ApplyFixedControlPoints());
        ++step;
    }
    state.counters["lit"] = views.birdsCanvas.CountOtherThan(0);
    ClearPointSelection(&PathPointSelection);
    CurrentPathPoint = nullptr;
    ClearSceneRecord();
}

} // namespace

BENCHMARK(BM_PickPathPoint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DragTwentyPoints)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
