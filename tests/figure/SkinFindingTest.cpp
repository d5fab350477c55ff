// Finding the skin between a segment and its parent without a window: which end points pair.

#include "figure/SkinFinding.h"
#include "geometry/Segment.h"
#include "geometry/Skin.h"
#include "tests/geometry/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using namespace test;

// A segment whose model is the splines, with a display copy of them.
class SkinModel {
public:
    SkinModel() { segment.baseSplines = NewSegmentFileEntry(String("part.seg"), &segment.pivot); }

    void Add(const std::vector<Vector3>& positions, std::int32_t firstId) {
        AddSpline(segment.baseSplines, positions, false, firstId);
    }

    // The display copy, moved by the offset as posing moves it.
    void Pose(const Vector3& offset = Vector3{}) {
        ASSERT_TRUE(CopySplineList(*segment.baseSplines, &segment.displaySplines));
        for (Spline* s = segment.displaySplines; s != nullptr; s = s->next)
            for (ControlPoint* p = s->first; p != nullptr; p = p->NextInWalk())
                *p->position = Vector3{p->position->x + offset.x, p->position->y + offset.y,
                                       p->position->z + offset.z};
    }

    Segment segment;
};

std::vector<std::pair<int, int>> Pairs(SkinPair* list) {
    std::vector<std::pair<int, int>> pairs;
    for (const SkinPair* p = list; p != nullptr; p = p->next)
        pairs.emplace_back(p->idA, p->idB);
    FreeSkin(&list);
    return pairs;
}

TEST(SkinFindingTest, AnEndWithinThreeOfAnEndPairs) {
    const struct {
        const char* name;
        float gap;
        std::vector<std::pair<int, int>> pairs;
    } cases[] = {
        {"at 3.0", 3.0f, {{2, 101}}},
        {"at 3.01", 3.01f, {}},
        {"touching", 0.0f, {{2, 101}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SkinModel parent;
        parent.Add({{0, 0, 0}, {10, 0, 0}}, 1);
        parent.Pose();
        SkinModel child;
        child.Add({{10, c.gap, 0}, {10, 20, 0}}, 101);
        child.Pose();
        EXPECT_EQ(Pairs(FindSkinPairs(&parent.segment, &child.segment)), c.pairs);
    }
}

TEST(SkinFindingTest, OfTwoEqualCandidatesTheLaterWins) {
    SkinModel parent;
    parent.Add({{0, 0, 0}, {10, 0, 0}}, 1);
    parent.Pose();
    SkinModel child;
    child.Add({{10, 2, 0}, {10, 20, 0}}, 201);
    child.Add({{10, -2, 0}, {10, -20, 0}}, 301);
    child.Pose();
    EXPECT_EQ(Pairs(FindSkinPairs(&parent.segment, &child.segment)),
              (std::vector<std::pair<int, int>>{{2, 301}}));
}

TEST(SkinFindingTest, PointsThatBothGoOnOrBothComeFromSomewhereDoNotPair) {
    SkinModel parent;
    parent.Add({{0, 0, 0}, {10, 0, 0}}, 1);
    parent.Pose();
    SkinModel child;
    // The child's spline ends at the parent's end: both points have one before them.
    child.Add({{10, 20, 0}, {10, 1, 0}}, 101);
    // It starts at the parent's start: both have one after them.
    child.Add({{0, 1, 0}, {0, 20, 0}}, 201);
    child.Pose();
    EXPECT_TRUE(Pairs(FindSkinPairs(&parent.segment, &child.segment)).empty());
}

TEST(SkinFindingTest, ThePosedPointsCountNotTheModelsOwn) {
    SkinModel parent;
    parent.Add({{0, 0, 0}, {10, 0, 0}}, 1);
    parent.Pose();
    SkinModel child;
    child.Add({{0, 0, 0}, {0, 20, 0}}, 101);
    child.Pose(Vector3{10, 1, 0});
    EXPECT_EQ(Pairs(FindSkinPairs(&parent.segment, &child.segment)),
              (std::vector<std::pair<int, int>>{{2, 101}}));
    SkinModel apart;
    apart.Add({{10, 1, 0}, {10, 20, 0}}, 101);
    apart.Pose(Vector3{50, 0, 0});
    EXPECT_EQ(FindSkinPairs(&parent.segment, &apart.segment), nullptr);
}

} // namespace
