#pragma once
// Frames of AVI files for the image loader: the first video stream's frame n (counted from 1;
// 0 and numbers past the end give the first and the last frame), always 3 bytes a pixel, so
// that 8-bit streams show the colours of their palette.

#include "base/String.h"

#include <cstddef>
#include <cstdint>

// The frame's width, height and bytes a pixel; false when the file has no stream that can be
// read or the frame is not all there.
bool GetAviFrameInfo(int n, int* width, int* height, int* bytesPerPixel, const String& name);
// The frame's pixels: rows from the bottom, pixels blue, green, red, each row padded to a
// multiple of 4 bytes. Nothing is written, and the answer is false, when the frame cannot be
// read or needs more than `size` bytes.
bool ReadAviFrame(int n, const String& name, std::uint8_t* buffer, std::size_t size);
