#include "geometry/Tangents.h"

#include "ModelTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace {

using namespace test;

constexpr float kTolerance = 1e-5f;
constexpr float kHalfRoot2 = 0.70710677f;

struct Bias {
    float alpha = 0.0f;
    float gamma = 0.0f;
    float magnitude = 1.0f;
};

struct TangentCase {
    const char* what;
    std::optional<Vector3> prev;
    Vector3 point;
    std::optional<Vector3> next;
    bool smooth;
    Bias bias; // on both sides
    Vector3 in;
    Vector3 out;
};

// A bent corner: prev (0, 1, 0), the point at the origin, next (1, 0, 0). Its smooth
// tangents are (-0.5, 0.5, 0), its reference (0, 0, -1), and gamma turns towards
// ref x t = (0.5, 0.5, 0) / |...|.
constexpr Vector3 kCornerPrev{0, 1, 0};
constexpr Vector3 kCornerNext{1, 0, 0};
constexpr Vector3 kCornerTangent{-0.5f, 0.5f, 0};

TEST(TangentsTest, TangentsFollowNeighboursSmoothnessAndBias) {
    const Vector3 o{};
    const Vector3 p{1, 0, 0};
    const Vector3 left{0, 0, 0};
    const Vector3 right{2, 0, 0};
    const Vector3 up{0, 2, 0};
    const TangentCase cases[] = {
        {"smooth", left, p, right, true, {}, {-1, 0, 0}, {-1, 0, 0}},
        {"peaked", left, p, right, false, {}, {-0.5f, 0, 0}, {-0.5f, 0, 0}},
        {"smooth, neighbours at unequal distances",
         left,
         p,
         Vector3{3, 0, 0},
         true,
         {},
         {-2, 0, 0},
         {-1, 0, 0}},
        {"coincident neighbours", right, p, right, true, {30, 40, 2}, {}, {}},
        {"first point of an open spline", std::nullopt, o, up, true, {}, {0, -1, 0}, {0, -1, 0}},
        {"last point of an open spline", up, o, std::nullopt, true, {}, {0, 1, 0}, {0, 1, 0}},
        // The end reference is (1, 0, 0) x unit(p - neighbour) = (0, 0, -1) here.
        {"end point, alpha 90", std::nullopt, o, up, true, {90, 0, 1}, {0, 0, -1}, {0, 0, -1}},
        {"end point on the x axis has no reference",
         std::nullopt,
         p,
         right,
         true,
         {90, 0, 1},
         {},
         {}},
        {"magnitude 0", left, p, right, true, {0, 0, 0}, {}, {}},
        {"magnitude 2", left, p, right, true, {0, 0, 2}, {-2, 0, 0}, {-2, 0, 0}},
        {"corner, no bias", kCornerPrev, o, kCornerNext, true, {}, kCornerTangent, kCornerTangent},
        {"alpha 90 turns onto the reference",
         kCornerPrev,
         o,
         kCornerNext,
         true,
         {90, 0, 1},
         {0, 0, -kHalfRoot2},
         {0, 0, -kHalfRoot2}},
        {"alpha 360 is a whole turn",
         kCornerPrev,
         o,
         kCornerNext,
         true,
         {360, 0, 1},
         kCornerTangent,
         kCornerTangent},
        {"alpha 270",
         kCornerPrev,
         o,
         kCornerNext,
         true,
         {270, 0, 1},
         {0, 0, kHalfRoot2},
         {0, 0, kHalfRoot2}},
        {"alpha -90 is alpha 270",
         kCornerPrev,
         o,
         kCornerNext,
         true,
         {-90, 0, 1},
         {0, 0, kHalfRoot2},
         {0, 0, kHalfRoot2}},
        {"alpha 45 blends half way",
         kCornerPrev,
         o,
         kCornerNext,
         true,
         {45, 0, 1},
         {-0.35355339f, 0.35355339f, -0.5f},
         {-0.35355339f, 0.35355339f, -0.5f}},
        {"gamma 90",
         kCornerPrev,
         o,
         kCornerNext,
         true,
         {0, 90, 1},
         {0.5f, 0.5f, 0},
         {0.5f, 0.5f, 0}},
        {"gamma 270",
         kCornerPrev,
         o,
         kCornerNext,
         true,
         {0, 270, 1},
         {-0.5f, -0.5f, 0},
         {-0.5f, -0.5f, 0}},
        {"gamma -90",
         kCornerPrev,
         o,
         kCornerNext,
         true,
         {0, -90, 1},
         {-0.5f, -0.5f, 0},
         {-0.5f, -0.5f, 0}},
        {"gamma 360",
         kCornerPrev,
         o,
         kCornerNext,
         true,
         {0, 360, 1},
         kCornerTangent,
         kCornerTangent},
        // Collinear neighbours give no reference: the tangent stays below 90 and above 270,
        // reverses between them and vanishes at 90 and 270.
        {"collinear, alpha 45", left, p, right, true, {45, 0, 1}, {-1, 0, 0}, {-1, 0, 0}},
        {"collinear, alpha 135", left, p, right, true, {135, 0, 1}, {1, 0, 0}, {1, 0, 0}},
        {"collinear, alpha 90", left, p, right, true, {90, 0, 1}, {}, {}},
        {"collinear, alpha 270", left, p, right, true, {270, 0, 1}, {}, {}},
        {"collinear, alpha 300", left, p, right, true, {300, 0, 1}, {-1, 0, 0}, {-1, 0, 0}},
        {"collinear, gamma 200", left, p, right, true, {0, 200, 1}, {1, 0, 0}, {1, 0, 0}},
        {"collinear, gamma 270", left, p, right, true, {0, 270, 1}, {}, {}},
    };
    for (const TangentCase& c : cases) {
        SCOPED_TRACE(c.what);
        Model model;
        std::vector<ControlPoint*> points;
        if (c.prev && c.next)
            points = model.Add({*c.prev, c.point, *c.next});
        else if (c.prev)
            points = model.Add({*c.prev, c.point});
        else if (c.next)
            points = model.Add({c.point, *c.next});
        ControlPoint* p = c.prev ? points[1] : points[0];
        p->flags = c.smooth ? kSmooth : 0;
        p->alphaIn = p->alphaOut = c.bias.alpha;
        p->gammaIn = p->gammaOut = c.bias.gamma;
        p->magnitudeIn = p->magnitudeOut = c.bias.magnitude;
        ComputeTangents(p);
        ExpectNear(*p->inTangent, c.in, kTolerance);
        ExpectNear(*p->outTangent, c.out, kTolerance);
    }
}

TEST(TangentsTest, APointWithoutNeighboursKeepsItsInTangent) {
    ControlPoint* p = AllocControlPoint();
    ASSERT_NE(p, nullptr);
    *p->inTangent = {1, 2, 3};
    *p->outTangent = {7, 7, 7};
    p->magnitudeIn = p->magnitudeOut = 1.0f;
    ComputeTangents(p);
    ExpectNear(*p->inTangent, {1, 2, 3}, kTolerance);
    ExpectNear(*p->outTangent, {1, 2, 3}, kTolerance);
    FreeControlPoint(p);
}

TEST(TangentsTest, AnglesOfAnySizeReduceToWholeDegreesModulo360) {
    const struct {
        float angle;
        float reduced;
    } cases[] = {
        {0.0f, 0.0f},      {-0.0f, 0.0f},   {45.5f, 45.5f},  {360.0f, 360.0f},  {-30.5f, 330.0f},
        {-360.0f, 360.0f}, {400.7f, 40.0f}, {720.0f, 0.0f},  {40000.5f, 40.0f}, {-40000.5f, 320.0f},
        {-0.5f, 360.0f},   {1e20f, 272.0f}, {-1e20f, 88.0f},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReduceBiasAngle(c.angle), c.reduced) << c.angle;
    EXPECT_EQ(ReduceBiasAngle(std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_EQ(ReduceBiasAngle(std::numeric_limits<float>::infinity()), 0.0f);
    EXPECT_EQ(ReduceBiasAngle(-std::numeric_limits<float>::infinity()), 0.0f);

    // Beyond the 16-bit range a turn is still the turn of its reduced angle.
    const Vector3 a{1, 0, 0};
    const Vector3 b{0, 1, 0};
    Vector3 huge;
    Vector3 small;
    RotateTowards(a, b, huge, 40030.0f);
    RotateTowards(a, b, small, 70.0f);
    ExpectNear(huge, small, 0.0f);
}

} // namespace
