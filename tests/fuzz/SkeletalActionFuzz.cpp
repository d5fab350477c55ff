// Old skeletal files (.ske): read into the registry, old sets converted, bound to a figure
// and evaluated, then all released.

#include "action/ActionFile.h"
#include "tests/fuzz/ActionFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Write(data, size, "walk.ske");
    fuzz::ActionFigure figure;
    figure.entry.actionFile = fuzz::Stored("walk.ske");
    if (ReadLegacySkeletalAction(figure.entry.actionFile, figure.root, &figure.entry))
        figure.Use();
    return 0;
}
