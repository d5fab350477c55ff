// The arithmetic of the character tools without a window: drags of translate, scale and
// rotate, typed angles, the centre of gravity, the nudge and the tree order of [ and ].

#include "figure/CharacterTools.h"
#include "figure/FigureEditState.h"
#include "tests/figure/PoseTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace test;

// A front view 201 pixels square with its centre at (100, 100), one unit a pixel.
ViewState FrontView() {
    ViewState view;
    view.TakeClientRect(0, 0, 201, 201);
    view.SetViewRotation(kViewFront);
    return view;
}

ViewState RightView() {
    ViewState view = FrontView();
    view.SetViewRotation(kViewRight);
    return view;
}

class CharacterToolsTest : public ::testing::Test {
protected:
    CharacterToolsTest() {
        chain.man.Select(chain.arm);
        UpdateFigurePose(chain.man.get(), 1.0f, false);
    }

    FigureEditState& State() { return *chain.man->editState; }

    StraightChain chain;
};

struct TranslateCase {
    const char* name;
    ViewState view;
    std::uint32_t flags;
    DragKeys keys;
    std::int16_t dx;
    std::int16_t dy;
    Vector3 moved;
};

TEST_F(CharacterToolsTest, TranslateMovesInTheViewPlaneOrAlongTheParentsAxes) {
    const TranslateCase cases[] = {
        {"view plane", FrontView(), kTranslateAxes, {}, 10, -20, {10, 20, 0}},
        {"only x", FrontView(), kTranslateX, {}, 10, -20, {10, 0, 0}},
        {"only z in the front view: nothing", FrontView(), kTranslateZ, {}, 10, -20, {0, 0, 0}},
        {"only z in the right view: the screen's x", RightView(), kTranslateZ, {}, 10, -20,
         {0, 0, -10}},
        {"Ctrl: vertical motion goes in depth", FrontView(), kTranslateZ, {true, false}, 10, -20,
         {0, 0, 20}},
        {"Ctrl and Shift: the parent's y", FrontView(), kTranslateAxes, {true, true}, 10, -20,
         {10, 20, 0}},
    };
    for (const TranslateCase& c : cases) {
        SCOPED_TRACE(c.name);
        chain.arm->position = Vector3{0, -50, 0};
        const TranslateDrag drag = BeginTranslate(c.view, State(), *chain.arm, 100, 100);
        TranslateTo(drag, c.view, State(), *chain.arm, static_cast<std::int16_t>(100 + c.dx),
                    static_cast<std::int16_t>(100 + c.dy), c.keys, c.flags);
        EXPECT_NEAR(chain.arm->position.x, c.moved.x, 1e-4);
        EXPECT_NEAR(chain.arm->position.y, -50 + c.moved.y, 1e-4);
        EXPECT_NEAR(chain.arm->position.z, c.moved.z, 1e-4);
    }
}

TEST_F(CharacterToolsTest, AParentSquashedFlatKeepsThatAxisInPlace) {
    chain.root->scale = Vector3{0.0f, 2.0f, 1.0f};
    UpdateFigurePose(chain.man.get(), 1.0f, false);
    const ViewState view = FrontView();
    const TranslateDrag drag = BeginTranslate(view, State(), *chain.arm, 100, 100);
    TranslateTo(drag, view, State(), *chain.arm, 130, 80, {}, kTranslateAxes);
    EXPECT_FLOAT_EQ(chain.arm->position.x, 0.0f) << "no division by the zero scale";
    EXPECT_FLOAT_EQ(chain.arm->position.y, -50.0f + 10.0f) << "20 pixels at scale 2";
}

TEST_F(CharacterToolsTest, AScaleDragOfMinusAHundredPixelsReachesZero) {
    const ScaleDrag drag = BeginScale(*chain.arm, 150);
    ScaleTo(drag, *chain.arm, 50, kScaleX | kScaleZ);
    EXPECT_FLOAT_EQ(chain.arm->scale.x, 0.0f);
    EXPECT_FLOAT_EQ(chain.arm->scale.y, 1.0f) << "its bit is clear";
    EXPECT_FLOAT_EQ(chain.arm->scale.z, 0.0f);
    ScaleTo(drag, *chain.arm, 0, kScaleX);
    EXPECT_FLOAT_EQ(chain.arm->scale.x, -0.5f) << "not limited";
}

TEST_F(CharacterToolsTest, ALatitudeDragStopsAtTheLimitAndATypedLatitudeMovesIt) {
    Segment& arm = *chain.arm;
    arm.latitudeMin = 0.0f;
    arm.latitudeMax = 45.0f;
    RotateDrag drag = BeginRotate(arm.rotation, 100, 100);
    EXPECT_EQ(RotateSegmentTo(drag, arm, 100, 40, {}, kRotateLatitude), kChangedLatitude);
    EXPECT_FLOAT_EQ(arm.rotation.x, 30.0f) << "60 pixels up, half a degree each";
    RotateSegmentTo(drag, arm, 100, 0, {}, kRotateLatitude);
    EXPECT_FLOAT_EQ(arm.rotation.x, 45.0f);
    RotateSegmentTo(drag, arm, 100, 300, {}, kRotateLatitude);
    EXPECT_FLOAT_EQ(arm.rotation.x, 0.0f);

    EXPECT_EQ(TypeLatitude(arm, 70.0f), WidenedLimit::kLatitudeMax);
    EXPECT_FLOAT_EQ(arm.rotation.x, 70.0f);
    EXPECT_FLOAT_EQ(arm.latitudeMax, 70.0f);
    EXPECT_EQ(TypeLatitude(arm, -10.0f), WidenedLimit::kLatitudeMin);
    EXPECT_FLOAT_EQ(arm.latitudeMin, -10.0f);
    EXPECT_EQ(TypeLongitude(arm, 400.0f), WidenedLimit::kLongitudeMax);
    EXPECT_FLOAT_EQ(arm.longitudeMax, 400.0f);
}

TEST_F(CharacterToolsTest, HorizontalMotionTurnsLongitudeOrRollWithoutAJump) {
    Segment& arm = *chain.arm;
    const std::uint32_t both = kRotateRoll | kRotateLongitude;
    RotateDrag drag = BeginRotate(arm.rotation, 100, 100);
    EXPECT_EQ(RotateSegmentTo(drag, arm, 120, 100, {}, both), kChangedLongitude);
    EXPECT_FLOAT_EQ(arm.rotation.y, 10.0f);
    // Ctrl switches to the roll from where the mouse is.
    EXPECT_EQ(RotateSegmentTo(drag, arm, 140, 100, {true, false}, both), kChangedRoll);
    EXPECT_FLOAT_EQ(arm.rotation.z, 10.0f);
    EXPECT_FLOAT_EQ(arm.rotation.y, 10.0f);
    // And back to the longitude, again from there.
    RotateSegmentTo(drag, arm, 150, 100, {}, both);
    EXPECT_FLOAT_EQ(arm.rotation.y, 15.0f);
    EXPECT_FLOAT_EQ(arm.rotation.z, 10.0f);
    // Without the longitude the horizontal motion rolls.
    EXPECT_EQ(RotateSegmentTo(drag, arm, 160, 100, {}, kRotateRoll), kChangedRoll);
}

TEST_F(CharacterToolsTest, AligningTheCogOverAChildStraightBelowGivesZeroAngles) {
    chain.arm->cogRotation = Vector3{30.0f, 40.0f, 5.0f};
    RebuildBaseMatrix(*chain.arm);
    // The hand lies straight below in the COG frame.
    chain.hand->position = Vector3{0, -10, 0};
    ASSERT_TRUE(AlignCogToChild(*chain.arm));
    // The aim is where the base turned the child to.
    Matrix4x3 old;
    MatrixFromEuler2(old, ZeroVector, Vector3{30.0f, 40.0f, 5.0f});
    Vector3 v{0, -10, 0};
    TransformPoint(old, v);
    float latitude = 0;
    float longitude = 0;
    BoneAnglesOfDirection(v, latitude, longitude);
    EXPECT_NEAR(chain.arm->cogRotation.x, latitude, 1e-3);
    EXPECT_NEAR(chain.arm->cogRotation.y, longitude, 1e-3);
    EXPECT_FLOAT_EQ(chain.arm->cogRotation.z, 5.0f) << "the roll stays";

    chain.root->cogRotation = Vector3{};
    RebuildBaseMatrix(*chain.root);
    chain.arm->position = Vector3{0, -10, 0};
    ASSERT_TRUE(AlignCogToChild(*chain.root));
    EXPECT_NEAR(chain.root->cogRotation.x, 0.0f, 1e-4);
    EXPECT_NEAR(chain.root->cogRotation.y, 0.0f, 1e-4);
    EXPECT_FALSE(AlignCogToChild(*chain.hand)) << "no child";
}

TEST_F(CharacterToolsTest, TurningTheCogKeepsTheChildrenWhereTheyWere) {
    chain.arm->rotation = Vector3{20.0f, 30.0f, 0.0f};
    chain.hand->rotation = Vector3{40.0f, -60.0f, 15.0f};
    chain.hand->position = Vector3{5, -50, 8};
    const PlacementLog before = PoseTree(chain.root, 1.0f, false);
    const Matrix4x3 old = chain.arm->baseMatrix;
    chain.arm->cogRotation = Vector3{35.0f, 70.0f, 0.0f};
    RederiveChildAngles(*chain.arm, old);
    const PlacementLog after = PoseTree(chain.root, 1.0f, false);
    const Vector3 axes[2] = {BoneAxis(before[chain.hand].posed), BoneAxis(after[chain.hand].posed)};
    const Vector3 places[2] = {before[chain.hand].position, after[chain.hand].position};
    EXPECT_NEAR(places[1].x, places[0].x, 1e-3);
    EXPECT_NEAR(places[1].y, places[0].y, 1e-3);
    EXPECT_NEAR(places[1].z, places[0].z, 1e-3);
    EXPECT_NEAR(axes[1].x, axes[0].x, 1e-4);
    EXPECT_NEAR(axes[1].y, axes[0].y, 1e-4);
    EXPECT_NEAR(axes[1].z, axes[0].z, 1e-4);
    EXPECT_FLOAT_EQ(chain.hand->rotation.z, 15.0f) << "the roll stays";

    // Without a bone rotation of its own the child's place is turned back by the new base.
    chain.arm->rotation = Vector3{};
    const Matrix4x3 second = chain.arm->baseMatrix;
    const Vector3 place = chain.hand->position;
    chain.arm->cogRotation = Vector3{10.0f, -20.0f, 30.0f};
    RederiveChildAngles(*chain.arm, second);
    Matrix4x3 back;
    TransposeRotation(chain.arm->baseMatrix, back);
    Vector3 expected = place;
    TransformPoint(second, expected);
    TransformPoint(back, expected);
    EXPECT_NEAR(chain.hand->position.x, expected.x, 1e-4);
    EXPECT_NEAR(chain.hand->position.y, expected.y, 1e-4);
    EXPECT_NEAR(chain.hand->position.z, expected.z, 1e-4);
}

TEST_F(CharacterToolsTest, ArrowKeysMoveAPixelInTheViewWhateverTheLimits) {
    ViewState view = RightView();
    view.zoom = 2.0f;
    NudgeSegment(view, State(), *chain.arm, 1, 0);
    EXPECT_NEAR(chain.arm->position.z, -0.5f, 1e-5);
    NudgeSegment(view, State(), *chain.arm, 0, 1);
    EXPECT_NEAR(chain.arm->position.y, -49.5f, 1e-5);
}

TEST(TreeOrder, StepsThroughSubFiguresAndWrapsAround) {
    OwnedFigure man;
    Segment* root = man.Add("root.seg");
    Segment* a = man.Add("a.fig", root);
    man.Add("own.seg", a);
    Segment* b = man.Add("b.seg", root);
    // a stands for a sub-figure of two segments; its own child is passed over.
    auto* sub = new Figure(nullptr, String("sub.fig"));
    man->firstSubFigure = sub;
    Segment* subRoot = new Segment;
    subRoot->fileName = String("s1.seg");
    Segment* subChild = new Segment;
    subChild->fileName = String("s2.seg");
    sub->root = subRoot;
    AppendChild(subRoot, subChild);
    a->subFigureRoot = subRoot;

    const std::vector<std::pair<Segment*, Segment*>> forward = {
        {a, root}, {subRoot, a}, {subChild, subRoot}, {b, root}, {root, nullptr}};
    man.Select(root);
    for (const auto& [segment, parent] : forward) {
        ASSERT_TRUE(SelectNextInTreeOrder(man.get()));
        EXPECT_EQ(man.Selected(), segment) << segment->fileName.CStr();
        EXPECT_EQ(man->editState->parent, parent);
    }
    man.Select(root);
    ASSERT_TRUE(SelectPreviousInTreeOrder(man.get()));
    EXPECT_EQ(man.Selected(), b) << "the root steps back to the last";
    EXPECT_EQ(man->editState->parent, root);
    ASSERT_TRUE(SelectPreviousInTreeOrder(man.get()));
    EXPECT_EQ(man.Selected(), subChild);
    EXPECT_EQ(man->editState->parent, subRoot);

    man.Select(nullptr);
    EXPECT_FALSE(SelectNextInTreeOrder(man.get()));
    EXPECT_EQ(man.Selected(), nullptr);
    a->subFigureRoot = nullptr;
}

} // namespace
