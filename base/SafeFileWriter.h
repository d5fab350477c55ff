#pragma once
// Replacing a file safely.
//
// Every writer that replaces a file (documents, the settings file, the projects list, file
// copies) writes into a temporary file beside the target and renames it over the target
// only once everything was written and flushed to the disk. A full disk, a failed write or a
// crash half way leaves the old file as it was.

#include <cstdio>
#include <string>

class SafeFileWriter {
public:
    SafeFileWriter() = default;
    // Opens the temporary file in the target's directory; check IsOpen. The new file gets
    // the permissions of the file it replaces, or 0666 under the umask.
    explicit SafeFileWriter(const std::string& hostPath);
    SafeFileWriter(SafeFileWriter&& other) noexcept;
    SafeFileWriter& operator=(SafeFileWriter&& other) noexcept;
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;
    // Without a successful Commit the temporary file is removed and the target kept.
    ~SafeFileWriter();

    bool IsOpen() const { return stream != nullptr; }
    // The stream to write into; null when the temporary file could not be made.
    std::FILE* Stream() const { return stream; }

    // Flushes and closes the file and renames it over the target. False, with the target
    // untouched, when any write before failed or the file cannot be completed.
    bool Commit();
    // Drops what was written; the target stays as it was.
    void Abandon();

private:
    std::FILE* stream = nullptr;
    std::string target;
    std::string temporary;
};
