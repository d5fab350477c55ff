#pragma once
// Where a scroll bar's message takes it: the arithmetic every panel and dialog slider shares.

#include <cstdint>

// The scroll codes of a scroll bar's messages.
inline constexpr std::uint16_t kScrollLineLeft = 0;
inline constexpr std::uint16_t kScrollLineRight = 1;
inline constexpr std::uint16_t kScrollPageLeft = 2;
inline constexpr std::uint16_t kScrollPageRight = 3;
inline constexpr std::uint16_t kScrollThumbPosition = 4;
inline constexpr std::uint16_t kScrollThumbTrack = 5;
inline constexpr std::uint16_t kScrollTop = 6;
inline constexpr std::uint16_t kScrollBottom = 7;
// Where a scroll message takes a slider at the position: a line is 1, a page 10, the thumb
// its position, the top and bottom the range's ends; other codes leave it. Not held in the
// range.
int ScrolledPosition(std::uint16_t code, int thumb, int position, int minimum, int maximum);
