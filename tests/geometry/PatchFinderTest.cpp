/*
 * Checks which three- and four-sided patches FindPatches makes of small spline networks, and how
 * BuildPatches keeps, refuses or cuts short that search for a segment. A test adds splines to a
 * Model, joins their points with Attach, sets the tangents and then searches. Found calls the
 * finder directly and owns the array it returns, while the BuildPatchesTest fixture goes through a
 * Segment and records the status texts. Message pump, status recorder and heap filter are
 * installed globally, so they are taken out again before the objects behind them go.
 */
#include "geometry/PatchFinder.h"
#include "base/Memory.h"
#include "base/MessagePump.h"
#include "base/UserInteraction.h"
#include "geometry/BicubicPatch.h"
#include "geometry/Patch.h"
#include "geometry/Segment.h"
#include "sculpt/ColorList.h"
#include "sculpt/SplineList.h"
#include "tests/geometry/PatchTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace {

using test::Attach;
using test::Model;

// The patches of a network, freed with it.
struct Found {
    // The search runs in the body, after array and count have become null and zero, so the
    // destructor has valid values even when nothing is found.
    explicit Found(Spline* list, const ColorGroup* groups = nullptr) {
        result = FindPatches(list, groups, &array, &count);
    }
    ~Found() {
        // Materials are reached through the records, so they must go before the array does.
        for (std::size_t i = 0; i < count; ++i)
            FreePatchMaterial(*At(i));
        ChunkArrayFree(array);
    }
    Patch* At(std::size_t i) const { return PatchAt(array, i); }
    // As a set, the ids compare equal whatever corner or direction the finder began with. A
    // triangle repeats an id in its key and so gives three elements, a quad four.
    std::set<std::int32_t> Ids(std::size_t i) const { return {At(i)->key, At(i)->key + 4}; }

    RecordChunk* array = nullptr;
    std::uint16_t count = 0;
    FindPatchesResult result;
};

// Four points in a square joined by two splines of three points each.
struct Ring {
    // The second spline starts where the first ends and runs back to its start. Without attaching,
    // the end points have equal positions but stay unconnected.
    Ring(bool attached = true) {
        a = m.Add({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
        b = m.Add({{10, 10, 0}, {0, 10, 0}, {0, 0, 0}});
        if (attached) {
            Attach(a[2], b[0]);
            Attach(a[0], b[2]);
        }
        test::StraightTangents(m.list);
    }
    Model m;
    std::vector<ControlPoint*> a, b;
};

// Every edge tangent of the whole patch runs along its edge, in the edge's direction.
void ExpectTangentsAlongEdges(const Patch& p) {
    BicubicPatch b;
    PatchToBicubic(p, IdentityMatrix, b);
    // The third and fourth edges run p3 to p2 and p0 to p3, not on around the loop, so opposite
    // edges of a quad point the same way.
    struct Edge {
        const Vector3 *from, *to, *ta, *tb;
    } edges[4] = {{&b.p0, &b.p1, &b.t0a, &b.t0b},
                  {&b.p1, &b.p2, &b.t1a, &b.t1b},
                  {&b.p3, &b.p2, &b.t2a, &b.t2b},
                  {&b.p0, &b.p3, &b.t3a, &b.t3b}};
    // The fourth edge of a three-sided patch is collapsed: its chord is zero, and the strict
    // comparison below would fail on it.
    for (int e = 0; e < (IsThreeSided(b) ? 3 : 4); ++e) {
        Vector3 chord;
        SubtractVectors(chord, *edges[e].to, *edges[e].from);
        // A positive product accepts any angle below 90 degrees. Both tangents are measured from
        // the start of the edge to its end, the one at the far end too.
        EXPECT_GT(DotProduct(chord, *edges[e].ta), 0.0) << "edge " << e;
        EXPECT_GT(DotProduct(chord, *edges[e].tb), 0.0) << "edge " << e;
    }
}

TEST(PatchFinder, RingOfTwoSplinesIsOneQuadFoundOnce) {
    Ring ring;
    Found f(ring.m.list);
    ASSERT_EQ(f.result, FindPatchesResult::Finished);
    // The same loop can be walked from four corners in two directions, yet must give one record.
    ASSERT_EQ(f.count, 1);
    const Patch& p = *f.At(0);
    // Where two points are stacked, the key has the id of the first spline's point: b[0] and b[2]
    // do not appear.
    EXPECT_EQ(f.Ids(0),
              (std::set<std::int32_t>{ring.a[0]->id, ring.a[1]->id, ring.a[2]->id, ring.b[1]->id}));
    EXPECT_EQ(p.flags & 0x0F00, 0x0F00);
    EXPECT_NE(p.corners[3], p.corners[0]);
    ExpectTangentsAlongEdges(p);
}

TEST(PatchFinder, CoincidentPointsThatAreNotAttachedDoNotConnect) {
    Ring ring(false);
    Found f(ring.m.list);
    EXPECT_EQ(f.result, FindPatchesResult::Finished);
    EXPECT_EQ(f.count, 0);
    EXPECT_EQ(f.array, nullptr);
}

// The closed splines have three and four points, the very sizes of a triangle and a quad, so what
// rules them out is that a single spline makes the whole loop.
TEST(PatchFinder, LoopOnOneSplineIsNoPatch) {
    Model m;
    m.Add({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, true);
    m.Add({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, true);
    test::StraightTangents(m.list);
    Found f(m.list);
    EXPECT_EQ(f.count, 0);
}

// A----B
// |  / |
// | /  |
// C----D
struct TwoTriangles {
    TwoTriangles() {
        outer1 = m.Add({{0, 10, 0}, {10, 10, 0}, {10, 0, 0}}); // A B D
        outer2 = m.Add({{0, 10, 0}, {0, 0, 0}, {10, 0, 0}});   // A C D
        diagonal = m.Add({{10, 10, 0}, {0, 0, 0}});            // B C
        // A and D join the two outer splines; B and C each take one end of the diagonal.
        Attach(outer1[0], outer2[0]);
        Attach(outer1[2], outer2[2]);
        Attach(outer1[1], diagonal[0]);
        Attach(outer2[1], diagonal[1]);
        test::StraightTangents(m.list);
    }
    Model m;
    std::vector<ControlPoint*> outer1, outer2, diagonal;
};

// A, B, D and C also form a closed loop of four edges on two splines, just like the ring above. A
// count of two shows that it is dropped when the diagonal splits it.
TEST(PatchFinder, TwoTrianglesSharingAnEdgeAndNoQuadAroundThem) {
    TwoTriangles t;
    Found f(t.m.list);
    ASSERT_EQ(f.count, 2);
    const std::int32_t a = t.outer1[0]->id, b = t.outer1[1]->id, d = t.outer1[2]->id,
                       c = t.outer2[1]->id;
    // A set of sets leaves open which triangle is found first.
    std::set<std::set<std::int32_t>> found{f.Ids(0), f.Ids(1)};
    EXPECT_EQ(found, (std::set<std::set<std::int32_t>>{{a, b, c}, {b, c, d}}));
    for (int i = 0; i < 2; ++i) {
        const Patch& p = *f.At(i);
        // The two arrays mark a triangle differently: corners repeats the first corner in its last
        // place, key repeats the third id.
        EXPECT_EQ(p.corners[3], p.corners[0]);
        EXPECT_EQ(p.key[2], p.key[3]);
        EXPECT_TRUE(VectorsEqual(*p.firstTangents[3], ZeroVector));
        ExpectTangentsAlongEdges(p);
    }
}

// Three splines from an apex down to a closed ring of three base points: the apex is a stack
// of exactly three points, and a loop that runs through its bottom point starts at the pole
// and closes with a tangent of the stack as its collapsed edge.
TEST(PatchFinder, PoleStackOfThreeMakesThreeSidedPatchesWithThePoleTangent) {
    Model m;
    const Vector3 base[3] = {{10, 0, 0}, {-5, 8.66f, 0}, {-5, -8.66f, 0}};
    std::vector<std::vector<ControlPoint*>> meridians;
    for (const Vector3& b : base)
        meridians.push_back(m.Add({{0, 0, 10}, b}));
    Attach(meridians[0][0], meridians[1][0]);
    Attach(meridians[1][0], meridians[2][0]);
    const std::vector<ControlPoint*> ring = m.Add({base[0], base[1], base[2]}, true);
    for (int k = 0; k < 3; ++k)
        Attach(meridians[k][1], ring[k]);
    test::StraightTangents(m.list);

    Found f(m.list);
    // The base ring is a loop of three points too, but lies on one spline and adds no fourth
    // patch.
    ASSERT_EQ(f.count, 3);
    // Pointers are collected, not values, because the patch must refer to a tangent of the stack
    // itself.
    std::set<const Vector3*> apexTangents;
    for (const auto& line : meridians) {
        apexTangents.insert(line[0]->inTangent);
        apexTangents.insert(line[0]->outTangent);
    }
    int throughPole = 0;
    for (int i = 0; i < 3; ++i) {
        const Patch& p = *f.At(i);
        EXPECT_EQ(f.Ids(i).size(), 3u);
        EXPECT_EQ(p.corners[3], p.corners[0]);
        ExpectTangentsAlongEdges(p);
        // The third meridian was attached last. Of the pairs 0-1, 1-2 and 2-0, just the first does
        // without it and has a zero tangent on its collapsed edge; the other two are counted in
        // throughPole.
        if (f.Ids(i).count(meridians[2][1]->id) == 0) {
            EXPECT_TRUE(VectorsEqual(*p.firstTangents[3], ZeroVector));
            continue;
        }
        ++throughPole;
        EXPECT_TRUE(VectorsEqual(*p.corners[0]->position, Vector3{0, 0, 10}));
        EXPECT_EQ(p.firstTangents[3], p.secondTangents[3]);
        EXPECT_EQ(apexTangents.count(p.firstTangents[3]), 1u);
    }
    EXPECT_EQ(throughPole, 2);
}

TEST(PatchFinder, GridAndSphereGiveEveryCellOnceTrianglesFirst) {
    Model grid;
    test::BuildGrid(grid, 6, 10.0f);
    Found g(grid.list);
    ASSERT_EQ(g.count, 36);
    // A cell found twice would collapse into one element and leave fewer than 36.
    std::set<std::set<std::int32_t>> keys;
    for (int i = 0; i < 36; ++i) {
        EXPECT_NE(g.At(i)->key[2], g.At(i)->key[3]);
        ExpectTangentsAlongEdges(*g.At(i));
        keys.insert(g.Ids(i));
    }
    EXPECT_EQ(keys.size(), 36u);

    Model sphere;
    test::BuildSphere(sphere, 8, 3, 50.0f);
    Found s(sphere.list);
    // Three rings leave two bands of 8 quads between them, and each pole adds 8 triangles: 16 + 16
    // = 32, with the triangles at indices 0 to 15.
    ASSERT_EQ(s.count, 8 * 2 + 16);
    for (int i = 0; i < s.count; ++i)
        EXPECT_EQ(s.At(i)->corners[3] == s.At(i)->corners[0], i < 16) << i;
}

TEST(PatchFinder, ColourGroupGivesItsPatchAColour) {
    TwoTriangles t;
    ColorGroup group;
    // Three different components, so that a changed order shows in the patch's colour.
    group.color[0] = 0.25f;
    group.color[1] = 0.5f;
    group.color[2] = 0.75f;
    group.keyCount = 1;
    group.keys = static_cast<std::int32_t(*)[4]>(PoolAlloc(sizeof(std::int32_t[4])));
    // In another order than the finder's: a key names a patch by its ids.
    const std::int32_t b = t.outer1[1]->id, c = t.outer2[1]->id, d = t.outer1[2]->id;
    group.keys[0][0] = d;
    group.keys[0][1] = b;
    group.keys[0][2] = c;
    // A key always has four ids; for a triangle the third is repeated, as in the finder's own
    // records.
    group.keys[0][3] = c;
    Found f(t.m.list, &group);
    ASSERT_EQ(f.count, 2);
    int coloured = 0;
    for (int i = 0; i < 2; ++i) {
        const Patch& p = *f.At(i);
        if (f.Ids(i) == std::set<std::int32_t>{b, c, d}) {
            ASSERT_NE(p.flags & PATCH_COLOR, 0);
            const auto* colour = static_cast<const PatchColor*>(p.material);
            EXPECT_EQ(colour->color[0], 0.75f) << "the group's blue comes first";
            ++coloured;
        } else {
            EXPECT_EQ(p.material, nullptr);
            EXPECT_EQ(p.flags & PATCH_COLOR, 0);
        }
    }
    EXPECT_EQ(coloured, 1);
}

// Answers Esc from call escAfter + 1 onwards: with escAfter 38, the first 38 polls return false
// and the 39th true.
struct EscPump : MessagePump {
    bool Pump() override {
        ++polls;
        return polls > escAfter;
    }
    int escAfter = 0;
    int polls = 0;
};

struct StatusRecorder : UserInteraction {
    void SetStatusText(const String& text) override {
        // A std::string cannot be made from a null pointer, so a text without characters is
        // recorded as an empty one.
        texts.emplace_back(text.CStr() != nullptr ? text.CStr() : "");
    }
    std::vector<std::string> texts;
};

class BuildPatchesTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::BuildGrid(model, 3, 10.0f);
        segment.displaySplines = model.list;
        segment.fileName = String("C:\\models\\Grid.seg");
        SetUserInteraction(&status);
    }
    // Runs even when an ASSERT has left the test early, so no hook outlives its test. The splines
    // belong to model, so the segment gives up its pointer to them before both are destroyed.
    void TearDown() override {
        SetUserInteraction(nullptr);
        SetMessagePump(nullptr);
        SetCountedHeapFilter(nullptr);
        FreeSegmentPatches(&segment);
        segment.displaySplines = nullptr;
    }
    Model model;
    Segment segment;
    StatusRecorder status;
};

TEST_F(BuildPatchesTest, BuildsOnceUntilStaleAndShowsTheModelName) {
    ASSERT_TRUE(BuildPatches(&segment));
    EXPECT_EQ(segment.patchCount, 9);
    // The name is shown without directory and extension, and an empty text clears it after the
    // search. One search therefore adds two texts, which the tests below use to count searches.
    EXPECT_EQ(status.texts, (std::vector<std::string>{"Finding Patches: Grid", ""}));
    RecordChunk* first = segment.patches;
    EXPECT_TRUE(BuildPatches(&segment));
    EXPECT_EQ(segment.patches, first);
    EXPECT_EQ(status.texts.size(), 2u);

    segment.dirty |= kDirtyPatches | kDirtyModel;
    ASSERT_TRUE(BuildPatches(&segment));
    EXPECT_EQ(segment.patchCount, 9);
    EXPECT_FALSE(segment.PatchesStale());
    // Rebuilding clears the patches bit alone; the model bit set with it has to survive.
    EXPECT_EQ(segment.dirty & 0xff, kDirtyModel);
    EXPECT_EQ(status.texts.size(), 4u);
}

TEST_F(BuildPatchesTest, EscKeepsThePatchesFoundSoFar) {
    EscPump pump;
    // Every point polls: 32 points for the triangles, then six points into the quadrilaterals
    // (the first row and two points of the second) Esc ends the search.
    pump.escAfter = 32 + 6;
    SetMessagePump(&pump, std::chrono::steady_clock::duration::zero());
    EXPECT_FALSE(BuildPatches(&segment));
    EXPECT_EQ(pump.polls, 32 + 7);
    // Three cells from the first row and two from the second.
    EXPECT_EQ(segment.patchCount, 5);
    // Although the call returned false, a search ended by Esc counts as up to date, unlike one
    // that ran out of memory.
    EXPECT_FALSE(segment.PatchesStale());
    SetMessagePump(nullptr);
    EXPECT_TRUE(BuildPatches(&segment)); // the partial array stays until the next change
    EXPECT_EQ(segment.patchCount, 5);
}

TEST_F(BuildPatchesTest, NoPumpInstalledNeverAborts) {
    SetMessagePump(nullptr);
    EXPECT_FALSE(PumpMessages());
    EXPECT_TRUE(BuildPatches(&segment));
}

TEST_F(BuildPatchesTest, ArrayThatCannotGrowFailsAndStaysStale) {
    // The first chunk of patch records is the only request of its size.
    SetCountedHeapFilter([](std::size_t n) { return n > 455 * 100; });
    EXPECT_FALSE(BuildPatches(&segment));
    EXPECT_EQ(segment.patches, nullptr);
    EXPECT_EQ(segment.patchCount, 0);
    EXPECT_TRUE(segment.PatchesStale());
    SetCountedHeapFilter(nullptr);
    EXPECT_TRUE(BuildPatches(&segment));
    EXPECT_EQ(segment.patchCount, 9);
}

// 182 x 182 = 33,124 cells exceed kMaxPatches. The finder itself still hands back a full array,
// which BuildPatches does not keep, as the next test shows.
TEST(PatchFinder, MoreThanTheCountHoldsIsReportedKeepingTheFirst) {
    Model grid;
    test::BuildGrid(grid, 182, 1.0f); // 33,124 cells
    Found f(grid.list);
    EXPECT_EQ(f.result, FindPatchesResult::TooManyPatches);
    EXPECT_EQ(f.count, kMaxPatches);
    EXPECT_NE(f.At(kMaxPatches - 1), nullptr);
}

TEST_F(BuildPatchesTest, AModelWithTooManyPatchesIsRefusedUntilItChanges) {
    Model grid;
    test::BuildGrid(grid, 182, 1.0f);
    segment.displaySplines = grid.list;
    EXPECT_FALSE(BuildPatches(&segment));
    EXPECT_EQ(segment.patches, nullptr);
    EXPECT_EQ(status.texts.size(), 2u);
    // Drawing again asks again: the refusal is remembered, nothing is searched.
    EXPECT_FALSE(BuildPatches(&segment));
    EXPECT_EQ(status.texts.size(), 2u);
    // An edit that leaves a model small enough is searched at once.
    segment.displaySplines = model.list;
    // The dirty bit is what lifts the refusal; changing the spline list alone does not mark the
    // segment.
    segment.dirty |= kDirtyPatches;
    EXPECT_TRUE(BuildPatches(&segment));
    EXPECT_EQ(segment.patchCount, 9);
    EXPECT_EQ(status.texts.size(), 4u);
    segment.displaySplines = nullptr;
    // TearDown frees the patches once more, so freeing must work on a segment that is already
    // empty.
    FreeSegmentPatches(&segment);
}

// A triangle from A over B to each of many points X: every one of them is found from the
// first point, through the one stack at B (the whole search takes far longer).
TEST(PatchFinder, EscStopsTheSearchInsideOneHugeStack) {
    constexpr int kTriangles = 3000;
    Model m;
    const std::vector<ControlPoint*> ab = m.Add({{0, 0, 0}, {10, 0, 0}});
    for (int i = 0; i < kTriangles; ++i) {
        // The angle stays below 3 radians, which puts the points X at distinct places on an arc
        // around B, away from A.
        const double angle = 3.0 * i / kTriangles;
        const Vector3 x{static_cast<float>(10 + 5 * std::cos(angle)),
                        static_cast<float>(5 * std::sin(angle)), 1.0f};
        const std::vector<ControlPoint*> bx = m.Add({{10, 0, 0}, x});
        const std::vector<ControlPoint*> xa = m.Add({x, {0, 0, 0}});
        // B ends up as a stack of 3,001 points: the end of ab and the start of 3,000 splines. A
        // grows in the same way.
        Attach(ab[1], bx[0]);
        Attach(bx[1], xa[0]);
        Attach(ab[0], xa[1]);
    }
    test::StraightTangents(m.list);
    EscPump pump;
    pump.escAfter = 1; // the poll before the first point answers no Esc
    SetMessagePump(&pump, std::chrono::steady_clock::duration::zero());
    Found f(m.list);
    SetMessagePump(nullptr);
    EXPECT_EQ(f.result, FindPatchesResult::Aborted);
    // The second poll has to come from within the stack at B. Polling just once a point would find
    // all the triangles of the first point before Esc was seen.
    EXPECT_EQ(pump.polls, 2);
    EXPECT_LT(f.count, kTriangles / 2);
}

} // namespace
