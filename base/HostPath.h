#pragma once
// The boundary between stored names and the host's file system.
//
// Documents keep names in their Windows form ('\' between components, "C:" drives,
// Windows-1252 bytes), so they stay portable. A name becomes a host path only when a file is
// opened or listed:
// - '\' and '/' both separate components; "." and ".." collapse, ".." stopping at the root;
// - a drive letter maps to a host directory through section DRIVES of the settings file (the
//   key is the letter, the value the directory as the host writes it); without an entry C:
//   is the root "/" and any other letter names nothing;
// - a name that starts with a separator starts at "/", any other is relative to the current
//   directory;
// - a component that does not exist as written is matched without regard to letter case:
//   the first match in byte order;
// - the bytes become UTF-8.

#include "base/String.h"

#include <string>

// An empty text for an empty name and for a drive the table does not map.
std::string HostPath(const char* storedName);

// The stored form of a host path: an absolute path under the drive whose directory holds it
// most closely ("/home/a/x.seg" gives "C:\home\a\x.seg" with the default table), a relative
// path with '\' separators.
String StoredNameFromHostPath(const std::string& hostPath);
// The current directory in stored form.
String StoredCurrentDirectory();

// The host's directory for temporary files.
std::string HostTempDirectory();
