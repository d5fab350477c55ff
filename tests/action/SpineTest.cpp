/*
 * Checks how a spine, a chain of points with keyed channels, bends the control points linked to
 * it. The first tests use bare chains and a segment put together by hand; the later ones bind a
 * model to an action and read and write spine files. A bound model is deformed in a fixed order:
 * the display points are reset from the base, the chain is worked out for a frame, and the linked
 * points are moved by its matrices. The channel sets hang in slots of the action's record, so two
 * models bound to one action share them, and removing the record has to reach both.
 */
#include "action/Spine.h"

#include "ChannelTestSupport.h"
#include "action/ChannelKinds.h"
#include "action/ChannelSet.h"
#include "action/Muscles.h"
#include "figure/Figure.h"
#include "figure/Posing.h"
#include "geometry/Segment.h"
#include "sculpt/DisplaySplines.h"
#include "tests/action/MotionTestSupport.h"
#include "tests/base/FileTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using test::ExpectNear;

// A chain through the rest positions, from the main pool.
class Chain {
public:
    // The link is the address of the pointer to fill next, first the head and then each point's
    // next, so the first point needs no case of its own. An empty list leaves the head null.
    explicit Chain(const std::vector<Vector3>& rests) {
        SpinePoint** link = &head;
        for (const Vector3& rest : rests) {
            *link = new (PoolAllocAction(sizeof(SpinePoint))) SpinePoint{};
            (*link)->restPosition = rest;
            // These pointers only give access by index; the points are owned through the head.
            points.push_back(*link);
            link = &(*link)->next;
        }
    }
    // The points came from PoolAllocAction, so they go back through the matching PoolFreeAction.
    ~Chain() { FreeSpineChain(&head, PoolFreeAction); }
    // A copy would hold the same head, and both destructors would free the same points.
    Chain(const Chain&) = delete;
    Chain& operator=(const Chain&) = delete;

    // A test that lends this head to a segment must take it back before the chain goes out of
    // scope.
    SpinePoint* head = nullptr;
    std::vector<SpinePoint*> points;
};

TEST(SpineTest, TheNearestPointIsTheFirstOfEqualsWithinReach) {
    Chain chain({{0, 0, 0}, {0, 10, 0}, {0, 10, 0}, {0, 20, 0}});
    // Points 1 and 2 share one place, both about 1.4 away, so the earlier one must win.
    EXPECT_EQ(NearestSpinePoint(1, 9, 0, chain.head), chain.points[1]);
    // 16 is 4 from the last point at 20 and 6 from the two at 10.
    EXPECT_EQ(NearestSpinePoint(0, 16, 0, chain.head), chain.points[3]);
    EXPECT_EQ(NearestSpinePoint(0, 0, 0, nullptr), nullptr);
    // 2e4 is past the reach of 1e4, so even the nearest point does not count.
    EXPECT_EQ(NearestSpinePoint(2e4f, 0, 0, chain.head), nullptr);
}

TEST(SpineTest, FreeingAChainReleasesEveryPointAndClearsTheHead) {
    test::CountingAllocator::Reset();
    SpinePoint* head = nullptr;
    // An empty chain must be accepted too, before there is anything to release.
    FreeSpineChain(&head, test::CountingAllocator::Free);
    for (int i = 0; i < 3; ++i) {
        auto* point = new (test::CountingAllocator::Allocate(sizeof(SpinePoint))) SpinePoint{};
        // Each point goes in front of the last, so the head is always the newest and the chain
        // ends at the first one made.
        point->next = head;
        head = point;
    }
    FreeSpineChain(&head, test::CountingAllocator::Free);
    EXPECT_EQ(head, nullptr);
    // The allocator counts what is still out, so zero means that each of the three points was
    // released, not just the head.
    EXPECT_EQ(test::CountingAllocator::outstanding, 0);
}

TEST(SpineTest, ASpineAtRestPlacesEachPointOnItsRestPosition) {
    Chain chain({{1, 2, 3}, {4, 6, 3}, {4, 6, 10}});
    // No channel sets were given to these points, so this also covers a chain that has nothing to
    // evaluate.
    ApplySpine(chain.head, 5);
    for (const SpinePoint* point : chain.points) {
        // The expected matrix has no turn, although the chain runs along (3, 4, 0) and then (0, 0,
        // 7): a bend is measured from the rest shape, not from an axis. Elements 9 to 11 hold the
        // translation.
        Matrix4x3 translation = IdentityMatrix;
        translation.m[9] = point->restPosition.x;
        translation.m[10] = point->restPosition.y;
        translation.m[11] = point->restPosition.z;
        for (int i = 0; i < 12; ++i)
            EXPECT_NEAR(point->matrix.m[i], translation.m[i], 1e-5f) << i;
        ExpectNear(point->accumulatedScale, UnitScale, 0.0f);
    }
}

class SpinePlacementTest : public ::testing::Test {
protected:
    // The segment takes over the spline list. The local model's pointer is then cleared, so that
    // its destruction leaves the list alone.
    void SetUp() override {
        test::Model model;
        points = model.Add({{1, 10, 0}, {5, 10, 0}, {9, 12, 0}});
        segment.displaySplines = model.list;
        model.list = nullptr;
    }

    // Copies the coordinates rather than the pointers, so the result can be compared after the
    // points have moved.
    std::vector<Vector3> Positions() const {
        std::vector<Vector3> positions;
        for (const ControlPoint* p : points)
            positions.push_back(*p->position);
        return positions;
    }

    Segment segment;
    std::vector<ControlPoint*> points;
};

TEST_F(SpinePlacementTest, ASegmentWithoutSpineOrMusclesIsLeftAsItIs) {
    const std::vector<Vector3> before = Positions();
    const Vector3 tangent = *points[1]->inTangent;
    // With neither a chain nor muscles these calls must leave the points exactly as they are,
    // hence the tolerance of zero, and must not set a bit in flags2.
    ApplySpineToPoints(&segment);
    ApplyMuscles(&segment, 4);
    ApplyMuscles(&segment, 0);
    for (std::size_t i = 0; i < points.size(); ++i)
        ExpectNear(*points[i]->position, before[i], 0.0f);
    ExpectNear(*points[1]->inTangent, tangent, 0.0f);
    EXPECT_EQ(segment.flags2, 0);
}

TEST_F(SpinePlacementTest, LinkedPointsFollowTheirSpinePoint) {
    Chain chain({{0, 10, 0}, {8, 10, 0}});
    segment.spineSpline = segment.displaySplines;
    segment.spineChain = chain.head;
    // The ends are linked by hand, each to its own spine point. The middle one stays unlinked to
    // show that it is left out.
    points[0]->spineLink = chain.points[0];
    points[2]->spineLink = chain.points[1];
    const std::vector<Vector3> before = Positions();

    // At rest nothing moves.
    ApplySpine(chain.head, 1);
    ApplySpineToPoints(&segment);
    for (std::size_t i = 0; i < points.size(); ++i)
        ExpectNear(*points[i]->position, before[i], 1e-5f);
    EXPECT_EQ(segment.flags2 & 0x10, 0x10);

    // The first spine point turned a quarter about z: its point turns about it, in and out
    // tangents with it; an unlinked point stays.
    const Vector3 in = *points[0]->inTangent;
    // Each row of three gives one coordinate of the result: x becomes -y and y becomes x, then (0,
    // 10, 0) is added. The point at (1, 10, 0) is (1, 0, 0) from its spine point, which turns to
    // (0, 1, 0) and lands on (0, 11, 0). A tangent is a direction, so it gets the turn without the
    // translation.
    chain.points[0]->matrix = {{0, -1, 0, 1, 0, 0, 0, 0, 1, 0, 10, 0}};
    ApplySpineToPoints(&segment);
    ExpectNear(*points[0]->position, {0, 11, 0}, 1e-5f);
    ExpectNear(*points[0]->inTangent, {-in.y, in.x, in.z}, 1e-5f);
    ExpectNear(*points[1]->position, before[1], 0.0f);
    // The chain is a local and is destroyed before the fixture's segment, which must not be left
    // pointing at freed points.
    segment.spineChain = nullptr;
    segment.spineSpline = nullptr;
}

// A model whose first spline, points 1 to 3 up the y axis, is the spine; point 4 hangs past
// its far end, point 5 near its start and point 6 out of reach of it.
class BoundSpineTest : public test::MotionTest {
protected:
    // Points 4 to 6 are in a second spline, so they follow the spine only through their links.
    void SetUp() override {
        model.Add({{0, 0, 0}, {0, 10, 0}, {0, 20, 0}}, 1);
        model.Add({{5, 24, 0}, {-5, 1, 0}, {2e4f, 0, 0}}, 4);
        model.Finish();
        Entry("C:\\acts\\bend.act", entry);
    }

    // Binds the model's spine (id 1) to a new record of the action.
    SpineSegmentRecord* Bind(Segment* segment) {
        // The order matters: the chain is built from the spline, binding gives its points their
        // slots, the id can be set once the action has a record, and the display points are linked
        // to the finished chain.
        segment->spineSpline = *segment->baseSplines;
        EXPECT_TRUE(BuildSpineChain(segment->spineSpline->first, &segment->spineChain));
        EXPECT_TRUE(BindSegmentSpine(segment, &entry));
        SetSpineRecordPointId(segment->fileName, 1, &entry);
        AttachPointsToSpine(*segment->baseSplines, segment->displaySplines, segment->spineChain);
        return FindSpineSegmentRecord(FindLoadedSpines(entry.actionFile), segment);
    }

    // Keys a spine point's channel at the frames with the values.
    void Key(int point, int channel, const std::vector<std::pair<float, float>>& keys) {
        // Needs a bound chain: the slot is read without a check, and the point must exist.
        SpinePoint* p = model->spineChain;
        for (int i = 0; i < point; ++i)
            p = p->next;
        // The set is made at the first use of a point and kept for later calls. An empty list of
        // keys still leaves a set behind, which one test relies on.
        if (*p->slot == nullptr)
            *p->slot =
                CreateChannelSet("spine", kSpineChannelCount, kChannelKindSpine, SpineDefaults);
        for (const auto& [frame, value] : keys)
            ASSERT_TRUE(SetChannelKey(*p->slot, channel, frame, value));
    }

    void Deform(float frame) {
        // The display points start again from the base each time; without this, a second call
        // would bend points that are already bent. The chain's matrices must be ready before they
        // are applied to the points.
        SyncDisplaySplines(*model->baseSplines, model->displaySplines);
        ApplySpine(model->spineChain, frame);
        ApplySpineToPoints(model.get());
    }

    test::ModelSegment model;
};

TEST_F(BoundSpineTest, ASpineWithoutKeysMovesNothing) {
    Bind(model.get());
    ASSERT_NE(model->spineChain, nullptr);
    // Point 4 at (5, 24, 0) is about 6.4 from the last spine point and 14.9 from the middle one.
    // Point 5 at (-5, 1, 0) is about 5.1 from the first.
    EXPECT_EQ(model.Display(4)->spineLink, model->spineChain->next->next);
    EXPECT_EQ(model.Display(5)->spineLink, model->spineChain);
    // Beyond 1e4 of every spine point: no link, and the point stays.
    EXPECT_EQ(model.Display(6)->spineLink, nullptr);
    // Gives the middle point a set without keys, so the default channel values are evaluated and
    // must amount to the rest shape.
    Key(1, 4, {});
    for (const float frame : {1.0f, 7.0f}) {
        Deform(frame);
        for (std::int32_t id = 1; id <= 6; ++id)
            ExpectNear(*model.Display(id)->position, *model.Base(id)->position, 1e-5f);
    }
    EXPECT_FALSE(SpineHasKeys(model->spineChain));
    // Without keys the last frame is 1, not 0.
    EXPECT_FLOAT_EQ(SpineLastKeyFrame(model.get()), 1.0f);
    EXPECT_EQ(model->flags2 & kSpineApplied, kSpineApplied);
}

TEST_F(BoundSpineTest, TurningTheMiddlePointTurnsTheFarPart) {
    Bind(model.get());
    // A quarter turn about z at the middle point: y turns into x.
    Key(1, 7, {{1.0f, 0.0f}, {10.0f, 90.0f}});
    // The middle point stays at (0, 10, 0) and the step after it, (0, 10, 0), turns into (10, 0,
    // 0), so the last lands on (10, 10, 0). Point 4 hangs (5, 4, 0) from that one, which turns
    // into (4, -5, 0) and gives (14, 5, 0). Point 5 is linked before the bend and stays.
    Deform(10.0f);
    ExpectNear(*model.Display(1)->position, {0, 0, 0}, 1e-4f);
    ExpectNear(*model.Display(2)->position, {0, 10, 0}, 1e-4f);
    ExpectNear(*model.Display(3)->position, {10, 10, 0}, 1e-4f);
    ExpectNear(*model.Display(4)->position, {14, 5, 0}, 1e-4f);
    ExpectNear(*model.Display(5)->position, {-5, 1, 0}, 1e-4f);
    EXPECT_TRUE(SpineHasKeys(model->spineChain));
    EXPECT_FLOAT_EQ(SpineLastKeyFrame(model.get()), 10.0f);

    // A scale of the first point doubles every step after it.
    Key(0, 4, {{1.0f, 200.0f}});
    // At frame 1 the turn is still 0, so only the scale shows. The two steps of 10 become 20 each,
    // which puts the end at 40. Point 4's offset (5, 4, 0) becomes (5, 8, 0), as only y is scaled.
    Deform(1.0f);
    ExpectNear(*model.Display(3)->position, {0, 40, 0}, 1e-4f);
    ExpectNear(*model.Display(4)->position, {5, 48, 0}, 1e-4f);

    // A child hanging where point 4 is rides on the far spine point.
    Segment child;
    child.position = {5, 24, 0};
    child.baseMatrix = IdentityMatrix;
    model->baseMatrix = IdentityMatrix;
    Vector3 scale = UnitScale;
    Vector3 translation = ZeroVector;
    Matrix4x3 placed;
    // A key at frame 1 again replaces the 200 with 100, so the scale is gone and only the quarter
    // turn at frame 10 is left.
    Key(0, 4, {{1.0f, 100.0f}});
    // The chain alone is enough here: the child is placed from its spine point, not from the
    // display points.
    ApplySpine(model->spineChain, 10.0f);
    PlaceChildSegment(model.get(), &child, UnitScale, IdentityMatrix, scale, placed, translation,
                      true);
    EXPECT_EQ(child.spinePoint, model->spineChain->next->next);
    // The child started where point 4 did and ends where point 4 went under the same turn.
    ExpectNear(translation, {14, 5, 0}, 1e-4f);
}

TEST_F(BoundSpineTest, AFileRoundTripsAndASecondFigureBindsWithoutIt) {
    test::ScratchDirectory dir;
    const std::string set = "9 14 2\n-1 -1 -1 -1 0 0 5 -1 1\nspine\ndummypathname\n1\n2\n1\n0 "
                            "0 0\n0\n0\n1\n4 3 0\n0\n0\n" +
                            std::string("1\n0\n1\n0\n1\n0\n1\n0\n1\n0\n1\n0\n1\n0\n1\n0\n0\n");
    // The 5.000000 comes back on writing as the distance between the two positions passed there,
    // the zero vector and (0, 3, 4). The 12 is the frame count, and the 1 after the size is the
    // spine id.
    const std::string text = "SPIN 1 0 1 0 0 0\n0\n12\n5.000000\n1\n0\n2\n" + set + "0\n";
    test::WriteWholeFile(dir.path / "in.spi", text);
    ASSERT_TRUE(ReadSpineChannels(dir.Stored("in.spi"), model.get(), &entry));
    ASSERT_NE(model->spineChain, nullptr);
    EXPECT_EQ(model->spineSpline, *model->baseSplines);
    EXPECT_EQ(model->spineEntry, &entry);
    EXPECT_FLOAT_EQ(entry.referenceSize, 0.0f);
    SpineSegmentRecord* record =
        FindSpineSegmentRecord(FindLoadedSpines(entry.actionFile), model.get());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->spineId, 1);
    ASSERT_TRUE(WriteSpineChannels(dir.Stored("out.spi"), 1, record->slots, 12, ZeroVector,
                                   Vector3{0, 3, 4}));
    EXPECT_EQ(test::ReadWholeFile(dir.path / "out.spi"), text);

    // With the file gone, the second read can only succeed from the record that is already loaded.
    std::filesystem::remove(dir.path / "in.spi");
    test::ModelSegment other("C:\\elsewhere\\Arm.seg");
    other.Add({{1, 1, 1}, {2, 2, 2}}, 1);
    other.Finish();
    ActionEntry second;
    second.actionFile = entry.actionFile;
    ASSERT_TRUE(ReadSpineChannels(dir.Stored("in.spi"), other.get(), &second));
    // The same slot, not an equal one: a key set through either model is seen by both.
    EXPECT_EQ(other->spineChain->next->slot, model->spineChain->next->slot);
    EXPECT_EQ(test::CountSpineEntries(), 1);

    // Removing the record unbinds both, and asks their figures to bind again.
    Figure figure;
    other->figure = &figure;
    // Only the first model is named, yet the other must be unbound as well, since its chain points
    // into the slots of the same record.
    RemoveSegmentSpine(entry.actionFile, model.get());
    EXPECT_EQ(model->spineChain, nullptr);
    EXPECT_EQ(model->spineSpline, nullptr);
    EXPECT_EQ(other->spineChain, nullptr);
    EXPECT_EQ(model.Display(4)->spineLink, nullptr);
    EXPECT_NE(figure.rebindRequest, 0);
    // The figure is destroyed before the model declared above it, so the model must let go of it
    // first.
    other->figure = nullptr;
}

TEST_F(BoundSpineTest, ForgettingTheFiguresSpineIdsForgetsOnlyThatAction) {
    SpineSegmentRecord* record = Bind(model.get());
    ActionEntry other;
    other.actionFile = String("C:\\acts\\other.act");
    // The model is now bound to a second action while the record of the first remains, so there
    // are two records with spine id 1.
    ASSERT_TRUE(BindSegmentSpine(model.get(), &other));
    SetSpineRecordPointId(model->fileName, 1, &other);
    Figure figure;
    figure.root = model.get();
    ForgetFigureSpinePointIds(&figure, &entry);
    // The figure only borrowed the model, which belongs to the fixture, so the root is taken back
    // before the figure is destroyed.
    figure.root = nullptr;
    EXPECT_EQ(record->spineId, kNoSpineId);
    EXPECT_EQ(FindSpineSegmentRecord(FindLoadedSpines(other.actionFile), model.get())->spineId, 1);
}

TEST_F(BoundSpineTest, ASpineIdThatStartsNoSplineBindsNothing) {
    test::ScratchDirectory dir;
    // 2 is the middle of a spline rather than its start, and 0 and -1 are ids of no point in the
    // model.
    for (const char* id : {"2", "0", "-1"}) {
        SCOPED_TRACE(id);
        test::WriteWholeFile(dir.path / "in.spi",
                             std::string("SPIN 1 0 1 0 0 0\n0\n12\n5.000000\n") + id + "\n0\n");
        // The read itself succeeds; it is only the binding that finds no spline to use.
        EXPECT_TRUE(ReadSpineChannels(dir.Stored("in.spi"), model.get(), &entry));
        EXPECT_EQ(model->spineChain, nullptr);
        EXPECT_EQ(model->spineSpline, nullptr);
        EXPECT_EQ(model->spineEntry, nullptr);
        // Without this the next round would find the spine already loaded and never read its own
        // file.
        ClearLoadedSpines();
    }
}

TEST_F(BoundSpineTest, ADamagedFileFailsCleanlyOrEndsAtTheSetThatFails) {
    test::ScratchDirectory dir;
    // Each text stops being readable at a different place. The id 4294967297 is 2 to the power 32
    // plus 1: cut to 32 bits it would be 1, a real spine id, and would wrongly be accepted.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"a bad tag", "SPIX 1 0 1 0 0 0\n0\n12\n5.000000\n1\n"},
        {"an id past 32 bits", "SPIN 1 0 1 0 0 0\n0\n12\n5.000000\n4294967297\n"},
        {"no id", "SPIN 1 0 1 0 0 0\n0\n12\n5.000000\n"},
        {"no frame count", "SPIN 1 0 1 0 0 0\n0\nx\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::WriteWholeFile(dir.path / "bad.spi", c.text);
        EXPECT_FALSE(ReadSpineChannels(dir.Stored("bad.spi"), model.get(), &entry));
        // A failed read must leave no half-made entry behind, neither a spine nor a loaded action.
        // The file is only noted as unread for this action and model.
        EXPECT_EQ(test::CountSpineEntries(), 0);
        EXPECT_EQ(FirstLoadedAction(), nullptr);
        EXPECT_EQ(model->spineChain, nullptr);
        EXPECT_NE(UnreadSpineFile(entry.actionFile, model.get()), nullptr);
    }

    // A set that does not read ends the reading: the point after it keeps no set.
    test::WriteWholeFile(dir.path / "short.spi",
                         "SPIN 1 0 1 0 0 0\n0\n12\n5.000000\n1\n0\n2\n9 14 2\nbroken\n2\n");
    // Reading still counts as a success, because the damage comes after the header and the id.
    ASSERT_TRUE(ReadSpineChannels(dir.Stored("short.spi"), model.get(), &entry));
    const SpineSegmentRecord* record =
        FindSpineSegmentRecord(FindLoadedSpines(entry.actionFile), model.get());
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->slots, nullptr);
    ASSERT_NE(record->slots->next, nullptr);
    // The second point has its slot but no set, and the list ends there: the 2 after the broken
    // set is not taken for a further point.
    EXPECT_EQ(record->slots->next->set, nullptr);
    EXPECT_EQ(record->slots->next->next, nullptr);
    // The success also removes the note that the failed reads above had left.
    EXPECT_EQ(UnreadSpineFile(entry.actionFile, model.get()), nullptr);
}

} // namespace
