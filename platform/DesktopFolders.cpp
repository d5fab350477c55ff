/*
 * Reads the environment anew on each call, building the data and configuration defaults on the
 * home directory and the runtime one on the temporary directory.
 */
#include "platform/DesktopFolders.h"

#include "base/HostPath.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace win::detail {

namespace {

// Falls back from HOME to the user database and then to the root, so there is always some path.
std::string HomeDirectory() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        return home;
    if (const passwd* user = getpwuid(getuid()); user != nullptr && user->pw_dir != nullptr)
        return user->pw_dir;
    return "/";
}

// A relative or empty value counts as unset.
std::string Absolute(const char* variable, const std::string& fallback) {
    const char* value = std::getenv(variable);
    return value != nullptr && value[0] == '/' ? std::string(value) : fallback;
}

} // namespace

std::string XdgDataHome() {
    return Absolute("XDG_DATA_HOME", HomeDirectory() + "/.local/share");
}

std::string XdgConfigHome() {
    return Absolute("XDG_CONFIG_HOME", HomeDirectory() + "/.config");
}

std::string XdgRuntimeDir() {
    return Absolute("XDG_RUNTIME_DIR", HostTempDirectory());
}

} // namespace win::detail
