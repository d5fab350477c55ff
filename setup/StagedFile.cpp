/*
 * Writes a file under a temporary name and moves it onto its target in Commit, so an existing
 * target stays whole until then. Write may be called repeatedly, then Commit once with the total
 * size; without a successful Commit the destructor removes the temporary file.
 */
#include "setup/StagedFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The temporary file lies beside the target because rename works within one file system.
std::string TemporaryPattern(const std::string& target) {
    const std::size_t slash = target.find_last_of('/');
    const std::string directory = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    return directory + "." + name + ".setup-XXXXXX";
}

} // namespace

mode_t DefaultFileMode() {
    // The mask can be read only by setting it, so it is put back at once. A mask of 022 gives
    // 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

StagedFile::StagedFile(std::string target) : target(std::move(target)) {
    if (this->target.empty())
        return;
    temporary = TemporaryPattern(this->target);
    descriptor = mkstemp(temporary.data());
    if (descriptor < 0)
        temporary.clear();
}

StagedFile::~StagedFile() {
    if (descriptor >= 0)
        close(descriptor);
    if (!temporary.empty())
        unlink(temporary.c_str());
}

bool StagedFile::Write(const void* data, std::size_t size) {
    if (descriptor < 0 || failed)
        return false;
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (size > 0) {
        const ssize_t n = write(descriptor, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // The failure sticks, so Commit refuses a partly written file.
            failed = true;
            return false;
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
        written += static_cast<std::uint64_t>(n);
    }
    return true;
}

bool StagedFile::Commit(std::uint64_t expectedSize, mode_t mode, const timespec& modified) {
    if (descriptor < 0 || failed || written != expectedSize)
        return false;
    struct stat s;
    const timespec times[2] = {{0, UTIME_NOW}, modified};
    bool ok = fsync(descriptor) == 0 && fstat(descriptor, &s) == 0 &&
              static_cast<std::uint64_t>(s.st_size) == expectedSize &&
              fchmod(descriptor, mode & 0777) == 0 && futimens(descriptor, times) == 0;
    // close comes first so that it runs even after a failure.
    ok = close(descriptor) == 0 && ok;
    descriptor = -1;
    if (!ok || std::rename(temporary.c_str(), target.c_str()) != 0)
        return false;
    temporary.clear();
    return true;
}
