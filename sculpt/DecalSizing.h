#pragma once
// Sizing the current decal on the screen and where its overlay shows: the glue overlay at
// the mouse, the + and - keys, and the size drag, whose press point stays the centre.
//
// A decal's screen size is its image's size times `scale`, each truncated to whole pixels.
// The window code erases and draws the overlay around these steps.

#include <cstdint>

struct Decal;

// Where the overlay shows, in the window's client pixels.
struct DecalRect {
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t width = 0;
    std::int16_t height = 0;
};

// The size drag: where it started and the scale it started from. One drag at a time.
struct DecalSizeDrag {
    std::int16_t startX = 0;
    std::int16_t pressX = 0;
    std::int16_t pressY = 0;
    float startScale = 0.0f;
};
extern DecalSizeDrag DecalDrag;

// The size drag and the + and - keys keep the scale within these.
inline constexpr float kMinDecalScale = 0.01f;
inline constexpr float kMaxDecalScale = 100.0f;
// 100 pixels of horizontal travel add 1.0 to the scale.
inline constexpr float kDecalScalePerPixel = 0.01f;

// The scale within the limits, and further limited so that both sizes stay 1 to 32767
// pixels (their field is 16 bits); `width` and `height` follow. Answers the scale taken.
// Nothing changes for a decal whose image has no size.
float SetDecalScale(Decal& decal, float scale);
// The decal's size with its centre at the point (halves truncated toward zero).
DecalRect CentredDecalRect(const Decal& decal, int x, int y);

// Gluing starts: the drag remembers the scale and the mouse; the overlay is centred there.
DecalRect StartGlueOverlay(DecalSizeDrag& drag, const Decal& decal, std::int16_t mouseX,
                           std::int16_t mouseY);
// One key press: the width grows (delta +1) or shrinks (-1) by one pixel, the height with
// it; the overlay is centred at the point (the mouse plus the glue offsets).
DecalRect ResizeDecalByStep(Decal& decal, int delta, int x, int y);
// Size mode without a drag: the overlay follows the mouse.
DecalRect ShowSizeOverlay(DecalSizeDrag& drag, const Decal& decal, std::int16_t mouseX,
                          std::int16_t mouseY);
// The press of a size drag; the decal's mask no longer fits and goes.
void StartDecalSizeDrag(DecalSizeDrag& drag, const Decal& decal, std::int16_t mouseX,
                        std::int16_t mouseY);
// A move of the size drag: the scale follows the horizontal travel. At a limit the drag
// starts again from there, so that moving back changes the size at once. The overlay is
// centred on the press.
DecalRect DragDecalSize(DecalSizeDrag& drag, Decal& decal, std::int16_t mouseX);
