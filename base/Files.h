#pragma once
// Every file the program touches goes through here, so any name may be a stored name in
// project form: it is resolved against the projects list (ResolveProjectPath) and turned
// into a host path (HostPath) before the system sees it.

#include "base/SafeFileWriter.h"
#include "base/String.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// The host path of a name, resolved like every name below.
std::string ResolveHostPath(const char* name);

// The system's open with its flags (O_RDONLY, O_RDWR | O_CREAT ...); a created file gets
// 0666 under the umask. A handle, or -1.
int FileOpen(const char* name, int flags);
int FileClose(int handle);
// The bytes moved, or -1.
std::int32_t FileRead(int handle, void* buffer, std::uint32_t count);
std::int32_t FileWrite(int handle, const void* buffer, std::uint32_t count);
// The new position, or -1; origin is SEEK_SET, SEEK_CUR or SEEK_END.
std::int64_t FileSeek(int handle, std::int64_t offset, int origin);
// Cuts the file to the length (or extends it with zeros); false on failure.
bool FileTruncate(int handle, std::int64_t length);
// Creates or opens the name for reading and writing, 0666 under the umask; not resolved
// against the projects, only turned into a host path.
int FileCreate(const char* name);

// A buffered stream with the standard mode text ("r", "a+" ...); null when it cannot be
// opened. A writer that replaces a file uses OpenProjectWriter instead.
std::FILE* OpenProjectStream(const char* name, const char* mode);

// A stream closed when it goes out of scope, on every path.
struct StreamCloser {
    void operator()(std::FILE* stream) const { std::fclose(stream); }
};
using ScopedStream = std::unique_ptr<std::FILE, StreamCloser>;
// The safe replacement of a file (SafeFileWriter) for a stored name.
SafeFileWriter OpenProjectWriter(const char* name);

// False for an empty name and on failure.
bool FileDelete(const char* name);
bool FileRename(const char* oldName, const char* newName);
// A file or a directory.
bool FileExists(const char* name);
// A directory that can be entered.
bool DirectoryExists(const String& name);
bool DirectoryExistsText(const char* name);

// Creates every missing directory of the path before its file name. A directory that cannot
// be made shows "Create Directory Error" and gives false.
bool MakePathDirectories(const char* path);

// Results of CopyFileData.
inline constexpr std::int16_t kCopyDone = 0;
inline constexpr std::int16_t kCopySourceNotOpened = 1;
inline constexpr std::int16_t kCopyNoBuffer = 2;
inline constexpr std::int16_t kCopyTargetNotCreated = 3;
inline constexpr std::int16_t kCopyReadFailed = 4;
inline constexpr std::int16_t kCopyWriteFailed = 5;

// Copies a file in blocks of 1024 bytes. The target becomes exactly the source, replaced
// safely: on any failure it stays as it was.
std::int16_t CopyFileData(const char* source, const char* target);
// True at once, copying nothing, when the target exists. Otherwise copies under the busy
// cursor with the status text "Copying: [name]...", creating the target's directories, and
// answers whether the copy succeeded.
bool CopyFileWithStatus(const char* source, const char* target);

// The entries of one directory, "." and ".." among them, in byte order of their names.
class DirectoryIterator {
public:
    DirectoryIterator() = default;
    // 0 with the first entry current; 1 when there is nothing to list (no such directory).
    int First(const char* directory);
    // 0 with the next entry current; 1 when there is none.
    int Next();
    bool IsDirectory() const;
    // The current entry's name (Windows-1252).
    const char* Name() const;
    void Close();

private:
    struct Entry {
        std::string name;
        bool directory;
    };
    std::vector<Entry> entries;
    std::size_t current = 0;
};

// The files of the folder whose name ends in '.' and the extension (letter case aside), each
// as the folder's name joined to the file's, sorted in ascending byte order.
std::vector<String> FilesWithExtension(const String& folder, const char* extension);

// Byte order. The little-endian conversions do nothing on a little-endian processor.
void SwapBytes16(std::uint16_t* value);
void SwapBytes32(std::uint32_t* value);
void SwapBytes16(std::int16_t* value);
void SwapBytes32(std::int32_t* value);
void LittleEndian16(std::uint16_t* value);
void LittleEndian32(std::uint32_t* value);
void LittleEndian16(std::int16_t* value);
void LittleEndian32(std::int32_t* value);
// Source first, as the program calls it; the ranges may overlap.
void CopyBytes(const void* source, void* destination, std::size_t count);
