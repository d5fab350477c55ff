#pragma once
// What the scene is made of as a whole: its default camera, target and light, its lights by
// place, the walk over its figure tree, its length, and clearing it.

#include <cstdint>

class Figure;
struct ChannelSet;
struct ChoreographyRecord;
struct LightRecord;

// The camera set when the scene has none, one light named "LIGHT" (which becomes the
// selected light) when it has none, and the camera target set when it has none. False at the
// first that cannot be made; what was made stays.
bool CreateDefaultSceneObjects();
// Unlinks the light from the list and frees it with its sets and fixed points; a channel
// editor showing one of its sets is closed first (through the hook the window code sets).
void RemoveLight(LightRecord** list, LightRecord* light);
// The n-th light from 0 becomes the selected light; past the last nothing changes.
void SelectLightByIndex(int n);

// The channel editor's close of every editor window showing a set, before the set goes.
using ChannelEditorClose = void (*)(const void* set);
void SetChannelEditorClose(ChannelEditorClose close);
// Closes every channel editor window showing the set, before the set goes.
void CloseChannelEditorsOf(const ChannelSet* set);

using FigureVisitor = void (*)(void* context, Figure* figure, int depth, int id);
// Calls the visitor with every figure of the tree in pre-order, depth 0 at the roots.
void ForEachFigure(void* context, Figure* tree, int depth, int id, FigureVisitor visit);

// The scene's length in frames: at least 30, the longest script row (each entry's span, one
// more with the overlap flag) and the frame of the last key of every figure, camera, camera
// target and light set.
float ComputeChoreographyLength();

// Frees everything the scene holds: the loaded actions, muscles and spines, the fixed
// points, the path point selection, the figures with their trees, sets and scripts, the
// camera and target sets, the lights and the paths, the snapshots and the kept window blocks;
// the selection becomes empty.
void ClearSceneRecord();
// Frees the record's figures, camera and target sets, lights and paths, leaving it empty.
void FreeSceneItems(ChoreographyRecord& record);
// Frees a figure list with everything each figure holds, sub-figures first.
void FreeSceneFigures(Figure** list);
