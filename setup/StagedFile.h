#pragma once
// A file the installer writes: the bytes go to a temporary name beside the target, and only a
// file that was written whole, flushed and verified takes the target's name, with its mode
// and time. Until then, and whenever anything fails, the target stays as it was.

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <sys/types.h>

class StagedFile {
public:
    // Host path of the target; check IsOpen.
    explicit StagedFile(std::string target);
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;
    // Without a successful Commit the temporary file goes.
    ~StagedFile();

    bool IsOpen() const { return descriptor >= 0; }
    // False once any write failed.
    bool Write(const void* data, std::size_t size);
    std::uint64_t Written() const { return written; }
    // Checks that the file holds `expectedSize` bytes, gives it the mode (permission bits
    // only) and the modification time, and renames it over the target.
    bool Commit(std::uint64_t expectedSize, mode_t mode, const timespec& modified);

private:
    std::string target;
    std::string temporary;
    int descriptor = -1;
    bool failed = false;
    std::uint64_t written = 0;
};

// The mode a new file gets when its source says none: 0666 under the process's umask.
mode_t DefaultFileMode();
