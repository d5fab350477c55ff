// Rigid-body dynamics without a window: the record, its ranges and its file block, the start
// of a body, the impulse of a contact, and whole runs of the sample crate over the sample
// floor.

#include "choreography/Dynamics.h"
#include "choreography/DynamicsSimulation.h"

#include "action/ChannelKinds.h"
#include "action/ChannelSet.h"
#include "base/HostPath.h"
#include "base/TextFile.h"
#include "choreography/Choreography.h"
#include "choreography/ChoreographyFile.h"
#include "choreography/FigurePlacement.h"
#include "choreography/Path.h"
#include "choreography/RenderFrame.h"
#include "choreography/SceneObjects.h"
#include "figure/Figure.h"
#include "figure/FigureFile.h"
#include "geometry/Noise.h"
#include "geometry/Segment.h"
#include "material/ParticleEmitter.h"
#include "render/ParticleEmitterList.h"
#include "render/RenderTree.h"
#include "tests/base/FileTestSupport.h"
#include "tests/choreography/ChoreographyTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

String Sample(const char* file) {
    return StoredNameFromHostPath((fs::path(ZENTOR_SAMPLES) / file).string());
}

// ---- the record ---------------------------------------------------------------------------

TEST(DynamicsRecord, ANewBodyHasTheDefaultMassAndBounceAndNothingElse) {
    const DynamicsRecord body;
    EXPECT_EQ(body.mass, 22.5f);
    EXPECT_FLOAT_EQ(body.inverseMass, 1.0f / 22.5f);
    EXPECT_EQ(body.bounce, 0.5f);
    EXPECT_EQ(body.ranges, nullptr);
    EXPECT_EQ(body.rigidSet, nullptr);
    EXPECT_EQ(body.contacts, nullptr);
    EXPECT_EQ(body.linearMomentum.y, 0.0f);
    // A box 300 wide, 500 high and 150 deep: mass / 12 x (h² + d²), (d² + w²), (w² + h²).
    EXPECT_FLOAT_EQ(body.bodyInertia.row[0].x, 22.5f / 12 * (250000 + 22500));
    EXPECT_FLOAT_EQ(body.bodyInertia.row[1].y, 22.5f / 12 * (22500 + 90000));
    EXPECT_FLOAT_EQ(body.bodyInertia.row[2].z, 22.5f / 12 * (90000 + 250000));
    EXPECT_EQ(body.bodyInertia.row[0].y, 0.0f);
    EXPECT_FLOAT_EQ(body.inverseBodyInertia.row[1].y, 1.0f / body.bodyInertia.row[1].y);
}

TEST(DynamicsRecord, AMassOfZeroMakesTheBodyImmovable) {
    DynamicsRecord body;
    SetMass(body, 0.0f);
    EXPECT_EQ(body.mass, 0.0f);
    EXPECT_EQ(body.inverseMass, 0.0f);
    EXPECT_EQ(body.inverseBodyInertia.row[0].x, 0.0f);
    EXPECT_EQ(body.inverseBodyInertia.row[2].z, 0.0f);
    SetMass(body, 45.0f);
    EXPECT_FLOAT_EQ(body.inverseMass, 1.0f / 45.0f);
    EXPECT_FLOAT_EQ(body.bodyInertia.row[2].z, 45.0f / 12 * 340000);
}

TEST(DynamicsRanges, EachNewRangeFollowsTheLastOne) {
    struct Case {
        std::vector<std::pair<float, float>> before;
        std::int16_t length;
        float first;
        float last;
    };
    const Case cases[] = {
        {{}, 90, 1, 90},                    // the whole scene
        {{{1, 30}}, 90, 31, 90},            // on to the end
        {{{1, 89}}, 90, 90, 100},           // starting at the length: ten frames
        {{{1, 30}, {31, 95}}, 90, 96, 106}, // past the length: ten frames
        {{{1, kOpenRangeEnd}}, 90, kOpenRangeEnd, kOpenRangeEnd}, // after the end, the end
    };
    for (const Case& c : cases) {
        DynamicsRecord body;
        for (const auto& [first, last] : c.before) {
            DynamicsRange* r = AddFrameRange(body, 1);
            r->first = first;
            r->last = last;
        }
        const DynamicsRange* added = AddFrameRange(body, c.length);
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(added->first, c.first) << c.before.size();
        EXPECT_EQ(added->last, c.last) << c.before.size();
        EXPECT_EQ(FrameRangeCount(body), static_cast<int>(c.before.size()) + 1);
    }
}

TEST(DynamicsRanges, ABodyMovesFromItsFirstFrameAndIsPlacedUpToItsLast) {
    DynamicsRecord body;
    DynamicsRange* range = AddFrameRange(body, 30);
    range->first = 5;
    range->last = 10;
    struct Case {
        float frame;
        bool active;
        bool places;
    };
    const Case cases[] = {{4, false, false},  {5, true, false},  {6, true, true},
                          {9.5f, true, true}, {10, false, true}, {11, false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(BodyActiveAt(body, c.frame), c.active) << c.frame;
        EXPECT_EQ(RangesPlaceFigureAt(body, c.frame), c.places) << c.frame;
    }
    EXPECT_TRUE(IsOpenRangeEnd(kOpenRangeEnd));
    EXPECT_TRUE(IsOpenRangeEnd(1e30f));
    EXPECT_FALSE(IsOpenRangeEnd(1e23f));
    EXPECT_TRUE(RemoveFrameRange(body, range));
    EXPECT_FALSE(RemoveFrameRange(body, range));
    EXPECT_EQ(body.ranges, nullptr);
}

TEST(DynamicsRecord, TheRotationOfAnOrientationTurnsAPlacementsPoints) {
    // A quarter turn about y: the body's x axis goes to the scene's -z, as a placement's
    // matrix turns points.
    Quaternion q;
    const float s = std::sqrt(0.5f);
    q.FromComponents(0.0f, s, 0.0f, s);
    const Matrix3 r = BodyRotation(q);
    Vector3 x;
    Matrix3TimesVector(x, r, {1, 0, 0});
    EXPECT_NEAR(x.x, 0.0f, 1e-6f);
    EXPECT_NEAR(x.z, -1.0f, 1e-6f);
    const Quaternion back = OrientationOfRotation(r);
    EXPECT_NEAR(back.y, s, 1e-6f);
    EXPECT_NEAR(back.w, s, 1e-6f);
    Matrix4x3 placement = PlacementOf(r, {1, 2, 3});
    Vector3 p{1, 0, 0};
    TransformPoint(placement, p);
    EXPECT_NEAR(p.x, 1.0f, 1e-6f);
    EXPECT_NEAR(p.z, 2.0f, 1e-6f);
    EXPECT_EQ(p.y, 2.0f);
}

// ---- the file block -------------------------------------------------------------------------

class DynamicsFileTest : public ::testing::Test {
protected:
    std::string Write(const DynamicsRecord* body) {
        const fs::path file = scratch.path / "block.txt";
        std::FILE* out = std::fopen(file.c_str(), "w");
        WriteDynamics(out, body);
        std::fclose(out);
        return test::ReadWholeFile(file);
    }
    // Reads the text into the figure; the result of the read.
    bool Read(const std::string& text) {
        const fs::path file = scratch.path / "read.txt";
        test::WriteWholeFile(file, text);
        std::FILE* in = std::fopen(file.c_str(), "r");
        const bool read = ReadDynamics(&figure, in, nullptr);
        std::fclose(in);
        return read;
    }

    test::ScratchDirectory scratch;
    Figure figure;
};

TEST_F(DynamicsFileTest, ABlockWithRangesAndARigidSetReadsAndWritesAlike) {
    DynamicsRecord body;
    SetMass(body, 12.5f);
    body.bounce = 0.3f;
    AddFrameRange(body, 30);
    AddFrameRange(body, 30)->last = kOpenRangeEnd;
    body.rigidSet = CreateChannelSet(kRigidSetName, kRigidChannelCount, kChannelKindRigid, nullptr);
    for (int i = 0; i < kRigidChannelCount; ++i) {
        ASSERT_TRUE(SetChannelKey(body.rigidSet, i, 1.0f, 10.0f * i));
        ASSERT_TRUE(SetChannelKey(body.rigidSet, i, 5.0f, -2.5f * i));
    }
    const std::string text = Write(&body);
    EXPECT_EQ(text.rfind("1\n12.5 30\n2\n1 30\n31 1e+24\n1\n", 0), 0u) << text;
    ASSERT_TRUE(Read(text));
    ASSERT_NE(figure.dynamics, nullptr);
    EXPECT_EQ(figure.dynamics->figure, &figure);
    EXPECT_FLOAT_EQ(figure.dynamics->inverseMass, 1.0f / 12.5f);
    EXPECT_FLOAT_EQ(figure.dynamics->bounce, 0.3f);
    ASSERT_NE(figure.dynamics->rigidSet, nullptr);
    EXPECT_EQ(figure.dynamics->rigidSet->type, kChannelSetPresent);
    EXPECT_EQ(ChannelValueAt(figure.dynamics->rigidSet, 6, 5.0f), -15.0f);
    EXPECT_EQ(Write(figure.dynamics), text);
}

TEST_F(DynamicsFileTest, ABodyWithoutRangesOrThatCannotMoveWritesShortBlocks) {
    EXPECT_EQ(Write(nullptr), "0\n");
    DynamicsRecord body;
    SetMass(body, 0.0f);
    EXPECT_EQ(Write(&body), "1\n0 50\n0\n");
    ASSERT_TRUE(Read("1\n0 50\n0\n"));
    ASSERT_NE(figure.dynamics, nullptr);
    EXPECT_EQ(figure.dynamics->inverseMass, 0.0f);
    AddFrameRange(body, 20);
    EXPECT_EQ(Write(&body), "1\n0 50\n1\n1 20\n0\n");
}

TEST_F(DynamicsFileTest, AMalformedBlockLeavesTheFigureWithoutARecord) {
    for (const char* text : {"1\n22.5\n", "1\n22.5 50\n2\n1 30\n", "1\n22.5 50\n-1\n",
                             "1\n22.5 50\n1\n1 x\n", "1\n22.5 50\n1\n1 30\n"}) {
        EXPECT_FALSE(Read(text)) << text;
        EXPECT_EQ(figure.dynamics, nullptr) << text;
    }
}

// ---- a body's start and its impulse ---------------------------------------------------------

// A body at rest at the origin, facing the scene's axes.
void Still(DynamicsRecord& body) {
    body.orientation.FromComponents(0, 0, 0, 1);
    body.position = ZeroVector;
    body.linearMomentum = ZeroVector;
    body.angularMomentum = ZeroVector;
    UpdateDerivedState(body);
}

ContactPair* Meet(DynamicsRecord& a, DynamicsRecord& b, const Vector3& point,
                  const Vector3& normal) {
    auto* pair = new ContactPair;
    pair->bodyA = &a;
    pair->bodyB = &b;
    pair->point = point;
    pair->normal = normal;
    pair->next = a.contacts;
    a.contacts = pair;
    return pair;
}

class NotingHost final : public DynamicsHost {
public:
    void BeginPose() override { ++poses; }
    void EndPose() override { --poses; }
    void ModelChanged() override {}
    void DrawContact(const Vector3& point, const Vector3& normal) override {
        contacts.push_back(point);
        normals.push_back(normal);
    }
    void ShowFrame(float frame) override { shown.push_back(frame); }
    bool StopRequested() override {
        return stopAfter >= 0 && shown.size() >= static_cast<std::size_t>(stopAfter);
    }

    int poses = 0;
    int stopAfter = -1;
    std::vector<Vector3> contacts;
    std::vector<Vector3> normals;
    std::vector<float> shown;
};

TEST(ContactImpulse, ABodyBouncesOnlyWhenItClosesAtTwoUnitsASecondOrMore) {
    struct Case {
        float speed;
        bool bounces;
    };
    for (const Case c : {Case{-1.9f, false}, Case{-2.0f, true}, Case{-50.0f, true}}) {
        DynamicsRecord a;
        DynamicsRecord b;
        Still(a);
        SetMass(b, 0.0f);
        Still(b);
        b.position = {0, -300, 0};
        UpdateDerivedState(b);
        a.linearMomentum = {0, c.speed * a.mass, 0};
        UpdateDerivedState(a);
        Meet(a, b, {0, -250, 0}, {0, 1, 0});
        NotingHost host;
        EXPECT_EQ(ApplyContactImpulse(a, &host), c.bounces ? 1 : 0) << c.speed;
        EXPECT_EQ(host.contacts.size(), c.bounces ? 1u : 0u);
        EXPECT_EQ(a.linearMomentum.y > 0.0f, c.bounces) << c.speed;
    }
}

TEST(ContactImpulse, TheImpulseIsTheOneWorkedOutByHand) {
    // A falls at 300 onto an immovable obstacle, met 100 right of and 250 below its centre:
    // j = (1 + e) 300 / (1 / m + (r x n)_z² / I_z), e the mean of both bounces.
    DynamicsRecord a;
    Still(a);
    a.bounce = 0.3f;
    a.linearMomentum = {0, -300.0f * a.mass, 0};
    UpdateDerivedState(a);
    DynamicsRecord obstacle;
    SetMass(obstacle, 0.0f);
    Still(obstacle);
    obstacle.position = {0, -1000, 0};
    obstacle.bounce = 0.7f;
    Meet(a, obstacle, {100, -250, 0}, {0, 1, 0});
    ASSERT_EQ(ApplyContactImpulse(a, nullptr), 1);
    const double iz = 22.5 / 12 * 340000;
    const double j = (1 + 0.5) * 300 / (1 / 22.5 + 100.0 * 100.0 / iz);
    EXPECT_NEAR(a.linearMomentum.y, -300 * 22.5 + j, 0.05);
    EXPECT_NEAR(a.angularMomentum.z, 100 * j, 5.0);
    EXPECT_NEAR(a.linearMomentum.x, 0.0, 1e-3);
}

TEST(ContactImpulse, AnImpulseThatCannotMoveAnythingIsSkipped) {
    DynamicsRecord a;
    SetMass(a, 0.0f);
    Still(a);
    a.linearMomentum = {0, -10, 0};
    a.velocity = {0, -10, 0};
    DynamicsRecord b;
    SetMass(b, 0.0f);
    Still(b);
    Meet(a, b, {0, -250, 0}, {0, 1, 0});
    EXPECT_EQ(ApplyContactImpulse(a, nullptr), 1);
    EXPECT_EQ(a.linearMomentum.y, -10.0f);
    EXPECT_TRUE(std::isfinite(a.angularMomentum.x));
}

// ---- whole runs -----------------------------------------------------------------------------

// A scene of 30 frames; the sample crate and floor are added to it.
class DynamicsSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        record.Length = 30;
        ChoreographyChanged = 0;
        DirectionFrame = 7;
    }
    void TearDown() override {
        FreeSceneItems(record);
        ChoreographyChanged = 0;
        DirectionFrame = 1;
    }

    Path* AddPath(std::initializer_list<Vector3> points) {
        auto* path = new Path;
        test::MakePath(*path, points);
        Path** tail = &record.Paths;
        while (*tail != nullptr)
            tail = &(*tail)->next;
        *tail = path;
        return path;
    }
    Figure* AddFigure(const char* file, Path* path, std::uint8_t tracking = kTrackNone) {
        auto* figure = new Figure;
        figure->fileName = Sample(file);
        figure->topFigure = figure;
        figure->trackingMode = tracking;
        figure->displayMode = kDisplayCurved;
        EXPECT_TRUE(LoadFigureFile(figure->fileName, &figure->root));
        FinishFigureLoad(figure);
        figure->channels =
            CreateChannelSet("figure", kFigureChannelCount, kChannelKindFigure, FigureDefaults);
        figure->channels->path = path;
        AppendFigure(&record.Figures, figure);
        return figure;
    }
    // A crate at the path's first point, or moving along it, with a range.
    Figure* AddCrate(Path* path, float first, float last) {
        Figure* crate = AddFigure("Crate/crate.fig", path);
        crate->dynamics = new DynamicsRecord;
        crate->dynamics->figure = crate;
        DynamicsRange* range = AddFrameRange(*crate->dynamics, record.Length);
        range->first = first;
        range->last = last;
        return crate;
    }
    Vector3 PlacedAt(const Figure& figure, float frame) {
        Matrix4x3 m;
        Vector3 scale;
        ComputeFigurePlacement(IdentityMatrix, figure, frame, record, m, scale, false);
        return {m.m[9], m.m[10], m.m[11]};
    }
    static Vector3 KeyAt(const Figure& figure, float frame) {
        const ChannelSet* set = figure.dynamics->rigidSet;
        return {ChannelValueAt(set, 0, frame), ChannelValueAt(set, 1, frame),
                ChannelValueAt(set, 2, frame)};
    }
    static bool HasKeyAt(const Figure& figure, std::int16_t frame) {
        return figure.dynamics->rigidSet != nullptr &&
               HasChannelKeyAt(figure.dynamics->rigidSet, 1, frame);
    }
    // The highest the crate rises again after its lowest point.
    static float Rebound(const Figure& crate, float last) {
        float lowest = 1e9f;
        float lowestAt = 1;
        for (float f = 1; f < last; ++f) {
            if (KeyAt(crate, f).y < lowest) {
                lowest = KeyAt(crate, f).y;
                lowestAt = f;
            }
            if (KeyAt(crate, f).y > lowest + 1.0f && f > lowestAt)
                break;
        }
        float highest = lowest;
        for (float f = lowestAt; f < last; ++f)
            highest = std::max(highest, KeyAt(crate, f).y);
        return highest - lowest;
    }

    ChoreographyRecord record;
};

TEST_F(DynamicsSceneTest, ABodyWithNothingBelowFallsFromItsPathsMotion) {
    Path* path = AddPath({{0, 1000, 0}, {290, 1000, -580}});
    Figure* crate = AddCrate(path, 1, 30);
    const Vector3 p1 = PlacedAt(*crate, 1);
    const Vector3 p2 = PlacedAt(*crate, 2);
    NotingHost host;
    const SimulationOutcome outcome = SimulateDynamics(record, &host);
    EXPECT_EQ(outcome.frames, 30);
    EXPECT_EQ(outcome.bodyFrames, 29);
    EXPECT_TRUE(outcome.keyed);
    EXPECT_EQ(host.poses, 0);
    EXPECT_TRUE(host.contacts.empty());
    ASSERT_EQ(host.shown.size(), 30u);
    EXPECT_EQ(host.shown.front(), 1.0f);
    EXPECT_EQ(host.shown.back(), 7.0f); // the frame before the run, shown again
    EXPECT_EQ(DirectionFrame, 7.0f);
    EXPECT_NE(ChoreographyChanged & kChoreographyModified, 0);
    EXPECT_FALSE(HasRenderTree());
    for (int f = 1; f < 30; ++f) {
        const float t = f / 30.0f;
        const Vector3 key = KeyAt(*crate, static_cast<float>(f));
        EXPECT_NEAR(key.x, p1.x + (p2.x - p1.x) * f, 0.05f) << f;
        EXPECT_NEAR(key.y, p1.y + (p2.y - p1.y) * f - 1600 * t * t, 0.05f) << f;
        EXPECT_NEAR(key.z, p1.z + (p2.z - p1.z) * f, 0.05f) << f;
        EXPECT_NEAR(ChannelValueAt(crate->dynamics->rigidSet, 6, static_cast<float>(f)), 1.0f,
                    1e-6f);
    }
    EXPECT_FALSE(HasKeyAt(*crate, 30));
    // The keys place the figure over its range.
    Matrix4x3 m;
    Vector3 scale;
    ComputeFigurePlacement(IdentityMatrix, *crate, 10, record, m, scale, true);
    EXPECT_EQ(m.m[10], KeyAt(*crate, 10).y);
    ComputeFigurePlacement(IdentityMatrix, *crate, 1, record, m, scale, true);
    EXPECT_EQ(m.m[10], p1.y);
}

TEST_F(DynamicsSceneTest, WithoutRangesASimulationChangesNothing) {
    Figure* crate = AddFigure("Crate/crate.fig", AddPath({{0, 1000, 0}}));
    crate->dynamics = new DynamicsRecord;
    const SimulationOutcome outcome = SimulateDynamics(record, nullptr);
    EXPECT_EQ(outcome.frames, 0);
    EXPECT_FALSE(outcome.keyed);
    EXPECT_EQ(crate->dynamics->rigidSet, nullptr);
    EXPECT_EQ(ChoreographyChanged & kChoreographyModified, 0);
    EXPECT_EQ(DirectionFrame, 7.0f);
}

TEST_F(DynamicsSceneTest, AnOpenEndRunsToTheScenesLengthAndStops) {
    record.Length = 12;
    Figure* crate = AddCrate(AddPath({{0, 3000, 0}}), 1, kOpenRangeEnd);
    const SimulationOutcome outcome = SimulateDynamics(record, nullptr);
    EXPECT_EQ(outcome.frames, 12);
    EXPECT_EQ(outcome.bodyFrames, 12);
    EXPECT_TRUE(HasKeyAt(*crate, 12));
    EXPECT_FALSE(HasKeyAt(*crate, 13));
}

TEST_F(DynamicsSceneTest, ABodyThatCannotMoveKeepsItsStartKeyedEveryFrame) {
    Figure* crate = AddCrate(AddPath({{0, 3000, 0}, {600, 3000, 0}}), 1, 10);
    SetMass(*crate->dynamics, 0.0f);
    const Vector3 start = PlacedAt(*crate, 1);
    SimulateDynamics(record, nullptr);
    for (std::int16_t f = 1; f < 10; ++f) {
        ASSERT_TRUE(HasKeyAt(*crate, f)) << f;
        const Vector3 key = KeyAt(*crate, f);
        EXPECT_EQ(key.x, start.x) << f;
        EXPECT_EQ(key.y, start.y) << f;
    }
}

TEST_F(DynamicsSceneTest, ARangeOffWholeFramesStartsAtTheFirstFrameReachedInIt) {
    Path* path = AddPath({{0, 3000, 0}, {870, 3000, 0}});
    Figure* late = AddCrate(path, 2.5f, 20);
    Figure* early = AddCrate(path, -3, 20);
    SimulateDynamics(record, nullptr);
    EXPECT_FALSE(HasKeyAt(*late, 2));
    ASSERT_TRUE(HasKeyAt(*late, 3));
    // From where the path has it at frame 3, a frame's fall on.
    EXPECT_NEAR(KeyAt(*late, 3).x, PlacedAt(*late, 4).x, 0.05f);
    EXPECT_NEAR(KeyAt(*late, 3).y, 3000 - 1600 / 900.0f, 0.05f);
    ASSERT_TRUE(HasKeyAt(*early, 1));
    EXPECT_NEAR(KeyAt(*early, 1).x, PlacedAt(*early, 2).x, 0.05f);
}

TEST_F(DynamicsSceneTest, LaterRangesKeyIntoTheSetTheFirstBegan) {
    Figure* crate = AddCrate(AddPath({{0, 3000, 0}}), 1, 10);
    DynamicsRange* second = AddFrameRange(*crate->dynamics, record.Length);
    second->first = 15;
    second->last = 25;
    SimulateDynamics(record, nullptr);
    EXPECT_TRUE(HasKeyAt(*crate, 5));
    EXPECT_TRUE(HasKeyAt(*crate, 20));
    // The second range starts from the path again.
    EXPECT_NEAR(KeyAt(*crate, 15).y, 3000 - 1600 / 900.0f, 0.05f);
}

TEST_F(DynamicsSceneTest, ASmallTurnStartsASmallSpinTheShortWayRound) {
    Figure* crate = AddCrate(AddPath({{0, 3000, 0}}), 1, 5);
    // Swivel from 179 to 181 degrees between frames 1 and 2.
    ASSERT_TRUE(SetChannelKey(crate->channels, 7, 1.0f, 179.0f));
    ASSERT_TRUE(SetChannelKey(crate->channels, 7, 2.0f, 181.0f));
    StartBody(*crate->dynamics, record, 1.0f);
    const Vector3& spin = crate->dynamics->angularVelocity;
    const double length = std::sqrt(DotProduct(spin, spin));
    EXPECT_NEAR(length, 2 * 3.14159265 / 180 * 15 * 3.14159, 1e-3);
    EXPECT_TRUE(std::isfinite(crate->dynamics->angularMomentum.x));
}

TEST_F(DynamicsSceneTest, ACrateBouncesOffTheFloorAndAnObstacleGivesItsOwnBounce) {
    record.Length = 40;
    Figure* floor = AddFigure("Floor/floor.fig", nullptr, kTrackNormal);
    Figure* crate = AddCrate(AddPath({{0, 700, 100}}), 1, 40);
    NotingHost host;
    const SimulationOutcome soft = SimulateDynamics(record, &host);
    EXPECT_FALSE(host.contacts.empty());
    EXPECT_GT(soft.contactsResolved, 0u);
    EXPECT_GT(soft.patchTests, 0u);
    // Every contact mark lies on the floor, its normal pointing up at the crate.
    for (std::size_t i = 0; i < host.contacts.size(); ++i) {
        EXPECT_NEAR(host.contacts[i].y, 0.0f, 1e-3f);
        EXPECT_GT(host.normals[i].y, 0.0f);
    }
    const float softRebound = Rebound(*crate, 40);
    EXPECT_GT(softRebound, 20.0f);

    // The floor's own record, without ranges, makes it an obstacle of its bounce.
    floor->dynamics = new DynamicsRecord;
    floor->dynamics->bounce = 0.9f;
    const SimulationOutcome hard = SimulateDynamics(record, nullptr);
    EXPECT_EQ(hard.bodyFrames, soft.bodyFrames);
    EXPECT_GT(Rebound(*crate, 40), softRebound * 1.5f);
    EXPECT_EQ(floor->dynamics->rigidSet, nullptr);
}

TEST_F(DynamicsSceneTest, StoppingKeepsTheFramesSoFar) {
    Figure* crate = AddCrate(AddPath({{0, 3000, 0}}), 1, 30);
    NotingHost host;
    host.stopAfter = 5;
    const SimulationOutcome outcome = SimulateDynamics(record, &host);
    EXPECT_TRUE(outcome.stopped);
    EXPECT_EQ(outcome.bodyFrames, 5);
    EXPECT_TRUE(HasKeyAt(*crate, 5));
    EXPECT_FALSE(HasKeyAt(*crate, 6));
    EXPECT_EQ(DirectionFrame, 7.0f);
    EXPECT_NE(ChoreographyChanged & kChoreographyModified, 0);
}

// ---- the particle catch-up --------------------------------------------------------------

class CountingEmitter final : public ParticleEmitter {
public:
    void Simulate() override { draws.push_back(random.Next()); }
    std::vector<float> draws;
};

float DrawAfterSeed(std::int32_t seed) {
    RandomSequence sequence(seed);
    return sequence.Next();
}

class ParticleCatchUpTest : public ::testing::Test {
protected:
    void SetUp() override { AddParticleEmitter(&emitter); }
    void TearDown() override {
        RemoveParticleEmitter(&emitter);
        FreeSceneItems(record);
        ForgetRenderTree();
    }
    ChoreographyRecord record;
    CountingEmitter emitter;
};

TEST_F(ParticleCatchUpTest, EveryStepUpToTheFrameSimulatesFromItsOwnSeed) {
    record.SecondsPerFrame = 0.25f;
    EXPECT_TRUE(AdvanceParticlesToFrame(record, 4.0f));
    ASSERT_EQ(emitter.draws.size(), 3u);
    EXPECT_EQ(emitter.draws[0], DrawAfterSeed(2));
    EXPECT_EQ(emitter.draws[1], DrawAfterSeed(4));
    EXPECT_EQ(emitter.draws[2], DrawAfterSeed(6));
    EXPECT_EQ(record.ParticleTime, 0.75f);
    EXPECT_TRUE(AdvanceParticlesToFrame(record, 4.0f));
    EXPECT_EQ(emitter.draws.size(), 3u);
}

TEST_F(ParticleCatchUpTest, NoFrameRateSimulatesNothing) {
    for (const float step : {0.0f, -0.25f, std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::quiet_NaN()}) {
        record.SecondsPerFrame = step;
        EXPECT_TRUE(AdvanceParticlesToFrame(record, 40.0f));
        EXPECT_TRUE(emitter.draws.empty()) << step;
        EXPECT_EQ(record.ParticleTime, 0.0f);
    }
}

TEST_F(ParticleCatchUpTest, FramesBeyondSixteenBitsStopAtTheLastAndATimePastTheFrameStartsAgain) {
    record.SecondsPerFrame = 0.5f;
    record.ParticleStepSeconds = 0.5f;
    record.ParticleTime = 2e9f;
    EXPECT_TRUE(AdvanceParticlesToFrame(record, 1e10f));
    ASSERT_EQ(emitter.draws.size(), 32766u);
    EXPECT_EQ(emitter.draws.front(), DrawAfterSeed(2));
    EXPECT_EQ(emitter.draws.back(), DrawAfterSeed(2 * 32766));
    EXPECT_EQ(record.ParticleTime, 32766 * 0.5f);
    emitter.draws.clear();
    EXPECT_TRUE(AdvanceParticlesToFrame(record, std::numeric_limits<float>::quiet_NaN()));
    EXPECT_TRUE(emitter.draws.empty()) << "a frame that is no number has no steps";
}

TEST_F(ParticleCatchUpTest, UpdatingToAFrameCatchesUpThroughIt) {
    record.SecondsPerFrame = 0.5f;
    record.ParticleFrame = 1;
    UpdateParticlesToFrame(record, record.Figures, 3.0f);
    EXPECT_EQ(emitter.draws.size(), 2u);
    EXPECT_EQ(record.ParticleFrame, 3);
    // Back in time: the particle time starts again.
    UpdateParticlesToFrame(record, record.Figures, 2.0f);
    EXPECT_EQ(emitter.draws.size(), 3u);
    EXPECT_EQ(record.ParticleTime, 0.5f);
}

} // namespace
