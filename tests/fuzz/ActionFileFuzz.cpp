// Action files (.act): read into the registry and bound to a figure, the bound sets
// evaluated and the action written back, then all released.

#include "action/ActionFile.h"
#include "tests/fuzz/ActionFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Write(data, size, "walk.act");
    fuzz::ActionFigure figure;
    figure.entry.actionFile = fuzz::Stored("walk.act");
    if (LoadActionFile(figure.entry.actionFile, figure.root, &figure.entry)) {
        figure.Use();
        WriteAction(fuzz::Stored("copy"), figure.root, &figure.entry);
        // A second load binds from the registry.
        LoadActionFile(figure.entry.actionFile, figure.root, &figure.entry);
    }
    return 0;
}
