// Spine files (.spi): read into the loaded spines for one segment, bound from there for a
// second, both bent at a few frames and written back, then all released.

#include "tests/fuzz/MotionFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Write(data, size, "arm.spi");
    fuzz::MotionModel model;
    const String name = fuzz::Stored("arm.spi");
    for (Segment* s : model.segments) {
        if (!ReadSpineChannels(name, s, &model.entry))
            return 0;
        for (const float frame : {1.0f, 7.5f, 1e6f}) {
            ApplySpine(s->spineChain, frame);
            ApplySpineToPoints(s);
        }
    }
    const SpineSegmentRecord* record =
        FindSpineSegmentRecord(FindLoadedSpines(model.entry.actionFile), model.segments[0]);
    if (record != nullptr)
        WriteSpineChannels(fuzz::Stored("out.spi"), record->spineId, record->slots, 1, ZeroVector,
                           UnitScale);
    return 0;
}
