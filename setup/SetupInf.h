#pragma once
// The installer's script, SETUP.INF, and the numbered queries that every other part of the
// installer reads it through.
//
// The script is Windows-1252 text in sections ([Application], [Disks], [Dirs], [Files],
// [PM Info], [Projects], [Fonts], ended by [End] or the end of the text); lines end with CR
// and LF, a lone LF or a lone CR. Tables have no capacities and texts no widths. Numbers are
// the leading decimal digits of a field: the 16-bit ones stop at 32767, the space figures at
// 2^31 - 1. A script that names a path outside the destination, a file name holding a
// separator, or a directory or disk number that the script does not list is refused as a
// whole, so that every query after a successful load has an answer.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Results of loading (query 0) and of ParseSetupInf.
inline constexpr std::int32_t kInfLoaded = 0;
inline constexpr std::int32_t kInfNoMemory = 1;
inline constexpr std::int32_t kInfCannotOpen = 2;
inline constexpr std::int32_t kInfRefused = 3;

// The most of a script that is read; anything past it is not.
inline constexpr std::size_t kMaxSetupInfBytes = 1 << 20;

// The query codes.
enum SetupQuery : int {
    kQueryLoad = 0,
    kQueryAppName = 1,
    kQueryDefDir = 2,
    kQuerySpaceNeeded = 3,
    kQueryVideoSpaceNeeded = 4,
    kQueryTutorialSpaceNeeded = 5,
    kQueryCdInstall = 6,
    kQueryDiskCount = 7,
    kQueryDiskLabel = 8,
    kQueryDiskIndex = 9,
    kQueryVideoVersion = 10,
    kQueryDirectoryCount = 11,
    kQueryDirectoryPath = 12,
    kQueryDirectoryIndex = 13,
    kQueryFileCount = 14,
    kQueryFileStatus = 15,
    kQueryFileName = 16,
    kQueryFileDirectory = 17,
    kQueryFileDiskLabel = 18,
    kQueryFilePart = 19,
    kQueryFileIsArchive = 20,
    kQueryFileDirectoryIndex = 21,
    kQueryGroupName = 22,
    kQueryGroupFile = 23,
    kQueryItemCount = 24,
    kQueryItemFile = 25,
    kQueryItemCaption = 26,
    kQueryItemIcon = 27,
    kQueryProjectCount = 28,
    kQueryProjectName = 29,
    kQueryProjectPath = 30,
    kQueryFontCount = 31,
    kQueryFontFile = 32,
    kQueryFontName = 33,
    kQueryFontDiskLabel = 34,
};

// The parts a file entry belongs to; any other value is always installed.
inline constexpr std::int32_t kPartProgram = 0;
inline constexpr std::int32_t kPartTutorials = 1;

// Replaces the tables with the script's: kInfLoaded, or kInfRefused with the tables empty.
std::int32_t ParseSetupInf(std::string_view text);

// One query: `index` counts entries from 0 in script order; `text` is the stored name of the
// script for query 0, the file name for query 21, and receives the answer of the text
// queries. Answers the query's number (16-bit values sign-extended), 0 for a text query, and
// -1 for an index or code out of range (with the text emptied).
std::int32_t QuerySetupInf(int code, int index, std::string* text);
