#pragma once
// Where the text tool's glyphs come from: the font families, a font made from the saved
// font record, and per character its metrics, its native outline and its kerning.
//
// The calls answer as the system's font services do, so the import reads as the steps it
// follows. FreeTypeFontSource is the one the program uses; tests give outlines of their
// own.
//
// A native outline is a run of polygons, each a header followed by curve records:
//   polygon header: byte count of the polygon (header included, 32 bits), type
//                   (kPolygonType, 32 bits), start point;
//   curve record:   type (kCurveLine or kCurveQuadratic, 16 bits), point count n (16 bits),
//                   n points.
// A point is two 16.16 fixed values, x then y, each a 16-bit fraction followed by a signed
// 16-bit integer part. Every field is in the machine's byte order.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

struct TextFontRecord;

inline constexpr std::uint32_t kPolygonType = 24;
inline constexpr std::uint16_t kCurveLine = 1;
inline constexpr std::uint16_t kCurveQuadratic = 2;

struct FixedValue {
    std::uint16_t fraction;
    std::int16_t value;
};
struct FixedPoint {
    FixedValue x;
    FixedValue y;
};
inline constexpr std::size_t kPolygonHeaderSize = 16;
inline constexpr std::size_t kCurveHeaderSize = 4;
inline constexpr std::size_t kFixedPointSize = 8;
static_assert(sizeof(FixedPoint) == kFixedPointSize);

// What the metrics of a character give: its ink box, the box's origin and the advance of
// the pen, in the font's units.
struct GlyphMetrics {
    std::uint32_t blackBoxX;
    std::uint32_t blackBoxY;
    std::int32_t originX;
    std::int32_t originY;
    std::int16_t cellIncX;
    std::int16_t cellIncY;
};

// The error answer of GlyphOutline.
inline constexpr std::uint32_t kGlyphError = 0xFFFFFFFFu;

// Bits of FontFamily::fontType.
inline constexpr std::uint32_t kTrueTypeFontType = 0x4;

struct FontFamily {
    const char* faceName;   // Windows-1252, at most 31 characters
    std::uint32_t fontType; // kTrueTypeFontType for TrueType faces
    std::uint32_t emSize;   // design units per em
};

// A font made from a font record, selected for the calls below. Characters are the text's
// Windows-1252 bytes.
class FontOutlines {
public:
    virtual ~FontOutlines() = default;

    // Whether the font has kerning at all; the pairs are asked for one by one.
    virtual bool HasKerning() = 0;
    // The kerning of the pair, in the font's units; 0 for a pair the font does not kern.
    virtual std::int32_t KerningPair(std::uint8_t first, std::uint8_t second) = 0;
    // The character's metrics; false when it cannot be had.
    virtual bool Metrics(std::uint8_t character, GlyphMetrics* metrics) = 0;
    // The native outline: with no buffer its size in bytes, else the bytes written (at most
    // `size`); kGlyphError when the outline cannot be had or does not fit.
    virtual std::uint32_t Outline(std::uint8_t character, std::uint32_t size, void* buffer) = 0;

protected:
    FontOutlines() = default;
    FontOutlines(const FontOutlines&) = default;
    FontOutlines& operator=(const FontOutlines&) = default;
};

class FontOutlineSource {
public:
    virtual ~FontOutlineSource() = default;

    // Visits the families in order until the visit answers false.
    virtual void EnumerateFamilies(const std::function<bool(const FontFamily&)>& visit) = 0;
    // The font of the record, or null when it cannot be made. A height that is minus a face's
    // em size gives outlines in design units; any other height gives them in pixels at that
    // height (negative: the em height; positive: the cell height).
    virtual std::unique_ptr<FontOutlines> CreateFont(const TextFontRecord& font) = 0;

protected:
    FontOutlineSource() = default;
    FontOutlineSource(const FontOutlineSource&) = default;
    FontOutlineSource& operator=(const FontOutlineSource&) = default;
};
