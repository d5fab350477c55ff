/*
 * Writes small movies through the AVI output and checks them from outside, by probing the finished
 * file and decoding it with ffmpeg. The stream and its settings are globals, so the fixture saves
 * the settings, gives each test known ones and closes any stream left open. Most tests send
 * numbered frames with a range and a step to WriteAviFrame, which opens the stream at the first
 * frame and closes it after the last; others open and close it directly or go through OutputFrame.
 * Each frame's pixels depend on its number, so a decoded picture shows which frame it came from.
 */
#include "render/AviOutput.h"

#include "base/Dib.h"
#include "render/FrameOutput.h"
#include "render/RenderSettings.h"
#include "tests/base/FileTestSupport.h"
#include "tests/render/avi/MovieTools.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using test::Probe;

// Frame DIBs of 12 x 6 (a width of whole groups of 4 pixels) whose pixels tell the frame.
class AviOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedOptions = AviOptions;
        savedRate = RenderFrameRate;
        savedFormat = OutputFormat;
        // With every option zero the movie comes out uncompressed, so decoded pixels can be
        // compared exactly.
        AviOptions = {};
        RenderFrameRate = 25;
    }
    void TearDown() override {
        // Closing comes first, so that a stream left open by a failed test ends under its own
        // settings and does not reach the next test.
        CloseAviOutput();
        AviOptions = savedOptions;
        RenderFrameRate = savedRate;
        OutputFormat = savedFormat;
        // The limit is not saved in SetUp, so it is set to a fixed 1 GiB here after a test has
        // lowered it.
        SetAviRiffLimit(1ull << 30);
    }

    // Frame 1 holds values from 20 to 26 and frame 4 from 80 to 86, so frames near each other
    // share none. From frame 13 on the values wrap at 256.
    std::vector<std::uint8_t> Dib(int frame) const {
        std::vector<std::uint8_t> dib(DibBytes(kWidth, kHeight));
        WriteDibHeader(dib.data(), kWidth, kHeight);
        for (std::size_t i = kDibHeaderSize; i < dib.size(); ++i)
            dib[i] = static_cast<std::uint8_t>(frame * 20 + i % 7);
        return dib;
    }
    // What a decoder should give for the frame: the same pixels without the header, with the rows
    // from the top down.
    std::vector<std::uint8_t> Shown(int frame) const {
        const std::vector<std::uint8_t> dib = Dib(frame);
        return test::TopDownRows(dib.data() + kDibHeaderSize, kWidth, kHeight);
    }
    bool Frame(int frame, int start, int end, int step, int fps = 25) {
        const std::vector<std::uint8_t> dib = Dib(frame);
        return WriteAviFrame(frame, start, end, step, fps, name, dib.data());
    }

    static constexpr int kWidth = 12;
    static constexpr int kHeight = 6;
    // Must stay above name, whose initializer uses it; members are initialized in the order of
    // their declaration.
    test::ScratchDirectory dir;
    String name = dir.Stored("walk.avi");
    AviOptionsRecord savedOptions;
    std::uint16_t savedRate = 0;
    std::uint16_t savedFormat = 0;
};

TEST_F(AviOutputTest, FramesOneToTenAtStepThreeMakeFourFramesAndCloseAfterTheTenth) {
    for (int frame = 1; frame <= 10; frame += 3) {
        // Frame 1 opens the stream, so it need not be open before that one; it must still be open
        // before 4, 7 and 10.
        EXPECT_TRUE(IsAviOpen() || frame == 1);
        ASSERT_TRUE(Frame(frame, 1, 10, 3)) << frame;
    }
    EXPECT_FALSE(IsAviOpen());
    auto probed = Probe(dir.path / "walk.avi");
    EXPECT_EQ(probed["error"], "");
    EXPECT_EQ(probed["codec_name"], "rawvideo");
    EXPECT_EQ(probed["pix_fmt"], "bgr24");
    EXPECT_EQ(probed["width"], "12");
    EXPECT_EQ(probed["height"], "6");
    EXPECT_EQ(probed["r_frame_rate"], "25/1");
    EXPECT_EQ(probed["nb_read_frames"], "4");
    const auto decoded = test::DecodeWithFfmpeg(dir.path / "walk.avi", kWidth, kHeight);
    ASSERT_EQ(decoded.size(), 4u);
    // Pictures 0 to 3 must be frames 1, 4, 7 and 10.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(decoded[i], Shown(1 + 3 * i)) << i;
}

TEST_F(AviOutputTest, ClosingEarlyLeavesAValidMovieOfTheFramesWritten) {
    for (int frame = 1; frame <= 3; ++frame)
        ASSERT_TRUE(Frame(frame, 1, 10, 1));
    EXPECT_TRUE(IsAviOpen());
    EXPECT_FALSE(std::filesystem::exists(dir.path / "walk.avi")) << "not in place until closed";
    EXPECT_EQ(CloseAviOutput(), kAviOk);
    EXPECT_FALSE(IsAviOpen());
    auto probed = Probe(dir.path / "walk.avi");
    EXPECT_EQ(probed["error"], "");
    EXPECT_EQ(probed["nb_read_frames"], "3");
    EXPECT_EQ(test::DecodeWithFfmpeg(dir.path / "walk.avi", kWidth, kHeight).size(), 3u);
}

TEST_F(AviOutputTest, AStepOrRateAtOrBelowZeroCountsAsOne) {
    for (int frame = 1; frame <= 3; ++frame)
        ASSERT_TRUE(Frame(frame, 1, 3, 0, 0));
    EXPECT_FALSE(IsAviOpen()) << "the last frame still closes the stream";
    auto probed = Probe(dir.path / "walk.avi");
    EXPECT_EQ(probed["r_frame_rate"], "1/1");
    EXPECT_EQ(probed["nb_read_frames"], "3");
    for (int frame = 1; frame <= 2; ++frame)
        ASSERT_TRUE(Frame(frame, 1, 2, -2));
    EXPECT_FALSE(IsAviOpen());
}

TEST_F(AviOutputTest, OpeningWithAStreamOpenClosesItFirst) {
    const std::vector<std::uint8_t> dib = Dib(1);
    ASSERT_EQ(OpenAVI(dir.Stored("first.avi"), dib.data(), 25), kAviOk);
    ASSERT_EQ(WriteOneFrame(dib.data(), 1), kAviOk);
    ASSERT_EQ(OpenAVI(dir.Stored("second.avi"), dib.data(), 25), kAviOk);
    // The first movie is probed while the second is still open, which shows that the second
    // OpenAVI finished it.
    EXPECT_EQ(Probe(dir.path / "first.avi")["nb_read_frames"], "1");
    ASSERT_EQ(WriteOneFrame(dib.data(), 1), kAviOk);
    EXPECT_EQ(CloseAviOutput(), kAviOk);
    EXPECT_EQ(Probe(dir.path / "second.avi")["nb_read_frames"], "1");
}

TEST_F(AviOutputTest, AMissingCompressorIsNamedAndMakesNoFile) {
    test::ScriptedUser user;
    AviOptions.handler = static_cast<std::int32_t>(0x5A5A5A5A); // "ZZZZ"
    EXPECT_FALSE(Frame(1, 1, 3, 1));
    EXPECT_FALSE(IsAviOpen());
    EXPECT_FALSE(std::filesystem::exists(dir.path / "walk.avi"));
    ASSERT_EQ(user.composedMessages.size(), 1u);
    EXPECT_NE(user.composedMessages[0].text.find("ZZZZ"), std::string::npos)
        << user.composedMessages[0].text;
    EXPECT_EQ(user.composedMessages[0].caption, 301);
    EXPECT_FALSE(CheckAviCompressor(AviOptions));
    AviOptions.handler = 0;
    EXPECT_TRUE(CheckAviCompressor(AviOptions));
}

TEST_F(AviOutputTest, TheCompressorOfTheSettingsWritesTheMovie) {
    // The handler holds its four letters with the first in the lowest byte: 4D, 4A, 50, 47 are M,
    // J, P, G.
    AviOptions = {0x47504A4D /* MJPG */, 15, 7500, 0, 0};
    for (int frame = 1; frame <= 3; ++frame)
        ASSERT_TRUE(Frame(frame, 1, 3, 1));
    auto probed = Probe(dir.path / "walk.avi");
    EXPECT_EQ(probed["codec_name"], "mjpeg");
    EXPECT_EQ(probed["nb_read_frames"], "3");
}

TEST_F(AviOutputTest, TheMovieFormatsOfTheRenderSettingsGoToTheStream) {
    for (const std::uint16_t format : {kOutputAvi, kOutputQt}) {
        OutputFormat = format;
        const String movie = dir.Stored(format == kOutputAvi ? "movie.avi" : "movie.qt");
        for (int frame = 1; frame <= 2; ++frame) {
            const std::vector<std::uint8_t> dib = Dib(frame);
            // The range ends at frame 2, so the second call closes the stream and the next format
            // starts a new one.
            ASSERT_TRUE(OutputFrame(movie, frame, dib.data(), 1.0f, {1, 2, 1}));
        }
        EXPECT_FALSE(IsAviOpen());
    }
    EXPECT_EQ(Probe(dir.path / "movie.avi")["nb_read_frames"], "2");
    EXPECT_EQ(Probe(dir.path / "movie.qt")["nb_read_frames"], "2");
}

TEST_F(AviOutputTest, TheRiffLimitReachesTheWriter) {
    // A frame has 12 * 3 * 6 = 216 bytes of pixels, so 40 frames take 8640 and cannot fit in one
    // RIFF of 8192.
    SetAviRiffLimit(8192);
    for (int frame = 1; frame <= 40; ++frame)
        ASSERT_TRUE(Frame(frame, 1, 40, 1));
    const std::string file = test::ReadWholeFile(dir.path / "walk.avi");
    // AVIX is the type of the further RIFF chunks in a long AVI file, so finding it shows that the
    // movie was split.
    EXPECT_NE(file.find("AVIX"), std::string::npos);
    EXPECT_EQ(Probe(dir.path / "walk.avi")["nb_read_frames"], "40");
}

} // namespace
