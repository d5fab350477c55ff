// Posing a scene of ten figures at each of its 300 frames, as a render or a playback does:
// every figure of 30 segments follows a path of its own and plays a 30-frame action ten
// times over, one script entry after the other, so that every 30 frames each figure binds
// its segments to the action again. The frames per second are printed at the end.

#include "action/ChannelSet.h"
#include "action/LoadedAction.h"
#include "choreography/ActionEntry.h"
#include "choreography/ActionScript.h"
#include "choreography/Choreography.h"
#include "choreography/Path.h"
#include "choreography/ScenePose.h"
#include "figure/Figure.h"
#include "figure/SegmentTree.h"
#include "geometry/ControlPoint.h"
#include "geometry/Segment.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kFigures = 10;
constexpr int kSegments = 30;
constexpr int kActionFrames = 30;
constexpr int kSceneFrames = 300;
constexpr const char* kActionName = "C:\\bench\\action\\walk.act";

std::string ModelName(int i) {
    return "C:\\bench\\b" + std::to_string(i) + ".seg";
}

// The action in the registry, as a first read leaves it: per model a set with orient, roll
// and translate keys every 10 frames.
void LoadAction() {
    LoadedAction* action = AppendLoadedAction();
    action->fileName = String(kActionName);
    action->referenceLength = 20.0f;
    for (int i = 0; i < kSegments; ++i) {
        auto* record = new ActionSegmentChannels;
        record->segmentName = String(ModelName(i).c_str());
        record->set =
            CreateChannelSet("bone", kSkeletalChannelCount, kChannelKindSkeletal, SkeletalDefaults);
        for (int frame = 1; frame <= kActionFrames; frame += 10) {
            const float phase = 0.2f * static_cast<float>(frame + 3 * i);
            SetChannelKey(record->set, 6, static_cast<float>(frame), -std::sin(phase));
            SetChannelKey(record->set, 7, static_cast<float>(frame), -1.0f);
            SetChannelKey(record->set, 8, static_cast<float>(frame), std::cos(phase));
            SetChannelKey(record->set, 9, static_cast<float>(frame), 10.0f * std::sin(phase));
            SetChannelKey(record->set, 0, static_cast<float>(frame), std::cos(phase));
        }
        ActionSegmentChannels** tail = &action->segments;
        while (*tail != nullptr)
            tail = &(*tail)->next;
        *tail = record;
    }
}

// A body with three limbs of nine segments and a neck and head, on a path of its own.
Figure* MakeFigure(int n, Path* path) {
    std::vector<Segment*> bones;
    for (int i = 0; i < kSegments; ++i) {
        auto* s = new Segment;
        s->fileName = String(ModelName(i).c_str());
        s->baseMatrix = IdentityMatrix;
        s->scale = UnitScale;
        s->length = 20.0f;
        s->position = i == 0 ? ZeroVector : Vector3{0, -20, 0};
        // Loaded, as the scene's models are after the first frame: no file is looked for.
        Vector3* pivot = nullptr;
        s->baseSplines = NewSegmentFileEntry(s->fileName, &pivot);
        bones.push_back(s);
    }
    for (int i = 1; i < kSegments; ++i) {
        const bool limbStart = (i - 1) % 9 == 0 && i <= 27;
        const int parent = i == 29 ? 28 : (limbStart || i == 28 ? 0 : i - 1);
        AppendChild(bones[static_cast<std::size_t>(parent)], bones[static_cast<std::size_t>(i)]);
    }
    auto* figure =
        new Figure(bones[0], String(("C:\\bench\\f" + std::to_string(n) + ".fig").c_str()));
    figure->topFigure = figure;
    figure->trackingMode = 1;
    figure->displayMode = 1;
    SetSegmentOwners(figure);
    figure->channels =
        CreateChannelSet("f", kFigureChannelCount, kChannelKindFigure, FigureDefaults);
    figure->channels->path = path;
    ActionEntry* last = nullptr;
    for (int e = 0; e < kSceneFrames / kActionFrames; ++e) {
        auto* entry = new ActionEntry;
        entry->actionFile = String(kActionName);
        entry->start = 1;
        entry->end = kActionFrames;
        entry->length = kActionFrames;
        entry->actionFrames = kActionFrames;
        if (last == nullptr)
            figure->actionScript = entry;
        else
            last->next = entry;
        last = entry;
    }
    return figure;
}

void PoseSceneFrames(benchmark::State& state) {
    ChoreographyRecord record;
    record.Length = kSceneFrames;
    LoadAction();
    std::vector<Path> paths(kFigures);
    Figure* figures = nullptr;
    for (int n = 0; n < kFigures; ++n) {
        ControlPoint* start = InsertControlPoint(nullptr, {n * 100.0f, 0, 0});
        InsertControlPoint(InsertControlPoint(start, {n * 100.0f, 0, -500}),
                           {n * 100.0f + 200, 0, -900});
        paths[static_cast<std::size_t>(n)].firstKey = start;
        AppendFigure(&figures, MakeFigure(n, &paths[static_cast<std::size_t>(n)]));
    }
    for (auto _ : state) {
        for (int frame = 1; frame <= kSceneFrames; ++frame)
            PoseSceneAtFrame(IdentityMatrix, figures, true, static_cast<float>(frame), record, true,
                             nullptr);
        benchmark::DoNotOptimize(figures->root->posedMatrix);
    }
    state.counters["frames_per_second"] =
        benchmark::Counter(kSceneFrames, benchmark::Counter::kIsIterationInvariantRate);
    for (Figure* f = figures; f != nullptr;) {
        Figure* next = f->nextFigure;
        FreeActionScript(&f->actionScript);
        FreeChannelSet(&f->channels, PoolFree);
        FreeSegmentTree(&f->root);
        delete f;
        f = next;
    }
    ClearLoadedActions();
}

} // namespace

BENCHMARK(PoseSceneFrames)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
