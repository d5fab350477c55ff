// The projects list as the installer reads it before it adds an entry.

#include "setup/ProjectsFile.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Write(data, size, "projects.vrn");
    AddProjectEntry(fuzz::Stored("projects.vrn").CStr(), "Anim:", "C:\\ZENTOR3\\ANIM");
    return 0;
}
