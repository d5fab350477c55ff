#include "base/SafeFileWriter.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

mode_t NewFileMode(const std::string& target) {
    struct stat old;
    if (stat(target.c_str(), &old) == 0)
        return old.st_mode & 07777;
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// The file a symbolic link points at is the one replaced, so the link stays a link.
std::string FollowLink(const std::string& path) {
    struct stat s;
    if (lstat(path.c_str(), &s) != 0 || !S_ISLNK(s.st_mode))
        return path;
    char* real = realpath(path.c_str(), nullptr);
    if (real == nullptr)
        return path;
    std::string followed = real;
    std::free(real);
    return followed;
}

} // namespace

SafeFileWriter::SafeFileWriter(const std::string& hostPath) : target(FollowLink(hostPath)) {
    if (target.empty())
        return;
    const std::size_t slash = target.rfind('/');
    const std::string directory = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string pattern = directory + "." + name + ".XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
        return;
    temporary = pattern;
    fchmod(fd, NewFileMode(target));
    stream = fdopen(fd, "wb");
    if (stream == nullptr) {
        close(fd);
        unlink(temporary.c_str());
        temporary.clear();
    }
}

SafeFileWriter::SafeFileWriter(SafeFileWriter&& other) noexcept
    : stream(std::exchange(other.stream, nullptr)), target(std::move(other.target)),
      temporary(std::move(other.temporary)) {}

SafeFileWriter& SafeFileWriter::operator=(SafeFileWriter&& other) noexcept {
    if (this != &other) {
        Abandon();
        stream = std::exchange(other.stream, nullptr);
        target = std::move(other.target);
        temporary = std::move(other.temporary);
    }
    return *this;
}

SafeFileWriter::~SafeFileWriter() {
    Abandon();
}

bool SafeFileWriter::Commit() {
    if (stream == nullptr)
        return false;
    bool written = std::fflush(stream) == 0 && !std::ferror(stream);
    written = written && fsync(fileno(stream)) == 0;
    written = std::fclose(stream) == 0 && written;
    stream = nullptr;
    if (written && std::rename(temporary.c_str(), target.c_str()) == 0) {
        temporary.clear();
        return true;
    }
    unlink(temporary.c_str());
    temporary.clear();
    return false;
}

void SafeFileWriter::Abandon() {
    if (stream != nullptr) {
        std::fclose(stream);
        stream = nullptr;
    }
    if (!temporary.empty()) {
        unlink(temporary.c_str());
        temporary.clear();
    }
}
