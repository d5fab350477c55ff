#pragma once
// A segment: one node of a figure's tree, a bone that places one model.
//
// The model's splines live in an entry of the model-file cache; the segment points into it
// and keeps its own display copy, which editing and drawing use. Every read of a model file
// makes its own entry, so no two segments share base splines. A segment is also an object
// of the render tree.

#include "base/Matrix4x3.h"
#include "base/Memory.h"
#include "base/String.h"
#include "base/Vector3.h"
#include "render/RenderObject.h"

#include <algorithm>
#include <cstdint>

struct ActionEntry;
struct ChannelSet;
struct ColorGroup;
struct Decal;
class Figure;
struct Group;
struct IkLink;
struct MaterialLayer;
struct MuscleBinding;
struct ProjectionMap;
struct RecordChunk;
struct SculptEditState;
struct SkinPair;
struct SpinePoint;
struct Spline;

// Change bits of Segment::dirty.
inline constexpr std::uint32_t kDirtyGroups = 1;
inline constexpr std::uint32_t kDirtyWindowRestored = 2;
// The display copy is to be made again from the base splines before the next drawing.
inline constexpr std::uint32_t kDirtyDisplayStale = 2;
inline constexpr std::uint32_t kDirtyModel = 8;
inline constexpr std::uint32_t kDirtyDecals = 16;
inline constexpr std::uint32_t kDirtyColors = 32;
inline constexpr std::uint32_t kDirtyPatches = 128;
// The bits whose files a save writes, and the bits cleared once they are saved or dropped
// (2 and 128 stay).
inline constexpr std::uint32_t kDirtyFiles =
    kDirtyGroups | kDirtyModel | kDirtyDecals | kDirtyColors;
inline constexpr std::uint32_t kDirtyClearedWithFiles = kDirtyFiles | 4 | 64;

// Segment::flags2: what the display copy shows besides the base splines.
inline constexpr std::uint8_t kSpineApplied = 0x10;
inline constexpr std::uint8_t kMusclesApplied = 0x20;

// Render flags.
inline constexpr std::uint8_t kNotVisible = 0x40;
inline constexpr std::uint8_t kCastsNoShadow = 0x20;
inline constexpr std::uint8_t kReceivesNoShadow = 0x10;

// Display modes; kDisplayHidden is a bit over the mode.
inline constexpr std::uint8_t kDisplayVector = 1;
inline constexpr std::uint8_t kDisplayBound = 2;
inline constexpr std::uint8_t kDisplayCurved = 3;
inline constexpr std::uint8_t kDisplayNone = 4;
inline constexpr std::uint8_t kDisplayHidden = 128;

// The bounds of a model without points.
inline constexpr Vector3 kDefaultBoundsMin{-10.0f, -10.0f, -10.0f};
inline constexpr Vector3 kDefaultBoundsMax{10.0f, 10.0f, 10.0f};

inline constexpr std::int16_t kSegmentKind = 20;

// What posing evaluated for a bone at a frame: its rotation (latitude, longitude and roll in
// degrees), its scale and its translation.
struct SegmentPose {
    Vector3 rotation;
    Vector3 scale;
    Vector3 translation;
};

class Segment : public RenderGroup {
public:
    // Every field zero, the pointers null.
    Segment() = default;
    // Leaves the muscles and spine it is bound to, and frees the base splines with their
    // cache entry and the display copy. Children, groups, decals and patches belong to their
    // owners.
    ~Segment() override;
    Segment(const Segment&) = delete;
    Segment& operator=(const Segment&) = delete;

    // A material's preview model: identity matrices, drawn as vectors, wearing `material`
    // and with `child` below it, its model read from `modelFile`. Null when the segment
    // cannot be had; a model that cannot be read leaves it empty.
    static Segment* FromMaterial(MaterialLayer* material, Segment* child, const String& modelFile);

    // The walk over the objects of a figure from this one on: segments whose boxes the ray
    // meets are queued, primitives tested at once.
    void Intersect(TraceContext& context, const Vector3& origin, const Vector3& direction) override;
    // The collision search: the segment's leaves under itself, unless it is hidden or the
    // excluded object.
    void CollectInBox(ContactQuery& query) override;
    std::int16_t Kind() override { return kSegmentKind; }

    bool PatchesStale() const { return (dirty & 0xff) >= kDirtyPatches; }
    // Clears the patches-stale bit and keeps every lower one.
    void ClearPatchesStale() { dirty = (dirty & ~0xffu) | ((dirty & 0xff) % kDirtyPatches); }

    MaterialLayer* layers = nullptr;
    MaterialLayer* currentLayer = nullptr;
    Matrix4x3 posedMatrix;
    std::uint8_t renderFlags = 0;
    std::uint8_t flags2 = 0;
    std::uint8_t displayMode = 0;
    SculptEditState* editState = nullptr;
    String fileName;
    Segment* firstChild = nullptr;
    Segment* subFigureRoot = nullptr;
    Segment* nextSibling = nullptr;
    Vector3 boundsMin;
    Vector3 boundsMax;
    Matrix4x3 baseMatrix;
    Spline** baseSplines = nullptr;
    Spline* displaySplines = nullptr;
    Figure* figure = nullptr;
    Vector3 position;
    Vector3 scale;
    Vector3 rotation;
    // Written by posing.
    SegmentPose pose;
    std::uint32_t poseWord = 0;
    float length = 0.0f;
    // The action the skeletal motion plays from, and the slot of the loaded actions that
    // holds the segment's skeletal set for it.
    ActionEntry* skeletalEntry = nullptr;
    ChannelSet** skeletalSlot = nullptr;
    // The action the spine motion plays from, the spline of the base model chosen as the
    // spine, and the spine points along it that bend the model.
    ActionEntry* spineEntry = nullptr;
    Spline* spineSpline = nullptr;
    SpinePoint* spineChain = nullptr;
    // The point of the parent's spine this segment rides on, found the first time it is
    // placed and kept from then on.
    SpinePoint* spinePoint = nullptr;
    Decal* decals = nullptr;
    ProjectionMap* projectionMaps = nullptr;
    // One binding per action whose muscle motion the segment plays, in binding order.
    MuscleBinding* muscles = nullptr;
    SkinPair* skins = nullptr;
    Vector3 cogRotation;
    IkLink* ikLink = nullptr;
    ColorGroup* colorGroups = nullptr;
    std::uint32_t dirty = 0;
    float longitudeMin = 0.0f;
    float longitudeMax = 0.0f;
    float latitudeMin = 0.0f;
    float latitudeMax = 0.0f;
    Group* groups = nullptr;
    std::int32_t maxPointId = 0;
    Vector3* pivot = nullptr;
    RecordChunk* patches = nullptr;
    std::uint16_t patchCount = 0;
    RenderObject* primitive = nullptr;
};

// ---- the model-file cache -----------------------------------------------------------

struct SegmentFileEntry {
    // First, so that the address a segment keeps in baseSplines is the entry's own.
    Spline* splines;
    std::uint16_t useCount;
    Vector3 pivot;
    SegmentFileEntry* next;
};

// The first entry of the cache; entries are appended at the tail.
SegmentFileEntry* FirstSegmentFileEntry();
// A zero-filled entry at the tail of the cache, or null.
SegmentFileEntry* AllocSegmentFileEntry(std::size_t size = sizeof(SegmentFileEntry));
// An empty entry with use count 1 for a segment without a model file: the address of its
// splines field, and the address of its pivot in *pivot; null when out of memory.
Spline** NewSegmentFileEntry(const String& name, Vector3** pivot);
// One use fewer; the last use unlinks the entry and frees it with its splines.
void ReleaseSegmentFileEntry(SegmentFileEntry* entry);
// The entry whose splines field this is.
SegmentFileEntry* SegmentFileEntryOf(Spline** splines);

// ---- bounds -------------------------------------------------------------------------

// The box of every point (hidden ones skipped when asked); the default box when no point
// counts.
void SplineListBounds(const Spline* list, Vector3& min, Vector3& max, bool skipHidden);

// Widens min and max to take in p.
inline void WidenBox(const Vector3& p, Vector3& min, Vector3& max) {
    min.x = std::min(min.x, p.x);
    min.y = std::min(min.y, p.y);
    min.z = std::min(min.z, p.z);
    max.x = std::max(max.x, p.x);
    max.y = std::max(max.y, p.y);
    max.z = std::max(max.z, p.z);
}

// The same box built point by point, for a walk that does other work on the points too.
class PointBounds {
public:
    void Add(const Vector3& p) { WidenBox(p, min, max); }
    // The box; the default box when no point was added.
    void Get(Vector3& boxMin, Vector3& boxMax) const;

private:
    static constexpr float kNoPoint = 1e8f;
    Vector3 min{kNoPoint, kNoPoint, kNoPoint};
    Vector3 max{-kNoPoint, -kNoPoint, -kNoPoint};
};
// Widens min and max by the eight corners of the box placed by the matrix.
void AddBoxToBounds(const Matrix4x3& m, float minX, float minY, float minZ, float maxX, float maxY,
                    float maxZ, Vector3& min, Vector3& max);
void OffsetSplineList(Spline* list, const Vector3& v);

// ---- the segment tree ---------------------------------------------------------------

// Pre-order from `first` over children and following siblings: the first segment whose
// model file has the same file name (without its directory) as `name`, letter case aside;
// with an occurrence n, the (n + 1)-th such segment.
Segment* FindSegmentByName(const String& name, Segment* first, int occurrence = 0);
// Two file names (without their directories) that are the same, letter case aside; two
// nulls are the same.
bool SameFileName(const char* a, const char* b);
// Sets *found when the segment is `first`, one of its following siblings, or lies below one
// of them (through children, or the sub-figure a childless segment stands for). Never clears
// it.
void SegmentTreeContains(const Segment* first, const Segment* segment, bool* found);
