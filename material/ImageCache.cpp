#include "material/ImageCache.h"

#include "base/ErrorLog.h"
#include "base/Files.h"
#include "base/UserInteraction.h"
#include "material/AviImage.h"
#include "material/IlbmFile.h"
#include "material/ImageFileTypes.h"
#include "material/ImageSequence.h"
#include "material/PcxFile.h"
#include "material/PictFile.h"

#include <cstring>
#include <exception>
#include <fcntl.h>
#include <utility>

namespace {

constinit ImageRecord* cacheHead = nullptr;
constinit ImageRecord* currentImage = nullptr;
// The record a reader is filling, which no purge may touch.
constinit ImageRecord* imageBeingLoaded = nullptr;

// TGA files belong to the renderer, which puts its reader in (InstallTgaReader).
constinit ImageReader readers[kImageReaderCount] = {ReadPcx, nullptr, ReadPict, ReadIlbm};
constinit AviImageReader aviReader = ReadAviImage;

using Probe = bool (*)(int handle);
constexpr Probe kProbes[kImageReaderCount] = {IsPcxFile, IsTgaFile, IsPictFile, IsIlbmFile};

class OpenFile {
public:
    explicit OpenFile(const String& name)
        : handle(name.Length() > 0 ? FileOpen(name.CStr(), O_RDONLY) : -1) {}
    ~OpenFile() {
        if (handle >= 0)
            FileClose(handle);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    OpenFile(OpenFile&& other) noexcept : handle(other.handle) { other.handle = -1; }
    OpenFile& operator=(OpenFile&& other) noexcept {
        std::swap(handle, other.handle);
        return *this;
    }

    bool IsOpen() const { return handle >= 0; }
    int Handle() const { return handle; }

private:
    int handle;
};

// Movie files of a kind no reader here knows: "tadm" at bytes 4 to 7.
bool IsUnreadableMovie(const String& name) {
    const OpenFile file(name);
    char bytes[8] = {};
    return file.IsOpen() && FileRead(file.Handle(), bytes, sizeof bytes) == 8 &&
           std::memcmp(bytes + 4, "tadm", 4) == 0;
}

void LogImageError(const char* what, const String& name) {
    String message(what);
    message.Append(name);
    message.Append("\n");
    LogError(message);
}

void ShowStatus(const String& text) {
    GetUserInteraction().SetStatusText(text);
}

// Marks the record as the one being loaded for as long as the reader runs. A load that
// memory recovery unwinds leaves no rows half filled.
class LoadingScope {
public:
    explicit LoadingScope(ImageRecord* image)
        : loaded(image), previous(imageBeingLoaded), unwinding(std::uncaught_exceptions()) {
        imageBeingLoaded = image;
    }
    ~LoadingScope() {
        imageBeingLoaded = previous;
        if (std::uncaught_exceptions() > unwinding)
            FreeImagePixels(loaded);
    }
    LoadingScope(const LoadingScope&) = delete;
    LoadingScope& operator=(const LoadingScope&) = delete;

private:
    ImageRecord* loaded;
    ImageRecord* previous;
    int unwinding;
};

bool ReadWithProbes(int handle, ImageRecord* image, std::uint16_t options) {
    for (int slot = 0; slot < kImageReaderCount; ++slot) {
        if (!kProbes[slot](handle))
            continue;
        if (readers[slot] == nullptr || FileSeek(handle, 0, SEEK_SET) != 0)
            return false;
        return readers[slot](handle, image, options);
    }
    return false;
}

bool LoadAviImage(ImageRecord* image, std::uint16_t number, std::uint16_t options) {
    bool loaded = false;
    {
        const LoadingScope loading(image);
        loaded = aviReader != nullptr && aviReader(image, number, options);
    }
    if (!loaded) {
        FreeImagePixels(image);
        LogImageError("Can't Allocate Image: ", image->fileName);
        return false;
    }
    image->flags |= kImageChanged;
    return true;
}

void FreeRecord(ImageRecord* image) {
    FreeImagePixels(image);
    delete image;
}

} // namespace

void SetImageReader(int slot, ImageReader reader) {
    if (slot >= 0 && slot < kImageReaderCount)
        readers[slot] = reader;
}

void SetAviImageReader(AviImageReader reader) {
    aviReader = reader;
}

bool LoadImageFile(ImageRecord* image, std::uint16_t number, std::uint16_t options) {
    const String& name = image->fileName;
    if (IsAviFile(name))
        return LoadAviImage(image, number, options);
    if (IsUnreadableMovie(name))
        return false;

    // A numbered sequence: the numbered file, else the renderer's short form of it.
    String used = name;
    OpenFile file(String{});
    if (number != 0) {
        const String numbered = SequenceFileName(name, number);
        if (numbered.CStr() == nullptr) {
            // Not a sequence: one image for every number, and no reload for another.
            number = kNoFrame;
            image->frameNumber = kNoFrame;
        } else {
            file = OpenFile(numbered);
            used = numbered;
            if (!file.IsOpen()) {
                used = ShortSequenceFileName(name, number);
                file = OpenFile(used);
            }
            if (!file.IsOpen()) {
                if (image->HasPixels())
                    return true;
                used = name;
            }
        }
    }
    if (!file.IsOpen())
        file = OpenFile(used);
    if (!file.IsOpen()) {
        LogImageError("can't open image file: ", used);
        image->flags |= kImageNoReload;
        return false;
    }

    FreeImagePixels(image);
    const bool quiet = (options & kLoadHeaderOnly) != 0;
    if (!quiet && (image->flags & kImageNoReload) == 0) {
        String status("Loading [");
        status.Append(used.FileNamePart());
        status.Append("]");
        ShowStatus(status);
    }
    bool read = false;
    {
        const LoadingScope loading(image);
        read = ReadWithProbes(file.Handle(), image, options);
    }
    if (!quiet)
        ShowStatus(String(""));
    image->frameNumber = number;
    if (!read) {
        FreeImagePixels(image);
        LogImageError("Can't Allocate Image: ", used);
        return false;
    }
    image->flags &= static_cast<std::uint8_t>(~kImageNoReload);
    image->flags |= kImageChanged;
    return true;
}

ImageRecord* FindOrLoadImage(const String& name, std::uint16_t number, std::uint16_t options) {
    if (number == kNoFrame || name.Length() == 0)
        return nullptr;
    ImageRecord** link = &cacheHead;
    for (; *link != nullptr; link = &(*link)->next) {
        ImageRecord* image = *link;
        if (!image->fileName.Equals(name))
            continue;
        if (image->frameNumber < kNoFrame && image->frameNumber != number)
            return LoadImageFile(image, number, options) ? image : nullptr;
        if (image->HasPixels() || (image->flags & kImageNoReload) != 0)
            return image;
        return LoadImageFile(image, number, options) ? image : nullptr;
    }
    auto* image = new ImageRecord;
    if (image == nullptr)
        return nullptr;
    image->fileName = name;
    *link = image;
    LoadImageFile(image, number, options);
    return image;
}

bool IsImageComplete(const ImageRecord* image) {
    if (image == nullptr || image->rows == nullptr || image->rowCount == 0)
        return false;
    for (std::int32_t i = 0; i < image->rowCount; ++i)
        if (image->rows[i] == nullptr)
            return false;
    return true;
}

void SetCurrentImage(ImageRecord* image) {
    currentImage = image;
}

ImageRecord* CurrentImage() {
    return currentImage;
}

void PurgeVolatileImages() {
    for (ImageRecord* image = cacheHead; image != nullptr; image = image->next)
        if ((image->flags & (kImageNotResident | kImageFrameKept)) == kImageNotResident &&
            image != imageBeingLoaded)
            FreeImagePixels(image);
    currentImage = nullptr;
}

void PurgeImages() {
    for (ImageRecord* image = cacheHead; image != nullptr; image = image->next) {
        if ((image->flags & (kImageResident | kImageFrameKept)) != 0 || image == imageBeingLoaded)
            continue;
        if (image == currentImage && IsImageComplete(image))
            continue;
        FreeImagePixels(image);
    }
}

void FreeImageCache() {
    for (ImageRecord* image = cacheHead; image != nullptr;) {
        ImageRecord* next = image->next;
        FreeRecord(image);
        image = next;
    }
    cacheHead = nullptr;
    currentImage = nullptr;
}

ImageRecord* FirstCachedImage() {
    return cacheHead;
}
