// Text turned into splines: the contours of hand-made outlines from a font source of the
// test's own, where every number is known, and of DejaVu Sans from the installed fonts.

#include "sculpt/TextSplines.h"
#include "base/FontCatalog.h"
#include "sculpt/FreeTypeFontSource.h"
#include "sculpt/TextFont.h"
#include "tests/base/FileTestSupport.h"
#include "tests/sculpt/EditTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace test;

// The factor of the default height -13: model units per design unit.
constexpr float kScale = 0.0065f;

// ---- a font of the test's own -------------------------------------------------------

// A native outline written point by point.
class NativeOutline {
public:
    using Points = std::vector<std::pair<double, double>>;

    // Starts a contour at its first point. The header is 16 bytes: a 32-bit length, a 32-bit type
    // and the start point as four 16-bit halves. A contour still open is finished first, because
    // its length can be filled in only once its records are written.
    NativeOutline& Polygon(double x, double y) {
        End();
        polygonAt = bytes.size();
        open = true;
        // Stands in for the length until End writes the real one over it.
        Put32(0);
        Put32(kPolygonType);
        Point(x, y);
        return *this;
    }
    NativeOutline& Line(const Points& points) { return Curve(kCurveLine, points); }
    NativeOutline& Quadratic(const Points& points) { return Curve(kCurveQuadratic, points); }
    // Appends one record: 16-bit type, 16-bit point count, then 8 bytes a point. The count is cast
    // without a check, so a list must stay below 65536 points. Returning the object lets the calls
    // be chained.
    NativeOutline& Curve(std::uint16_t type, const Points& points) {
        Put16(type);
        Put16(static_cast<std::uint16_t>(points.size()));
        for (const auto& [x, y] : points)
            Point(x, y);
        return *this;
    }
    // Closes the last polygon before handing out a copy, since without that its length would still
    // read 0. A second call gives the same bytes, as End does nothing when no polygon is open.
    std::vector<std::uint8_t> Bytes() {
        End();
        return bytes;
    }

private:
    // Writes the length of the open polygon, header included, back into its first four bytes. For
    // Square that is 16 for the header, 4 for the record header and 4 x 8 for the points: 52.
    void End() {
        if (!open)
            return;
        const auto count = static_cast<std::uint32_t>(bytes.size() - polygonAt);
        std::memcpy(bytes.data() + polygonAt, &count, sizeof count);
        open = false;
    }
    // Appends the value in the machine's own byte order and without padding. The copy goes through
    // memcpy because the place in the vector need not be aligned for the type.
    template <class T> void Put(T v) {
        const std::size_t at = bytes.size();
        bytes.resize(at + sizeof v);
        std::memcpy(bytes.data() + at, &v, sizeof v);
    }
    void Put16(std::uint16_t v) { Put(v); }
    void Put32(std::uint32_t v) { Put(v); }
    // Writes a 16.16 fixed-point number, the fraction half before the signed integer half. The
    // integer half is rounded down, so the fraction is never negative: -0.5 becomes 0xFFFF8000,
    // written as fraction 0x8000 and integer -1.
    void Fixed(double v) {
        const auto bits =
            static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(v * 65536.0)));
        Put(static_cast<std::uint16_t>(bits & 0xFFFF));
        Put(static_cast<std::int16_t>(static_cast<std::uint16_t>(bits >> 16)));
    }
    void Point(double x, double y) {
        Fixed(x);
        Fixed(y);
    }

    std::vector<std::uint8_t> bytes;
    // An offset and not a pointer, since the vector may move its storage as it grows.
    std::size_t polygonAt = 0;
    bool open = false;
};

// The tests fill this in member order, as in {90, Square(), true, false}, so the order of the
// fields matters. An empty outline is a valid blank, which has an advance but nothing to draw; the
// two flags make one query fail while the glyph is still in the map.
struct HandGlyph {
    std::int16_t advance = 0;
    std::vector<std::uint8_t> outline;
    bool metricsFail = false;
    bool outlineFail = false;
};

class HandSource;

// Answers the font queries straight from the maps of its HandSource. It keeps a reference, so the
// source must outlive the fonts it makes; changes to the maps show up in fonts already made.
class HandFont final : public FontOutlines {
public:
    explicit HandFont(const HandSource& source) : source(source) {}
    bool HasKerning() override;
    std::int32_t KerningPair(std::uint8_t first, std::uint8_t second) override;
    bool Metrics(std::uint8_t character, GlyphMetrics* metrics) override;
    std::uint32_t Outline(std::uint8_t character, std::uint32_t size, void* buffer) override;

private:
    const HandGlyph* Find(std::uint8_t character) const;
    const HandSource& source;
};

class HandSource final : public FontOutlineSource {
public:
    // Stops as soon as the visitor returns false, so a search can end at the family it wanted.
    void EnumerateFamilies(const std::function<bool(const FontFamily&)>& visit) override {
        for (const FontFamily& family : families) {
            if (!visit(family))
                return;
        }
    }
    std::unique_ptr<FontOutlines> CreateFont(const TextFontRecord& font) override {
        // Noted before the failure below, so that a test can see which height was asked for even
        // when no font comes back.
        heightAsked = font.height;
        if (failCreate)
            return nullptr;
        return std::make_unique<HandFont>(*this);
    }

    // "Hand" is listed twice on purpose. The first entry lacks the TrueType flag and has size 256,
    // so a lookup by name alone would ask for height -256 where the tests expect -1000.
    std::vector<FontFamily> families{
        {"Other", kTrueTypeFontType, 512}, {"Hand", 0, 256}, {"Hand", kTrueTypeFontType, 1000}};
    std::map<std::uint8_t, HandGlyph> glyphs;
    std::map<std::pair<std::uint8_t, std::uint8_t>, std::int32_t> kerning;
    bool failCreate = false;
    std::int32_t heightAsked = 0;
};

bool HandFont::HasKerning() {
    return !source.kerning.empty();
}

// A pair missing from the table counts as 0, which leaves the pen where the advance put it.
std::int32_t HandFont::KerningPair(std::uint8_t first, std::uint8_t second) {
    const auto found = source.kerning.find({first, second});
    return found != source.kerning.end() ? found->second : 0;
}

const HandGlyph* HandFont::Find(std::uint8_t character) const {
    const auto found = source.glyphs.find(character);
    return found != source.glyphs.end() ? &found->second : nullptr;
}

// A character without a glyph fails in the same way as one whose metricsFail is set. On failure
// the caller's metrics are left untouched.
bool HandFont::Metrics(std::uint8_t character, GlyphMetrics* metrics) {
    const HandGlyph* glyph = Find(character);
    if (glyph == nullptr || glyph->metricsFail)
        return false;
    *metrics = GlyphMetrics{};
    metrics->cellIncX = glyph->advance;
    return true;
}

// Works in two steps: with a null buffer it returns the size needed, and with a buffer it copies
// the outline and returns its size. A blank gives 0, which is distinct from kGlyphError; a buffer
// that is too small gets the error and no partial copy.
std::uint32_t HandFont::Outline(std::uint8_t character, std::uint32_t size, void* buffer) {
    const HandGlyph* glyph = Find(character);
    if (glyph == nullptr || glyph->outlineFail)
        return kGlyphError;
    const auto bytes = static_cast<std::uint32_t>(glyph->outline.size());
    if (buffer == nullptr)
        return bytes;
    if (size < bytes)
        return kGlyphError;
    std::memcpy(buffer, glyph->outline.data(), bytes);
    return bytes;
}

// A square of side 100 from the pen, counter-clockwise.
std::vector<std::uint8_t> Square() {
    return NativeOutline().Polygon(0, 0).Line({{100, 0}, {100, 100}, {0, 100}, {0, 0}}).Bytes();
}

// A circle of radius 100 round (100, 100) of four quadratic arcs whose control points are the
// corners of its square.
std::vector<std::uint8_t> Circle(bool clockwise) {
    // Both directions start at (200, 100) and pass the same four on-curve points, so the two
    // glyphs differ in the order of their points and not in shape. Each record holds one control
    // point and the end of its arc.
    NativeOutline outline;
    outline.Polygon(200, 100);
    if (clockwise)
        outline.Quadratic({{200, 0}, {100, 0}})
            .Quadratic({{0, 0}, {0, 100}})
            .Quadratic({{0, 200}, {100, 200}})
            .Quadratic({{200, 200}, {200, 100}});
    else
        outline.Quadratic({{200, 200}, {100, 200}})
            .Quadratic({{0, 200}, {0, 100}})
            .Quadratic({{0, 0}, {100, 0}})
            .Quadratic({{200, 0}, {200, 100}});
    return outline.Bytes();
}

// Puts the shared font record and style back when a test ends, whichever way it ends, so that no
// test sees the font of another. Copying is deleted because two copies would both restore.
struct SavedFont {
    SavedFont() : font(*GetTextFont()) { std::memcpy(style, GetTextFontStyle(), sizeof style); }
    ~SavedFont() {
        *GetTextFont() = font;
        std::memcpy(GetTextFontStyle(), style, sizeof style);
    }
    SavedFont(const SavedFont&) = delete;
    SavedFont& operator=(const SavedFont&) = delete;
    TextFontRecord font;
    char style[kTextFontStyleSize];
};

// Resets the whole record first, so fields set by an earlier call do not linger. The reset also
// supplies the terminating zero, as strncpy copies at most one byte less than the array and adds
// none when the name fills that space. The style string is left as it was.
void UseFont(const char* face, std::int32_t height) {
    TextFontRecord& font = *GetTextFont();
    font = TextFontRecord{};
    font.height = height;
    font.weight = 400;
    std::strncpy(font.faceName, face, sizeof font.faceName - 1);
}

// Collects the points of each spline in list order. The pointers lead into the model itself, so
// they are good only until the lists are freed.
std::vector<std::vector<ControlPoint*>> SplinePoints(Spline* list) {
    std::vector<std::vector<ControlPoint*>> splines;
    for (Spline* s = list; s != nullptr; s = s->next)
        splines.push_back(Walk(s->first));
    return splines;
}

// Straight sides: every point peaked, gamma 0 and magnitude 1.0.
void ExpectPeakedWithoutBias(const std::vector<ControlPoint*>& spline) {
    for (const ControlPoint* p : spline) {
        EXPECT_EQ(p->flags & kSmooth, 0) << p->id;
        EXPECT_EQ(p->gammaIn, 0.0f) << p->id;
        EXPECT_EQ(p->gammaOut, 0.0f) << p->id;
        EXPECT_EQ(p->magnitudeIn, 1.0f) << p->id;
        EXPECT_EQ(p->magnitudeOut, 1.0f) << p->id;
    }
}

class TextSplinesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The face "Hand" has an em size of 1000, so the font is asked for at that height and the
        // outline numbers below are design units, each worth kScale in the model.
        UseFont("Hand", -13);
        source.glyphs['I'] = {120, Square()};
        source.glyphs['O'] = {220, Circle(false)};
        source.glyphs['C'] = {220, Circle(true)};
        source.glyphs[' '] = {50, {}};
        s.Open();
    }

    // Makes a fresh context for each import. Splines are added to those already there, so a test
    // that imports repeatedly frees both lists first if it counts or indexes them.
    bool Import(const char* text) {
        EditContext context = s.Context();
        return ImportTextAsSplines(context, source, text);
    }

    // The first point of each spline, less the pivot, in design units.
    std::vector<std::pair<float, float>> Starts() {
        std::vector<std::pair<float, float>> starts;
        for (Spline* sp = s.Base(); sp != nullptr; sp = sp->next)
            starts.emplace_back((sp->first->position->x - s.segment.pivot->x) / kScale,
                                (sp->first->position->y - s.segment.pivot->y) / kScale);
        return starts;
    }

    // Declared first so that it is destroyed last. It is also built before SetUp changes the font,
    // and so holds the settings from before the test.
    SavedFont saved;
    RecordingUser user;
    HandSource source;
    EditSegment s;
};

// ---- the native outline -------------------------------------------------------------

TEST(FixedToFloat, TheIntegerPartPlusTheFraction) {
    // The fraction is always added, also to a negative integer part: -2 with 0xC000 is -2 + 0.75 =
    // -1.25.
    const struct {
        std::int16_t value;
        std::uint16_t fraction;
        float expected;
    } cases[] = {{-1, 0x8000, -0.5f},
                 {2, 0x4000, 2.25f},
                 {0, 0, 0.0f},
                 {-2, 0xC000, -1.25f},
                 {1401, 0, 1401.0f}};
    for (const auto& c : cases)
        EXPECT_EQ(FixedToFloat(FixedValue{c.fraction, c.value}), c.expected) << c.value;
}

// Flattens the contour list into x, y and flags, so that a whole glyph can be compared at once.
// Points of all polygons come in one list, and the flags tell where one contour stops and the next
// starts.
std::vector<std::tuple<float, float, int>> ContourOf(const GlyphOutline& glyph) {
    std::vector<std::tuple<float, float, int>> points;
    for (const ContourPoint* p = glyph.firstPoint; p != nullptr; p = p->next)
        points.emplace_back(p->x, p->y, p->flags);
    return points;
}

// In the expected flags 1 is the start of a contour, 2 an on-curve point within it, 4 the last one
// and 10 a control point. Two control points in a row imply an on-curve point halfway: (10, 0) and
// (20, 10) give (15, 5).
TEST(BuildGlyphContours, AQuadraticRecordGivesControlImpliedPointControlAndEnd) {
    RecordingUser user;
    std::vector<std::uint8_t> bytes = NativeOutline()
                                          .Polygon(0, 0)
                                          .Quadratic({{10, 0}, {20, 10}, {20, 20}})
                                          .Line({{0, 20}, {0, 0}})
                                          .Polygon(50, 50)
                                          .Line({{60, 50}, {60, 60}})
                                          .Bytes();
    GlyphOutline glyph{};
    glyph.outline = bytes.data();
    glyph.outlineSize = static_cast<std::uint32_t>(bytes.size());
    ASSERT_TRUE(BuildGlyphContours(&glyph));
    using T = std::tuple<float, float, int>;
    // The last point on the start point goes, and the one before it ends the contour; a last
    // point elsewhere stays.
    const std::vector<T> expected = {
        T{0, 0, 1},  T{10, 0, 10}, T{15, 5, 2},  T{20, 10, 10}, T{20, 20, 2},
        T{0, 20, 4}, T{50, 50, 1}, T{60, 50, 2}, T{60, 60, 4},
    };
    EXPECT_EQ(ContourOf(glyph), expected);
    EXPECT_TRUE(user.messages.empty());
    // The vector owns these bytes, so the glyph lets go of them before FreeGlyph is called.
    glyph.outline = nullptr;
    FreeGlyph(&glyph);
}

TEST(BuildGlyphContours, ADamagedOutlineIsRefusedWithoutReadingPastIt) {
    const std::vector<std::uint8_t> good = Square();
    // Overwrites the first bytes of a field in a copy of the good outline. The offsets follow the
    // layout: 0 is the polygon's length, 4 its type, 16 the first record's type and 18 its point
    // count. For the two-byte fields this relies on a little-endian machine, where the low half of
    // the value comes first.
    const auto patched = [&good](std::size_t at, std::uint32_t value, std::size_t width) {
        std::vector<std::uint8_t> bytes = good;
        std::memcpy(bytes.data() + at, &value, width);
        return bytes;
    };
    // Each row breaks one rule of the 52-byte square. A length of 8 is less than the 16-byte
    // header, and 9 points would need 72 bytes where 32 are left.
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"a polygon longer than the outline", patched(0, 1000, 4)},
        {"a polygon shorter than its header", patched(0, 8, 4)},
        {"a polygon of another type", patched(4, 7, 4)},
        {"a record of another type", patched(16, 3, 2)},
        {"a record without points", patched(18, 0, 2)},
        {"a record longer than its polygon", patched(18, 9, 2)},
        {"half a header", std::vector<std::uint8_t>(good.begin(), good.begin() + 10)},
    };
    for (const auto& c : cases) {
        RecordingUser user;
        // A buffer of its own size, so that a read past it is reported.
        std::vector<std::uint8_t> bytes = c.bytes;
        GlyphOutline glyph{};
        glyph.outline = bytes.data();
        glyph.outlineSize = static_cast<std::uint32_t>(bytes.size());
        EXPECT_FALSE(BuildGlyphContours(&glyph)) << c.what;
        // Comparing the whole list also makes sure the user is told exactly once.
        EXPECT_EQ(user.messages, std::vector<std::uint16_t>{kMsgCantConvertFont}) << c.what;
        glyph.outline = nullptr;
        FreeGlyph(&glyph);
    }
}

// The list of points ends in null and is not a ring, so the helpers have to find the other end of
// the contour themselves.
TEST(ContourNavigation, WrapsAtTheEndsAndSkipsOneControlPoint) {
    RecordingUser user;
    // (0,0) (10,0) [5,10]: the last record ends on the start, so a control point ends it.
    std::vector<std::uint8_t> bytes =
        NativeOutline().Polygon(0, 0).Line({{10, 0}}).Quadratic({{5, 10}, {0, 0}}).Bytes();
    GlyphOutline glyph{};
    glyph.outline = bytes.data();
    glyph.outlineSize = static_cast<std::uint32_t>(bytes.size());
    ASSERT_TRUE(BuildGlyphContours(&glyph));
    ContourPoint* first = glyph.firstPoint;
    ContourPoint* middle = first->next;
    ContourPoint* last = middle->next;
    ASSERT_EQ(last->next, nullptr);
    EXPECT_EQ(last->flags, kContourLast | kContourControl);
    EXPECT_EQ(NextInContour(last), first);
    EXPECT_EQ(PrevInContour(first), last);
    EXPECT_EQ(NextInContour(first), middle);
    // The step back from the start wraps to the control point (5, 10) and then goes one further,
    // to (10, 0).
    EXPECT_EQ(PrevOnCurve(first), middle) << "the last point, a control point, is skipped";
    // Skips the control point and wraps in the same call.
    EXPECT_EQ(NextOnCurve(middle), first);
    EXPECT_EQ(NextOnCurve(first), middle);
    EXPECT_EQ(PrevOnCurve(middle), first);
    glyph.outline = nullptr;
    FreeGlyph(&glyph);
}

// ---- bias -----------------------------------------------------------------------------

TEST(MagnitudeFromControl, FourTimesTheControlsDistanceOverTheSpan) {
    // Distances are measured from the point p at the origin. In the second row the control point
    // is 5 away and the neighbour 10, so the result is 4 x 5 / 10 = 2. In the third both are 2
    // away, which gives 4.
    const struct {
        ContourPoint c;
        ContourPoint q;
        float expected;
    } cases[] = {
        {{nullptr, nullptr, 1, 0, 8}, {nullptr, nullptr, 4, 0, 2}, 1.0f},
        {{nullptr, nullptr, 3, 4, 8}, {nullptr, nullptr, 10, 0, 2}, 2.0f},
        {{nullptr, nullptr, 0, -2, 8}, {nullptr, nullptr, 0, -2, 2}, 4.0f},
    };
    ContourPoint p{nullptr, nullptr, 0, 0, 2};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(MagnitudeFromControl(&p, &c.c, &c.q), c.expected);
}

TEST_F(TextSplinesTest, AStraightGlyphGivesPeakedPointsWithoutBias) {
    ASSERT_TRUE(Import("I"));
    const auto splines = SplinePoints(s.Base());
    ASSERT_EQ(splines.size(), 1u);
    // The outline names five points, but the last falls on the start and is dropped; the spline
    // closes by linking back to its first point.
    ASSERT_EQ(splines[0].size(), 4u);
    ExpectPeakedWithoutBias(splines[0]);
    EXPECT_TRUE(splines[0].back()->ClosesSpline());
    EXPECT_EQ(splines[0].back()->next, splines[0].front());
}

TEST_F(TextSplinesTest, ACircleOfFourArcsHasCornersTurnedTowardsItsControlPoints) {
    // Each on-curve point sees its neighbours at right angles: peaked, each side turned by
    // 45 x 1.33 degrees towards the control point, out negative and in positive whichever way
    // the circle runs, and as long as 4 x the control's distance over the span.
    for (const char* text : {"O", "C"}) {
        // Both lists are emptied, or the second circle would be added beside the first and the
        // count of one would fail.
        FreeSplineList(&s.Base());
        FreeSplineList(&s.Display());
        ASSERT_TRUE(Import(text));
        const auto splines = SplinePoints(s.Base());
        ASSERT_EQ(splines.size(), 1u) << text;
        ASSERT_EQ(splines[0].size(), 4u) << text;
        for (const ControlPoint* p : splines[0]) {
            EXPECT_EQ(p->flags & kSmooth, 0) << text;
            EXPECT_NEAR(p->gammaOut, -59.85f, 1e-3f) << text;
            EXPECT_NEAR(p->gammaIn, 59.85f, 1e-3f) << text;
            // The control point is 100 away and the next on-curve point 100 x sqrt(2), so 4 x 100
            // / 141.42 = 2.828, which is 2 x sqrt(2).
            EXPECT_NEAR(p->magnitudeOut, 2.0f * std::sqrt(2.0f), 1e-5f) << text;
            EXPECT_NEAR(p->magnitudeIn, 2.0f * std::sqrt(2.0f), 1e-5f) << text;
        }
    }
}

TEST_F(TextSplinesTest, APointBetweenTwoControlPointsIsSmoothAndTurnedByTwiceTheirAngle) {
    // The implied point (150, 50) between the control points (100, 0) and (200, 100) lies
    // between (0, 0) and (250, 200), seen at 142 degrees: smooth, turned by twice the angle
    // between the control points' line and the chord of its neighbours.
    source.glyphs['S'] = {300, NativeOutline()
                                   .Polygon(0, 0)
                                   .Quadratic({{100, 0}, {200, 100}, {250, 200}})
                                   .Line({{0, 0}})
                                   .Bytes()};
    ASSERT_TRUE(Import("S"));
    const auto splines = SplinePoints(s.Base());
    ASSERT_EQ(splines.size(), 1u);
    ASSERT_EQ(splines[0].size(), 3u);
    const ControlPoint* implied = splines[0][1];
    EXPECT_NEAR(implied->position->x, 150 * kScale, 1e-5f);
    EXPECT_NE(implied->flags & kSmooth, 0);
    // The line through the control points rises at 45 degrees and the chord from (0, 0) to (250,
    // 200) at 38.6598. Twice the difference of 6.3402 is 12.6804.
    EXPECT_NEAR(implied->gammaIn, -12.6804f, 1e-3f);
    // A smooth point has one tangent through it, so both sides carry the same angle, unlike the
    // corners of the circle with their opposite signs.
    EXPECT_EQ(implied->gammaIn, implied->gammaOut);
    EXPECT_EQ(implied->magnitudeIn, 1.0f);
    EXPECT_EQ(splines[0][0]->flags & kSmooth, 0) << "the corner at the start is peaked";
}

// ---- degenerate outlines ----------------------------------------------------------------

TEST_F(TextSplinesTest, RepeatedPointsAndContoursWithoutAreaGiveNoEmptySpans) {
    source.glyphs['D'] = {100, NativeOutline()
                                   // A point on the one before it, and a control point between
                                   // two points at one place.
                                   .Polygon(0, 0)
                                   .Line({{100, 0}, {100, 0}})
                                   .Quadratic({{120, 50}, {100, 0}})
                                   .Line({{100, 100}, {0, 0}})
                                   // One point alone, and two points at one place.
                                   .Polygon(10, 10)
                                   .Line({{10, 10}})
                                   .Polygon(20, 20)
                                   .Quadratic({{30, 30}, {20, 20}})
                                   // Only the start's place at the end, twice.
                                   .Polygon(0, 0)
                                   .Line({{50, 0}, {50, 50}, {0, 0}, {0, 0}})
                                   .Bytes()};
    ASSERT_TRUE(Import("D"));
    const auto splines = SplinePoints(s.Base());
    // The first polygon shrinks to (0, 0), (100, 0) and (100, 100), the last to (0, 0), (50, 0)
    // and (50, 50). The two between them have a single distinct on-curve point and give no spline
    // at all.
    ASSERT_EQ(splines.size(), 2u);
    EXPECT_EQ(splines[0].size(), 3u);
    EXPECT_EQ(splines[1].size(), 3u);
    for (const auto& spline : splines) {
        for (const ControlPoint* p : spline) {
            // The last point's next is the first, so this also covers the span that closes the
            // spline.
            const Vector3& next = *p->next->position;
            EXPECT_FALSE(next.x == p->position->x && next.y == p->position->y) << p->id;
            // A span of zero length would mean a division by zero, which shows up here as an
            // infinity or a NaN.
            for (float v : {p->gammaIn, p->gammaOut, p->magnitudeIn, p->magnitudeOut,
                            p->inTangent->x, p->inTangent->y, p->outTangent->x, p->outTangent->y})
                EXPECT_TRUE(std::isfinite(v)) << p->id;
        }
    }
    ExpectSameShape(s);
}

// ---- layout -------------------------------------------------------------------------------

TEST_F(TextSplinesTest, TheFontsKerningMovesThePenBetweenNeighboursButNeverForABlank) {
    source.glyphs['A'] = {120, Square()};
    source.glyphs['V'] = {130, Square()};
    // In a plain char this code is negative where char is signed, so it finds its glyph and its
    // pair only if it is turned into an unsigned byte first.
    source.glyphs[0xC0] = {120, Square()};
    // Has an advance of 90 and a pair with V, but its metrics fail, so neither may reach the pen.
    source.glyphs['X'] = {90, Square(), true, false};
    source.kerning = {{{'A', 'V'}, -30},   {{' ', 'V'}, -7},   {{'A', ' '}, -5},
                      {{'V', ' '}, -1000}, {{0xC0, 'V'}, -20}, {{'X', 'V'}, -11}};
    // In "A V" the pair of A and the blank (-5) must not count, while that of the blank and V (-7)
    // must: 120 + 50 - 7 = 163. A hex escape in these strings ends at the first character that is
    // not a hex digit; V is none, but an A after \xC0 would be swallowed.
    const struct {
        const char* text;
        float lastStart; // design units
    } cases[] = {
        {"AV", 120 - 30},
        // The blank is kerned against nothing, the letter after it against the blank.
        {" V", 50 - 7},
        {"A V", 120 + 50 - 7},
        {"V V", 130 + 50 - 7},
        // The first letter drawn is not kerned: the pen is still at 0.
        {"XV", 0},
        // Characters past 127 find their pairs.
        {"\xC0V", 120 - 20},
    };
    for (const auto& c : cases) {
        FreeSplineList(&s.Base());
        FreeSplineList(&s.Display());
        ASSERT_TRUE(Import(c.text));
        const auto starts = Starts();
        ASSERT_FALSE(starts.empty()) << c.text;
        // The last spline belongs to the last letter, and Square starts at the pen, so its first
        // point shows where the pen stood.
        EXPECT_NEAR(starts.back().first, c.lastStart, 1e-2f) << c.text;
    }
}

TEST_F(TextSplinesTest, AGlyphThatFailsIsSkippedWithoutMovingThePen) {
    // Four ways to fail: M has no metrics, N has metrics but no outline, E has an outline of 12
    // bytes where a header needs 16, and '?' is not in the font. N and E show that an advance
    // already known is not added when the outline turns out to be unusable.
    source.glyphs['M'] = {70, Square(), true, false};
    source.glyphs['N'] = {80, Square(), false, true};
    source.glyphs['E'] = {80, std::vector<std::uint8_t>(12, 0)};
    ASSERT_TRUE(Import("IMINIEI?I"));
    EXPECT_EQ(user.messages,
              (std::vector<std::uint16_t>{kMsgCantConvertFont, kMsgCantConvertFont,
                                          kMsgCantConvertFont, kMsgCantConvertFont}));
    const auto starts = Starts();
    ASSERT_EQ(starts.size(), 5u);
    for (std::size_t i = 0; i < starts.size(); ++i)
        EXPECT_NEAR(starts[i].first, 120.0f * static_cast<float>(i), 1e-2f) << i;
}

TEST_F(TextSplinesTest, TheSplinesComeAtThePivotNumberedAboveTheModelsLargestId) {
    // The three points take the ids 40 to 42, so the first imported point must be 43. The two
    // squares use eight ids and end at 50.
    s.Add({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, true, 40);
    s.Open();
    *s.segment.pivot = Vector3{10, 20, 30};
    ASSERT_TRUE(Import("I I"));
    const auto splines = SplinePoints(s.Base());
    ASSERT_EQ(splines.size(), 3u);
    std::int32_t id = 42;
    // Starts at 1 because the spline that was there before stays first in the list and keeps its
    // ids.
    for (std::size_t k = 1; k < splines.size(); ++k) {
        for (const ControlPoint* p : splines[k]) {
            EXPECT_EQ(p->id, ++id);
            EXPECT_EQ(p->position->z, 30.0f);
        }
    }
    EXPECT_EQ(s.segment.maxPointId, id);
    // The square's corner at the pen, moved by the pivot.
    EXPECT_FLOAT_EQ(splines[1][0]->position->x, 10.0f);
    EXPECT_FLOAT_EQ(splines[1][0]->position->y, 20.0f);
    EXPECT_NEAR(splines[2][0]->position->x, 10.0f + (120 + 50) * kScale, 1e-4f);
    ExpectSameShape(s);
    EXPECT_TRUE(s.feedback.Has("SetModified 1"));
    EXPECT_EQ(s.feedback.events.back(), "RefreshSiblingViews 0");
}

TEST_F(TextSplinesTest, TheEmSizeOfTheFaceIsAskedForAndTheHeightStaysTheUsers) {
    ASSERT_TRUE(Import("I"));
    // The request is the em size with a minus sign, which makes one outline unit one design unit.
    // The record holds that height only for the duration of the import.
    EXPECT_EQ(source.heightAsked, -1000) << "the TrueType family of the name, not the other";
    EXPECT_EQ(GetTextFont()->height, -13);

    // Another face keeps the height for the font.
    UseFont("Elsewhere", -13);
    ASSERT_TRUE(Import("I"));
    EXPECT_EQ(source.heightAsked, -13);

    // A positive height turns the letters round the pivot.
    FreeSplineList(&s.Base());
    FreeSplineList(&s.Display());
    UseFont("Hand", 13);
    ASSERT_TRUE(Import("I"));
    EXPECT_EQ(GetTextFont()->height, 13);
    // The second point of the square, (100, 0) in the font, lands at x = -0.65.
    const ControlPoint* corner = s.Base()->first->next;
    EXPECT_FLOAT_EQ(corner->position->x, -100 * kScale);
}

TEST_F(TextSplinesTest, AFontThatCannotBeMadeAddsNothingAndKeepsTheHeight) {
    source.failCreate = true;
    Spline* before = s.Base();
    EXPECT_FALSE(Import("I"));
    EXPECT_EQ(user.messages, std::vector<std::uint16_t>{kMsgCantCreateFont});
    // The em size had already been put in place when the font failed, so the height checked next
    // must have been restored on this path too.
    EXPECT_EQ(source.heightAsked, -1000);
    EXPECT_EQ(GetTextFont()->height, -13);
    EXPECT_EQ(s.Base(), before);
    EXPECT_EQ(s.Display(), nullptr);
    EXPECT_FALSE(s.feedback.Modified());
}

TEST_F(TextSplinesTest, RunningOutOfMemoryAnywhereLeavesBothListsOfOneShape) {
    source.glyphs['A'] = {120, Square()};
    source.kerning = {{{'A', 'O'}, -10}};
    // The triangle added beforehand and one spline for each of the letters A, O and I.
    const int wanted = 4;
    // Runs the import again and again with 16 bytes more each time, so that the memory runs out at
    // a later point on each pass, until one import gets through. The limit of 4000 steps keeps a
    // failure from looping forever.
    for (int step = 0;; ++step) {
        ASSERT_LT(step, 4000) << "the import never completed";
        EditSegment fresh;
        fresh.Add({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, true, 1);
        fresh.Open();
        RecordingUser quiet;
        {
            // Lives in its own block so that the budget is lifted before the checks below run and
            // before the segment is freed.
            PoolBudget budget(static_cast<std::size_t>(step) * 16);
            EditContext context = fresh.Context();
            // The result is ignored, since a run cut short may stop at any place; what counts is
            // the state of the lists afterwards.
            ImportTextAsSplines(context, source, "AOI");
        }
        ExpectSameShape(fresh);
        // A fatal failure inside a helper returns from that helper alone, so the loop has to ask
        // for it and stop.
        if (HasFatalFailure())
            return;
        ExpectConsistent(fresh.Base());
        if (CountSplines(fresh.Base()) == wanted) {
            EXPECT_TRUE(quiet.messages.empty());
            // Laid out with the kerning once its table could be had.
            EXPECT_NEAR(fresh.Base()->next->next->first->position->x, (120 - 10 + 200) * kScale,
                        1e-4f);
            break;
        }
    }
}

// ---- the settings -------------------------------------------------------------------------

TEST(FontSettings, SavedAsTheyAreReadWithTheByteFieldsAsSignedBytes) {
    ScopedSettings settings;
    SavedFont saved;
    UseFont("DejaVu Serif", -20);
    TextFontRecord& font = *GetTextFont();
    font.weight = 700;
    // Does not fit in a signed byte, so it is written as 238 - 256 = -18 and must come back as
    // 238. The 34 below fits and is written unchanged.
    font.italic = 238;
    font.pitchAndFamily = 34;
    std::strcpy(GetTextFontStyle(), "Bold Italic");
    ASSERT_TRUE(SaveFontSettings());
    const std::string text = settings.Read();
    for (const char* line : {"Height=-20", "Weight=700", "Italic=-18", "Pitchandfamily=34",
                             "Facename=DejaVu Serif", "Style=Bold Italic", "Outprecision=0"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
    // Wipes the record and the style so that the checks below see what was loaded and not what was
    // left over. The reference font stays valid, because the record is assigned in place.
    UseFont("", 0);
    GetTextFontStyle()[0] = '\0';
    LoadFontSettings();
    EXPECT_EQ(font.height, -20);
    EXPECT_EQ(font.weight, 700);
    EXPECT_EQ(font.italic, 238);
    EXPECT_EQ(font.pitchAndFamily, 34);
    EXPECT_STREQ(font.faceName, "DejaVu Serif");
    EXPECT_STREQ(GetTextFontStyle(), "Bold Italic");
}

// ---- DejaVu Sans from the installed fonts ---------------------------------------------------

class DejaVuTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseFont("DejaVu Sans", -13);
        *s.segment.pivot = Vector3{1, 2, 3};
        s.Open();
    }

    // Replaces whatever was imported before, so the points returned by an earlier call are gone
    // after the next one. Tests that compare two texts copy the coordinates out first.
    std::vector<std::vector<ControlPoint*>> Import(const char* text) {
        FreeSplineList(&s.Base());
        FreeSplineList(&s.Display());
        EditContext context = s.Context();
        EXPECT_TRUE(ImportTextAsSplines(context, source, text)) << text;
        EXPECT_TRUE(user.messages.empty()) << text;
        return SplinePoints(s.Base());
    }

    // A point less the pivot, in design units.
    static std::pair<float, float> Design(const ControlPoint* p) {
        // The 1 and 2 are the pivot set in SetUp and have to change with it.
        return {(p->position->x - 1.0f) / kScale, (p->position->y - 2.0f) / kScale};
    }

    // Measures from the lowest to the highest point of the spline, in model units. Curves may
    // reach beyond their points, so this suits straight letters such as I.
    static float Height(const std::vector<ControlPoint*>& spline) {
        float low = 1e9f, high = -1e9f;
        for (const ControlPoint* p : spline) {
            low = std::min(low, p->position->y);
            high = std::max(high, p->position->y);
        }
        return high - low;
    }

    SavedFont saved;
    RecordingUser user;
    FreeTypeFontSource source;
    EditSegment s;
};

TEST_F(DejaVuTest, TheFamilyIsListedWithItsEmSize) {
    // Stays 0 if the family is never visited, which makes the last check fail.
    std::uint32_t em = 0;
    source.EnumerateFamilies([&em](const FontFamily& family) {
        if (std::strcmp(family.faceName, "DejaVu Sans") != 0)
            return true;
        EXPECT_EQ(family.fontType & kTrueTypeFontType, kTrueTypeFontType);
        em = family.emSize;
        return false;
    });
    EXPECT_EQ(em, 2048u);
}

TEST_F(DejaVuTest, LettersBecomeTheirContoursSplines) {
    // O: the inner contour first, each starting at its contour's first on-curve point, smooth
    // all round.
    auto splines = Import("O");
    ASSERT_EQ(splines.size(), 2u);
    // The first start is the top of the inner contour and the second that of the outer one, in
    // design units.
    const std::pair<float, float> starts[] = {{807, 1356}, {807, 1520}};
    for (std::size_t k = 0; k < 2; ++k) {
        const auto [x, y] = Design(splines[k][0]);
        EXPECT_NEAR(x, starts[k].first, 0.01f);
        EXPECT_NEAR(y, starts[k].second, 0.01f);
        EXPECT_TRUE(splines[k].back()->ClosesSpline());
        for (const ControlPoint* p : splines[k])
            EXPECT_NE(p->flags & kSmooth, 0) << p->id;
    }

    // I: four peaked corners without bias.
    splines = Import("I");
    ASSERT_EQ(splines.size(), 1u);
    ASSERT_EQ(splines[0].size(), 4u);
    ExpectPeakedWithoutBias(splines[0]);
    for (const ControlPoint* p : splines[0])
        EXPECT_EQ(p->position->z, 3.0f);
    // The em square of 2048 units measures 13.312 units: I is 1493 units tall.
    EXPECT_NEAR(Height(splines[0]), 1493.0f / 2048.0f * 13.312f, 1e-4f);

    // A: its outline and its counter.
    splines = Import("A");
    EXPECT_EQ(splines.size(), 2u);
    ExpectSameShape(s);
}

TEST_F(DejaVuTest, AVIsKernedByTheFontsTable) {
    const auto alone = Import("V");
    ASSERT_EQ(alone.size(), 1u);
    // Copied out as numbers, because the next import frees the points of this one.
    std::vector<std::pair<float, float>> single;
    for (const ControlPoint* p : alone[0])
        single.push_back(Design(p));
    // A alone would put V at 1401 design units; the pair takes off 131, which leaves 1270. The
    // second text starts with the accented capital A, past 127, and expects the same pair value.
    for (const auto& [text, advance] :
         std::vector<std::pair<const char*, float>>{{"AV", 1401 - 131}, {"\xC0V", 1401 - 131}}) {
        const auto pair = Import(text);
        ASSERT_FALSE(pair.empty()) << text;
        // The splines of V come last, however many contours the letter before it has.
        const auto& v = pair.back();
        ASSERT_EQ(v.size(), single.size()) << text;
        for (std::size_t i = 0; i < v.size(); ++i) {
            EXPECT_NEAR(Design(v[i]).first - single[i].first, advance, 0.05f) << text;
            EXPECT_NEAR(Design(v[i]).second, single[i].second, 0.01f) << text;
        }
    }
}

TEST_F(DejaVuTest, APositiveHeightTurnsTheLettersAboutThePivot) {
    const auto upright = Import("A");
    std::vector<std::pair<float, float>> points;
    for (const ControlPoint* p : upright[0])
        points.push_back(Design(p));
    // Changing the sign of the height is a half turn and not a mirror image: both coordinates
    // change sign, about the pivot.
    GetTextFont()->height = 13;
    const auto turned = Import("A");
    ASSERT_EQ(turned[0].size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(Design(turned[0][i]).first, -points[i].first, 0.01f);
        EXPECT_NEAR(Design(turned[0][i]).second, -points[i].second, 0.01f);
    }
    EXPECT_EQ(GetTextFont()->height, 13);
}

TEST_F(DejaVuTest, AFaceThatIsNotInstalledComesInPixelsOfItsSubstitute) {
    FontFaceMatch match;
    ASSERT_TRUE(MatchFontFace("No Such Face", false, false, &match));
    // The height checked below is that of DejaVu Sans, so the test says nothing where fontconfig
    // picks another font.
    if (match.face.file.find("DejaVuSans.ttf") == std::string::npos)
        GTEST_SKIP() << "fontconfig substitutes " << match.face.file;
    UseFont("No Such Face", -13);
    const auto splines = Import("I");
    ASSERT_EQ(splines.size(), 1u);
    EXPECT_EQ(GetTextFont()->height, -13);
    // The em square is 13 pixels, which measure 13 x 0.0065 units.
    EXPECT_NEAR(Height(splines[0]), 1493.0f / 2048.0f * 13.0f * kScale, 2.0f / 64.0f * kScale);
}

TEST_F(DejaVuTest, AFaceWhoseMatchIsNotTrueTypeMakesNoFont) {
    // Which of these names match a font that is not TrueType depends on the machine. The first
    // that does is tested and ends the loop; names without a match or with a TrueType one are
    // passed over.
    for (const char* face : {"Nimbus Sans", "Arial", "Helvetica", "Courier"}) {
        FontFaceMatch match;
        if (!MatchFontFace(face, false, false, &match) || match.format == "TrueType")
            continue;
        UseFont(face, -13);
        EXPECT_EQ(source.CreateFont(*GetTextFont()), nullptr) << face << ": " << match.format;
        return;
    }
    // Reached only when no face qualified, so the test is reported as skipped and not as passed.
    GTEST_SKIP() << "every face tried has a TrueType match here";
}

} // namespace
