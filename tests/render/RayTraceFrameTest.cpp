// Traced frames and their files: the work file, the numbered output file with its developer
// area, the error table, memory recovery mid-frame, and the same frame on several threads.

#include "render/RayTraceFrame.h"

#include "base/ErrorLog.h"
#include "base/Files.h"
#include "base/Memory.h"
#include "base/Projects.h"
#include "base/UserInteraction.h"
#include "choreography/Choreography.h"
#include "choreography/Light.h"
#include "render/RenderErrors.h"
#include "render/RenderMemory.h"
#include "render/RenderTree.h"
#include "render/TgaFile.h"
#include "render/TracePixel.h"
#include "tests/base/FileTestSupport.h"
#include "tests/material/ImageFileTestSupport.h"
#include "tests/render/FrameTestSupport.h"
#include "tests/render/ShadingTestSupport.h"
#include "tests/render/TgaTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

namespace fs = test::fs;

// Lowest byte first, whatever the byte order of the machine: 0x564F524E becomes 4E 52 4F 56, which
// reads "NROV" in the file.
void Put32(std::string& bytes, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The bit pattern goes through memcpy into an integer, so the value is stored exactly: 1.5f is
// 0x3FC00000 and is written as 00 00 C0 3F.
void PutFloat(std::string& bytes, float f) {
    std::uint32_t v;
    std::memcpy(&v, &f, 4);
    Put32(bytes, v);
}

// The extension area and footer a rendered frame ends with.
std::string Trailer(std::size_t offset, std::uint32_t developer, const float background[3],
                    float aspect, int bits) {
    // The area is 495 bytes and the footer 26: two 4-byte offsets, 17 characters of signature and
    // a closing zero. Fields not set below stay zero, and since the tests compare whole files,
    // those zeros are checked too.
    std::string area(495, '\0');
    test::PutLittle16(area, 0, 495);
    area.replace(426, 10, "Quillframe");
    test::PutLittle16(area, 467, 200);
    area[469] = 32;
    // The scene keeps its colours blue first, while this field wants red first, so the three
    // channels are written in reverse. The cast truncates, for example 0.6 x 255 to 153.
    area[471] = static_cast<char>(static_cast<int>(background[2] * 255.0f));
    area[472] = static_cast<char>(static_cast<int>(background[1] * 255.0f));
    area[473] = static_cast<char>(static_cast<int>(background[0] * 255.0f));
    // The aspect is stored as a fraction over 100: 1.25 gives 125 / 100.
    test::PutLittle16(area, 474, static_cast<std::uint32_t>(aspect * 100.0f));
    test::PutLittle16(area, 476, 100);
    area[494] = bits > 24 ? 4 : 0;
    std::string footer;
    // The offset of this area comes first, then that of the developer area, where 0 says that
    // there is none. Callers pass the size of the file so far, because the area starts right
    // behind what they have built.
    Put32(footer, static_cast<std::uint32_t>(offset));
    Put32(footer, developer);
    footer += "TRUEVISION-XFILE.";
    footer += '\0';
    return area + footer;
}

// Frames go into a scratch directory, with the project path pointed at its temp folder. The scene
// starts without objects or lights, so its pixels are plain background and the expected files can
// be built byte by byte.
class RayTraceFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The project path is global to the process; TearDown puts it back so that later tests do
        // not write into a deleted directory.
        saved = GetCurrentProjectPath();
        SetCurrentProjectPath(scratch.Stored("temp"));
        scene.FrameNumber = 7.0f;
        scene.Background[0] = 0.2f;
        scene.Background[1] = 0.4f;
        scene.Background[2] = 0.6f;
        scene.Projection = kPerspectiveProjection;
        scene.FocalDistance = 300.0f;
        Region(-1, 0, 1, 1); // 3 x 2
    }
    void TearDown() override { SetCurrentProjectPath(saved); }

    // Both edges belong to the region, so the width is right - left + 1: -1 to 1 is three pixels,
    // 4 to 4 is one, and 0 to -1 is none.
    void Region(int left, int bottom, int right, int top) {
        scene.RenderRegion = {static_cast<std::int16_t>(left), static_cast<std::int16_t>(bottom),
                              static_cast<std::int16_t>(right), static_cast<std::int16_t>(top)};
    }

    // The frame number goes into the output name: with FrameNumber 7, out\shot.tga is written as
    // out/shot7.tga. The view is 40 x 30 and the aspect 1.25, which the call also stores in the
    // scene.
    std::int16_t Render(int mode, int threads = 1, const RenderTemplate* picture = nullptr) {
        return RayTraceFrame(scene, mode, scratch.Stored("out\\shot.tga"), 40, 30, 1.25f,
                             cameraPosition, cameraMatrix, 1.0f, picture, threads);
    }

    std::string File(const std::string& below) const {
        return test::ReadWholeFile(scratch.path / below);
    }

    test::ScratchDirectory scratch;
    String saved;
    ChoreographyRecord scene;
    Vector3 cameraPosition{0.0f, 0.0f, 400.0f};
    // Looking down: the camera's z is the scene's -z, its y the scene's -y.
    Matrix4x3 cameraMatrix{{1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0}};
};

TEST_F(RayTraceFrameTest, TheWorkFileHoldsTheFrameWithItsProgressMarker) {
    ASSERT_EQ(Render(kRenderToWorkFile), 0);
    std::string expected = test::TgaHeaderBytes(3, 2, 32);
    // Bytes 3 to 7 of a TGA header describe a colour map. A true-colour file has none, which
    // leaves them free for the progress marker. Rows are traced from the top, y = 1, down to y =
    // 0, so a finished file holds 0.
    expected[5] = 7; // the frame
    expected[7] = 0; // the last row's y
    // Six uncompressed pixels, blue first: 0.2, 0.4 and 0.6 times 255 are 51, 102 and 153. Alpha
    // is 0 because no ray hits anything. The braces keep that zero byte, which a C string would
    // lose.
    for (int i = 0; i < 6; ++i)
        expected += std::string{51, 102, static_cast<char>(153), 0};
    // Trailer receives the size before the append, which is where the extension area begins. The
    // work file has no developer area, hence the 0.
    expected += Trailer(expected.size(), 0, scene.Background, 1.25f, 32);
    EXPECT_EQ(File("temp/temp.tga"), expected);
    EXPECT_FLOAT_EQ(scene.FrameAspect, 1.25f);
    EXPECT_FALSE(fs::exists(scratch.path / "out"));
}

TEST_F(RayTraceFrameTest, TheNumberedFileIsRunLengthEncodedWithItsDeveloperArea) {
    // Nearly all the numbers differ, so a swapped field or a light written out of order shows up
    // in the comparison. The second light keeps its default target.
    LightRecord second;
    second.position = {-1.0f, 0.0f, 8.0f};
    second.colour = {0.5f, 0.25f, 1.0f};
    LightRecord first;
    first.position = {1.0f, 2.0f, 3.0f};
    first.target = {4.0f, 5.0f, 6.0f};
    first.colour = {0.1f, 0.2f, 0.3f};
    first.next = &second;
    scene.Lights = &first;
    scene.RenderReserved = 1.5f;
    scene.FocusSetting = -2.0f;
    // Element 9 is the x translation, so scene points arrive in camera space as (x + 10, -y, -z).
    cameraMatrix.m[9] = 10.0f; // the lights as the camera sees them
    for (const int bits : {24, 32}) {
        SCOPED_TRACE(bits);
        scene.OutputBits = bits == 32 ? kOutputAlpha : 0;
        ASSERT_EQ(Render(kRenderToNumberedFile), 0);
        // Image type 10 is run-length encoded true colour.
        std::string expected = test::TgaHeaderBytes(3, 2, bits, 10);
        for (int row = 0; row < 2; ++row) {
            // The high bit marks a run and the low seven bits hold its length less one: 0x82 is a
            // run of 2 + 1 pixels. Each row has a packet of its own, although all six pixels are
            // alike and would fit in one.
            expected += static_cast<char>(0x82); // three pixels alike
            expected += std::string{51, 102, static_cast<char>(153)};
            if (bits == 32)
                expected += '\0';
        }
        // The developer area begins right after the packets, at 18 + 2 x 4 = 26 for 24 bits and 18
        // + 2 x 5 = 28 for 32. The footer must carry this offset.
        const std::size_t developer = expected.size();
        Put32(expected, 0x564F524E);
        EXPECT_EQ(expected.substr(developer, 4), "NROV");
        Put32(expected, 2);
        PutFloat(expected, 1.5f);
        PutFloat(expected, -2.0f);
        PutFloat(expected, 300.0f);
        // Two lights follow in list order, nine floats each: position, target, colour.
        Put32(expected, 2);
        // The first position (1, 2, 3) becomes (11, -2, -3) and its target (4, 5, 6) becomes (14,
        // -5, -6). The second light's default target, the origin, lands at (10, 0, 0). Colours are
        // written with their components reversed: (0.1, 0.2, 0.3) as 0.3, 0.2, 0.1.
        for (float v : {11.0f, -2.0f, -3.0f, 14.0f, -5.0f, -6.0f, 0.3f, 0.2f, 0.1f, 9.0f, 0.0f,
                        -8.0f, 10.0f, 0.0f, 0.0f, 1.0f, 0.25f, 0.5f})
            PutFloat(expected, v);
        expected += Trailer(expected.size(), static_cast<std::uint32_t>(developer),
                            scene.Background, 1.25f, bits);
        EXPECT_EQ(File("out/shot7.tga"), expected);
        // The work file is finished too.
        const std::string work = File("temp/temp.tga");
        // The work file keeps four bytes a pixel and no developer area, even when the output has
        // 24 bits: 18 + 24 + 495 + 26 = 563 bytes.
        EXPECT_EQ(work.size(), 18u + 6 * 4 + 495 + 26);
        // The last 18 bytes are the signature, its full stop and a zero, so the 16 letters start
        // 18 from the end.
        EXPECT_EQ(work.substr(work.size() - 18, 16), "TRUEVISION-XFILE");
    }
}

// What the render window's repaint sees while it is run from the message queue.
class RepaintLooks final : public MessagePump {
public:
    // The object is the message pump for as long as it lives, so its scope decides which frames it
    // watches.
    RepaintLooks() { SetMessagePump(this, {}); }
    ~RepaintLooks() override { SetMessagePump(nullptr); }
    // Takes down the state a repaint would find at this moment, the work file's handle and the row
    // in progress. Returning false lets the frame run on to its end.
    bool Pump() override {
        handles.push_back(RenderWorkFile());
        rows.push_back(GetProgressPosition().row);
        return false;
    }
    std::vector<int> handles;
    std::vector<int> rows;
};

TEST_F(RayTraceFrameTest, TheRepaintFindsTheWorkFileWhileTheFrameIsTraced) {
    {
        RepaintLooks repaint;
        ASSERT_EQ(Render(kRenderToWorkFile), 0);
        // The pump runs once for each pixel of the 3 x 2 region.
        ASSERT_EQ(repaint.handles.size(), 6u);
        for (int handle : repaint.handles)
            EXPECT_NE(handle, -1);
        // Three calls during the upper row, y = 1, then three during the lower one.
        EXPECT_EQ(repaint.rows, (std::vector<int>{1, 1, 1, 0, 0, 0}));
    }
    // Once the frame is over the handle is -1 again, so a later repaint finds no file.
    EXPECT_EQ(RenderWorkFile(), -1);
}

TEST_F(RayTraceFrameTest, AOnePixelRegionMakesOnePixelFiles) {
    Region(4, -2, 4, -2);
    ASSERT_EQ(Render(kRenderToNumberedFile), 0);
    // Bytes 12 to 15 hold width and height, low byte first. The explicit length keeps the zeros,
    // at the first of which the string would otherwise end.
    EXPECT_EQ(File("temp/temp.tga").substr(12, 4), std::string("\1\0\1\0", 4));
    EXPECT_EQ(File("out/shot7.tga").substr(12, 4), std::string("\1\0\1\0", 4));
}

TEST_F(RayTraceFrameTest, TheViewModeWritesNothingAndLeavesTheOldFilesDeleted) {
    // The first four are the names a new frame clears away; keep.tga shows that other files in the
    // folder are left alone.
    for (const char* name : {"temp.tga", "shadow.tga", "noshadow.tga", "depth.tga", "keep.tga"})
        test::WriteWholeFile(scratch.path / "temp" / name, "old");
    test::ViewIntoMemory view(40, 30);
    Region(-4, -3, 3, 4);
    ASSERT_EQ(Render(kRenderIntoView), 0);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(scratch.path / "temp"))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"keep.tga"});
    EXPECT_FALSE(fs::exists(scratch.path / "out"));
    EXPECT_FALSE(view.frame.drawn.empty());
}

TEST_F(RayTraceFrameTest, FilesThatCannotBeMadeGiveTheirCodes) {
    // An ordinary file stands where a directory would be needed, so nothing can be created below
    // it.
    test::WriteWholeFile(scratch.path / "plain", "a file, not a directory");
    String saved = GetCurrentProjectPath();
    SetCurrentProjectPath(scratch.Stored("plain\\temp"));
    EXPECT_EQ(Render(kRenderToWorkFile), kRenderCannotOpen);
    // With the work file possible again, the second failure can come from the output path alone,
    // which is what tells the two codes apart.
    SetCurrentProjectPath(saved);
    EXPECT_EQ(RayTraceFrame(scene, kRenderToNumberedFile, scratch.Stored("plain\\shot.tga"), 40,
                            30, 1.0f, cameraPosition, cameraMatrix, 1.0f, nullptr, 1),
              kRenderCannotSave);
}

TEST_F(RayTraceFrameTest, ARegionWithoutPixelsRendersNothing) {
    // From 0 to -1 across and from 1 to 0 upwards: both sides count zero pixels. That is success,
    // not an error, and it returns before any file is made.
    Region(0, 1, -1, 0);
    EXPECT_EQ(Render(kRenderToNumberedFile), 0);
    EXPECT_FALSE(fs::exists(scratch.path / "temp" / "temp.tga"));
    EXPECT_FALSE(fs::exists(scratch.path / "out"));
}

// What the user is told.
class Told final : public UserInteraction {
public:
    // Stands in for the user interface while it lives and writes down each box as text, so a whole
    // message can be compared at once.
    Told() { SetUserInteraction(this); }
    ~Told() override { SetUserInteraction(nullptr); }
    std::int16_t MessageById(std::uint16_t caption, std::uint16_t textId, std::int16_t type) override {
        // The # marks a text given by its number; MessageText leaves it out. "301 #231 0" is
        // therefore caption 301, text 231, type 0.
        boxes.push_back(std::to_string(caption) + " #" + std::to_string(textId) + " " +
                        std::to_string(type));
        return 1;
    }
    std::int16_t MessageText(std::uint16_t caption, const String& text, std::int16_t type) override {
        boxes.push_back(std::to_string(caption) + " " + text.CStr() + " " + std::to_string(type));
        return 1;
    }
    std::vector<std::string> boxes;
};

TEST_F(RayTraceFrameTest, TheErrorTableTellsTheUserAndTheLog) {
    struct Case {
        std::int16_t code;
        const char* box; // empty: none
        const char* log;
    };
    // Codes 0 and 110 stay silent. Codes 800 to 803 share one box and differ only in the log, and
    // a code without an entry, such as 999, is shown as its number.
    const Case cases[] = {
        {0, "", ""},
        {110, "", ""},
        {107, "301 #231 0", "Increase Memory=# in VORN.INI"},
        {108, "301 #234 0", "Can Not Save File!"},
        {109, "301 Can Not Load File! 0", "Can Not Load File!"},
        {111, "301 #230 0", "Can Not Open File!"},
        {400, "301 #236 0", "Invalid IFF!"},
        {704, "301 #233 0", "No Objects To Render!"},
        {800, "301 #3 0", "Object Memory!"},
        {801, "301 #3 0", "Anim Memory!"},
        {802, "301 #3 0", "Buffer Line Memory!"},
        {803, "301 #3 0", "Binnode Memory!"},
        {999, "301 999\n 0", "999\n"},
    };
    EnableErrorLog();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Each case starts without a log, so the silent codes can be checked by the file's absence
        // and the others by how it begins.
        fs::remove(scratch.path / "temp" / "ERROR");
        fs::create_directories(scratch.path / "temp");
        Told told;
        ReportRenderError(c.code);
        if (*c.box == '\0') {
            EXPECT_TRUE(told.boxes.empty());
            EXPECT_FALSE(fs::exists(scratch.path / "temp" / "ERROR"));
        } else {
            EXPECT_EQ(told.boxes, std::vector<std::string>{c.box});
            // A match at position 0 is a prefix test: the log may go on after the expected text.
            EXPECT_EQ(File("temp/ERROR").rfind(c.log, 0), 0u) << File("temp/ERROR");
        }
    }
    DisableErrorLog();
}

// ---- traced scenes ------------------------------------------------------------------------

// A reflecting floor, a shiny sphere and a patch above it, lit by a bulb that casts shadows.
class TracedScene {
public:
    // The materials are handed to the shading scene by address. They are declared before it, so
    // they are destroyed after it.
    explicit TracedScene(ChoreographyRecord& scene)
        : floor(test::Matte(0.3f, 0.6f, 0.3f, 0.1f)), ball(test::Matte(0.8f, 0.2f, 0.2f, 0.1f)),
          roof(test::Matte(0.1f, 0.7f, 0.9f, 0.2f)) {
        floor.node->surface.reflectivity[0] = floor.node->surface.reflectivity[1] =
            floor.node->surface.reflectivity[2] = 0.4f;
        floor.node->surface.presence |= kPresenceReflectivity;
        ball.node->surface.specularity = 0.8f;
        ball.node->surface.presence |= kPresenceSpecularity;
        shading.AddSquare(-100.0f, -100.0f, 200.0f, 0.0f, &floor);
        shading.AddSphere({10.0f, -5.0f, 20.0f}, 20.0f, &ball);
        // A roof of bumpy patches over the left half, whose pieces fill several blocks.
        std::vector<test::PatchSource> patches;
        // Eighteen patches of 10 x 10 units cover x from -30 to 0 and y from -30 to 30, at heights
        // between 57 and 63.
        for (int j = 0; j < 6; ++j)
            for (int i = 0; i < 3; ++i)
                patches.push_back(test::HeightFieldPatch(
                    [](float x, float y) {
                        return 60.0f + 3.0f * std::sin(x / 3.0f) * std::cos(y / 4.0f);
                    },
                    -30.0f + 10.0f * static_cast<float>(i), -30.0f + 10.0f * static_cast<float>(j),
                    10.0f));
        shading.AddPatches(std::move(patches), &roof);
        shading.AddLight(kLightBulb, {60.0f, -60.0f, 300.0f}, {0.0f, 0.0f, 1.0f}, 1e6f);
        // Everything must have been added by now. The light list taken from the result belongs to
        // this object, so the scene may be traced only while it lives.
        shading.Build();
        scene.Lights = shading.scene.Lights;
        scene.RenderFlags = kTraceShadows | kTraceReflections;
        scene.Figures = nullptr;
    }
    // The render tree is shared by the whole process and must not keep pieces of this scene for
    // the next test.
    ~TracedScene() { ResetRenderTree(); }

    test::Material floor;
    test::Material ball;
    test::Material roof;
    test::ShadingScene shading;
};

// All that a frame leaves behind, so that two runs can be compared in full.
struct FrameOutcome {
    std::int16_t result = 0;
    std::string work;
    std::string numbered;
    std::vector<test::MemoryFrame::Drawn> drawn;
};

// What the pieces of the last frame hold: the memory their reset gives back.
std::uint64_t PieceBytes() {
    // The first total has to be taken before the reset. Calling this empties the tree, so the next
    // trace builds its pieces afresh.
    const std::uint64_t before = CountedTotal();
    ResetRenderTree();
    return before - CountedTotal();
}

class TracedFrameTest : public RayTraceFrameTest {
protected:
    void SetUp() override {
        // The base sets its own 3 x 2 region, so it has to run before the larger one is chosen.
        RayTraceFrameTest::SetUp();
        Region(-12, -9, 11, 8); // 24 x 18
    }

    // The test's camera for single samples.
    TraceFrame Camera() {
        TraceFrame frame;
        // The frame points at the fixture's scene rather than copying it, so a later change to the
        // scene reaches samples taken with the same frame.
        frame.scene = &scene;
        frame.cameraPosition = cameraPosition;
        frame.cameraRotation = CameraRotation(cameraMatrix);
        return frame;
    }

    FrameOutcome Trace(int mode, std::uint8_t antiAlias, int threads,
                       const RenderTemplate* picture = nullptr) {
        // Each run starts with no pieces from the one before, and with the old output removed, so
        // a stale file cannot pass for a new result.
        ResetRenderTree();
        fs::remove(scratch.path / "out" / "shot7.tga");
        test::ViewIntoMemory view(40, 30);
        scene.AntiAliasKind = antiAlias;
        FrameOutcome outcome;
        outcome.result = Render(mode, threads, picture);
        // The view mode writes no files, so its text stays empty and the drawn pixels carry the
        // comparison.
        outcome.work = mode == kRenderIntoView ? "" : File("temp/temp.tga");
        if (mode == kRenderToNumberedFile)
            outcome.numbered = File("out/shot7.tga");
        outcome.drawn = view.frame.drawn;
        return outcome;
    }
};

TEST_F(TracedFrameTest, SeveralThreadsGiveTheFilesAndPixelsOfOne) {
    TracedScene traced(scene);
    // The template: a picture file spanning the view.
    test::WriteWholeFile(scratch.path / "back.tga",
                         test::TgaPictureBytes(40, 30, 24, [](int x, int y) {
                             return test::Rgba{static_cast<std::uint8_t>(x * 6),
                                               static_cast<std::uint8_t>(y * 8), 128, 0};
                         }));
    InstallTgaReader();
    RenderTemplate picture;
    picture.fileName = scratch.Stored("back.tga");
    struct Case {
        const char* name;
        int mode;
        std::uint8_t antiAlias;
    };
    const Case cases[] = {{"plain", kRenderToNumberedFile, kAntiAliasNone},
                          {"oversampled", kRenderToNumberedFile, kAntiAliasOversample},
                          {"adaptive", kRenderToNumberedFile, kAntiAliasAdaptive},
                          {"view", kRenderIntoView, kAntiAliasNone}};
    for (const Case& c : cases) {
        for (const RenderTemplate* behind : {static_cast<const RenderTemplate*>(nullptr),
                                             static_cast<const RenderTemplate*>(&picture)}) {
            SCOPED_TRACE(std::string(c.name) + (behind != nullptr ? " over the template" : ""));
            // One thread sets the standard for this mode and background.
            const FrameOutcome one = Trace(c.mode, c.antiAlias, 1, behind);
            ASSERT_EQ(one.result, 0);
            // Without this check two empty lists of pixels would count as equal.
            ASSERT_FALSE(one.drawn.empty());
            for (int threads : {2, 4, 8}) {
                SCOPED_TRACE(threads);
                const FrameOutcome several = Trace(c.mode, c.antiAlias, threads, behind);
                EXPECT_EQ(several.result, 0);
                // Comparing inside EXPECT_TRUE keeps a failure from printing whole binary files.
                EXPECT_TRUE(several.work == one.work);
                EXPECT_TRUE(several.numbered == one.numbered);
                EXPECT_TRUE(several.drawn == one.drawn);
            }
        }
    }
    FreeImageCache();
}

TEST_F(TracedFrameTest, RunningOutOfRenderMemoryMidFrameGivesTheSameImage) {
    TracedScene traced(scene);
    const FrameOutcome unlimited = Trace(kRenderToWorkFile, kAntiAliasOversample, 1);
    ASSERT_EQ(unlimited.result, 0);
    // Measured directly after the unlimited frame, while its pieces still exist. At least three
    // blocks means that the limit below, with room for one, must be hit.
    ASSERT_GE(PieceBytes(), 3 * kPoolBlockMinimum);
    // Static, so that the hook can count without a capture; a lambda with captures would not
    // convert to a plain function pointer.
    static int purges = 0;
    SetPurgeHook([] {
        ++purges;
        PurgeRenderMemory();
    });
    for (int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        purges = 0;
        // The pieces must go before the total is read. Trace resets the tree as well, but only
        // after the limit is set, and what it freed then would be extra room.
        ResetRenderTree();
        // Room for each thread's search lists and for one block of pieces: the frame needs
        // three.
        constexpr std::uint64_t kSearchLists = kPoolBlockMinimum + 64;
        // In blocks B, one thread gets 2B + 64 bytes above the present total and four get 5B +
        // 256.
        SetMemoryLimit(CountedTotal() + static_cast<std::uint64_t>(threads) * kSearchLists +
                       kPoolBlockMinimum);
        const FrameOutcome limited = Trace(kRenderToWorkFile, kAntiAliasOversample, threads);
        SetMemoryLimit(std::numeric_limits<std::uint64_t>::max());
        EXPECT_EQ(limited.result, 0);
        // Proves that memory did run out and was recovered; otherwise equal images would say
        // nothing about recovery.
        EXPECT_GT(purges, 0);
        EXPECT_TRUE(limited.work == unlimited.work);
        EXPECT_TRUE(limited.drawn == unlimited.drawn);
        EXPECT_FALSE(IsMemoryRecoveryArmed());
    }
    SetPurgeHook(nullptr);
}

TEST_F(TracedFrameTest, ASecondFailureOfOneTraceGivesUp) {
    TracedScene traced(scene);
    TraceContext context;
    const TraceFrame frame = Camera();
    float colour[3];
    float unshadowed[3];
    float weight = 0.0f;
    // A piece left from earlier could let the pixel be traced without allocating, and then nothing
    // would fail.
    ResetRenderTree();
    SetPurgeHook(PurgeRenderMemory);
    // Not one piece more.
    SetMemoryLimit(CountedTotal());
    // The purge leaves too little room for the retry as well, so the sample returns -1 instead of
    // trying for ever.
    EXPECT_EQ(TracePixel(frame, context, 0.0f, 0.0f, colour, unshadowed, weight), -1.0f);
    EXPECT_FALSE(IsMemoryRecoveryArmed());
    SetMemoryLimit(std::numeric_limits<std::uint64_t>::max());
    // With memory again the same pixel is traced, the recovery disarmed after it.
    EXPECT_GT(TracePixel(frame, context, 0.0f, 0.0f, colour, unshadowed, weight), 1.0f);
    EXPECT_FALSE(IsMemoryRecoveryArmed());
    SetPurgeHook(nullptr);
}

// A frame aspect of 0 leaves the rows as they are instead of dividing by it.
TEST_F(TracedFrameTest, AnAspectOfNothingDividesNothing) {
    TracedScene traced(scene);
    TraceContext context;
    const TraceFrame frame = Camera();
    float colour[3];
    float unshadowed[3];
    float weight = 0.0f;
    scene.FrameAspect = 1.0f;
    const float atOne = TracePixel(frame, context, -5.0f, 7.0f, colour, unshadowed, weight);
    // The second call writes into the same array, so the first colour is kept here.
    const float red = colour[2];
    // The camera frame sees this change through its scene pointer and need not be built again.
    scene.FrameAspect = 0.0f;
    EXPECT_EQ(TracePixel(frame, context, -5.0f, 7.0f, colour, unshadowed, weight), atOne);
    EXPECT_EQ(colour[2], red);
    EXPECT_LT(atOne, 1e8f);
}

TEST_F(TracedFrameTest, ASampleThatGivesUpEndsTheFrameWith107) {
    TracedScene traced(scene);
    ResetRenderTree();
    SetPurgeHook(PurgeRenderMemory);
    for (int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        // Done before the total is read, so that the reset inside Trace has no pieces to free and
        // opens no room under the limit.
        ResetRenderTree();
        SetMemoryLimit(CountedTotal());
        const FrameOutcome outcome = Trace(kRenderToWorkFile, kAntiAliasNone, threads);
        SetMemoryLimit(std::numeric_limits<std::uint64_t>::max());
        // With no room at all, a line buffer may be refused as well as a piece, so either memory
        // code is accepted.
        EXPECT_TRUE(outcome.result == kRenderOutOfMemory || outcome.result == kLineBufferMemory)
            << outcome.result;
        // The work file is finished all the same.
        EXPECT_EQ(outcome.work.substr(outcome.work.size() - 18, 16), "TRUEVISION-XFILE");
    }
    SetPurgeHook(nullptr);
}

TEST_F(TracedFrameTest, AnOrthographicFrameOfTheSceneShowsItsObjects) {
    TracedScene traced(scene);
    scene.Projection = kOrthographicProjection;
    const FrameOutcome outcome = Trace(kRenderToWorkFile, kAntiAliasNone, 1);
    // The loop looks at the fourth byte of each pixel behind the 18-byte header and ends at 18 +
    // 24 x 18 x 4 = 1746, before the trailer.
    ASSERT_EQ(outcome.result, 0);
    // Straight down with a scale of 1: every pixel meets the floor at least, so no alpha is 0.
    for (std::size_t i = 18 + 3; i < 18 + 24 * 18 * 4; i += 4)
        EXPECT_EQ(static_cast<std::uint8_t>(outcome.work[i]), 255) << i;
}

// The fixture scene at 320 x 240 with anti-aliasing LOW against a picture of our own,
// written by an earlier run of this test with ZENTOR_WRITE_RENDER_FIXTURE set. Every channel
// of every pixel lies within 2 levels of the stored one, but for at most 0.1% of the pixels,
// which lie within 16; ImageMagick's compare at 1% fuzz finds at most 0.1% of the pixels
// different too.
TEST_F(TracedFrameTest, TheFixtureSceneMatchesItsStoredPicture) {
    TracedScene traced(scene);
    // Inclusive edges make this 320 x 240, the size passed to the call below.
    Region(-160, -120, 159, 119);
    scene.AntiAliasKind = kAntiAliasOversample;
    ASSERT_EQ(RayTraceFrame(scene, kRenderToNumberedFile, scratch.Stored("frame.tga"), 320, 240,
                            1.0f, cameraPosition, cameraMatrix, 1.0f, nullptr, 4),
              0);
    const std::string rendered = (scratch.path / "frame7.tga").string();
    const std::string stored = ZENTOR_TEST_FIXTURES "/render/traced-scene.tga";
    // When the variable is set, the new picture replaces the stored one first, so this run
    // compares it with its own copy.
    if (std::getenv("ZENTOR_WRITE_RENDER_FIXTURE") != nullptr)
        fs::copy_file(rendered, stored, fs::copy_options::overwrite_existing);
    // Both files are unpacked to three bytes a pixel, red first, with rows in display order, so
    // their encoding and orientation do not affect the comparison.
    const auto pixels = [](const std::string& file) {
        return test::Output("/usr/bin/convert '" + file + "' -auto-orient -depth 8 rgb:-");
    };
    const std::string ours = pixels(rendered);
    const std::string theirs = pixels(stored);
    constexpr std::size_t kPixels = 320 * 240;
    // A failed conversion shows here as a wrong length, and the loop below relies on both sizes.
    ASSERT_EQ(ours.size(), kPixels * 3);
    ASSERT_EQ(theirs.size(), kPixels * 3);
    std::size_t off = 0;
    for (std::size_t i = 0; i < kPixels; ++i) {
        // The largest difference among the three channels decides for the pixel. The casts matter
        // where char is signed: levels 130 and 126 would otherwise lie 252 apart instead of 4.
        int most = 0;
        for (std::size_t c = 0; c < 3; ++c)
            most = std::max(most, std::abs(static_cast<std::uint8_t>(ours[i * 3 + c]) -
                                           static_cast<std::uint8_t>(theirs[i * 3 + c])));
        EXPECT_LE(most, 16) << i;
        off += most > 2 ? 1 : 0;
    }
    // Integer division allows 76 of the 76800 pixels to differ by more than 2 levels.
    EXPECT_LE(off, kPixels / 1000);
    // compare prints its count of differing pixels to the error stream, hence the redirection;
    // null: drops the difference image.
    const std::string counted = test::Output("/usr/bin/compare -metric AE -fuzz 1% '" + rendered +
                                             "' '" + stored + "' null: 2>&1");
    EXPECT_LE(std::atof(counted.c_str()), static_cast<double>(kPixels) / 1000.0) << counted;
}

} // namespace
