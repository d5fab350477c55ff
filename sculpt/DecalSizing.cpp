#include "sculpt/DecalSizing.h"

#include "material/ImageCache.h"
#include "sculpt/Decal.h"

#include <algorithm>
#include <cmath>
#include <limits>

DecalSizeDrag DecalDrag;

namespace {

constexpr int kLargestSize = std::numeric_limits<std::int16_t>::max();
// A size is truncated to whole pixels; a scale meant to give a whole size may come out of
// float arithmetic a little short of it, and must not lose the pixel.
constexpr float kSizeTolerance = 1.0f / 64.0f;

int ScaledSize(int pixels, float scale) {
    return static_cast<int>(std::trunc(static_cast<float>(pixels) * scale + kSizeTolerance));
}

bool HasImageSize(const Decal& decal) {
    return decal.image != nullptr && decal.image->width > 0 && decal.image->height > 0;
}

// The scale moved toward `toward` until the size of `pixels` lies within the field.
float FitSize(float scale, int pixels, float toward) {
    for (int i = 0; i < 64; ++i) {
        const int size = ScaledSize(pixels, scale);
        if (size >= 1 && size <= kLargestSize)
            break;
        scale = std::nextafter(scale, toward);
    }
    return scale;
}

} // namespace

float SetDecalScale(Decal& decal, float scale) {
    if (!HasImageSize(decal))
        return decal.scale;
    const int w = decal.image->width;
    const int h = decal.image->height;
    const int smaller = std::min(w, h);
    const int larger = std::max(w, h);
    scale = std::clamp(scale, kMinDecalScale, kMaxDecalScale);
    const float lowest = 1.0f / static_cast<float>(smaller);
    const float highest = static_cast<float>(kLargestSize) / static_cast<float>(larger);
    if (scale < lowest)
        scale = FitSize(lowest, smaller, kMaxDecalScale);
    else if (scale > highest)
        scale = FitSize(highest, larger, 0.0f);
    decal.scale = scale;
    decal.width = static_cast<std::int16_t>(std::clamp(ScaledSize(w, scale), 1, kLargestSize));
    decal.height = static_cast<std::int16_t>(std::clamp(ScaledSize(h, scale), 1, kLargestSize));
    return scale;
}

DecalRect CentredDecalRect(const Decal& decal, int x, int y) {
    DecalRect r;
    r.x = static_cast<std::int16_t>(x - decal.width / 2);
    r.y = static_cast<std::int16_t>(y - decal.height / 2);
    r.width = decal.width;
    r.height = decal.height;
    return r;
}

DecalRect StartGlueOverlay(DecalSizeDrag& drag, const Decal& decal, std::int16_t mouseX,
                           std::int16_t mouseY) {
    drag.startScale = decal.scale;
    drag.pressX = mouseX;
    drag.pressY = mouseY;
    return CentredDecalRect(decal, mouseX, mouseY);
}

DecalRect ResizeDecalByStep(Decal& decal, int delta, int x, int y) {
    if (HasImageSize(decal)) {
        const auto w = static_cast<float>(decal.image->width);
        SetDecalScale(decal, (decal.scale * w + static_cast<float>(delta)) / w);
    }
    return CentredDecalRect(decal, x, y);
}

DecalRect ShowSizeOverlay(DecalSizeDrag& drag, const Decal& decal, std::int16_t mouseX,
                          std::int16_t mouseY) {
    drag.pressX = mouseX;
    drag.pressY = mouseY;
    return CentredDecalRect(decal, mouseX, mouseY);
}

void StartDecalSizeDrag(DecalSizeDrag& drag, const Decal& decal, std::int16_t mouseX,
                        std::int16_t mouseY) {
    FreeDecalMask();
    drag.startScale = decal.scale;
    drag.startX = mouseX;
    drag.pressX = mouseX;
    drag.pressY = mouseY;
}

DecalRect DragDecalSize(DecalSizeDrag& drag, Decal& decal, std::int16_t mouseX) {
    const float wanted =
        static_cast<float>(mouseX - drag.startX) * kDecalScalePerPixel + drag.startScale;
    const float taken = SetDecalScale(decal, wanted);
    if (taken != wanted) {
        drag.startScale = taken;
        drag.startX = mouseX;
    }
    return CentredDecalRect(decal, drag.pressX, drag.pressY);
}
