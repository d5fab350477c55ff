#include "base/HostPath.h"

#include "base/CodePage.h"
#include "base/Ini.h"
#include "base/SettingsFile.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

char UpperCase(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return UpperCase(x) == UpperCase(y);
           });
}

// The host directory of a drive letter; empty when it has none.
std::string DriveDirectory(const ProfileFile& settings, char letter) {
    const char key[2] = {UpperCase(letter), 0};
    std::string directory;
    if (settings.Find("DRIVES", key, &directory) && !directory.empty())
        return directory;
    return key[0] == 'C' ? "/" : "";
}

std::string Join(const std::string& directory, const std::string& name) {
    if (directory.empty())
        return name;
    return directory.back() == '/' ? directory + name : directory + "/" + name;
}

bool Exists(const std::string& path) {
    struct stat s;
    return lstat(path.c_str(), &s) == 0;
}

// The first entry of the directory, in byte order, whose name equals `name` without regard
// to case; empty when there is none.
std::string MatchIgnoringCase(const std::string& directory, const std::string& name) {
    DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
    if (dir == nullptr)
        return "";
    std::string best;
    while (const dirent* entry = readdir(dir)) {
        const std::string candidate = entry->d_name;
        if (SameIgnoringCase(candidate, name) && (best.empty() || candidate < best))
            best = candidate;
    }
    closedir(dir);
    return best;
}

std::vector<std::string> CollapsedComponents(const std::string& rest, bool rooted) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= rest.size()) {
        std::size_t end = start;
        while (end < rest.size() && !IsSeparator(rest[end]))
            ++end;
        const std::string part = rest.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty() && parts.back() != "..")
                parts.pop_back();
            else if (!rooted)
                parts.push_back(part);
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    return parts;
}

} // namespace

std::string HostPath(const char* storedName) {
    if (storedName == nullptr || storedName[0] == 0)
        return "";
    const std::string name = Windows1252ToUtf8(storedName);
    std::string root;
    std::string rest = name;
    if (name.size() >= 2 && IsLetter(name[0]) && name[1] == ':') {
        root = DriveDirectory(ProfileFile::Load(SettingsFilePath()), name[0]);
        if (root.empty())
            return "";
        rest = name.substr(2);
    } else if (IsSeparator(name[0])) {
        root = "/";
    }
    const bool rooted = !root.empty();
    std::string path = root;
    bool matching = true;
    for (const std::string& part : CollapsedComponents(rest, rooted)) {
        std::string next = Join(path, part);
        if (matching && part != ".." && !Exists(next)) {
            const std::string match = MatchIgnoringCase(path, part);
            if (match.empty())
                matching = false;
            else
                next = Join(path, match);
        }
        path = next;
    }
    return path.empty() ? "." : path;
}

String StoredNameFromHostPath(const std::string& hostPath) {
    if (hostPath.empty() || hostPath[0] != '/') {
        std::string relative = hostPath;
        std::replace(relative.begin(), relative.end(), '/', '\\');
        return String(Utf8ToWindows1252(relative).c_str());
    }
    const ProfileFile settings = ProfileFile::Load(SettingsFilePath());
    char drive = 0;
    std::size_t driveLength = 0;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        std::string directory = DriveDirectory(settings, letter);
        while (directory.size() > 1 && directory.back() == '/')
            directory.pop_back();
        if (directory.empty() || directory[0] != '/' ||
            hostPath.compare(0, directory.size(), directory) != 0)
            continue;
        const bool atBoundary = directory.size() == 1 || hostPath.size() == directory.size() ||
                                hostPath[directory.size()] == '/';
        if (atBoundary && (drive == 0 || directory.size() > driveLength)) {
            drive = letter;
            driveLength = directory.size();
        }
    }
    std::string stored;
    if (drive != 0) {
        stored = std::string(1, drive) + ":";
    } else {
        driveLength = 0;
    }
    const std::vector<std::string> parts = CollapsedComponents(hostPath.substr(driveLength), true);
    for (const std::string& part : parts)
        stored += "\\" + part;
    if (parts.empty())
        stored += "\\";
    return String(Utf8ToWindows1252(stored).c_str());
}

String StoredCurrentDirectory() {
    char* cwd = getcwd(nullptr, 0);
    if (cwd == nullptr)
        return String("");
    String stored = StoredNameFromHostPath(cwd);
    std::free(cwd);
    return stored;
}

std::string HostTempDirectory() {
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}
