/*
 * Works on the scene as a whole through the one record that GetChoreography returns: it fills in
 * missing defaults, walks the figure tree and light list, measures the length and frees the
 * contents. Figures form a tree, with nextFigure joining siblings and firstSubFigure leading a
 * level down, so the figure functions loop over one and recurse into the other. Clearing runs from
 * ClearSceneRecord through FreeSceneItems to FreeSceneFigures. The selection pointers live outside
 * the record and own nothing, so whoever frees an object must also reset them.
 */
#include "choreography/SceneObjects.h"

#include "action/ChannelKinds.h"
#include "action/ChannelSet.h"
#include "action/LoadedAction.h"
#include "action/Muscles.h"
#include "action/Spine.h"
#include "choreography/ActionScript.h"
#include "choreography/Choreography.h"
#include "choreography/Dynamics.h"
#include "choreography/FixedPoints.h"
#include "choreography/Light.h"
#include "choreography/Path.h"
#include "choreography/WindowBlocks.h"
#include "choreography/WindowState.h"
#include "figure/Figure.h"
#include "figure/SegmentTree.h"

#include <algorithm>

namespace {

constexpr float kShortestScene = 30.0f;

// Null until the window code sets it; closing editors then does nothing.
ChannelEditorClose editorClose = nullptr;


// The frame of the latest key of the set and its chain.
float LastKeyOfSet(const ChannelSet* set) {
    // Starting from 0 lets callers pass a null set, such as a light without target channels.
    float last = 0.0f;
    for (const ChannelSet* s = set; s != nullptr; s = s->chained)
        last = std::max(last, LastKeyFrame(s));
    return last;
}

// Entries in a row play one after another, so their spans add up, while rows run side by side, so
// the largest sum counts. Spans of 20 and 15 with the overlap flag on the second give 20 + 15 + 1
// = 36. A null script gives 0.
float LongestRow(const ActionEntry* script) {
    int longest = 0;
    for (const ActionEntry* row = script; row != nullptr; row = row->nextRow) {
        int sum = 0;
        for (const ActionEntry* e = row; e != nullptr; e = e->next)
            sum += e->Span() + ((e->flags & kActionOverlap) != 0 ? 1 : 0);
        longest = std::max(longest, sum);
    }
    return static_cast<float>(longest);
}

void LongestOfFigures(const Figure* first, float* longest) {
    for (const Figure* f = first; f != nullptr; f = f->nextFigure) {
        *longest = std::max({*longest, LongestRow(f->actionScript), LastKeyOfSet(f->channels)});
        // A simulated body's motion is keyed as far as its run went: the scene keeps it.
        if (f->dynamics != nullptr)
            *longest = std::max(*longest, LastKeyOfSet(f->dynamics->rigidSet));
        // The same running maximum goes down the tree, so a deeper figure can only raise it.
        LongestOfFigures(f->firstSubFigure, longest);
    }
}

} // namespace

// Each part is made only when absent, so a call after a failure goes on with what is still
// missing.
bool CreateDefaultSceneObjects() {
    ChoreographyRecord* scene = GetChoreography();
    if (scene->Camera == nullptr) {
        scene->Camera =
            CreateChannelSet("CAMERA", kCameraChannelCount, kChannelKindCamera, CameraDefaults);
        if (scene->Camera == nullptr)
            return false;
    }
    if (scene->Lights == nullptr) {
        auto* light = new LightRecord;
        if (light == nullptr)
            return false;
        light->channels =
            CreateChannelSet("LIGHT", kLightChannelCount, kChannelKindLight, LightDefaults);
        // The light is linked into the scene only once it has its channels, so a failure here has
        // just the bare record to delete.
        if (light->channels == nullptr) {
            delete light;
            return false;
        }
        scene->Lights = light;
        SelectedLight = light;
    }
    if (scene->CameraTarget == nullptr) {
        scene->CameraTarget =
            CreateChannelSet("TARGET", kTargetChannelCount, kChannelKindTarget, TargetDefaults);
        if (scene->CameraTarget == nullptr)
            return false;
    }
    return true;
}

void SetChannelEditorClose(ChannelEditorClose close) {
    editorClose = close;
}

void CloseChannelEditorsOf(const ChannelSet* set) {
    if (editorClose != nullptr && set != nullptr)
        editorClose(set);
}

// The light must not be null, since its sets are read after the list walk.
void RemoveLight(LightRecord** list, LightRecord* light) {
    // Walking the links instead of the lights lets the head be unlinked like any other.
    for (LightRecord** link = list; *link != nullptr; link = &(*link)->next) {
        if (*link == light) {
            *link = light->next;
            break;
        }
    }
    if (SelectedLight == light)
        SelectedLight = nullptr;
    // Editors are closed while the sets still exist; FreeLight comes last for that reason.
    CloseChannelEditorsOf(light->channels);
    CloseChannelEditorsOf(light->targetChannels);
    FreeLight(light);
}

void SelectLightByIndex(int n) {
    if (n < 0)
        return;
    // The index counts down: for n = 2 the tests see 2, 1 and 0, so the third light is chosen.
    for (LightRecord* light = GetChoreography()->Lights; light != nullptr; light = light->next)
        if (n-- == 0) {
            SelectedLight = light;
            return;
        }
}

void ForEachFigure(void* context, Figure* tree, int depth, int id, FigureVisitor visit) {
    for (Figure* f = tree; f != nullptr; f = f->nextFigure) {
        // The figure's links are read after this call, so the visitor must not free the figure.
        visit(context, f, depth, id);
        ForEachFigure(context, f->firstSubFigure, depth + 1, id, visit);
    }
}

float ComputeChoreographyLength() {
    const ChoreographyRecord* scene = GetChoreography();
    float longest = kShortestScene;
    LongestOfFigures(scene->Figures, &longest);
    longest = std::max({longest, LastKeyOfSet(scene->Camera), LastKeyOfSet(scene->CameraTarget)});
    for (const LightRecord* light = scene->Lights; light != nullptr; light = light->next)
        longest =
            std::max({longest, LastKeyOfSet(light->channels), LastKeyOfSet(light->targetChannels)});
    return longest;
}

void FreeSceneFigures(Figure** list) {
    for (Figure* f = *list; f != nullptr;) {
        // Taken before the delete, after which the link can no longer be read.
        Figure* next = f->nextFigure;
        FreeSceneFigures(&f->firstSubFigure);
        FreeSegmentTree(&f->root);
        FreeChannelSet(&f->channels, PoolFreeScene);
        FreeActionScript(&f->actionScript);
        f->currentEntry = nullptr;
        FreeFixedPoints(&f->fixedPoints);
        FreeFixedPoints(&f->targetFixedPoints);
        delete f;
        f = next;
    }
    *list = nullptr;
}

// Leaves the selection pointers alone; ClearSceneRecord resets them itself.
void FreeSceneItems(ChoreographyRecord& record) {
    FreeSceneFigures(&record.Figures);
    FreeChannelSet(&record.Camera, PoolFreeScene);
    FreeChannelSet(&record.CameraTarget, PoolFreeScene);
    while (record.Lights != nullptr) {
        LightRecord* light = record.Lights;
        record.Lights = light->next;
        FreeLight(light);
    }
    FreePaths(&record.Paths);
}

void ClearSceneRecord() {
    ChoreographyRecord* scene = GetChoreography();
    ClearLoadedActions();
    ClearLoadedMuscles();
    ClearLoadedSpines();
    FreeAllFixedPoints();
    ClearPointSelection(&PathPointSelection);
    FreeSceneItems(*scene);
    // The next scene's particles start from nothing.
    scene->ParticleFrame = 0;
    scene->ParticleTime = 0.0f;
    scene->ParticleStepSeconds = 0.0f;
    FreeSnapshotList(&SnapshotList);
    FreeKeptWindowBlocks();
    // These may point into what was just freed, so they are emptied before anyone reads them
    // again.
    SelectedPath = nullptr;
    SelectedLight = nullptr;
    SelectedFigure = nullptr;
    CurrentPathPoint = nullptr;
}
