// Old morph files (.mor): the muscle and spine files they name, per segment, remembered and
// released.

#include "action/ActionFile.h"
#include "tests/fuzz/ActionFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Write(data, size, "walk.mor");
    fuzz::ActionFigure figure;
    figure.entry.actionFile = fuzz::Stored("walk.mor");
    ReadMorphFile(figure.entry.actionFile, figure.root, &figure.entry);
    return 0;
}
