/*
 * Converts between stored names and host paths, and asks the file system about free space, mount
 * points and existence. Names come in stored form and go through HostPathOf just before the system
 * call; locations found on the host go back through StoredFromHost. Free space and mount point
 * start from the nearest existing directory, so they also answer for a destination that has yet to
 * be made.
 */
#include "setup/SetupPaths.h"

#include "base/CodePage.h"
#include "base/HostPath.h"
#include "setup/SetupText.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// HOME counts only when it is absolute; otherwise the user database is asked, and the root is the
// last resort.
std::string HomeDirectory() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    return "/";
}

// A std::string cannot be built from a null pointer, so a null CStr becomes an empty name.
std::string StoredFromHost(const std::string& hostPath) {
    const String stored = StoredNameFromHostPath(hostPath);
    return stored.CStr() != nullptr ? stored.CStr() : "";
}

bool IsDirectory(const std::string& hostPath) {
    struct stat s;
    // stat follows symbolic links, so a link to a directory counts as one.
    return stat(hostPath.c_str(), &s) == 0 && S_ISDIR(s.st_mode);
}

// The path itself or the nearest of its parents that is a directory; empty when none is.
std::string NearestDirectory(std::string hostPath) {
    while (!hostPath.empty()) {
        if (IsDirectory(hostPath))
            return hostPath;
        const std::size_t slash = hostPath.find_last_of('/');
        // A relative path has run out of parents here, so the current directory is what remains.
        if (slash == std::string::npos)
            return IsDirectory(".") ? "." : "";
        // The parent of "/a" is "/", where the plain cut would give an empty text. The root is
        // settled at once, as its own parent is again "/" and the loop would not end.
        hostPath = slash == 0 ? "/" : hostPath.substr(0, slash);
        if (hostPath == "/")
            return IsDirectory("/") ? "/" : "";
    }
    return "";
}

} // namespace

std::string JoinPath(std::string_view directory, std::string_view rest) {
    std::string joined(directory);
    if (rest.empty())
        return joined;
    // A separator put in front here would turn a relative name into a rooted one.
    if (joined.empty())
        return std::string(rest);
    // "C:\A\" with "\B" loses one separator, "C:\A" with "B" gains one; both give "C:\A\B".
    const bool ends = IsSeparator(joined.back());
    const bool starts = IsSeparator(rest.front());
    if (ends && starts)
        rest.remove_prefix(1);
    else if (!ends && !starts)
        joined += '\\';
    joined += rest;
    return joined;
}

std::string ModuleDirectory(std::string_view modulePath) {
    // "C:\A\X.EXE" gives "C:\A\"; a name without '\' gives an empty text.
    const std::size_t last = modulePath.find_last_of('\\');
    return last == std::string_view::npos ? std::string() : std::string(modulePath.substr(0, last + 1));
}

std::string StoredLocation(std::string_view typed) {
    typed = TrimBlanks(typed);
    if (typed.empty())
        return "";
    if (typed.size() >= 2 && IsLetter(typed[0]) && typed[1] == ':')
        return std::string(typed);
    // The bytes of multi-byte UTF-8 characters are all 0x80 or above, so the replacement below
    // cannot hit a part of one.
    std::string host = Windows1252ToUtf8(typed);
    for (char& c : host) {
        if (c == '\\')
            c = '/';
    }
    // With the home "/home/u", "~/a" becomes "/home/u/a". The form "~name" is not expanded and
    // ends up as a name below the home directory.
    if (host == "~" || host.rfind("~/", 0) == 0)
        host = HomeDirectory() + host.substr(1);
    else if (host.front() != '/')
        host = HomeDirectory() + "/" + host;
    return StoredFromHost(host);
}

std::string HostPathOf(std::string_view storedName) {
    return HostPath(std::string(storedName).c_str());
}

std::uint64_t FreeSpaceKb(std::string_view storedPath) {
    const std::string directory = NearestDirectory(HostPathOf(storedPath));
    struct statvfs info;
    if (directory.empty() || statvfs(directory.c_str(), &info) != 0)
        return 0;
    // Free blocks are counted in f_frsize units; f_bsize stands in when that is zero.
    const std::uint64_t unit = info.f_frsize != 0 ? info.f_frsize : info.f_bsize;
    // Multiplied before the shift to KB, so small units are not lost: 3 blocks of 512 bytes give
    // 1536 >> 10 = 1.
    return static_cast<std::uint64_t>(info.f_bavail) * unit >> 10;
}

std::string MountPointOf(std::string_view storedPath) {
    std::string directory = NearestDirectory(HostPathOf(storedPath));
    if (directory.empty())
        return "";
    // Links are resolved first, so that cutting the last component leads to the real parent. The
    // buffer comes from malloc and is freed below.
    char* real = realpath(directory.c_str(), nullptr);
    if (real == nullptr)
        return "";
    directory = real;
    std::free(real);
    struct stat here;
    if (stat(directory.c_str(), &here) != 0)
        return "";
    // Up the tree while the parent lies on the same device.
    while (directory != "/") {
        const std::size_t slash = directory.find_last_of('/');
        const std::string parent = slash == 0 ? "/" : directory.substr(0, slash);
        struct stat above;
        // A parent on another device means that the directory is the mount point.
        if (stat(parent.c_str(), &above) != 0 || above.st_dev != here.st_dev)
            break;
        directory = parent;
    }
    return StoredFromHost(directory);
}

bool MakeDirectories(std::string_view storedDirectory) {
    const std::string host = HostPathOf(storedDirectory);
    if (host.empty())
        return false;
    // The search starts at 1 to pass over the root's slash: "/a/b" makes "/a", then "/a/b".
    for (std::size_t at = host.find('/', 1); ; at = host.find('/', at + 1)) {
        const std::string step = at == std::string::npos ? host : host.substr(0, at);
        // An existing step is fine here even if it is a file; the final IsDirectory gives the
        // verdict.
        if (!step.empty() && mkdir(step.c_str(), 0777) != 0 && errno != EEXIST)
            return false;
        if (at == std::string::npos)
            break;
    }
    return IsDirectory(host);
}

bool PathExists(std::string_view storedName) {
    const std::string host = HostPathOf(storedName);
    struct stat s;
    // lstat does not follow links, so a dangling link also counts as existing.
    return !host.empty() && lstat(host.c_str(), &s) == 0;
}
