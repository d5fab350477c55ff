#include "base/ScrollPosition.h"

namespace {

constexpr int kScrollPage = 10;

} // namespace

int ScrolledPosition(std::uint16_t code, int thumb, int position, int minimum, int maximum) {
    switch (code) {
    case kScrollLineLeft:
        return position - 1;
    case kScrollLineRight:
        return position + 1;
    case kScrollPageLeft:
        return position - kScrollPage;
    case kScrollPageRight:
        return position + kScrollPage;
    case kScrollThumbPosition:
    case kScrollThumbTrack:
        return thumb;
    case kScrollTop:
        return minimum;
    case kScrollBottom:
        return maximum;
    default:
        return position;
    }
}
