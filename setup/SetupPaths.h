#pragma once
// The installer's paths. Every name is held in its stored (Windows) form, "C:\..." with '\'
// between components and Windows-1252 bytes, and becomes a host path only at the file
// operation itself (HostPath).

#include <cstdint>
#include <string>
#include <string_view>

// The directory and what follows with one '\' where they meet; the directory alone when
// nothing follows, so that a directory may be given with or without its final '\'.
std::string JoinPath(std::string_view directory, std::string_view rest);

// The directory of a module's path: up to and including its last '\'.
std::string ModuleDirectory(std::string_view modulePath);

// The stored form of a location the user typed or the script gave, blanks trimmed: a name
// with a drive stays as it is, a host path ("/..." or "~/...") is converted, and any other
// name lies under the home directory. Empty for an empty text.
std::string StoredLocation(std::string_view typed);

// The free space, in KB, of the file system that holds the path's nearest existing
// directory; 0 when no directory of the path exists (a drive that is not there).
std::uint64_t FreeSpaceKb(std::string_view storedPath);

// The stored form of the mount point of the file system that holds the path's nearest
// existing directory; empty when there is none.
std::string MountPointOf(std::string_view storedPath);

// The host path of a stored name; empty when the name cannot have one.
std::string HostPathOf(std::string_view storedName);

// Makes the directory (its parents too); true when it exists as a directory afterwards.
bool MakeDirectories(std::string_view storedDirectory);

// Whether a file or directory of the stored name exists.
bool PathExists(std::string_view storedName);
