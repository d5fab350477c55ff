#include "figure/FigureFile.h"

#include "base/CLocale.h"
#include "base/Files.h"
#include "base/Matrix4x3.h"
#include "base/Projects.h"
#include "base/UserInteraction.h"
#include "choreography/FigureList.h"
#include "figure/AttributeFile.h"
#include "figure/Figure.h"
#include "figure/Posing.h"
#include "figure/SegmentTree.h"
#include "geometry/ControlPoint.h"
#include "geometry/DocumentLines.h"
#include "geometry/SegFile.h"
#include "geometry/Segment.h"
#include "geometry/Skin.h"
#include "sculpt/SplineList.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr const char* kFigureTag = "FIGU";
constexpr const char* kModelTag = "SCUL";
constexpr std::uint16_t kRequiresNewerSoftware = 204;
constexpr std::uint16_t kTroubleSavingFigure = 132;
constexpr std::uint16_t kTroubleSavingAttributes = 138;
constexpr std::uint16_t kTroubleSavingSkin = 139;
// A stored draw mode of 4 is Vector, hidden.
constexpr std::uint8_t kOldHiddenVector = 4;
constexpr std::uint16_t kEndsDisplayWalk = kClosesSpline | kEndsWalk;

std::uint8_t StoredDrawMode(int mode) {
    return mode == kOldHiddenVector ? kDisplayHidden | kDisplayVector
                                    : static_cast<std::uint8_t>(mode);
}

float BoneLength(const Vector3& min, const Vector3& max) {
    const float dx = max.x - min.x, dy = max.y - min.y, dz = max.z - min.z;
    return std::max(std::sqrt(dx * dx + dy * dy + dz * dz), 1.0f);
}

// The first versions stored the bone's direction as three angles: turn the rest axis by them
// and take the longitude and latitude of where it points.
void ConvertOldRotation(Segment* segment) {
    Matrix4x3 turn;
    MatrixFromEuler(turn, Vector3{}, segment->rotation);
    Vector3 d{0.0f, -1.0f, 0.0f};
    TransformPoint(turn, d);
    BoneAnglesOfDirection(d, segment->rotation.x, segment->rotation.y);
}

class FigureReader {
public:
    explicit FigureReader(std::FILE* stream) : lines(stream) {}

    DocumentReader lines;
    std::int16_t version = 0;
    std::int16_t pathMode = 0;

    // One record into the segment; false at a missing line or one short of values.
    bool ReadRecord(Segment* s, std::int16_t* more, std::int16_t* children) {
        if (!ReadNameAndMode(s))
            return false;
        const char* line = lines.NextLine();
        if (line == nullptr ||
            ScanNumbers(line, &s->position.x, &s->position.y, &s->position.z) != 3)
            return false;
        line = lines.NextLine();
        if (line == nullptr || ScanNumbers(line, &s->scale.x, &s->scale.y, &s->scale.z) != 3)
            return false;
        // Stored roll first: the reverse of the order in memory.
        line = lines.NextLine();
        if (line == nullptr ||
            ScanNumbers(line, &s->rotation.z, &s->rotation.y, &s->rotation.x) != 3)
            return false;
        if (version == 1) {
            ConvertOldRotation(s);
        } else if (!ReadCogAndLimits(s)) {
            return false;
        }
        line = lines.NextLine();
        if (line == nullptr || ScanNumbers(line, more, children) != 2)
            return false;
        Complete(s);
        return true;
    }

private:
    bool ReadNameAndMode(Segment* s) {
        const char* line = lines.NextLine();
        if (line == nullptr)
            return false;
        if (version >= 4) {
            s->fileName = String(line[0] != 0 ? line : "ghost");
            int mode = 0;
            line = lines.NextLine();
            if (line == nullptr || ScanNumbers(line, &mode) != 1)
                return false;
            s->displayMode = StoredDrawMode(mode);
            return true;
        }
        char name[kTextLineSize];
        int mode = 0;
        const int n = CLocaleScan(line, "%255s %d", name, &mode);
        s->fileName = String(n >= 1 ? name : "ghost");
        s->displayMode =
            version == 3 && n == 2
                ? StoredDrawMode(mode)
                : static_cast<std::uint8_t>((s->displayMode & kDisplayHidden) | kDisplayBound);
        return true;
    }

    bool ReadCogAndLimits(Segment* s) {
        const char* line = lines.NextLine();
        if (line == nullptr ||
            ScanNumbers(line, &s->cogRotation.x, &s->cogRotation.y, &s->cogRotation.z) != 3)
            return false;
        line = lines.NextLine();
        if (line == nullptr)
            return false;
        float dropped = 0.0f;
        int flags = s->flags2;
        ScanNumbers(line, &s->longitudeMin, &s->longitudeMax, &s->latitudeMin, &s->latitudeMax,
                    &dropped, &flags);
        s->flags2 = static_cast<std::uint8_t>(flags);
        return true;
    }

    // What every record gets besides its lines: its model's name resolved, the model's box,
    // the bone length and the base matrix of the COG rotation.
    void Complete(Segment* s) {
        ResolvePath(pathMode, &s->fileName);
        if (!ReadSegmentModelHeader(s->fileName, &s->boundsMin, &s->boundsMax)) {
            s->boundsMin = kDefaultBoundsMin;
            s->boundsMax = kDefaultBoundsMax;
        }
        s->length = BoneLength(s->boundsMin, s->boundsMax);
        MatrixFromEuler2(s->baseMatrix, Vector3{}, s->cogRotation);
    }
};

// A segment as a record leaves it before its lines: the joint limits open, so that a file
// that does not give them leaves the joint free.
Segment* NewRecordSegment() {
    auto* s = new Segment;
    if (s == nullptr)
        return nullptr;
    s->longitudeMin = 0.0f;
    s->longitudeMax = 360.0f;
    s->latitudeMin = 0.0f;
    s->latitudeMax = 180.0f;
    return s;
}

// One level of the tree, then (for records that say so) the level below each record. A
// record is linked only once it is read whole.
bool ReadFigureSegments(FigureReader& reader, Segment** levelHead, int depth) {
    if (depth > kMaxFigureDepth)
        return false;
    Segment** link = levelHead;
    for (;;) {
        Segment* s = NewRecordSegment();
        if (s == nullptr)
            return false;
        std::int16_t more = 0;
        std::int16_t children = 0;
        if (!reader.ReadRecord(s, &more, &children)) {
            delete s;
            return false;
        }
        *link = s;
        link = &s->nextSibling;
        if (children != 0 && !ReadFigureSegments(reader, &s->firstChild, depth + 1))
            return false;
        if (more == 0)
            return true;
    }
}

void WriteRecord(const Segment* s, std::FILE* f) {
    const String stored = StoredName(s->fileName);
    WriteLine(f, "%s", stored.CStr() != nullptr ? stored.CStr() : "");
    WriteLine(f, "%d", static_cast<int>(s->displayMode));
    WriteLine(f, "%g %g %g", s->position.x, s->position.y, s->position.z);
    WriteLine(f, "%g %g %g", s->scale.x, s->scale.y, s->scale.z);
    WriteLine(f, "%g %g %g", s->rotation.z, s->rotation.y, s->rotation.x);
    WriteLine(f, "%g %g %g", s->cogRotation.x, s->cogRotation.y, s->cogRotation.z);
    WriteLine(f, "%g %g %g %g 0 %d", s->longitudeMin, s->longitudeMax, s->latitudeMin,
              s->latitudeMax, static_cast<int>(s->flags2));
    WriteLine(f, "%d %d", s->nextSibling != nullptr ? 1 : 0, s->firstChild != nullptr ? 1 : 0);
}

// The figure files of the figures a sub-figure lies in, as the host sees them: a figure that
// names one of them would hold itself.
struct Ancestor {
    std::string hostPath;
    const Ancestor* outer;
};

bool HoldsItself(const Ancestor* chain, const std::string& hostPath) {
    for (const Ancestor* a = chain; a != nullptr; a = a->outer) {
        if (a->hostPath == hostPath)
            return true;
    }
    return false;
}

bool IsFigureFileName(const String& name) {
    const char* extension = FileNameExtension(name);
    return extension != nullptr && String(extension).Equals(String("fig"));
}

bool SearchSubFigures(Figure* top, Figure** list, Segment* first, const Ancestor* chain);

// Reads the figure the segment names and hangs it on the segment. False only when memory runs
// out; a figure that cannot be read leaves the segment as it was.
bool LoadSubFigure(Figure* top, Figure** list, Segment* segment, const Ancestor* chain,
                   bool* loaded) {
    *loaded = false;
    const std::string hostPath = ResolveHostPath(segment->fileName.CStr());
    if (HoldsItself(chain, hostPath))
        return true;
    Segment* root = nullptr;
    if (!LoadFigureFile(segment->fileName, &root)) {
        FreeSegmentTree(&root);
        return true;
    }
    auto* figure = new Figure;
    if (figure == nullptr) {
        FreeSegmentTree(&root);
        return false;
    }
    figure->fileName = segment->fileName;
    figure->root = root;
    figure->topFigure = top;
    segment->subFigureRoot = root;
    segment->displayMode |= kDisplayHidden;
    FinishFigureLoad(figure);
    AppendFigure(list, figure);
    *loaded = true;
    const Ancestor inner{hostPath, chain};
    return SearchSubFigures(top, &figure->firstSubFigure, figure->root, &inner);
}

bool SearchSubFigures(Figure* top, Figure** list, Segment* first, const Ancestor* chain) {
    for (Segment* s = first; s != nullptr; s = s->nextSibling) {
        if (IsFigureFileName(s->fileName)) {
            if (s->subFigureRoot != nullptr) {
                if (!SearchSubFigures(top, list, s->subFigureRoot, chain))
                    return false;
            } else {
                bool loaded = false;
                if (!LoadSubFigure(top, list, s, chain, &loaded))
                    return false;
                if (loaded)
                    continue;
            }
        }
        if (!SearchSubFigures(top, list, s->firstChild, chain))
            return false;
    }
    return true;
}

Segment* Below(const Segment* s) {
    return s->subFigureRoot != nullptr ? s->subFigureRoot : s->firstChild;
}

// The skin build's chain of links on one pair, each link but the last with a generated point
// joined to the one before.
class SkinChain {
public:
    SkinChain(SkinPair* pair, bool forward) : pair(pair), forward(forward) {}

    bool Add(ControlPoint* source, bool generated) {
        SkinLink* link = AllocSkinLink();
        if (link == nullptr)
            return false;
        *tail = link;
        tail = &link->next;
        link->source = source;
        if (!generated)
            return true;
        if (previous == nullptr) {
            link->point = InsertControlPoint(nullptr, Vector3{});
        } else if (forward) {
            link->point = InsertControlPoint(previous, Vector3{});
        } else {
            Spline chain{previous, nullptr};
            link->point = InsertControlPointBefore(&chain, previous, Vector3{});
        }
        previous = link->point;
        return previous != nullptr;
    }

private:
    SkinPair* pair;
    bool forward;
    SkinLink** tail = &pair->links;
    ControlPoint* previous = nullptr;
};

// The point two steps away on the side given first, else on the other side; null when
// neither side has two points.
ControlPoint* SecondNeighbour(ControlPoint* p, bool previousFirst) {
    ControlPoint* before = p->prev != nullptr ? p->prev->prev : nullptr;
    ControlPoint* after = p->next != nullptr ? p->next->next : nullptr;
    return previousFirst ? (before != nullptr ? before : after)
                         : (after != nullptr ? after : before);
}

bool BuildPairChain(SkinPair* pair, ControlPoint* a, ControlPoint* b) {
    const bool forward = a->prev != nullptr;
    SkinChain chain(pair, forward);
    if (ControlPoint* second = SecondNeighbour(a, true);
        second != nullptr && !chain.Add(second, true))
        return false;
    if (ControlPoint* neighbour = a->prev != nullptr ? a->prev : a->next;
        neighbour != nullptr && !chain.Add(neighbour, true))
        return false;
    if (!chain.Add(a, true))
        return false;
    ControlPoint* farSide = forward ? b->next : b->prev;
    if (farSide == nullptr || !chain.Add(farSide, true))
        return false;
    if (ControlPoint* second = SecondNeighbour(b, !forward);
        second != nullptr && !chain.Add(second, true))
        return false;
    return chain.Add(b, false);
}

} // namespace

bool LoadFigureFile(const String& fileName, Segment** root) {
    const ScopedStream f(OpenProjectStream(fileName.CStr(), "r"));
    if (f == nullptr)
        return false;
    FigureReader reader(f.get());
    DocumentHeader header;
    bool read = false;
    if (reader.lines.ReadHeader(kFigureTag, &header)) {
        if (header.version > kFigureFileVersion) {
            GetUserInteraction().MessageById(kMessageCaption, kRequiresNewerSoftware,
                                             kBoxInformation);
        } else {
            reader.version = header.version;
            reader.pathMode = header.PathPlatform();
            SetBaseDirectory(fileName.DirectoryPart());
            read = ReadFigureSegments(reader, root, 0);
        }
    }
    return read;
}

void WriteFigureSegments(const Segment* first, std::FILE* stream) {
    for (const Segment* s = first; s != nullptr; s = s->nextSibling) {
        WriteRecord(s, stream);
        WriteFigureSegments(s->firstChild, stream);
    }
}

bool ReadSegmentModelHeader(const String& name, Vector3* min, Vector3* max) {
    const ScopedStream f(OpenProjectStream(name.CStr(), "r"));
    if (f == nullptr)
        return false;
    DocumentReader lines(f.get());
    DocumentHeader header;
    Vector3 low;
    Vector3 high;
    const char* line = nullptr;
    const bool read = lines.ReadHeader(kModelTag, &header) &&
                      (line = lines.NextLine()) != nullptr &&
                      ScanNumbers(line, &low.x, &low.y, &low.z, &high.x, &high.y, &high.z) == 6;
    if (read) {
        *min = low;
        *max = high;
    }
    return read;
}

bool FinishFigureLoad(Figure* figure) {
    LoadFigureSkin(figure);
    SetSegmentOwners(figure);
    if (figure->root == nullptr || figure->root->layers == nullptr)
        LoadAttributeFile(figure);
    return true;
}

bool LoadSubFigures(Figure* topFigure, Figure** listTail, Segment* first) {
    // The figures the tree lies in: its own (the owner its segments know) and the top one.
    const Figure* own = first != nullptr ? first->figure : nullptr;
    const Ancestor top{ResolveHostPath(topFigure->fileName.CStr()), nullptr};
    const Ancestor inner{own != nullptr ? ResolveHostPath(own->fileName.CStr()) : top.hostPath,
                         &top};
    return SearchSubFigures(topFigure, listTail, first, &inner);
}

bool LoadFigureModels(Segment* parent, Segment* first) {
    bool loaded = true;
    for (Segment* s = first; s != nullptr; s = s->nextSibling) {
        // A segment standing for a sub-figure names a figure file, not a model.
        if (s->baseSplines == nullptr && s->subFigureRoot == nullptr &&
            FileExists(ResolvedName(s->fileName).CStr()))
            loaded &= LoadSegment(s);
        if (s->baseSplines != nullptr) {
            SplineListBounds(*s->baseSplines, s->boundsMin, s->boundsMax, false);
            s->length = BoneLength(s->boundsMin, s->boundsMax);
            RefreshDisplayCopy(*s->baseSplines, s->displaySplines);
        }
        loaded &= LoadFigureModels(s, Below(s));
        if (s->baseSplines != nullptr && s->skins != nullptr && s->skins->links == nullptr)
            BuildSkinSplines(parent, s);
    }
    return loaded;
}

void RefreshDisplayCopy(const Spline* base, Spline* display) {
    for (; base != nullptr && display != nullptr; base = base->next, display = display->next) {
        const ControlPoint* p = base->first;
        ControlPoint* q = display->first;
        for (; p != nullptr && q != nullptr; p = p->next, q = q->next) {
            *q->position = *p->position;
            *q->inTangent = *p->inTangent;
            *q->outTangent = *p->outTangent;
            if ((p->flags & kEndsDisplayWalk) != 0)
                break;
        }
    }
}

bool BuildSkinSplines(Segment* parent, Segment* segment) {
    if (parent == nullptr)
        return true;
    for (SkinPair* pair = segment->skins; pair != nullptr; pair = pair->next) {
        ControlPoint* a = FindControlPoint(parent->displaySplines, pair->idA);
        ControlPoint* b = FindControlPoint(segment->displaySplines, pair->idB);
        if (a == nullptr || b == nullptr)
            continue;
        if (!BuildPairChain(pair, a, b)) {
            FreeSkin(&segment->skins);
            return false;
        }
    }
    return true;
}

bool SaveFigure(Figure* figure) {
    bool saved = true;
    for (Figure* sub = figure->firstSubFigure; sub != nullptr; sub = sub->nextFigure)
        saved &= SaveFigure(sub);
    saved &= SaveSegmentModels(figure->root);
    UserInteraction& user = GetUserInteraction();
    if (!SaveAttributeFile(figure)) {
        user.MessageById(kMessageCaption, kTroubleSavingAttributes, kBoxExclamation);
        saved = false;
    }
    if (!WriteSkinFile(figure)) {
        user.MessageById(kMessageCaption, kTroubleSavingSkin, kBoxExclamation);
        saved = false;
    }
    if ((figure->changeBits & kFigureFileChanged) == 0)
        return saved;
    SetBaseDirectory(figure->fileName.DirectoryPart());
    SafeFileWriter writer = OpenDocumentWriter(figure->fileName);
    if (!writer.IsOpen())
        return false;
    WriteDocumentHeader(writer.Stream(), kFigureTag, kFigureFileVersion);
    WriteFigureSegments(figure->root, writer.Stream());
    if (!writer.Commit())
        return false;
    figure->changeBits &= static_cast<std::uint8_t>(~kFigureFileChanged);
    return saved;
}

void SaveSubFigures(Figure* first) {
    for (Figure* f = first; f != nullptr; f = f->nextFigure) {
        if (!SaveFigure(f))
            GetUserInteraction().MessageById(kMessageCaption, kTroubleSavingFigure,
                                             kBoxExclamation);
    }
}
