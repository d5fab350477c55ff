#pragma once
// Models to export and the files the writers made, for the tests of the export writers and
// the DXF importer.

#include "base/GlobalSettings.h"
#include "geometry/PatchFinder.h"
#include "geometry/Segment.h"
#include "tests/base/FileTestSupport.h"
#include "tests/geometry/PatchTestSupport.h"

#include <array>
#include <cstdio>
#include <memory>
#include <string>

namespace test {

// A segment whose display copy is the model's list; the model keeps the splines.
struct ExportSegment {
    explicit ExportSegment(Model& m) { segment.displaySplines = m.list; }
    ~ExportSegment() {
        FreeSegmentPatches(&segment);
        segment.displaySplines = nullptr;
    }
    Segment segment;
};

// One sub-patch per patch unless a test asks for more; the defaults come back afterwards.
struct SubdivisionCountGuard {
    explicit SubdivisionCountGuard(std::int16_t count) {
        SubdivisionCount = count;
        SubdivisionMultiplier = 0;
        DeriveSubdivisionSettings(false);
    }
    ~SubdivisionCountGuard() {
        SubdivisionCount = 4;
        DeriveSubdivisionSettings(false);
    }
};

// The output of a shell command and whether it exited with 0.
inline bool RunCommand(const std::string& command, std::string* output) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> pipe(popen((command + " 2>&1").c_str(), "r"),
                                                         pclose);
    if (!pipe)
        return false;
    std::array<char, 4096> buffer;
    output->clear();
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe.get()))
        output->append(buffer.data(), n);
    return pclose(pipe.release()) == 0;
}

} // namespace test
