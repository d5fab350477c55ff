/*
 * Supplies the extractor's tests with fixture paths, a runner for command line tools, a writer of
 * stored ZIP archives and a sorted list of extracted files. HandMadeZip takes its members as given
 * and checks neither names nor modes. It relies on Put16 and Put32 for the byte order and on Crc32
 * for the checksums.
 */
#pragma once
// Archives for the extractor's tests: the legacy fixtures, archives made by Debian's zip, and
// small stored archives written byte by byte where a tool would refuse the fault.

#include "tests/base/FileTestSupport.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace test {

inline fs::path ZipFixture(const std::string& name) {
    return fs::path(ZENTOR_TEST_FIXTURES) / "zip" / name;
}

inline std::uint32_t Crc32(const std::string& bytes) {
    return static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// Runs a tool in the directory, each argument quoted for the shell; true when it ended with 0.
inline bool Run(const std::vector<std::string>& arguments, const fs::path& directory) {
    // Joined by && so the tool does not run elsewhere when cd fails.
    std::string line = "cd '" + directory.string() + "' &&";
    for (const std::string& argument : arguments) {
        std::string quoted = "'";
        for (char c : argument) {
            // Nothing can be escaped inside single quotes, so the quote closes, an escaped one
            // follows and the quote opens again: it's becomes 'it'\''s'.
            if (c == '\'')
                quoted += "'\\''";
            else
                quoted += c;
        }
        line += " " + quoted + "'";
    }
    line += " >/dev/null 2>&1";
    return std::system(line.c_str()) == 0;
}

// One member of a hand-made archive, stored.
struct HandMember {
    std::string name;
    std::string data;
    std::uint16_t madeBy = 0x031E; // Unix, version 3.0
    // The upper 16 bits hold the Unix mode, here a regular file with 0644.
    std::uint32_t external = 0100644u << 16;
    std::uint16_t flags = 0;
};

inline void Put16(std::string* out, std::uint32_t v) {
    out->push_back(static_cast<char>(v & 0xFF));
    out->push_back(static_cast<char>((v >> 8) & 0xFF));
}

// Low half first, so 0x04034b50 is written as 50 4B 03 04.
inline void Put32(std::string* out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

inline std::string HandMadeZip(const std::vector<HandMember>& members) {
    std::string archive;
    std::string directory;
    for (const HandMember& m : members) {
        // Taken before the header is appended: the central directory records where the member's
        // local header starts.
        const std::uint32_t offset = static_cast<std::uint32_t>(archive.size());
        const std::uint32_t crc = Crc32(m.data);
        Put32(&archive, 0x04034b50);
        Put16(&archive, 10);
        Put16(&archive, m.flags);
        Put16(&archive, 0); // stored
        Put16(&archive, 0);
        // DOS date of 1 January 1980: year 0, month 1 shifted by 5 and day 1 make 0x21.
        Put16(&archive, 0x21);
        Put32(&archive, crc);
        Put32(&archive, static_cast<std::uint32_t>(m.data.size()));
        Put32(&archive, static_cast<std::uint32_t>(m.data.size()));
        Put16(&archive, static_cast<std::uint32_t>(m.name.size()));
        Put16(&archive, 0);
        archive += m.name;
        archive += m.data;

        Put32(&directory, 0x02014b50);
        Put16(&directory, m.madeBy);
        Put16(&directory, 10);
        Put16(&directory, m.flags);
        Put16(&directory, 0);
        Put16(&directory, 0);
        Put16(&directory, 0x21);
        Put32(&directory, crc);
        Put32(&directory, static_cast<std::uint32_t>(m.data.size()));
        Put32(&directory, static_cast<std::uint32_t>(m.data.size()));
        Put16(&directory, static_cast<std::uint32_t>(m.name.size()));
        Put16(&directory, 0);
        Put16(&directory, 0);
        Put16(&directory, 0);
        Put16(&directory, 0);
        Put32(&directory, m.external);
        Put32(&directory, offset);
        directory += m.name;
    }
    // Read before the directory is appended, when the size is still its starting point.
    const std::uint32_t directoryOffset = static_cast<std::uint32_t>(archive.size());
    archive += directory;
    Put32(&archive, 0x06054b50);
    Put16(&archive, 0);
    Put16(&archive, 0);
    // Entries on this disk and entries in total, equal as there is one disk.
    Put16(&archive, static_cast<std::uint32_t>(members.size()));
    Put16(&archive, static_cast<std::uint32_t>(members.size()));
    Put32(&archive, static_cast<std::uint32_t>(directory.size()));
    Put32(&archive, directoryOffset);
    Put16(&archive, 0);
    return archive;
}

// Every regular file below the directory, by its path relative to it.
inline std::vector<std::string> FilesBelow(const fs::path& directory) {
    std::vector<std::string> files;
    // The iterator would throw on a missing directory; here that means no files.
    if (!fs::exists(directory))
        return files;
    for (const auto& entry : fs::recursive_directory_iterator(directory)) {
        // Links are listed too, so one that was extracted cannot go unnoticed, even if its target
        // is missing.
        if (entry.is_regular_file() || entry.is_symlink())
            files.push_back(fs::relative(entry.path(), directory).string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace test
