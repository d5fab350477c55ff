// Device contexts: window DCs on the windows' surfaces, memory DCs on bitmaps, their
// selections, modes and clipping.

#include "platform/GdiObjects.h"
#include "platform/HandleTable.h"
#include "platform/HostWidgets.h"
#include "platform/Message.h"
#include "platform/Placement.h"
#include "platform/Rects.h"
#include "platform/WindowRecord.h"

#include <QPainter>

#include <memory>

namespace win::detail {

namespace {

// The DcData are held by pointer so that their addresses stay put while the table changes; a
// bitmap's selectedIn points at one.
struct DcTable {
    HandleTable<HDC, std::unique_ptr<DcData>> dcs{0x60010};
};

DcTable& Dcs() {
    static DcTable table;
    return table;
}

// The handle must exist and be of the slot's type, as neither is checked here. The slot shares the
// object's data, and the handle is kept beside it so that SelectObject can answer it later.
template <typename T> void Select(std::shared_ptr<T>& slot, HGDIOBJ& handleSlot, HGDIOBJ handle) {
    slot = std::static_pointer_cast<T>(FindGdiObject(handle)->data);
    handleSlot = handle;
}

// Every DC starts with stock objects, so the first SelectObject of a pen, brush or font has a
// previous one to give back.
HDC AddDc(std::unique_ptr<DcData> data) {
    Select(data->pen, data->penHandle, StockObject(BLACK_PEN));
    Select(data->brush, data->brushHandle, StockObject(WHITE_BRUSH));
    Select(data->font, data->fontHandle, StockObject(SYSTEM_FONT));
    Select(data->palette, data->paletteHandle, StockObject(DEFAULT_PALETTE));
    return Dcs().dcs.Add(std::move(data));
}

HDC NewWindowDc(HWND window, bool own) {
    auto data = std::make_unique<DcData>();
    data->window = window;
    data->own = own;
    return AddDc(std::move(data));
}

bool HasOwnDc(const WindowRecord& record) {
    return record.windowClass != nullptr && (record.windowClass->info.style & CS_OWNDC) != 0;
}

void Release(HDC dc) {
    DcData* data = FindDc(dc);
    if (data == nullptr)
        return;
    // The bitmap may outlive the DC. Without this its selectedIn would point at freed data, and
    // SelectObject would refuse it to other DCs.
    if (data->bitmap != nullptr && data->bitmap->selectedIn == data)
        data->bitmap->selectedIn = nullptr;
    // The bitmap that CreateCompatibleDC made belongs to the DC and goes with it, whichever bitmap
    // is selected now.
    if (data->firstBitmap != nullptr)
        DeleteObject(data->firstBitmap);
    Dcs().dcs.Remove(dc);
}

QColor FillColourOf(const WindowRecord& record) {
    std::optional<QColor> colour;
    if (record.windowClass != nullptr)
        colour = BrushColour(record.windowClass->info.hbrBackground);
    return colour.value_or(QColor(255, 255, 255));
}

std::vector<QRect> RectsOf(const QRegion& region) {
    return std::vector<QRect>(region.begin(), region.end());
}

int RegionKind(const QRegion& region) {
    if (region.isEmpty())
        return NULLREGION;
    return region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// A DC's mode set, answering the one before; `failure` for a DC that is gone.
template <typename T> T Exchange(HDC dc, T DcData::*mode, T value, T failure) {
    DcData* data = FindDc(dc);
    if (data == nullptr)
        return failure;
    T previous = data->*mode;
    data->*mode = value;
    return previous;
}

template <typename T> T Read(HDC dc, T DcData::*mode, T failure) {
    DcData* data = FindDc(dc);
    return data != nullptr ? data->*mode : failure;
}

// A missing clip restricts nothing, while one that is set but empty shuts out everything. On a
// surface 100 wide, a clip over columns 0 to 49 and a paint clip over 40 to 89 leave 40 to 49.
QRegion EffectiveClip(const DcData& dc, const QRect& bounds) {
    QRegion clip(bounds);
    if (dc.clip)
        clip &= *dc.clip;
    if (dc.paintClip)
        clip &= *dc.paintClip;
    return clip;
}

} // namespace

// The pointer holds only until the DC is released, so look it up again after anything that may
// release it.
DcData* FindDc(HDC dc) {
    std::unique_ptr<DcData>* data = Dcs().dcs.Find(dc);
    return data != nullptr ? data->get() : nullptr;
}

// With `create` false a window never drawn on stays without a surface, but an existing surface is
// still fitted to the client area. The answer points into the window's record and must not outlive
// it.
QImage* WindowSurface(HWND window, bool create) {
    WindowRecord* record = Lookup(window);
    if (record == nullptr)
        return nullptr;
    RECT client = ClientAreaOf(*record);
    QSize size(Width(client), Height(client));
    if (record->surface.isNull()) {
        if (!create)
            return nullptr;
        // At least one pixel each way, because an empty QImage is null and would look like a
        // surface never made.
        record->surface = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        record->surface.fill(FillColourOf(*record));
    } else if (record->surface.size() != size && !size.isEmpty()) {
        // The picture stays where it was; what the window gained shows its background.
        QImage grown(size, QImage::Format_RGB32);
        // The background is filled first and the old picture drawn over it. Growing from 100 to
        // 120 wide gives 20 columns of background; shrinking cuts off what lies outside. An empty
        // client area keeps the old picture.
        grown.fill(FillColourOf(*record));
        QPainter painter(&grown);
        painter.drawImage(0, 0, record->surface);
        // The painter has to be done with `grown` before the image is handed to the record.
        painter.end();
        record->surface = grown;
    }
    return &record->surface;
}

// The image stays null for a screen DC, for a memory DC without a bitmap and for a window that is
// gone, so callers must test the target before they use it. A window DC gets its surface made here
// if need be.
DrawTarget TargetOf(DcData& dc) {
    DrawTarget target;
    if (dc.memory) {
        if (dc.bitmap == nullptr)
            return target;
        target.image = &dc.bitmap->image;
        target.mono = dc.bitmap->mono;
    } else if (dc.window != nullptr) {
        target.image = WindowSurface(dc.window, true);
        target.window = dc.window;
    }
    if (target.image != nullptr)
        target.clip = RectsOf(EffectiveClip(dc, target.image->rect()));
    return target;
}

void ShowDrawn(const DrawTarget& target, const QRect& area) {
    // Drawing into a bitmap has no window and so shows nothing.
    if (target.window == nullptr || area.isEmpty())
        return;
    if (QWidget* client = ClientWidgetOf(target.window))
        static_cast<ClientWidget*>(client)->ShowDrawn(area);
}

std::uint32_t PixelOf(const DcData& dc, const DrawTarget& target, COLORREF colour) {
    COLORREF rgb = colour & 0x00FFFFFF;
    // A high byte of 1 marks a palette index instead of a colour: 0x01000003 takes entry 3 of the
    // DC's palette. An index past the end gives black.
    if ((colour >> 24) == 0x01) {
        WORD index = static_cast<WORD>(colour & 0xFFFF);
        const PaletteData* palette = dc.palette.get();
        if (palette != nullptr && index < palette->entries.size()) {
            const PALETTEENTRY& e = palette->entries[index];
            rgb = RGB(e.peRed, e.peGreen, e.peBlue);
        } else {
            rgb = 0;
        }
    }
    if (target.mono) {
        // Monochrome bitmaps hold only black and white, split at about half of the largest sum,
        // 765. Grey 128 sums to exactly 384 and turns white; grey 127 sums to 381 and turns black.
        int sum = GetRValue(rgb) + GetGValue(rgb) + GetBValue(rgb);
        return sum >= 384 ? 0xFFFFFFFF : 0xFF000000;
    }
    // A COLORREF has red in its lowest byte and a pixel has blue there, so the two swap:
    // 0x000000FF, pure red, becomes 0xFFFF0000.
    return 0xFF000000 | (static_cast<std::uint32_t>(GetRValue(rgb)) << 16) |
           (static_cast<std::uint32_t>(GetGValue(rgb)) << 8) | GetBValue(rgb);
}

// The way back from PixelOf's layout, with the alpha byte dropped.
COLORREF ColourOfPixel(std::uint32_t pixel) {
    return RGB(static_cast<BYTE>(pixel >> 16), static_cast<BYTE>(pixel >> 8),
               static_cast<BYTE>(pixel));
}

void ForgetWindowDrawing(HWND window) {
    WindowRecord* record = Lookup(window);
    if (record == nullptr)
        return;
    // Calls Release itself because ReleaseDC leaves a window's own DC alive.
    if (record->ownDc != nullptr)
        Release(record->ownDc);
    record->ownDc = nullptr;
    record->surface = QImage();
}

void ForgetAllGdi() {
    // The DCs share the data of the objects selected in them, so they are dropped first.
    Dcs().dcs.Clear();
    ForgetAllGdiObjects();
}

} // namespace win::detail

namespace win {

using namespace detail;

HDC GetDC(HWND window) {
    if (window == nullptr) {
        auto data = std::make_unique<DcData>();
        // A screen DC has neither a window nor a bitmap, so TargetOf finds no image for it to draw
        // on.
        data->screen = true;
        return AddDc(std::move(data));
    }
    WindowRecord* record = Lookup(window);
    if (record == nullptr)
        return nullptr;
    if (!HasOwnDc(*record))
        return NewWindowDc(window, false);
    // A CS_OWNDC window gets one DC, made at the first call and handed out again with its
    // selections and modes intact. It is made anew if DeleteDC has removed it in the meantime.
    if (record->ownDc == nullptr || FindDc(record->ownDc) == nullptr) {
        HDC dc = NewWindowDc(window, true);
        if (WindowRecord* again = Lookup(window))
            again->ownDc = dc;
    }
    return Lookup(window)->ownDc;
}

int ReleaseDC(HWND, HDC dc) {
    DcData* data = FindDc(dc);
    // Memory DCs are refused here and go through DeleteDC.
    if (data == nullptr || data->memory)
        return 0;
    // A window's own DC is reported as released but stays for the next GetDC.
    if (!data->own)
        Release(dc);
    return 1;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
    WindowRecord* record = Lookup(window);
    if (record == nullptr || paint == nullptr)
        return nullptr;
    // The region has to be copied before ValidateRect, which empties it; the copy becomes the
    // paint clip and rcPaint.
    QRegion update = record->update;
    bool erase = record->erase;
    ValidateRect(window, nullptr);
    HDC dc = GetDC(window);
    DcData* data = FindDc(dc);
    if (data == nullptr)
        return nullptr;
    // Set before WM_ERASEBKGND is sent, so that the erasing, like the program's drawing, stays
    // inside the update region until EndPaint.
    data->paintClip = update;
    WindowSurface(window, true);
    *paint = PAINTSTRUCT{};
    paint->hdc = dc;
    paint->rcPaint = ToRect(update.boundingRect());
    paint->fErase = TRUE;
    if (erase && SendMessage(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0))
        paint->fErase = FALSE;
    return dc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint) {
    if (paint == nullptr)
        return FALSE;
    DcData* data = FindDc(paint->hdc);
    if (data == nullptr)
        return FALSE;
    // An own DC lives on after the painting, and without the reset its later drawing would stay
    // confined to the old update region.
    data->paintClip.reset();
    if (!data->own)
        ReleaseDC(window, paint->hdc);
    return TRUE;
}

// Null for memory DCs and for DCs whose window is gone.
HWND WindowFromDC(HDC dc) {
    DcData* data = FindDc(dc);
    return data != nullptr && IsWindow(data->window) ? data->window : nullptr;
}

HDC CreateCompatibleDC(HDC) {
    auto data = std::make_unique<DcData>();
    data->memory = true;
    // A new memory DC gets a one-pixel bitmap, so it always has something to draw on and the first
    // bitmap selected has a predecessor to give back.
    QImage pixel(1, 1, QImage::Format_RGB32);
    pixel.fill(0xFFFFFFFF);
    HGDIOBJ first = AddBitmap(pixel, true);
    HDC dc = AddDc(std::move(data));
    // `data` was moved into the table, so the pointer has to be fetched from there.
    DcData* made = FindDc(dc);
    Select(made->bitmap, made->bitmapHandle, first);
    made->bitmap->selectedIn = made;
    made->firstBitmap = first;
    return dc;
}

BOOL DeleteDC(HDC dc) {
    DcData* data = FindDc(dc);
    if (data == nullptr)
        return FALSE;
    Release(dc);
    return TRUE;
}

// Answers the handle that was selected before, for the caller to put back later. Null means that
// nothing was changed.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    DcData* data = FindDc(dc);
    GdiEntry* entry = FindGdiObject(object);
    if (data == nullptr || entry == nullptr)
        return nullptr;
    HGDIOBJ previous = nullptr;
    switch (entry->kind) {
    case GdiKind::Pen:
        previous = data->penHandle;
        Select(data->pen, data->penHandle, object);
        return previous;
    case GdiKind::Brush:
        previous = data->brushHandle;
        Select(data->brush, data->brushHandle, object);
        return previous;
    case GdiKind::Font:
        previous = data->fontHandle;
        Select(data->font, data->fontHandle, object);
        return previous;
    case GdiKind::Bitmap: {
        auto bitmap = std::static_pointer_cast<BitmapData>(entry->data);
        // Bitmaps go only into memory DCs, and into one at a time. Selecting a bitmap again into
        // the DC that already holds it is allowed.
        if (!data->memory || (bitmap->selectedIn != nullptr && bitmap->selectedIn != data))
            return nullptr;
        previous = data->bitmapHandle;
        // The old bitmap is let go before the new one is marked. When both are the same, the mark
        // is cleared here and set again below.
        if (data->bitmap != nullptr)
            data->bitmap->selectedIn = nullptr;
        Select(data->bitmap, data->bitmapHandle, object);
        bitmap->selectedIn = data;
        return previous;
    }
    case GdiKind::Region:
        // The answer is the kind of region in the shape of a handle, not a previous object, so it
        // must not be selected back.
        return reinterpret_cast<HGDIOBJ>(
            static_cast<std::uintptr_t>(SelectClipRgn(dc, static_cast<HRGN>(object))));
    // Palettes end here too; they go through SelectPalette.
    default:
        return nullptr;
    }
}

int SetROP2(HDC dc, int mode) {
    // A mode out of range leaves the DC as it was, and the 0 cannot be mistaken for a previous
    // mode within the range.
    if (mode < R2_BLACK || mode > R2_WHITE)
        return 0;
    return Exchange(dc, &DcData::rop2, mode, 0);
}

int GetROP2(HDC dc) {
    return Read(dc, &DcData::rop2, 0);
}

int SetBkMode(HDC dc, int mode) {
    if (mode != TRANSPARENT && mode != OPAQUE)
        return 0;
    return Exchange(dc, &DcData::bkMode, mode, 0);
}

int GetBkMode(HDC dc) {
    return Read(dc, &DcData::bkMode, 0);
}

COLORREF SetBkColor(HDC dc, COLORREF colour) {
    return Exchange(dc, &DcData::bkColour, colour, CLR_INVALID);
}

COLORREF GetBkColor(HDC dc) {
    return Read(dc, &DcData::bkColour, CLR_INVALID);
}

COLORREF SetTextColor(HDC dc, COLORREF colour) {
    return Exchange(dc, &DcData::textColour, colour, CLR_INVALID);
}

COLORREF GetTextColor(HDC dc) {
    return Read(dc, &DcData::textColour, CLR_INVALID);
}

int SetMapMode(HDC dc, int mode) {
    return Exchange(dc, &DcData::mapMode, mode, 0);
}

int GetMapMode(HDC dc) {
    return Read(dc, &DcData::mapMode, 0);
}

int SetStretchBltMode(HDC dc, int mode) {
    return Exchange(dc, &DcData::stretchMode, mode, 0);
}

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    auto region = std::make_shared<RegionData>();
    // Corners may come in either order. QRect counts its last point as inside while a RECT's right
    // and bottom lie outside, hence the - 1: 10 to 20 becomes points 10 to 19, ten wide, and equal
    // edges give an empty region.
    region->region = QRegion(QRect(QPoint(std::min(left, right), std::min(top, bottom)),
                                   QPoint(std::max(left, right) - 1, std::max(top, bottom) - 1)));
    return static_cast<HRGN>(AddGdiObject(GdiKind::Region, std::move(region)));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
    return rect != nullptr ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom)
                           : nullptr;
}

int SelectClipRgn(HDC dc, HRGN region) {
    DcData* data = FindDc(dc);
    if (data == nullptr)
        return ERROR;
    // A null region lifts the program's clip; a paint clip stays in force.
    if (region == nullptr) {
        data->clip.reset();
        return SIMPLEREGION;
    }
    std::shared_ptr<RegionData> found = As<RegionData>(FindGdiObject(region), GdiKind::Region);
    if (found == nullptr)
        return ERROR;
    // The region is copied, so the program may delete its handle afterwards without changing the
    // clip.
    data->clip = found->region;
    return RegionKind(found->region);
}

int GetClipBox(HDC dc, RECT* rect) {
    DcData* data = FindDc(dc);
    if (data == nullptr || rect == nullptr)
        return ERROR;
    // Asking for the box can create the window's surface, since TargetOf makes one on demand. A DC
    // with nothing to draw on answers NULLREGION.
    DrawTarget target = TargetOf(*data);
    QRegion clip = target ? EffectiveClip(*data, target.image->rect()) : QRegion();
    *rect = ToRect(clip.boundingRect());
    return RegionKind(clip);
}

HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL) {
    DcData* data = FindDc(dc);
    std::shared_ptr<PaletteData> found = As<PaletteData>(FindGdiObject(palette), GdiKind::Palette);
    if (data == nullptr || found == nullptr)
        return nullptr;
    HGDIOBJ previous = data->paletteHandle;
    // PixelOf looks up palette-index colours here, so the choice affects drawing from now on and
    // not pixels already drawn.
    data->palette = found;
    data->paletteHandle = palette;
    return static_cast<HPALETTE>(previous);
}

UINT RealizePalette(HDC dc) {
    // A true-colour surface maps no entries.
    return FindDc(dc) != nullptr ? 0 : static_cast<UINT>(-1);
}

} // namespace win
