// Muscle files (.mus): read into the loaded muscles for one segment, bound from there for a
// second, applied to both display copies and written back, then all released.

#include "tests/fuzz/MotionFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Write(data, size, "arm.mus");
    fuzz::MotionModel model;
    const String name = fuzz::Stored("arm.mus");
    for (Segment* s : model.segments) {
        if (!ReadMuscleChannels(name, s, &model.entry))
            return 0;
        for (const float frame : {0.0f, 1.0f, 7.5f, 1e6f})
            ApplyMuscles(s, frame);
    }
    WriteMuscleChannels(fuzz::Stored("out.mus"),
                        MuscleRecordsOf(model.entry.actionFile, model.segments[0]), 1, ZeroVector,
                        UnitScale);
    return 0;
}
