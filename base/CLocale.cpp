#include "base/CLocale.h"

#include <locale.h>
#include <vector>

namespace {

locale_t CLocaleObject() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// Switches the calling thread to the C locale for its lifetime.
class CLocaleScope {
public:
    CLocaleScope() : previous(uselocale(CLocaleObject())) {}
    ~CLocaleScope() { uselocale(previous); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t previous;
};

} // namespace

int CLocaleFormatV(char* buffer, std::size_t size, const char* format, std::va_list args) {
    CLocaleScope scope;
    return std::vsnprintf(buffer, size, format, args);
}

int CLocaleFormat(char* buffer, std::size_t size, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    const int n = CLocaleFormatV(buffer, size, format, args);
    va_end(args);
    return n;
}

int CLocaleScan(const char* text, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    int n;
    {
        CLocaleScope scope;
        n = std::vsscanf(text, format, args);
    }
    va_end(args);
    return n;
}

int CLocalePrintV(std::FILE* stream, const char* format, std::va_list args) {
    CLocaleScope scope;
    return std::vfprintf(stream, format, args);
}

int CLocalePrint(std::FILE* stream, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    int n;
    {
        CLocaleScope scope;
        n = std::vfprintf(stream, format, args);
    }
    va_end(args);
    return n;
}

String CLocaleString(const char* format, ...) {
    char small[256];
    std::va_list args;
    va_start(args, format);
    std::va_list again;
    va_copy(again, args);
    const int n = CLocaleFormatV(small, sizeof small, format, args);
    va_end(args);
    String s;
    if (n >= 0 && static_cast<std::size_t>(n) < sizeof small) {
        s = String(small);
    } else if (n >= 0) {
        std::vector<char> large(static_cast<std::size_t>(n) + 1);
        CLocaleFormatV(large.data(), large.size(), format, again);
        s = String(large.data());
    }
    va_end(again);
    return s;
}
