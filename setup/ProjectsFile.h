#pragma once
// The projects list that the installer leaves in the destination for the main program: one
// project a line, its name (ending with ':'), a blank and its directory. The main program
// reads the directory as the rest of the line, so a directory may hold blanks; it reads
// lines of at most 255 characters, so no longer line is written.

#include <string>
#include <string_view>

inline constexpr const char* kProjectsFileName = "projects.vrn";
inline constexpr std::size_t kMaxProjectLine = 255;

// AddProjectEntry's outcomes.
inline constexpr int kProjectAdded = 1;
inline constexpr int kProjectListed = 0;
inline constexpr int kProjectFileFailed = -1;
inline constexpr int kProjectLineTooLong = -2;

// Adds "name path" to the list file (a stored name), a ':' added to a name without one. A
// line whose first word (up to a blank or a tab) equals the name without regard to case
// means the project is listed already. The file is replaced through a temporary copy, which
// also ends its last line when it did not end.
int AddProjectEntry(std::string_view file, std::string_view name, std::string_view path);

// What UpdateProjectsFile shows while it works.
class ProjectsFileReport {
public:
    virtual ~ProjectsFileReport() = default;
    // The step starts with this many entries.
    virtual void Begin(int count) = 0;
    virtual void Entry(const std::string& name) = 0;
    virtual void Progress(int done) = 0;
    virtual void AlreadyListed(const std::string& name) = 0;
    virtual void TooLong(const std::string& name) = 0;
};

// The list file's stored name in a destination directory.
std::string ProjectsFilePath(std::string_view destination);

// Adds the script's projects to the list in the destination, each path below the destination
// unless it holds a drive; for an installation from CD first "CDROM:" with the mount point of
// the source directory. 1 when every entry was added or listed already, else 0; every entry
// is tried.
int UpdateProjectsFile(std::string_view source, std::string_view destination,
                       ProjectsFileReport& report);
