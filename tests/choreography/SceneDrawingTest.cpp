// A direction view drawn on a memory surface: the markers, the grid, the paths in XOR, the
// light cones, the camera cone and safe frames, and the output frame's layout.

#include "choreography/SceneDrawing.h"

#include "action/ChannelKinds.h"
#include "action/ChannelSet.h"
#include "choreography/Choreography.h"
#include "choreography/DirectionPrefs.h"
#include "choreography/DirectionView.h"
#include "choreography/Light.h"
#include "choreography/Path.h"
#include "choreography/SceneObjects.h"
#include "choreography/WindowState.h"
#include "geometry/ControlPoint.h"
#include "geometry/DocumentLines.h"
#include "geometry/SegmentDrawing.h"
#include "geometry/ViewCanvas.h"
#include "render/RenderSettings.h"
#include "tests/choreography/ChoreographyTestSupport.h"
#include "tests/geometry/CanvasTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

namespace {

// Draws scenes into a 640 x 480 memory canvas and judges the result by the colours of its pixels.
// The fixture sets the process-wide render size, display flags, frame and camera position that the
// drawing reads, and its destructor puts them back or resets them. Draw runs the whole scene
// drawing, Pixel repeats the view setup to find where a scene point should appear, and the
// counting helpers turn lines into numbers of rows and columns. The CameraFrameTest cases use no
// fixture: they check the arithmetic of the output frame directly and restore the globals they
// change themselves.
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr std::uint32_t kGreen = 0x00FF00;

class SceneDrawingTest : public ::testing::Test {
protected:
    SceneDrawingTest() : canvas(kWidth, kHeight) {
        RenderWidth = 640;
        RenderHeight = 480;
        PixelAspect = 1.0f;
        // The flags have to be saved before they are zeroed just below, otherwise the destructor
        // would restore zeros.
        savedFlags = DirectionDisplayFlags;
        savedViewFlags = ViewDisplayFlags;
        DirectionDisplayFlags = 0;
        ViewDisplayFlags = 0;
        DirectionGridSpacing = 200.0f;
        CurrentFrame = DirectionFrame = 1.0f;
        CameraPosition = {0, 1000, -1000};
        view.TakeClientRect(0, 0, kWidth, kHeight);
        view.zoom = 0.25f;
        view.viewNumber = kViewTop;
        CreateDefaultSceneObjects();
        canvas.SelectPenColor(0xFFFFFF);
    }
    ~SceneDrawingTest() override {
        ClearSceneRecord();
        DirectionDisplayFlags = savedFlags;
        ViewDisplayFlags = savedViewFlags;
        CameraPosition = ZeroVector;
        CurrentFrame = DirectionFrame = 1.0f;
        ChoreographyChanged = 0;
        RenderWidth = savedWidth;
        RenderHeight = savedHeight;
        PixelAspect = savedAspect;
        SetCurrentMatrix(IdentityMatrix);
    }

    // Passes no abort callback, so a test that wants the drawing cut short builds its own
    // SceneDrawing. The result is false when the drawing was ended early.
    bool Draw() {
        SegmentDrawContext segments{view, canvas};
        SceneDrawing drawing{view, frame, canvas, segments, *GetChoreography()};
        drawing.selectedLight = SelectedLight;
        return DrawDirectionScene(drawing);
    }

    // Where a scene point shows in the view as set up for the frame.
    void Pixel(Vector3 p, int* x, int* y) {
        // The setup is repeated here because the matrix depends on the view number, which tests
        // change between calls.
        SetupDirectionView(view, *GetChoreography(), SelectedLight);
        // Changes only this function's own copy of the point. Pan is added before the zoom, and y
        // is subtracted because rows count downwards. At zoom 0.1 a point 1000 units right of the
        // centre lands 100 pixels right of it. Depth is ignored, so the result holds for the flat
        // views but not for the views in perspective.
        TransformPoint(view.viewMatrix, p);
        *x = view.centreX + static_cast<int>(std::lround((p.x + view.panX) * view.zoom));
        *y = view.centreY - static_cast<int>(std::lround((p.y + view.panY) * view.zoom));
    }

    // Rows and columns holding more than 100 pixels of the colour: the lines across.
    std::pair<int, int> LinesAcross(std::uint32_t colour) const {
        int rows = 0;
        int columns = 0;
        for (int y = 0; y < kHeight; ++y) {
            int n = 0;
            for (int x = 0; x < kWidth; ++x)
                n += canvas.At(x, y) == colour ? 1 : 0;
            // The limit of 100 tells a line along the row from lines that merely cross it: 51
            // vertical grid lines put only about 51 pixels into a row between two horizontal ones.
            rows += n > 100 ? 1 : 0;
        }
        for (int x = 0; x < kWidth; ++x) {
            int n = 0;
            for (int y = 0; y < kHeight; ++y)
                n += canvas.At(x, y) == colour ? 1 : 0;
            columns += n > 100 ? 1 : 0;
        }
        return {rows, columns};
    }

    // Rows and columns holding a pixel of the colour.
    std::pair<int, int> RowsAndColumns(std::uint32_t colour) const {
        std::set<int> rows;
        std::set<int> columns;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (canvas.At(x, y) == colour) {
                    rows.insert(y);
                    columns.insert(x);
                }
        return {static_cast<int>(rows.size()), static_cast<int>(columns.size())};
    }

    Path* AddPath(std::initializer_list<Vector3> points) {
        auto* path = new Path;
        path->name = String("p");
        test::MakePath(*path, points);
        AppendList(&GetChoreography()->Paths, path);
        return path;
    }

    ViewState view;
    CameraFrameBox frame;
    MemoryCanvas canvas;
    std::uint32_t savedFlags = 0;
    std::uint8_t savedViewFlags = 0;
    // Member initialisers run before the constructor's body, so this and the two members below
    // hold the settings from before the fixture overwrites them.
    std::int16_t savedWidth = RenderWidth;
    std::int16_t savedHeight = RenderHeight;
    float savedAspect = PixelAspect;
};

TEST_F(SceneDrawingTest, MarkersStandAtTheirProjectedPixels) {
    // At 0.1 the light's 2000 units become 200 pixels and the camera's 1000 become 100, both
    // within the 240 rows on either side of the centre. At the fixture's 0.25 the light would be
    // 500 pixels away, off the canvas.
    view.zoom = 0.1f;
    EXPECT_TRUE(Draw());
    int x = 0;
    int y = 0;
    // The camera's square, its target's diamond and the unplaced light's star.
    Pixel(CameraPosition, &x, &y);
    EXPECT_EQ(canvas.At(x - 6, y + 6), kGreen);
    EXPECT_EQ(canvas.At(x + 5, y - 6), kGreen);
    // The square is only an outline, so its corners are green and its middle is not.
    EXPECT_NE(canvas.At(x, y), kGreen);
    Pixel(ZeroVector, &x, &y);
    EXPECT_EQ(canvas.At(x + 3, y), kGreen);
    EXPECT_EQ(canvas.At(x, y + 6), kGreen);
    // A light on no path stands at (0, 0, -2000).
    Pixel(kUnplacedLightPosition, &x, &y);
    EXPECT_EQ(canvas.At(x, y + 6), kGreen);
    EXPECT_EQ(canvas.At(x + 6, y), kGreen);
    // The star has arms along the rows and columns; a point on the diagonal between two arms must
    // stay black.
    EXPECT_EQ(canvas.At(x + 3, y + 3), 0u);
}

TEST_F(SceneDrawingTest, TheGridShows51LinesEachWayFromFiveStepsOfPixels) {
    DirectionDisplayFlags = kDirectionGrid;
    // 200 units x 0.03 is a step of 6 pixels, wide enough for the grid to show. The 50 gaps
    // between 51 lines take 300 pixels, so the whole grid fits into 480 rows and no line is lost
    // at the edge.
    view.zoom = 0.03f;
    EXPECT_TRUE(Draw());
    const auto [rows, columns] = LinesAcross(kSceneGridColour);
    EXPECT_EQ(rows, 51);
    EXPECT_EQ(columns, 51);

    // Starts from a blank canvas, so no line of the first drawing can be counted in the second.
    canvas = MemoryCanvas(kWidth, kHeight);
    // Now the step is 200 x 0.02 = 4 pixels, below the limit of 5, and the grid is left out
    // altogether.
    view.zoom = 0.02f;
    EXPECT_TRUE(Draw());
    EXPECT_EQ(RowsAndColumns(kSceneGridColour).first, 0);
    // A spacing that rounds to no step draws nothing instead of never ending.
    DirectionGridSpacing = 0.3f;
    // 0.3 x 100 is 30 pixels, well above the limit of 5. It is therefore the spacing rounding to 0
    // that has to stop the grid, not the width on screen.
    view.zoom = 100.0f;
    EXPECT_TRUE(DrawDirectionGrid(view, canvas, nullptr));
    EXPECT_EQ(RowsAndColumns(kSceneGridColour).first, 0);
    // The destructor leaves the spacing alone, so the test sets it back itself.
    DirectionGridSpacing = 200.0f;
}

TEST_F(SceneDrawingTest, AGridCutShortByTheUserEndsTheDrawing) {
    DirectionDisplayFlags = kDirectionGrid;
    // The grid must be wide enough to be drawn, or the callback below would not be asked while
    // drawing it.
    view.zoom = 0.03f;
    SegmentDrawContext segments{view, canvas};
    SceneDrawing drawing{view, frame, canvas, segments, *GetChoreography()};
    drawing.aborted = [] { return true; };
    EXPECT_FALSE(DrawDirectionScene(drawing));
}

TEST_F(SceneDrawingTest, PathsDrawnTwiceInXorLeaveNoPixelAndHiddenPointsDrawNothing) {
    CameraPosition = {5000, 0, 5000};
    Path* path = AddPath({{-400, 0, 0}, {0, 0, 400}, {400, 0, 0}, {800, 0, 400}});
    SetCurrentMatrix(view.viewMatrix);
    // DrawPaths is called without the scene drawing around it, so the test turns the view to Top
    // itself.
    view.SetViewRotation(kViewTop);
    const MemoryCanvas blank(kWidth, kHeight);
    {
        ScopedRop xor_(canvas, kRopXorPen);
        DrawPaths(view, canvas, *GetChoreography());
    }
    const int shown = canvas.CountOtherThan(0);
    // Without this check the comparison below would also pass if nothing had been drawn at all.
    EXPECT_GT(shown, 200);
    {
        // XOR with the same colour twice gives back the old pixel, but only if both drawings touch
        // the same pixels equally often. A pixel drawn once more in one of them would stay lit.
        ScopedRop xor_(canvas, kRopXorPen);
        DrawPaths(view, canvas, *GetChoreography());
    }
    EXPECT_EQ(canvas.Pixels(), blank.Pixels());

    // The third point hidden: its marker and the span from it go, the span to it stays.
    test::PathPoint(*path, 2)->flags |= kHidden;
    {
        // The canvas is black again after the pair of drawings, so whatever is lit from here on
        // belongs to the path with the hidden point.
        ScopedRop xor_(canvas, kRopXorPen);
        DrawPaths(view, canvas, *GetChoreography());
    }
    int x = 0;
    int y = 0;
    Pixel(*test::PathPoint(*path, 2)->position, &x, &y);
    EXPECT_EQ(canvas.At(x - 1, y - 1), 0u) << "no marker";
    // Halfway between the third point (400, 0, 0) and the fourth (800, 0, 400). The search covers
    // 6 pixels each way, 24 units at zoom 0.25, since the drawn span need not pass exactly through
    // the straight middle.
    Pixel({600, 0, 200}, &x, &y);
    int near = 0;
    for (int dy = -6; dy <= 6; ++dy)
        for (int dx = -6; dx <= 6; ++dx)
            near += canvas.At(x + dx, y + dy) != 0 ? 1 : 0;
    EXPECT_EQ(near, 0) << "no span from the hidden point";
    // Halfway between the second point (0, 0, 400) and the hidden third, searched over the same
    // area.
    Pixel({200, 0, 200}, &x, &y);
    near = 0;
    for (int dy = -6; dy <= 6; ++dy)
        for (int dx = -6; dx <= 6; ++dx)
            near += canvas.At(x + dx, y + dy) != 0 ? 1 : 0;
    EXPECT_GT(near, 0) << "the span to it";
}

TEST_F(SceneDrawingTest, LightConesFollowTheLightsType) {
    // The light on no path at (0, 0, -2000) aims at its target at the origin: upwards on the
    // screen of the Top view, 2000 units away.
    DirectionDisplayFlags = kDirectionLightCones;
    // At zoom 0.1 this is 500 pixels from the centre in both directions, past the half sizes of
    // 320 and 240, which keeps the camera off the canvas.
    CameraPosition = {5000, 0, 5000};
    view.zoom = 0.1f;
    LightRecord* light = GetChoreography()->Lights;
    light->targetChannels = CreateChannelSet("LIGHTTARGET", 1, kChannelKindTarget, TargetDefaults);
    constexpr std::uint32_t kLightGrey = 0xBFBFBF;
    struct Case {
        const char* what;
        float type;
        // When false, channel 5 keeps its default and the width beside it is not used.
        bool keyWidth;
        float width;
        std::uint16_t viewNumber;
        int columns; // -1: more than 150
        int rows;    // -1: any
    };
    // The beam runs straight up the screen for 2000 x 0.1 = 200 pixels. A single axis fills 1
    // column, and the two parallel edges of a spot fill 2. From the front the view looks along the
    // beam, so its lines shrink to nothing and both counts are 0.
    const Case cases[] = {
        {"a sun's axis", 4, false, 0, kViewTop, 1, 200},
        {"a spot's beam 50 to either side", 2, false, 0, kViewTop, 2, 200},
        {"a spot's beam of its width", 6, true, 100, kViewTop, 2, 200},
        {"a klieg's cone from the light", 3, false, 0, kViewTop, -1, -1},
        {"a bulb's reach all round", 1, false, 0, kViewTop, -1, -1},
        {"a beam seen along its axis", 2, false, 0, kViewFront, 0, 0},
        {"an unknown type", 9, false, 0, kViewTop, 0, 0},
    };
    for (const Case& c : cases) {
        canvas = MemoryCanvas(kWidth, kHeight);
        // Each case gets a new channel set, so a width or type keyed for one light cannot reach
        // the next. The old set is freed first, because the pointer is overwritten right after.
        FreeChannelSet(&light->channels, PoolFree);
        light->channels =
            CreateChannelSet("LIGHT", kLightChannelCount, kChannelKindLight, LightDefaults);
        // Channel 7 decides the light's type. The key sits at frame 1, the frame the fixture
        // draws.
        SetChannelKey(light->channels, 7, 1.0f, c.type);
        if (c.keyWidth)
            SetChannelKey(light->channels, 5, 1.0f, c.width);
        view.viewNumber = c.viewNumber;
        Draw();
        const auto [rows, columns] = RowsAndColumns(kLightGrey);
        if (c.columns < 0) {
            EXPECT_GT(columns, 150) << c.what;
        } else {
            EXPECT_EQ(columns, c.columns) << c.what;
        }
        if (c.rows >= 0) {
            // Two rows either way leave room for how the ends of a line round.
            EXPECT_NEAR(rows, c.rows, 2) << c.what;
        }
        if (c.type == 2 && c.viewNumber == kViewTop) {
            int x = 0;
            int y = 0;
            Pixel(kUnplacedLightPosition, &x, &y);
            // 100 pixels above the light is halfway along the beam, and 5 pixels to either side
            // are the 50 units of the default width at zoom 0.1.
            EXPECT_EQ(canvas.At(x - 5, y - 100), kLightGrey) << c.what;
            EXPECT_EQ(canvas.At(x + 5, y - 100), kLightGrey) << c.what;
        }
    }
}

TEST_F(SceneDrawingTest, TheCameraViewShowsSafeFramesAndNoCameraCone) {
    DirectionDisplayFlags = kDirectionCameraCone;
    ViewDisplayFlags = kShowTvSafe;
    view.viewNumber = kViewTop;
    EXPECT_TRUE(Draw());
    const int coneInTop = RowsAndColumns(kConeColour).first;
    // Shows that the flag does draw a cone in another view. Otherwise finding none in the camera
    // view would prove nothing.
    EXPECT_GT(coneInTop, 20);

    canvas = MemoryCanvas(kWidth, kHeight);
    view.viewNumber = kViewCamera;
    // The layout fills the frame and the view's zoom, so it has to come before the drawing and
    // before the box is read.
    LayoutCameraFrame(view, frame, 11);
    EXPECT_TRUE(Draw());
    const ScreenFrame box = CameraTemplateBox(view, frame);
    int outline = 0;
    // Along the top edge each pixel from left up to, but not including, left + width has to be
    // lit, so a gap of one pixel fails.
    for (int x = box.left; x < box.left + box.width; ++x)
        outline += canvas.At(x, box.top) == kConeColour ? 1 : 0;
    EXPECT_EQ(outline, box.width);
    // The TV-safe frame lies inside, its straight top edge 7.6% of the height down.
    const int tvTop = box.top + static_cast<int>(std::lround(0.076 * box.height));
    EXPECT_EQ(canvas.At(box.left + box.width / 2, tvTop), kConeColour);
    // Nothing magenta outside the frame: no cone.
    int outside = 0;
    // Pixels at left + width and top + height count as inside, because the right and bottom edges
    // of the outline lie there.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if ((x < box.left || x > box.left + box.width || y < box.top ||
                 y > box.top + box.height) &&
                canvas.At(x, y) == kConeColour)
                ++outside;
    EXPECT_EQ(outside, 0);
}

// A Focal Length of 0, the least its bar gives, keeps the camera's and a light's views in
// perspective, as the focal value of a render does.
TEST_F(SceneDrawingTest, AFocalLengthOfNoneKeepsTheCameraAndLightViewsInPerspective) {
    ChoreographyRecord& scene = *GetChoreography();
    ASSERT_NE(SelectedLight, nullptr);
    // Channel 1 of the camera and channel 8 of the light supply the focal length of their own
    // views. Both are keyed to 0 here, and each view has to come out with 1 instead.
    ASSERT_TRUE(SetChannelKey(scene.Camera, 1, 1.0f, 0.0f));
    ASSERT_TRUE(SetChannelKey(SelectedLight->channels, 8, 1.0f, 0.0f));
    for (const std::uint16_t number : {kViewCamera, kViewLight}) {
        view.viewNumber = number;
        SetupDirectionView(view, scene, SelectedLight);
        EXPECT_FLOAT_EQ(view.focalLength, 1.0f) << number;
        EXPECT_TRUE(Draw());
    }
}

TEST(CameraFrameTest, TheOutputFrameFillsTheWindowInWholeGroupsOfFour) {
    const std::int16_t width = RenderWidth;
    const std::int16_t height = RenderHeight;
    const float aspect = PixelAspect;
    RenderWidth = 640;
    RenderHeight = 480;
    PixelAspect = 1.0f;
    ViewState view;
    view.TakeClientRect(0, 0, 500, 400);
    view.viewNumber = kViewCamera;
    view.panX = 7;
    CameraFrameBox frame;
    LayoutCameraFrame(view, frame, 11);
    // 640 x 480 at a scale of 0.75 is 480 x 360, which fits into 500 x 400, and 480 is 120 groups
    // of four. The frame is centred, so its left edge is 250 - 240 = 10.
    EXPECT_FLOAT_EQ(frame.width, 480.0f);
    EXPECT_FLOAT_EQ(frame.height, 360.0f);
    EXPECT_FLOAT_EQ(frame.scale, 0.75f);
    EXPECT_FLOAT_EQ(view.zoom, 0.75f);
    // The focal length follows the zoom at 600 for each unit: 0.75 gives 450 here, and 1.5 gives
    // 900 in the next test.
    EXPECT_FLOAT_EQ(view.focalLength, 450.0f);
    EXPECT_FLOAT_EQ(frame.left, 250.0f - 240.0f);
    EXPECT_EQ(view.panX, 0.0f);
    // An output as wide as the view takes the width; the render area keeps the pan.
    view.TakeClientRect(0, 0, 400, 300);
    view.panX = 7;
    LayoutCameraFrame(view, frame, 19);
    // 404 is 101 groups of four, one group more than the view's 400. The same view laid out with
    // 11 gives 380, or 95 groups, and so keeps 20 pixels free.
    EXPECT_FLOAT_EQ(frame.width, 404.0f);
    EXPECT_EQ(view.panX, 7.0f);
    LayoutCameraFrame(view, frame, 11);
    EXPECT_FLOAT_EQ(frame.width, 380.0f);
    // The checks above are all EXPECT, which do not leave the function on a failure, so the
    // settings are put back either way.
    RenderWidth = width;
    RenderHeight = height;
    PixelAspect = aspect;
}

TEST(CameraFrameTest, AZoomedFrameStaysOnTheSceneAndItsTemplateBoxAndSafeFramesFollow) {
    ViewState view;
    view.TakeClientRect(0, 0, 500, 400);
    view.viewNumber = kViewCamera;
    CameraFrameBox frame{10.0f, 20.0f, 480.0f, 360.0f, 0.75f};
    const int centreX = view.centreX;
    const int centreY = view.centreY;
    view.zoom = 1.5f;
    // The frame grows by the new zoom over its old scale, 1.5 / 0.75 = 2, away from the view's
    // centre. With the centre at (250, 200), left goes from 10 to -230 and top from 20 to -160.
    RescaleCameraFrame(view, frame);
    EXPECT_FLOAT_EQ(frame.left, centreX + (10.0f - centreX) * 2.0f);
    EXPECT_FLOAT_EQ(frame.top, centreY + (20.0f - centreY) * 2.0f);
    EXPECT_FLOAT_EQ(frame.width, 960.0f);
    EXPECT_FLOAT_EQ(frame.height, 720.0f);
    EXPECT_FLOAT_EQ(frame.scale, 1.5f);
    EXPECT_FLOAT_EQ(view.focalLength, 900.0f);

    // The box on screen: the frame moved by the zoomed pan, its width in groups of 4.
    CameraFrameBox box{10.4f, 20.6f, 103.0f, 77.5f, 1.0f};
    view.zoom = 2.0f;
    view.panX = 3.0f;
    view.panY = 1.0f;
    const ScreenFrame r = CameraTemplateBox(view, box);
    // Left is 10.4 + 3 x 2 = 16.4, so 16. Top is 20.6 - 1 x 2 = 18.6, so 19; the pan is subtracted
    // because rows count downwards. The width of 103 drops to 25 whole groups of four, and the
    // height of 77.5 rounds to 78.
    EXPECT_EQ(r.left, 16);
    EXPECT_EQ(r.top, 19);
    EXPECT_EQ(r.width, 100);
    EXPECT_EQ(r.height, 78);

    // The outline, then the TV-safe and title-safe frames inset by their shares.
    test::RecordingCanvas canvas;
    const std::uint8_t flags = ViewDisplayFlags;
    ViewDisplayFlags = kShowTvSafe | kShowTitleSafe;
    DrawSafeFrames(view, box, canvas);
    ViewDisplayFlags = flags;
    ASSERT_EQ(canvas.boxes.size(), 3u);
    EXPECT_EQ(canvas.boxes[0].left, 16);
    EXPECT_EQ(canvas.boxes[0].right, 116);
    EXPECT_EQ(canvas.boxes[0].bottom, 97);
    // The insets are rounded, not cut: 8.8 gives 9, 5.928 gives 6, 13.6 gives 14 and 9.594 gives
    // 10. Cutting would make each of them one pixel smaller.
    EXPECT_EQ(canvas.boxes[1].left, 16 + 9);   // 0.088 x 100
    EXPECT_EQ(canvas.boxes[1].top, 19 + 6);    // 0.076 x 78
    EXPECT_EQ(canvas.boxes[2].left, 16 + 14);  // 0.136 x 100
    EXPECT_EQ(canvas.boxes[2].bottom, 97 - 10); // 0.123 x 78
    for (const auto& b : canvas.boxes)
        EXPECT_EQ(b.pen, kSafeFrameColour);
    // The boxes use the frame colour, but that pen must not stay selected on the canvas
    // afterwards.
    EXPECT_EQ(canvas.pen, 0x123456u);
}

TEST(CameraFrameTest, AWindowWithoutRoomForAFrameKeepsItsFrameAndZoom) {
    // No size at all, no height, and a width of 12, less than the 20 pixels the layout keeps free.
    // Fitting a frame into such a window would give a scale of zero or less, so the earlier frame
    // and zoom have to stay.
    for (const auto& [right, bottom] : {std::pair{0, 0}, {500, 0}, {12, 300}}) {
        SCOPED_TRACE(right);
        ViewState view;
        view.renderRight = static_cast<std::int16_t>(right);
        view.renderBottom = static_cast<std::int16_t>(bottom);
        view.clientWidth = static_cast<std::int16_t>(right);
        view.clientHeight = static_cast<std::int16_t>(bottom);
        view.viewNumber = kViewCamera;
        view.zoom = 0.5f;
        CameraFrameBox frame{1, 2, 40, 30, 0.5f};
        LayoutCameraFrame(view, frame, 11);
        EXPECT_EQ(view.zoom, 0.5f);
        EXPECT_EQ(frame.width, 40.0f);
        EXPECT_EQ(frame.scale, 0.5f);
    }
}

} // namespace
