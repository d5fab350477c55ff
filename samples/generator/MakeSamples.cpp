// Writes the sample projects into a folder, the way samples/ holds them:
//
//     make-samples FOLDER
//
// Every file comes from the program's own writers, so the samples read back as the program
// writes them.

#include "samples/generator/SampleScene.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-samples FOLDER\n");
        return 2;
    }
    std::error_code error;
    std::filesystem::create_directories(argv[1], error);
    if (error || !WriteSampleProjects(std::filesystem::absolute(argv[1]).string())) {
        std::fprintf(stderr, "make-samples: the samples could not be written into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
