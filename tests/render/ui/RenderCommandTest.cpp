// The render command in the running program, offscreen: which windows render, an empty range,
// a dragged band rendered in wireframe, frame numbers stamped, z-buffered and traced frames,
// Esc and a closed or resized render window during a run, the DXF and QTM exports, movies
// (closed early, traced, and stopped for a missing compressor), and the preview into a window.

#include "render/ui/RenderCommand.h"

#include "app/MdiManagement.h"
#include "app/ProgramMessagePump.h"
#include "base/MessagePump.h"
#include "choreography/Choreography.h"
#include "choreography/FigurePlacement.h"
#include "choreography/SceneObjects.h"
#include "choreography/ui/AddCharacterDialog.h"
#include "choreography/ui/DirectionWindow.h"
#include "choreography/ui/RenderDriver.h"
#include "figure/ui/CharacterWindow.h"
#include "render/AviOutput.h"
#include "render/RenderSettings.h"
#include "tests/material/ImageFileTestSupport.h"
#include "tests/render/avi/MovieTools.h"
#include "tests/render/ui/RenderProgramFixture.h"

#include "platform/Keyboard.h"
#include "platform/Message.h"
#include "platform/TestSeam.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

namespace {

namespace fs = std::filesystem;
namespace seam = win::seam;

// The program's own pump with a hook before each poll, polled at every call.
class HookedPump final : public MessagePump {
public:
    // The hook runs before the waiting messages are taken, so a message it posts is handled in the
    // same poll.
    bool Pump() override {
        ++polls;
        if (hook)
            hook(polls);
        return PumpWaitingMessages();
    }
    // Gets the number of the poll, counted from 1.
    std::function<void(int)> hook;
    int polls = 0;
};

class RenderCommandTest : public RenderProgramFixture {
protected:
    // RenderProgramFixture adds no SetUp of its own, so the program's is called directly and the
    // scene is started here with this test's settings.
    void SetUp() override {
        ProgramFixture::SetUp();
        StartWithScene("RenderFormat=TGA\nRenderMode=WIREFRAME\nOutputSizePreset=MINI\n", "shot.tga");
        // The figure is loaded from a copy in the scratch folder, which leaves the sample
        // untouched.
        fs::copy(fs::path(ZENTOR_SAMPLES) / "walker", out.path / "walker");
        walker = AddFigureFromFile(window, out.Stored("walker\\walker.fig"));
        ASSERT_NE(walker, nullptr);
        Pump();
        // The interval of 0 lets a poll through at each call; with a longer one a hook could miss
        // the frame it waits for. The pump goes in after the loading, so polls counts from here.
        SetMessagePump(&pump, std::chrono::milliseconds(0));
        // Message boxes from the start and the loading are dropped, so the tests see those of
        // their renders.
        seam::TakeShownMessageBoxes();
    }
    void TearDown() override {
        // The pump is a member of this fixture, so it is taken out before the windows close and
        // before it is destroyed itself.
        SetMessagePump(nullptr);
        RenderProgramFixture::TearDown();
    }

    // Both ends belong to the range: 1 to 3 renders three frames, and 12 to 12 renders frame 12
    // alone.
    void Range(float start, float end) {
        GetChoreography()->RenderStart = start;
        GetChoreography()->RenderEnd = end;
    }

    // Width, height and the pixels of a picture file, as ImageMagick reads it.
    static std::string Identify(const fs::path& file) {
        // Error output joins the result, so a missing or unreadable file shows its message in the
        // failed comparison.
        return test::Output("/usr/bin/identify -format '%w %h' '" + file.string() + "' 2>&1");
    }
    // Gives three bytes a pixel, red first. The orientation stored in the file is applied, so row
    // 0 is the top row whichever way the file keeps its rows.
    static std::string Rgb(const fs::path& file) {
        return test::Output("/usr/bin/convert '" + file.string() + "' -auto-orient -depth 8 rgb:-");
    }

    HookedPump pump;
    Figure* walker = nullptr;
    // Latch for the hooks that close the render window. The fixture is built anew for each test,
    // so it starts out false.
    bool closed = false;
};

TEST_F(RenderCommandTest, OnlyTheDocumentWindowsThatRenderRenderAndAnEmptyRangeRendersNothing) {
    ASSERT_EQ(OpenCharacterWindow(walker, 1.0f), 0);
    Pump();
    // The character window has just been opened and is the active one; its kind is checked so that
    // the refusal below is about that kind of window.
    auto* character = dynamic_cast<DocumentView*>(ActiveWindowObject());
    ASSERT_NE(character, nullptr);
    ASSERT_EQ(character->kind, kKindCharacter);
    EXPECT_FALSE(RenderAnimation(character));
    // No poll was made, so the command was refused before a render loop ran.
    EXPECT_EQ(pump.polls, 0);
    EXPECT_FALSE(fs::exists(out.path / "shot1.tga"));

    // The start lies beyond the end. That counts as nothing to do rather than as an error, so no
    // message box appears.
    Range(5.0f, 3.0f);
    EXPECT_FALSE(RenderAnimation(window));
    EXPECT_FALSE(fs::exists(out.path / "shot5.tga"));
    EXPECT_TRUE(seam::TakeShownMessageBoxes().empty());
    EXPECT_EQ(GetRenderWindow(), nullptr);
}

TEST_F(RenderCommandTest, ABandRenderedInWireframeIsThatPartOfTheView) {
    OutputSizeMode = kOutputSizeSelection;
    // The window is drawn first so that the surface read next holds the current view to compare
    // with.
    window->Draw(0);
    const seam::Picture view = seam::ReadSurface(window->window);
    // The band reaches column 119 and row 79, so a smaller window would leave parts of it with no
    // view to compare.
    ASSERT_GT(view.width, 130);
    ASSERT_GT(view.height, 90);
    // The band's edges are inclusive: 119 - 20 + 1 is 100 columns and 79 - 30 + 1 is 50 rows, the
    // size expected of the picture.
    window->renderLeft = 20;
    window->renderTop = 30;
    window->renderRight = 119;
    window->renderBottom = 79;
    ASSERT_TRUE(RenderAnimation(window));
    EXPECT_TRUE(seam::TakeShownMessageBoxes().empty());
    const fs::path frame = out.path / "shot1.tga";
    EXPECT_EQ(Identify(frame), "100 50");
    const std::string rgb = Rgb(frame);
    ASSERT_EQ(rgb.size(), 100u * 50 * 3);
    // Lines that run out of the band are clipped at its edges, where they may step a pixel
    // aside; every other pixel is the view's own.
    const auto written = [&](int x, int y) {
        // Rows follow one another without padding: pixel (5, 2) starts at byte (2 * 100 + 5) * 3 =
        // 615.
        const std::size_t i = static_cast<std::size_t>(y * 100 + x) * 3;
        return win::RGB(static_cast<std::uint8_t>(rgb[i]), static_cast<std::uint8_t>(rgb[i + 1]),
                        static_cast<std::uint8_t>(rgb[i + 2]));
    };
    // Tells whether a colour occurs at a pixel or at one of its eight neighbours inside the
    // picture. It takes the colour source as an argument, so the same search serves the file and
    // the window.
    const auto near = [](auto colourAt, int x, int y, win::COLORREF colour, int w, int h) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (x + dx >= 0 && y + dy >= 0 && x + dx < w && y + dy < h &&
                    colourAt(x + dx, y + dy) == colour)
                    return true;
        return false;
    };
    // Maps a pixel of the band to the window: (0, 0) is the window's (20, 30).
    const auto shown = [&](int x, int y) { return view.At(20 + x, 30 + y); };
    int differing = 0;
    int lit = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x) {
            // Counts pixels that are not black; without this count two blank pictures would agree
            // and pass.
            lit += written(x, y) != 0 ? 1 : 0;
            if (written(x, y) == shown(x, y))
                continue;
            ++differing;
            // The search goes both ways. A line the view lacks fails the first check, and a line
            // missing from the file fails the second.
            EXPECT_TRUE(near(shown, x, y, written(x, y), 100, 50)) << x << "," << y;
            EXPECT_TRUE(near(written, x, y, shown(x, y), 100, 50)) << x << "," << y;
        }
    EXPECT_GT(lit, 20);
    // Fewer than 50 of the 5000 pixels, one in a hundred, may differ at all.
    EXPECT_LT(differing, 100 * 50 / 100);
    // The window's own view is as it was, and the band went back to the whole client.
    EXPECT_EQ(GetRenderWindow(), nullptr);
    // The size mode is a global; 1 is the mini size the fixture's settings ask for.
    OutputSizeMode = 1;
}

TEST_F(RenderCommandTest, FramesOfTheMiniSizeCarryTheirStampedNumbers) {
    RenderOptions |= kRenderShowFrameNumber;
    Range(12.0f, 12.0f);
    ASSERT_TRUE(RenderAnimation(window));
    // The complement is computed as an int, so it is cast back to the width of the options.
    RenderOptions &= static_cast<std::uint16_t>(~kRenderShowFrameNumber);
    const fs::path frame = out.path / "shot12.tga";
    EXPECT_EQ(Identify(frame), "80 60");
    const std::string rgb = Rgb(frame);
    ASSERT_EQ(rgb.size(), 80u * 60 * 3);
    // m = 3: the text's white lies in the band from row 3 to 18 and column 6 on (the walker's
    // white lines may be anywhere, so only the band is counted).
    int white = 0;
    for (int y = 3; y < 19; ++y)
        for (int x = 6; x < 80; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * 80 + x) * 3;
            // The bytes are plain char, which may be signed, so they are compared with a char
            // literal; against the number 0xff a signed one would not match.
            if (rgb[i] == '\xff' && rgb[i + 1] == '\xff' && rgb[i + 2] == '\xff')
                ++white;
        }
    EXPECT_GT(white, 20);
}

TEST_F(RenderCommandTest, ZBufferedAndTracedFramesAreWrittenAsPictures) {
    Range(1.0f, 2.0f);
    for (const std::uint16_t mode : {kRenderZBuffer | kRenderGouraud, kRenderRayTrace | kRenderGouraud}) {
        SCOPED_TRACE(mode);
        // The whole option word is replaced, so the wireframe bit from the settings is gone as
        // well.
        RenderOptions = mode;
        ASSERT_TRUE(RenderAnimation(window));
        EXPECT_TRUE(seam::TakeShownMessageBoxes().empty());
        for (const char* name : {"shot1.tga", "shot2.tga"}) {
            EXPECT_EQ(Identify(out.path / name), "80 60") << name;
            // Removed so that the second mode has to write its own files instead of passing on
            // those of the first.
            fs::remove(out.path / name);
        }
        EXPECT_FALSE(IsSceneRendering());
    }
    // Back to the wireframe mode of the fixture's settings, with Gouraud as the shading.
    RenderOptions = kRenderWireframe | kRenderGouraud;
}

TEST_F(RenderCommandTest, ClosingTheRenderWindowStopsAfterTheFrameWithTheFramesSoFar) {
    // The range goes well past the frame at which the run is stopped, so a run that ignored the
    // close would leave shot3 and more.
    Range(1.0f, 5.0f);
    // Closed while frame 2 is written: the render window is asked once.
    pump.hook = [this](int) {
        // The file of frame 2 is the signal. The latch keeps later polls from posting the close
        // again while the window is still there.
        if (fs::exists(out.path / "shot2.tga") && GetRenderWindow() != nullptr && !closed) {
            closed = true;
            win::PostMessage(GetRenderWindow(), win::WM_CLOSE, 0, 0);
        }
    };
    // A stopped run still counts as a success when at least one frame was completed.
    EXPECT_TRUE(RenderAnimation(window));
    EXPECT_TRUE(fs::exists(out.path / "shot1.tga"));
    EXPECT_TRUE(fs::exists(out.path / "shot2.tga"));
    EXPECT_FALSE(fs::exists(out.path / "shot3.tga"));
    EXPECT_EQ(GetRenderWindow(), nullptr);
    // The direction window has to accept input again after a run that was cut short.
    EXPECT_TRUE(win::IsWindowEnabled(window->window));
    // Esc does the same.
    fs::remove(out.path / "shot1.tga");
    // shot1 was removed above, so its return shows that the second run has finished frame 1. From
    // then on Esc is posted at each poll for as long as the render window lives.
    pump.hook = [this](int) {
        if (fs::exists(out.path / "shot1.tga") && GetRenderWindow() != nullptr)
            win::PostMessage(GetRenderWindow(), win::WM_KEYDOWN, win::VK_ESCAPE, 0);
    };
    EXPECT_TRUE(RenderAnimation(window));
    EXPECT_TRUE(fs::exists(out.path / "shot1.tga"));
    // Stopped before the first frame, nothing was completed.
    fs::remove(out.path / "shot1.tga");
    // Esc is posted as soon as there is a render window, without waiting for a file, and the
    // result turns to false.
    pump.hook = [](int) {
        if (GetRenderWindow() != nullptr)
            win::PostMessage(GetRenderWindow(), win::WM_KEYDOWN, win::VK_ESCAPE, 0);
    };
    EXPECT_FALSE(RenderAnimation(window));
    EXPECT_FALSE(fs::exists(out.path / "shot1.tga"));
}

TEST_F(RenderCommandTest, AResizedRenderWindowChangesNoFrame) {
    Range(1.0f, 3.0f);
    win::RECT client{};
    // Poll 1 measures the client area before poll 2 changes it. The run is over when
    // RenderAnimation returns, so the hook may hold a reference to the local rectangle.
    pump.hook = [&client](int poll) {
        if (poll == 1 && GetRenderWindow() != nullptr)
            win::GetClientRect(GetRenderWindow(), &client);
        if (poll == 2 && GetRenderWindow() != nullptr)
            win::MoveWindow(GetRenderWindow(), 10, 10, 300, 400, win::TRUE);
    };
    ASSERT_TRUE(RenderAnimation(window));
    // The window was made with a client of the output's size.
    EXPECT_EQ(client.right - client.left, 80);
    EXPECT_EQ(client.bottom - client.top, 60);
    // Had the frames followed the window, those after the move would not be 80 by 60.
    for (const char* name : {"shot1.tga", "shot2.tga", "shot3.tga"})
        EXPECT_EQ(Identify(out.path / name), "80 60") << name;
}

TEST_F(RenderCommandTest, AFrameRateOfNoneLeavesEveryFrameItsLength) {
    const std::uint16_t rate = RenderFrameRate;
    RenderFrameRate = 0;
    const bool rendered = RenderAnimation(window);
    // The global is put back before the checks, so a failure cannot leave a rate of 0 to later
    // tests.
    RenderFrameRate = rate;
    EXPECT_TRUE(rendered);
    // A length derived by dividing by the rate of 0 would be infinite, which isfinite catches.
    EXPECT_TRUE(std::isfinite(GetChoreography()->SecondsPerFrame));
    EXPECT_GT(GetChoreography()->SecondsPerFrame, 0.0f);
}

// A step that does not advance renders every frame of the range once, in each output.
TEST_F(RenderCommandTest, AStepOfNoneOrLessStepsByOneFrame) {
    Range(1.0f, 2.0f);
    // A folder of its own, so that the check for emptiness below also finds files nobody expected.
    GetChoreography()->OutputName = out.Stored("steps\\walk.tga");
    for (const float step : {0.0f, -2.0f}) {
        SCOPED_TRACE(step);
        GetChoreography()->RenderStep = step;
        // The output name ends in .tga throughout; the format chosen here decides the extension of
        // the files written.
        OutputFormat = kOutputTga;
        EXPECT_TRUE(RenderAnimation(window));
        OutputFormat = kOutputDxf;
        EXPECT_TRUE(RenderAnimation(window));
        OutputFormat = kOutputQtm;
        EXPECT_TRUE(RenderAnimation(window));
        // Removing returns true when the file existed, so this one call checks for the file and
        // clears it for the next step value.
        for (const char* name : {"walk1.tga", "walk2.tga", "walk1.dxf", "walk2.dxf", "walk.qtm"})
            EXPECT_TRUE(fs::remove(out.path / "steps" / name)) << name;
        EXPECT_TRUE(fs::is_empty(out.path / "steps"));
    }
    OutputFormat = kOutputTga;
    GetChoreography()->RenderStep = 1.0f;
}

// The copy shows what the window shows, in the output's size.
TEST(FrameRenderCopyTest, TheCopyIsFramedForTheOutput) {
    // This test has no fixture, so it saves the three globals itself and puts them back at its
    // end.
    const std::int16_t width = RenderWidth;
    const std::int16_t height = RenderHeight;
    const std::uint16_t mode = OutputSizeMode;
    RenderWidth = 320;
    RenderHeight = 240;
    OutputSizeMode = 2;
    // The framing works on a plain ViewState, so no window has to exist.
    ViewState window;
    window.TakeClientRect(0, 0, 640, 480);
    window.renderRight = 640;
    window.renderBottom = 480;
    window.zoom = 0.5f;
    window.panX = 10.0f;
    ViewState copy = window;
    OutputFraming out = FrameRenderCopy(window, copy, false, 19);
    EXPECT_EQ(out.width, 320);
    EXPECT_EQ(out.height, 240);
    // The output is half as wide as the window, 320 to 640, so the zoom halves from 0.5 to 0.25.
    EXPECT_FLOAT_EQ(copy.zoom, 0.25f);
    // The right edge of the copy is inclusive: a width of 320 ends at column 319, and its centre
    // is 160.
    EXPECT_EQ(copy.renderRight, 319);
    EXPECT_EQ(copy.centreX, 160);
    EXPECT_NEAR(copy.panX, 10.0f, 1.0f); // the rectangle's centre is the window's
    // A band without width or height keeps the zoom rather than divide by 0.
    for (const auto& [right, bottom] : {std::pair{0, 480}, std::pair{640, 0}}) {
        window.renderRight = static_cast<std::int16_t>(right);
        window.renderBottom = static_cast<std::int16_t>(bottom);
        // FrameRenderCopy changes the copy, so each case starts again from the window's state.
        copy = window;
        FrameRenderCopy(window, copy, false, 19);
        EXPECT_TRUE(std::isfinite(copy.zoom));
        EXPECT_GT(copy.zoom, 0.0f);
    }
    // The camera view: the output frame's scale, whatever the window's size; a client
    // smaller than the frame's borders keeps the zoom.
    window.renderRight = 640;
    window.renderBottom = 480;
    window.viewNumber = kViewCamera;
    copy = window;
    FrameRenderCopy(window, copy, false, 19);
    EXPECT_NEAR(copy.zoom, 0.5f, 0.01f);
    // A client of 12 by 9 leaves no room inside the camera frame's borders, so it gives no scale
    // to work from.
    window.TakeClientRect(0, 0, 12, 9);
    copy = window;
    FrameRenderCopy(window, copy, false, 19);
    EXPECT_TRUE(std::isfinite(copy.zoom));
    // Selection in wireframe: the band's corner becomes the copy's origin.
    OutputSizeMode = kOutputSizeSelection;
    window.TakeClientRect(0, 0, 640, 480);
    window.viewNumber = kViewTop;
    window.renderLeft = 20;
    window.renderTop = 30;
    window.renderRight = 119;
    window.renderBottom = 79;
    copy = window;
    out = FrameRenderCopy(window, copy, true, 19);
    EXPECT_EQ(out.width, 100);
    EXPECT_EQ(out.height, 50);
    EXPECT_EQ(copy.renderLeft, 0);
    EXPECT_EQ(copy.renderRight, 99);
    // The corner's pixels are divided by the zoom: 20 / 0.5 is 40, which takes panX from 10 to
    // -30. Down the window counts the other way, so 30 / 0.5 = 60 is added to panY.
    EXPECT_FLOAT_EQ(copy.panX, window.panX - 20.0f / window.zoom);
    EXPECT_FLOAT_EQ(copy.panY, window.panY + 30.0f / window.zoom);
    RenderWidth = width;
    RenderHeight = height;
    OutputSizeMode = mode;
}

TEST_F(RenderCommandTest, TheDxfExportWritesAFileAFrameAndTheQtmExportOne) {
    Range(1.0f, 3.0f);
    OutputFormat = kOutputDxf;
    GetChoreography()->OutputName = out.Stored("dxf\\walk.dxf");
    ASSERT_TRUE(RenderAnimation(window));
    for (const char* name : {"walk1.dxf", "walk2.dxf", "walk3.dxf"}) {
        // 3DFACE is the DXF entity for a flat face; finding one shows that the file holds geometry
        // and not just a header.
        const std::string text = test::ReadWholeFile(out.path / "dxf" / name);
        EXPECT_NE(text.find("3DFACE"), std::string::npos) << name;
    }
    OutputFormat = kOutputQtm;
    GetChoreography()->OutputName = out.Stored("qtm\\walk.qtm");
    ASSERT_TRUE(RenderAnimation(window));
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(out.path / "qtm")) {
        ++files;
        // Three frames, each with its segments; the surfaces' tables come with the first.
        const std::string text = test::ReadWholeFile(entry.path());
        // The start of the second frame divides the text, so the later searches cannot be
        // satisfied by the first frame.
        const std::size_t second = text.find("FRAME 2\n");
        // A backward search limited to position 0 finds the text there or nowhere, so this means
        // that the file starts with it.
        EXPECT_EQ(text.rfind("FRAME 1\n", 0), 0u);
        ASSERT_NE(second, std::string::npos);
        EXPECT_NE(text.find("FRAME 3\n", second), std::string::npos);
        EXPECT_NE(text.find("TRANSFORM", second), std::string::npos);
        // The first frame carries the surfaces' tables and takes more than half the file, so the
        // two later frames together are shorter than it.
        EXPECT_GT(second, text.size() / 2);
    }
    // The export keeps one file for the whole range instead of numbering its names.
    EXPECT_EQ(files, 1u);
    EXPECT_TRUE(seam::TakeShownMessageBoxes().empty());
    OutputFormat = kOutputTga;
}

TEST_F(RenderCommandTest, AMovieRenderWritesItsFramesIntoOneAviFile) {
    Range(1.0f, 3.0f);
    OutputFormat = kOutputAvi;
    GetChoreography()->OutputName = out.Stored("walk.avi");
    ASSERT_TRUE(RenderAnimation(window));
    // The file has to be closed when the command returns, as the probe below reads it from another
    // program.
    EXPECT_FALSE(IsAviOpen());
    EXPECT_TRUE(seam::TakeShownMessageBoxes().empty());
    auto probed = test::Probe(out.path / "walk.avi");
    EXPECT_EQ(probed["error"], "");
    EXPECT_EQ(probed["codec_name"], "rawvideo");
    EXPECT_EQ(probed["width"], "80");
    EXPECT_EQ(probed["height"], "60");
    // The frames are counted by reading them, so this does not rest on a number in the header.
    EXPECT_EQ(probed["nb_read_frames"], "3");
    OutputFormat = kOutputTga;
}

TEST_F(RenderCommandTest, ClosingTheRenderWindowLeavesAMovieOfTheFramesSoFar) {
    Range(1.0f, 6.0f);
    OutputFormat = kOutputAvi;
    GetChoreography()->OutputName = out.Stored("walk.avi");
    // Closed from the third frame on, until the run stops (a poll inside a frame takes the
    // close without stopping it): the third frame is the last.
    pump.hook = [&](int) {
        // The title of the render window names the current frame, which the hook uses as its
        // signal: an AVI leaves no file per frame to look for.
        char title[256] = {};
        if (GetRenderWindow() != nullptr)
            win::GetWindowText(GetRenderWindow(), title, sizeof title);
        if (std::string(title).find("Frame: 3") != std::string::npos)
            closed = true;
        if (closed && GetRenderWindow() != nullptr)
            win::PostMessage(GetRenderWindow(), win::WM_CLOSE, 0, 0);
    };
    EXPECT_TRUE(RenderAnimation(window));
    // Makes sure that the hook saw frame 3; otherwise the run would not have been stopped by it.
    EXPECT_TRUE(closed);
    EXPECT_FALSE(IsAviOpen());
    auto probed = test::Probe(out.path / "walk.avi");
    EXPECT_EQ(probed["error"], "");
    // Three of the six frames, in a file that was still finished properly and can be read.
    EXPECT_EQ(probed["nb_read_frames"], "3");
    OutputFormat = kOutputTga;
}

TEST_F(RenderCommandTest, AMovieWithAMissingCompressorStopsBeforeItStarts) {
    OutputFormat = kOutputAvi;
    GetChoreography()->OutputName = out.Stored("walk.avi");
    const AviOptionsRecord saved = AviOptions;
    AviOptions.handler = 0x5A5A5A5A; // "ZZZZ"
    int renderWindows = 0;
    // Counts the polls at which a render window exists; 0 at the end means that none was seen
    // during the attempt.
    pump.hook = [&](int) { renderWindows += GetRenderWindow() != nullptr ? 1 : 0; };
    EXPECT_FALSE(RenderAnimation(window));
    // Restored before the assertions, so that a failure does not leave the unknown compressor to
    // later tests.
    AviOptions = saved;
    const auto boxes = seam::TakeShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    // The message names the compressor by its four characters.
    EXPECT_NE(boxes[0].text.find("ZZZZ"), std::string::npos) << boxes[0].text;
    EXPECT_EQ(renderWindows, 0);
    EXPECT_FALSE(fs::exists(out.path / "walk.avi"));
    OutputFormat = kOutputTga;
}

TEST_F(RenderCommandTest, TracedFramesOfAMovieComeFromTheWorkFile) {
    Range(1.0f, 2.0f);
    OutputFormat = kOutputAvi;
    RenderOptions = kRenderRayTrace | kRenderGouraud;
    GetChoreography()->OutputName = out.Stored("traced.avi");
    ASSERT_TRUE(RenderAnimation(window));
    RenderOptions = kRenderWireframe | kRenderGouraud;
    OutputFormat = kOutputTga;
    auto probed = test::Probe(out.path / "traced.avi");
    EXPECT_EQ(probed["error"], "");
    EXPECT_EQ(probed["nb_read_frames"], "2");
    // The decoded frames hold blue first, while the work file is converted to red first.
    const auto frames = test::DecodeWithFfmpeg(out.path / "traced.avi", 80, 60);
    ASSERT_EQ(frames.size(), 2u);
    // The last frame is the one the work file holds, its alpha dropped.
    const std::string work =
        test::Output("/usr/bin/convert '" + (out.path / "temp" / "temp.tga").string() +
                     "' -alpha off -auto-orient -depth 8 rgb:-");
    ASSERT_EQ(work.size(), frames[1].size());
    // Steps by whole pixels and compares the red bytes: offset i in the work file's pixels, offset
    // i + 2 in the movie's.
    for (std::size_t i = 0; i < work.size(); i += 3)
        ASSERT_EQ(static_cast<std::uint8_t>(work[i]), frames[1][i + 2]) << i;
}

TEST_F(RenderCommandTest, APreviewDrawsIntoTheWindow) {
    ToolMode = kToolModePreviewArea;
    for (const std::uint16_t options : {kRenderZBuffer | kRenderGouraud, kRenderRayTrace | kRenderGouraud}) {
        SCOPED_TRACE(options);
        QuickRenderOptions = options;
        // A known fill colour makes the drawing countable: a pixel that no longer has it was
        // painted by the preview.
        window->FillClient(0x123456);
        EXPECT_TRUE(PreviewInWindow(window));
        const seam::Picture shown = seam::ReadSurface(window->window);
        int changed = 0;
        for (win::COLORREF pixel : shown.pixels)
            changed += pixel != 0x123456 ? 1 : 0;
        // More than half the client must have changed, so a preview that paints a corner or just
        // the figure's lines is not enough.
        EXPECT_GT(changed, shown.width * shown.height / 2);
        EXPECT_FALSE(IsSceneRendering());
    }
    // Both are globals and outlive this test.
    ToolMode = 11;
    QuickRenderOptions = kRenderZBuffer | kRenderGouraud;
}

} // namespace
