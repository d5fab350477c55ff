// A finished frame of the render command: written as a numbered TGA file, read back from the
// work file, stamped with its frame number, and the work file's finished pixels repainted
// while a frame is traced.

#include "render/FrameOutput.h"

#include "base/Dib.h"
#include "base/Files.h"
#include "base/MessagePump.h"
#include "base/Projects.h"
#include "choreography/Choreography.h"
#include "render/RayTraceFrame.h"
#include "render/RenderErrors.h"
#include "render/RenderSettings.h"
#include "render/RenderTree.h"
#include "tests/base/FileTestSupport.h"
#include "tests/material/ImageFileTestSupport.h"
#include "tests/render/FrameTestSupport.h"
#include "tests/render/ShadingTestSupport.h"
#include "tests/render/TgaTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

namespace fs = test::fs;

// A frame bitmap whose pixel (x, y from the top) is (x, y, x + y) as blue, green, red.
void FillRamp(std::uint8_t* dib) {
    for (int y = 0; y < DibHeight(dib); ++y)
        for (int x = 0; x < DibWidth(dib); ++x) {
            std::uint8_t* p = DibRowFromTop(dib, y) + x * 3;
            p[0] = static_cast<std::uint8_t>(x);
            p[1] = static_cast<std::uint8_t>(y);
            p[2] = static_cast<std::uint8_t>(x + y);
        }
}

std::string Pixels(const fs::path& file) {
    return test::Output("/usr/bin/convert '" + file.string() + "' -auto-orient -depth 8 rgb:-");
}

class FrameOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedPath = GetCurrentProjectPath();
        savedFormat = OutputFormat;
        SetCurrentProjectPath(scratch.Stored("temp"));
        MakePathDirectories(scratch.Stored("temp\\x").CStr());
    }
    void TearDown() override {
        SetCurrentProjectPath(savedPath);
        OutputFormat = savedFormat;
    }

    test::ScratchDirectory scratch;
    String savedPath;
    std::uint16_t savedFormat = 0;
};

TEST_F(FrameOutputTest, FrameTwelveOfPreviewIsWrittenAsPrevie12) {
    FrameDib dib;
    ASSERT_TRUE(dib.Allocate(21, 7));
    EXPECT_EQ(DibWidth(dib.Block()), 24); // whole groups of 4
    FillRamp(dib.Block());
    test::WriteWholeFile(scratch.path / "previe12.tga", std::string(5000, 'x'));
    OutputFormat = kOutputTga;
    ASSERT_TRUE(OutputFrame(scratch.Stored("preview.tga"), 12, dib.Block(), 1.25f, {}));
    const std::string file = test::ReadWholeFile(scratch.path / "previe12.tga");
    ASSERT_GT(file.size(), 18u + 495 + 26);
    EXPECT_EQ(file[2], 10); // run-length encoded true colour
    EXPECT_EQ(static_cast<std::uint8_t>(file[12]), 24);
    EXPECT_EQ(static_cast<std::uint8_t>(file[14]), 7);
    EXPECT_EQ(static_cast<std::uint8_t>(file[16]), 24);
    // The old file's bytes are gone: the file is just as long as the new frame.
    EXPECT_EQ(file.find("xxxx"), std::string::npos);
    const std::string rgb = Pixels(scratch.path / "previe12.tga");
    ASSERT_EQ(rgb.size(), 24u * 7 * 3);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 24; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * 24 + x) * 3;
            EXPECT_EQ(static_cast<std::uint8_t>(rgb[i]), x + y);
            EXPECT_EQ(static_cast<std::uint8_t>(rgb[i + 1]), y);
            EXPECT_EQ(static_cast<std::uint8_t>(rgb[i + 2]), x);
        }
}

TEST_F(FrameOutputTest, AFrameThatCannotBeWrittenIsAFailure) {
    FrameDib dib;
    ASSERT_TRUE(dib.Allocate(8, 8));
    EXPECT_FALSE(WriteFrameTga(scratch.Stored("missing\\folder\\shot.tga"), 1, dib.Block(), 1.0f));
    EXPECT_FALSE(dib.Allocate(0, 8));
}

TEST(FrameStampTest, TheStampNamesTheFrameAndItsFile) {
    EXPECT_STREQ(FrameStampText(12, String("C:\\out\\preview.tga"), true).CStr(),
                 "0012 previe12.tga");
    EXPECT_STREQ(FrameStampText(3, String("C:\\out\\movie.avi"), false).CStr(), "0003 movie.avi");
}

// The stamp of an 80 x 60 frame: m = 3, so it starts at (6, 3); its own width is the frame's,
// so the part beyond the frame's right edge is left out.
TEST(FrameStampTest, OnlyTheStampsBlackAndWhiteAreCopiedInsideTheFrame) {
    FrameDib frame;
    ASSERT_TRUE(frame.Allocate(80, 60));
    for (int y = 0; y < 60; ++y)
        std::memset(DibRowFromTop(frame.Block(), y), 100, 80 * 3);
    FrameDib stamp;
    ASSERT_TRUE(stamp.Allocate(80, kStampRows));
    for (int y = 0; y < kStampRows; ++y)
        for (int x = 0; x < 80; ++x)
            std::memset(DibRowFromTop(stamp.Block(), y) + x * 3,
                        x % 3 == 0 ? 255 : x % 3 == 1 ? 0 : 128, 3);
    ApplyFrameStamp(frame.Block(), stamp.Block());
    const auto at = [&](int x, int y) { return DibRowFromTop(frame.Block(), y)[x * 3]; };
    EXPECT_EQ(at(6, 3), 255);  // the stamp's (0, 0), white
    EXPECT_EQ(at(7, 3), 0);    // black
    EXPECT_EQ(at(8, 3), 100);  // grey is not copied
    EXPECT_EQ(at(5, 3), 100);
    EXPECT_EQ(at(6, 2), 100);
    EXPECT_EQ(at(6, 18), 255); // the 16th row
    EXPECT_EQ(at(6, 19), 100); // the 17th is not copied
    EXPECT_EQ(at(79, 3), 0);   // the stamp's column 73
    // A frame shorter than the stamp takes what fits.
    FrameDib small;
    ASSERT_TRUE(small.Allocate(8, 4));
    ApplyFrameStamp(small.Block(), stamp.Block());
    EXPECT_EQ(DibRowFromTop(small.Block(), 3)[0], 255);
}

TEST_F(FrameOutputTest, TheWorkFileOfAFrameIsReadBackAndAForeignOneIsRefused) {
    ChoreographyRecord scene;
    scene.Background[0] = 0.2f;
    scene.Background[1] = 0.4f;
    scene.Background[2] = 0.6f;
    scene.FrameNumber = 1.0f;
    scene.RenderRegion = {-3, -2, 2, 1}; // 6 x 4
    const Matrix4x3 down{{1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0}};
    ASSERT_EQ(RayTraceFrame(scene, kRenderToWorkFile, String(""), 6, 4, 1.0f, {0, 0, 400}, down,
                            1.0f, nullptr, 1),
              0);
    FrameDib dib;
    ASSERT_TRUE(dib.Allocate(6, 4));
    ASSERT_EQ(LoadTempTga(dib.Block(), 6, 4), 0);
    const std::uint8_t* corner = DibRowFromTop(dib.Block(), 3) + 5 * 3;
    EXPECT_EQ(corner[0], 51);
    EXPECT_EQ(corner[1], 102);
    EXPECT_EQ(corner[2], 153);

    const fs::path work = scratch.path / "temp" / "temp.tga";
    const std::string good = test::ReadWholeFile(work);
    struct Case {
        const char* what;
        std::string bytes;
        int width;
        int height;
    };
    std::string rle = good;
    rle[2] = 10;
    std::string shallow = good;
    shallow[16] = 24;
    const Case cases[] = {
        {"another size", good, 5, 4},
        {"run-length encoded", rle, 6, 4},
        {"24 bits", shallow, 6, 4},
        {"cut short", good.substr(0, 18 + 6 * 4 * 3), 6, 4},
        {"a header only", good.substr(0, 10), 6, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::WriteWholeFile(work, c.bytes);
        FrameDib other;
        ASSERT_TRUE(other.Allocate(c.width, c.height));
        EXPECT_EQ(LoadTempTga(other.Block(), c.width, c.height), kRenderCannotOpen);
    }
    fs::remove(work);
    EXPECT_EQ(LoadTempTga(dib.Block(), 6, 4), kRenderCannotOpen);
    // A bitmap smaller than the frame is never written past.
    test::WriteWholeFile(work, good);
    FrameDib small;
    ASSERT_TRUE(small.Allocate(4, 4));
    EXPECT_EQ(LoadTempTga(small.Block(), 6, 4), kRenderCannotOpen);
}

// At every poll of a traced frame the repaint shows what is finished: whole rows above the
// one being traced and the done part of that one, never more rows than the file holds.
class RepaintingPump final : public MessagePump {
public:
    bool Pump() override {
        test::MemoryFrame shown(12, 10);
        RepaintFromWorkFile(shown);
        int rows = 0;
        for (int y = 0; y < shown.height; ++y) {
            int drawn = 0;
            for (int x = 0; x < shown.width; ++x)
                drawn += shown.At(x, y) != test::MemoryFrame::kUndrawn ? 1 : 0;
            if (drawn == 0)
                break;
            if (drawn < 8) {
                partialRows += 1;
                EXPECT_EQ(rows, GetStoredFrameProgress().rows);
            }
            ++rows;
        }
        EXPECT_LE(rows, 6);
        mostRows = std::max(mostRows, rows);
        if (RenderWorkFile() >= 0)
            ++polls;
        return false;
    }
    int polls = 0;
    int mostRows = 0;
    int partialRows = 0;
};

TEST_F(FrameOutputTest, TheRepaintShowsTheFinishedPixelsOfTheWorkFile) {
    test::Material floor(test::Matte(0.3f, 0.6f, 0.3f, 0.5f));
    test::ShadingScene shading;
    shading.AddSquare(-100.0f, -100.0f, 200.0f, 0.0f, &floor);
    shading.AddLight(0, {0, 0, 1000}, {0, 0, 1});
    shading.Build();
    ChoreographyRecord& scene = shading.scene;
    scene.FrameNumber = 1.0f;
    scene.Projection = kPerspectiveProjection;
    scene.FocalDistance = 300.0f;
    scene.RenderRegion = {-4, -3, 3, 2}; // 8 x 6
    const Matrix4x3 down{{1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0}};
    RepaintingPump pump;
    SetMessagePump(&pump, {});
    const std::int16_t result = RayTraceFrame(scene, kRenderToWorkFile, String(""), 8, 6, 1.0f,
                                              {0, 0, 400}, down, 1.0f, nullptr, 1);
    SetMessagePump(nullptr);
    ASSERT_EQ(result, 0);
    EXPECT_GT(pump.polls, 0);
    EXPECT_GE(pump.mostRows, 5);
    EXPECT_GT(pump.partialRows, 0);
    // Without a frame being traced there is nothing to read.
    test::MemoryFrame after(12, 10);
    RepaintFromWorkFile(after);
    EXPECT_EQ(after.drawn.size(), 0u);
}

} // namespace
