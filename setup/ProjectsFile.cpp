/*
 * Adds projects to a text file that has one "name: path" line for each. UpdateProjectsFile takes
 * the entries from the setup script and passes each to AddProjectEntry, which reads the whole
 * file, looks for the name and writes everything back with the new line at the end. The file is
 * read again for each entry, so a name that comes twice in the script is found as listed the
 * second time.
 */
#include "setup/ProjectsFile.h"

#include "setup/SetupInf.h"
#include "setup/SetupPaths.h"
#include "setup/SetupText.h"
#include "setup/StagedFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

namespace {

constexpr const char* kCdProject = "CDROM:";

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Whether any line's first word is the name.
bool Lists(std::string_view text, std::string_view name) {
    while (!text.empty()) {
        // A last line without a newline ends at the end of the text.
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        while (!line.empty() && IsBlank(line.front()))
            line.remove_prefix(1);
        std::size_t word = 0;
        // The '\r' ends a word too, so files with either kind of line ending match.
        while (word < line.size() && !IsBlank(line[word]) && line[word] != '\r')
            ++word;
        if (SameIgnoringCase(line.substr(0, word), name))
            return true;
    }
    return false;
}

// The whole file; false when it exists but cannot be read.
bool ReadWhole(const std::string& path, std::string* text, mode_t* mode) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    // A file that does not exist counts as empty and leaves the caller's mode as it was, so the
    // first entry creates it.
    if (f == nullptr)
        return errno == ENOENT;
    struct stat s;
    if (fstat(fileno(f), &s) == 0)
        *mode = s.st_mode & 0777;
    char block[4096];
    std::size_t n;
    while ((n = std::fread(block, 1, sizeof block, f)) > 0)
        text->append(block, n);
    const bool ok = std::ferror(f) == 0;
    std::fclose(f);
    return ok;
}

std::string Query(int code, int index) {
    std::string text;
    QuerySetupInf(code, index, &text);
    return text;
}

} // namespace

int AddProjectEntry(std::string_view file, std::string_view name, std::string_view path) {
    std::string project(name);
    // The name is compared and written with its colon, so "Demo" and "Demo:" are the same project.
    if (project.empty() || project.back() != ':')
        project += ':';
    const std::string line = project + " " + std::string(path);
    // The limit covers name, colon, blank and path, but not the newline. It is tested before the
    // file is read, so an overlong entry is reported as such even if its name is listed.
    if (line.size() > kMaxProjectLine)
        return kProjectLineTooLong;
    const std::string host = HostPathOf(file);
    if (host.empty())
        return kProjectFileFailed;
    std::string text;
    mode_t mode = DefaultFileMode();
    if (!ReadWhole(host, &text, &mode))
        return kProjectFileFailed;
    if (Lists(text, project))
        return kProjectListed;
    // Without this the new entry would run on from an unfinished last line.
    if (!text.empty() && text.back() != '\n')
        text += '\n';
    text += line;
    text += '\n';
    StagedFile out(host);
    // UTIME_NOW in the nanoseconds stands for the current time.
    timespec now{0, UTIME_NOW};
    if (!out.IsOpen() || !out.Write(text.data(), text.size()) ||
        !out.Commit(text.size(), mode, now))
        return kProjectFileFailed;
    return kProjectAdded;
}

std::string ProjectsFilePath(std::string_view destination) {
    return JoinPath(destination, kProjectsFileName);
}

int UpdateProjectsFile(std::string_view source, std::string_view destination,
                       ProjectsFileReport& report) {
    const int count = QuerySetupInf(kQueryProjectCount, 0, nullptr);
    report.Begin(count);
    const std::string file = ProjectsFilePath(destination);
    // Becomes 0 once an entry fails, but the remaining ones are still tried. A project already
    // listed is no failure.
    int result = 1;
    const auto add = [&](const std::string& name, const std::string& path) {
        switch (AddProjectEntry(file, name, path)) {
        case kProjectAdded:
            break;
        case kProjectListed:
            report.AlreadyListed(name);
            break;
        case kProjectLineTooLong:
            report.TooLong(name);
            result = 0;
            break;
        default:
            result = 0;
            break;
        }
    };
    // The CD's entry is not part of the count and reports no progress of its own.
    if (QuerySetupInf(kQueryCdInstall, 0, nullptr) == 1) {
        const std::string mount = MountPointOf(source);
        if (mount.empty())
            result = 0;
        else
            add(kCdProject, mount);
    }
    for (int i = 0; i < count; ++i) {
        const std::string name = Query(kQueryProjectName, i);
        std::string path = Query(kQueryProjectPath, i);
        report.Entry(name);
        // A path with a colon is taken as it stands; one without is placed under the destination.
        if (path.find(':') == std::string::npos)
            path = JoinPath(destination, path);
        add(name, path);
        report.Progress(i + 1);
    }
    return result;
}
