#include "material/ImageSequence.h"

#include "material/ImageCache.h"

#include <algorithm>

std::uint16_t SequenceImageNumber(int frame, int first, int last, int start, int step, int hold,
                                  std::uint16_t mode) {
    if (start >= frame) {
        return kNoFrame;
    }
    // A downward sequence is the upward one mirrored: its step counts down.
    const int direction = first <= last ? 1 : -1;
    int current = first;
    int previous = first;
    int older = first;
    int holdCounter = hold - 1;
    bool backwards = false;
    for (int k = 2; k <= frame - start; ++k) {
        older = previous;
        previous = current;
        const int advance = (mode == kSequencePingPong && backwards ? -step : step) * direction;
        if (holdCounter == 0) {
            current = previous + advance;
        }
        holdCounter = holdCounter == 0 ? hold - 1 : holdCounter - 1;
        const bool beforeFirst = direction > 0 ? current < first : current > first;
        const bool pastLast = direction > 0 ? current > last : current < last;
        if (mode == kSequencePingPong && backwards && beforeFirst) {
            current = older;
            backwards = false;
        } else if (pastLast) {
            if (mode == kSequenceHoldLast) {
                current = previous;
                break;
            }
            if (mode == kSequencePingPong) {
                current = older;
                backwards = true;
            } else if (mode == kSequenceRepeat) {
                current = first;
            } else if (mode == kSequenceStop) {
                return kNoFrame;
            }
        }
    }
    return static_cast<std::uint16_t>(
        std::clamp(current, std::min(first, last), std::max(first, last)));
}
