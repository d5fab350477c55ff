/*
 * Copies a file block by block into a StagedFile and tells by the status which side failed. The
 * source is opened and checked before the destination is staged, so a missing source leaves the
 * destination alone. Only the final Commit puts the copy in place; every earlier return skips it.
 */
#include "setup/FileCopy.h"

#include "setup/FileDescriptor.h"
#include "setup/SetupPaths.h"
#include "setup/StagedFile.h"

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/stat.h>

namespace {

constexpr std::size_t kBlockSize = 64 * 1024;


} // namespace

int CopyPlainFile(std::string_view source, std::string_view destination) {
    const std::string from = HostPathOf(source);
    // An empty host path becomes -1, which the next test reports as a missing source and the
    // destructor does not close.
    FileDescriptor in(from.empty() ? -1 : open(from.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat s;
    if (in.Get() < 0 || fstat(in.Get(), &s) != 0 || !S_ISREG(s.st_mode))
        return kCopySourceMissing;
    std::unique_ptr<unsigned char[]> block(new (std::nothrow) unsigned char[kBlockSize]);
    if (block == nullptr)
        return kCopyNoMemory;
    StagedFile out(HostPathOf(destination));
    if (!out.IsOpen())
        return kCopyDestinationFailed;
    for (;;) {
        const ssize_t n = read(in.Get(), block.get(), kBlockSize);
        // A read interrupted by a signal has taken no data and is simply repeated.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return kCopySourceMissing;
        if (n == 0)
            break;
        if (!out.Write(block.get(), static_cast<std::size_t>(n)))
            return kCopyDestinationFailed;
    }
    // A source that changed its length while it was read is not taken as copied.
    struct stat after;
    if (fstat(in.Get(), &after) != 0 || after.st_size != static_cast<off_t>(out.Written()))
        return kCopySourceMissing;
    return out.Commit(out.Written(), s.st_mode, s.st_mtim) ? kCopyDone : kCopyDestinationFailed;
}
