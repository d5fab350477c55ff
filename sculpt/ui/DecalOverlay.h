#pragma once
// The decal overlay: the current decal drawn over a model window where it would be glued,
// with its transparent (key-coloured) pixels letting the picture through. What it covers is
// kept in a background bitmap, so erasing it copies the picture back; while the mouse keeps
// moving only an exclusive-or frame follows it, and the picture is drawn when the mouse
// rests. Only one window shows it at a time.

#include "material/ui/ImageDib.h"
#include "platform/Gdi.h"
#include "platform/WinTypes.h"

#include <cstdint>

class ModelWindow;
class Segment;
struct Decal;
struct ImageRecord;
struct SculptEditState;

struct DecalOverlay {
    // The decal image's size.
    std::int16_t width = 0;
    std::int16_t height = 0;
    // The device context of the window that shows the overlay.
    win::HDC target = nullptr;
    // One bit a pixel, 1 where the image has its key colour.
    win::HDC maskDc = nullptr;
    win::HBITMAP maskBitmap = nullptr;
    // The image, its key-coloured pixels made black.
    win::HDC imageDc = nullptr;
    // What the overlay covers, as large as the window's client area.
    win::HDC backgroundDc = nullptr;
    win::HBITMAP backgroundBitmap = nullptr;
    // What the three device contexts held before, selected back before each is deleted.
    win::HGDIOBJ maskDcBitmap = nullptr;
    win::HGDIOBJ imageDcBitmap = nullptr;
    win::HGDIOBJ backgroundDcBitmap = nullptr;
    ImageDib image;
};

// The program's one overlay.
extern DecalOverlay Overlay;

// The decal becomes the segment's current decal and its overlay bitmaps are made from its
// image, loading its first picture when the image holds none. A decal not sized yet gets its
// image's size. False, after message 82, when the picture or a bitmap cannot be had.
bool CreateDecal(ModelWindow& window, Segment& segment, Decal* decal);
// The overlay's bitmaps for the image in the window; false, with nothing left made, when one
// cannot be had.
bool CreateDecalOverlay(ModelWindow& window, const ImageRecord* image, DecalOverlay& overlay,
                        bool seeThrough);
// Every bitmap and device context of the overlay; every field becomes null.
void FreeDecalOverlay(DecalOverlay& overlay);
// The decal mask and the overlay's bitmaps, as when the decal's look changed.
void FreeDecalBitmaps();
// The current decal's mask at its screen size from the overlay's mask; true at once when it
// exists. False, with no mask, when it cannot be made.
bool BuildDecalMask(ModelWindow& window, SculptEditState& state);

// The overlay is drawn into this window from now on.
void SetOverlayWindow(ModelWindow& window);
// Whether the window is the one the overlay draws into: the mouse is over the decal's
// picture exactly then.
bool IsOverlayWindow(const ModelWindow& window);
win::HWND OverlayWindowHandle();

// Erases the overlay, then draws it at the rectangle: the picture when no input waits (at
// most once every 100 ms), else a frame.
void DrawDecalOverlay(ModelWindow& window, int x, int y, int width, int height);
// The outline and both diagonals of the rectangle, exclusive-or.
void DrawOverlayFrame(ModelWindow& window, int x, int y, int width, int height);
// Takes the overlay off the screen. Moves in a window other than the overlay's erase it once;
// later moves there do nothing until the overlay's own window erases again.
void EraseDecalOverlay(ModelWindow& window);

// Sizing and placing the current decal in the window, each erasing the overlay first and
// showing the placement in the status meter: the overlay at the mouse when gluing starts
// (mouse moves then count as input, so that a moving mouse draws only a frame), one step of
// the + and - keys, size mode following the mouse, and the press, moves and release of a
// size drag.
void StartGlueOverlay(ModelWindow& window);
void ResizeDecalByStep(ModelWindow& window, int delta);
void ShowSizeOverlay(ModelWindow& window);
void StartDecalSizeDrag(ModelWindow& window);
void DragDecalSize(ModelWindow& window);
void EndDecalSizeDrag(ModelWindow& window);
