// The installer's ZIP extractor: the central directory and every member expanded, into a
// sink that stops at a megabyte, so that a small archive claiming a huge member costs
// neither time nor disk; archives that stay under it are extracted for real.

#include "setup/ZipArchive.h"
#include "tests/fuzz/FuzzInput.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::uint64_t kMostBytes = 1 << 20;

class CountingSink : public ZipSink {
public:
    bool Write(const unsigned char*, std::size_t size) override {
        total += size;
        return total <= kMostBytes;
    }
    std::uint64_t total = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string archive = fuzz::Write(data, size, "input.zip");
    const int fd = open(archive.c_str(), O_RDONLY);
    if (fd < 0)
        return 0;
    std::vector<ZipMember> members;
    std::uint64_t declared = 0;
    if (ReadZipDirectory(fd, &members) == kZipDone) {
        for (const ZipMember& member : members) {
            CountingSink sink;
            ExpandZipMember(fd, member, sink, {});
            declared += member.size;
        }
    }
    close(fd);
    if (!members.empty() && declared <= kMostBytes) {
        const std::string into = fuzz::HostFile("out");
        ExtractZipHost(archive, into, [] {});
        std::error_code ignored;
        std::filesystem::remove_all(into, ignored);
    }
    return 0;
}
