#include "render/RenderTree.h"

#include "base/Files.h"
#include "base/MessagePump.h"
#include "choreography/Choreography.h"
#include "material/ParticleEmitter.h"
#include "render/ParticleEmitterList.h"
#include "render/Primitives.h"
#include "render/RenderView.h"
#include "render/TraceContext.h"
#include "tests/render/RenderTreeSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fcntl.h>
#include <limits>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using test::FlatSquare;
using test::PatchModel;
using test::TestFigure;

const Vector3 kDown{0.0f, 0.0f, -1.0f};

class RenderTreeTest : public ::testing::Test {
protected:
    void TearDown() override { ForgetRenderTree(); }

    // The hit of one ray straight down from (x, y, z), or no hit.
    bool Down(float x, float y, float z, RayHit& hit) {
        return FindHits(context, {x, y, z}, kDown, hit, kNoHit, false);
    }

    TraceContext context;
};

// ---- split ----------------------------------------------------------------------------

// Groups with the given box centres and a box of 2 x 2 x 2 around each.
struct Children {
    explicit Children(const std::vector<Vector3>& centres) : groups(centres.size()) {
        for (std::size_t i = 0; i < centres.size(); ++i) {
            const Vector3& c = centres[i];
            groups[i].boxMin = {c.x - 1, c.y - 1, c.z - 1};
            groups[i].boxMax = {c.x + 1, c.y + 1, c.z + 1};
            groups[i].nextSibling = i + 1 < centres.size() ? &groups[i + 1] : nullptr;
        }
        node.firstChild = groups.empty() ? nullptr : &groups[0];
        node.childCount = static_cast<std::uint16_t>(groups.size());
    }
    ~Children() { FreeBins(node.FirstGroupChild()); }
    // The bin nodes a split outside a build made; the groups are the test's.
    void FreeBins(RenderGroup* first) {
        for (RenderGroup* g = first; g != nullptr;) {
            RenderGroup* next = g->nextSibling;
            if (auto* bin = dynamic_cast<BinNode*>(g)) {
                FreeBins(bin->FirstGroupChild());
                delete bin;
            }
            g = next;
        }
    }
    // The indices of a chain's groups, in chain order.
    std::vector<int> Indices(RenderGroup* first) {
        std::vector<int> out;
        for (RenderGroup* g = first; g != nullptr; g = g->nextSibling)
            out.push_back(static_cast<int>(static_cast<RenderGroup*>(g) - groups.data()));
        return out;
    }
    std::vector<RenderGroup> groups;
    RenderGroup node;
};

std::vector<Vector3> Row(int n, float spacing, int axis = 0) {
    std::vector<Vector3> centres;
    for (int i = 0; i < n; ++i) {
        Vector3 c;
        (axis == 0 ? c.x : axis == 1 ? c.y : c.z) = static_cast<float>(i) * spacing;
        centres.push_back(c);
    }
    return centres;
}

TEST(RenderTreeSplit, NineOrMoreChildrenAreSplitIntoTwoBinNodes) {
    Children eight(Row(8, 10));
    EXPECT_EQ(SplitBinNode(&eight.node), 0);
    EXPECT_EQ(eight.node.firstChild, &eight.groups[0]) << "eight stay a flat chain";

    Children nine(Row(9, 10));
    EXPECT_EQ(SplitBinNode(&nine.node), 0);
    auto* a = dynamic_cast<BinNode*>(nine.node.firstChild);
    ASSERT_NE(a, nullptr);
    auto* b = dynamic_cast<BinNode*>(a->nextSibling);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->nextSibling, nullptr);
    // Split at the middle of x: the lower half to A, pushed onto the front.
    EXPECT_EQ(nine.Indices(a->FirstGroupChild()), (std::vector<int>{3, 2, 1, 0}));
    EXPECT_EQ(nine.Indices(b->FirstGroupChild()), (std::vector<int>{8, 7, 6, 5, 4}));
    EXPECT_EQ(a->childCount, 4);
    EXPECT_EQ(b->childCount, 5);
    EXPECT_EQ(a->boxMin.x, -1.0f);
    EXPECT_EQ(a->boxMax.x, 31.0f);
    EXPECT_EQ(b->boxMin.x, 39.0f);
}

TEST(RenderTreeSplit, ChildrenCloserThanFiveUnitsAreDealtAlternatelyFirstToB) {
    // Centres 0.6 apart: the doubled centres spread 9.6, below 10.0.
    Children close(Row(9, 0.6f));
    int axis = -1;
    float value = 0.0f;
    EXPECT_FALSE(ChooseSplitAxis(close.node.FirstGroupChild(), axis, value));
    ASSERT_EQ(SplitBinNode(&close.node), 0);
    auto* a = static_cast<RenderGroup*>(close.node.firstChild);
    EXPECT_EQ(close.Indices(a->FirstGroupChild()), (std::vector<int>{7, 5, 3, 1}));
    EXPECT_EQ(close.Indices(a->nextSibling->FirstGroupChild()), (std::vector<int>{8, 6, 4, 2, 0}));

    // 0.7 apart spreads 11.2: split on the axis.
    Children apart(Row(9, 0.7f));
    EXPECT_TRUE(ChooseSplitAxis(apart.node.FirstGroupChild(), axis, value));
}

TEST(RenderTreeSplit, EqualRangesSplitOnXAndZOnlyWhenLarger) {
    struct Case {
        Vector3 last;
        int axis;
    };
    const Case cases[] = {
        {{10, 10, 0}, 0},  {{10, 10, 10}, 0}, {{10, 20, 0}, 1},
        {{10, 20, 20}, 1}, {{10, 10, 11}, 2}, {{0, 0, 10}, 2},
    };
    for (const Case& c : cases) {
        Children children({{0, 0, 0}, c.last});
        int axis = -1;
        float value = 0.0f;
        EXPECT_TRUE(ChooseSplitAxis(children.node.FirstGroupChild(), axis, value));
        EXPECT_EQ(axis, c.axis) << c.last.x << " " << c.last.y << " " << c.last.z;
    }
}

// Boxes out at both infinities give a split value that is not a number: no child would go
// to A, and the split would repeat itself for ever.
TEST(RenderTreeSplit, ASplitThatWouldLeaveAHalfEmptyDealsAlternately) {
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<Vector3> centres(9);
    for (int i = 0; i < 9; ++i)
        centres[i] = {i % 2 == 0 ? -inf : inf, 0, 0};
    Children children(centres);
    ASSERT_EQ(SplitBinNode(&children.node), 0);
    auto* a = static_cast<RenderGroup*>(children.node.firstChild);
    EXPECT_EQ(a->childCount, 4);
    EXPECT_EQ(a->nextSibling->childCount, 5);
}

// ---- the slab test --------------------------------------------------------------------------

TEST(RenderTreeSlab, Table) {
    struct Case {
        const char* name;
        Vector3 origin;
        Vector3 direction;
        Vector3 boxMin;
        Vector3 boxMax;
        bool met;
        float entry;
        float exit;
    };
    const Case cases[] = {
        {"through", {0.5f, 0.5f, 10}, {0, 0, -1}, {0, 0, 0}, {1, 1, 2}, true, 8, 10},
        {"zero thickness", {0.5f, 0.5f, 10}, {0, 0, -1}, {0, 0, 3}, {1, 1, 3}, true, 7, 7},
        {"parallel on its boundary", {-5, 1, 0}, {1, 0, 0}, {0, 0, 0}, {1, 1, 1}, true, 5, 6},
        {"parallel just outside", {-5, 1.0001f, 0}, {1, 0, 0}, {0, 0, 0}, {1, 1, 1}, false, 0, 0},
        {"parallel to a flat box", {0.5f, -5, 3}, {0, 1, 0}, {0, 0, 3}, {1, 1, 3}, true, 5, 6},
        {"negative component", {10, 0.5f, 0.5f}, {-1, 0, 0}, {0, 0, 0}, {1, 1, 1}, true, 9, 10},
        {"negative zero", {10, 0.5f, 0.5f}, {-1, -0.0f, 0}, {0, 0, 0}, {1, 1, 1}, true, 9, 10},
        {"box behind", {0.5f, 0.5f, 10}, {0, 0, 1}, {0, 0, 0}, {1, 1, 2}, true, -10, -8},
        {"beside", {5, 0.5f, 10}, {0, 0, -1}, {0, 0, 0}, {1, 1, 2}, false, 0, 0},
        {"diagonal miss", {0, 0, 0}, {0.6f, 0.8f, 0}, {3, 0, -1}, {4, 1, 1}, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float entry = 0.0f;
        float exit = 0.0f;
        EXPECT_EQ(RayBoxTest(c.origin, c.direction, c.boxMin, c.boxMax, entry, exit), c.met);
        if (c.met) {
            EXPECT_FLOAT_EQ(entry, c.entry);
            EXPECT_FLOAT_EQ(exit, c.exit);
        }
    }
}

// ---- candidates -------------------------------------------------------------------------

TEST(RenderTreeCandidates, NearestFirstAndTheLaterQueuedFirstAmongEquals) {
    TraceContext context;
    RenderGroup g[5];
    Segment segment;
    Patch patch{};
    context.currentSegment = &segment;
    SetCurrentPatch(context, &patch);
    EXPECT_TRUE(InsertCandidate(context, &g[0], 5, 6));
    context.currentSegment = nullptr;
    SetCurrentPatch(context, nullptr);
    EXPECT_TRUE(InsertCandidate(context, &g[1], 2, 6));
    EXPECT_TRUE(InsertCandidate(context, &g[2], 5, 6));
    EXPECT_TRUE(InsertCandidate(context, &g[3], -3, 6)); // entered behind, left ahead
    EXPECT_TRUE(InsertCandidate(context, &g[4], 5, 6));

    const RenderGroup* expected[] = {&g[3], &g[1], &g[4], &g[2], &g[0]};
    for (const RenderGroup* e : expected) {
        RenderCandidate c;
        ASSERT_TRUE(PopCandidate(context, c));
        EXPECT_EQ(c.object, e);
        // Each restores what it was queued under.
        EXPECT_EQ(context.currentSegment, e == &g[0] ? &segment : nullptr);
        EXPECT_EQ(context.currentPatch, e == &g[0] ? &patch : nullptr);
    }
    RenderCandidate c;
    EXPECT_FALSE(PopCandidate(context, c));
}

TEST(RenderTreeCandidates, BoxesAtNoDistanceOrEndingBeforeTheMinimumAreNotQueued) {
    struct Case {
        float entry;
        float exit;
        float minimum;
        bool queued;
    };
    const Case cases[] = {
        {kNoHit, kNoHit + 1, 0, false},
        {1e9f, 2e9f, 0, false},
        {std::nanf(""), 5, 0, false},
        {-8, -2, 0, false},
        {-8, 0, 0, false},
        {-8, 0.5f, 0, true},
        {-8, -2, -5, true},
        {2, 3, 3, false},
        {99999992.0f, 1e9f, 0, true},
    };
    for (const Case& c : cases) {
        TraceContext context;
        context.minimumDistance = c.minimum;
        RenderGroup g;
        EXPECT_TRUE(InsertCandidate(context, &g, c.entry, c.exit));
        EXPECT_EQ(context.candidateCount, c.queued ? 1u : 0u) << c.entry << " " << c.exit;
    }
}

TEST(RenderTreeCandidates, HitsAreKeptInOrderNewestFirstAmongEqualsAndTakeTheCurrentOwner) {
    TraceContext context;
    Segment segment;
    Patch patch{};
    context.currentSegment = &segment;
    SetCurrentPatch(context, &patch);
    context.minimumDistance = 1.0f;
    RenderGroup objects[4];
    const float distances[] = {7, 0.5f, 3, 7};
    for (int i = 0; i < 4; ++i) {
        RayHit hit;
        hit.distance = distances[i];
        hit.object = &objects[i];
        hit.owner = i == 2 ? &objects[2] : nullptr;
        EXPECT_TRUE(AddHit(context, hit));
    }
    std::vector<RenderObject*> order;
    for (HitNode* n = FirstHit(context); n != nullptr; n = n->next) {
        order.push_back(n->hit.object);
        EXPECT_EQ(n->hit.patch, &patch);
        EXPECT_EQ(n->hit.owner, n->hit.object == &objects[2] ? &objects[2] : &segment);
    }
    EXPECT_EQ(order, (std::vector<RenderObject*>{&objects[2], &objects[3], &objects[0]}))
        << "the hit below the minimum is not recorded";
}

// ---- the build --------------------------------------------------------------------------

TEST_F(RenderTreeTest, BuildsFigureSegmentAndLeavesWithTheirBoxes) {
    PatchModel model({FlatSquare(0, 0, 10), FlatSquare(10, 0, 10, 5)});
    TestFigure f({model.segment.get()});
    ASSERT_EQ(BuildRenderTree(&f.figure, nullptr), 0);
    BinNode* root = RenderTreeRoot();
    ASSERT_TRUE(HasRenderTree());
    EXPECT_EQ(root->firstChild, &f.figure);
    EXPECT_EQ(root->childCount, 1);
    RenderGroup& segment = *model.segment;
    EXPECT_EQ(f.figure.firstChild, &segment);
    EXPECT_EQ(f.figure.childCount, 1);
    EXPECT_EQ(segment.childCount, 2);
    auto* leaf = dynamic_cast<PatchLeaf*>(segment.firstChild);
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->patch, PatchAt(model.segment->patches, 0));
    EXPECT_EQ(leaf->firstChild, nullptr) << "no pieces before a ray arrives";
    for (const RenderGroup* g :
         {static_cast<RenderGroup*>(root), static_cast<RenderGroup*>(&f.figure), &segment}) {
        EXPECT_EQ(g->boxMin.x, 0.0f);
        EXPECT_EQ(g->boxMax.x, 20.0f);
        EXPECT_EQ(g->boxMax.z, 5.0f);
    }
}

TEST_F(RenderTreeTest, ASegmentWithoutPatchesIsAbsentAndAFigureWithoutObjectsIsNeverOpened) {
    PatchModel empty({});
    PatchModel model({FlatSquare(0, 0, 10)});
    TestFigure nothing({empty.segment.get()});
    TestFigure something({model.segment.get()});
    nothing.figure.nextFigure = &something.figure;
    ASSERT_EQ(BuildRenderTree(&nothing.figure, nullptr), 0);
    EXPECT_EQ(nothing.figure.firstChild, nullptr);
    EXPECT_EQ(nothing.figure.childCount, 0);
    EXPECT_EQ(nothing.figure.boxMin.x, kNoHit);
    EXPECT_EQ(nothing.figure.boxMax.x, -kNoHit);
    // Every ray, even one through the inverted box's space, queues nothing of it.
    for (const Vector3& d : {Vector3{0.6f, 0.48f, 0.64f}, Vector3{-0.6f, 0.48f, -0.64f}}) {
        float entry;
        float exit;
        if (RayBoxTest({1, 1, 1}, d, nothing.figure.boxMin, nothing.figure.boxMax, entry, exit)) {
            EXPECT_TRUE(InsertCandidate(context, &nothing.figure, entry, exit));
        }
        EXPECT_EQ(context.candidateCount, 0u);
    }
    RayHit hit;
    EXPECT_TRUE(Down(5, 5, 100, hit));
    EXPECT_EQ(hit.owner, model.segment.get());
}

TEST_F(RenderTreeTest, APatchWithAPointThatIsNotANumberIsNotLinked) {
    test::PatchSource bad = FlatSquare(20, 0, 10);
    bad.corners[2].z = std::nanf("");
    test::PatchSource infinite = FlatSquare(40, 0, 10);
    infinite.first[1].x = std::numeric_limits<float>::infinity();
    PatchModel model({FlatSquare(0, 0, 10), bad, infinite});
    TestFigure f({model.segment.get()});
    ASSERT_EQ(BuildRenderTree(&f.figure, nullptr), 0);
    const RenderGroup& segment = *model.segment;
    EXPECT_EQ(segment.childCount, 1);
    EXPECT_EQ(segment.boxMax.x, 10.0f);
    RayHit hit;
    EXPECT_TRUE(Down(5, 5, 100, hit));
}

TEST_F(RenderTreeTest, APrimitiveIsLinkedInPlaceOfPatchesAndABooleanSegmentMarksItsFigure) {
    PatchModel cutter({FlatSquare(0, 0, 10)});
    auto* sphereSegment = new Segment;
    sphereSegment->fileName = String("Prims\\sphere.prm");
    sphereSegment->boundsMin = {-1, -1, -1};
    sphereSegment->boundsMax = {1, 1, 1};
    auto* sphere = new SpherePrimitive;
    sphereSegment->primitive = sphere;
    Matrix4x3 m = IdentityMatrix;
    m.m[0] = m.m[4] = m.m[8] = 5;
    m.m[9] = 50;
    sphere->Setup(m, sphereSegment);
    cutter.segment->flags2 = kBooleanSegment;
    TestFigure f({cutter.segment.get(), sphereSegment});
    ASSERT_EQ(BuildRenderTree(&f.figure, nullptr), 0);
    EXPECT_EQ(f.figure.childCount, 2);
    EXPECT_EQ(cutter.segment->RenderGroup::nextSibling, sphere);
    EXPECT_EQ(f.figure.booleanMarker & 1, 1);
    RayHit hit;
    ASSERT_TRUE(Down(50, 0, 100, hit));
    EXPECT_EQ(hit.owner, sphere);
    EXPECT_FLOAT_EQ(hit.distance, 95.0f);
    ForgetRenderTree();
    delete sphereSegment;
}

TEST_F(RenderTreeTest, TheSingleModelOfAWindowStandsInForTheFigure) {
    PatchModel own({FlatSquare(0, 0, 10)});
    PatchModel shown({FlatSquare(100, 0, 10)});
    TestFigure f({own.segment.get()});
    ASSERT_EQ(BuildRenderTree(&f.figure, shown.segment.get()), 0);
    RayHit hit;
    EXPECT_FALSE(Down(5, 5, 100, hit));
    ASSERT_TRUE(Down(105, 5, 100, hit));
    EXPECT_EQ(hit.owner, shown.segment.get());
}

TEST_F(RenderTreeTest, ASubFigureSegmentsJoinTheTopFigure) {
    PatchModel top({FlatSquare(0, 0, 10)});
    PatchModel below({FlatSquare(20, 0, 10)});
    PatchModel sub({FlatSquare(40, 0, 10)});
    TestFigure f({top.segment.get()});
    top.segment->firstChild = below.segment.get();
    below.segment->subFigureRoot = sub.segment.get();
    ASSERT_EQ(BuildRenderTree(&f.figure, nullptr), 0);
    EXPECT_EQ(f.figure.childCount, 3);
    RayHit hit;
    ASSERT_TRUE(Down(45, 5, 100, hit));
    EXPECT_EQ(hit.owner, sub.segment.get());
    top.segment->firstChild = nullptr;
    below.segment->subFigureRoot = nullptr;
}

TEST_F(RenderTreeTest, EscDuringASplitCancelsTheBuild) {
    struct EscPump : MessagePump {
        bool Pump() override { return true; }
    } pump;
    std::vector<test::PatchSource> patches;
    for (int i = 0; i < 9; ++i)
        patches.push_back(FlatSquare(static_cast<float>(i) * 10, 0, 10));
    PatchModel model(patches);
    TestFigure f({model.segment.get()});
    SetMessagePump(&pump, std::chrono::steady_clock::duration::zero());
    EXPECT_EQ(BuildRenderTree(&f.figure, nullptr), kRenderCancelled);
    SetMessagePump(nullptr);
}

TEST_F(RenderTreeTest, AThousandBuildsAndForgetsLeaveThePoolAsItWas) {
    std::vector<test::PatchSource> patches;
    for (int i = 0; i < 40; ++i)
        patches.push_back(
            FlatSquare(static_cast<float>(i % 8) * 10, static_cast<float>(i / 8) * 10, 10));
    PatchModel model(patches);
    TestFigure f({model.segment.get()});
    RayHit hit;
    ASSERT_EQ(BuildRenderTree(&f.figure, nullptr), 0);
    ASSERT_TRUE(Down(5, 5, 100, hit));
    ForgetRenderTree();
    const std::uint64_t before = CountedTotal();
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(BuildRenderTree(&f.figure, nullptr), 0);
        ASSERT_TRUE(Down(5.0f + static_cast<float>(i % 70), 5, 100, hit));
        if (i % 2 == 0)
            ForgetRenderTree(); // the others go with the next build
    }
    ForgetRenderTree();
    EXPECT_EQ(CountedTotal(), before);
}

TEST_F(RenderTreeTest, ForgettingTheTreeLeavesARecoveryPointArmedElsewhereArmed) {
    PatchModel model({FlatSquare(0, 0, 10)});
    TestFigure f({model.segment.get()});
    ASSERT_EQ(BuildRenderTree(&f.figure, nullptr), 0);
    MemoryRecoveryGuard armed;
    ForgetRenderTree();
    EXPECT_TRUE(IsMemoryRecoveryArmed());
    EXPECT_FALSE(HasRenderTree());
}

TEST_F(RenderTreeTest, AResetTreeGivesTheSameHitsAndAnUpdateFollowsTheModel) {
    PatchModel model({test::HeightFieldPatch(
        [](float x, float y) { return 6.0f * std::sin(x / 9.0f) * std::cos(y / 7.0f); }, 0, 0,
        40)});
    TestFigure f({model.segment.get()});
    ASSERT_EQ(BuildRenderTree(&f.figure, nullptr), 0);
    std::vector<RayHit> first;
    for (int i = 0; i < 50; ++i) {
        RayHit hit;
        ASSERT_TRUE(Down(1.0f + static_cast<float>(i) * 0.77f, 3.0f + static_cast<float>(i) * 0.6f,
                         100, hit));
        first.push_back(hit);
    }
    const std::size_t pieces = test::CountPieces();
    EXPECT_GT(pieces, 2u);
    ASSERT_TRUE(ResetRenderTree());
    EXPECT_EQ(test::CountPieces(), 0u);
    for (int i = 0; i < 50; ++i) {
        RayHit hit;
        ASSERT_TRUE(Down(1.0f + static_cast<float>(i) * 0.77f, 3.0f + static_cast<float>(i) * 0.6f,
                         100, hit));
        EXPECT_EQ(hit.distance, first[static_cast<std::size_t>(i)].distance);
        EXPECT_EQ(hit.u, first[static_cast<std::size_t>(i)].u);
        EXPECT_EQ(hit.patch, first[static_cast<std::size_t>(i)].patch);
    }
    EXPECT_EQ(test::CountPieces(), pieces);

    // The model moves up by 30 without a rebuild.
    ASSERT_TRUE(ResetRenderTree());
    for (test::PatchSource& s : model.sources)
        for (Vector3& c : s.corners)
            c.z += 30.0f;
    UpdateRenderTreeBounds();
    EXPECT_EQ(RenderTreeRoot()->boxMax.z, model.segment->RenderGroup::boxMax.z);
    RayHit hit;
    ASSERT_TRUE(Down(1.0f, 3.0f, 100, hit));
    EXPECT_NEAR(hit.distance, first[0].distance - 30.0f, 1e-3f);
}

// ---- the choice of the answer ----------------------------------------------------------------

TEST_F(RenderTreeTest, EveryHitAtTheRaysStartIsSkipped) {
    PatchModel model({FlatSquare(0, 0, 10), FlatSquare(0, 0, 10, -50)});
    TestFigure f({model.segment.get()});
    ASSERT_EQ(BuildRenderTree(&f.figure, nullptr), 0);
    struct Case {
        Vector3 origin;
        float distance;
    };
    const Case cases[] = {
        {{3, 3, 0.0f}, 50},    // on the square
        {{5, 5, 0.0f}, 50},    // on its diagonal: both triangles are hit
        {{10, 10, 0.0f}, 50},  // on a corner
        {{5, 5, 0.5f}, 50.5f}, // on its diagonal, both hits ahead of the origin
        {{3, 3, 0.5f}, 50.5f}, {{5, 5, 0.9f}, 50.9f}, // less than 1.0 above it
        {{5, 5, 1.0f}, 1.0f},                         // 1.0 is the surface itself
    };
    for (const Case& c : cases) {
        RayHit hit;
        ASSERT_TRUE(FindHits(context, c.origin, kDown, hit, kNoHit, false)) << c.origin.x;
        EXPECT_FLOAT_EQ(hit.distance, c.distance) << c.origin.x;
    }
    RayHit hit;
    EXPECT_FALSE(FindHits(context, {5, 5, -49.5f}, kDown, hit, kNoHit, false));
}

TEST_F(RenderTreeTest, HiddenFiguresAndObjectsAndShadowlessObjectsInShadowSearches) {
    PatchModel top({FlatSquare(0, 0, 10, 10)});
    PatchModel floor({FlatSquare(0, 0, 10)});
    TestFigure f({top.segment.get(), floor.segment.get()});
    ASSERT_EQ(BuildRenderTree(&f.figure, nullptr), 0);
    RayHit hit;
    ASSERT_TRUE(Down(5, 5, 100, hit));
    EXPECT_EQ(hit.owner, top.segment.get());
    top.segment->renderFlags = kCastsNoShadow;
    ASSERT_TRUE(FindHits(context, {5, 5, 100}, kDown, hit, kNoHit, true));
    EXPECT_EQ(hit.owner, floor.segment.get());
    ASSERT_TRUE(Down(5, 5, 100, hit));
    EXPECT_EQ(hit.owner, top.segment.get());
    top.segment->displayMode |= kDisplayHidden;
    ASSERT_TRUE(Down(5, 5, 100, hit));
    EXPECT_EQ(hit.owner, floor.segment.get());
    f.figure.displayMode = 128;
    EXPECT_FALSE(Down(5, 5, 100, hit));
    EXPECT_EQ(context.rays[kPrimaryRay], 4u);
    EXPECT_EQ(context.rays[kShadowRay], 1u);
}

TEST_F(RenderTreeTest, ARayThatIsNotFiniteFindsNothing) {
    PatchModel model({FlatSquare(0, 0, 10)});
    TestFigure f({model.segment.get()});
    ASSERT_EQ(BuildRenderTree(&f.figure, nullptr), 0);
    const float nan = std::nanf("");
    const float inf = std::numeric_limits<float>::infinity();
    RayHit hit;
    EXPECT_FALSE(FindHits(context, {5, nan, 100}, kDown, hit, kNoHit, false));
    EXPECT_FALSE(FindHits(context, {5, 5, 100}, {0, nan, -1}, hit, kNoHit, false));
    EXPECT_FALSE(FindHits(context, {5, 5, inf}, kDown, hit, kNoHit, false));
    EXPECT_TRUE(Down(5, 5, 100, hit));
}

// A figure of two slabs along z: an object between its walls at `top` and `bottom`, and a
// Boolean cutter between 80 and 0. The rays keep off the squares' diagonals, which every
// wall would give twice.
class BooleanTest : public RenderTreeTest {
protected:
    void Build(float top, float bottom) {
        object = std::make_unique<PatchModel>(std::vector<test::PatchSource>{
            FlatSquare(0, 0, 10, top), FlatSquare(0, 0, 10, bottom)});
        cutter = std::make_unique<PatchModel>(
            std::vector<test::PatchSource>{FlatSquare(0, 0, 10, 80), FlatSquare(0, 0, 10, 0)});
        cutter->segment->flags2 = kBooleanSegment;
        figure = std::make_unique<TestFigure>(
            std::vector<Segment*>{object->segment.get(), cutter->segment.get()});
        ASSERT_EQ(BuildRenderTree(&figure->figure, nullptr), 0);
    }
    std::unique_ptr<PatchModel> object;
    std::unique_ptr<PatchModel> cutter;
    std::unique_ptr<TestFigure> figure;
};

TEST_F(BooleanTest, ACutShowsTheCuttersFarWall) {
    Build(50, -50);
    for (const bool earlyStop : {true, false}) {
        context.earlyStop = earlyStop;
        RayHit hit;
        ASSERT_TRUE(Down(3, 6, 100, hit));
        EXPECT_FLOAT_EQ(hit.distance, 100.0f);
        EXPECT_EQ(hit.owner, cutter->segment.get());
        // From inside the cut, above the object: the far wall too.
        ASSERT_TRUE(Down(3, 6, 60, hit));
        EXPECT_FLOAT_EQ(hit.distance, 60.0f);
    }
}

TEST_F(BooleanTest, NothingIsLeftOfAnObjectThatEndsInsideTheCut) {
    Build(50, 20);
    RayHit hit;
    EXPECT_FALSE(Down(3, 6, 100, hit));
    EXPECT_FALSE(Down(3, 6, 60, hit));
}

TEST_F(BooleanTest, AnObjectWhollyBehindTheRayIsPassedAndTheNextOneIsTheAnswer) {
    Build(95, 90);
    PatchModel ahead({FlatSquare(0, 0, 10, -10), FlatSquare(0, 0, 10, -20)});
    ahead.segment->figure = &figure->figure;
    cutter->segment->nextSibling = ahead.segment.get();
    ASSERT_EQ(BuildRenderTree(&figure->figure, nullptr), 0);
    for (const bool earlyStop : {true, false}) {
        context.earlyStop = earlyStop;
        RayHit hit;
        // From inside the cut: the object 5 to 10 units behind is passed, the one below the
        // cut is whole.
        ASSERT_TRUE(Down(3, 6, 85, hit));
        EXPECT_FLOAT_EQ(hit.distance, 95.0f);
        EXPECT_EQ(hit.owner, ahead.segment.get());
    }
    ForgetRenderTree();
    cutter->segment->nextSibling = nullptr;
}

// ---- emitters ---------------------------------------------------------------------------------

class EmitterTest : public RenderTreeTest {
protected:
    void TearDown() override {
        RenderTreeTest::TearDown();
        for (ParticleEmitter* e : {&first, &second})
            RemoveParticleEmitter(e);
    }
    ParticleEmitter first;
    ParticleEmitter second;
};

TEST_F(EmitterTest, EmittersAttachedDetachedAndAttachedAgainFollowTheRootOnce) {
    PatchModel model({FlatSquare(0, 0, 10)});
    TestFigure f({model.segment.get()});
    ASSERT_EQ(BuildRenderTree(&f.figure, nullptr), 0);
    for (int i = 0; i < 12; ++i) {
        auto* p = new Particle;
        p->position = {static_cast<float>(i) * 20, 0, 50};
        p->radius = 2;
        p->emitter = &first;
        p->nextParticle = first.firstParticle;
        first.firstParticle = p;
    }
    AddParticleEmitter(&first);
    ChoreographyRecord* scene = GetChoreography();
    SetRenderChoreography(nullptr);
    EXPECT_EQ(first.choreography, scene) << "the open scene until one is set";
    ChoreographyRecord other;
    SetRenderChoreography(&other);
    AddParticleEmitter(&second);
    SetRenderChoreography(nullptr);
    EXPECT_EQ(second.choreography, &other);
    const auto chain = [] {
        std::vector<RenderGroup*> out;
        for (RenderGroup* g = RenderTreeRoot(); g != nullptr; g = g->nextSibling)
            out.push_back(g);
        return out;
    };
    const std::vector<RenderGroup*> attached{RenderTreeRoot(), &first, &second};
    AttachParticleEmitters();
    EXPECT_EQ(chain(), attached);
    EXPECT_EQ(first.childCount, 2) << "twelve particles split in two bin nodes";
    EXPECT_EQ(first.boxMin.x, -2.0f);
    EXPECT_EQ(first.boxMax.x, 222.0f);
    EXPECT_EQ(second.boxMin.x, kNoHit);
    DetachParticleEmitters();
    EXPECT_EQ(chain(), std::vector<RenderGroup*>{RenderTreeRoot()});
    EXPECT_EQ(first.firstChild, nullptr);
    AttachParticleEmitters();
    EXPECT_EQ(chain(), attached);
    AttachEmitterToTree(&first); // once more: still once on the chain
    EXPECT_EQ(chain(), (std::vector<RenderGroup*>{RenderTreeRoot(), &second, &first}));

    // A particle box in front of the patch keeps the search open; the patch is the answer.
    RayHit hit;
    ASSERT_TRUE(Down(0, 0, 100, hit));
    EXPECT_EQ(hit.owner, model.segment.get());
    // A material that goes takes its emitter off the tree.
    RemoveParticleEmitter(&first);
    EXPECT_EQ(chain(), (std::vector<RenderGroup*>{RenderTreeRoot(), &second}));
}

// ---- the render view and the progress marker ------------------------------------------------

TEST(RenderProgress, WritesTheThreeValuesLittleEndianAtFiveSevenAndNine) {
    EXPECT_TRUE(WriteRenderProgress(-1, 1, 2, 3));
    char name[] = "/tmp/zentor-progress-XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, std::string(16, '\xee').data(), 16), 16);
    close(fd);
    const int handle = FileOpen(name, O_RDWR);
    ASSERT_GE(handle, 0);
    EXPECT_TRUE(WriteRenderProgress(handle, 0x0102, 7, -2));
    FileClose(handle);
    std::string bytes(16, '\0');
    std::FILE* f = std::fopen(name, "rb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fread(bytes.data(), 1, 16, f), 16u);
    std::fclose(f);
    std::remove(name);
    EXPECT_EQ(bytes,
              std::string("\xee\xee\xee\xee\xee\x07\x00\x02\x01\xfe\xff\xee\xee\xee\xee\xee", 16));

    const int readOnly = FileOpen("/dev/null", O_RDONLY);
    ASSERT_GE(readOnly, 0);
    EXPECT_FALSE(WriteRenderProgress(readOnly, 1, 2, 3));
    FileClose(readOnly);
}

TEST(RenderProgress, TheRenderViewIsWhatWasSet) {
    SetRenderViewGlobals(nullptr, 320, 240, -5, 7);
    EXPECT_EQ(RenderView().centreX, 320);
    EXPECT_EQ(RenderView().centreY, 240);
    EXPECT_EQ(RenderView().panX, -5);
    EXPECT_EQ(RenderView().panY, 7);
}

} // namespace
