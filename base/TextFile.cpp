#include "base/TextFile.h"

#include "base/CLocale.h"
#include "base/Files.h"

#include <cinttypes>
#include <cstring>

namespace {

constexpr int kEndOfText = 0x1A;

// Takes "\n" or "\r\n" at the stream's position; otherwise leaves the stream as it was.
bool TakeLineEnd(std::FILE* stream) {
    const long start = std::ftell(stream);
    const int c = std::getc(stream);
    if (c == '\n')
        return true;
    if (c == '\r') {
        const int after = std::getc(stream);
        if (after == '\n')
            return true;
        // Two bytes to put back: only a seek can. A stream that cannot seek loses the lone
        // carriage return.
        if (start >= 0 && std::fseek(stream, start, SEEK_SET) == 0)
            return false;
        if (after != EOF)
            std::ungetc(after, stream);
        return false;
    }
    if (c != EOF)
        std::ungetc(c, stream);
    return false;
}

} // namespace

char* ReadTextLine(char* buffer, int size, std::FILE* stream) {
    if (size < 2 || stream == nullptr)
        return nullptr;
    int n = 0;
    for (;;) {
        int c = std::getc(stream);
        if (c == EOF) {
            if (std::ferror(stream) || n == 0)
                return nullptr;
            break;
        }
        if (c == kEndOfText) {
            // Left in the stream, so every later read ends there too.
            std::ungetc(c, stream);
            if (n == 0)
                return nullptr;
            break;
        }
        if (c == '\n')
            break;
        if (c == '\r') {
            const int next = std::getc(stream);
            if (next == '\n')
                break;
            if (next != EOF)
                std::ungetc(next, stream);
        }
        buffer[n++] = static_cast<char>(c);
        if (n == size - 1) {
            // A full piece; the line end right after it belongs to it.
            TakeLineEnd(stream);
            break;
        }
    }
    buffer[n] = 0;
    return buffer;
}

void WriteNewline(std::FILE* stream) {
    std::fputc('\n', stream);
}

bool WriteDocumentHeader(std::FILE* stream, const char* tag, std::int16_t version) {
    const std::int16_t zero = 0;
    const std::int16_t platform = 1;
    CLocalePrint(stream, "%s %hd %hd %hd %hd %hd %hd", tag, version, zero, platform, zero, zero,
                 zero);
    WriteNewline(stream);
    CLocalePrint(stream, "%d", 0);
    WriteNewline(stream);
    return !std::ferror(stream);
}

bool ReadDocumentHeader(std::FILE* stream, DocumentHeader* header) {
    char line[kTextLineSize];
    if (ReadTextLine(line, sizeof line, stream) == nullptr)
        return false;
    if (CLocaleScan(line, "%255s %hd %hd %hd %hd %hd %hd", header->tag, &header->version,
                    &header->numbers[0], &header->numbers[1], &header->numbers[2],
                    &header->numbers[3], &header->numbers[4]) != 7)
        return false;
    if (ReadTextLine(line, sizeof line, stream) == nullptr)
        return false;
    CLocaleScan(line, "%" SCNd32, &header->second);
    return true;
}

bool FileHasTag(const char* name, const char* tag) {
    if (name == nullptr || name[0] == 0)
        return false;
    std::FILE* f = OpenProjectStream(name, "r");
    if (f == nullptr)
        return false;
    char line[kTextLineSize];
    char word[kTextLineSize];
    const bool tagged = ReadTextLine(line, sizeof line, f) != nullptr &&
                        CLocaleScan(line, "%255s", word) == 1 && std::strcmp(word, tag) == 0;
    std::fclose(f);
    return tagged;
}
