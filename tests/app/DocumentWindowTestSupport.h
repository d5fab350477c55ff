#pragma once
// What the document window tests look at: a window's title and surface, screenshots of it,
// and the window block it writes into a choreography file, read back as the choreography
// reader hands it on.

#include "app/DocumentView.h"

#include "platform/TestSeam.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace test {

inline std::string WindowTitle(const Window* window) {
    char text[256] = {};
    win::GetWindowText(window->window, text, sizeof text);
    return text;
}

inline win::seam::Picture WindowSurface(const Window* window) {
    return win::seam::ReadSurface(window->window);
}

// The surface as a PNG in the directory, to look at.
inline void SaveWindowScreenshot(const Window* window, const std::string& directory,
                                 const std::string& name) {
    std::filesystem::create_directories(directory);
    EXPECT_TRUE(win::seam::SavePicture(WindowSurface(window), directory + "/" + name + ".png"));
}

inline std::string WrittenBlock(DocumentView* window) {
    std::FILE* file = std::tmpfile();
    window->WriteState(file);
    std::rewind(file);
    std::string text;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file))
        text += static_cast<char>(c);
    std::fclose(file);
    return text;
}

// restore(file) with the block's kind line read; what it answers.
template <class Restore> auto RestoredFromBlock(const std::string& block, Restore restore) {
    std::FILE* file = std::tmpfile();
    std::fputs(block.c_str(), file);
    std::rewind(file);
    char kind[16] = {};
    std::fgets(kind, sizeof kind, file);
    auto* window = restore(file);
    std::fclose(file);
    return window;
}

} // namespace test
