#include "render/avi/AviFrameReader.h"
#include "render/avi/AviStreamWriter.h"
#include "tests/base/FileTestSupport.h"
#include "tests/render/avi/MovieTestSupport.h"
#include "tests/render/avi/MovieTools.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using test::Probe;
using test::ScratchDirectory;

class AviWriterTest : public ::testing::Test {
protected:
    std::vector<std::uint8_t> ReadOurs(AviFrameReader& reader, int index) {
        std::vector<std::uint8_t> bits(reader.FrameBytes(), 0xCD);
        EXPECT_EQ(reader.ReadFrame(index, bits.data(), bits.size()), kAviOk) << index;
        return bits;
    }

    ScratchDirectory dir;
};

TEST_F(AviWriterTest, UncompressedFramesAreStoredAsTheyAreAndOthersReadThem) {
    constexpr int kWidth = 20;
    constexpr int kHeight = 14;
    ASSERT_TRUE(test::WritePatternMovie(dir.Stored("plain.avi"), kWidth, kHeight, 5, {},
                                        kDefaultRiffLimit, 24));
    auto probed = Probe(dir.path / "plain.avi");
    EXPECT_EQ(probed["error"], "");
    EXPECT_EQ(probed["codec_name"], "rawvideo");
    EXPECT_EQ(probed["pix_fmt"], "bgr24");
    EXPECT_EQ(probed["width"], "20");
    EXPECT_EQ(probed["height"], "14");
    EXPECT_EQ(probed["r_frame_rate"], "24/1");
    EXPECT_EQ(probed["nb_read_frames"], "5");
    const auto decoded = test::DecodeWithFfmpeg(dir.path / "plain.avi", kWidth, kHeight);
    ASSERT_EQ(decoded.size(), 5u);
    AviFrameReader reader;
    ASSERT_EQ(reader.Open(dir.Stored("plain.avi")), kAviOk);
    EXPECT_EQ(reader.FrameCount(), 5);
    EXPECT_DOUBLE_EQ(reader.FramesPerSecond(), 24.0);
    for (int n = 0; n < 5; ++n) {
        const auto pattern = test::PatternFrame(kWidth, kHeight, n);
        EXPECT_EQ(decoded[n], test::TopDownRows(pattern.data(), kWidth, kHeight)) << n;
        EXPECT_EQ(ReadOurs(reader, n), pattern) << n;
    }
    // The file holds the frames' bytes as they came, in '00db' chunks.
    const std::string file = test::ReadWholeFile(dir.path / "plain.avi");
    const auto first = test::PatternFrame(kWidth, kHeight, 0);
    const std::size_t chunk = file.find("00db", file.find("movi"));
    ASSERT_NE(chunk, std::string::npos);
    EXPECT_EQ(file.compare(chunk + 8, first.size(), std::string(first.begin(), first.end())), 0);
}

TEST_F(AviWriterTest, PastTheRiffLimitFramesGoOnInFurtherParts) {
    constexpr int kWidth = 16;
    constexpr int kHeight = 16;
    ASSERT_TRUE(test::WritePatternMovie(dir.Stored("parts.avi"), kWidth, kHeight, 50, {}, 16384));
    const std::string file = test::ReadWholeFile(dir.path / "parts.avi");
    std::size_t parts = 0;
    for (std::size_t at = file.find("AVIX"); at != std::string::npos;
         at = file.find("AVIX", at + 4))
        ++parts;
    EXPECT_GE(parts, 2u) << "a 16 KiB limit takes several parts for 38 KiB of frames";
    // Every part keeps within the limit.
    for (std::size_t at = 0; at + 8 <= file.size();) {
        ASSERT_EQ(file.compare(at, 4, "RIFF"), 0);
        const std::uint32_t size = static_cast<std::uint8_t>(file[at + 4]) |
                                   static_cast<std::uint8_t>(file[at + 5]) << 8 |
                                   static_cast<std::uint8_t>(file[at + 6]) << 16 |
                                   static_cast<std::uint8_t>(file[at + 7]) << 24;
        EXPECT_LE(size + 8u, 16384u);
        at += size + 8 + (size & 1);
    }
    auto probed = Probe(dir.path / "parts.avi");
    EXPECT_EQ(probed["error"], "");
    EXPECT_EQ(probed["nb_read_frames"], "50");
    const auto decoded = test::DecodeWithFfmpeg(dir.path / "parts.avi", kWidth, kHeight);
    ASSERT_EQ(decoded.size(), 50u);
    for (int n = 0; n < 50; ++n) {
        const auto pattern = test::PatternFrame(kWidth, kHeight, n);
        EXPECT_EQ(decoded[n], test::TopDownRows(pattern.data(), kWidth, kHeight)) << n;
    }
    AviFrameReader reader;
    ASSERT_EQ(reader.Open(dir.Stored("parts.avi")), kAviOk);
    EXPECT_EQ(reader.FrameCount(), 50);
    for (const int n : {0, 24, 49})
        EXPECT_EQ(ReadOurs(reader, n), test::PatternFrame(kWidth, kHeight, n)) << n;
}

TEST_F(AviWriterTest, MotionJpegIsCompressedAndReadsBackClose) {
    // Not whole macroblocks either way.
    constexpr int kWidth = 52;
    constexpr int kHeight = 36;
    AviCompression mjpg;
    mjpg.handler = FourCc("MJPG");
    mjpg.quality = 7500;
    mjpg.keyFrameEvery = 15;
    ASSERT_TRUE(test::WritePatternMovie(dir.Stored("mjpg.avi"), kWidth, kHeight, 6, mjpg));
    auto probed = Probe(dir.path / "mjpg.avi");
    EXPECT_EQ(probed["error"], "");
    EXPECT_EQ(probed["codec_name"], "mjpeg");
    EXPECT_EQ(probed["nb_read_frames"], "6");
    const auto decoded = test::DecodeWithFfmpeg(dir.path / "mjpg.avi", kWidth, kHeight);
    ASSERT_EQ(decoded.size(), 6u);
    AviFrameReader reader;
    ASSERT_EQ(reader.Open(dir.Stored("mjpg.avi")), kAviOk);
    EXPECT_EQ(reader.FrameCount(), 6);
    for (const int n : {3, 0, 5, 4}) {
        const auto pattern = test::PatternFrame(kWidth, kHeight, n);
        const auto ours = ReadOurs(reader, n);
        EXPECT_GE(test::Psnr(test::TopDownRows(ours.data(), kWidth, kHeight),
                             test::TopDownRows(pattern.data(), kWidth, kHeight)),
                  30.0)
            << n;
    }
}

// Every compressor the table offers here writes a movie that ffprobe knows by its codec.
TEST_F(AviWriterTest, EveryInstalledCompressorWritesAMovieOthersDecode) {
    const std::map<std::string, std::string> codecs = {
        {"MJPG", "mjpeg"},     {"XVID", "mpeg4"},     {"DIVX", "mpeg4"},  {"FMP4", "mpeg4"},
        {"MP42", "msmpeg4v2"}, {"MP43", "msmpeg4v3"}, {"H264", "h264"},   {"CVID", "cinepak"},
        {"MSVC", "msvideo1"},  {"FFV1", "ffv1"},      {"HFYU", "huffyuv"}};
    const auto installed = InstalledAviCompressors();
    ASSERT_FALSE(installed.empty());
    for (const AviCompressor* compressor : installed) {
        const std::string code = FourCcText(compressor->code);
        SCOPED_TRACE(code);
        AviCompression settings;
        settings.handler = compressor->code;
        settings.quality = 7500;
        settings.keyFrameEvery = 2;
        const std::string file = code + ".avi";
        ASSERT_TRUE(test::WritePatternMovie(dir.Stored(file), 36, 20, 4, settings));
        auto probed = Probe(dir.path / file);
        EXPECT_EQ(probed["error"], "");
        EXPECT_EQ(probed["codec_name"], codecs.at(code));
        EXPECT_EQ(probed["nb_read_frames"], "4");
        AviFrameReader reader;
        ASSERT_EQ(reader.Open(dir.Stored(file)), kAviOk);
        EXPECT_EQ(reader.FrameCount(), 4);
        ReadOurs(reader, 2);
    }
}

TEST_F(AviWriterTest, ACodeWithoutAnEncoderMakesNoFile) {
    test::WriteWholeFile(dir.path / "old.avi", "the old movie");
    AviStreamWriter writer;
    AviCompression unknown;
    unknown.handler = FourCc("ZZZZ");
    EXPECT_EQ(writer.Open(dir.Stored("new.avi"), 16, 16, 10, unknown), kAviNoCompressor);
    EXPECT_EQ(writer.Open(dir.Stored("old.avi"), 16, 16, 10, unknown), kAviNoCompressor);
    EXPECT_FALSE(writer.IsOpen());
    EXPECT_FALSE(std::filesystem::exists(dir.path / "new.avi"));
    EXPECT_EQ(test::ReadWholeFile(dir.path / "old.avi"), "the old movie");
    // Nothing of a temporary file stays behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(AviWriterTest, TheOldFileStaysUntilTheNewOneIsClosed) {
    test::WriteWholeFile(dir.path / "shot.avi", "the old movie");
    {
        AviStreamWriter writer;
        ASSERT_EQ(writer.Open(dir.Stored("shot.avi"), 8, 8, 10, {}), kAviOk);
        const auto bits = test::PatternFrame(8, 8, 0);
        ASSERT_EQ(writer.WriteFrame(bits.data(), static_cast<std::uint32_t>(bits.size()), 0),
                  kAviOk);
        EXPECT_EQ(test::ReadWholeFile(dir.path / "shot.avi"), "the old movie");
        // Dropped without closing, as a crash would leave it.
    }
    EXPECT_EQ(test::ReadWholeFile(dir.path / "shot.avi"), "the old movie");
    ASSERT_TRUE(test::WritePatternMovie(dir.Stored("shot.avi"), 8, 8, 2));
    EXPECT_EQ(Probe(dir.path / "shot.avi")["nb_read_frames"], "2");
}

// Our uncompressed files byte for byte: two RIFF parts of six small frames.
TEST_F(AviWriterTest, AFileOfTwoPartsIsWrittenAsBefore) {
    ASSERT_TRUE(test::WritePatternMovie(dir.Stored("parts.avi"), 4, 2, 6, {}, 4800));
    const std::string written = test::ReadWholeFile(dir.path / "parts.avi");
    const std::string golden =
        test::ReadWholeFile(std::filesystem::path(ZENTOR_TEST_FIXTURES) / "avi" / "ours-parts.avi");
    EXPECT_EQ(written.size(), golden.size());
    EXPECT_TRUE(written == golden);
}

TEST_F(AviWriterTest, FramesOfAnotherSizeOrPositionAreRefused) {
    AviStreamWriter writer;
    ASSERT_EQ(writer.Open(dir.Stored("sizes.avi"), 8, 8, 10, {}), kAviOk);
    const auto bits = test::PatternFrame(8, 8, 0);
    const auto size = static_cast<std::uint32_t>(bits.size());
    EXPECT_EQ(writer.WriteFrame(bits.data(), size - 4, 0), kAviBadSize);
    EXPECT_EQ(writer.WriteFrame(bits.data(), size, 1), kAviBadParameter);
    EXPECT_EQ(writer.WriteFrame(bits.data(), size, 0), kAviOk);
    EXPECT_EQ(writer.Close(), kAviOk);
    EXPECT_EQ(Probe(dir.path / "sizes.avi")["nb_read_frames"], "1");
}

} // namespace
