/*
 * Turns a base name, a frame number and an extension into an output path, and can make its
 * directories. BuildOutputName edits one string in place; the start of the file-name part, found
 * first, bounds every cut, so directory names stay whole.
 */
#include "geometry/OutputName.h"

#include "base/CLocale.h"
#include "base/Files.h"

#include <cstring>
#include <string>

namespace {

constexpr std::size_t kMaxNumberedName = 8;

// Where the file-name part starts: after the last '\', in a name without one after the last
// ':', else at the start.
std::size_t FileNameStart(const std::string& name) {
    const std::size_t slash = name.rfind('\\');
    if (slash != std::string::npos)
        return slash + 1;
    const std::size_t colon = name.rfind(':');
    return colon != std::string::npos ? colon + 1 : 0;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

String BuildOutputName(const String& base, std::int16_t frame, const char* extension) {
    std::string name = base.CStr() != nullptr ? base.CStr() : "";
    const std::size_t start = FileNameStart(name);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot >= start)
        name.erase(dot);
    if (frame != 0) {
        std::size_t end = name.size();
        // Stopping at the start keeps a directory's digits when the file name is all digits: "12"
        // at frame 3 becomes "3".
        while (end > start && IsDigit(name[end - 1]))
            --end;
        name.erase(end);
        char number[16];
        CLocaleFormat(number, sizeof number, "%d", frame);
        const std::size_t digits = std::strlen(number);
        // The stem gives way, not the number: "longname" at frame 12 becomes "longna12". An int16
        // prints as at most six characters, sign included, so the subtraction cannot wrap.
        if (name.size() - start + digits > kMaxNumberedName)
            name.erase(start + kMaxNumberedName - digits);
        name += number;
    }
    name += extension;
    return String(name.c_str());
}

bool PrepareOutputName(const String& base, std::int16_t frame, const char* extension,
                       String* name) {
    *name = BuildOutputName(base, frame, extension);
    return name->CStr() != nullptr && MakePathDirectories(name->CStr());
}
