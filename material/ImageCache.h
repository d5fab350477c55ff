#pragma once
// The cache of images by file name, shared by templates, decals, projection maps,
// image-mapped materials and the renderer's background.
//
// A record stays in the cache once made, with or without its pixels; pixels are loaded on
// demand, freed by the purges and loaded again on the next lookup. A numbered sequence (or
// an AVI file) keeps one image at a time and is loaded again for another image number.
//
// Pixels are one byte a channel: each row has one plane per channel, normally packed with
// PackImageRow (ImageRows.h). The readers of the image formats are reached through a table
// (SetImageReader): PCX, PICT, ILBM and AVI frames are there from the start, TGA once the
// renderer's TGA code puts its reader in.

#include "base/Memory.h"
#include "base/String.h"

#include <cstdint>

inline constexpr std::uint16_t kNoFrame = 65535;

// Flag bits.
// Kept resident: no purge frees its pixels.
inline constexpr std::uint8_t kImageResident = 0x01;
// The rows hold plain planes, not packed ones.
inline constexpr std::uint8_t kImageUnpacked = 0x02;
// The file could not be opened; lookups do not try it again.
inline constexpr std::uint8_t kImageNoReload = 0x04;
// The fourth channel is a useful alpha channel.
inline constexpr std::uint8_t kImageAlpha = 0x08;
// Volatile: the pixels are freed at every render setup. Clear when the image is kept cached
// (the Cache Decal option).
inline constexpr std::uint8_t kImageNotResident = 0x10;
// Sampled one pixel at a time, however wide the sampling filter.
inline constexpr std::uint8_t kImageNeverFilter = 0x20;
// Set by every load: the pixels changed since whoever shows them last looked.
inline constexpr std::uint8_t kImageChanged = 0x40;
// Kept for the frame being rendered (FrameImages.h): no purge frees its pixels.
inline constexpr std::uint8_t kImageFrameKept = 0x80;

// The bits an image's owners keep in their files; the others describe the pixels loaded
// now, and taken from a file would misdescribe the next load's.
inline constexpr std::uint8_t kImageStoredFlags =
    kImageResident | kImageNoReload | kImageNotResident;

// Load options.
inline constexpr std::uint16_t kLoadHeaderOnly = 0x01; // size and channels, no pixels
inline constexpr std::uint16_t kLoadKeyColour = 0x02;
inline constexpr std::uint16_t kLoadUnpacked = 0x04;

inline constexpr int kPaletteEntries = 256;

struct ImageRecord : PoolRecord {
    ImageRecord() = default;
    ImageRecord(const ImageRecord&) = delete;
    ImageRecord& operator=(const ImageRecord&) = delete;

    bool HasPixels() const { return rows != nullptr; }
    // Row y's plane of channel c, packed unless the record is flagged unpacked.
    const std::uint8_t* Plane(int y, int c) const { return rows[y * channelCount + c]; }

    ImageRecord* next = nullptr;
    std::int16_t width = 0;
    std::int16_t height = 0;
    std::uint16_t frameNumber = kNoFrame; // the image of a sequence that is loaded
    std::uint8_t keyColor[4] = {};        // red, green, blue, 0
    String fileName;
    std::uint8_t flags = 0;
    // 1 grey or palette index, 2 15-bit colour (high byte in plane 0), 3 red, green, blue,
    // 4 with alpha.
    std::uint8_t channelCount = 0;
    std::uint8_t* palette = nullptr; // 256 entries of red, green, blue, or null
    std::uint8_t** rows = nullptr;   // height x channels planes, row 0 the top; null: no pixels
    std::int32_t rowCount = 0;       // entries of rows
};

// Readers of an open file into the record's size, channels, palette and rows (through
// AllocImageRows and StoreImageRow), following the load options; false on any failure, the
// loader then freeing what was read.
using ImageReader = bool (*)(int handle, ImageRecord* image, std::uint16_t options);
// The probe chain's readers, in the order their probes are tried.
inline constexpr int kPcxReader = 0;
inline constexpr int kTgaReader = 1;
inline constexpr int kPictReader = 2;
inline constexpr int kIlbmReader = 3;
inline constexpr int kImageReaderCount = 4;
// Null takes the reader out: its files then fail to load.
void SetImageReader(int slot, ImageReader reader);
// The reader of image `number` of an AVI file, by the record's name.
using AviImageReader = bool (*)(ImageRecord* image, std::uint16_t number, std::uint16_t options);
void SetAviImageReader(AviImageReader reader);

// The cache's record of the file: null for kNoFrame or an empty name. A record of another
// image number of a sequence is loaded again for this one (null when that fails); one with
// its pixels, or whose file could not be opened, is given as it is; one without pixels is
// loaded again (null when that fails). A new name gets a new record, returned whether or not
// its pixels load; null only when it cannot be allocated.
ImageRecord* FindOrLoadImage(const String& name, std::uint16_t number, std::uint16_t options);
// (Re)loads the record: an AVI frame, or image `number` of a numbered sequence (walk0001.tga
// gives walk0012.tga, else walk12.tga), else the file itself, through the first reader whose
// probe matches (PCX, TGA, PICT, ILBM). A file that cannot be opened is flagged kImageNoReload
// and logged; one no reader takes is logged. False, without pixels, on failure.
bool LoadImageFile(ImageRecord* image, std::uint16_t number, std::uint16_t options);

// Frees every plane, the row table and the palette.
void FreeImagePixels(ImageRecord* image);
// Pixels with every row present.
bool IsImageComplete(const ImageRecord* image);

// The image being sampled, which the low-memory purge keeps while it is complete; null for
// none.
void SetCurrentImage(ImageRecord* image);
ImageRecord* CurrentImage();

// Render setup: frees the pixels of every volatile image and forgets the current image.
// Images kept for the frame being rendered keep theirs.
void PurgeVolatileImages();
// Low memory: frees the pixels of every image not kept resident or for the frame, but the
// current image while it is complete. The image being loaded is never touched: its reader fails by
// itself when memory is short.
void PurgeImages();
// Scene cleared: every record goes, with its pixels and name.
void FreeImageCache();
ImageRecord* FirstCachedImage();
