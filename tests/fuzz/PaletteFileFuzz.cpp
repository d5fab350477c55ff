// The installer's backdrop palette, PALETTE.PAL.

#include "setup/PaletteFile.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Write(data, size, "PALETTE.PAL");
    PaletteColours colours;
    ReadPaletteFile(fuzz::Stored("PALETTE.PAL").CStr(), &colours);
    return 0;
}
