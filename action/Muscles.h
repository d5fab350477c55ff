#pragma once
// Muscle motion: per-point channels that deform a segment's display copy over time.
//
// For one action any control point of a segment's model can carry a bias set (alpha, gamma
// and magnitude in and out) and, unless it is attached to another point, a translate set (an
// offset from its rest position). The records of one model for one action live in the loaded
// muscles and are shared by every segment of that model in every figure playing the action;
// a segment reaches them through its muscle bindings, one per action it plays.
//
// A muscle file (.mus, tag "MUSC", version 2) holds one model's records for one action: the
// header, "0", the frame count, the reference length, the record count, then per record its
// kind, its point id and a presence line per set ("0", or "2" and the channel-set record).

#include "base/Memory.h"
#include "base/String.h"
#include "base/Vector3.h"

#include <cstdint>

class Segment;
struct ActionEntry;
struct ChannelSet;
struct ControlPoint;

// MuscleRecord::kind.
inline constexpr std::uint8_t kMuscleBiasOnly = 2;
inline constexpr std::uint8_t kMuscleBiasAndTranslate = 3;

inline constexpr std::int16_t kMuscleFileVersion = 2;

// The motion of one control point.
struct MuscleRecord : PoolRecord {
    ~MuscleRecord();

    // A point attached to another point moves with it and keeps only its bias.
    std::uint8_t kind = kMuscleBiasAndTranslate;
    MuscleRecord* next = nullptr;
    // The id of the point in the model, base splines and display copy alike.
    std::int32_t pointId = 0;
    // Owned; null when none. The translate set only in a record of both.
    ChannelSet* bias = nullptr;
    ChannelSet* translate = nullptr;
};

struct MuscleBinding;

// One model's records for one action, and the bindings of the segments that play them.
struct MuscleSegmentRecord : PoolRecord {
    MuscleSegmentRecord* next = nullptr;
    // The model file name.
    String segmentName;
    // In increasing point id.
    MuscleRecord* records = nullptr;
    // Linked by MuscleBinding::nextBound.
    MuscleBinding* bound = nullptr;
};

struct LoadedMuscles : PoolRecord {
    LoadedMuscles* next = nullptr;
    // As the action entry names it; compared without regard to case.
    String actionFile;
    MuscleSegmentRecord* segments = nullptr;
};

struct MuscleBinding : PoolRecord {
    MuscleSegmentRecord* record = nullptr;
    ActionEntry* entry = nullptr;
    // The segment's next binding.
    MuscleBinding* next = nullptr;
    Segment* segment = nullptr;
    // The next binding into the same record.
    MuscleBinding* nextBound = nullptr;
};

// ---- the registry -------------------------------------------------------------------

LoadedMuscles* FirstLoadedMuscles();
// A new empty entry at the end of the registry; null when memory runs out.
LoadedMuscles* AppendLoadedMuscles();
// The entry of the action file, letter case aside; null when none.
LoadedMuscles* FindLoadedMuscles(const String& actionFile);
// The record of the segment's model in the entry: the first whose model has the same file
// name, letter case aside. Null when none.
MuscleSegmentRecord* FindMuscleSegmentRecord(LoadedMuscles* entry, const Segment* segment);
// The records of the segment's model for the action; null when there are none.
const MuscleRecord* MuscleRecordsOf(const String& actionFile, const Segment* segment);
// Unbinds every segment bound into each record (asking its figure to bind again), then
// releases the records with their sets and names, and clears the list.
void FreeMuscleSegmentList(MuscleSegmentRecord** list);
// Unlinks the entry and releases it as above.
void RemoveLoadedMuscles(LoadedMuscles* entry);
void ClearLoadedMuscles();
// Drops the record of the segment's model from the action's entry, as above.
void RemoveSegmentMuscles(const String& actionFile, Segment* segment);

// ---- bindings -----------------------------------------------------------------------

// A new binding of the action at the end of the segment's list, bound into no record yet;
// null when memory runs out.
MuscleBinding* AddMuscleBinding(Segment* segment, ActionEntry* entry);
// Binds the segment to the records of its model for the action, made empty when the registry
// has none (and the action's loaded entry with them when the loaded actions have none). The
// new binding, or null with nothing made when memory runs out.
MuscleBinding* BindSegmentMuscles(Segment* segment, ActionEntry* entry);
// Unlinks the binding from the segment and its record and frees it.
void FreeMuscleBinding(MuscleBinding* binding);
// Frees every binding of the segment; the records stay in the registry.
void DetachSegmentMuscles(Segment* segment);
// Releases the records of each of the segment's bindings, then the bindings.
void FreeSegmentMuscles(Segment* segment);
// Releases every record with its sets and clears the holder.
void FreeMuscleRecords(MuscleRecord** holder);

// The largest frame of a last key over the records' sets, raised into *max.
void MuscleListLastKeyFrame(const MuscleRecord* records, float* max);
// The same over the segment's first binding, at least 1.
float MuscleLastKeyFrame(const Segment* segment);

// ---- keying -------------------------------------------------------------------------

// Keys a channel of the point's translate (0 to 2) or bias (0 to 5) set for the action at the
// frame. The segment is bound to the action's muscles first when it is not; a record for the
// point (attached points keep only bias) and its set are made as needed; above frame 1 a
// channel without a frame-1 key first gets one holding the rest value. False when memory runs
// out or for a channel the set does not have.
bool SetMuscleTranslateKey(Segment* segment, int channel, const ControlPoint* point, float value,
                           float frame, float restValue, ActionEntry* entry);
bool SetMuscleBiasKey(Segment* segment, int channel, const ControlPoint* point, float value,
                      float frame, float restValue, ActionEntry* entry);

// ---- files --------------------------------------------------------------------------

// Binds the segment to its model's muscles of the action: to the loaded records when the
// registry has them, else to those read from the file. False, with no binding, no record and
// the registry as it was, when the file cannot be opened or is damaged anywhere; a file that
// is there but cannot be read stays named for the segment (UnreadMuscleFile).
bool ReadMuscleChannels(const String& fileName, Segment* segment, ActionEntry* entry);
// Writes the records; the reference length is the diagonal of the model's bounds, at least 1.
// The old file stays until the new one is complete. False when a directory or the file cannot
// be made, there are more records than the file can count, or a write fails.
bool WriteMuscleChannels(const String& fileName, const MuscleRecord* first, std::int16_t frames,
                         const Vector3& boundsMin, const Vector3& boundsMax);
// The muscle file the action named for the segment that could not be read; null when none.
const String* UnreadMuscleFile(const String& actionFile, const Segment* segment);
// Forgets what the action named and could not be read.
void ForgetActionMuscles(const String& actionFile);

// ---- deformation --------------------------------------------------------------------

// Sets the display point's bias from the base point's and the present set's values at the
// frame: alpha and gamma are added, magnitudes scaled by percent; a smooth point's out side
// copies its in side. A set that is not present changes nothing.
void AddBiasChannelValues(const ChannelSet* bias, const ControlPoint* base, ControlPoint* display,
                          float frame);
// Deforms the display copy by every binding of the segment in list order, each record
// overwriting its point's display values: bias, and the position (rest + offset) with every
// point below it in its display stack. Frame 0 takes each action at its own local time.
// Records of ids the model lacks are skipped; tangents are the caller's.
void ApplyMuscles(Segment* segment, float frame);
