#include "geometry/DocumentLines.h"

#include "base/Files.h"
#include "base/Projects.h"
#include "base/UserInteraction.h"

#include <cstdarg>
#include <cstring>
#include <limits>

namespace {

// Lines are read from a buffer of this many bytes, refilled when less than a whole line of
// the longest kind (255 characters, a carriage return and a line feed) is left in it.
constexpr std::size_t kReadBuffer = 65536;
constexpr std::size_t kLongestLine = kTextLineSize + 1;
constexpr char kEndOfText = 0x1A;

} // namespace

DocumentReader::DocumentReader(std::FILE* stream)
    : stream(stream), buffer(new char[kReadBuffer + 1]) {}

DocumentReader::~DocumentReader() {
    GiveBack();
}

void DocumentReader::GiveBack() {
    if (end > begin && stream != nullptr)
        std::fseek(stream, -static_cast<long>(end - begin), SEEK_CUR);
    begin = 0;
    end = 0;
    // What ended the reading, if anything, is met again where the stream now stands.
    ended = false;
}

std::FILE* DocumentReader::Stream() {
    GiveBack();
    return stream;
}

bool DocumentReader::AtEnd() {
    if (ended)
        return true;
    if (end == begin)
        Fill();
    return end == begin || buffer[begin] == kEndOfText;
}

void DocumentReader::Fill() {
    std::memmove(buffer.get(), buffer.get() + begin, end - begin);
    end -= begin;
    begin = 0;
    if (stream != nullptr && !std::feof(stream) && !std::ferror(stream))
        end += std::fread(buffer.get() + end, 1, kReadBuffer - end, stream);
}

const char* DocumentReader::NextLine() {
    if (ended)
        return nullptr;
    if (end - begin < kLongestLine)
        Fill();
    char* const line = buffer.get() + begin;
    const char* const stop = buffer.get() + end;
    const std::size_t longest = kTextLineSize - 2; // what one read can give
    for (char* c = line;; ++c) {
        if (static_cast<std::size_t>(c - line) > longest) {
            ended = true; // the rest must not pass for the next line
            return nullptr;
        }
        if (c == stop || *c == kEndOfText) {
            // The end of the file, or a read error: nothing comes after. The end-of-text
            // byte stays unread, so that a reader the stream goes on to ends there too.
            ended = true;
            begin = static_cast<std::size_t>(c - buffer.get());
            if (c == line || (c == stop && std::ferror(stream)))
                return nullptr;
            *c = 0;
            return line;
        }
        if (*c == '\n' || (*c == '\r' && c + 1 != stop && c[1] == '\n')) {
            begin = static_cast<std::size_t>(c - buffer.get()) + (*c == '\n' ? 1 : 2);
            *c = 0;
            return line;
        }
    }
}

bool DocumentReader::ReadHeader(const char* tag, DocumentHeader* header) {
    const char* first = NextLine();
    if (first == nullptr ||
        CLocaleScan(first, "%255s %hd %hd %hd %hd %hd %hd", header->tag, &header->version,
                    &header->numbers[0], &header->numbers[1], &header->numbers[2],
                    &header->numbers[3], &header->numbers[4]) != 7 ||
        std::strncmp(header->tag, tag, std::strlen(tag)) != 0)
        return false;
    long second = 0;
    const char* next = NextLine();
    if (next == nullptr || ScanNumbers(next, &second) != 1)
        return false;
    header->second = static_cast<std::int32_t>(second);
    return true;
}

bool DocumentReader::ReadShort(std::int16_t* value) {
    const char* text = NextLine();
    return text != nullptr && ScanNumbers(text, value) == 1;
}

void DocumentWriter::Text(const char* text) {
    const std::size_t n = std::strlen(text);
    if (n + 1 > sizeof buffer) { // goes through the stream's own buffer
        Flush();
        std::fwrite(text, 1, n, stream);
        WriteNewline(stream);
        return;
    }
    Reserve(n + 1);
    std::memcpy(buffer + used, text, n);
    used += n;
    buffer[used++] = '\n';
}

void DocumentWriter::Flush() {
    if (used != 0)
        std::fwrite(buffer, 1, used, stream);
    used = 0;
}

void WriteLine(std::FILE* stream, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    CLocalePrintV(stream, format, args);
    va_end(args);
    WriteNewline(stream);
}

SafeFileWriter OpenDocumentWriter(const String& name) {
    if (!MakePathDirectories(name.CStr()))
        return SafeFileWriter();
    return OpenProjectWriter(name.CStr());
}

bool FitsShort(long count) {
    return count >= 0 && count <= std::numeric_limits<std::int16_t>::max();
}

void ShowTooManyToSave() {
    GetUserInteraction().MessageById(kMessageCaption, kTooManyToSave, 0);
}

const char* FileNameExtension(const String& name) {
    const char* fileName = name.FindFileName();
    if (fileName == nullptr)
        return nullptr;
    const char* dot = std::strrchr(fileName, '.');
    return dot != nullptr ? dot + 1 : nullptr;
}

String WithoutFileNameExtension(const String& name) {
    const char* extension = FileNameExtension(name);
    if (extension == nullptr)
        return name;
    return name.Left(static_cast<int>(extension - 1 - name.CStr()));
}

String SideFileName(const String& modelName, const char* extension) {
    String name = WithoutFileNameExtension(modelName);
    name.Append(extension);
    return name;
}

String ResolvedName(const String& stored) {
    String name(stored);
    ResolvePath(kPathsOfThisProgram, &name);
    return name;
}

String StoredName(const String& name) {
    String stored;
    if (MakeRelativePath(name, &stored) == 0 || stored.Length() == 0)
        return name;
    return stored;
}

BaseDirectoryScope::BaseDirectoryScope() {
    if (const String* base = GetBaseDirectory())
        saved = *base;
}

BaseDirectoryScope::~BaseDirectoryScope() {
    SetBaseDirectory(saved);
}
