#include "sculpt/TextSplines.h"

#include "base/Memory.h"
#include "base/Vector3.h"
#include "geometry/ControlPoint.h"
#include "geometry/Segment.h"
#include "geometry/Tangents.h"
#include "sculpt/EditContext.h"
#include "sculpt/SplineList.h"
#include "sculpt/TextFont.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <numbers>

namespace {

constexpr float kSmoothAngle = 120.0f;
constexpr double kControlAngleFactor = 1.33;
constexpr float kDesignScale = -0.0005f;

// ---- plane vectors ------------------------------------------------------------------

struct Plane {
    double x;
    double y;
};

Plane Minus(const ContourPoint* a, const ContourPoint* b) {
    return {static_cast<double>(a->x) - b->x, static_cast<double>(a->y) - b->y};
}

double Length(Plane v) {
    return std::hypot(v.x, v.y);
}

// The unit vector; a zero vector stays zero.
Plane Unit(Plane v) {
    const double length = Length(v);
    return length > 0.0 ? Plane{v.x / length, v.y / length} : Plane{0.0, 0.0};
}

bool IsZero(Plane v) {
    return v.x == 0.0 && v.y == 0.0;
}

double Dot(Plane a, Plane b) {
    return a.x * b.x + a.y * b.y;
}

// The z of the cross product.
double Cross(Plane a, Plane b) {
    return a.x * b.y - a.y * b.x;
}

// Rounding can take a dot product of unit vectors past 1.
double AcosDegrees(double cosine) {
    return std::acos(std::clamp(cosine, -1.0, 1.0)) * 180.0 / std::numbers::pi;
}

bool SamePlace(const ContourPoint* a, const ContourPoint* b) {
    return a->x == b->x && a->y == b->y;
}

bool IsControl(const ContourPoint* p) {
    return (p->flags & kContourControl) != 0;
}

// ---- the contour chain --------------------------------------------------------------

ContourPoint* ContourFirst(ContourPoint* p) {
    while ((p->flags & kContourFirst) == 0 && p->prev != nullptr)
        p = p->prev;
    return p;
}

ContourPoint* ContourLast(ContourPoint* p) {
    while ((p->flags & kContourLast) == 0 && p->next != nullptr)
        p = p->next;
    return p;
}

// Appends a point to the chain whose last point is *tail.
bool AddContourPoint(GlyphOutline* glyph, ContourPoint** tail, float x, float y,
                     std::uint16_t flags) {
    void* memory = PoolAlloc(sizeof(ContourPoint));
    if (memory == nullptr)
        return false;
    auto* p = new (memory) ContourPoint{nullptr, *tail, x, y, flags};
    if (*tail != nullptr)
        (*tail)->next = p;
    else
        glyph->firstPoint = p;
    *tail = p;
    return true;
}

void UnlinkContourPoint(ContourPoint* p) {
    if (p->prev != nullptr)
        p->prev->next = p->next;
    if (p->next != nullptr)
        p->next->prev = p->prev;
    PoolFree(p);
}

// Frees the points after `from` up to and including `to`.
void RemoveAfter(ContourPoint* from, ContourPoint* to) {
    const ContourPoint* stop = to->next;
    while (from->next != stop)
        UnlinkContourPoint(from->next);
}

// Marks the point as the contour's last, as the end of a polygon does.
void MarkLast(ContourPoint* p) {
    if ((p->flags & kContourFirst) == 0)
        p->flags &= static_cast<std::uint16_t>(~kContourRecord);
    p->flags |= kContourLast;
}

// An on-curve point on the one before it goes with the control points between them, and so
// do the last on-curve points that lie on the first: no span of the spline has no length.
// The contour's last point after that.
ContourPoint* DropRepeatedPoints(ContourPoint* first, ContourPoint* last) {
    ContourPoint* const end = last->next;
    ContourPoint* lastOn = first;
    for (ContourPoint* p = first != last ? first->next : end; p != end;) {
        ContourPoint* following = p->next;
        if (!IsControl(p)) {
            if (SamePlace(p, lastOn))
                RemoveAfter(lastOn, p);
            else
                lastOn = p;
        }
        p = following;
    }
    while (lastOn != first && SamePlace(lastOn, first)) {
        ContourPoint* before = lastOn->prev;
        ContourPoint* tail = lastOn;
        while (tail->next != end)
            tail = tail->next;
        RemoveAfter(before, tail);
        lastOn = before;
        while (IsControl(lastOn))
            lastOn = lastOn->prev;
    }
    ContourPoint* newLast = first;
    while (newLast->next != end)
        newLast = newLast->next;
    if ((newLast->flags & kContourLast) == 0)
        MarkLast(newLast);
    return newLast;
}

int CountOnCurve(const ContourPoint* first, const ContourPoint* last) {
    int count = 0;
    for (const ContourPoint* p = first;; p = p->next) {
        count += IsControl(p) ? 0 : 1;
        if (p == last)
            return count;
    }
}

// ---- the native outline -------------------------------------------------------------

template <class T> T Read(const std::uint8_t* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

struct PlanePoint {
    float x;
    float y;
};

PlanePoint ReadPoint(const std::uint8_t* at) {
    const FixedPoint p = Read<FixedPoint>(at);
    return {FixedToFloat(p.x), FixedToFloat(p.y)};
}

// The points of one curve record after the contour's last point.
bool AddCurve(GlyphOutline* glyph, ContourPoint** tail, std::uint16_t type,
              const std::uint8_t* points, std::uint16_t count) {
    if (type == kCurveLine) {
        for (std::uint16_t i = 0; i < count; ++i) {
            const PlanePoint p = ReadPoint(points + i * kFixedPointSize);
            if (!AddContourPoint(glyph, tail, p.x, p.y, kContourRecord))
                return false;
        }
        return true;
    }
    for (std::uint16_t i = 0; i + 1 < count; ++i) {
        const PlanePoint c = ReadPoint(points + i * kFixedPointSize);
        if (!AddContourPoint(glyph, tail, c.x, c.y, kContourRecord | kContourControl))
            return false;
        if (i + 2 < count) {
            // The on-curve point the two control points imply between them.
            const PlanePoint d = ReadPoint(points + (i + 1) * kFixedPointSize);
            if (!AddContourPoint(glyph, tail, (c.x + d.x) * 0.5f, (c.y + d.y) * 0.5f,
                                 kContourRecord))
                return false;
        }
    }
    const PlanePoint end = ReadPoint(points + (count - 1) * kFixedPointSize);
    return AddContourPoint(glyph, tail, end.x, end.y, kContourRecord);
}

enum class Built { kDone, kNoMemory, kDamaged };

Built BuildContours(GlyphOutline* glyph) {
    const std::uint8_t* const bytes = glyph->outline;
    const std::size_t size = glyph->outline != nullptr ? glyph->outlineSize : 0;
    ContourPoint* tail = glyph->firstPoint;
    while (tail != nullptr && tail->next != nullptr)
        tail = tail->next;
    for (std::size_t at = 0; at < size;) {
        if (size - at < kPolygonHeaderSize)
            return Built::kDamaged;
        const auto byteCount = Read<std::uint32_t>(bytes + at);
        const auto type = Read<std::uint32_t>(bytes + at + 4);
        if (type != kPolygonType || byteCount < kPolygonHeaderSize || byteCount > size - at)
            return Built::kDamaged;
        const std::size_t end = at + byteCount;
        const PlanePoint start = ReadPoint(bytes + at + 8);
        if (!AddContourPoint(glyph, &tail, start.x, start.y, kContourFirst))
            return Built::kNoMemory;
        ContourPoint* const first = tail;
        for (std::size_t curve = at + kPolygonHeaderSize; curve < end;) {
            if (end - curve < kCurveHeaderSize)
                return Built::kDamaged;
            const auto curveType = Read<std::uint16_t>(bytes + curve);
            const auto count = Read<std::uint16_t>(bytes + curve + 2);
            const std::size_t points = curve + kCurveHeaderSize;
            if ((curveType != kCurveLine && curveType != kCurveQuadratic) || count == 0 ||
                std::size_t{count} * kFixedPointSize > end - points)
                return Built::kDamaged;
            if (!AddCurve(glyph, &tail, curveType, bytes + points, count))
                return Built::kNoMemory;
            curve = points + std::size_t{count} * kFixedPointSize;
        }
        if (tail != first && SamePlace(tail, first)) {
            ContourPoint* before = tail->prev;
            UnlinkContourPoint(tail);
            tail = before;
        }
        MarkLast(tail);
        at = end;
    }
    return Built::kDone;
}

// ---- splines ------------------------------------------------------------------------

void SetBias(ControlPoint* made, ContourPoint* p) {
    made->gammaIn = made->gammaOut = 0.0f;
    made->magnitudeIn = made->magnitudeOut = 1.0f;
    ContourPoint* prevOn = PrevOnCurve(p);
    ContourPoint* nextOn = NextOnCurve(p);
    ContourPoint* prev = PrevInContour(p);
    ContourPoint* next = NextInContour(p);
    const Plane a = Unit(Minus(p, prevOn));
    const Plane b = Unit(Minus(p, nextOn));
    const double angle = AcosDegrees(Dot(a, b));
    if (angle >= kSmoothAngle && (IsControl(prev) || IsControl(next))) {
        made->flags |= kSmooth;
        made->gammaIn = made->gammaOut = SmoothPointGamma(p);
        return;
    }
    made->flags &= static_cast<std::uint16_t>(~kSmooth);
    if (!SamePlace(prev, prevOn))
        made->magnitudeOut = MagnitudeFromControl(p, prev, prevOn);
    if (!SamePlace(next, nextOn))
        made->magnitudeIn = MagnitudeFromControl(p, next, nextOn);
    made->gammaOut = CornerGamma(p, GammaSide::kOut);
    made->gammaIn = CornerGamma(p, GammaSide::kIn);
}

// The contour's spline and its display copy, both made before either list is touched.
bool ContourToSpline(ContourPoint* first, ContourPoint* last, Spline** base, Spline** display,
                     std::int32_t* maximumId, const Vector3& pivot) {
    Spline* spline = AllocSpline();
    if (spline == nullptr)
        return false;
    ControlPoint* previous = nullptr;
    for (ContourPoint* p = first;; p = p->next) {
        if (!IsControl(p)) {
            ControlPoint* made =
                InsertControlPoint(previous, Vector3{p->x + pivot.x, p->y + pivot.y, pivot.z});
            if (made == nullptr) {
                FreeSplinePoints(spline->first);
                FreeSpline(spline);
                return false;
            }
            if (spline->first == nullptr)
                spline->first = made;
            SetBias(made, p);
            previous = made;
        }
        if (p == last)
            break;
    }
    previous->flags |= kClosesSpline;
    previous->next = spline->first;
    spline->first->prev = previous;
    for (ControlPoint* point = spline->first; point != nullptr; point = point->NextInWalk())
        ComputeTangents(point);
    const std::int32_t kept = *maximumId;
    RenumberControlPoints(spline, maximumId);
    Spline* copy = nullptr;
    if (!CopySplineList(spline, &copy)) {
        *maximumId = kept;
        FreeSplineList(&spline);
        return false;
    }
    *SplineListTail(base) = spline;
    *SplineListTail(display) = copy;
    return true;
}

} // namespace

// ---- steps --------------------------------------------------------------------------

bool FindTrueTypeEmSize(const FontFamily& family, TextFontRecord* font) {
    if ((family.fontType & kTrueTypeFontType) == 0 ||
        std::strncmp(family.faceName, font->faceName, sizeof font->faceName) != 0)
        return true;
    font->height = -static_cast<std::int32_t>(family.emSize);
    return false;
}

bool GetGlyph(GlyphOutline* glyph, FontOutlines& font, bool metricsOnly) {
    if (!font.Metrics(glyph->character, &glyph->metrics)) {
        ShowEditMessage(kMsgCantConvertFont);
        return false;
    }
    if (metricsOnly)
        return true;
    const std::uint32_t size = font.Outline(glyph->character, 0, nullptr);
    if (size == 0 || size == kGlyphError) {
        ShowEditMessage(kMsgCantConvertFont);
        return false;
    }
    glyph->outline = static_cast<std::uint8_t*>(PoolAlloc(size));
    if (glyph->outline == nullptr) {
        ShowEditMessage(kMsgLowMemory);
        return false;
    }
    const std::uint32_t written = font.Outline(glyph->character, size, glyph->outline);
    if (written == kGlyphError || written > size) {
        ShowEditMessage(kMsgCantConvertFont);
        return false;
    }
    glyph->outlineSize = written;
    return true;
}

void FreeGlyph(GlyphOutline* glyph) {
    while (ContourPoint* p = glyph->firstPoint) {
        glyph->firstPoint = p->next;
        PoolFree(p);
    }
    PoolFree(glyph->outline);
    glyph->outline = nullptr;
    glyph->outlineSize = 0;
}

bool BuildGlyphContours(GlyphOutline* glyph) {
    switch (BuildContours(glyph)) {
    case Built::kDone:
        return true;
    case Built::kNoMemory:
        ShowEditMessage(kMsgLowMemory);
        return false;
    case Built::kDamaged:
        break;
    }
    ShowEditMessage(kMsgCantConvertFont);
    return false;
}

float FixedToFloat(FixedValue value) {
    return static_cast<float>(value.value) + static_cast<float>(value.fraction) / 65536.0f;
}

KerningTable GetKerningTable(FontOutlines& font, const char* text) {
    KerningTable table;
    const std::size_t length = std::strlen(text);
    if (length < 2 || !font.HasKerning())
        return table;
    table.pairs =
        static_cast<KerningPairRecord*>(PoolAlloc((length - 1) * sizeof(KerningPairRecord)));
    if (table.pairs == nullptr) {
        ShowEditMessage(kMsgLowMemory);
        return table;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto first = static_cast<std::uint8_t>(text[i - 1]);
        const auto second = static_cast<std::uint8_t>(text[i]);
        KerningPairRecord* const end = table.pairs + table.count;
        if (std::find_if(table.pairs, end, [&](const KerningPairRecord& r) {
                return r.first == first && r.second == second;
            }) != end)
            continue;
        table.pairs[table.count++] = {first, second, font.KerningPair(first, second)};
    }
    return table;
}

void FreeKerningTable(KerningTable* table) {
    PoolFree(table->pairs);
    *table = KerningTable{};
}

std::int32_t KerningAmount(const KerningTable& table, std::uint8_t first, std::uint8_t second) {
    for (std::uint32_t i = 0; i < table.count; ++i) {
        if (table.pairs[i].first == first && table.pairs[i].second == second)
            return table.pairs[i].amount;
    }
    return 0;
}

void OffsetGlyph(GlyphOutline* glyph, std::int32_t x) {
    for (ContourPoint* p = glyph->firstPoint; p != nullptr; p = p->next)
        p->x += static_cast<float>(x);
}

void ScaleGlyph(GlyphOutline* glyph, std::int32_t height) {
    const float factor = kDesignScale * static_cast<float>(height);
    for (ContourPoint* p = glyph->firstPoint; p != nullptr; p = p->next) {
        p->x *= factor;
        p->y *= factor;
    }
}

bool ContoursToSplines(GlyphOutline* glyph, Spline** base, Spline** display,
                       std::int32_t* maximumId, const Vector3& pivot) {
    for (ContourPoint* first = glyph->firstPoint; first != nullptr;) {
        ContourPoint* last = DropRepeatedPoints(first, ContourLast(first));
        ContourPoint* following = last->next;
        if (CountOnCurve(first, last) >= 2 &&
            !ContourToSpline(first, last, base, display, maximumId, pivot))
            return false;
        first = following;
    }
    return true;
}

ContourPoint* NextInContour(ContourPoint* p) {
    return (p->flags & kContourLast) != 0 ? ContourFirst(p) : p->next;
}

ContourPoint* PrevInContour(ContourPoint* p) {
    return (p->flags & kContourFirst) != 0 ? ContourLast(p) : p->prev;
}

ContourPoint* NextOnCurve(ContourPoint* p) {
    ContourPoint* next = NextInContour(p);
    return IsControl(next) ? NextInContour(next) : next;
}

ContourPoint* PrevOnCurve(ContourPoint* p) {
    ContourPoint* prev = PrevInContour(p);
    return IsControl(prev) ? PrevInContour(prev) : prev;
}

float SmoothPointGamma(ContourPoint* p) {
    ContourPoint* prev = PrevInContour(p);
    ContourPoint* next = NextInContour(p);
    const bool prevControl = IsControl(prev);
    const bool nextControl = IsControl(next);
    if (!prevControl && !nextControl)
        return 0.0f;
    ContourPoint* prevOn = PrevOnCurve(p);
    ContourPoint* nextOn = NextOnCurve(p);
    const Plane d = Unit(prevControl && nextControl ? Minus(prev, next)
                         : prevControl              ? Minus(prev, p)
                                                    : Minus(p, next));
    const Plane e = Unit(Minus(prevOn, nextOn));
    // Without a direction on either side the point has nothing to turn towards.
    if (IsZero(d) || IsZero(e))
        return 0.0f;
    double g = 2.0 * AcosDegrees(Dot(d, e));
    if (Cross(d, e) < 0.0)
        g = -g;
    if (Cross(Minus(nextOn, prevOn), Minus(p, prevOn)) > 0.0)
        g = -g;
    return static_cast<float>(g);
}

float CornerGamma(ContourPoint* p, GammaSide side) {
    const bool out = side == GammaSide::kOut;
    ContourPoint* c = out ? PrevInContour(p) : NextInContour(p);
    ContourPoint* q = out ? PrevOnCurve(p) : NextOnCurve(p);
    ContourPoint* r = out ? NextOnCurve(p) : PrevOnCurve(p);
    // A control point on either end of the span gives it no direction.
    if (SamePlace(c, q) || SamePlace(c, p))
        return 0.0f;
    return SignedGamma(p, q, r, ControlPointAngle(p, c, q), side);
}

float ControlPointAngle(const ContourPoint* p, const ContourPoint* c, const ContourPoint* q) {
    const Plane u = Unit(Minus(q, p));
    const Plane w = Unit(Minus(c, p));
    double angle = std::fabs(AcosDegrees(Dot(w, u))) * kControlAngleFactor;
    if (Cross(w, u) < 0.0)
        angle = -angle;
    return static_cast<float>(angle);
}

float SignedGamma(const ContourPoint* p, const ContourPoint* q, const ContourPoint* r, float a,
                  GammaSide side) {
    const double z = Cross(Minus(q, p), Minus(q, r));
    if (side == GammaSide::kOut)
        return z > 0.0 ? a : -a;
    return z > 0.0 ? -a : a;
}

float MagnitudeFromControl(const ContourPoint* p, const ContourPoint* c, const ContourPoint* q) {
    const double span = Length(Minus(q, p));
    if (span == 0.0)
        return 1.0f;
    return static_cast<float>(Length(Minus(c, p)) / (0.5 * span) * 2.0);
}

// ---- the import ---------------------------------------------------------------------

bool ImportTextAsSplines(EditContext& context, FontOutlineSource& source, const char* text) {
    if (context.segment.baseSplines == nullptr)
        return false;
    TextFontRecord& font = *GetTextFont();
    const std::int32_t height = font.height;
    source.EnumerateFamilies(
        [&font](const FontFamily& family) { return FindTrueTypeEmSize(family, &font); });
    std::unique_ptr<FontOutlines> outlines = source.CreateFont(font);
    // The em size stands in only while the font is made: the user's height stays the saved
    // one, and the outlines are scaled by it.
    font.height = height;
    if (outlines == nullptr) {
        ShowEditMessage(kMsgCantCreateFont);
        return false;
    }
    Spline** base = BaseSplines(context);
    Spline** display = DisplaySplines(context);
    const Vector3 pivot = Pivot(context);
    KerningTable kerning = GetKerningTable(*outlines, text);
    std::int32_t x = 0;
    for (std::size_t i = 0; text[i] != '\0'; ++i) {
        GlyphOutline glyph{};
        glyph.character = static_cast<std::uint8_t>(text[i]);
        if (glyph.character == ' ') {
            if (GetGlyph(&glyph, *outlines, true))
                x += glyph.metrics.cellIncX;
            continue;
        }
        if (!GetGlyph(&glyph, *outlines, false) || !BuildGlyphContours(&glyph)) {
            FreeGlyph(&glyph);
            continue;
        }
        if (kerning.pairs != nullptr && x != 0)
            x += KerningAmount(kerning, static_cast<std::uint8_t>(text[i - 1]), glyph.character);
        OffsetGlyph(&glyph, x);
        ScaleGlyph(&glyph, font.height);
        ContoursToSplines(&glyph, base, display, &context.segment.maxPointId, pivot);
        x += glyph.metrics.cellIncX;
        FreeGlyph(&glyph);
    }
    FreeKerningTable(&kerning);
    context.feedback.SetModified(true);
    context.feedback.RefreshSiblingViews(0);
    return true;
}
