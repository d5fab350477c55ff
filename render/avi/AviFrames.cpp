#include "render/avi/AviFrames.h"

#include "render/avi/AviFrameReader.h"

bool GetAviFrameInfo(int n, int* width, int* height, int* bytesPerPixel, const String& name) {
    AviFrameReader reader;
    // The caller allocates for the frame next: it must be there to be read.
    if (reader.Open(name) != kAviOk || reader.CheckFrame(n - 1) != kAviOk)
        return false;
    *width = reader.Width();
    *height = reader.Height();
    *bytesPerPixel = 3;
    return true;
}

bool ReadAviFrame(int n, const String& name, std::uint8_t* buffer, std::size_t size) {
    AviFrameReader reader;
    return reader.Open(name) == kAviOk && reader.ReadFrame(n - 1, buffer, size) == kAviOk;
}
