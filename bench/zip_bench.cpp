// The installer's extractor, method by method: megabytes of output a second, expanded into
// memory with the CRC checked. The old methods come from the legacy fixtures; stored and
// deflated members from archives that zip makes of four megabytes of text at start.
// The installer needs at least 30 MB/s of the old methods and 200 of stored and deflated.

#include "setup/ZipArchive.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#ifndef ZENTOR_ZIP_FIXTURES
#error "ZENTOR_ZIP_FIXTURES must name the legacy archives' directory"
#endif

namespace {

namespace fs = std::filesystem;

class NullSink : public ZipSink {
public:
    bool Write(const unsigned char*, std::size_t) override { return true; }
};

// The archives made by zip, once.
const fs::path& MadeArchives() {
    static const fs::path directory = [] {
        const fs::path made = fs::temp_directory_path() / ("zentor-zip-bench-" + std::to_string(getpid()));
        fs::create_directories(made);
        std::string text;
        for (int line = 0; text.size() < 4u << 20; ++line)
            text += "Frame " + std::to_string(line) + ": key " + std::to_string(line * 7919 % 1000) +
                    " bias 0.25 0.5 0.75 magnitude " + std::to_string(line % 97) + "\n";
        if (std::FILE* f = std::fopen((made / "frames.txt").c_str(), "wb")) {
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
        }
        const std::string zip = "cd '" + made.string() + "' && zip -q ";
        if (std::system((zip + "deflated.zip frames.txt").c_str()) != 0 ||
            std::system((zip + "-0 stored.zip frames.txt").c_str()) != 0)
            std::fprintf(stderr, "zip could not make the benchmark's archives\n");
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(MadeArchives(), ignored);
        });
        return made;
    }();
    return directory;
}

// Expands every member of the archive with the method, again and again.
void Expand(benchmark::State& state, const fs::path& archive, std::uint16_t method) {
    const int fd = open(archive.c_str(), O_RDONLY);
    std::vector<ZipMember> members;
    if (fd < 0 || ReadZipDirectory(fd, &members) != kZipDone) {
        state.SkipWithError("cannot read the archive");
        if (fd >= 0)
            close(fd);
        return;
    }
    std::vector<const ZipMember*> chosen;
    for (const ZipMember& member : members) {
        if (member.method == method)
            chosen.push_back(&member);
    }
    NullSink sink;
    std::int64_t bytes = 0;
    for (auto _ : state) {
        for (const ZipMember* member : chosen) {
            if (ExpandZipMember(fd, *member, sink, {}) != kZipDone) {
                state.SkipWithError("a member did not expand");
                break;
            }
            bytes += static_cast<std::int64_t>(member->size);
        }
    }
    close(fd);
    state.SetBytesProcessed(bytes);
    state.counters["MB"] = benchmark::Counter(static_cast<double>(bytes) / 1e6,
                                                benchmark::Counter::kIsRate);
}

void Legacy(benchmark::State& state, const char* archive, std::uint16_t method) {
    Expand(state, fs::path(ZENTOR_ZIP_FIXTURES) / archive, method);
}

void Made(benchmark::State& state, const char* archive, std::uint16_t method) {
    Expand(state, MadeArchives() / archive, method);
}

BENCHMARK_CAPTURE(Made, Stored, "stored.zip", kZipStored);
BENCHMARK_CAPTURE(Legacy, Shrunk, "Zip.shrink.zip", kZipShrunk);
BENCHMARK_CAPTURE(Legacy, Reduced1, "Zip.reduce1.zip", 2);
BENCHMARK_CAPTURE(Legacy, Reduced2, "Zip.reduce2.zip", 3);
BENCHMARK_CAPTURE(Legacy, Reduced3, "Zip.reduce3.zip", 4);
BENCHMARK_CAPTURE(Legacy, Reduced4, "Zip.reduce4.zip", kZipReduced4);
BENCHMARK_CAPTURE(Legacy, Imploded, "Zip.implode.zip", kZipImploded);
BENCHMARK_CAPTURE(Made, Deflated, "deflated.zip", kZipDeflated);

} // namespace

BENCHMARK_MAIN();
