#pragma once
// The boundary between stored names and the host's file system.
//
// Documents keep names in their Windows form ('\' between directories); a name becomes a
// host path only when a file is opened or listed.

#include <string>

std::string HostPath(const char* storedName);

// The host's directory for temporary files.
std::string HostTempDirectory();
