// Extracting an archive into a directory, member by member.

#include "setup/ZipArchive.h"

#include "setup/FileDescriptor.h"
#include "setup/SetupPaths.h"
#include "setup/StagedFile.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// The caller's windows are kept alive about twenty times a second, however fast the
// members expand.
constexpr auto kProgressInterval = std::chrono::milliseconds(50);

// Thins out the progress calls. It keeps a reference to the caller's function, which must outlive
// it, and accepts an empty one.
class Pacer {
public:
    explicit Pacer(const ZipProgress& progress) : progress(progress) {}
    void operator()() {
        if (!progress)
            return;
        // The steady clock is not moved when the system time is set, so the interval holds.
        const auto now = std::chrono::steady_clock::now();
        if (now - last < kProgressInterval)
            return;
        last = now;
        progress();
    }

private:
    const ZipProgress& progress;
    std::chrono::steady_clock::time_point last{};
};

// Passes expanded bytes to the staged file. A false from its Write makes ExpandZipMember stop with
// kZipWriteFailed.
class FileSink : public ZipSink {
public:
    explicit FileSink(StagedFile& file) : file(file) {}
    bool Write(const unsigned char* data, std::size_t size) override { return file.Write(data, size); }

private:
    StagedFile& file;
};


bool IsDirectory(const std::string& path) {
    struct stat s;
    return stat(path.c_str(), &s) == 0 && S_ISDIR(s.st_mode);
}

// Makes `relative` below `base` one component at a time; `base` itself with its parents.
bool MakeBelow(const std::string& base, const std::string& relative) {
    std::string path;
    for (std::size_t at = 0; at <= base.size(); ++at) {
        // The test for at > 0 skips the leading slash of an absolute path, whose prefix would be
        // empty. "/a/b" makes "/a" and then "/a/b".
        if (at == base.size() || (base[at] == '/' && at > 0)) {
            path = base.substr(0, at);
            // A directory that is already there is fine. EEXIST also comes back for a plain file,
            // which is why the last path is checked at the end.
            if (mkdir(path.c_str(), 0777) != 0 && errno != EEXIST)
                return false;
        }
    }
    // An empty relative path still runs once and ends on the base itself.
    for (std::size_t at = 0; at <= relative.size(); ++at) {
        if (at == relative.size() || relative[at] == '/') {
            path = base + "/" + relative.substr(0, at);
            if (mkdir(path.c_str(), 0777) != 0 && errno != EEXIST)
                return false;
        }
    }
    return IsDirectory(path);
}

// A member at the top level has no slash and gives an empty parent, which MakeBelow takes as the
// base.
std::string ParentOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

} // namespace

int ExtractZipHost(const std::string& archive, const std::string& directory,
                   const ZipProgress& progress) {
    FileDescriptor in(archive.empty() ? -1 : open(archive.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.Get() < 0)
        return kZipMissing;
    std::vector<ZipMember> members;
    // The whole directory is checked before anything is made on disk, so a refused archive leaves
    // no trace.
    if (const int result = ReadZipDirectory(in.Get(), &members); result != kZipDone)
        return result;
    if (directory.empty() || !MakeBelow(directory, ""))
        return kZipWriteFailed;
    Pacer pacer(progress);
    // Hands the pacer on by reference, so one interval is shared by all members and by the blocks
    // within them.
    const ZipProgress tick = [&pacer] { pacer(); };
    int result = kZipDone;
    for (const ZipMember& member : members) {
        tick();
        if (member.directory) {
            if (!MakeBelow(directory, member.path))
                return kZipWriteFailed;
            continue;
        }
        // An archive need not list a file's directories, or may list them later, so the parents
        // are made here.
        if (!MakeBelow(directory, ParentOf(member.path)))
            return kZipWriteFailed;
        // Lives for one round of the loop: leaving the round without a Commit removes the
        // temporary file.
        StagedFile file(directory + "/" + member.path);
        if (!file.IsOpen())
            return kZipWriteFailed;
        FileSink sink(file);
        const int expanded = ExpandZipMember(in.Get(), member, sink, tick);
        if (expanded == kZipDamaged) {
            // The other members still come out; this one leaves no file.
            result = kZipDamaged;
            continue;
        }
        // Lack of memory or a failed write stops the extraction. Members committed before stay in
        // place.
        if (expanded != kZipDone)
            return expanded;
        // A mode of 0 means that the archive gave none.
        const mode_t mode = member.mode != 0 ? member.mode : DefaultFileMode();
        if (!file.Commit(member.size, mode, member.modified))
            return kZipWriteFailed;
    }
    return result;
}

// Converts both names to host paths and returns the results of ExtractZipHost unchanged.
int ExtractZip(std::string_view archive, std::string_view directory, const ZipProgress& progress) {
    return ExtractZipHost(HostPathOf(archive), HostPathOf(directory), progress);
}
