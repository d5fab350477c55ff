#include "base/Files.h"

#include "base/CLocale.h"
#include "base/CodePage.h"
#include "base/HostPath.h"
#include "base/Memory.h"
#include "base/Projects.h"
#include "base/UserInteraction.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <strings.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::uint16_t kProductCaption = 301;
constexpr std::uint16_t kCreateDirectoryError = 29;
constexpr std::size_t kCopyBlock = 1024;

bool IsHostDirectory(const std::string& path) {
    struct stat s;
    return !path.empty() && stat(path.c_str(), &s) == 0 && S_ISDIR(s.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}

// A prefix that names no directory to create: nothing, a drive or the root.
bool IsRootPrefix(const std::string& prefix) {
    return prefix.empty() || (prefix.size() == 2 && prefix[1] == ':');
}

} // namespace

std::string ResolveHostPath(const char* name) {
    String resolved;
    ResolveProjectPath(String(name), &resolved);
    return HostPath(resolved.CStr());
}

int FileOpen(const char* name, int flags) {
    return open(ResolveHostPath(name).c_str(), flags, 0666);
}

int FileClose(int handle) {
    return close(handle);
}

std::int32_t FileRead(int handle, void* buffer, std::uint32_t count) {
    return static_cast<std::int32_t>(read(handle, buffer, count));
}

std::int32_t FileWrite(int handle, const void* buffer, std::uint32_t count) {
    return static_cast<std::int32_t>(write(handle, buffer, count));
}

std::int64_t FileSeek(int handle, std::int64_t offset, int origin) {
    return lseek(handle, static_cast<off_t>(offset), origin);
}

bool FileTruncate(int handle, std::int64_t length) {
    return length >= 0 && ftruncate(handle, static_cast<off_t>(length)) == 0;
}

int FileCreate(const char* name) {
    return open(HostPath(name).c_str(), O_RDWR | O_CREAT, 0666);
}

std::FILE* OpenProjectStream(const char* name, const char* mode) {
    return std::fopen(ResolveHostPath(name).c_str(), mode);
}

SafeFileWriter OpenProjectWriter(const char* name) {
    return SafeFileWriter(ResolveHostPath(name));
}

bool FileDelete(const char* name) {
    if (name == nullptr || name[0] == 0)
        return false;
    return unlink(ResolveHostPath(name).c_str()) == 0;
}

bool FileRename(const char* oldName, const char* newName) {
    if (oldName == nullptr || oldName[0] == 0 || newName == nullptr || newName[0] == 0)
        return false;
    return std::rename(ResolveHostPath(oldName).c_str(), ResolveHostPath(newName).c_str()) == 0;
}

bool FileExists(const char* name) {
    if (name == nullptr || name[0] == 0)
        return false;
    struct stat s;
    return stat(ResolveHostPath(name).c_str(), &s) == 0;
}

bool DirectoryExists(const String& name) {
    return DirectoryExistsText(name.CStr());
}

bool DirectoryExistsText(const char* name) {
    if (name == nullptr || name[0] == 0)
        return false;
    return IsHostDirectory(ResolveHostPath(name));
}

bool MakePathDirectories(const char* path) {
    String resolved;
    ResolveProjectPath(String(path), &resolved);
    if (IsHostDirectory(HostPath(resolved.DirectoryPart().CStr())))
        return true;
    // Each directory along the way, from the first below the drive or the root; the text
    // after the last '\' is the file name.
    const std::string text = resolved.CStr() != nullptr ? resolved.CStr() : "";
    for (std::size_t slash = text.find('\\'); slash != std::string::npos;
         slash = text.find('\\', slash + 1)) {
        const std::string prefix = text.substr(0, slash);
        if (IsRootPrefix(prefix))
            continue;
        const std::string host = HostPath(prefix.c_str());
        if (IsHostDirectory(host))
            continue;
        if (mkdir(host.c_str(), 0777) != 0 && !IsHostDirectory(host)) {
            GetUserInteraction().MessageById(kProductCaption, kCreateDirectoryError, 0);
            return false;
        }
    }
    return true;
}

std::int16_t CopyFileData(const char* source, const char* target) {
    const int in = open(ResolveHostPath(source).c_str(), O_RDONLY);
    if (in < 0)
        return kCopySourceNotOpened;
    auto* block = static_cast<char*>(CountedAlloc(kCopyBlock));
    if (block == nullptr) {
        close(in);
        return kCopyNoBuffer;
    }
    SafeFileWriter out = OpenProjectWriter(target);
    std::int16_t result = out.IsOpen() ? kCopyDone : kCopyTargetNotCreated;
    while (result == kCopyDone) {
        const ssize_t n = read(in, block, kCopyBlock);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            result = kCopyReadFailed;
        } else if (n > 0 && std::fwrite(block, 1, static_cast<std::size_t>(n), out.Stream()) !=
                                static_cast<std::size_t>(n)) {
            result = kCopyWriteFailed;
        } else if (n == 0) {
            break;
        }
    }
    if (result == kCopyDone && !out.Commit())
        result = kCopyWriteFailed;
    CountedFree(block);
    close(in);
    return result;
}

bool CopyFileWithStatus(const char* source, const char* target) {
    if (FileExists(target))
        return true;
    UserInteraction& ui = GetUserInteraction();
    ui.SetBusyCursor(true);
    ui.SetStatusText(CLocaleString("Copying: [%s]...", String(source).FileNamePart().CStr()));
    const bool copied = MakePathDirectories(target) && CopyFileData(source, target) == kCopyDone;
    ui.SetStatusText(String(" "));
    ui.SetBusyCursor(false);
    return copied;
}

int DirectoryIterator::First(const char* directory) {
    Close();
    if (!DirectoryExistsText(directory))
        return 1;
    const std::string host = ResolveHostPath(directory);
    DIR* dir = opendir(host.c_str());
    if (dir == nullptr)
        return 1;
    const int fd = dirfd(dir);
    while (const dirent* entry = readdir(dir)) {
        struct stat s;
        const bool isDirectory = fstatat(fd, entry->d_name, &s, 0) == 0 && S_ISDIR(s.st_mode);
        entries.push_back({Utf8ToWindows1252(entry->d_name), isDirectory});
    }
    closedir(dir);
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    current = 0;
    return entries.empty() ? 1 : 0;
}

int DirectoryIterator::Next() {
    if (current + 1 >= entries.size())
        return 1;
    ++current;
    return 0;
}

bool DirectoryIterator::IsDirectory() const {
    return current < entries.size() && entries[current].directory;
}

const char* DirectoryIterator::Name() const {
    return current < entries.size() ? entries[current].name.c_str() : "";
}

void DirectoryIterator::Close() {
    entries.clear();
    current = 0;
}

void SwapBytes16(std::uint16_t* value) {
    *value = static_cast<std::uint16_t>((*value >> 8) | (*value << 8));
}

void SwapBytes32(std::uint32_t* value) {
    const std::uint32_t v = *value;
    *value = (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
}

void SwapBytes16(std::int16_t* value) {
    auto bits = std::bit_cast<std::uint16_t>(*value);
    SwapBytes16(&bits);
    *value = std::bit_cast<std::int16_t>(bits);
}

void SwapBytes32(std::int32_t* value) {
    auto bits = std::bit_cast<std::uint32_t>(*value);
    SwapBytes32(&bits);
    *value = std::bit_cast<std::int32_t>(bits);
}

void LittleEndian16(std::uint16_t* value) {
    if constexpr (std::endian::native == std::endian::big)
        SwapBytes16(value);
}

void LittleEndian32(std::uint32_t* value) {
    if constexpr (std::endian::native == std::endian::big)
        SwapBytes32(value);
}

void LittleEndian16(std::int16_t* value) {
    if constexpr (std::endian::native == std::endian::big)
        SwapBytes16(value);
}

void LittleEndian32(std::int32_t* value) {
    if constexpr (std::endian::native == std::endian::big)
        SwapBytes32(value);
}

void CopyBytes(const void* source, void* destination, std::size_t count) {
    if (count != 0)
        std::memmove(destination, source, count);
}

std::vector<String> FilesWithExtension(const String& folder, const char* extension) {
    std::vector<String> files;
    DirectoryIterator entries;
    if (folder.CStr() == nullptr || entries.First(folder.CStr()) != 0)
        return files;
    do {
        if (entries.IsDirectory())
            continue;
        const char* dot = std::strrchr(entries.Name(), '.');
        if (dot == nullptr || strcasecmp(dot + 1, extension) != 0)
            continue;
        String path = folder;
        AppendPathPart(&path, entries.Name());
        files.push_back(path);
    } while (entries.Next() == 0);
    entries.Close();
    std::sort(files.begin(), files.end(),
              [](const String& a, const String& b) { return String::Compare(a, b) < 0; });
    return files;
}
