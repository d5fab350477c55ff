#include "geometry/SegmentDrawing.h"

#include "action/ChannelSet.h"
#include "base/Memory.h"
#include "choreography/Choreography.h"
#include "choreography/Light.h"
#include "geometry/PatchFinder.h"
#include "geometry/PatchOutput.h"
#include "geometry/Segment.h"
#include "geometry/SplineDrawing.h"
#include "render/Primitives.h"
#include "render/RenderOptions.h"
#include "tests/geometry/CanvasTestSupport.h"
#include "tests/geometry/PatchTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using test::RecordingCanvas;

class SegmentDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        view = test::SmallView();
        SetCurrentMatrix(IdentityMatrix);
        segment.boundsMin = {-1, -2, -3};
        segment.boundsMax = {1, 2, 3};
        // An open spline of three points and a closed one.
        open = model.Add({{-20, 0, 0}, {0, 10, 0}, {20, 0, 0}});
        closed = model.Add({{-10, -10, 0}, {10, -10, 0}, {0, -20, 0}}, true);
        segment.displaySplines = model.list;
    }
    void TearDown() override {
        FreeSegmentPatches(&segment);
        segment.displaySplines = nullptr;
        if (segment.primitive != nullptr)
            static_cast<RenderGroup*>(segment.primitive)->Destroy();
        segment.primitive = nullptr;
        ChoreographyRecord* scene = GetChoreography();
        while (LightRecord* light = scene->Lights) {
            scene->Lights = light->next;
            FreeLight(light);
        }
        SetCurrentMatrix(IdentityMatrix);
    }

    std::int16_t Draw(int drawMode, const Matrix4x3& m = IdentityMatrix) {
        SegmentDrawContext context{view, canvas};
        context.busy = busy;
        context.userAborted = aborted;
        context.renderOptions = renderOptions;
        context.renderFlags = renderFlags;
        context.patches = patches;
        return DrawSegment(context, m, drawMode, &segment);
    }

    static int LightCount() {
        int n = 0;
        for (const LightRecord* l = GetChoreography()->Lights; l != nullptr; l = l->next)
            ++n;
        return n;
    }

    ViewState view;
    RecordingCanvas canvas;
    test::Model model;
    std::vector<ControlPoint*> open;
    std::vector<ControlPoint*> closed;
    Segment segment;
    bool busy = false;
    bool (*aborted)() = nullptr;
    std::uint16_t renderOptions = 0;
    std::uint32_t renderFlags = 0;
    PatchOutput* patches = nullptr;
};

Matrix4x3 Placement(float x, float y, float z, float scale = 1.0f) {
    Matrix4x3 m = IdentityMatrix;
    m.m[0] = m.m[4] = m.m[8] = scale;
    m.m[9] = x;
    m.m[10] = y;
    m.m[11] = z;
    return m;
}

struct DisplayCase {
    const char* name;
    int drawMode;
    std::uint8_t displayMode;
    bool displayCopy;
    bool busy;
    std::size_t lines;
};

TEST_F(SegmentDrawingTest, DisplayModeTable) {
    // Two spans of the open spline and three of the closed one.
    const std::size_t spans = 5;
    const std::vector<DisplayCase> cases = {
        {"vector", 0, kDisplayVector, true, false, spans},
        {"curved", 0, kDisplayCurved, true, false, spans * kSpanSteps},
        {"bound", 0, kDisplayBound, true, false, 12},
        {"forced box", kDrawBox, kDisplayCurved, true, false, 12},
        {"no display copy", 0, kDisplayCurved, false, false, 12},
        {"not drawn 4", 0, 4, true, false, 0},
        {"not drawn 5", 0, 5, true, false, 0},
        {"not drawn 7", 0, 7, true, false, 0},
        {"not drawn even forced", kDrawBox, 6, true, false, 0},
        {"bound and hidden", 0, kDisplayBound | kDisplayHidden, true, false, 0},
        {"vector and hidden", 0, kDisplayVector | kDisplayHidden, true, false, 0},
        {"hidden but forced", kDrawBox, kDisplayBound | kDisplayHidden, true, false, 12},
        {"box during a render", 0, kDisplayBound, true, true, 0},
        {"spans during a render", 0, kDisplayVector, true, true, 0},
    };
    for (const DisplayCase& c : cases) {
        SCOPED_TRACE(c.name);
        canvas.lines.clear();
        segment.displayMode = c.displayMode;
        segment.displaySplines = c.displayCopy ? model.list : nullptr;
        busy = c.busy;
        EXPECT_EQ(Draw(c.drawMode), 0);
        EXPECT_EQ(canvas.lines.size(), c.lines);
    }
}

TEST_F(SegmentDrawingTest, SpansWithAHiddenEndAreLeftOut) {
    segment.displayMode = kDisplayVector;
    open[1]->flags |= kHidden;
    EXPECT_EQ(Draw(0), 0);
    EXPECT_EQ(canvas.lines.size(), 3u); // the closed spline's three
}

TEST_F(SegmentDrawingTest, TheSegmentIsDrawnThroughItsMatrix) {
    segment.displayMode = kDisplayVector;
    EXPECT_EQ(Draw(0, Placement(5, 5, 0)), 0);
    ASSERT_FALSE(canvas.lines.empty());
    // The first span: (-20, 0) to (0, 10), moved by (5, 5).
    EXPECT_EQ(canvas.lines[0].x0, 35);
    EXPECT_EQ(canvas.lines[0].y0, 35);
    EXPECT_EQ(canvas.lines[0].x1, 55);
    EXPECT_EQ(canvas.lines[0].y1, 25);
}

int pollsLeft = 0;
bool AbortOnThirdPoll() {
    return --pollsLeft < 0;
}

TEST_F(SegmentDrawingTest, AnAbortStopsAtTheSpanReached) {
    segment.displayMode = kDisplayVector;
    pollsLeft = 2;
    aborted = AbortOnThirdPoll;
    EXPECT_EQ(Draw(0), kDrawAborted);
    EXPECT_EQ(canvas.lines.size(), 2u);
}

TEST_F(SegmentDrawingTest, ALightModelPlacesItsLightAndMakesItWhenMissing) {
    segment.fileName = String("Models\\Spot.LiT");
    segment.displayMode = kDisplayBound | kDisplayHidden;
    const Matrix4x3 m = Placement(10, 20, 30, 2);
    EXPECT_EQ(Draw(0, m), 0);
    EXPECT_TRUE(canvas.lines.empty());
    ASSERT_EQ(LightCount(), 1);
    LightRecord* light = GetChoreography()->Lights;
    ASSERT_NE(light->channels, nullptr);
    EXPECT_STREQ(light->channels->name.CStr(), "Spot.LiT");
    EXPECT_EQ(light->channels->channelCount, kLightChannelCount);
    EXPECT_EQ(light->channels->kind, kChannelKindLight);
    EXPECT_EQ(light->owningSegment, &segment);
    test::ExpectNear(light->position, {10, 20, 30}, 0.0f);
    test::ExpectNear(light->target, {10, 24, 30}, 0.0f);

    // Found again by name, letter case aside, rather than made twice.
    segment.fileName = String("other\\spot.lit");
    EXPECT_EQ(Draw(0, Placement(1, 2, 3)), 0);
    ASSERT_EQ(LightCount(), 1);
    test::ExpectNear(light->position, {1, 2, 3}, 0.0f);

    // Deleted, it comes back under the same name.
    GetChoreography()->Lights = nullptr;
    FreeLight(light);
    EXPECT_EQ(Draw(0), 0);
    ASSERT_EQ(LightCount(), 1);
    EXPECT_STREQ(GetChoreography()->Lights->channels->name.CStr(), "spot.lit");
}

TEST_F(SegmentDrawingTest, TheFirstLightModelReplacesTheScenesPlaceholderLight) {
    struct Case {
        const char* name;
        const char* placeholder;
        bool onPath;
        int lightsAfter;
    };
    int pathStandIn = 0;
    for (const Case& c :
         {Case{"placeholder", "LIGHT", false, 1}, Case{"a light on a path", "LIGHT", true, 2},
          Case{"another light model", "lamp.lit", false, 2}}) {
        SCOPED_TRACE(c.name);
        LightRecord* first = CreateLight(String(c.placeholder));
        ASSERT_NE(first, nullptr);
        if (c.onPath)
            first->channels->path = reinterpret_cast<Path*>(&pathStandIn);
        segment.fileName = String("spot.lit");
        EXPECT_EQ(Draw(0), 0);
        EXPECT_EQ(LightCount(), c.lightsAfter);
        EXPECT_STREQ(GetChoreography()->Lights->next == nullptr
                         ? GetChoreography()->Lights->channels->name.CStr()
                         : GetChoreography()->Lights->next->channels->name.CStr(),
                     "spot.lit");
        TearDown();
    }
}

struct PrimitiveCase {
    const char* fileName;
    int type; // -1 none, 0 sphere
};

TEST_F(SegmentDrawingTest, PrimitiveTable) {
    const std::vector<PrimitiveCase> cases = {
        {"sphere.prm", 0},   {"Prims\\mysphere.prm", 0},
        {"Sphere.prm", -1},  {"sphere.PRM", -1},
        {"cone.prm", 4},     {"cylinder.prm", 5},
        {"parabola.prm", 6}, {"parabol2.prm", 7},
        {"hyperbol.prm", 8}, {"hyperbo2.prm", 9},
        {"ellipse.prm", 10}, {"sphere.prm.seg", -1},
        {"sphere.seg", -1},
    };
    const Matrix4x3 m = Placement(10, 0, 50, 2);
    for (const PrimitiveCase& c : cases) {
        SCOPED_TRACE(c.fileName);
        segment.fileName = String(c.fileName);
        segment.displayMode = kDisplayBound | kDisplayHidden;
        EXPECT_EQ(Draw(0, m), 0);
        if (c.type < 0) {
            EXPECT_EQ(segment.primitive, nullptr);
            continue;
        }
        ASSERT_NE(segment.primitive, nullptr);
        auto* group = static_cast<RenderGroup*>(segment.primitive);
        if (c.type == 0) {
            // The sphere at the placement of half the model's height, scaled.
            const auto* sphere = static_cast<SpherePrimitive*>(group);
            EXPECT_FLOAT_EQ(sphere->radiusSquared, 16.0f);
            test::ExpectNear(sphere->centre, {10, 0, 50}, 0.0f);
            test::ExpectNear(group->boxMin, {6, -4, 46}, 0.0f);
            test::ExpectNear(group->boxMax, {14, 4, 54}, 0.0f);
        } else {
            // The placed model widths on either side of the placement.
            EXPECT_EQ(static_cast<QuadricPrimitive*>(group)->type, c.type);
            test::ExpectNear(group->boxMin, {6, -8, 38}, 0.0f);
            test::ExpectNear(group->boxMax, {14, 8, 62}, 0.0f);
        }
        group->Destroy();
        segment.primitive = nullptr;
    }
}

// A purge of the render pool between two draws must not free the object the segment keeps.
TEST_F(SegmentDrawingTest, APrimitiveOutlivesARenderPoolPurge) {
    segment.fileName = String("cone.prm");
    ASSERT_NE(RenderPoolAlloc(64), nullptr); // the render pool has a block to purge
    EXPECT_EQ(Draw(0, Placement(0, 0, 0)), 0);
    RenderObject* primitive = segment.primitive;
    ASSERT_NE(primitive, nullptr);
    RenderPoolFreeAll();
    EXPECT_EQ(Draw(0, Placement(100, 0, 0)), 0);
    EXPECT_EQ(segment.primitive, primitive);
    EXPECT_FLOAT_EQ(static_cast<QuadricPrimitive*>(primitive)->centre.x, 100.0f);
}

// Records the patch output a render's draw hands on.
struct PatchRecorder : PatchOutput {
    void RibWritePatches(Segment&) override {
        ++ribs;
        matrix = currentMatrix;
    }
    int ribs = 0;
    Matrix4x3 matrix;
};

TEST_F(SegmentDrawingTest, DuringARenderTheZBufferGetsThePatches) {
    test::Model grid;
    test::BuildGrid(grid, 1, 10.0f);
    segment.displaySplines = grid.list;
    segment.displayMode = kDisplayCurved;
    PatchRecorder recorder;
    patches = &recorder;
    busy = true;
    renderOptions = kRenderZBuffer;
    renderFlags = kEmitRib;
    const Matrix4x3 m = Placement(3, 4, 5);
    EXPECT_EQ(Draw(0, m), 0);
    EXPECT_EQ(recorder.ribs, 1);
    EXPECT_EQ(segment.patchCount, 1);
    EXPECT_EQ(recorder.matrix.m[9], 3.0f);
    EXPECT_TRUE(canvas.lines.empty());
    FreeSegmentPatches(&segment);
    segment.displaySplines = nullptr;
}

TEST_F(SegmentDrawingTest, DuringARayTracedRenderTheDisplayCopyIsPlaced) {
    segment.displayMode = kDisplayVector;
    busy = true;
    renderOptions = kRenderRayTrace;
    EXPECT_EQ(Draw(0, Placement(3, 4, 5)), 0);
    test::ExpectNear(*open[0]->position, {-17, 4, 5}, 0.0f);
    test::ExpectNear(*closed[2]->position, {3, -16, 5}, 0.0f);
    EXPECT_TRUE(canvas.lines.empty());
}

TEST_F(SegmentDrawingTest, AFigureFollowingTheCameraPlacesItsModelInsteadOfDrawingIt) {
    segment.displayMode = kDisplayVector;
    SegmentDrawContext context{view, canvas};
    context.placePointByPoint = true;
    EXPECT_EQ(DrawSegment(context, Placement(1, 0, 0), 0, &segment), 0);
    test::ExpectNear(*open[0]->position, {-19, 0, 0}, 0.0f);
    EXPECT_TRUE(canvas.lines.empty());
    // The figure's display byte wins over the segment's.
    context.placePointByPoint = false;
    context.figureDisplayMode = kDisplayBound;
    EXPECT_EQ(DrawSegment(context, IdentityMatrix, 0, &segment), 0);
    EXPECT_EQ(canvas.lines.size(), 12u);
}

} // namespace
