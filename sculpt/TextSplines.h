#pragma once
// The text tool: a line of text turned into closed splines of the segment being modelled.
//
// The glyphs come from a font source at the chosen face's full design size, laid out left to
// right by their advances and the font's kerning, scaled by the saved font's height and
// placed at the segment's pivot in the XY plane. Each outline contour becomes one closed
// spline whose points stand on the outline's on-curve points; the quadratic control points
// between them make the points smooth or peaked and give them their gamma angles and
// tangent magnitudes.

#include "sculpt/FontOutlineSource.h"

#include <cstdint>

struct EditContext;
struct Spline;
struct TextFontRecord;
struct Vector3;

// Messages of the text tool, captioned with the modelling caption.
inline constexpr std::uint16_t kMsgLowMemory = 3;
inline constexpr std::uint16_t kMsgCantCreateFont = 516;
inline constexpr std::uint16_t kMsgCantConvertFont = 517;

// Bits of ContourPoint::flags.
inline constexpr std::uint16_t kContourFirst = 0x1;
inline constexpr std::uint16_t kContourRecord = 0x2;
inline constexpr std::uint16_t kContourLast = 0x4;
inline constexpr std::uint16_t kContourControl = 0x8;

// A point of a glyph's contours, from the main pool. The points of all contours form one
// chain; a contour is a ring only through its flags: navigation wraps from the point
// flagged kContourLast to the one flagged kContourFirst and back.
struct ContourPoint {
    ContourPoint* next;
    ContourPoint* prev;
    float x;
    float y;
    std::uint16_t flags;
};

// The work record of one character.
struct GlyphOutline {
    std::uint8_t character;
    std::uint32_t outlineSize;
    GlyphMetrics metrics;
    std::uint8_t* outline; // the native outline, from the main pool
    ContourPoint* firstPoint;
};

// A kerning pair: the two characters and the amount the pen moves between them.
struct KerningPairRecord {
    std::uint16_t first;
    std::uint16_t second;
    std::int32_t amount;
};
struct KerningTable {
    KerningPairRecord* pairs = nullptr; // from the main pool; null: no kerning
    std::uint32_t count = 0;
};

// The visit of the families: a TrueType family named exactly as the font's face sets the
// font's height to minus its em size, so that the outlines come in design units, and ends
// the enumeration (false).
bool FindTrueTypeEmSize(const FontFamily& family, TextFontRecord* font);

// The metrics and, unless metricsOnly, the native outline of the glyph's character. False,
// with message 517 (or 3 when the outline's buffer cannot be had), when either cannot be had.
bool GetGlyph(GlyphOutline* glyph, FontOutlines& font, bool metricsOnly);
// The outline buffer and every contour point; the record can be used again.
void FreeGlyph(GlyphOutline* glyph);
// The contour points of the native outline. False when a point cannot be had (message 3) or
// the outline is damaged (message 517); the points made so far stay for FreeGlyph.
bool BuildGlyphContours(GlyphOutline* glyph);
float FixedToFloat(FixedValue value);

// The font's kerning of every pair of neighbouring characters of the text, the characters
// taken unsigned; no table when the font has no kerning. Message 3, and no table, when the
// table cannot be had.
KerningTable GetKerningTable(FontOutlines& font, const char* text);
void FreeKerningTable(KerningTable* table);
// The amount of the first pair of the two characters; 0 when there is none.
std::int32_t KerningAmount(const KerningTable& table, std::uint8_t first, std::uint8_t second);

// Moves every contour point right by x.
void OffsetGlyph(GlyphOutline* glyph, std::int32_t x);
// Multiplies every contour point by -0.0005 x height: upright for a negative height, turned
// by 180 degrees for a positive one.
void ScaleGlyph(GlyphOutline* glyph, std::int32_t height);

// One closed spline per contour, appended to the base list with its copy appended to the
// display list, ids above *maximumId (which follows), moved by the pivot. A contour with
// fewer than two distinct on-curve points gives none. False when memory ran out: the
// contours done so far stay, the one being made is dropped whole.
bool ContoursToSplines(GlyphOutline* glyph, Spline** base, Spline** display,
                       std::int32_t* maximumId, const Vector3& pivot);

// Contour navigation.
ContourPoint* NextInContour(ContourPoint* p);
ContourPoint* PrevInContour(ContourPoint* p);
ContourPoint* NextOnCurve(ContourPoint* p);
ContourPoint* PrevOnCurve(ContourPoint* p);

// The bias of an on-curve point from the control points around it, in degrees.
enum class GammaSide { kOut, kIn };
float SmoothPointGamma(ContourPoint* p);
float CornerGamma(ContourPoint* p, GammaSide side);
float ControlPointAngle(const ContourPoint* p, const ContourPoint* c, const ContourPoint* q);
float SignedGamma(const ContourPoint* p, const ContourPoint* q, const ContourPoint* r, float a,
                  GammaSide side);
// 4 |c - p| / |q - p|.
float MagnitudeFromControl(const ContourPoint* p, const ContourPoint* c, const ContourPoint* q);

// The text in the saved font (GetTextFont) appended to the segment as splines; the model is
// marked changed and every window of the segment drawn again. False, with message 516 and
// nothing added, when the font cannot be made (and without a message for a segment without
// a model). The saved font's height is the same after.
bool ImportTextAsSplines(EditContext& context, FontOutlineSource& source, const char* text);
