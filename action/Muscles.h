#pragma once
// Muscle motion: per-point channels that deform a segment's display copy over time.
//
// Muscle files are not read yet: an action's muscle file is remembered per segment and
// action (the loaded muscles), and written back when the action is saved.

#include "base/String.h"

#include <cstdint>

class Segment;
struct ActionEntry;

// Adds the segment's muscle channels at the frame to its display copy; frame 0 takes each
// action at its own frame. A segment without muscle data is left as it is.
void ApplyMuscles(Segment* segment, float frame);

// Binds the segment's muscles of the action to the file; false when the file is missing.
bool ReadMuscleChannels(const String& fileName, Segment* segment, ActionEntry* entry);
// The muscle file the segment's entry of the action names, or null.
const String* MuscleFileOf(const String& actionName, const Segment* segment);
// Writes the segment's muscles of the action as the file; false when it cannot.
bool WriteMuscleChannels(const String& fileName, const Segment* segment, const String& actionName,
                         std::int16_t frames);
void ForgetActionMuscles(const String& actionName);
// Empties the loaded muscles, with the scene.
void ClearLoadedMuscles();
