// Muscle frame files (.muf): keyed onto a segment whose first points are selected, the
// muscles applied at a few frames and the selected points' frame written back.

#include "action/FrameFiles.h"
#include "tests/fuzz/MotionFuzz.h"

#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::filesystem::create_directories(fuzz::Directory() / "muscle");
    fuzz::Write(data, size, "muscle/pose.muf");
    fuzz::MotionModel model;
    Segment* segment = model.segments[0];
    for (const std::int32_t id : {1, 2, 4}) {
        ControlPoint* base = FindControlPoint(*segment->baseSplines, id);
        ControlPoint* display = FindControlPoint(segment->displaySplines, id);
        if (base != nullptr && display != nullptr) {
            base->flags |= kSelected;
            display->flags |= kSelected;
        }
    }
    if (!ReadMuscleFrame("pose.muf", segment, 3.0f, &model.entry))
        return 0;
    for (const float frame : {0.0f, 3.0f, 1e6f})
        ApplyMuscles(segment, frame);
    WriteMuscleFrame("out.muf", segment, 3.0f);
    return 0;
}
