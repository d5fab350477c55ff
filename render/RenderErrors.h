#pragma once
// The results of rendering a frame, and what the user hears of them.

#include <cstdint>

inline constexpr std::int16_t kRenderDone = 0;
inline constexpr std::int16_t kRenderOutOfMemory = 107;
inline constexpr std::int16_t kRenderCannotSave = 108;
inline constexpr std::int16_t kRenderCannotLoad = 109;
// kRenderCancelled (110) is the render tree's.
inline constexpr std::int16_t kRenderCannotOpen = 111;
inline constexpr std::int16_t kRenderInvalidImage = 400;
inline constexpr std::int16_t kNothingToRender = 704;
inline constexpr std::int16_t kObjectMemory = 800;
inline constexpr std::int16_t kAnimMemory = 801;
inline constexpr std::int16_t kLineBufferMemory = 802;
// kNoBinNodeMemory (803) is the render tree's.

// A message box captioned with the product's name and a line in the error log for the code;
// nothing for 0 and for 110, which the user chose. A code without a message of its own is
// shown and logged as its number and a line break.
void ReportRenderError(std::int16_t code);
