// Skeletal frame files (.skf): keyed onto a small figure from its root and from a branch
// sized as the root, as a paste is, then the keyed sets evaluated and the pose written back.

#include "action/FrameFiles.h"
#include "tests/fuzz/ActionFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Write(data, size, "pose.skf");
    fuzz::ActionFigure figure;
    figure.entry.actionFile = fuzz::Stored("walk.act");
    const String name = fuzz::Stored("pose.skf");
    if (!ReadSkeletalFrame(name, figure.root, 3.0f, &figure.entry))
        return 0;
    ReadSkeletalFrame(name, figure.root->firstChild, 1e6f, &figure.entry, figure.root);
    figure.Use();
    WriteSkeletalFrame(fuzz::Stored("out.skf"), figure.root, 3.0f);
    return 0;
}
