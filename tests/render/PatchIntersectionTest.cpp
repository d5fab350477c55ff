#include "render/PatchIntersection.h"

#include "geometry/SpanCurve.h"
#include "geometry/Subdivision.h"
#include "render/RenderMemory.h"
#include "render/RenderTree.h"
#include "render/TraceContext.h"
#include "tests/geometry/ModelTestSupport.h"
#include "tests/render/RenderTreeSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <thread>
#include <vector>

namespace {

using test::FlatSquare;
using test::PatchModel;
using test::PatchSource;
using test::TestFigure;

constexpr double kPi = 3.14159265358979323846;

// A 30 x 30 square whose edge slot `slot` bulges from its chord by `deviation`.
PatchSource BentSquare(int slot, float deviation, PatchSource p = FlatSquare(0, 0, 30)) {
    p.first[slot].z = 3.0f * deviation;
    p.second[slot].z = 3.0f * deviation;
    return p;
}

float Separable(float x, float y) {
    return 8.0f * std::sin(x / 15.0f) + 6.0f * std::cos(y / 12.0f) + 0.001f * x * y;
}

class PatchTest : public ::testing::Test {
protected:
    void TearDown() override {
        ForgetRenderTree();
        RenderPoolFreeAll();
    }
    // A leaf of the model's first patch, as the build makes it.
    PatchLeaf& Leaf(PatchModel& model) {
        leaf.TakePatch(PatchAt(model.segment->patches, 0));
        return leaf;
    }
    PatchLeaf leaf;
    TraceContext context;
};

// ---- flatness and the split ------------------------------------------------------------------

TEST_F(PatchTest, NearlyStraightEdgesAreStraightenedInTheLeafsCopyAndBentOnesSplit) {
    struct Case {
        float deviation;
        bool straightened;
        bool split;
    };
    const Case cases[] = {{0.005f, false, false}, {0.05f, true, false}, {0.2f, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deviation);
        PatchModel model({BentSquare(0, c.deviation)});
        PatchLeaf& l = Leaf(model);
        EXPECT_NEAR(EdgeDeviation(l.whole.p0, l.whole.t0a, l.whole.t0b, l.whole.p1),
                    c.straightened ? 0.0f : c.deviation, 3e-4f);
        if (c.straightened) {
            EXPECT_FLOAT_EQ(l.whole.t0a.x, std::sqrt(900.0f + 0.15f * 0.15f)) << "length kept";
        }
        // The model keeps its tangents.
        EXPECT_EQ(model.sources[0].first[0].z, 3.0f * c.deviation);
        ASSERT_TRUE(SubdividePatch(l));
        if (c.split) {
            auto* first = dynamic_cast<SubPatchLeaf*>(l.firstChild);
            ASSERT_NE(first, nullptr);
            // Across u: the bend runs along u.
            EXPECT_EQ(first->piece.uMax, 0.5f);
            EXPECT_EQ(first->piece.vMax, 1.0f);
            auto* second = dynamic_cast<SubPatchLeaf*>(first->nextSibling);
            ASSERT_NE(second, nullptr);
            EXPECT_EQ(second->piece.uMin, 0.5f);
            EXPECT_EQ(second->whole, &l.whole);
        } else {
            auto* flat = dynamic_cast<PlanarPatch*>(l.firstChild);
            ASSERT_NE(flat, nullptr);
            EXPECT_EQ(flat->uMin, 0.0f);
            EXPECT_EQ(flat->uMax, 1.0f);
            EXPECT_EQ(flat->vMin, 0.0f);
            EXPECT_EQ(flat->vMax, 1.0f);
            test::ExpectNear(flat->c2, {30, 30, 0}, 0.0f);
        }
        l.firstChild = nullptr;
        RenderPoolFreeAll();
    }
}

TEST_F(PatchTest, EqualBendsSplitAcrossVAndACollapsedPatchNeverDoes) {
    PatchModel equal({BentSquare(3, 0.2f, BentSquare(0, 0.2f))});
    PatchLeaf& l = Leaf(equal);
    ASSERT_TRUE(SubdividePatch(l));
    auto* first = dynamic_cast<SubPatchLeaf*>(l.firstChild);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->piece.uMax, 1.0f);
    EXPECT_EQ(first->piece.vMax, 0.5f);
    // The halves share the split edges' middle points.
    test::ExpectNear(first->piece.p3, static_cast<SubPatchLeaf*>(first->nextSibling)->piece.p0,
                     0.0f);
    l.firstChild = nullptr;

    // Three-sided: c3 = c0, the bend along v on E2 alone.
    PatchSource three = BentSquare(1, 0.3f);
    three.corners[3] = three.corners[0];
    three.first[3] = three.second[3] = {0, 0, 0};
    PatchModel collapsed({three});
    PatchLeaf& t = Leaf(collapsed);
    ASSERT_TRUE(SubdividePatch(t));
    first = dynamic_cast<SubPatchLeaf*>(t.firstChild);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->piece.uMax, 0.5f);
    EXPECT_EQ(first->piece.vMax, 1.0f);
    EXPECT_TRUE(IsThreeSided(first->piece));
    // Its pieces go on the same way: their v bends never split them across v while they
    // stay collapsed.
    ASSERT_TRUE(SubdivideSubPatch(*first));
    auto* next = dynamic_cast<SubPatchLeaf*>(first->firstChild);
    if (next != nullptr) {
        EXPECT_EQ(next->piece.vMax, 1.0f);
    }
}

TEST_F(PatchTest, BoxesAreTheControlPointHullsWithoutPadding) {
    Vector3 lo;
    Vector3 hi;
    const PatchSource flat = FlatSquare(2, 3, 10, 5);
    PatchModel model({flat});
    PatchBounds(*PatchAt(model.segment->patches, 0), lo, hi);
    test::ExpectNear(lo, {2, 3, 5}, 0.0f);
    test::ExpectNear(hi, {12, 13, 5}, 0.0f);

    // The inner points reach out by a third of each tangent; negation bits turn the pair.
    PatchSource bent = BentSquare(0, 3.0f);
    bent.flags = kSlotNegated[0];
    bent.first[0] = {-30, 0, -9};
    bent.second[0] = {-30, 0, -9};
    PatchModel negated({bent});
    PatchBounds(*PatchAt(negated.segment->patches, 0), lo, hi);
    EXPECT_FLOAT_EQ(hi.z, 3.0f);
    EXPECT_FLOAT_EQ(lo.z, -3.0f);

    // A collapsed edge's tangents do not count.
    BicubicPatch b{};
    b.p1 = {10, 0, 0};
    b.p2 = {10, 10, 0};
    b.t3a = {0, 0, 300};
    b.t3b = {0, 0, 300};
    BicubicPatchBounds(b, lo, hi);
    EXPECT_EQ(hi.z, 0.0f);
    EXPECT_EQ(lo.z, 0.0f);
}

// ---- triangles ----------------------------------------------------------------------------

std::vector<RayHit> Hits(TraceContext& context) {
    std::vector<RayHit> out;
    for (HitNode* n = FirstHit(context); n != nullptr; n = n->next)
        out.push_back(n->hit);
    return out;
}

PlanarPatch Piece(Vector3 c0, Vector3 c1, Vector3 c2, Vector3 c3) {
    PlanarPatch p;
    p.c0 = c0;
    p.c1 = c1;
    p.c2 = c2;
    p.c3 = c3;
    p.uMax = p.vMax = 1.0f;
    return p;
}

TEST_F(PatchTest, ARayThroughTheSharedDiagonalHitsBothTrianglesAndAnEdgeCounts) {
    PlanarPatch square = Piece({0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0});
    square.Intersect(context, {5, 5, 20}, {0, 0, -1});
    std::vector<RayHit> hits = Hits(context);
    ASSERT_EQ(hits.size(), 2u);
    for (const RayHit& h : hits) {
        EXPECT_EQ(h.distance, 20.0f);
        EXPECT_EQ(h.u + h.v, 1.0f);
        EXPECT_EQ(h.object, &square);
    }
    EXPECT_EQ(hits[0].pieceFlag + hits[1].pieceFlag, 1);
    context.Clear();

    // Inside triangle 1 (c0, c1, c3): a weighs c1, b weighs c3.
    square.Intersect(context, {2, 3, 20}, {0, 0, -1});
    hits = Hits(context);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].pieceFlag, 1);
    EXPECT_FLOAT_EQ(hits[0].u, 0.2f);
    EXPECT_FLOAT_EQ(hits[0].v, 0.3f);
    test::ExpectNear(hits[0].point, {2, 3, 0}, 1e-6f);
    context.Clear();

    // Behind the origin too: the search's minimum distance filters those.
    square.Intersect(context, {8, 7, -20}, {0, 0, -1});
    context.minimumDistance = -100;
    EXPECT_TRUE(Hits(context).empty()) << "recorded against the minimum of the moment";
    context.Clear();
    context.minimumDistance = -100;
    square.Intersect(context, {8, 7, -20}, {0, 0, -1});
    hits = Hits(context);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].pieceFlag, 0);
    EXPECT_EQ(hits[0].distance, -20.0f);
    context.Clear();
}

TEST_F(PatchTest, ARayParallelToTriangleZeroGetsNothingFromThePiece) {
    // Triangle 0 (c2, c3, c1) lies in a plane the ray runs along; triangle 1 does not.
    PlanarPatch piece = Piece({0, 0, -5}, {10, 0, 0}, {10, 10, 10}, {0, 10, 10});
    const float s = std::sqrt(0.5f);
    const Vector3 d{0, s, s};
    const Vector3 inTriangle1{2, 2, -1};
    const Vector3 origin{inTriangle1.x, inTriangle1.y - 20 * s, inTriangle1.z - 20 * s};
    piece.Intersect(context, origin, d);
    EXPECT_TRUE(Hits(context).empty());
    context.Clear();
    // Tilted a little, triangle 1 is met.
    piece.Intersect(context, origin, {0, 0.70f, 0.714f});
    EXPECT_EQ(Hits(context).size(), 1u);
    context.Clear();
}

TEST_F(PatchTest, TheNormalAtAHitBlendsTheWholePatchsNormals) {
    PatchModel model({BentSquare(0, 0.2f)});
    PatchLeaf& l = Leaf(model);
    PlanarPatch piece = Piece(l.whole.p0, l.whole.p1, l.whole.p2, l.whole.p3);
    piece.TakeWhole(&l.whole);
    RayHit hit;
    for (std::uint8_t triangle : {0, 1}) {
        hit.pieceFlag = triangle;
        hit.u = 0.0f;
        hit.v = 0.0f;
        Vector3 n;
        piece.SurfaceNormal(hit, n);
        Vector3 expected =
            PatchNormalAt(l.whole, triangle == 1 ? 0.0f : 1.0f, triangle == 1 ? 0.0f : 1.0f);
        expected.Normalize();
        test::ExpectNear(n, expected, 1e-6f);
        EXPECT_NEAR(n.z, -1.0f, 0.05f) << "dV x dU faces down for this patch";
    }
    // A patch collapsed at c0 = c3 has no normal along u = 0: triangle 0 takes the one at c2.
    PatchSource three = FlatSquare(0, 0, 10);
    three.corners[3] = three.corners[0];
    three.first[3] = three.second[3] = {0, 0, 0};
    PatchModel collapsed({three});
    PatchLeaf& t = Leaf(collapsed);
    EXPECT_EQ(PatchNormalAt(t.whole, 0.0f, 1.0f).x, 0.0f);
    PlanarPatch tri = Piece(t.whole.p0, t.whole.p1, t.whole.p2, t.whole.p3);
    tri.TakeWhole(&t.whole);
    hit.pieceFlag = 0;
    hit.u = 1.0f; // all at c3
    hit.v = 0.0f;
    Vector3 n;
    tri.SurfaceNormal(hit, n);
    test::ExpectNear(n, {0, 0, -1}, 1e-6f);
}

TEST(PatchNormals, InterpolationAndTheCubicsDerivative) {
    Vector3 out;
    InterpolateNormal(out, {0, 0, 2}, {0, 2, 0}, {2, 0, 0}, 0.5f, 0.25f);
    const float len = std::sqrt(0.25f * 0.25f * 4 + 1 + 0.25f);
    test::ExpectNear(out, {0.5f / len, 1.0f / len, 0.5f / len}, 1e-6f);
    InterpolateNormal(out, {1, 0, 0}, {-1, 0, 0}, {0, 0, 0}, 0.5f, 0.0f);
    test::ExpectNear(out, {0, 0, 0}, 0.0f);
    CubicPolynomial p{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {5, 5, 5}};
    test::ExpectNear(CubicDerivative(p, 2.0f), {12, 4, 1}, 0.0f);
}

// ---- accuracy -------------------------------------------------------------------------------

// The patch as the model defines it: along v from the E3 point to the E4 point, with the
// cross tangents blended along u.
struct Tessellation {
    static constexpr int kSteps = 512;
    Tessellation(const BicubicPatch& b) : size(b.p1.x - b.p0.x), origin(b.p0) {
        heights.resize((kSteps + 1) * (kSteps + 1));
        for (int i = 0; i <= kSteps; ++i) {
            const float u = static_cast<float>(i) / kSteps;
            Vector3 p1, t1, p2, t2;
            SpanPointAndTangent(b.p0, b.p1, b.t0a, b.t0b, p1, t1, u);
            SpanPointAndTangent(b.p3, b.p2, b.t2a, b.t2b, p2, t2, u);
            Vector3 c1, c2;
            for (int k = 0; k < 3; ++k) {
                (&c1.x)[k] = ((&b.t1a.x)[k] - (&b.t3a.x)[k]) * u + (&b.t3a.x)[k];
                (&c2.x)[k] = ((&b.t1b.x)[k] - (&b.t3b.x)[k]) * u + (&b.t3b.x)[k];
            }
            for (int j = 0; j <= kSteps; ++j) {
                Vector3 p, d;
                SpanPointAndTangent(p1, p2, c1, c2, p, d, static_cast<float>(j) / kSteps);
                heights[static_cast<std::size_t>(j * (kSteps + 1) + i)] = p.z;
            }
        }
    }
    float At(int i, int j) const { return heights[static_cast<std::size_t>(j * (kSteps + 1) + i)]; }
    // The mesh's height over (x, y), bilinear within a cell.
    float Height(float x, float y) const {
        const float fx = std::clamp((x - origin.x) / size * kSteps, 0.0f, kSteps - 1e-3f);
        const float fy = std::clamp((y - origin.y) / size * kSteps, 0.0f, kSteps - 1e-3f);
        const int i = static_cast<int>(fx);
        const int j = static_cast<int>(fy);
        const float a = fx - i;
        const float b = fy - j;
        return (At(i, j) * (1 - a) + At(i + 1, j) * a) * (1 - b) +
               (At(i, j + 1) * (1 - a) + At(i + 1, j + 1) * a) * b;
    }
    // The mesh normal of the cell over (x, y), dV x dU.
    Vector3 Normal(float x, float y) const {
        const int i = std::clamp(static_cast<int>((x - origin.x) / size * kSteps), 0, kSteps - 1);
        const int j = std::clamp(static_cast<int>((y - origin.y) / size * kSteps), 0, kSteps - 1);
        const float h = size / kSteps;
        const Vector3 du{h, 0, (At(i + 1, j) + At(i + 1, j + 1) - At(i, j) - At(i, j + 1)) / 2};
        const Vector3 dv{0, h, (At(i, j + 1) + At(i + 1, j + 1) - At(i, j) - At(i + 1, j)) / 2};
        Vector3 n;
        CrossProduct(n, dv, du);
        n.Normalize();
        return n;
    }
    // Where the ray first meets the mesh: stepping, then halving the step.
    bool Meet(const Vector3& o, const Vector3& d, float& t) const {
        const auto above = [&](float s) {
            return o.z + s * d.z - Height(o.x + s * d.x, o.y + s * d.y);
        };
        float lo = 0.0f;
        if (above(lo) < 0.0f)
            return false;
        for (float hi = 0.25f; hi < 1000.0f; lo = hi, hi += 0.25f) {
            if (above(hi) >= 0.0f)
                continue;
            for (int k = 0; k < 40; ++k) {
                const float mid = (lo + hi) / 2;
                (above(mid) >= 0.0f ? lo : hi) = mid;
            }
            t = (lo + hi) / 2;
            return true;
        }
        return false;
    }
    float size;
    Vector3 origin;
    std::vector<float> heights;
};

TEST_F(PatchTest, RaysAtABumpyPatchHitItsTessellationWithItsNormals) {
    PatchModel model({test::HeightFieldPatch(Separable, 0, 0, 60)});
    TestFigure f({model.segment.get()});
    ASSERT_EQ(BuildRenderTree(&f.figure, nullptr), 0);
    BicubicPatch b;
    PatchToBicubic(*PatchAt(model.segment->patches, 0), IdentityMatrix, b);
    const Tessellation mesh(b);

    std::mt19937 random(24);
    std::uniform_real_distribution<float> where(2.0f, 58.0f);
    std::uniform_real_distribution<float> tilt(-0.15f, 0.15f);
    float worstDistance = 0.0f;
    double worstAngle = 0.0;
    for (int ray = 0; ray < 10000; ++ray) {
        const Vector3 o{where(random), where(random), 60.0f};
        Vector3 d{tilt(random), tilt(random), -1.0f};
        d.Normalize();
        float t = 0.0f;
        ASSERT_TRUE(mesh.Meet(o, d, t));
        const Vector3 expected{o.x + t * d.x, o.y + t * d.y, o.z + t * d.z};
        if (expected.x < 0.5f || expected.x > 59.5f || expected.y < 0.5f || expected.y > 59.5f)
            continue;
        RayHit hit;
        ASSERT_TRUE(FindHits(context, o, d, hit, kNoHit, false)) << ray;
        Vector3 gap;
        SubtractVectors(gap, hit.point, expected);
        worstDistance =
            std::max(worstDistance, std::sqrt(static_cast<float>(DotProduct(gap, gap))));
        Vector3 n;
        hit.object->SurfaceNormal(hit, n);
        const Vector3 m = mesh.Normal(expected.x, expected.y);
        worstAngle = std::max(worstAngle, std::acos(std::min(1.0, DotProduct(n, m))) * 180 / kPi);
    }
    EXPECT_LT(worstDistance, 0.2f);
    EXPECT_LT(worstAngle, 2.0);
    EXPECT_GT(test::CountPieces(), 50u) << "subdivided well beyond one flat piece";
}

// ---- memory -------------------------------------------------------------------------------

TEST_F(PatchTest, AnExhaustedRenderPoolStopsTheWalkAndKeepsNothingOfTheStep) {
    PatchModel model({BentSquare(0, 0.5f)});
    TestFigure f({model.segment.get()});
    ASSERT_EQ(BuildRenderTree(&f.figure, nullptr), 0);
    ASSERT_TRUE(ResetRenderTree());
    SetPurgeHook(nullptr);
    context.Allocate(16); // the search lists' first block, before the heap refuses
    context.Clear();
    // The render pool's one block, full but for room for one half.
    std::vector<void*> filler{RenderPoolAlloc(sizeof(SubPatchLeaf))};
    ASSERT_NE(filler[0], nullptr);
    SetCountedHeapFilter([](std::size_t) { return true; });
    while (void* p = RenderPoolAlloc(sizeof(SubPatchLeaf)))
        filler.push_back(p);
    void* hole = filler.back();
    RenderPoolFree(hole);

    RayHit hit;
    EXPECT_FALSE(FindHits(context, {15, 15, 50}, {0, 0, -1}, hit, kNoHit, false));
    auto* leaf = static_cast<RenderGroup&>(*model.segment).firstChild;
    EXPECT_EQ(static_cast<RenderGroup*>(leaf)->firstChild, nullptr);
    EXPECT_EQ(RenderPoolAlloc(sizeof(SubPatchLeaf)), hole) << "the first half went back";
    SetCountedHeapFilter(nullptr);
    ResetRenderTree();
    EXPECT_TRUE(FindHits(context, {15, 15, 50}, {0, 0, -1}, hit, kNoHit, false));
}

int purges = 0;

void CountedPurge() {
    ++purges;
    PurgeRenderMemory();
}

TEST_F(PatchTest, ATraceArmedForRecoveryRestartsAfterThePurgeWithTheSameHit) {
    PatchModel model({test::HeightFieldPatch(Separable, 0, 0, 40),
                      test::HeightFieldPatch(Separable, 100, 0, 40)});
    TestFigure f({model.segment.get()});
    ASSERT_EQ(BuildRenderTree(&f.figure, nullptr), 0);
    const Vector3 down{0, 0, -1};
    RayHit expected;
    ASSERT_TRUE(FindHits(context, {117, 23, 80}, down, expected, kNoHit, false));
    ASSERT_TRUE(ResetRenderTree());

    RayHit hit;
    ASSERT_TRUE(FindHits(context, {17, 23, 80}, down, hit, kNoHit, false));
    SetCountedHeapFilter([](std::size_t) { return true; });
    std::vector<void*> filler;
    while (void* p = RenderPoolAlloc(64))
        filler.push_back(p);
    SetCountedHeapFilter(nullptr);
    const std::uint64_t limit = GetMemoryLimit();
    SetMemoryLimit(CountedTotal());
    SetPurgeHook(CountedPurge);
    purges = 0;
    const bool found = RunWithMemoryRecovery(false, [&] {
        return FindHits(context, {117, 23, 80}, down, hit, kNoHit, false);
    });
    SetPurgeHook(nullptr);
    SetMemoryLimit(limit);
    EXPECT_EQ(purges, 1);
    ASSERT_TRUE(found);
    EXPECT_EQ(hit.distance, expected.distance);
    EXPECT_EQ(hit.u, expected.u);
    EXPECT_EQ(hit.v, expected.v);
    EXPECT_EQ(hit.patch, expected.patch);
    EXPECT_FALSE(IsMemoryRecoveryArmed());
}

// ---- several contexts, and the early stop ---------------------------------------------------

struct Ray {
    Vector3 origin;
    Vector3 direction;
};

std::vector<Ray> CameraRays(int count, std::uint32_t seed, const Vector3& eye) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> where(-20.0f, 120.0f);
    std::vector<Ray> rays;
    for (int i = 0; i < count; ++i) {
        const Vector3 target{where(random), where(random), 0.0f};
        Vector3 d;
        SubtractVectors(d, target, eye);
        d.Normalize();
        rays.push_back({eye, d});
    }
    return rays;
}

struct Answer {
    bool found = false;
    RayHit hit;
};

std::vector<Answer> Trace(TraceContext& context, const std::vector<Ray>& rays) {
    std::vector<Answer> answers(rays.size());
    TraceScope scope(context);
    for (std::size_t i = 0; i < rays.size(); ++i)
        answers[i].found =
            FindHits(context, rays[i].origin, rays[i].direction, answers[i].hit, kNoHit, false);
    return answers;
}

void ExpectSameAnswers(const std::vector<Answer>& a, const std::vector<Answer>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        ASSERT_EQ(a[i].found, b[i].found) << i;
        if (!a[i].found)
            continue;
        EXPECT_EQ(a[i].hit.distance, b[i].hit.distance) << i;
        EXPECT_EQ(a[i].hit.u, b[i].hit.u) << i;
        EXPECT_EQ(a[i].hit.v, b[i].hit.v) << i;
        EXPECT_EQ(a[i].hit.pieceFlag, b[i].hit.pieceFlag) << i;
        EXPECT_EQ(a[i].hit.patch, b[i].hit.patch) << i;
        EXPECT_EQ(a[i].hit.owner, b[i].hit.owner) << i;
    }
}

std::vector<PatchSource> BumpyGrid(int n, float size) {
    std::vector<PatchSource> patches;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            patches.push_back(test::HeightFieldPatch(
                [](float x, float y) { return 4.0f * std::sin(x / 9.0f) * std::cos(y / 11.0f); },
                static_cast<float>(i) * size, static_cast<float>(j) * size, size));
    return patches;
}

TEST_F(PatchTest, TwoThreadsWithTwoContextsGiveTheHitsAndPiecesOfOne) {
    PatchModel model(BumpyGrid(4, 25));
    TestFigure f({model.segment.get()});
    ASSERT_EQ(BuildRenderTree(&f.figure, nullptr), 0);
    const std::vector<Ray> rays = CameraRays(3000, 7, {50, -80, 150});
    const std::vector<Answer> alone = Trace(context, rays);
    const std::size_t pieces = test::CountPieces();
    ASSERT_GT(pieces, 100u);
    ASSERT_TRUE(ResetRenderTree());

    std::vector<Answer> answers[2];
    std::thread threads[2];
    for (int k = 0; k < 2; ++k) {
        threads[k] = std::thread([&, k] {
            TraceContext own;
            // The second walks the rays backwards, so that both build pieces on each other.
            std::vector<Ray> order = rays;
            if (k == 1)
                std::reverse(order.begin(), order.end());
            answers[k] = Trace(own, order);
            if (k == 1)
                std::reverse(answers[k].begin(), answers[k].end());
        });
    }
    for (std::thread& t : threads)
        t.join();
    ExpectSameAnswers(alone, answers[0]);
    ExpectSameAnswers(alone, answers[1]);
    EXPECT_EQ(test::CountPieces(), pieces);
}

TEST_F(PatchTest, TheEarlyStopAgreesWithTheFullWalk) {
    PatchModel grid(BumpyGrid(4, 25));
    PatchModel object({FlatSquare(30, 30, 20, 30), FlatSquare(30, 30, 20, 10)});
    PatchModel cutter({FlatSquare(35, 20, 10, 45), FlatSquare(35, 20, 10, 20)});
    cutter.segment->flags2 = kBooleanSegment;
    TestFigure ground({grid.segment.get()});
    TestFigure cut({object.segment.get(), cutter.segment.get()});
    ground.figure.nextFigure = &cut.figure;
    ASSERT_EQ(BuildRenderTree(&ground.figure, nullptr), 0);
    for (const Vector3& eye : {Vector3{50, -80, 150}, Vector3{40, 25, 35}, Vector3{-30, 60, 15}}) {
        SCOPED_TRACE(eye.x);
        const std::vector<Ray> rays = CameraRays(2000, 11, eye);
        context.earlyStop = true;
        const std::vector<Answer> early = Trace(context, rays);
        context.earlyStop = false;
        const std::vector<Answer> full = Trace(context, rays);
        ExpectSameAnswers(early, full);
        int found = 0;
        for (const Answer& a : early)
            found += a.found ? 1 : 0;
        EXPECT_GT(found, 500);
    }
}

} // namespace
