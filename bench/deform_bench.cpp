// Deforming a model at a frame as a muscle or spine window does before each drawing: the
// display copy made again from the base splines, every point moved by its muscle record, the
// model bent by a 50-point spine, and the tangents recomputed. The time printed is one
// deformation; it should grow about linearly with the points.
//
// The models have 1,000 and 10,000 points in splines of 100 points, every point moved as the
// muscle window keys a dragged point: its three translate channels keyed at frames 1 and 30.
// The spine runs up the y axis through the model.

#include "action/ChannelSet.h"
#include "action/LoadedAction.h"
#include "action/ModelDeformation.h"
#include "action/Muscles.h"
#include "action/Spine.h"
#include "base/Memory.h"
#include "choreography/ActionEntry.h"
#include "geometry/ControlPoint.h"
#include "geometry/Segment.h"
#include "sculpt/DisplaySplines.h"
#include "sculpt/SplineList.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kPointsPerSpline = 100;
constexpr int kSpinePoints = 50;
constexpr float kLastFrame = 30.0f;

void AddSpline(Spline** list, int count, std::int32_t firstId, float x0, float y0, float dx,
               float dy) {
    ControlPoint** first = AppendEmptySpline(list);
    ControlPoint* last = nullptr;
    for (int i = 0; i < count; ++i) {
        last = InsertControlPoint(last, Vector3{x0 + dx * i, y0 + dy * i, 0.0f});
        if (*first == nullptr)
            *first = last;
        last->id = firstId + i;
    }
}

class KeyedModel {
public:
    KeyedModel(int points, bool spine) {
        segment.fileName = String("C:\\bench\\model.seg");
        Vector3* pivot = nullptr;
        segment.baseSplines = NewSegmentFileEntry(segment.fileName, &pivot);
        segment.pivot = pivot;
        entry.actionFile = String("C:\\bench\\bend.act");
        const int splines = points / kPointsPerSpline;
        for (int s = 0; s < splines; ++s)
            AddSpline(segment.baseSplines, kPointsPerSpline, 1 + s * kPointsPerSpline, 0.0f,
                      s * 2.0f, 1.0f, 0.0f);
        if (spine)
            AddSpline(segment.baseSplines, kSpinePoints, points + 1, 50.0f, 0.0f, 0.0f,
                      2.0f * splines / kSpinePoints);
        CopySplineList(*segment.baseSplines, &segment.displaySplines);
        // Keyed from the last id down, so that each new record goes in at the front.
        std::vector<const ControlPoint*> keyed;
        for (Spline* s = *segment.baseSplines; s != nullptr; s = s->next)
            for (ControlPoint* p = s->first; p != nullptr; p = p->NextInWalk())
                if (p->id <= points)
                    keyed.push_back(p);
        for (const ControlPoint* p : keyed)
            Key(p);
        if (spine)
            BindSpine(points + 1);
    }
    ~KeyedModel() {
        ClearLoadedMuscles();
        ClearLoadedSpines();
        ClearLoadedActions();
    }
    KeyedModel(const KeyedModel&) = delete;
    KeyedModel& operator=(const KeyedModel&) = delete;

    void Deform(float frame) {
        DeformDisplayCopy(segment, true, segment.spineChain != nullptr, frame);
        UpdateSplines(segment.displaySplines);
    }

    Segment segment;
    ActionEntry entry;

private:
    void Key(const ControlPoint* p) {
        const float phase = 0.01f * static_cast<float>(p->id);
        for (int c = 0; c < 3; ++c)
            SetMuscleTranslateKey(&segment, c, p, 3.0f * std::sin(phase + c), kLastFrame, 0.0f,
                                  &entry);
    }

    // Every spine point turns a little and the middle one scales.
    void BindSpine(std::int32_t firstId) {
        for (Spline* s = *segment.baseSplines; s != nullptr; s = s->next)
            if (s->first->id == firstId)
                segment.spineSpline = s;
        BuildSpineChain(segment.spineSpline->first, &segment.spineChain);
        BindSegmentSpine(&segment, &entry);
        int i = 0;
        for (SpinePoint* p = segment.spineChain; p != nullptr; p = p->next, ++i) {
            *p->slot =
                CreateChannelSet("spine", kSpineChannelCount, kChannelKindSpine, SpineDefaults);
            SetChannelKey(*p->slot, 1, 1.0f, 0.0f);
            SetChannelKey(*p->slot, 7, kLastFrame, 2.0f);
            if (i == kSpinePoints / 2)
                SetChannelKey(*p->slot, 4, kLastFrame, 120.0f);
        }
        AttachPointsToSpine(*segment.baseSplines, segment.displaySplines, segment.spineChain);
    }
};

void Deform(benchmark::State& state, bool spine) {
    KeyedModel model(static_cast<int>(state.range(0)), spine);
    float frame = 1.0f;
    for (auto _ : state) {
        model.Deform(frame);
        benchmark::DoNotOptimize(model.segment.displaySplines->first->position->x);
        frame = frame >= kLastFrame ? 1.0f : frame + 1.0f;
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_DeformByMuscles(benchmark::State& state) {
    Deform(state, false);
}

void BM_DeformByMusclesAndSpine(benchmark::State& state) {
    Deform(state, true);
}

BENCHMARK(BM_DeformByMuscles)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeformByMusclesAndSpine)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
