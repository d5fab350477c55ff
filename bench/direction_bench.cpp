// Drawing the direction view of a scene on a 1024 x 768 memory canvas: ten figures of 30
// segments, each walking its own path, two lights on a shared path with their cones, the
// camera with its cone and the grid, in the Top view. Each iteration is one redraw of the
// whole view, the figures posed again; its time in milliseconds is the redraw's (the aim is
// under 15).

#include "action/ChannelKinds.h"
#include "action/ChannelSet.h"
#include "base/ViewState.h"
#include "bench/TubeFigure.h"
#include "choreography/Choreography.h"
#include "choreography/DirectionPrefs.h"
#include "choreography/Light.h"
#include "choreography/Path.h"
#include "choreography/SceneDrawing.h"
#include "choreography/SceneObjects.h"
#include "choreography/WindowState.h"
#include "geometry/SegmentDrawing.h"
#include "geometry/Tangents.h"
#include "geometry/ViewCanvas.h"
#include "render/RenderSettings.h"

#include <benchmark/benchmark.h>

#include <initializer_list>

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kFigures = 10;

Path* AddPath(std::initializer_list<Vector3> points) {
    auto* path = new Path;
    ControlPoint* last = nullptr;
    for (const Vector3& p : points) {
        last = InsertControlPoint(last, p);
        if (path->firstKey == nullptr)
            path->firstKey = last;
    }
    for (ControlPoint* p = path->firstKey; p != nullptr; p = p->next)
        ComputeTangents(p);
    MakeUniquePathName(GetChoreography()->Paths, path);
    Path** tail = &GetChoreography()->Paths;
    while (*tail != nullptr)
        tail = &(*tail)->next;
    *tail = path;
    return path;
}

void BuildScene() {
    CreateDefaultSceneObjects();
    ChoreographyRecord* scene = GetChoreography();
    scene->Length = 60;
    CameraPosition = {0, 600, 900};
    for (int i = 0; i < kFigures; ++i) {
        const float x = -450.0f + 100.0f * static_cast<float>(i);
        Path* path = AddPath({{x, 0, 300}, {x + 30, 0, 0}, {x, 0, -300}});
        Figure* figure = bench::NewTubeFigure();
        figure->channels =
            CreateChannelSet("bench", kFigureChannelCount, kChannelKindFigure, FigureDefaults);
        figure->channels->path = path;
        figure->trackingMode = 1;
        figure->changeBits |= kFigureRepose;
        AppendFigure(&scene->Figures, figure);
    }
    Path* lights = AddPath({{-600, 400, -600}, {0, 500, -700}, {600, 400, -600}});
    for (int i = 0; i < 2; ++i) {
        LightRecord* light = CreateLight(i == 0 ? "key" : "fill");
        light->channels->path = lights;
        SetChannelKey(light->channels, 0, 1.0f, 30.0f * static_cast<float>(i + 1));
        SetChannelKey(light->channels, 7, 1.0f, static_cast<float>(2 + i));
    }
}

void BM_DirectionRedraw(benchmark::State& state) {
    RenderWidth = 640;
    RenderHeight = 480;
    PixelAspect = 1.0f;
    DirectionDisplayFlags =
        kDirectionGrid | kDirectionLightCones | kDirectionFogCones | kDirectionCameraCone;
    DirectionGridSpacing = 200.0f;
    BuildScene();
    ViewState view;
    view.TakeClientRect(0, 0, kWidth, kHeight);
    view.viewNumber = kViewTop;
    view.zoom = 0.6f;
    CameraFrameBox frame;
    MemoryCanvas canvas(kWidth, kHeight);
    canvas.SelectPenColor(0xFFFFFF);
    for (auto _ : state) {
        ChoreographyChanged |= kChoreographyRepose;
        SegmentDrawContext segments{view, canvas};
        SceneDrawing drawing{view, frame, canvas, segments, *GetChoreography()};
        benchmark::DoNotOptimize(DrawDirectionScene(drawing));
    }
    // What the last redraw left lit, so that a scene that draws nothing shows.
    state.counters["pixels"] = canvas.CountOtherThan(0);
    ClearSceneRecord();
}

} // namespace

BENCHMARK(BM_DirectionRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
