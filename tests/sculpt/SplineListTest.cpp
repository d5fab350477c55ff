#include "sculpt/SplineList.h"

#include "geometry/SpanCurve.h"
#include "geometry/Tangents.h"
#include "sculpt/DisplaySplines.h"
#include "tests/geometry/ModelTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace test;

using SplineIdList = std::vector<std::vector<std::int32_t>>;
using IdList = std::vector<std::int32_t>;

// Spline A 1-2-3 (open), spline B 4-5-6-7 (closed) whose first point is stacked below 2,
// and spline H 8-9 whose first point is a hook on the span 2-3 at t = 0.25.
struct Network {
    Network() {
        a = model.Add({{0, 0, 0}, {4, 0, 0}, {8, 4, 0}}, false, 1);
        b = model.Add({{4, 0, 0}, {4, 4, 0}, {2, 5, 1}, {0, 3, 0}}, true, 4);
        Attach(a[1], b[0]);
        hook = model.AddHook(8, 0.25f, {9, 9, 9}, 9);
        *hook->hookTangentA = {1, 2, 3};
        Attach(a[1], hook);
        a[2]->flags |= kSelected;
        UpdateSplines(model.list);
    }
    Model model;
    std::vector<ControlPoint*> a;
    std::vector<ControlPoint*> b;
    HookPoint* hook;
};

TEST(SplineListTest, ACopyHasTheSameShapeStacksAndHooks) {
    Network n;
    Spline* copy = nullptr;
    ASSERT_TRUE(CopySplineList(n.model.list, &copy));
    EXPECT_EQ(SplineIds(copy), (SplineIdList{{1, 2, 3}, {4, 5, 6, 7}, {8, 9}}));
    ExpectConsistent(copy);
    EXPECT_TRUE(Walk(copy->next->first).back()->ClosesSpline());

    ControlPoint* two = copy->first->next;
    ControlPoint* hook = copy->next->next->first;
    EXPECT_EQ(two->attachedBelow, hook);
    EXPECT_EQ(hook->attachedBelow, copy->next->first);
    ASSERT_TRUE(hook->IsHook());
    EXPECT_EQ(AsHook(hook)->parameter, 0.25f);
    ExpectNear(*AsHook(hook)->hookTangentA, {1, 2, 3}, 0.0f);
    EXPECT_EQ(copy->first->next->next->flags & kSelected, 0);
    for (std::size_t i = 0; i < 3; ++i) {
        const ControlPoint* original = n.a[i];
        const ControlPoint* copied = Walk(copy->first)[i];
        EXPECT_NE(copied, original);
        ExpectNear(*copied->position, *original->position, 0.0f);
        ExpectNear(*copied->inTangent, *original->inTangent, 0.0f);
        ExpectNear(*copied->outTangent, *original->outTangent, 0.0f);
    }
    FreeSplineListCopy(&copy);
    EXPECT_EQ(copy, nullptr);
}

TEST(SplineListTest, ACopyOfPointsThatShareANewIdKeepsTheirStacks) {
    Model model;
    std::vector<ControlPoint*> a = model.Add({{0, 0, 0}, {1, 0, 0}}, false, kNewPointId);
    std::vector<ControlPoint*> b = model.Add({{1, 0, 0}}, false, kNewPointId);
    a[1]->id = kNewPointId;
    Attach(a[1], b[0]);
    Spline* copy = nullptr;
    ASSERT_TRUE(CopySplineList(model.list, &copy));
    EXPECT_EQ(copy->next->first->attachedTo, copy->first->next);
    FreeSplineListCopy(&copy);
}

TEST(SplineListTest, AFailedCopyLeavesTheDestinationAndThePoolAsTheyWere) {
    Network n;
    Spline* untouched = reinterpret_cast<Spline*>(0x1);
    const std::uint64_t free = MainPoolFreeBytes();
    {
        MemoryExhausted limit;
        // Fill what the pool has left, then give back room for a spline and one point.
        std::vector<void*> fillers;
        for (std::size_t size : {200u, 8u}) {
            while (void* p = PoolAlloc(size))
                fillers.push_back(p);
        }
        PoolFree(fillers.front());
        EXPECT_FALSE(CopySplineList(n.model.list, &untouched));
        EXPECT_EQ(untouched, reinterpret_cast<Spline*>(0x1));
        for (std::size_t i = 1; i < fillers.size(); ++i)
            PoolFree(fillers[i]);
    }
    EXPECT_EQ(MainPoolFreeBytes(), free);
}

TEST(SplineListTest, IdsAreFoundAndRenumberedInListOrder) {
    Network n;
    EXPECT_EQ(MaxControlPointId(n.model.list), 9);
    EXPECT_EQ(MaxControlPointId(nullptr), 0);
    EXPECT_EQ(PointIdInList(n.model.list, n.b[2]), 6);
    Model other;
    ControlPoint* stranger = other.Add({{0, 0, 0}}, false, 44)[0];
    EXPECT_EQ(PointIdInList(n.model.list, stranger), 0);
    EXPECT_EQ(FindControlPoint(n.model.list, 7), n.b[3]);
    EXPECT_EQ(FindControlPoint(n.model.list, 70), nullptr);
    EXPECT_EQ(FindSplineOfPoint(n.model.list, n.b[3]), n.model.list->next);

    n.b[1]->id = kNewPointId;
    n.a[0]->id = kNewPointId;
    std::int32_t maximum = 57;
    RenumberControlPoints(n.model.list, &maximum);
    EXPECT_EQ(SplineIds(n.model.list), (SplineIdList{{58, 2, 3}, {4, 59, 6, 7}, {8, 9}}));
    EXPECT_EQ(maximum, 59);
    maximum = 100;
    RenumberControlPoints(n.model.list, &maximum);
    EXPECT_EQ(maximum, 100);
}

TEST(SplineListTest, TheDisplayCopyIsFoundAtTheSamePlace) {
    Network n;
    Spline* copy = nullptr;
    ASSERT_TRUE(CopySplineList(n.model.list, &copy));
    EXPECT_EQ(FindDisplayCopy(n.model.list, copy, n.b[2]), Walk(copy->next->first)[2]);
    Model other;
    EXPECT_EQ(FindDisplayCopy(n.model.list, copy, other.Add({{0, 0, 0}})[0]), nullptr);
    FreeSplineListCopy(&copy);
}

TEST(SplineListTest, SplittingOpensAClosedSplineAndCutsAnOpenOne) {
    Network n;
    ASSERT_TRUE(SplitSplineAfter(&n.model.list, n.b[1]));
    EXPECT_EQ(SplineIds(n.model.list), (SplineIdList{{1, 2, 3}, {6, 7, 4, 5}, {8, 9}}));
    ASSERT_TRUE(SplitSplineAfter(&n.model.list, n.a[0]));
    EXPECT_EQ(SplineIds(n.model.list), (SplineIdList{{1}, {6, 7, 4, 5}, {8, 9}, {2, 3}}));
    ExpectConsistent(n.model.list);
}

TEST(SplineListTest, ReversingKeepsHooksOnTheirSpans) {
    Network n;
    // Once the tangents have settled the hook lies on its span as it stands.
    UpdateSplines(n.model.list);
    const Vector3 before = *n.hook->position;
    ReverseSpline(n.model.list);
    EXPECT_EQ(PointIds(n.model.list->first), (IdList{3, 2, 1}));
    ExpectConsistent(n.model.list);
    // The span 2-3 is now 3-2: the hook hangs below 3 at 1 - t.
    EXPECT_EQ(n.a[2]->attachedBelow, n.hook);
    EXPECT_EQ(n.hook->attachedTo, n.a[2]);
    EXPECT_EQ(n.a[1]->attachedBelow, n.b[0]);
    EXPECT_EQ(n.hook->parameter, 0.75f);
    EXPECT_EQ(FindHookAnchor(n.hook), n.a[2]);
    UpdateSplines(n.model.list);
    UpdateSplines(n.model.list);
    ExpectNear(*n.hook->position, before, 1e-5f);

    // Bias turns with the direction.
    n.a[0]->alphaIn = 10;
    n.a[0]->gammaOut = 20;
    n.a[0]->magnitudeIn = 3;
    ReverseSpline(n.model.list);
    EXPECT_EQ(n.a[0]->alphaOut, -10);
    EXPECT_EQ(n.a[0]->gammaIn, -20);
    EXPECT_EQ(n.a[0]->magnitudeOut, 3);
    EXPECT_EQ(n.hook->parameter, 0.25f);
    EXPECT_EQ(n.a[1]->attachedBelow, n.hook);

    ReverseSpline(n.model.list->next);
    EXPECT_EQ(PointIds(n.model.list->next->first), (IdList{7, 6, 5, 4}));
    ExpectConsistent(n.model.list);
}

TEST(SplineListTest, JoiningEndsMakesOneSpline) {
    const struct {
        const char* what;
        int a; // end of spline A (0 first, 2 last)
        int b; // end of spline C
        IdList joined;
    } cases[] = {
        {"last onto first", 2, 0, {12, 11, 10, 2, 1}},
        {"first onto first", 0, 0, {12, 11, 10, 2, 3}},
        {"first onto last", 0, 2, {10, 11, 12, 2, 3}},
        {"last onto last", 2, 2, {10, 11, 12, 2, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Model model;
        std::vector<ControlPoint*> a = model.Add({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, false, 1);
        std::vector<ControlPoint*> other = model.Add({{2, 0, 0}, {3, 0, 0}, {4, 0, 0}}, false, 10);
        JoinSplineEnds(&model.list, a[static_cast<std::size_t>(c.a)],
                       other[static_cast<std::size_t>(c.b)]);
        ASSERT_EQ(model.list->next, nullptr);
        EXPECT_EQ(PointIds(model.list->first), c.joined);
        ExpectConsistent(model.list);
    }
}

TEST(SplineListTest, TheJoinKeepsThePointThatHasAStack) {
    Model model;
    std::vector<ControlPoint*> a = model.Add({{0, 0, 0}, {1, 0, 0}}, false, 1);
    std::vector<ControlPoint*> c = model.Add({{1, 0, 0}, {2, 0, 0}}, false, 10);
    std::vector<ControlPoint*> s = model.Add({{1, 0, 0}}, false, 20);
    std::vector<ControlPoint*> t = model.Add({{1, 0, 0}}, false, 30);
    Attach(a[1], s[0]);
    Attach(c[0], t[0]);
    // Both have stacks: A's end goes and its stack moves below C's.
    JoinSplineEnds(&model.list, a[1], c[0]);
    EXPECT_EQ(SplineIds(model.list), (SplineIdList{{11, 10, 1}, {20}, {30}}));
    EXPECT_EQ(c[0]->attachedBelow, t[0]);
    EXPECT_EQ(t[0]->attachedBelow, s[0]);
    ExpectConsistent(model.list);
}

TEST(SplineListTest, ClosingMergesTheLastPointIntoTheFirst) {
    Model model;
    std::vector<ControlPoint*> a =
        model.Add({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}}, false, 1);
    std::vector<ControlPoint*> s = model.Add({{0, 0, 0}}, false, 20);
    Attach(a[3], s[0]);
    MergeCloseSpline(a[3], a[0]);
    EXPECT_EQ(PointIds(model.list->first), (IdList{1, 2, 3}));
    EXPECT_TRUE(a[2]->ClosesSpline());
    EXPECT_EQ(a[0]->attachedBelow, s[0]);
    ExpectConsistent(model.list);
}

TEST(SplineListTest, PushingAPointOntoItsOwnStackChangesNothing) {
    Model model;
    std::vector<ControlPoint*> a = model.Add({{0, 0, 0}, {1, 0, 0}}, false, 1);
    std::vector<ControlPoint*> s = model.Add({{0, 0, 0}}, false, 20);
    PushOnStack(a[0], s[0]);
    EXPECT_EQ(s[0]->attachedTo, a[0]);
    PushOnStack(s[0], a[0]);
    EXPECT_EQ(a[0]->attachedTo, nullptr);
    EXPECT_EQ(s[0]->attachedBelow, nullptr);
}

TEST(SplineListTest, RemovingASplineFreesItAndItsStackLinks) {
    Network n;
    Spline* b = n.model.list->next;
    RemoveSpline(&n.model.list, b);
    EXPECT_EQ(SplineIds(n.model.list), (SplineIdList{{1, 2, 3}, {8, 9}}));
    EXPECT_EQ(n.hook->attachedBelow, nullptr);
    Spline stranger{};
    RemoveSpline(&n.model.list, &stranger);
    EXPECT_EQ(SplineIds(n.model.list), (SplineIdList{{1, 2, 3}, {8, 9}}));
    ControlPoint** first = AppendEmptySpline(&n.model.list);
    ASSERT_NE(first, nullptr);
    *first = InsertControlPoint(nullptr, {0, 0, 0});
    EXPECT_EQ(n.model.list->next->next->first, *first);
}

TEST(SplineListTest, TheDisplayCopyFollowsTheBaseSplines) {
    Network n;
    Spline* copy = nullptr;
    ASSERT_TRUE(CopySplineList(n.model.list, &copy));
    *n.a[0]->position = {-1, -1, -1};
    n.a[0]->alphaOut = 45;
    n.a[0]->flags |= kHidden;
    n.b[3]->id = 70;
    SyncDisplaySplines(n.model.list, copy);
    const ControlPoint* d = copy->first;
    ExpectNear(*d->position, {-1, -1, -1}, 0.0f);
    EXPECT_EQ(d->alphaOut, 45);
    EXPECT_EQ(d->flags & kHidden, kHidden);
    EXPECT_EQ(Walk(copy->next->first)[3]->id, 70);

    // Hooks are placed with the tangents as they were, before any is computed again.
    const ControlPoint* two = copy->first->next;
    const ControlPoint* three = two->next;
    Vector3 expected;
    HookPosition(*two->position, *two->inTangent, *three->outTangent, *three->position, 0.25f,
                 expected);
    const Vector3 twoIn = *two->inTangent;
    UpdateSplines(copy);
    ExpectNear(*copy->next->next->first->position, expected, 0.0f);
    EXPECT_TRUE(VectorsDiffer(*two->inTangent, twoIn));
    FreeSplineListCopy(&copy);
}

} // namespace
