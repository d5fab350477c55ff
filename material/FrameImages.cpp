#include "material/FrameImages.h"

#include "material/ImageRows.h"
#include "material/ImageSequence.h"

#include <utility>
#include <vector>

namespace {

// How sampled images are loaded: with the key colour, unpacked.
constexpr std::uint16_t kFrameLoadOptions = kLoadKeyColour | kLoadUnpacked;

// One user of an image in the frame: the pixels it samples, the cache's record or a copy of
// the frame's own.
struct FrameUse {
    const ImageRecord* image;
    ImageSequenceSettings sequence;
    std::uint16_t number;
    ImageRecord* pixels; // null: no pixels this frame
    bool copy;
};

// Written only between frames; read by every tracing thread during one.
struct FrameState {
    bool active = false;
    int frame = 0;
    std::vector<FrameUse> uses;
};
FrameState state;

std::uint16_t ImageNumber(int frame, const ImageSequenceSettings& s) {
    return SequenceImageNumber(frame, s.start, s.end, s.wait, s.step, s.hold,
                               static_cast<std::uint16_t>(s.playMode));
}

bool IsStill(const ImageRecord& image) {
    return image.HasPixels() && image.frameNumber == kNoFrame;
}

// Packed rows unpacked where they are, without reading the file again.
bool UnpackRows(ImageRecord& image) {
    if ((image.flags & kImageUnpacked) != 0)
        return true;
    ImageRecord unpacked;
    unpacked.width = image.width;
    unpacked.height = image.height;
    unpacked.channelCount = image.channelCount;
    if (!AllocImageRows(&unpacked, kLoadUnpacked))
        return false;
    std::vector<std::uint8_t> plane(static_cast<std::size_t>(image.width));
    for (int y = 0; y < image.height; ++y)
        for (int c = 0; c < image.channelCount; ++c) {
            UnpackImageRow(image.Plane(y, c), plane.data(), plane.size());
            if (!StoreImageRow(&unpacked, y, c, plane.data())) {
                FreeImagePixels(&unpacked);
                return false;
            }
        }
    std::swap(image.rows, unpacked.rows);
    std::swap(image.rowCount, unpacked.rowCount);
    image.flags |= kImageUnpacked;
    FreeImagePixels(&unpacked); // the packed rows
    return true;
}

// The record holding image `number` whole and unpacked; false when it cannot be had.
bool BringToNumber(ImageRecord& image, std::uint16_t number) {
    const bool wanted = image.HasPixels() &&
                        (image.frameNumber == kNoFrame || image.frameNumber == number) &&
                        IsImageComplete(&image);
    if (!wanted) {
        if (!image.HasPixels() && (image.flags & kImageNoReload) != 0)
            return false;
        if (!LoadImageFile(&image, number, kFrameLoadOptions) || !IsImageComplete(&image))
            return false;
    }
    return UnpackRows(image);
}

const FrameUse* FindUse(const ImageRecord& image, const ImageSequenceSettings& sequence) {
    for (const FrameUse& use : state.uses)
        if (use.image == &image && use.sequence == sequence)
            return &use;
    return nullptr;
}

// The number the record itself was brought to this frame, when some user took it.
const FrameUse* RecordClaim(const ImageRecord& image) {
    for (const FrameUse& use : state.uses)
        if (use.image == &image && use.pixels == &image)
            return &use;
    return nullptr;
}

// A copy for another image number of a file whose record holds one already.
ImageRecord* CopyForNumber(const ImageRecord& image, std::uint16_t number) {
    for (const FrameUse& use : state.uses)
        if (use.image == &image && use.copy && use.number == number)
            return use.pixels;
    auto* copy = new ImageRecord;
    if (copy == nullptr)
        return nullptr;
    copy->fileName = image.fileName;
    if (!LoadImageFile(copy, number, kFrameLoadOptions) || !IsImageComplete(copy)) {
        FreeImagePixels(copy);
        delete copy;
        return nullptr;
    }
    return copy;
}

} // namespace

void BeginFrameImages(int frame) {
    EndFrameImages();
    state.active = true;
    state.frame = frame;
}

const ImageRecord* PreloadFrameImage(ImageRecord* image, const ImageSequenceSettings& sequence) {
    if (!state.active || image == nullptr)
        return nullptr;
    if (const FrameUse* use = FindUse(*image, sequence))
        return use->pixels != nullptr ? use->pixels : (IsStill(*image) ? image : nullptr);
    FrameUse use{image, sequence, ImageNumber(state.frame, sequence), nullptr, false};
    const FrameUse* claim = RecordClaim(*image);
    if (IsStill(*image)) {
        UnpackRows(*image); // packed rows are slower to sample, not wrong
        use.pixels = image;
    } else if (claim == nullptr) {
        if (use.number != kNoFrame && BringToNumber(*image, use.number))
            use.pixels = image;
    } else if (claim->number == use.number) {
        use.pixels = image;
    } else if (use.number != kNoFrame) {
        use.pixels = CopyForNumber(*image, use.number);
        use.copy = use.pixels != nullptr;
    }
    if (use.pixels == image)
        image->flags |= kImageFrameKept;
    state.uses.push_back(use);
    return use.pixels;
}

ImageRecord* PreloadNamedFrameImage(const String& name, const ImageSequenceSettings& sequence) {
    if (!state.active)
        return nullptr;
    const std::uint16_t number = ImageNumber(state.frame, sequence);
    ImageRecord* image = FindOrLoadImage(name, number, kFrameLoadOptions);
    return image != nullptr && PreloadFrameImage(image, sequence) == image ? image : nullptr;
}

void EndFrameImages() {
    for (FrameUse& use : state.uses) {
        if (use.copy && use.pixels != nullptr) {
            ImageRecord* copy = use.pixels;
            // Every user of the copy's number shares it.
            for (FrameUse& other : state.uses)
                if (other.pixels == copy)
                    other.pixels = nullptr;
            FreeImagePixels(copy);
            delete copy;
        } else if (!use.copy && use.pixels != nullptr) {
            use.pixels->flags &= static_cast<std::uint8_t>(~kImageFrameKept);
        }
    }
    state.uses.clear();
    state.active = false;
}

bool FrameImagesActive() {
    return state.active;
}

const ImageRecord* FrameImagePixels(const ImageRecord& image, int frame,
                                    const ImageSequenceSettings& sequence) {
    if (IsStill(image))
        return &image;
    if (frame == state.frame)
        if (const FrameUse* use = FindUse(image, sequence))
            return use->pixels;
    // A user the preload did not see gets the record when it holds its number.
    const std::uint16_t number = ImageNumber(frame, sequence);
    return number != kNoFrame && image.HasPixels() && image.frameNumber == number ? &image
                                                                                  : nullptr;
}
