#include "base/HostPath.h"

#include <cstdlib>

std::string HostPath(const char* storedName) {
    std::string path = storedName ? storedName : "";
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

std::string HostTempDirectory() {
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}
