#pragma once
// The scene operations of the direction window's commands: putting the camera, its target,
// lights, light targets and figure targets on the selected path and taking them off again,
// taking a figure out of the scene, squashing or stretching the whole scene in time, the
// camera's path as text, and merging another scene into this one.
//
// Each acts on the record and the shared selection; the questions before them and the
// redraws after them are the window's. Failures are told through UserInteraction.

#include "base/String.h"

#include <cstdint>
#include <cstdio>

class Figure;
struct ChannelSet;
struct ChoreographyRecord;
struct LightRecord;

// The camera or its target follows SelectedPath, its pins dropped; false without a path.
bool AttachCameraToPath(ChoreographyRecord& record);
bool AttachCameraTargetToPath(ChoreographyRecord& record);

// A light "LIGHT" on SelectedPath becomes the selected light (the placeholder light makes
// room for it). Null without a path, or after message 201 when it cannot be made.
LightRecord* AddLight(ChoreographyRecord& record);
// The selected light's target follows SelectedPath, made "<light> Target" when it has none;
// its old pins are dropped. False without a path, with only the placeholder light (message
// 199), or when the target cannot be made (message 200).
bool AddLightTarget(ChoreographyRecord& record);
// The selected figure's target ("<figure> Target", chained to its set) follows SelectedPath
// and the figure tracks it. False without a path or figure, or when the target cannot be
// made (message 208).
bool AddFigureTarget(ChoreographyRecord& record);
// The target set goes with its pins, and any channel editor on it first.
void RemoveLightTarget(LightRecord* light);
void RemoveFigureTarget(Figure* figure);

// Every top-level figure that was shown is hidden, and every hidden one shown.
void ToggleAllFiguresHidden(ChoreographyRecord& record);

// The scene has no light to spare: one light, or only the placeholder, or none.
bool HasOnlyOneLight(const ChoreographyRecord& record);
// SelectedLight goes; the first light becomes the selected one and the items on the selected
// path are selected again.
void RemoveSelectedLight(ChoreographyRecord& record);
// The top-level figure leaves the scene with its sub-figures, its pins, the lights its light
// models made and any channel editor on its sets; no figure is selected, then the items on
// the selected path are. False, with nothing changed, for a figure not in the list.
bool TakeFigureOutOfScene(ChoreographyRecord& record, Figure* figure);

// Every key of the camera, its target and each light's own set, and of every figure set of
// the tree, moves from frame F to (F - 1) x factor + 1, with the pins of those items; each
// first-row script entry's Hold and Length are scaled (its overlap kept whole). The factor is
// above 0.
void StretchChoreography(Figure* first, ChannelSet* camera, LightRecord* lights,
                         ChannelSet* target, float factor);
// The scene length after a stretch: the whole part of length x factor, 1 to 32767.
std::int16_t StretchedLength(std::int16_t length, float factor);

// The camera's place at the frame: on its path, at CameraPosition on none, at the origin
// without a camera; "%12f %12f %12f" and a newline.
void WriteCameraPositionLine(const ChoreographyRecord& record, float frame, std::FILE* stream);
// One line a frame of the render range, at least a frame apart, until Esc; the old file stays
// when it cannot be written. False when it could not be written.
bool ExportPathText(const ChoreographyRecord& record, const String& name);

// Moves the other scene's figures, paths (a name the scene has already gets "0" appended
// until it has none) and lights into the scene; its lights take the placeholder light's place
// when they come. The other scene's camera and target are freed and it is left empty. The
// first figure and the first light become the selected ones.
void MergeImportedScene(ChoreographyRecord& scene, ChoreographyRecord& imported);
