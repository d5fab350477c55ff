#pragma once
// The names of exported files: one base name, optionally numbered per frame.
//
// Every export writer builds its name here: the base name loses its extension, a frame
// other than 0 replaces the trailing digits of the file name with its own number, kept to
// eight characters before the extension, and the writer's extension follows.

#include "base/String.h"

#include <cstdint>

// The base name cut at the last '.' of its file-name part (a '.' in a directory name stays),
// numbered when the frame is not 0, with the extension (".dxf") appended.
String BuildOutputName(const String& base, std::int16_t frame, const char* extension);

// The name built, with its missing directories made; false, with *name unusable, when a
// directory cannot be made.
bool PrepareOutputName(const String& base, std::int16_t frame, const char* extension, String* name);
