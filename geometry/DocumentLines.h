#pragma once
// What the readers and writers of the model, group, skin, surface and colour files share:
// strict line reads, the tagged header, numbered lines written in the C locale, the counts
// a 16-bit field can hold, and the names of a model's side files.

#include "base/CLocale.h"
#include "base/NumberText.h"
#include "base/SafeFileWriter.h"
#include "base/String.h"
#include "base/TextFile.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <type_traits>

inline constexpr std::uint16_t kMessageCaption = 301;
inline constexpr std::uint16_t kTooManyToSave = 46;

class DocumentReader {
public:
    // The reader reads ahead: while it lives, the stream stands past the lines it gave. A
    // stream opened for it is held by a ScopedStream declared before it, so that the
    // reader gives the stream back before it is closed.
    explicit DocumentReader(std::FILE* stream);
    // Gives the stream back where the lines read so far end.
    ~DocumentReader();
    DocumentReader(const DocumentReader&) = delete;
    DocumentReader& operator=(const DocumentReader&) = delete;

    // The next line without its end, as the line reader gives it (at most 255 characters,
    // a carriage return before the line feed dropped, 0x1A ending the file). Null at the
    // end of the file, on a read error, and from a line too long for one read on, whose
    // rest would otherwise pass for the next line.
    const char* NextLine();
    // Both header lines: seven values on the first, whose word begins with the tag, and one
    // long on the second.
    bool ReadHeader(const char* tag, DocumentHeader* header);
    // A line with one 16-bit number.
    bool ReadShort(std::int16_t* value);
    // The stream, standing where the lines read so far end, for a reader of another kind
    // to go on from; the next line is read from wherever that one leaves it.
    std::FILE* Stream();
    // Whether nothing is left to read: the end of the file, an end-of-text byte, a read
    // error or a line too long has been met.
    bool AtEnd();

private:
    void Fill();
    void GiveBack();

    std::FILE* stream;
    std::unique_ptr<char[]> buffer; // the lines are ended with a NUL where they lie
    std::size_t begin = 0;          // the first byte not yet given as a line
    std::size_t end = 0;
    bool ended = false;
};

// Numbers of a line in the C locale, converted in order as sscanf converts "%f" (float),
// "%ld" (long), "%d" (int) and "%hd" (int16_t) fields separated by blanks: the number of
// fields stored before the first that does not convert. The readers' lines are all numbers,
// and this is many times faster than scanning them with a format.
inline int ScanNumber(const char*& text, float* value) {
    const char* end = ParseFloat(text, value);
    if (end == text)
        return 0;
    text = end;
    return 1;
}

// Integers as a scan stores them: the long the text gives, cut to the field's width.
template <class Field>
    requires std::is_integral_v<Field>
int ScanNumber(const char*& text, Field* value) {
    long v = 0;
    const char* end = ParseLong(text, &v);
    if (end == text)
        return 0;
    *value = static_cast<Field>(v);
    text = end;
    return 1;
}

template <class... Fields> int ScanNumbers(const char* text, Fields*... fields) {
    int stored = 0;
    // Stops at the first field that does not convert, as a scan does.
    (void)((ScanNumber(text, fields) == 1 && ++stored) && ...);
    return stored;
}

// A float among the numbers of a line written "%f", or "%.<precision>g", instead of "%g".
struct Fixed {
    float value;
};
struct Digits {
    float value;
    int precision;
};

// Writes the lines of a document in the C locale through a buffer of its own: a line of
// numbers separated by blanks (a float "%g", an integer as "%d" writes it) or a line of text
// ("%s"), each with its line feed. The stream receives every full buffer and, at the end,
// the rest.
class DocumentWriter {
public:
    explicit DocumentWriter(std::FILE* stream) : stream(stream) {}
    ~DocumentWriter() { Flush(); }
    DocumentWriter(const DocumentWriter&) = delete;
    DocumentWriter& operator=(const DocumentWriter&) = delete;

    template <class... Fields> void Numbers(const Fields&... fields) {
        Reserve(sizeof...(fields) * (kNumberTextMax + 1) + 1);
        char* out = buffer + used;
        bool first = true;
        ((out = Field(out, fields, first), first = false), ...);
        *out++ = '\n';
        used = static_cast<std::size_t>(out - buffer);
    }
    void Text(const char* text);
    void Flush();

private:
    static char* Blank(char* out, bool first) {
        if (!first)
            *out++ = ' ';
        return out;
    }
    static char* Field(char* out, float v, bool first) { return FormatG(Blank(out, first), v); }
    static char* Field(char* out, Fixed v, bool first) {
        return FormatF(Blank(out, first), v.value);
    }
    static char* Field(char* out, Digits v, bool first) {
        return FormatG(Blank(out, first), v.value, v.precision);
    }
    template <class Integer>
    requires std::is_integral_v<Integer>
    static char* Field(char* out, Integer v, bool first) {
        return FormatInt(Blank(out, first), static_cast<long>(v));
    }
    // Room for `bytes` more: the buffer goes to the stream first when it lacks it.
    void Reserve(std::size_t bytes) {
        if (used + bytes > sizeof buffer) [[unlikely]]
            Flush();
    }

    std::FILE* stream;
    std::size_t used = 0;
    char buffer[16384];
};

// The safe writer of a document, its directories made first; not open on failure.
// One line in the C locale and its line feed, for the documents that are not written
// through a DocumentWriter.
void WriteLine(std::FILE* stream, const char* format, ...) ZENTOR_PRINTF(2, 3);

SafeFileWriter OpenDocumentWriter(const String& name);

// Reads `count` records into a list of their own, each made with `new` and filled by
// `read`. The list, or null with every record freed (`free` on the list) as soon as one
// cannot be made or read; `ok` tells the two apart when the list may be empty.
template <class Record, class Read, class Free>
Record* ReadRecordList(std::int16_t count, bool* ok, Read read, Free free) {
    Record* head = nullptr;
    Record** tail = &head;
    for (std::int16_t i = 0; i < count; ++i) {
        auto* record = new Record;
        if (record != nullptr) {
            *tail = record;
            tail = &record->next;
        }
        if (record == nullptr || !read(record)) {
            free(&head);
            *ok = false;
            return nullptr;
        }
    }
    *ok = true;
    return head;
}

// Links a list after the last record of another.
template <class Record> void AppendList(Record** list, Record* more) {
    while (*list != nullptr)
        list = &(*list)->next;
    *list = more;
}

// Whether a count can be stored as "%hd" and read back. When one cannot, the writers refuse
// before they touch the file and tell the user.
bool FitsShort(long count);
void ShowTooManyToSave();

// The extension of the file name after its directories: the text after its last '.', null
// when it has none. A '.' in a directory ("anim.v2\walk") is no extension.
const char* FileNameExtension(const String& name);
// The name without that extension and its '.'.
String WithoutFileNameExtension(const String& name);
// The name with the extension of its file name replaced by, or given, the extension.
String SideFileName(const String& modelName, const char* extension);
// A stored name made absolute against the base directory; as it is when that fails.
String ResolvedName(const String& stored);
// The stored form of a name; the name itself when no stored form can be made, so that a
// name is never lost.
String StoredName(const String& name);

// Keeps the base directory for relative names and puts it back.
class BaseDirectoryScope {
public:
    BaseDirectoryScope();
    ~BaseDirectoryScope();
    BaseDirectoryScope(const BaseDirectoryScope&) = delete;
    BaseDirectoryScope& operator=(const BaseDirectoryScope&) = delete;

private:
    String saved;
};
