// Paths: their arc length, where an item stands at a frame, and their names.

#include "choreography/Path.h"

#include "tests/base/FileTestSupport.h"
#include "tests/choreography/ChoreographyTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(PathTest, AnItemTravelsEvenlyOverTheSceneWithoutEaseKeys) {
    Path path;
    test::MakePath(path, {{0, 0, 0}, {0, 0, -100}});
    ASSERT_NEAR(PathLength(path.firstKey), 100.0f, 1e-3f);
    test::SetOnPath set(&path);
    const struct {
        float frame;
        float distance;
    } cases[] = {{1, 0}, {16, 50}, {31, 100}, {45, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        Vector3 position;
        Vector3 direction;
        EXPECT_NEAR(PathPositionAtFrame(position, direction, c.frame, 31.0f, set.get()), c.distance,
                    1e-3f);
        EXPECT_NEAR(position.z, -c.distance, 1e-2f);
        // The span's derivative runs from its end back to its start.
        EXPECT_GT(direction.z, 0.0f);
    }
}

TEST(PathTest, AnEasePastTheEndStandsOnTheLastPoint) {
    Path path;
    test::MakePath(path, {{0, 0, 0}, {0, 0, -100}});
    test::SetOnPath set(&path);
    ASSERT_TRUE(SetChannelKey(set.get(), 0, 1.0f, 150.0f));
    Vector3 position;
    Vector3 direction;
    EXPECT_NEAR(PathPositionAtFrame(position, direction, 1.0f, 31.0f, set.get()), 150.0f, 1e-2f);
    const ControlPoint* last = test::PathPoint(path, 1);
    EXPECT_EQ(position.z, last->position->z);
    EXPECT_EQ(direction.z, last->outTangent->z);
}

TEST(PathTest, AClosedPathCountsItsClosingSpan) {
    Path open;
    Path closed;
    test::MakePath(open, {{0, 0, 0}, {100, 0, 0}, {0, 0, 100}});
    test::MakePath(closed, {{0, 0, 0}, {100, 0, 0}, {0, 0, 100}}, true);
    const float closing = SegmentLength(test::PathPoint(closed, 2));
    EXPECT_GT(closing, 99.0f);
    float spans = 0.0f;
    for (int i = 0; i < 3; ++i)
        spans += SegmentLength(test::PathPoint(closed, i));
    EXPECT_FLOAT_EQ(PathLength(closed.firstKey), spans);
    EXPECT_GT(PathLength(closed.firstKey), PathLength(open.firstKey) + 99.0f);
}

TEST(PathTest, DegenerateTravelsGiveNoNaN) {
    // A point alone, and two points in one place: no length to divide by.
    Path single;
    test::MakePath(single, {{5, 6, 7}});
    EXPECT_EQ(PathLength(single.firstKey), 1.0f);
    Path still;
    test::MakePath(still, {{5, 6, 7}, {5, 6, 7}});
    Vector3 position;
    Vector3 direction;
    PathPointAtDistance(still.firstKey, 0.0f, position, direction);
    EXPECT_EQ(position.x, 5.0f);
    EXPECT_FALSE(std::isnan(direction.x) || std::isnan(direction.y) || std::isnan(direction.z));

    test::SetOnPath set(&single);
    EXPECT_EQ(PathPositionAtFrame(position, direction, 3.0f, 31.0f, set.get()), -1.0f);
    EXPECT_EQ(position.y, 6.0f);
    set->path = nullptr;
    EXPECT_EQ(PathPositionAtFrame(position, direction, 3.0f, 31.0f, set.get()), -1.0f);
    EXPECT_EQ(position.x, 0.0f);
    EXPECT_EQ(direction.z, -1.0f);
    // A scene of one frame.
    EXPECT_EQ(EaseFraction(set.get(), 1.0f, 1.0f), 0.0f);
    EXPECT_EQ(EaseFraction(set.get(), 2.0f, 1.0f), 1.0f);
}

TEST(PathTest, PathsGetUniqueNames) {
    test::ScriptedUser user;
    Path first;
    Path second;
    Path third;
    first.next = &second;
    second.next = &third;
    first.name = String("path0");
    second.name = String("Path1");
    // Names compare with letter case.
    ASSERT_TRUE(MakeUniquePathName(&first, &third));
    EXPECT_STREQ(third.name.CStr(), "path1");
    EXPECT_TRUE(user.messages.empty());

    ASSERT_TRUE(RenamePath(&first, &second, String("walk")));
    EXPECT_STREQ(second.name.CStr(), "walk");
    ASSERT_TRUE(RenamePath(&first, &third, String("walk")));
    EXPECT_STREQ(third.name.CStr(), "walk0");
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(user.messages[0].text, kDuplicatePathName);
}

} // namespace
