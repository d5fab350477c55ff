#include "platform/ProgramText.h"

#include "base/CodePage.h"

namespace win::detail {

QString ToQtText(std::string_view programText) {
    return QString::fromStdString(Windows1252ToUtf8(programText));
}

std::string FromQtText(const QString& text) {
    return Utf8ToWindows1252(text.toStdString());
}

} // namespace win::detail
