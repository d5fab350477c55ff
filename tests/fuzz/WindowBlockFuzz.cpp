// The lines of a choreography file's window blocks that name what a window shows and where it
// stands, and the snapshot records read from the same kind of lines.

#include "base/TextFile.h"
#include "choreography/WindowState.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::ReadWritten(data, size, "block.txt", [](std::FILE* f) {
        char line[kTextLineSize];
        while (ReadTextLine(line, sizeof line, f) != nullptr) {
            std::int16_t indexes[3] = {};
            WindowPlacementValues p;
            ScanIndexedPlacement(line, 2, indexes, &p);
            ScanIndexedPlacement(line, 3, indexes, &p);
        }
        std::rewind(f);
        WindowStateRecord record;
        while (ReadWindowStateRecord(f, &record)) {
        }
    });
    return 0;
}
