#include "sculpt/FreeTypeFontSource.h"

#include "base/CodePage.h"
#include "base/FontCatalog.h"
#include "sculpt/TextFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr std::int32_t kBoldFrom = 550;
// The largest height a font is made at, in pixels or design units.
constexpr std::int32_t kLargestHeight = 16384;
// The em height of a font asked for at height 0.
constexpr FT_UInt kDefaultPixelHeight = 16;
// A symbol font's characters lie at this offset in its map.
constexpr FT_ULong kSymbolOffset = 0xF000;

std::int32_t WholePixels(FT_Pos value) {
    return static_cast<std::int32_t>(std::lround(static_cast<double>(value) / 64.0));
}

std::int16_t ToShort(std::int64_t value) {
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}

// The native outline's bytes as they are written.
class OutlineWriter {
public:
    void Polygon(const FixedPoint& start) {
        polygonAt = bytes.size();
        Put32(0);
        Put32(kPolygonType);
        PutPoint(start);
    }
    void EndPolygon() {
        const auto count = static_cast<std::uint32_t>(bytes.size() - polygonAt);
        std::memcpy(bytes.data() + polygonAt, &count, sizeof count);
    }
    void Curve(std::uint16_t type, const std::vector<FixedPoint>& points) {
        Put16(type);
        Put16(static_cast<std::uint16_t>(points.size()));
        for (const FixedPoint& p : points)
            PutPoint(p);
    }
    const std::vector<std::uint8_t>& Bytes() const { return bytes; }

private:
    template <class T> void Put(T value) {
        const std::size_t at = bytes.size();
        bytes.resize(at + sizeof value);
        std::memcpy(bytes.data() + at, &value, sizeof value);
    }
    void Put16(std::uint16_t v) { Put(v); }
    void Put32(std::uint32_t v) { Put(v); }
    void PutPoint(const FixedPoint& p) {
        Put(p.x.fraction);
        Put(p.x.value);
        Put(p.y.fraction);
        Put(p.y.value);
    }

    std::vector<std::uint8_t> bytes;
    std::size_t polygonAt = 0;
};

class FreeTypeOutlines final : public FontOutlines {
public:
    FreeTypeOutlines(FT_Face face, bool designUnits, bool symbol)
        : face(face), designUnits(designUnits), symbol(symbol) {}
    ~FreeTypeOutlines() override { FT_Done_Face(face); }
    FreeTypeOutlines(const FreeTypeOutlines&) = delete;
    FreeTypeOutlines& operator=(const FreeTypeOutlines&) = delete;

    bool HasKerning() override { return FT_HAS_KERNING(face); }

    std::int32_t KerningPair(std::uint8_t first, std::uint8_t second) override {
        FT_Vector kerning{};
        if (FT_Get_Kerning(face, GlyphIndex(first), GlyphIndex(second), FT_KERNING_UNSCALED,
                           &kerning) != 0)
            return 0;
        if (designUnits)
            return static_cast<std::int32_t>(kerning.x);
        return WholePixels(FT_MulFix(kerning.x, face->size->metrics.x_scale));
    }

    bool Metrics(std::uint8_t character, GlyphMetrics* metrics) override {
        if (!Load(character))
            return false;
        const FT_Glyph_Metrics& m = face->glyph->metrics;
        const auto units = [this](FT_Pos v) -> std::int64_t {
            return designUnits ? v : WholePixels(v);
        };
        metrics->blackBoxX = static_cast<std::uint32_t>(std::max<std::int64_t>(0, units(m.width)));
        metrics->blackBoxY = static_cast<std::uint32_t>(std::max<std::int64_t>(0, units(m.height)));
        metrics->originX = static_cast<std::int32_t>(units(m.horiBearingX));
        metrics->originY = static_cast<std::int32_t>(units(m.horiBearingY));
        metrics->cellIncX = ToShort(units(m.horiAdvance));
        metrics->cellIncY = 0;
        return true;
    }

    std::uint32_t Outline(std::uint8_t character, std::uint32_t size, void* buffer) override {
        OutlineWriter writer;
        if (!Load(character) || !Native(face->glyph->outline, writer))
            return kGlyphError;
        const std::vector<std::uint8_t>& bytes = writer.Bytes();
        if (buffer == nullptr)
            return static_cast<std::uint32_t>(bytes.size());
        if (bytes.size() > size)
            return kGlyphError;
        std::memcpy(buffer, bytes.data(), bytes.size());
        return static_cast<std::uint32_t>(bytes.size());
    }

private:
    FT_UInt GlyphIndex(std::uint8_t character) const {
        return FT_Get_Char_Index(face, symbol ? kSymbolOffset + character
                                              : FT_ULong{Windows1252Character(character)});
    }

    bool Load(std::uint8_t character) {
        const FT_Int32 flags =
            designUnits ? FT_LOAD_NO_SCALE : FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;
        return FT_Load_Glyph(face, GlyphIndex(character), flags) == 0 &&
               face->glyph->format == FT_GLYPH_FORMAT_OUTLINE;
    }

    // Design units stand as they are; pixels come in 26.6 and go out in 16.16.
    bool ToFixed(const FT_Vector& v, FixedPoint* p) const {
        const auto convert = [this](FT_Pos c, FixedValue* f) {
            const std::int64_t fixed = designUnits ? c * 65536 : c * 1024;
            if (fixed < std::numeric_limits<std::int32_t>::min() ||
                fixed > std::numeric_limits<std::int32_t>::max())
                return false;
            const auto bits = static_cast<std::uint32_t>(static_cast<std::int32_t>(fixed));
            f->fraction = static_cast<std::uint16_t>(bits & 0xFFFF);
            f->value = static_cast<std::int16_t>(static_cast<std::uint16_t>(bits >> 16));
            return true;
        };
        return convert(v.x, &p->x) && convert(v.y, &p->y);
    }

    // Each contour starts at its first on-curve point (for a contour of control points only,
    // at the point implied between its last and first); a run of on-curve points is a line
    // record, a run of control points with the on-curve point that ends it a quadratic one,
    // and the last record ends at the start.
    bool Native(const FT_Outline& outline, OutlineWriter& writer) const {
        int begin = 0;
        for (int k = 0; k < outline.n_contours; ++k) {
            const int end = outline.contours[k];
            if (end < begin || end >= outline.n_points)
                return false;
            struct Entry {
                FT_Vector point;
                bool on;
            };
            std::vector<Entry> ring;
            for (int i = begin; i <= end; ++i) {
                const int tag = FT_CURVE_TAG(outline.tags[i]);
                if (tag == FT_CURVE_TAG_CUBIC)
                    return false;
                ring.push_back({outline.points[i], tag == FT_CURVE_TAG_ON});
            }
            begin = end + 1;
            const auto firstOn =
                std::find_if(ring.begin(), ring.end(), [](const Entry& e) { return e.on; });
            Entry start{};
            std::vector<Entry> sequence;
            if (firstOn != ring.end()) {
                start = *firstOn;
                sequence.insert(sequence.end(), firstOn + 1, ring.end());
                sequence.insert(sequence.end(), ring.begin(), firstOn);
            } else {
                const FT_Vector& a = ring.back().point;
                const FT_Vector& b = ring.front().point;
                start = {{(a.x + b.x) / 2, (a.y + b.y) / 2}, true};
                sequence = ring;
            }
            sequence.push_back(start);
            FixedPoint fixed{};
            if (!ToFixed(start.point, &fixed))
                return false;
            writer.Polygon(fixed);
            for (std::size_t i = 0; i < sequence.size();) {
                const bool line = sequence[i].on;
                std::vector<FixedPoint> points;
                for (; i < sequence.size() && sequence[i].on == line; ++i) {
                    if (!ToFixed(sequence[i].point, &fixed))
                        return false;
                    points.push_back(fixed);
                }
                if (!line) {
                    // The on-curve point that ends the run of control points.
                    if (!ToFixed(sequence[i].point, &fixed))
                        return false;
                    points.push_back(fixed);
                    ++i;
                }
                if (points.size() > std::numeric_limits<std::uint16_t>::max())
                    return false;
                writer.Curve(line ? kCurveLine : kCurveQuadratic, points);
            }
            writer.EndPolygon();
        }
        return true;
    }

    FT_Face face;
    bool designUnits;
    bool symbol;
};

// The face's size for a height in pixels: negative the em height, positive the cell height.
bool SetPixelHeight(FT_Face face, std::int32_t height) {
    if (height <= 0)
        return FT_Set_Pixel_Sizes(
                   face, 0, height == 0 ? kDefaultPixelHeight : static_cast<FT_UInt>(-height)) == 0;
    FT_Size_RequestRec request{};
    request.type = FT_SIZE_REQUEST_TYPE_CELL;
    request.height = static_cast<FT_Long>(height) * 64;
    return FT_Request_Size(face, &request) == 0;
}

} // namespace

FreeTypeFontSource::FreeTypeFontSource() {
    FT_Library made = nullptr;
    if (FT_Init_FreeType(&made) == 0)
        library = made;
}

FreeTypeFontSource::~FreeTypeFontSource() {
    if (library != nullptr)
        FT_Done_FreeType(library);
}

void FreeTypeFontSource::EnumerateFamilies(const std::function<bool(const FontFamily&)>& visit) {
    if (library == nullptr)
        return;
    for (const FontFamilyFace& listed : ListTrueTypeFamilies()) {
        FT_Face face = nullptr;
        if (FT_New_Face(library, listed.face.file.c_str(), listed.face.index, &face) != 0)
            continue;
        const FontFamily family{listed.family.c_str(), kTrueTypeFontType, face->units_per_EM};
        FT_Done_Face(face);
        if (family.emSize != 0 && !visit(family))
            return;
    }
}

std::unique_ptr<FontOutlines> FreeTypeFontSource::CreateFont(const TextFontRecord& font) {
    if (library == nullptr || font.height < -kLargestHeight || font.height > kLargestHeight)
        return nullptr;
    char name[sizeof font.faceName] = {};
    std::memcpy(name, font.faceName, sizeof name - 1);
    FontFaceMatch match;
    if (!MatchFontFace(name, font.weight >= kBoldFrom, font.italic != 0, &match) ||
        match.format != "TrueType")
        return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(library, match.face.file.c_str(), match.face.index, &face) != 0)
        return nullptr;
    // Characters are found through the face's Unicode map, or a symbol font's own.
    const bool unicode = FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0;
    const bool symbol = !unicode && FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL) == 0;
    const bool designUnits = font.height == -static_cast<std::int32_t>(face->units_per_EM);
    const bool usable = FT_IS_SCALABLE(face) && face->units_per_EM != 0 && (unicode || symbol) &&
                        (designUnits || SetPixelHeight(face, font.height));
    if (!usable) {
        FT_Done_Face(face);
        return nullptr;
    }
    return std::make_unique<FreeTypeOutlines>(face, designUnits, symbol);
}

FontOutlineSource& SystemFontSource() {
    static FreeTypeFontSource source;
    return source;
}
