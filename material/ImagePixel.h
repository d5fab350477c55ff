#pragma once
// Reading one pixel of a cached image, whatever its channels and however its rows are kept.
//
// A one-channel image indexes its palette (red, green, blue an entry) when it has one and is
// grey otherwise; a two-channel image holds 15-bit colour, the high byte in plane 0.

#include "material/ImageCache.h"

#include <cstdint>

// How a numbered image sequence runs: shown from frame wait + 1, images start to end,
// moving on by step every hold frames, playMode after the last image.
struct ImageSequenceSettings {
    std::int16_t wait = 0;
    std::int16_t start = 1;
    std::int16_t end = 1;
    std::int16_t step = 1;
    std::int16_t hold = 1;
    std::int16_t playMode = 0;

    bool operator==(const ImageSequenceSettings&) const = default;
};

// The pixel as red | green << 8 | blue << 16 | alpha << 24; alpha is 0 for an image without
// its own. 0 for a pixel outside the image or an image without pixels. Packed rows are
// walked from their start, so per-pixel sampling wants unpacked ones.
std::uint32_t ImagePixelAt(const ImageRecord& image, int x, int y);

// Every pixel of row y as ImagePixelAt gives it, each plane decoded once; false (out
// untouched) for a row outside the image or an image without pixels. out holds width entries.
bool ImageRowPixels(const ImageRecord& image, int y, std::uint32_t* out);

// The pixel's colour as blue, green, red, each 0.0 to 1.0, and its coverage: alpha / 255
// for an image with its own alpha, else 1.0. False outside the image, when the image for the
// frame cannot be had, and for a pixel of an image without alpha that has the image's key
// colour. While a frame's images are preloaded (FrameImages.h) it samples the pixels the
// preload gave this user and never loads; otherwise it loads the sequence's image for the
// frame when the record holds another, with unpacked rows.
bool FetchImagePixel(ImageRecord& image, int x, int y, float color[3], float* coverage, int frame,
                     const ImageSequenceSettings& sequence);
