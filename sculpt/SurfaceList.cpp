/*
 * Reads and writes a list of decals as a tagged text document: a header, the count, then for each
 * decal its image name, key colour, type line, optional interface image, play sequence and patch
 * maps. Reading and writing are mirror images, so a change to the line order on one side needs the
 * same change on the other. Map points are fractions of the image size in the document and pixels
 * in memory; they are scaled after the whole list is read and divided again while writing. New
 * decals join the caller's list only once everything has been read.
 */
#include "sculpt/SurfaceList.h"

#include "base/Projects.h"
#include "geometry/DocumentLines.h"
#include "material/ImageCache.h"
#include "sculpt/Decal.h"

namespace {

constexpr const char* kSurfaceTag = "SURF";
// How a decal asks the cache for its images: frame 0, loaded at once.
constexpr std::uint16_t kDecalImageFrame = 0;
constexpr std::uint16_t kDecalImageOptions = 3;
// The value of imageForInterface that makes a second image name follow the type line.
constexpr std::uint8_t kOwnInterfaceImage = 2;

// The image a stored name on the next line names.
ImageRecord* ReadImage(DocumentReader& lines, std::int16_t pathMode) {
    // A missing line, a path that does not resolve and an image that does not load all give null,
    // and the caller then gives up on the decal.
    const char* line = lines.NextLine();
    if (line == nullptr)
        return nullptr;
    String name(line);
    if (ResolvePath(pathMode, &name) == 0)
        return nullptr;
    return FindOrLoadImage(name, kDecalImageFrame, kDecalImageOptions);
}

bool ReadMap(DocumentReader& lines, DecalPatchMap* map) {
    const char* line = lines.NextLine();
    long key[4] = {};
    if (line == nullptr || ScanNumbers(line, &key[0], &key[1], &key[2], &key[3]) != 4)
        return false;
    for (int i = 0; i < 4; ++i)
        map->key[i] = static_cast<std::int32_t>(key[i]);
    // Twelve points are stored on four lines of three, four apart in the array: the line for k = 1
    // holds points 1, 5 and 9. WriteMap uses the same order.
    for (int k = 0; k < 4; ++k) {
        Vector3& a = *map->points[k];
        Vector3& b = *map->points[k + 4];
        Vector3& c = *map->points[k + 8];
        line = lines.NextLine();
        if (line == nullptr ||
            ScanNumbers(line, &a.x, &a.y, &a.z, &b.x, &b.y, &b.z, &c.x, &c.y, &c.z) != 9)
            return false;
    }
    return true;
}

bool ReadSequence(DocumentReader& lines, Decal* decal) {
    const char* line = lines.NextLine();
    int wait = 0;
    int start = 0;
    int end = 0;
    int step = 0;
    int hold = 0;
    std::int16_t playMode = 0;
    // All six numbers are needed, and they are scanned into locals so that a short line leaves the
    // decal's fields unchanged.
    if (line == nullptr || ScanNumbers(line, &wait, &start, &end, &step, &hold, &playMode) != 6)
        return false;
    // The narrowing keeps the low 16 bits, so 70000 would arrive as 4464.
    decal->wait = static_cast<std::int16_t>(wait);
    decal->start = static_cast<std::int16_t>(start);
    decal->end = static_cast<std::int16_t>(end);
    decal->step = static_cast<std::int16_t>(step);
    decal->hold = static_cast<std::int16_t>(hold);
    decal->playMode = playMode;
    return true;
}

// The header's version decides which lines exist: the key colour from 4 on and the sequence from 3
// on. Any false return gives up the whole list, not just this decal.
bool ReadDecal(DocumentReader& lines, const DocumentHeader& header, Decal* decal) {
    const std::int16_t version = header.version;
    decal->image = ReadImage(lines, header.PathPlatform());
    if (decal->image == nullptr)
        return false;
    const char* line;
    if (version >= 4) {
        std::int16_t rgb[3] = {};
        line = lines.NextLine();
        if (line == nullptr || ScanNumbers(line, &rgb[0], &rgb[1], &rgb[2]) != 3)
            return false;
        // The colour is stored in the image record rather than in the decal, so decals that get
        // the same record share it and the last one read stands.
        for (int i = 0; i < 3; ++i)
            decal->image->keyColor[i] = static_cast<std::uint8_t>(rgb[i]);
        decal->image->keyColor[3] = 0;
    }

    std::int16_t type = 0;
    std::int16_t imageFlags = 0;
    float value = 0.0f;
    std::int16_t forInterface = 0;
    line = lines.NextLine();
    const int n =
        line == nullptr ? 0 : ScanNumbers(line, &type, &imageFlags, &value, &forInterface);
    // Type and image flags are required. A line that stops after them gets a value of 1 and an
    // interface setting of 1, not the zeros the locals start with.
    if (n < 2)
        return false;
    if (n < 3)
        value = 1.0f;
    if (n < 4)
        forInterface = 1;
    // The two bytes take the low halves of their 16-bit numbers, and the glue flags after
    // the interface byte take its high half.
    const auto interfaceWord = static_cast<std::uint16_t>(forInterface);
    // An interface number of 258, which is 0x0102, gives imageForInterface 2 and glueFlags 1.
    decal->type = static_cast<std::uint8_t>(type);
    // Stored bits are added to those the image already has; none is cleared, and bits outside the
    // mask are dropped.
    decal->image->flags |= static_cast<std::uint8_t>(imageFlags) & kImageStoredFlags;
    decal->value = value;
    decal->imageForInterface = static_cast<std::uint8_t>(interfaceWord);
    decal->glueFlags = static_cast<std::uint8_t>(interfaceWord >> 8);
    if (decal->imageForInterface == kOwnInterfaceImage) {
        decal->interfaceImage = ReadImage(lines, header.PathPlatform());
        if (decal->interfaceImage == nullptr)
            return false;
    }

    if (version >= 3) {
        if (!ReadSequence(lines, decal))
            return false;
    } else {
        // Older documents have no sequence line, so the decal gets these fixed values in its
        // place.
        decal->wait = 0;
        decal->start = decal->end = decal->step = decal->hold = 1;
        decal->playMode = 0;
    }

    std::int16_t maps = 0;
    if (!lines.ReadShort(&maps))
        return false;
    // Appending through the tail link keeps the maps in document order. Each map is linked before
    // its lines are read, so one that fails halfway already hangs on the decal and is not lost. A
    // count of zero or less gives no maps.
    DecalPatchMap** tail = &decal->maps;
    for (std::int16_t i = 0; i < maps; ++i) {
        DecalPatchMap* map = AllocDecalPatchMap();
        if (map == nullptr)
            return false;
        *tail = map;
        tail = &map->next;
        if (!ReadMap(lines, map))
            return false;
    }
    return true;
}

// Map points from fractions of the image's size to its pixels.
void ScaleMaps(Decal* decal) {
    // Must run exactly once per decal, because a second pass would multiply the pixels again. With
    // an image 200 wide, an x of 0.5 becomes 100; z is left alone. ReadDecal has already made sure
    // that the image is there.
    const ImageRecord* image = decal->image;
    for (DecalPatchMap* m = decal->maps; m != nullptr; m = m->next) {
        for (Vector3* p : m->points) {
            if (image->width > 0)
                p->x *= static_cast<float>(image->width);
            if (image->height > 0)
                p->y *= static_cast<float>(image->height);
        }
    }
}

// The inverse of ScaleMaps: 100 in an image 200 wide is 0.5 again. A size of zero or less leaves
// the value alone, as it does there, so such points survive saving and loading.
float Fraction(float v, std::int16_t size) {
    return size > 0 ? v / static_cast<float>(size) : v;
}

const char* StoredImageName(const ImageRecord* image, String& keep) {
    // The string belongs to the caller because the returned pointer refers to its characters; it
    // holds only until the string is next assigned or destroyed. A missing image yields an empty
    // name, which still takes up its line.
    keep = image != nullptr ? StoredName(image->fileName) : String();
    return keep.CStr() != nullptr ? keep.CStr() : "";
}

// Both counts are read back as 16-bit numbers, so the number of decals and the number of maps in
// each decal have to fit.
bool CountsFit(const Decal* first) {
    long decals = 0;
    for (const Decal* d = first; d != nullptr; d = d->next, ++decals) {
        long maps = 0;
        for (const DecalPatchMap* m = d->maps; m != nullptr; m = m->next)
            ++maps;
        if (!FitsShort(maps))
            return false;
    }
    return FitsShort(decals);
}

void WriteMap(DocumentWriter& out, const DecalPatchMap* map, const ImageRecord* image) {
    // Without an image both sizes are 0, and Fraction then passes the coordinates through
    // undivided.
    const std::int16_t w = image != nullptr ? image->width : 0;
    const std::int16_t h = image != nullptr ? image->height : 0;
    out.Numbers(static_cast<long>(map->key[0]), static_cast<long>(map->key[1]),
                static_cast<long>(map->key[2]), static_cast<long>(map->key[3]));
    for (int k = 0; k < 4; ++k) {
        const Vector3& a = *map->points[k];
        const Vector3& b = *map->points[k + 4];
        const Vector3& c = *map->points[k + 8];
        out.Numbers(Digits{Fraction(a.x, w), 4}, Digits{Fraction(a.y, h), 4}, Digits{a.z, 4},
                    Digits{Fraction(b.x, w), 4}, Digits{Fraction(b.y, h), 4}, Digits{b.z, 4},
                    Digits{Fraction(c.x, w), 4}, Digits{Fraction(c.y, h), 4}, Digits{c.z, 4});
    }
}

// Writes the key colour and sequence lines unconditionally. ReadDecal looks for them only from
// versions 4 and 3 on, so kSurfaceListVersion must not be below 4.
void WriteDecal(DocumentWriter& out, const Decal* d) {
    String stored;
    out.Text(StoredImageName(d->image, stored));
    const std::uint8_t zero[4] = {};
    const std::uint8_t* key = d->image != nullptr ? d->image->keyColor : zero;
    out.Numbers(static_cast<std::int16_t>(key[0]), static_cast<std::int16_t>(key[1]),
                static_cast<std::int16_t>(key[2]));
    // A decal without its own interface image is written as a sequence, since the format
    // has no way to say that the image is missing.
    const bool ownImage =
        d->imageForInterface == kOwnInterfaceImage && d->interfaceImage != nullptr;
    // Writing 1 instead of 2 keeps the reader from taking the sequence line for an image name.
    const std::uint8_t forInterface =
        d->imageForInterface == kOwnInterfaceImage && !ownImage ? 1 : d->imageForInterface;
    out.Numbers(
        static_cast<std::int16_t>(d->type),
        static_cast<std::int16_t>(d->image != nullptr ? d->image->flags & kImageStoredFlags : 0),
        d->value, static_cast<std::int16_t>(forInterface));
    if (ownImage)
        out.Text(StoredImageName(d->interfaceImage, stored));
    out.Numbers(d->wait, d->start, d->end, d->step, d->hold, d->playMode);
    int maps = 0;
    for (const DecalPatchMap* m = d->maps; m != nullptr; m = m->next)
        ++maps;
    out.Numbers(maps);
    for (const DecalPatchMap* m = d->maps; m != nullptr; m = m->next)
        WriteMap(out, m, d->image);
}

} // namespace

bool ReadSurfaceList(std::FILE* stream, Decal** list) {
    DocumentReader lines(stream);
    DocumentHeader header;
    std::int16_t count = 0;
    if (!lines.ReadHeader(kSurfaceTag, &header) || !lines.ReadShort(&count))
        return false;
    bool read = false;
    Decal* decals = ReadRecordList<Decal>(
        count, &read, [&](Decal* d) { return ReadDecal(lines, header, d); }, FreeDecalList);
    // The flag tells success apart from failure, since the pointer alone could not distinguish an
    // empty list from a failed one.
    if (!read)
        return false;
    // Done before appending, while the list holds only new decals; those already in the caller's
    // list are in pixels.
    for (Decal* d = decals; d != nullptr; d = d->next)
        ScaleMaps(d);
    AppendList(list, decals);
    return true;
}

bool WriteSurfaceList(std::FILE* stream, const Decal* first) {
    // Checked before the header goes out, so a list that is too long writes nothing to the stream.
    if (!CountsFit(first)) {
        ShowTooManyToSave();
        return false;
    }
    WriteDocumentHeader(stream, kSurfaceTag, kSurfaceListVersion);
    int decals = 0;
    for (const Decal* d = first; d != nullptr; d = d->next)
        ++decals;
    DocumentWriter out(stream);
    out.Numbers(decals);
    for (const Decal* d = first; d != nullptr; d = d->next)
        WriteDecal(out, d);
    // Text still held by the writer has to reach the stream before its error state is asked for,
    // or a failure in the last part would go unnoticed.
    out.Flush();
    return !std::ferror(stream);
}
