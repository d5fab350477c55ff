#include "action/Muscles.h"

#include "action/MotionFileReferences.h"
#include "choreography/ActionEntry.h"

namespace {

MotionFileRegistry loadedMuscles;

} // namespace

// Muscle data comes with the muscle files, which nothing reads yet: until then no segment
// has a muscle binding, and there is nothing to add.
void ApplyMuscles(Segment*, float) {}

bool ReadMuscleChannels(const String& fileName, Segment* segment, ActionEntry* entry) {
    return loadedMuscles.Remember(entry->actionFile, segment, fileName);
}

const String* MuscleFileOf(const String& actionName, const Segment* segment) {
    return loadedMuscles.Find(actionName, segment);
}

bool WriteMuscleChannels(const String& fileName, const Segment* segment, const String& actionName,
                         std::int16_t) {
    return loadedMuscles.WriteBack(actionName, segment, fileName);
}

void ForgetActionMuscles(const String& actionName) {
    loadedMuscles.ForgetAction(actionName);
}

void ClearLoadedMuscles() {
    loadedMuscles.Clear();
}
