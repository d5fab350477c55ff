// The channel editor without its window: one full drawing of ten channels of 1,000 keys each
// on an 800 x 600 memory canvas, fitted so that every key is in view, and one step of a drag
// of 100 selected keys (their move within their neighbours and the tangents around them).
// Both have to stay far below a 60th of a second for the editor to follow the mouse.

#include "action/ChannelEditor.h"
#include "action/ChannelKinds.h"
#include "action/ChannelSet.h"
#include "action/ChannelSettings.h"
#include "base/Memory.h"
#include "geometry/ControlPoint.h"
#include "geometry/ViewCanvas.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr int kChannels = 10;
constexpr int kKeys = 1000;
constexpr int kSelected = 100;

ChannelSet* KeyedSet() {
    ChannelSet* set = CreateChannelSet("bench", kChannels, kChannelKindSkeletal, SkeletalDefaults);
    for (int c = 0; c < kChannels; ++c)
        for (int k = 0; k < kKeys; ++k)
            SetChannelKey(set, c, 1.0f + 2.0f * static_cast<float>(k),
                          50.0f * std::sin(0.37f * static_cast<float>(k + c)));
    return set;
}

struct Editor {
    Editor() {
        ChannelFlags = kChannelGrid | kChannelRulers | kChannelCrossHairs | kChannelShowTools |
                       kChannelMoveFrames | kChannelMoveValues;
        LayoutChannelGraph(state, 800, 600, ChannelFlags);
        ShowChannelSet(state, set);
        ZoomChannelToFit(state);
    }
    ~Editor() {
        ReleaseChannelSet(state);
        FreeChannelSet(&set, PoolFree);
    }
    ChannelSet* set = KeyedSet();
    ChannelEditorState state;
};

void DrawTenChannels(benchmark::State& run) {
    Editor editor;
    for (int c = 0; c < kChannels; ++c)
        editor.set->channels[c].flags |= kChannelShown;
    MemoryCanvas canvas(800, 600);
    for (auto _ : run) {
        DrawChannelEditor(editor.state, canvas, 500.0f, ChannelFlags);
        benchmark::DoNotOptimize(canvas.Pixels().data());
    }
    run.SetItemsProcessed(run.iterations() * kChannels * kKeys);
}

// A drag step moves the keys a frame one way and the next step back, so that every step does
// the same work.
void DragHundredKeys(benchmark::State& run) {
    Editor editor;
    // Every other key of the first channel from its second, so that the moved keys have
    // neighbours on both sides.
    int k = 0;
    for (ControlPoint* key = editor.set->channels[0].firstKey->next;
         key != nullptr && k < 2 * kSelected; key = key->next, ++k)
        if (k % 2 == 0)
            SelectChannelKey(editor.state, key);
    float step = 1.0f;
    for (auto _ : run) {
        MoveSelectedKeys(editor.state, step, 0.5f * step);
        step = -step;
    }
    run.SetItemsProcessed(run.iterations() * static_cast<long>(editor.state.selection.Count()));
}

} // namespace

BENCHMARK(DrawTenChannels)->Unit(benchmark::kMillisecond);
BENCHMARK(DragHundredKeys)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
