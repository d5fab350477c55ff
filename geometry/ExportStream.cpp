#include "geometry/ExportStream.h"

#include "base/Files.h"

#include <unistd.h>

bool ExportStream::Open(const String& name) {
    writer.Abandon();
    writer = OpenProjectWriter(name.CStr());
    return writer.IsOpen();
}

bool ExportStream::Commit() {
    const bool written = writer.IsOpen() && writer.Commit();
    writer = SafeFileWriter();
    return written;
}

void ExportStream::Abandon() {
    writer.Abandon();
    writer = SafeFileWriter();
}

std::size_t ExportStream::Mark() const {
    if (!writer.IsOpen())
        return 0;
    const long position = std::ftell(writer.Stream());
    return position < 0 ? 0 : static_cast<std::size_t>(position);
}

void ExportStream::Rewind(std::size_t mark) {
    std::FILE* f = writer.Stream();
    if (f == nullptr)
        return;
    std::fflush(f);
    if (ftruncate(fileno(f), static_cast<off_t>(mark)) == 0)
        std::fseek(f, static_cast<long>(mark), SEEK_SET);
}
