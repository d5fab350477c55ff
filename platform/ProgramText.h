#pragma once
// The program's texts are Windows-1252 bytes; Qt's are Unicode.
// Private to the layer.

#include <QString>

#include <string>
#include <string_view>

namespace win::detail {

QString ToQtText(std::string_view programText);
// A character the code page lacks becomes '?'.
std::string FromQtText(const QString& text);

} // namespace win::detail
