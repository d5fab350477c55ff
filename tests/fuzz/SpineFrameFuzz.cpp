// Spine frame files (.spf): keyed onto the spine points of a segment, the spine bent at a
// few frames and the frame written back.

#include "action/FrameFiles.h"
#include "tests/fuzz/MotionFuzz.h"

#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::filesystem::create_directories(fuzz::Directory() / "spine");
    fuzz::Write(data, size, "spine/pose.spf");
    fuzz::MotionModel model;
    Segment* segment = model.segments[0];
    segment->boundsMax = Vector3{0.0f, 20.0f, 0.0f};
    if (!BuildSpineChain(FindControlPoint(*segment->baseSplines, 1), &segment->spineChain))
        return 0;
    segment->spineSpline = *segment->baseSplines;
    if (ReadSpineFrame("pose.spf", segment, 3.0f, &model.entry)) {
        for (const float frame : {1.0f, 3.0f, 1e6f}) {
            ApplySpine(segment->spineChain, frame);
            ApplySpineToPoints(segment);
        }
        WriteSpineFrame("out.spf", segment, 3.0f);
    }
    FreeSpineChain(&segment->spineChain, PoolFreeAction);
    segment->spineSpline = nullptr;
    return 0;
}
