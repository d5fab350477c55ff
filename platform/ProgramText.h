#pragma once
// The program's texts are Windows-1252 bytes; Qt's are Unicode.
// Private to the layer.

#include "platform/WinTypes.h"

#include <QString>

#include <string>
#include <string_view>

namespace win::detail {

QString ToQtText(std::string_view programText);
// A character the code page lacks becomes '?'.
std::string FromQtText(const QString& text);
// The text as drawn: '&' marks the next character as a mnemonic and is left out; "&&" is one
// '&'.
std::string WithoutMnemonics(std::string_view text);
// WM_GETTEXT's answer: at most size - 1 bytes and a zero into the buffer, and their count.
LRESULT CopyTextOut(std::string_view text, WPARAM size, LPARAM buffer);

} // namespace win::detail
