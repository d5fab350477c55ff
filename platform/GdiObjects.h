#pragma once
// The records behind GDI handles: pens, brushes, fonts, bitmaps, regions, palettes and DCs.
// A DC holds the records it has selected, so an object deleted while selected stays drawable
// there until it is replaced.
// Private to the layer.

#include "platform/Gdi.h"

#include <QFont>
#include <QImage>
#include <QRegion>

#include <memory>
#include <optional>
#include <vector>

namespace win::detail {

enum class GdiKind { Pen, Brush, Font, Bitmap, Region, Palette };

struct GdiData {
    virtual ~GdiData() = default;
};

struct PenData : GdiData {
    int style = PS_SOLID;
    int width = 1;
    COLORREF colour = 0;
};

struct BrushData : GdiData {
    bool hollow = false;
    COLORREF colour = 0;
};

struct FontData : GdiData {
    LOGFONT logFont{};
    QFont font;
};

struct DcData;

// The pixels of a bitmap are RGB32; a one-bit bitmap holds only black and white.
struct BitmapData : GdiData {
    QImage image;
    bool mono = false;
    DcData* selectedIn = nullptr;
};

struct RegionData : GdiData {
    QRegion region;
};

struct PaletteData : GdiData {
    std::vector<PALETTEENTRY> entries;
};

struct GdiEntry {
    GdiKind kind;
    std::shared_ptr<GdiData> data;
    bool stock = false;
};

template <typename T> std::shared_ptr<T> As(const GdiEntry* entry, GdiKind kind) {
    return entry != nullptr && entry->kind == kind ? std::static_pointer_cast<T>(entry->data)
                                                   : nullptr;
}

GdiEntry* FindGdiObject(HGDIOBJ object);
HGDIOBJ AddGdiObject(GdiKind kind, std::shared_ptr<GdiData> data);
HGDIOBJ StockObject(int object);
HBITMAP AddBitmap(QImage image, bool mono);
std::shared_ptr<BitmapData> BitmapOf(HBITMAP bitmap);
std::shared_ptr<FontData> FontOf(HFONT font);
// The layer's own font, in which dialogs and controls are laid out.
HFONT LayerFont();

struct DcData {
    HWND window = nullptr;
    bool memory = false;
    bool screen = false;
    bool own = false;
    std::shared_ptr<BitmapData> bitmap;
    HGDIOBJ bitmapHandle = nullptr;
    // A memory DC's own first bitmap, deleted with it.
    HGDIOBJ firstBitmap = nullptr;
    std::shared_ptr<PenData> pen;
    HGDIOBJ penHandle = nullptr;
    std::shared_ptr<BrushData> brush;
    HGDIOBJ brushHandle = nullptr;
    std::shared_ptr<FontData> font;
    HGDIOBJ fontHandle = nullptr;
    std::shared_ptr<PaletteData> palette;
    HGDIOBJ paletteHandle = nullptr;
    int rop2 = R2_COPYPEN;
    int bkMode = OPAQUE;
    COLORREF bkColour = RGB(255, 255, 255);
    COLORREF textColour = RGB(0, 0, 0);
    int mapMode = MM_TEXT;
    int stretchMode = COLORONCOLOR;
    POINT position{};
    std::optional<QRegion> clip;
    // While BeginPaint lasts: the invalid region it took.
    std::optional<QRegion> paintClip;
};

DcData* FindDc(HDC dc);

// Where a DC's drawing lands: the pixels and the part of them that may change.
struct DrawTarget {
    QImage* image = nullptr;
    bool mono = false;
    std::vector<QRect> clip;
    HWND window = nullptr;

    explicit operator bool() const { return image != nullptr && !image->isNull(); }
};
DrawTarget TargetOf(DcData& dc);
// Shows what was drawn on a window's surface.
void ShowDrawn(const DrawTarget& target, const QRect& area);

// A COLORREF as the target's pixel: palette flags resolved, one-bit targets black or white.
std::uint32_t PixelOf(const DcData& dc, const DrawTarget& target, COLORREF colour);
COLORREF ColourOfPixel(std::uint32_t pixel);

// The surface of a window, kept the size of its client area; null while it has none.
QImage* WindowSurface(HWND window, bool create);
// The colour a class background brush paints with (a system colour plus one, or a brush).
std::optional<QColor> BrushColour(HBRUSH brush);

// The window goes: its own DC with it.
void ForgetWindowDrawing(HWND window);
void ForgetAllGdi();
void ForgetAllGdiObjects();

} // namespace win::detail
