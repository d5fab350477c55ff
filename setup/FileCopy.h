#pragma once
// Copying one plain file from the distribution to its place.

#include <string_view>

// The copy statuses, the result of one attempt.
inline constexpr int kCopyDone = 0;
inline constexpr int kCopyNoMemory = 1;
// The source cannot be opened or read: the wrong disk is in the drive.
inline constexpr int kCopySourceMissing = 2;
// The destination cannot be made or written.
inline constexpr int kCopyDestinationFailed = 3;

// Copies the source over the destination (both stored names), keeping the source's mode and
// modification time. An existing destination is replaced only by a complete copy.
int CopyPlainFile(std::string_view source, std::string_view destination);
