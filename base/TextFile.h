#pragma once
// Text documents: the line reader every document is read with, and the header line every
// document starts with.

#include <cstdint>
#include <cstdio>

// What the readers pass for a line: at most 255 characters a read.
inline constexpr int kTextLineSize = 256;

// One line into buffer: at most size - 1 characters, without its line feed and without a
// carriage return before it. A last line without a line feed keeps all its characters. A
// longer line comes in pieces of size - 1 characters, none lost; a line end right after a
// full piece belongs to it. The byte 0x1A ends the file, as in a text file of the system
// that wrote it. Null at the end of the file or on a read error; the buffer is then not to
// be used.
char* ReadTextLine(char* buffer, int size, std::FILE* stream);

// Every line a writer produces ends with this.
void WriteNewline(std::FILE* stream);

// The header: "TAG version n1 n2 n3 n4 n5", then a line with one long integer. The
// second number is the platform of the stored names in the document (Projects.h).
struct DocumentHeader {
    char tag[kTextLineSize] = {};
    std::int16_t version = 0;
    std::int16_t numbers[5] = {};
    std::int32_t second = 0;

    std::int16_t PathPlatform() const { return numbers[1]; }
};

// Writes "TAG version 0 1 0 0 0" and "0"; false after a write error.
bool WriteDocumentHeader(std::FILE* stream, const char* tag, std::int16_t version);
// Reads both lines; false unless the first yields all seven values and the second exists.
// Comparing the tag and the version is the reader's business.
bool ReadDocumentHeader(std::FILE* stream, DocumentHeader* header);

// True when the file opens and the first word of its first line equals the tag exactly,
// letter case counted.
bool FileHasTag(const char* name, const char* tag);
