#pragma once
// Reading one pixel of a cached image, whatever its channels.
//
// Row y of an image (0 the top) holds one byte per channel and pixel, the channels of a
// pixel side by side: red, green, blue and, with four channels, alpha. A one-channel image
// indexes its palette (red, green, blue a colour) when it has one and is grey otherwise; a
// two-channel image holds 15-bit colour, the high byte first.

#include "material/ImageCache.h"

#include <cstdint>

// The pixel as red | green << 8 | blue << 16 | alpha << 24; alpha is 0 for an image without
// its own. 0 for a pixel outside the image or an image without pixels.
std::uint32_t ImagePixelAt(const ImageRecord& image, int x, int y);
