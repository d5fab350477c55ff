#pragma once
// The sample figure walker copied into a scratch folder and added to the scene, for the
// windows that edit a figure.

#include "choreography/ui/AddCharacterDialog.h"
#include "figure/Figure.h"
#include "tests/base/FileTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace test {

// A copy of the sample figure in a folder of the scratch directory, added to the scene.
inline Figure* AddSampleWalker(const ScratchDirectory& scratch, const std::string& folder) {
    std::filesystem::copy(std::filesystem::path(ZENTOR_SAMPLES) / "walker", scratch.path / folder,
                          std::filesystem::copy_options::recursive);
    Figure* figure = AddFigureFromFile(nullptr, scratch.Stored(folder + "/walker.fig"));
    EXPECT_NE(figure, nullptr);
    return figure;
}

} // namespace test
