#pragma once
// Which picture of a numbered image sequence shows at a frame.

#include <cstdint>

// What a sequence does after its last image.
inline constexpr std::uint16_t kSequenceHoldLast = 0;
inline constexpr std::uint16_t kSequencePingPong = 1;
inline constexpr std::uint16_t kSequenceRepeat = 2;
inline constexpr std::uint16_t kSequenceStop = 3;

// The image number at the frame of a sequence that shows image `first` at frame start + 1
// and runs to image `last` (downwards when first > last), moving on by `step` every `hold`
// frames; kNoFrame up to frame `start` and, in stop mode, after the last image. A hold of 0
// never moves on.
std::uint16_t SequenceImageNumber(int frame, int first, int last, int start, int step, int hold,
                                  std::uint16_t mode);
