#pragma once
// The open file of one export writer: written beside its target, put in place on Commit,
// and able to take back what was written after a mark.

#include "base/SafeFileWriter.h"
#include "base/String.h"

#include <cstddef>
#include <cstdio>

class ExportStream {
public:
    // Closes any file still open and opens the target's temporary file; false when it
    // cannot be made.
    bool Open(const String& name);
    bool IsOpen() const { return writer.IsOpen(); }
    std::FILE* Stream() const { return writer.Stream(); }
    // False when anything could not be written; the file is closed either way.
    bool Commit();
    void Abandon();

    std::size_t Mark() const;
    void Rewind(std::size_t mark);

private:
    SafeFileWriter writer;
};
