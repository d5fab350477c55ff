// The window tests run inside the layer, on Qt's offscreen platform.

#include "platform/Program.h"
#include "platform/TestSeam.h"

#include <gtest/gtest.h>

#include <cstdlib>

// Qt keeps some allocations until the process ends.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

namespace {

int RunTests(win::HINSTANCE, win::HINSTANCE, win::LPSTR, int) {
    // No test waits for a user.
    win::seam::ScriptAnswers(true);
    return RUN_ALL_TESTS();
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    testing::InitGoogleTest(&argc, argv);
    return win::RunProgram(argc, argv, RunTests);
}
