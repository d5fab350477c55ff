// The collision search over the render tree: where two patches cross, which boxes the search
// opens, the object it leaves out, and searches past the first room of its stacks.

#include "render/ContactSearch.h"

#include "base/Memory.h"
#include "figure/Figure.h"
#include "geometry/Patch.h"
#include "geometry/Segment.h"
#include "render/RenderTree.h"
#include "tests/render/RenderTreeSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

PatchQuad Quad(std::initializer_list<Vector3> corners) {
    PatchQuad quad;
    int k = 0;
    for (const Vector3& c : corners)
        quad.corners[k++] = c;
    Vector3 a;
    Vector3 b;
    SubtractVectors(a, quad.corners[1], quad.corners[0]);
    SubtractVectors(b, quad.corners[2], quad.corners[1]);
    CrossProduct(quad.normal, a, b);
    quad.normal.Normalize();
    return quad;
}

// The square of the plane y = 0 from (-10, -10) to (10, 10), its normal up.
PatchQuad Ground() {
    return Quad({{-10, 0, -10}, {-10, 0, 10}, {10, 0, 10}, {10, 0, -10}});
}

// A unit-wide upright quad in the plane z = z, from y = -1 to 1, its first corner below.
PatchQuad Post(float x, float z) {
    return Quad({{x, -1, z}, {x + 1, -1, z}, {x + 1, 1, z}, {x, 1, z}});
}

TEST(PatchContactTest, CrossingQuadsMeetWhereTheyCrossWithThePlanesNormal) {
    ContactQuery query;
    PatchContactTest(query, Ground(), Post(2, 5));
    EXPECT_EQ(query.patchTests, 1u);
    // The post's edge up from its first corner and its diagonal cross the ground.
    ASSERT_EQ(query.contactCount, 2u);
    for (std::size_t i = 0; i < query.contactCount; ++i) {
        EXPECT_NEAR(query.contacts[i].point.y, 0.0f, 1e-6f);
        EXPECT_NEAR(query.contacts[i].point.z, 5.0f, 1e-6f);
        EXPECT_NEAR(query.contacts[i].normal.y, 1.0f, 1e-6f);
    }
    EXPECT_NEAR(query.contacts[0].point.x, 2.5f, 1e-6f); // the diagonal
    EXPECT_NEAR(query.contacts[1].point.x, 2.0f, 1e-6f); // the edge
}

TEST(PatchContactTest, QuadsThatDoNotCrossDoNotMeet) {
    struct Case {
        const char* what;
        PatchQuad b;
    };
    const Case cases[] = {
        {"parallel, above", Quad({{-1, 5, -1}, {-1, 5, 1}, {1, 5, 1}, {1, 5, -1}})},
        {"in the plane", Quad({{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}})},
        {"upright, beside", Post(20, 0)},
        {"upright, above", Quad({{0, 1, 0}, {1, 1, 0}, {1, 3, 0}, {0, 3, 0}})},
    };
    for (const Case& c : cases) {
        ContactQuery query;
        PatchContactTest(query, Ground(), c.b);
        EXPECT_EQ(query.contactCount, 0u) << c.what;
    }
}

TEST(PatchContactTest, APointOnTheDiagonalMeetsOnce) {
    // The line from (1, 1, 1) down to (1, -1, 1) crosses the diagonal from corner 0 to corner 2
    // of the square from (0, 0, 0) to (2, 0, 2), at (1, 0, 1).
    const PatchQuad square = Quad({{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}});
    const PatchQuad stick = Quad({{1, 1, 1}, {1, -1, 1}, {1, -1, 1.5f}, {1, 1, 1.5f}});
    ContactQuery query;
    PatchContactTest(query, square, stick);
    std::size_t onDiagonal = 0;
    for (std::size_t i = 0; i < query.contactCount; ++i)
        if (query.contacts[i].point.x == 1.0f && query.contacts[i].point.z == 1.0f &&
            query.contacts[i].normal.y != 0.0f) // the square's plane, not the stick's
            ++onDiagonal;
    EXPECT_EQ(onDiagonal, 1u);
}

// Two figures of explicit patches in one render tree: the query's and another one.
class FindContactsTest : public ::testing::Test {
protected:
    void TearDown() override { ForgetRenderTree(); }

    void Build(std::vector<test::PatchSource> own, std::vector<test::PatchSource> other) {
        ownModel = std::make_unique<test::PatchModel>(std::move(own));
        otherModel = std::make_unique<test::PatchModel>(std::move(other));
        ownFigure =
            std::make_unique<test::TestFigure>(std::vector<Segment*>{ownModel->segment.get()});
        otherFigure =
            std::make_unique<test::TestFigure>(std::vector<Segment*>{otherModel->segment.get()});
        ownFigure->figure.nextFigure = &otherFigure->figure;
        ASSERT_EQ(BuildRenderTree(&ownFigure->figure, nullptr), 0);
    }
    void Find() {
        FindContacts(query, RenderTreeRoot(), ownModel->segment.get(), &ownFigure->figure);
    }

    std::unique_ptr<test::PatchModel> ownModel;
    std::unique_ptr<test::PatchModel> otherModel;
    std::unique_ptr<test::TestFigure> ownFigure;
    std::unique_ptr<test::TestFigure> otherFigure;
    ContactQuery query;
};

// An upright unit square from (x, y) to (x + 1, y + 1) at depth z, as the render tests lay
// their patches out (z the third coordinate).
test::PatchSource Upright(float x, float y, float z) {
    test::PatchSource p = test::FlatSquare(x, y, 1.0f, z);
    return p;
}

// A square lying across z from z0 to z0 + size at height y, x from x0.
test::PatchSource Across(float x0, float y, float z0, float size) {
    test::PatchSource p;
    p.corners[0] = {x0, y, z0};
    p.corners[1] = {x0 + size, y, z0};
    p.corners[2] = {x0 + size, y, z0 + size};
    p.corners[3] = {x0, y, z0 + size};
    const Vector3 alongX{size, 0, 0};
    const Vector3 alongZ{0, 0, size};
    p.first[0] = p.second[0] = p.first[2] = p.second[2] = alongX;
    p.first[1] = p.second[1] = p.first[3] = p.second[3] = alongZ;
    return p;
}

TEST_F(FindContactsTest, ThePatchesOfAnotherFigureWhoseBoxesOverlapAreMet) {
    // The own square in the plane z = 0; the other one lies across it through y = 0.5.
    Build({Upright(0, 0, 0)}, {Across(0.25f, 0.5f, -0.25f, 0.5f)});
    Find();
    ASSERT_GT(query.contactCount, 0u);
    for (std::size_t i = 0; i < query.contactCount; ++i)
        EXPECT_EQ(query.contacts[i].segment, otherModel->segment.get());
    EXPECT_GT(query.patchTests, 0u);
}

TEST_F(FindContactsTest, ABoxApartOnAnyAxisIsNotOpened) {
    struct Case {
        const char* what;
        test::PatchSource other;
        bool met;
    };
    const Case cases[] = {
        {"apart in x", Across(1.5f, 0.5f, -0.25f, 0.5f), false},
        {"apart in y", Across(0.25f, 1.5f, -0.25f, 0.5f), false},
        {"apart in z", Across(0.25f, 0.5f, 0.5f, 0.5f), false},
        {"touching in x", Across(1.0f, 0.5f, -0.25f, 0.5f), true},
    };
    for (const Case& c : cases) {
        Build({Upright(0, 0, 0)}, {c.other});
        Find();
        // Only an opened leaf is tested.
        EXPECT_EQ(query.patchTests > 0, c.met) << c.what;
        ForgetRenderTree();
    }
}

TEST_F(FindContactsTest, TheExcludedFigureAndHiddenSegmentsAreLeftOut) {
    Build({Upright(0, 0, 0)}, {Across(0.25f, 0.5f, -0.25f, 0.5f)});
    FindContacts(query, RenderTreeRoot(), ownModel->segment.get(), &otherFigure->figure);
    EXPECT_EQ(query.contactCount, 0u); // the own figure is met instead, which crosses nothing
    const std::uint64_t tests = query.patchTests;
    otherModel->segment->displayMode |= kDisplayHidden;
    Find();
    EXPECT_EQ(query.patchTests, tests);
    otherModel->segment->displayMode &= static_cast<std::uint8_t>(~kDisplayHidden);
    otherFigure->figure.displayMode |= kDisplayHidden;
    Find();
    EXPECT_EQ(query.patchTests, tests);
    otherFigure->figure.displayMode = 0;
    Find();
    EXPECT_GT(query.patchTests, tests);
}

TEST_F(FindContactsTest, ASegmentWithoutPatchesNeitherAsksNorIsMet) {
    Build({Upright(0, 0, 0)}, {Across(0.25f, 0.5f, -0.25f, 0.5f)});
    Segment empty;
    FindContacts(query, RenderTreeRoot(), &empty, &ownFigure->figure);
    EXPECT_EQ(query.contactCount, 0u);
    EXPECT_EQ(query.patchTests, 0u);
}

std::vector<test::PatchSource> Stakes(int n) {
    // n upright stakes in a row through y = 0.5, each crossing the own square.
    std::vector<test::PatchSource> stakes;
    for (int i = 0; i < n; ++i)
        stakes.push_back(Across(0.25f, 0.5f, -0.25f + 1e-5f * i, 0.5f));
    return stakes;
}

TEST_F(FindContactsTest, MoreLeavesThanTheStacksFirstRoomAreAllMet) {
    constexpr int kStakes = 10050;
    Build({Upright(0, 0, 0)}, Stakes(kStakes));
    Find();
    EXPECT_EQ(query.patchTests, static_cast<std::uint64_t>(kStakes));
    EXPECT_GE(query.contactCount, static_cast<std::size_t>(kStakes));
    EXPECT_GT(query.stackB.capacity, kContactStackEntries);
}

bool RefuseLargeBlocks(std::size_t n) {
    return n > 200000;
}

TEST_F(FindContactsTest, AStackThatCannotGrowFindsNothing) {
    Build({Upright(0, 0, 0)}, Stakes(10050));
    SetCountedHeapFilter(RefuseLargeBlocks);
    Find();
    SetCountedHeapFilter(nullptr);
    EXPECT_EQ(query.contactCount, 0u);
    EXPECT_TRUE(query.failed);
}

} // namespace
