#include "base/ErrorLog.h"

#include "base/HostPath.h"
#include "base/Memory.h"
#include "base/Projects.h"

#include <cstdio>
#include <ctime>
#include <string>

namespace {

bool errorLogEnabled = false;

// The log lies in the current project directory; without one it goes to the temporary
// directory rather than to the root of the file system.
std::string ErrorLogPath() {
    const String& dir = GetCurrentProjectPath();
    std::string path = dir.Length() > 0 ? HostPath(dir.CStr()) : HostTempDirectory();
    if (path.empty() || path.back() != '/')
        path += '/';
    return path + "ERROR";
}

} // namespace

void LogError(const String& message) {
    if (!errorLogEnabled)
        return;
    std::FILE* f = std::fopen(ErrorLogPath().c_str(), "a+");
    if (!f)
        return;
    const std::time_t now = std::time(nullptr);
    const char* when = std::ctime(&now);
    std::fprintf(f, "%s     %s", message.CStr() ? message.CStr() : "", when ? when : "\n");
    std::fclose(f);
}

void LogErrorText(const char* text) {
    LogError(String(text));
}

void EnableErrorLog() {
    errorLogEnabled = true;
}
void DisableErrorLog() {
    errorLogEnabled = false;
}
bool IsErrorLogEnabled() {
    return errorLogEnabled;
}

void LogMemoryTotal() {
    char text[64];
    std::snprintf(text, sizeof text, "total: %llu\n",
                  static_cast<unsigned long long>(CountedTotal()));
    LogErrorText(text);
}

void DebugTrace(String) {}

void DebugTraceValue(std::int32_t) {}
