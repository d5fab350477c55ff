// The ray tracer's work file read back for a movie frame: any bytes as temp.tga, read into a
// frame bitmap of the size the file's header gives and of a size it does not.

#include "base/Dib.h"
#include "base/Projects.h"
#include "render/FrameOutput.h"
#include "render/RayTraceFrame.h"
#include "tests/fuzz/FuzzInput.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool pathSet = (SetCurrentProjectPath(fuzz::StoredDirectory()), true);
    (void)pathSet;
    fuzz::Write(data, size, kWorkFileName);
    int width = 4;
    int height = 3;
    if (size >= 16) {
        // The header's own size, kept small: the one a work file of that frame would have.
        width = std::max(1, data[12] | (data[13] & 0x3) << 8);
        height = std::max(1, data[14] | (data[15] & 0x3) << 8);
    }
    for (const int w : {width, width + 1}) {
        FrameDib dib;
        if (dib.Allocate(w, height))
            LoadTempTga(dib.Block(), width, height);
    }
    return 0;
}
