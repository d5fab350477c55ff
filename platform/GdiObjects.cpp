/*
 * Keeps the drawing objects behind GDI handles in one table and answers questions about them.
 * Creating calls build a data record, wrap it in a shared pointer and get a handle from
 * AddGdiObject; later calls go from handle to entry through FindGdiObject and check the entry's
 * kind. The stock objects live in the same table and are made on first need, so the functions that
 * use the table call MakeStockObjects first, directly or through another function. Fonts are
 * turned into Qt fonts once, at creation. ForgetAllGdiObjects empties everything, after which the
 * next use builds the stock afresh under the same rule.
 */
#include "platform/GdiObjects.h"

#include "platform/HandleTable.h"
#include "platform/Layer.h"
#include "platform/Window.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace win::detail {

namespace {

// The face every text falls back on, bundled with Debian so that layouts match everywhere.
const char* const kLayerFace = "DejaVu Sans";
// Negative, so it is a character height of 12 pixels and needs no measuring in QtFontOf.
constexpr int kLayerFontHeight = -12;
// The cell height used when a font asks for height 0.
constexpr int kDefaultFontHeight = 16;

// A stock handle is held twice, as an entry in objects and by its index in stock, so the two must
// be filled and cleared together. layerFont repeats one of these handles for quick access.
struct GdiTable {
    HandleTable<HGDIOBJ, GdiEntry> objects{0x50010};
    std::map<int, HGDIOBJ> stock;
    HFONT layerFont = nullptr;
};

GdiTable& Table() {
    static GdiTable table;
    return table;
}

// The true in the entry marks it as stock, which makes DeleteObject leave it alone.
HGDIOBJ AddStock(int index, GdiKind kind, std::shared_ptr<GdiData> data) {
    GdiTable& table = Table();
    HGDIOBJ handle = table.objects.Add(GdiEntry{kind, std::move(data), true});
    table.stock[index] = handle;
    return handle;
}

// For a hollow brush the colour has no effect, as BrushColour answers nothing for it.
std::shared_ptr<BrushData> Brush(COLORREF colour, bool hollow = false) {
    auto brush = std::make_shared<BrushData>();
    brush->colour = colour;
    brush->hollow = hollow;
    return brush;
}

std::shared_ptr<PenData> Pen(int style, COLORREF colour) {
    auto pen = std::make_shared<PenData>();
    pen->style = style;
    pen->colour = colour;
    return pen;
}

// The family list is read once, at the first call, so a font installed while the program runs is
// not noticed. Case is ignored, unlike in an exact comparison of names.
bool FaceInstalled(const QString& face) {
    static const QStringList families = QFontDatabase::families();
    return families.contains(face, Qt::CaseInsensitive);
}

QFont QtFontOf(const LOGFONT& logFont) {
    // The length is bounded because a name that fills all LF_FACESIZE bytes has no terminating
    // zero.
    QString face = QString::fromLatin1(logFont.lfFaceName,
                                       static_cast<int>(strnlen(logFont.lfFaceName, LF_FACESIZE)));
    const bool standIn = !face.isEmpty() && !FaceInstalled(face);
    if (face.isEmpty() || standIn)
        face = kLayerFace;
    QFont font(face);
    // A named face this machine lacks (the program font's among them) stands in with the
    // condensed layer face: the classic sans-serif widths the control tables were laid out
    // with, where the layer face's own digits would not fit the narrow number fields.
    if (standIn)
        font.setStretch(QFont::SemiCondensed);
    // Without antialiasing, glyph pixels are either fully set or not set. NoFontMerging stops Qt
    // from taking missing characters from other fonts, which could change the measurements.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoFontMerging));
    font.setHintingPreference(QFont::PreferFullHinting);
    // Weights are reduced to two: 600 and above is bold, anything less is normal.
    font.setWeight(logFont.lfWeight >= 600 ? QFont::Bold : QFont::Normal);
    font.setItalic(logFont.lfItalic != 0);
    font.setUnderline(logFont.lfUnderline != 0);
    font.setStrikeOut(logFont.lfStrikeOut != 0);
    LONG height = logFont.lfHeight;
    if (height < 0) {
        font.setPixelSize(static_cast<int>(-height));
    } else {
        // A cell height: the character height is the cell less its internal leading.
        int cell = height == 0 ? kDefaultFontHeight : static_cast<int>(height);
        // Measures the face at 100 pixels to learn how character height relates to cell height. If
        // ascent and descent came to 117, the ratio would be 0.855 and a cell of 16 would give
        // 13.7, rounded to 14 pixels. Both limits of 1 guard against a division by zero and a
        // pixel size of zero.
        QFont probe = font;
        probe.setPixelSize(100);
        QFontMetrics metrics(probe);
        double ratio = 100.0 / std::max(1, metrics.ascent() + metrics.descent());
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(cell * ratio))));
    }
    return font;
}

// A filled stock map is the sign that the work is done. The objects are added with AddStock and
// not AddGdiObject, which calls this function first and would recurse without end while the map is
// still empty.
void MakeStockObjects() {
    GdiTable& table = Table();
    if (!table.stock.empty())
        return;
    AddStock(WHITE_BRUSH, GdiKind::Brush, Brush(RGB(255, 255, 255)));
    AddStock(LTGRAY_BRUSH, GdiKind::Brush, Brush(RGB(192, 192, 192)));
    AddStock(GRAY_BRUSH, GdiKind::Brush, Brush(RGB(128, 128, 128)));
    AddStock(DKGRAY_BRUSH, GdiKind::Brush, Brush(RGB(64, 64, 64)));
    AddStock(BLACK_BRUSH, GdiKind::Brush, Brush(RGB(0, 0, 0)));
    AddStock(NULL_BRUSH, GdiKind::Brush, Brush(0, true));
    AddStock(WHITE_PEN, GdiKind::Pen, Pen(PS_SOLID, RGB(255, 255, 255)));
    AddStock(BLACK_PEN, GdiKind::Pen, Pen(PS_SOLID, RGB(0, 0, 0)));
    AddStock(NULL_PEN, GdiKind::Pen, Pen(PS_NULL, 0));
    LOGFONT logFont{};
    logFont.lfHeight = kLayerFontHeight;
    logFont.lfWeight = FW_NORMAL;
    std::strncpy(logFont.lfFaceName, kLayerFace, LF_FACESIZE - 1);
    // One font record is shared by three handles; each handle has its own entry, but the Qt font
    // is built once.
    auto font = std::make_shared<FontData>();
    font->logFont = logFont;
    font->font = QtFontOf(logFont);
    for (int index : {ANSI_VAR_FONT, SYSTEM_FONT, DEFAULT_GUI_FONT})
        AddStock(index, GdiKind::Font, font);
    table.layerFont = static_cast<HFONT>(table.stock[DEFAULT_GUI_FONT]);
    // The twenty colours a palette-index colour finds without a palette of the program's own.
    static const BYTE kSystemColours[20][3] = {
        {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
        {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
        {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
        {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
    auto palette = std::make_shared<PaletteData>();
    for (const auto& c : kSystemColours)
        palette->entries.push_back({c[0], c[1], c[2], 0});
    AddStock(DEFAULT_PALETTE, GdiKind::Palette, palette);
}

} // namespace

// Makes the stock first, so that looking up a handle is valid as the very first call. The callers
// here treat null as an unknown handle.
GdiEntry* FindGdiObject(HGDIOBJ object) {
    MakeStockObjects();
    return Table().objects.Find(object);
}

HGDIOBJ AddGdiObject(GdiKind kind, std::shared_ptr<GdiData> data) {
    MakeStockObjects();
    return Table().objects.Add(GdiEntry{kind, std::move(data), false});
}

// Uses find and not operator[], which would insert an empty handle for an unknown index.
HGDIOBJ StockObject(int object) {
    MakeStockObjects();
    auto found = Table().stock.find(object);
    return found == Table().stock.end() ? nullptr : found->second;
}

// The mono flag is kept beside the image because GetObject reports depth and row size from it and
// not from the image's format.
HBITMAP AddBitmap(QImage image, bool mono) {
    auto bitmap = std::make_shared<BitmapData>();
    bitmap->image = std::move(image);
    bitmap->mono = mono;
    return static_cast<HBITMAP>(AddGdiObject(GdiKind::Bitmap, std::move(bitmap)));
}

std::shared_ptr<BitmapData> BitmapOf(HBITMAP bitmap) {
    return As<BitmapData>(FindGdiObject(bitmap), GdiKind::Bitmap);
}

std::shared_ptr<FontData> FontOf(HFONT font) {
    return As<FontData>(FindGdiObject(font), GdiKind::Font);
}

HFONT LayerFont() {
    MakeStockObjects();
    return Table().layerFont;
}

// No value means that there is nothing to paint: a null, hollow or unknown brush.
std::optional<QColor> BrushColour(HBRUSH brush) {
    auto value = reinterpret_cast<std::uintptr_t>(brush);
    if (value == 0)
        return std::nullopt;
    // Small values are not handles but a system colour plus one, so they must be caught before the
    // table lookup. COLOR_BTNSHADOW + 1 is 17, which gives index 16 and the grey 128, 128, 128.
    if (value <= 31) {
        DWORD colour = GetSysColor(static_cast<int>(value - 1));
        return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
    }
    std::shared_ptr<BrushData> data = As<BrushData>(FindGdiObject(brush), GdiKind::Brush);
    if (data == nullptr || data->hollow)
        return std::nullopt;
    COLORREF c = data->colour;
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Handles given out earlier are void after this. The stock map has to be emptied with the table,
// or MakeStockObjects would take the stock as present and hand out handles without entries.
void ForgetAllGdiObjects() {
    GdiTable& table = Table();
    table.objects.Clear();
    table.stock.clear();
    table.layerFont = nullptr;
}

} // namespace win::detail

namespace win {

using namespace detail;

HGDIOBJ GetStockObject(int object) {
    return StockObject(object);
}

HPEN CreatePen(int style, int width, COLORREF colour) {
    auto pen = std::make_shared<PenData>();
    // Any style except PS_NULL becomes solid, and a width of 0 or less becomes one pixel.
    pen->style = style == PS_NULL ? PS_NULL : PS_SOLID;
    pen->width = std::max(1, width);
    pen->colour = colour;
    return static_cast<HPEN>(AddGdiObject(GdiKind::Pen, std::move(pen)));
}

HBRUSH CreateSolidBrush(COLORREF colour) {
    auto brush = std::make_shared<BrushData>();
    brush->colour = colour;
    return static_cast<HBRUSH>(AddGdiObject(GdiKind::Brush, std::move(brush)));
}

HFONT CreateFontIndirect(const LOGFONT* logFont) {
    if (logFont == nullptr)
        return nullptr;
    auto font = std::make_shared<FontData>();
    // Keeps the request as given, so GetObject returns the face that was asked for even when
    // another one stands in. The last byte of the name is forced to zero before the record is
    // used.
    font->logFont = *logFont;
    font->logFont.lfFaceName[LF_FACESIZE - 1] = 0;
    font->font = QtFontOf(font->logFont);
    return static_cast<HFONT>(AddGdiObject(GdiKind::Font, std::move(font)));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                 DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR face) {
    // The values follow the order of the LOGFONT fields, so the two must change together. The
    // empty last initializer zeroes the name: a null face leads to the layer face, and the copy
    // below stays terminated.
    LOGFONT logFont{height,
                    width,
                    escapement,
                    orientation,
                    weight,
                    static_cast<BYTE>(italic),
                    static_cast<BYTE>(underline),
                    static_cast<BYTE>(strikeOut),
                    static_cast<BYTE>(charSet),
                    static_cast<BYTE>(outPrecision),
                    static_cast<BYTE>(clipPrecision),
                    static_cast<BYTE>(quality),
                    static_cast<BYTE>(pitchAndFamily),
                    {}};
    if (face != nullptr)
        std::strncpy(logFont.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirect(&logFont);
}

BOOL DeleteObject(HGDIOBJ object) {
    GdiEntry* entry = FindGdiObject(object);
    if (entry == nullptr)
        return FALSE;
    // Deleting a stock object reports success but does nothing, so callers need not tell the kinds
    // apart.
    if (entry->stock)
        return TRUE;
    // Only the table's share of the data is dropped; whoever still holds the shared pointer can go
    // on using it.
    Table().objects.Remove(object);
    return TRUE;
}

// A null buffer asks for the size needed. A buffer that is too small gets 0 and is not written to,
// and so do kinds other than bitmap and font. For a bitmap bmBits stays null, so no pixels are
// exposed.
int GetObject(HGDIOBJ object, int size, LPVOID out) {
    GdiEntry* entry = FindGdiObject(object);
    if (entry == nullptr)
        return 0;
    if (entry->kind == GdiKind::Bitmap) {
        auto bitmap = std::static_pointer_cast<BitmapData>(entry->data);
        if (out == nullptr)
            return sizeof(BITMAP);
        if (size < static_cast<int>(sizeof(BITMAP)))
            return 0;
        BITMAP info{};
        info.bmWidth = bitmap->image.width();
        info.bmHeight = bitmap->image.height();
        info.bmPlanes = 1;
        info.bmBitsPixel = bitmap->mono ? 1 : 32;
        // One-bit rows are rounded up to whole 16-bit words: 17 pixels give (17 + 15) / 16 * 2 = 4
        // bytes. In colour, 17 pixels take 68.
        info.bmWidthBytes =
            bitmap->mono ? (info.bmWidth + 15) / 16 * 2 : static_cast<LONG>(info.bmWidth * 4);
        std::memcpy(out, &info, sizeof info);
        return sizeof(BITMAP);
    }
    if (entry->kind == GdiKind::Font) {
        if (out == nullptr)
            return sizeof(LOGFONT);
        if (size < static_cast<int>(sizeof(LOGFONT)))
            return 0;
        std::memcpy(out, &std::static_pointer_cast<FontData>(entry->data)->logFont,
                    sizeof(LOGFONT));
        return sizeof(LOGFONT);
    }
    return 0;
}

HPALETTE CreatePalette(const LOGPALETTE* palette) {
    if (palette == nullptr || palette->palNumEntries == 0)
        return nullptr;
    auto data = std::make_shared<PaletteData>();
    // The record declares a single entry but is read for palNumEntries of them, so the caller must
    // have allocated the rest directly behind it.
    data->entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
    return static_cast<HPALETTE>(AddGdiObject(GdiKind::Palette, std::move(data)));
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries) {
    std::shared_ptr<PaletteData> data = As<PaletteData>(FindGdiObject(palette), GdiKind::Palette);
    if (data == nullptr)
        return 0;
    // Without a buffer the answer is the size of the whole palette, whatever start and count say.
    if (entries == nullptr)
        return static_cast<UINT>(data->entries.size());
    UINT copied = 0;
    // Stops at the end of the palette or at count, whichever comes first: from 20 entries, start
    // 18 and count 5 copy 2. A start beyond the end copies none.
    for (UINT i = start; i < data->entries.size() && copied < count; ++i)
        entries[copied++] = data->entries[i];
    return copied;
}

// A fixed scheme, independent of the desktop's theme. The text colours COLOR_WINDOWTEXT and
// COLOR_BTNTEXT have no case of their own and get their black from the default, as does an unknown
// index.
DWORD GetSysColor(int index) {
    switch (index) {
    case COLOR_BACKGROUND:
        return RGB(0, 128, 128);
    case COLOR_WINDOW:
    case COLOR_BTNHIGHLIGHT:
        return RGB(255, 255, 255);
    case COLOR_APPWORKSPACE:
    case COLOR_BTNSHADOW:
    case COLOR_GRAYTEXT:
        return RGB(128, 128, 128);
    case COLOR_BTNFACE:
        return RGB(192, 192, 192);
    default:
        return RGB(0, 0, 0);
    }
}

} // namespace win
