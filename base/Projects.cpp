#include "base/Projects.h"

namespace {

String& CurrentProjectPath() {
    static String path;
    return path;
}

} // namespace

void SetCurrentProjectPath(const String& path) {
    CurrentProjectPath().Assign(path);
}

const String& GetCurrentProjectPath() {
    return CurrentProjectPath();
}
