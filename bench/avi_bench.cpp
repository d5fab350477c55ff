// Movies of 300 frames of 640 x 480: written uncompressed by our RIFF writer, against writing
// the same bytes with plain writes (the figure to meet: within 1.5 times), and compressed with
// Motion JPEG; then 100 frames of each read back in a random order. It prints the frames a
// second of each, the uncompressed writes as the best of five rounds.
//
//     avi_bench [--frames N]
//
// The movies go to a folder of their own in the temporary directory, removed afterwards.

#include "base/HostPath.h"
#include "render/avi/AviCompressors.h"
#include "render/avi/AviFrameReader.h"
#include "render/avi/AviStreamWriter.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kReads = 100;
constexpr double kWithin = 1.5;
constexpr int kRounds = 5;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// -1 when any of them failed.
double Best(const std::vector<double>& values) {
    const double best = *std::min_element(values.begin(), values.end());
    return best < 0 ? -1.0 : best;
}

// Frames that differ from each other: a gradient that moves.
std::vector<std::vector<std::uint8_t>> MakeFrames(int count) {
    std::vector<std::vector<std::uint8_t>> frames;
    for (int n = 0; n < count; ++n) {
        std::vector<std::uint8_t> bits(static_cast<std::size_t>(kWidth) * kHeight * 3);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                std::uint8_t* pixel = bits.data() + (static_cast<std::size_t>(y) * kWidth + x) * 3;
                pixel[0] = static_cast<std::uint8_t>(x + n);
                pixel[1] = static_cast<std::uint8_t>(y * 2 + n);
                pixel[2] = static_cast<std::uint8_t>((x + y) / 3);
            }
        frames.push_back(std::move(bits));
    }
    return frames;
}

// The frames one after another with one write each, flushed to the disk as our writer's are.
double PlainWrites(const std::string& path, const std::vector<std::vector<std::uint8_t>>& frames,
                   int count) {
    const Clock::time_point start = Clock::now();
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (file < 0)
        return -1.0;
    for (int n = 0; n < count; ++n) {
        const auto& bits = frames[static_cast<std::size_t>(n) % frames.size()];
        if (write(file, bits.data(), bits.size()) != static_cast<ssize_t>(bits.size())) {
            close(file);
            return -1.0;
        }
    }
    fsync(file);
    close(file);
    return Seconds(start);
}

double WriteMovie(const String& name, const std::vector<std::vector<std::uint8_t>>& frames,
                  int count, const AviCompression& compression) {
    const Clock::time_point start = Clock::now();
    AviStreamWriter writer;
    if (writer.Open(name, kWidth, kHeight, 30, compression) != kAviOk)
        return -1.0;
    for (int n = 0; n < count; ++n) {
        const auto& bits = frames[static_cast<std::size_t>(n) % frames.size()];
        if (writer.WriteFrame(bits.data(), static_cast<std::uint32_t>(bits.size()), n) != kAviOk)
            return -1.0;
    }
    return writer.Close() == kAviOk ? Seconds(start) : -1.0;
}

double ReadRandomFrames(const String& name) {
    AviFrameReader reader;
    if (reader.Open(name) != kAviOk)
        return -1.0;
    std::vector<std::uint8_t> frame(reader.FrameBytes());
    std::mt19937 random(36);
    std::uniform_int_distribution<int> pick(0, reader.FrameCount() - 1);
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kReads; ++i)
        if (reader.ReadFrame(pick(random), frame.data(), frame.size()) != kAviOk)
            return -1.0;
    return Seconds(start);
}

} // namespace

int main(int argc, char** argv) {
    int count = 300;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--frames") == 0)
            count = std::max(1, std::atoi(argv[i + 1]));
    const std::filesystem::path folder = std::filesystem::path(HostTempDirectory()) /
                                         ("zentor-avi-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const auto stored = [&](const char* file) {
        return StoredNameFromHostPath((folder / file).string());
    };
    // A few distinct frames stand for the render's: making 300 would cost more than writing.
    const auto frames = MakeFrames(30);
    const double megabytes = static_cast<double>(count) * kWidth * kHeight * 3 / (1 << 20);

    // Each way five times, taking turns, and the best of each: the disk is shared, and what it
    // does meanwhile is no part of either way.
    std::vector<double> plainTimes;
    std::vector<double> ourTimes;
    // Both write new files: taking away the last round's is no part of writing.
    for (int round = 0; round < kRounds; ++round) {
        std::filesystem::remove(folder / "plain.raw");
        std::filesystem::remove(folder / "plain.avi");
        plainTimes.push_back(PlainWrites((folder / "plain.raw").string(), frames, count));
        ourTimes.push_back(WriteMovie(stored("plain.avi"), frames, count, {}));
    }
    const double plain = Best(plainTimes);
    const double ours = Best(ourTimes);
    AviCompression mjpg;
    mjpg.handler = FourCc("MJPG");
    mjpg.quality = 7500;
    const double compressed = WriteMovie(stored("mjpg.avi"), frames, count, mjpg);
    const double readPlain = ReadRandomFrames(stored("plain.avi"));
    const double readCompressed = ReadRandomFrames(stored("mjpg.avi"));
    std::filesystem::remove_all(folder);
    if (plain < 0 || ours < 0 || compressed < 0 || readPlain < 0 || readCompressed < 0) {
        std::printf("avi_bench: a movie could not be written or read\n");
        return 1;
    }
    const double ratio = ours / plain;
    std::printf("%d frames of %d x %d (%.0f MB uncompressed)\n", count, kWidth, kHeight, megabytes);
    std::printf("plain writes of the same bytes: %.2f s, %.1f frames/s\n", plain, count / plain);
    std::printf("uncompressed AVI written:       %.2f s, %.1f frames/s, %.2f times the plain "
                "writes (to meet: within %.1f) %s\n",
                ours, count / ours, ratio, kWithin, ratio <= kWithin ? "met" : "NOT MET");
    std::printf("MJPG AVI written:               %.2f s, %.1f frames/s\n", compressed,
                count / compressed);
    std::printf("uncompressed, %d random frames read: %.1f frames/s\n", kReads, kReads / readPlain);
    std::printf("MJPG, %d random frames read:         %.1f frames/s\n", kReads,
                kReads / readCompressed);
    return ratio <= kWithin ? 0 : 2;
}
