#pragma once
// A segment's spine: one spline of its model, chosen as the spine, whose control points
// become spine points that bend the whole model, and the child segments hanging on it.
//
// Each spine point has a channel set of its own (translate, scale and rotate over frames).
// At a frame the points are evaluated in order along the spine, each placed relative to the
// one before it, and every point of the display copy follows the spine point nearest to it at
// rest. The sets of one model for one action live in the loaded spines, one slot per spine
// point, shared by every segment of that model in every figure playing the action.
//
// A spine file (.spi, tag "SPIN", version 1) holds one model's spine for one action: the
// header, "0", the frame count, the reference length, the id of the spine spline's first
// point, then to the end of the file one line per spine point ("0", or "2" and the
// channel-set record).

#include "base/Matrix4x3.h"
#include "base/Memory.h"
#include "base/String.h"
#include "base/Vector3.h"
#include "geometry/ControlPoint.h"
#include "geometry/Segment.h"

#include <cstdint>

class Figure;
struct ActionEntry;
struct ChannelSet;

inline constexpr std::int16_t kSpineFileVersion = 1;
// The spine id of a record whose spline was forgotten.
inline constexpr std::int32_t kNoSpineId = -1;

struct SpinePoint {
    // The holder of the point's set in the loaded spines; null while unbound.
    ChannelSet** slot = nullptr;
    // The spine control point's place in the model when the chain was built.
    Vector3 restPosition;
    // The product of the scales of this point and every point before it.
    Vector3 accumulatedScale{1.0f, 1.0f, 1.0f};
    // Where the point stands after the last evaluation.
    Matrix4x3 matrix = IdentityMatrix;
    // What the last evaluation gave: translation, scale (1 = unchanged), rotation in degrees.
    SegmentPose pose{ZeroVector, UnitScale, ZeroVector};
    SpinePoint* next = nullptr;
};

struct SpineSlot : PoolRecord {
    ~SpineSlot();

    SpineSlot* next = nullptr;
    // Owned; null when the point has no set.
    ChannelSet* set = nullptr;
};

struct SpineBoundSegment : PoolRecord {
    SpineBoundSegment* next = nullptr;
    Segment* segment = nullptr;
};

// One model's spine for one action, and the segments bound to it.
struct SpineSegmentRecord : PoolRecord {
    SpineSegmentRecord* next = nullptr;
    // The model file name.
    String segmentName;
    // The id of the spine spline's first control point.
    std::int32_t spineId = kNoSpineId;
    // One per spine point, in order along the spine.
    SpineSlot* slots = nullptr;
    SpineBoundSegment* bound = nullptr;
};

struct LoadedSpines : PoolRecord {
    LoadedSpines* next = nullptr;
    // As the action entry names it; compared without regard to case.
    String actionFile;
    SpineSegmentRecord* segments = nullptr;
};

// ---- the chain ----------------------------------------------------------------------

// One spine point per control point of the spline from `first` (up to and including a closing
// point) at its position, posed at rest and unbound, into *chain. False, with nothing left,
// when memory runs out.
bool BuildSpineChain(const ControlPoint* first, SpinePoint** chain);
// Frees every point of the chain with `free` and clears the head.
void FreeSpineChain(SpinePoint** head, PointDeallocator free);
// Evaluates every point of the chain at the frame: its pose from its set (rest without one),
// its scale accumulated along the chain, and its matrix placed on the point before it.
void ApplySpine(SpinePoint* chain, float frame);
// When the segment has a spine, places every display point linked to a spine point on that
// point's evaluated matrix and marks the model as bent by its spine (kSpineApplied).
void ApplySpineToPoints(Segment* segment);
// The display point placed on its bound spine point: position := matrix x scale x (position
// - origin), its tangents turned by the same; a point without one is left alone.
void TransformPointToSpine(ControlPoint* point);
// The point whose rest position is nearest, the first of equals; null for an empty chain and
// for points all 1e4 or more away.
SpinePoint* NearestSpinePoint(float x, float y, float z, SpinePoint* first);
// Links every display point to the spine point nearest its base twin (none beyond 1e4).
void AttachPointsToSpine(const Spline* base, Spline* display, SpinePoint* chain);
// Whether any point's set has a key.
bool SpineHasKeys(const SpinePoint* chain);
// The largest last-key frame over the sets of the segment's spine points, at least 1.
float SpineLastKeyFrame(const Segment* segment);

// ---- the registry -------------------------------------------------------------------

LoadedSpines* FirstLoadedSpines();
// A new empty entry at the end of the registry; null when memory runs out.
LoadedSpines* AppendLoadedSpines();
LoadedSpines* FindLoadedSpines(const String& actionFile);
// The record of the segment's model in the entry: the first whose model has the same file
// name, letter case aside. Null when none.
SpineSegmentRecord* FindSpineSegmentRecord(LoadedSpines* entry, const Segment* segment);
// Unbinds every segment bound to each record (asking its figure to bind again), then releases
// the records with their slots, sets and names, and clears the list.
void FreeSpineSegmentList(SpineSegmentRecord** list);
void RemoveLoadedSpines(LoadedSpines* entry);
void ClearLoadedSpines();
// Drops the record of the segment's model from the action's entry, as above.
void RemoveSegmentSpine(const String& actionFile, Segment* segment);
// Sets the spine id of the record of that model in the action's entry.
void SetSpineRecordPointId(const String& segmentName, std::int32_t id, const ActionEntry* entry);
// The same with kNoSpineId for every segment of the figure and its sub-figures.
void ForgetFigureSpinePointIds(Figure* figure, const ActionEntry* entry);

// ---- binding ------------------------------------------------------------------------

// Binds the segment's spine chain to the record of its model for the action (made when there
// is none), appending empty slots for points the record lacks. False when memory runs out.
bool BindSegmentSpine(Segment* segment, ActionEntry* entry);
// Binds the segment to loaded spine data: the spline starting with the record's spine id
// becomes its spine when it has none, the chain is built along it, its points take the
// record's slots in order, and the display points are linked to it. False when the model has
// no such spline or memory runs out.
bool BindSpinePoints(Segment* segment, SpineSegmentRecord* record);
// Takes the segment's spine away: the display points' links, the chain, the spine spline
// and entry; the sets stay in the registry, or are released as well.
void DetachSegmentSpine(Segment* segment);
void FreeSegmentSpine(Segment* segment);

// ---- files --------------------------------------------------------------------------

// Binds the segment to its model's spine of the action: to the loaded sets when the registry
// has them, else to those read from the file (its model loaded first when it is not). A set
// that cannot be read ends the reading; the points after it keep no set. False, with the
// registry as it was, when the file cannot be opened or its header is damaged; a file that is
// there but cannot be read stays named for the segment (UnreadSpineFile). A spine id that
// starts no spline of the model binds nothing and still counts as read.
bool ReadSpineChannels(const String& fileName, Segment* segment, ActionEntry* entry);
// Writes the slots ("0" for a slot without keys); the old file stays until the new one is
// complete. False when a directory or the file cannot be made, or a write fails.
bool WriteSpineChannels(const String& fileName, std::int32_t spineId, const SpineSlot* slots,
                        std::int16_t frames, const Vector3& boundsMin, const Vector3& boundsMax);
// Whether a slot's set has a key.
bool SpineSlotsHaveKeys(const SpineSlot* slots);
const String* UnreadSpineFile(const String& actionFile, const Segment* segment);
void ForgetActionSpines(const String& actionFile);
