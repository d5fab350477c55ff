#pragma once
// The RIB writer: a segment's patches as bicubic patches of sixteen control points each,
// written from the patch records in the segment's own space, without subdividing.
//
// One file is open at a time, and it takes its target's place only when it is closed.

#include "base/String.h"

#include <cstddef>
#include <cstdint>

struct RecordChunk;

// Opens the file and writes the header through the start of the attribute block; false
// when the directories or the file cannot be made.
bool RibOpen(const String& base, std::int16_t frame);
void RibWritePatches(RecordChunk* patches, std::size_t count);
// Ends the blocks and puts the file in place; false when it could not be written.
bool RibClose();
// Drops the open file; the target stays as it was.
void RibAbandon();
