#include "render/avi/AviFrameReader.h"
#include "render/avi/AviFrames.h"
#include "tests/base/FileTestSupport.h"
#include "tests/render/avi/MovieTestSupport.h"
#include "tests/render/avi/MovieTools.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using test::ScratchDirectory;

constexpr int kWidth = 22;
constexpr int kHeight = 14;
constexpr int kFrames = 7;

std::vector<std::uint8_t> ReadOurs(AviFrameReader& reader, int index) {
    std::vector<std::uint8_t> bits(reader.FrameBytes(), 0xCD);
    EXPECT_EQ(reader.ReadFrame(index, bits.data(), bits.size()), kAviOk) << index;
    return test::TopDownRows(bits.data(), reader.Width(), reader.Height());
}

struct MadeByFfmpeg {
    const char* name;
    std::vector<std::string> output;
};

class FfmpegMovies : public ::testing::TestWithParam<MadeByFfmpeg> {
protected:
    ScratchDirectory dir;
};

// Movies as other programs write them: both row orders, palettes, and compressed frames
// whose key frames lie apart, read in any order.
TEST_P(FfmpegMovies, FramesEqualFfmpegsDecodingAndTheEndsHoldTheFirstAndLast) {
    const MadeByFfmpeg& made = GetParam();
    const auto file = dir.path / (std::string(made.name) + ".avi");
    test::MakeWithFfmpeg(file, "22x14", kFrames, made.output);
    const auto decoded = test::DecodeWithFfmpeg(file, kWidth, kHeight);
    ASSERT_EQ(decoded.size(), static_cast<std::size_t>(kFrames));
    const String stored = dir.Stored(file.filename().string());

    AviFrameReader reader;
    ASSERT_EQ(reader.Open(stored), kAviOk);
    EXPECT_EQ(reader.Width(), kWidth);
    EXPECT_EQ(reader.Height(), kHeight);
    EXPECT_EQ(reader.FrameCount(), kFrames);
    EXPECT_DOUBLE_EQ(reader.FramesPerSecond(), 10.0);
    for (const int n : {4, 5, 1, 6, 0, 2, 3, 6})
        EXPECT_EQ(ReadOurs(reader, n), decoded[static_cast<std::size_t>(n)]) << n;

    int width = 0;
    int height = 0;
    int bytes = 0;
    ASSERT_TRUE(GetAviFrameInfo(1, &width, &height, &bytes, stored));
    EXPECT_EQ(width, kWidth);
    EXPECT_EQ(height, kHeight);
    EXPECT_EQ(bytes, 3) << "palette frames are shown in their colours";
    std::vector<std::uint8_t> bits(reader.FrameBytes());
    ASSERT_TRUE(ReadAviFrame(0, stored, bits.data(), bits.size()));
    EXPECT_EQ(test::TopDownRows(bits.data(), kWidth, kHeight), decoded.front());
    ASSERT_TRUE(ReadAviFrame(1000, stored, bits.data(), bits.size()));
    EXPECT_EQ(test::TopDownRows(bits.data(), kWidth, kHeight), decoded.back());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FfmpegMovies,
    ::testing::Values(MadeByFfmpeg{"bgr24", {"-c:v", "rawvideo", "-pix_fmt", "bgr24"}},
                      MadeByFfmpeg{"pal8", {"-c:v", "rawvideo", "-pix_fmt", "pal8"}},
                      MadeByFfmpeg{"mjpeg", {"-c:v", "mjpeg"}},
                      MadeByFfmpeg{"mpeg4", {"-c:v", "mpeg4", "-g", "3", "-bf", "0"}}),
    [](const ::testing::TestParamInfo<MadeByFfmpeg>& info) { return info.param.name; });

class AviReaderTest : public ::testing::Test {
protected:
    ScratchDirectory dir;
};

TEST_F(AviReaderTest, TheVideoIsTheFirstVideoStreamWhateverItsNumber) {
    // Stream 0 is sound: the frames are '01dc' chunks.
    const auto file = dir.path / "sound-first.avi";
    const test::ToolRun made = test::RunTool(
        {"ffmpeg", "-v",        "error",      "-y",
         "-f",     "lavfi",     "-i",         "testsrc=size=22x14:rate=10:duration=0.5",
         "-f",     "lavfi",     "-i",         "sine=frequency=440:duration=0.5",
         "-map",   "1:a",       "-map",       "0:v",
         "-c:v",   "rawvideo",  "-pix_fmt",   "bgr24",
         "-c:a",   "pcm_s16le", file.string()});
    ASSERT_EQ(made.status, 0) << made.err;
    const auto decoded = test::DecodeWithFfmpeg(file, kWidth, kHeight);
    ASSERT_EQ(decoded.size(), 5u);
    AviFrameReader reader;
    ASSERT_EQ(reader.Open(dir.Stored("sound-first.avi")), kAviOk);
    EXPECT_EQ(reader.FrameCount(), 5);
    for (const int n : {3, 0, 4})
        EXPECT_EQ(ReadOurs(reader, n), decoded[static_cast<std::size_t>(n)]) << n;
}

TEST_F(AviReaderTest, SixteenBitFramesAreRefused) {
    const auto file = dir.path / "rgb555.avi";
    test::MakeWithFfmpeg(file, "22x14", 2, {"-c:v", "rawvideo", "-pix_fmt", "rgb555le"});
    AviFrameReader reader;
    EXPECT_EQ(reader.Open(dir.Stored("rgb555.avi")), kAviUnsupported);
    int width = 0;
    int height = 0;
    int bytes = 0;
    EXPECT_FALSE(GetAviFrameInfo(1, &width, &height, &bytes, dir.Stored("rgb555.avi")));
}

TEST_F(AviReaderTest, ABufferTooSmallForTheFrameIsLeftAlone) {
    ASSERT_TRUE(test::WritePatternMovie(dir.Stored("small.avi"), 8, 8, 2));
    AviFrameReader reader;
    ASSERT_EQ(reader.Open(dir.Stored("small.avi")), kAviOk);
    std::vector<std::uint8_t> bits(reader.FrameBytes() - 1, 0xCD);
    EXPECT_EQ(reader.ReadFrame(0, bits.data(), bits.size()), kAviBadSize);
    EXPECT_EQ(std::count(bits.begin(), bits.end(), 0xCD), static_cast<long>(bits.size()));
    EXPECT_FALSE(ReadAviFrame(1, dir.Stored("small.avi"), bits.data(), bits.size()));
}

// ---- hostile files -------------------------------------------------------------------------

void Put32(std::string& file, std::size_t at, std::uint32_t value) {
    ASSERT_LE(at + 4, file.size());
    for (int i = 0; i < 4; ++i)
        file[at + i] = static_cast<char>(value >> (8 * i));
}

std::uint32_t Get32(const std::string& file, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(file[at + i])) << (8 * i);
    return value;
}

// The chunk's header: where its id stands.
std::size_t Chunk(const std::string& file, const char* id) {
    const std::size_t at = file.find(id, file.find("hdrl"));
    EXPECT_NE(at, std::string::npos) << id;
    return at;
}

struct Hostile {
    const char* what;
    void (*damage)(std::string& file);
};

// Damage to a file of our own (super index and old index) or, where named, of ffmpeg's
// (old index only).
const Hostile kHostile[] = {
    {"truncated", [](std::string& f) { f.resize(f.size() - 100); }},
    {"chunk past its list", [](std::string& f) { Put32(f, Chunk(f, "strh") + 4, 0x100000); }},
    {"chunk past the file", [](std::string& f) { Put32(f, 4, 0x7FFFFFF0); }},
    {"width 0", [](std::string& f) { Put32(f, Chunk(f, "strf") + 12, 0); }},
    {"width 40000", [](std::string& f) { Put32(f, Chunk(f, "strf") + 12, 40000); }},
    {"height -40000",
     [](std::string& f) { Put32(f, Chunk(f, "strf") + 16, static_cast<std::uint32_t>(-40000)); }},
    {"index outside movi",
     [](std::string& f) {
         const std::size_t ix = Chunk(f, "ix00");
         Put32(f, ix + 8 + 24, static_cast<std::uint32_t>(f.size()));
         const std::size_t old = Chunk(f, "idx1");
         Put32(f, old + 8 + 8, static_cast<std::uint32_t>(f.size()));
     }},
    {"frame over the buffer",
     [](std::string& f) {
         const std::size_t ix = Chunk(f, "ix00");
         Put32(f, ix + 8 + 28, Get32(f, ix + 8 + 28) + 8);
         const std::size_t old = Chunk(f, "idx1");
         Put32(f, old + 8 + 12, Get32(f, old + 8 + 12) + 8);
     }},
    {"super index past the file",
     [](std::string& f) {
         Put32(f, Chunk(f, "indx") + 8 + 24, static_cast<std::uint32_t>(f.size() - 4));
         Put32(f, Chunk(f, "idx1") + 8 + 12, 1);
     }},
};

TEST_F(AviReaderTest, DamagedFilesFailCleanly) {
    ASSERT_TRUE(test::WritePatternMovie(dir.Stored("good.avi"), 8, 8, 3));
    const std::string good = test::ReadWholeFile(dir.path / "good.avi");
    for (const Hostile& hostile : kHostile) {
        SCOPED_TRACE(hostile.what);
        std::string damaged = good;
        hostile.damage(damaged);
        test::WriteWholeFile(dir.path / "bad.avi", damaged);
        AviFrameReader reader;
        const AviResult opened = reader.Open(dir.Stored("bad.avi"));
        if (opened != kAviOk)
            continue;
        bool failed = false;
        for (int n = 0; n < reader.FrameCount(); ++n) {
            std::vector<std::uint8_t> bits(reader.FrameBytes());
            failed |= reader.ReadFrame(n, bits.data(), bits.size()) != kAviOk;
        }
        EXPECT_TRUE(failed) << "the damage went unnoticed";
    }
}

// The image loader sizes its buffer by the frame's info: a frame that is not all there is
// no frame to allocate for.
TEST_F(AviReaderTest, AShortFrameHasNoInfo) {
    ASSERT_TRUE(test::WritePatternMovie(dir.Stored("short.avi"), 8, 8, 3));
    std::string file = test::ReadWholeFile(dir.path / "short.avi");
    const std::size_t ix = Chunk(file, "ix00");
    Put32(file, ix + 8 + 24 + 8 + 4, Get32(file, ix + 8 + 24 + 8 + 4) - 12); // the second frame
    test::WriteWholeFile(dir.path / "short.avi", file);
    int width = 0;
    int height = 0;
    int bytes = 0;
    EXPECT_TRUE(GetAviFrameInfo(1, &width, &height, &bytes, dir.Stored("short.avi")));
    EXPECT_FALSE(GetAviFrameInfo(2, &width, &height, &bytes, dir.Stored("short.avi")));
    std::vector<std::uint8_t> bits(8 * 8 * 3);
    EXPECT_FALSE(ReadAviFrame(2, dir.Stored("short.avi"), bits.data(), bits.size()));
    EXPECT_TRUE(ReadAviFrame(3, dir.Stored("short.avi"), bits.data(), bits.size()));
}

TEST_F(AviReaderTest, ListsNestedTooDeepAreRefused) {
    // RIFF 'AVI ' holding LIST inside LIST, so many that following them all would overflow
    // the stack.
    std::string file = "RIFF....AVI ";
    constexpr int kDepth = 100000;
    file.reserve(12 + 12 * kDepth);
    for (int i = 0; i < kDepth; ++i)
        file += "LIST....JUNK";
    for (int i = 0; i < kDepth; ++i)
        Put32(file, 12 + 12 * i + 4, static_cast<std::uint32_t>(4 + 12 * (kDepth - 1 - i)));
    Put32(file, 4, static_cast<std::uint32_t>(file.size() - 8));
    test::WriteWholeFile(dir.path / "deep.avi", file);
    AviFrameReader reader;
    EXPECT_EQ(reader.Open(dir.Stored("deep.avi")), kAviBadFormat);
}

TEST_F(AviReaderTest, AnOldIndexOutsideMoviFailsInFfmpegsFilesToo) {
    const auto file = dir.path / "plain.avi";
    test::MakeWithFfmpeg(file, "22x14", 3, {"-c:v", "rawvideo", "-pix_fmt", "bgr24"});
    std::string bytes = test::ReadWholeFile(file);
    const std::size_t old = bytes.rfind("idx1");
    ASSERT_NE(old, std::string::npos);
    Put32(bytes, old + 8 + 8 + 16, 0x7FFFFF00);
    test::WriteWholeFile(file, bytes);
    AviFrameReader reader;
    EXPECT_EQ(reader.Open(dir.Stored("plain.avi")), kAviBadFormat);
}

// Whatever part of a real file is there, reading it ends without a fault.
TEST_F(AviReaderTest, EveryPrefixOfAFileReadsWithoutAFault) {
    ASSERT_TRUE(test::WritePatternMovie(dir.Stored("whole.avi"), 4, 4, 2));
    const auto mjpeg = dir.path / "whole-mjpeg.avi";
    test::MakeWithFfmpeg(mjpeg, "8x8", 2, {"-c:v", "mjpeg"});
    for (const char* name : {"whole.avi", "whole-mjpeg.avi"}) {
        const std::string whole = test::ReadWholeFile(dir.path / name);
        int opened = 0;
        for (std::size_t size = 0; size <= whole.size(); ++size) {
            test::WriteWholeFile(dir.path / "prefix.avi", whole.substr(0, size));
            AviFrameReader reader;
            if (reader.Open(dir.Stored("prefix.avi")) != kAviOk)
                continue;
            ++opened;
            std::vector<std::uint8_t> bits(reader.FrameBytes());
            reader.ReadFrame(1, bits.data(), bits.size());
        }
        EXPECT_EQ(opened, 1) << name << ": only the whole file is a movie";
    }
}

} // namespace
