#include "base/String.h"

#include "base/Memory.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <system_error>

namespace {

// A pool copy of n bytes of s and a NUL; null when the pool has no room.
char* NewText(const char* s, std::size_t n) {
    char* copy = static_cast<char*>(PoolAlloc(n + 1));
    if (copy != nullptr)
        std::memcpy(copy, s, n);
    return copy;
}

char* NewText(const char* s) {
    return NewText(s, std::strlen(s));
}

// The pool text a followed by b; null when the pool has no room.
char* JoinTexts(const char* a, const char* b) {
    std::size_t aLength = std::strlen(a);
    std::size_t bLength = std::strlen(b);
    char* joined = static_cast<char*>(PoolAlloc(aLength + bLength + 1));
    if (joined == nullptr)
        return nullptr;
    std::memcpy(joined, a, aLength);
    std::memcpy(joined + aLength, b, bLength);
    return joined;
}

// Replaces *text by `replacement` unless the allocation failed.
void ReplaceText(char** text, char* replacement) {
    if (replacement == nullptr)
        return;
    PoolFree(*text);
    *text = replacement;
}

unsigned char FoldCase(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

int CompareIgnoringCase(const char* a, const char* b) {
    const auto* x = reinterpret_cast<const unsigned char*>(a);
    const auto* y = reinterpret_cast<const unsigned char*>(b);
    while (*x != 0 && FoldCase(*x) == FoldCase(*y)) {
        ++x;
        ++y;
    }
    return static_cast<int>(FoldCase(*x)) - static_cast<int>(FoldCase(*y));
}

int Sign(int v) {
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

} // namespace

String::String(const char* s) {
    if (s != nullptr)
        text = NewText(s);
}

String::String(const String& other) {
    if (other.text != nullptr)
        text = NewText(other.text);
}

String::~String() {
    PoolFree(text);
    text = nullptr;
}

String& String::operator=(String&& other) noexcept {
    if (this != &other) {
        PoolFree(text);
        text = other.text;
        other.text = nullptr;
    }
    return *this;
}

String String::FromChar(char c) {
    String s;
    s.text = NewText(&c, 1);
    return s;
}

String String::FromRepeatedChar(char c, int n) {
    String s;
    std::size_t count = n > 0 ? static_cast<std::size_t>(n) : 0;
    s.text = static_cast<char*>(PoolAlloc(count + 1));
    if (s.text != nullptr)
        std::memset(s.text, c, count);
    return s;
}

String String::FromShort(std::int16_t v) {
    char buffer[8];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, v);
    String s;
    if (error == std::errc())
        s.text = NewText(buffer, static_cast<std::size_t>(end - buffer));
    return s;
}

String String::FromFloat(float v) {
    // to_chars with a precision is printf's "%g" in the C locale, whatever the user's
    // locale says the decimal point is.
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(v),
                                      std::chars_format::general, 6);
    String s;
    if (error == std::errc())
        s.text = NewText(buffer, static_cast<std::size_t>(end - buffer));
    return s;
}

int String::Length() const {
    return text == nullptr ? 0 : static_cast<int>(std::strlen(text));
}

void String::Assign(const String& other) {
    if (this == &other)
        return;
    // Null before the copy is taken, so that a failed or abandoned allocation leaves the
    // String empty rather than dangling.
    PoolFree(text);
    text = nullptr;
    if (other.text != nullptr)
        text = NewText(other.text);
}

void String::Append(const String& other) {
    Append(other.text);
}

void String::Append(const char* other) {
    if (other == nullptr)
        return;
    if (text == nullptr) {
        text = NewText(other);
        return;
    }
    ReplaceText(&text, JoinTexts(text, other));
}

String String::Left(int n) const {
    return Mid(0, n);
}

String String::Right(int n) const {
    int length = Length();
    n = std::clamp(n, 0, length);
    return Mid(length - n, n);
}

String String::Mid(int start, int count) const {
    String s;
    if (text == nullptr)
        return s;
    int length = Length();
    start = std::clamp(start, 0, length);
    count = std::clamp(count, 0, length - start);
    s.text = NewText(text + start, static_cast<std::size_t>(count));
    return s;
}

void String::ToUpper() {
    if (text == nullptr)
        return;
    for (char* p = text; *p != 0; ++p) {
        if (*p >= 'a' && *p <= 'z')
            *p = static_cast<char>(*p - 'a' + 'A');
    }
}

void String::ToLower() {
    if (text == nullptr)
        return;
    for (char* p = text; *p != 0; ++p) {
        if (*p >= 'A' && *p <= 'Z')
            *p = static_cast<char>(*p - 'A' + 'a');
    }
}

void String::SpacesToUnderscores() {
    ::SpacesToUnderscores(text);
}

bool String::Equals(const String& other) const {
    if (text == nullptr || other.text == nullptr)
        return text == other.text;
    return CompareIgnoringCase(text, other.text) == 0;
}

bool String::Less(const String& other) const {
    if (other.text == nullptr)
        return false;
    if (text == nullptr)
        return true;
    return CompareIgnoringCase(text, other.text) < 0;
}

int String::Compare(const String& a, const String& b) {
    return CompareCStrings(a.text, b.text);
}

int String::CompareCStr(const String& a, const char* b) {
    return CompareCStrings(a.text, b);
}

void String::TruncateToDirectory() {
    if (text == nullptr)
        return;
    if (char* slash = std::strrchr(text, '\\')) {
        *slash = 0;
    } else if (char* colon = std::strrchr(text, ':')) {
        colon[1] = 0;
    } else {
        text[0] = 0;
    }
}

String String::DirectoryPart() const {
    String s(*this);
    s.TruncateToDirectory();
    return s;
}

const char* String::FindFileName() const {
    if (text == nullptr)
        return nullptr;
    if (const char* slash = std::strrchr(text, '\\'))
        return slash + 1;
    if (const char* colon = std::strrchr(text, ':'))
        return colon + 1;
    return text;
}

String String::FileNamePart() const {
    return String(FindFileName());
}

const char* String::FindExtension() const {
    if (text == nullptr)
        return nullptr;
    const char* dot = std::strrchr(text, '.');
    return dot == nullptr ? nullptr : dot + 1;
}

String String::ExtensionPart() const {
    return String(FindExtension());
}

void String::StripExtension() {
    if (text == nullptr)
        return;
    if (char* dot = std::strrchr(text, '.'))
        *dot = 0;
}

String String::WithoutExtension() const {
    String s(*this);
    s.StripExtension();
    return s;
}

String String::BaseName() const {
    return FileNamePart().WithoutExtension();
}

String ConcatStrings(const String& a, const String& b) {
    String s(a);
    s.Append(b);
    return s;
}

int CompareCStrings(const char* a, const char* b) {
    // strcmp compares as unsigned char, so bytes from 0x80 up sort after ASCII.
    return Sign(std::strcmp(a == nullptr ? "" : a, b == nullptr ? "" : b));
}

void SpacesToUnderscores(char* s) {
    if (s == nullptr)
        return;
    for (; *s != 0; ++s) {
        if (*s == ' ')
            *s = '_';
    }
}

void AppendPathPart(String* path, const char* part) {
    // One allocation for the separator and the part, so a failure cannot leave a
    // dangling separator behind.
    const char* base = path->text == nullptr ? "" : path->text;
    std::size_t baseLength = std::strlen(base);
    std::size_t partLength = part == nullptr ? 0 : std::strlen(part);
    char* joined = static_cast<char*>(PoolAlloc(baseLength + 1 + partLength + 1));
    if (joined == nullptr)
        return;
    std::memcpy(joined, base, baseLength);
    joined[baseLength] = '\\';
    if (partLength != 0)
        std::memcpy(joined + baseLength + 1, part, partLength);
    ReplaceText(&path->text, joined);
}

void AppendPathString(String* path, const String& part) {
    AppendPathPart(path, part.CStr());
}

void ClearNamePair(NamePair* pair) {
    pair->first = String();
    pair->second = String();
    pair->position = 0;
}

void FreeNamePair(NamePair* pair) {
    pair->first = String();
    pair->second = String();
}
