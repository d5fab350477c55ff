#pragma once
// The program's one text type.
//
// A String is a single pointer to a NUL-terminated text of Windows-1252 bytes in the main
// pool, exactly its length plus one byte long. Nothing is shared: every copy allocates and
// every destruction frees. The null pointer is the empty String; an allocated text of one
// NUL byte is empty too, and the two differ only for Equals.
//
// When the pool cannot supply the bytes a new String is left null and no error is raised.
// While the out-of-memory recovery point is armed the allocation throws MemoryRecovery
// instead; every operation leaves its String valid when that happens.
//
// Stored names keep their Windows form, so the path operations know '\' between
// directories, ':' after a drive letter or a project name, and '.' before the extension.

#include <cstdint>

class String {
public:
    constexpr String() = default;
    // A null pointer gives the null String, "" an allocated empty text. Explicit so that
    // no allocation hides behind a conversion.
    explicit String(const char* s);
    String(const String& other);
    String(String&& other) noexcept : text(other.text) { other.text = nullptr; }
    ~String();

    String& operator=(const String& other) {
        Assign(other);
        return *this;
    }
    String& operator=(String&& other) noexcept;

    static String FromString(const String& other) { return String(other); }
    // Two bytes: c and the NUL.
    static String FromChar(char c);
    // n copies of c; an allocated empty text when n is 0 or less.
    static String FromRepeatedChar(char c, int n);
    // "%hd" and "%g", always with '.' as the decimal point.
    static String FromShort(std::int16_t v);
    static String FromFloat(float v);

    // Null for the null String: callers that need a plain character string test for it.
    const char* CStr() const { return text; }
    // The caller keeps i below Length().
    char CharAt(int i) const { return text[i]; }
    int Length() const;

    // Assigning a null String frees the text; assigning the String itself does nothing.
    void Assign(const String& other);
    // A null other changes nothing. When the pool cannot supply the longer text the String
    // keeps the one it had.
    void Append(const String& other);
    void Append(const char* other);

    // Counts beyond the text are cut to it. The null String gives the null String, any
    // other an allocated text, empty when the count is.
    String Left(int n) const;
    String Right(int n) const;
    String Mid(int start, int count) const;

    // Only the ASCII letters change case.
    void ToUpper();
    void ToLower();
    void SpacesToUnderscores();

    // Both null: equal; one null: different, even from an allocated empty text. Otherwise
    // letters compare without regard to case and every other byte by its value.
    bool Equals(const String& other) const;
    bool NotEquals(const String& other) const { return !Equals(other); }
    // The order of Equals, with the null String before every other.
    bool Less(const String& other) const;

    // Byte by byte as unsigned values, with letter case; -1, 0 or 1. The null String (and a
    // null plain character string) compares as an empty text.
    static int Compare(const String& a, const String& b);
    static int CompareCStr(const String& a, const char* b);

    // In place: cut before the last '\'; with none, keep up to and including the last ':';
    // with neither, an allocated empty text. The null String stays null.
    void TruncateToDirectory();
    String DirectoryPart() const;
    // Just after the last '\', else after the last ':', else the whole text; null for the
    // null String.
    const char* FindFileName() const;
    String FileNamePart() const;
    // Just after the last '.' anywhere in the text, directories included; null when there
    // is none.
    const char* FindExtension() const;
    String ExtensionPart() const;
    // In place: cut before the last '.'; nothing when there is none.
    void StripExtension();
    String WithoutExtension() const;
    // The file name without its directory and its last extension.
    String BaseName() const;

private:
    friend void AppendPathPart(String* path, const char* part);

    char* text = nullptr;
};

// A copy of a followed by b; when the pool cannot supply the whole, as much of it as could
// be made (a alone, or nothing).
String ConcatStrings(const String& a, const String& b);
// The comparison of String::Compare on plain character strings.
int CompareCStrings(const char* a, const char* b);
// Every blank becomes '_'; a null pointer is ignored.
void SpacesToUnderscores(char* s);

// path = path, '\', part, in place; the path keeps what it had when the pool cannot supply
// the longer text. A null part appends only the '\'.
void AppendPathPart(String* path, const char* part);
void AppendPathString(String* path, const String& part);

// Two names and a position that the choreography code keeps together.
struct NamePair {
    String first;
    String second;
    std::int16_t position = 0;
};

// Both names null and the position 0; texts the pair held are freed.
void ClearNamePair(NamePair* pair);
// Frees both names and leaves them null.
void FreeNamePair(NamePair* pair);
