#include "geometry/Skin.h"

#include "base/Files.h"
#include "base/Projects.h"
#include "figure/Figure.h"
#include "geometry/ControlPoint.h"
#include "geometry/DocumentLines.h"
#include "geometry/Segment.h"

namespace {

constexpr const char* kSkinTag = "SKIN";

long CountWrittenPairs(const Segment* segment) {
    long n = 0;
    for (const SkinPair* p = segment->skins; p != nullptr; p = p->next) {
        if (p->idA != 0 && p->idB != 0)
            ++n;
    }
    return n;
}

bool CountsFit(const Segment* first) {
    for (const Segment* s = first; s != nullptr; s = s->nextSibling) {
        if (!FitsShort(CountWrittenPairs(s)) || !CountsFit(s->firstChild))
            return false;
    }
    return true;
}

// Appends `count` pairs read from "%ld %ld" lines; false at a missing or short line.
bool ReadPairs(DocumentReader& lines, Segment* segment, std::int16_t count) {
    SkinPair** tail = &segment->skins;
    while (*tail != nullptr)
        tail = &(*tail)->next;
    for (std::int16_t i = 0; i < count; ++i) {
        const char* line = lines.NextLine();
        long a = 0;
        long b = 0;
        if (line == nullptr || ScanNumbers(line, &a, &b) != 2)
            return false;
        SkinPair* pair = AllocSkinPair();
        if (pair == nullptr)
            return false;
        pair->idA = static_cast<std::int32_t>(a);
        pair->idB = static_cast<std::int32_t>(b);
        *tail = pair;
        tail = &pair->next;
    }
    return true;
}

bool SkipLines(DocumentReader& lines, std::int16_t count) {
    for (std::int16_t i = 0; i < count; ++i) {
        if (lines.NextLine() == nullptr)
            return false;
    }
    return true;
}

// Version 1: a count and its pairs for every segment in pre-order, pairs or not.
bool ReadSkinPairsByOrder(DocumentReader& lines, Segment* first) {
    for (Segment* s = first; s != nullptr; s = s->nextSibling) {
        std::int16_t count = 0;
        if (!lines.ReadShort(&count) || !ReadPairs(lines, s, count) ||
            !ReadSkinPairsByOrder(lines, s->firstChild))
            return false;
    }
    return true;
}

// Version 2: blocks named by their segment's model file; a block of a model that is not
// in the figure is skipped.
bool ReadSkinPairsByName(DocumentReader& lines, Segment* root, std::int16_t pathMode) {
    while (const char* line = lines.NextLine()) {
        String name(line);
        ResolvePath(pathMode, &name);
        Segment* segment = FindSegmentByName(name, root);
        std::int16_t count = 0;
        if (!lines.ReadShort(&count))
            return false;
        if (!(segment != nullptr ? ReadPairs(lines, segment, count) : SkipLines(lines, count)))
            return false;
    }
    return true;
}

} // namespace

SkinPair* AllocSkinPair() {
    return new SkinPair;
}

void FreeSkinPair(SkinPair* pair) {
    delete pair;
}

SkinLink* AllocSkinLink() {
    return new SkinLink;
}

void FreeSkinLink(SkinLink* link) {
    delete link;
}

void FreeSkin(SkinPair** list) {
    for (SkinPair* pair = *list; pair != nullptr;) {
        SkinPair* nextPair = pair->next;
        for (SkinLink* link = pair->links; link != nullptr;) {
            SkinLink* nextLink = link->next;
            FreeControlPoint(link->point);
            FreeSkinLink(link);
            link = nextLink;
        }
        FreeSkinPair(pair);
        pair = nextPair;
    }
    *list = nullptr;
}

bool HasSkinPairs(const Segment* segment) {
    return segment->skins != nullptr;
}

bool TreeHasSkinPairs(const Segment* segment) {
    for (const Segment* s = segment; s != nullptr; s = s->nextSibling) {
        if (HasSkinPairs(s) || TreeHasSkinPairs(s->firstChild))
            return true;
    }
    return false;
}

namespace {

void WritePairsOfTree(DocumentWriter& out, const Segment* root) {
    for (const Segment* s = root; s != nullptr; s = s->nextSibling) {
        if (HasSkinPairs(s)) {
            // Relative to the figure's folder, as the figure file names its models, so that
            // the figure keeps its skins wherever its folder goes.
            const String stored = StoredName(s->fileName);
            out.Text(stored.CStr() != nullptr ? stored.CStr() : "");
            out.Numbers(static_cast<std::int16_t>(CountWrittenPairs(s)));
            for (const SkinPair* p = s->skins; p != nullptr; p = p->next) {
                if (p->idA != 0 && p->idB != 0)
                    out.Numbers(static_cast<long>(p->idA), static_cast<long>(p->idB));
            }
        }
        WritePairsOfTree(out, s->firstChild);
    }
}

} // namespace

void WriteSkinPairs(std::FILE* stream, const Segment* root) {
    DocumentWriter out(stream);
    WritePairsOfTree(out, root);
}

bool WriteSkinFile(Figure* figure) {
    if ((figure->changeBits & kFigureSkinChanged) == 0)
        return true;
    const String target = SideFileName(figure->fileName, ".ski");
    if (!TreeHasSkinPairs(figure->root)) {
        FileDelete(target.CStr());
        return true;
    }
    if (!CountsFit(figure->root)) {
        ShowTooManyToSave();
        return false;
    }
    SetBaseDirectory(figure->fileName.DirectoryPart());
    SafeFileWriter writer = OpenDocumentWriter(target);
    if (!writer.IsOpen())
        return false;
    WriteDocumentHeader(writer.Stream(), kSkinTag, kSkinFileVersion);
    WriteSkinPairs(writer.Stream(), figure->root);
    if (!writer.Commit())
        return false;
    figure->changeBits &= static_cast<std::uint8_t>(~kFigureSkinChanged);
    return true;
}

std::int16_t ReadSkinFile(Figure* figure) {
    if (TreeHasSkinPairs(figure->root))
        return kSkinRead;
    SetBaseDirectory(figure->fileName.DirectoryPart());
    const ScopedStream f(OpenProjectStream(SideFileName(figure->fileName, ".ski").CStr(), "r"));
    if (f == nullptr)
        return kSkinCannotOpen;
    DocumentReader lines(f.get());
    DocumentHeader header;
    if (!lines.ReadHeader(kSkinTag, &header))
        return kSkinCannotOpen;
    bool read;
    if (header.version < 2) {
        read = ReadSkinPairsByOrder(lines, figure->root);
        figure->changeBits |= kFigureSkinChanged;
    } else {
        read = ReadSkinPairsByName(lines, figure->root, header.PathPlatform());
    }
    return read ? kSkinRead : kSkinBadBlock;
}
