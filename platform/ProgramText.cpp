/*
 * Converts text between the program's single-byte strings and Qt's Unicode, going through UTF-8 in
 * both directions, and prepares text for drawing or for a caller's buffer.
 */
#include "platform/ProgramText.h"

#include "base/CodePage.h"

#include <algorithm>
#include <cstring>

namespace win::detail {

QString ToQtText(std::string_view programText) {
    return QString::fromStdString(Windows1252ToUtf8(programText));
}

std::string FromQtText(const QString& text) {
    return Utf8ToWindows1252(text.toStdString());
}

// A single '&' at the very end is dropped: "Save && E&xit&" gives "Save & Exit".
std::string WithoutMnemonics(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size())
            ++i;
        else if (text[i] == '&')
            continue;
        out += text[i];
    }
    return out;
}

// A null buffer or a zero size writes nothing; "Hello" with size 5 gives "Hell" and 4.
LRESULT CopyTextOut(std::string_view text, WPARAM size, LPARAM buffer) {
    char* out = reinterpret_cast<char*>(buffer);
    if (out == nullptr || size == 0)
        return 0;
    std::size_t count = std::min(text.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(out, text.data(), count);
    out[count] = 0;
    return static_cast<LRESULT>(count);
}

} // namespace win::detail
