#include "base/StringTable.h"

#include "base/CLocale.h"
#include "base/ErrorLog.h"
#include "resources/Resources.h"

#include <algorithm>
#include <cstring>

const char* FindResString(std::uint16_t id) {
    const ResourceString* end = kResourceStrings + kResourceStringCount;
    const ResourceString* found =
        std::lower_bound(kResourceStrings, end, id,
                         [](const ResourceString& s, std::uint16_t v) { return s.id < v; });
    return found != end && found->id == id ? found->text : nullptr;
}

std::int16_t LoadResBuffer(std::uint16_t id, char* buffer, int size) {
    if (size <= 0)
        return 0;
    const auto capacity = static_cast<std::size_t>(size);
    if (const char* text = FindResString(id)) {
        const std::size_t n = std::min(std::strlen(text), capacity - 1);
        std::memcpy(buffer, text, n);
        buffer[n] = 0;
        return 1;
    }
    CLocaleFormat(buffer, capacity, "GRS Failed #%d\n", static_cast<int>(id));
    DebugTrace(String(buffer));
    return 0;
}

std::int16_t LoadResString(std::uint16_t id, String* out) {
    char buffer[kResStringBufferSize];
    const std::int16_t result = LoadResBuffer(id, buffer, sizeof buffer);
    *out = String(buffer);
    return result;
}

String ResString(std::uint16_t id) {
    String s;
    LoadResString(id, &s);
    return s;
}
