#pragma once
// Action files: a figure's motion per segment, and finding, reading, binding and writing it.
//
// An action file (.act, tag "ACTI", version 1) holds a header (the frame count, the stride
// data and the reference length) and then per segment, in pre-order of the figure's tree,
// the segment's model file name, its skeletal set ("noskeletal", or "2" and a channel-set
// record), its muscle file ("nomuscle" or a name) and its spine file ("nospine" or a name),
// one item a line. Names are stored relative to the action file's folder, and the muscle and
// spine files lie in the folders "muscle" and "spine" beside each segment's model.
//
// Older programs wrote skeletal sets into .ske files (tag "ACTI", versions 0 to 6) and muscle
// and spine references into .mor files (tag "MORP", versions 0 to 6); they are read, never
// written.
//
// A segment entry names its model; when several segments of a tree share one model, the
// n-th entry naming it belongs to the n-th such segment in pre-order.

#include "base/String.h"

#include <cstdint>
#include <cstdio>

class Figure;
class Segment;
struct ActionEntry;
struct ActionSegmentChannels;
struct ChannelSet;

inline constexpr std::int16_t kActionFileVersion = 1;
// The newest .ske and .mor versions read.
inline constexpr std::int16_t kLegacyActionVersion = 6;

// What a header tells: the frame count and the stride data.
struct ActionHeader {
    std::int16_t frames = 0;
    float strideMarks[6] = {};
    float strideLength = 0.0f;
    std::int16_t strideValues[2] = {};
    float referenceLength = 0.0f;
};

// Whether the file name (without its directories) ends in the extension, given in lower case;
// letter case aside.
bool HasFileExtension(const String& name, const char* extension);
// The header of an action file by its extension: .ske and .mor by their own rules, any other
// as .act. False when the file cannot be opened or the header read (a newer version tells the
// user first).
bool ReadActionFileHeader(const String& fileName, ActionHeader* header);

// ---- loading ------------------------------------------------------------------------

// Under the busy cursor: the action's files for the figure, then for each of its sub-figures
// in pre-order.
void LoadFigureActionChannels(Figure* figure, ActionEntry* entry);
// Finds and reads the action's files for one figure: the named file, the same name in the
// folder "action" beside the figure file, and the legacy .ske and .mor files beside the
// action's or the figure's folder. A figure whose files are not found has no motion from it.
// A tween binds sets made from the poses of the entries around it.
void LoadActionChannels(Figure* figure, ActionEntry* entry);
// Reads the .act file into the registry and binds the tree to it; an action already in the
// registry is bound without reading. False, with no registry entry and no binding left, when
// the file cannot be opened, is of a newer version (message 204) or is damaged anywhere.
bool LoadActionFile(const String& fileName, Segment* root, ActionEntry* entry);
// The segment entries to the end of the file into the list, each bound to the segment it
// names. False at the first damaged entry.
bool ReadActionSegments(Segment* root, std::FILE* file, std::int16_t pathForm, ActionEntry* entry,
                        ActionSegmentChannels** list);
// Binds each segment of the tree to its record of the list (the n-th record naming a model to
// the n-th segment of that model, names compared as file names without regard to case), and
// to the muscle and spine data the loaded action holds for its model. A segment without a
// record keeps its binding.
void BindActionChannels(Segment* tree, ActionSegmentChannels* list, ActionEntry* entry);

// ---- releasing ----------------------------------------------------------------------

// Clear the skeletal binding of every segment of the tree, or of the figure's tree and its
// sub-figures' trees.
void UnbindSegmentChannels(Segment* tree);
void UnbindFigureChannels(Figure* figure);
// Release the skeletal set in every segment's slot; the slots stay.
void FreeSegmentSkeletalChannels(Segment* tree);
void FreeFigureSkeletalChannels(Figure* figure);
// Release the spine and muscle data bound to every segment: the spine sets and the muscle
// records in their registries, the spine chains, spines and links, and the muscle bindings.
void FreeActionChannels(Segment* tree);
void FreeFigureActionChannels(Figure* figure);
// The same, leaving the data in its registries.
void DetachActionChannels(Segment* tree);
void DetachFigureActionChannels(Figure* figure);
// The same for one segment.
void DetachSegmentActionChannels(Segment* segment);

// ---- writing ------------------------------------------------------------------------

// Writes the action of the tree as "name.act", its directories made first: the header, then
// the segment entries. The old file stays as it was until the new one is complete. False when
// a directory or the file cannot be made, or a write fails.
bool WriteAction(const String& nameWithoutExtension, Segment* root, ActionEntry* entry);
// The entries of the tree in pre-order; segments without skeletal keys, muscles and spine are
// left out. False when a record cannot be written.
// The sets are the action's own in the registry, else those of segments bound to the entry.
bool WriteActionSegments(Segment* tree, std::FILE* file, ActionEntry* entry, std::int16_t frames);
// The muscle and spine lines of the segment, and the files they name: the model's muscles and
// its keyed spine of the action are written beside the model; a file the action named that
// could not be read is named again and left alone.
bool WriteSegmentMorph(Segment* segment, std::FILE* file, const String& actionName,
                       std::int16_t frames);
// The muscle or spine file of the segment for the action, as saving the action names it: the
// action's base name with ".mus" or ".spi" in the folder "muscle" or "spine" beside the
// segment's model. Where another model of the same folder, earlier in the figure's tree, has
// that name already, the action's base name and the model's ("walk-leg.mus"), so that no
// model's motion is written over another's.
enum class MotionKind { kMuscle, kSpine };
String SegmentMotionFile(const Segment* segment, const String& actionName, MotionKind kind);
// No set, a set that is not present, without channels or without a key.
bool IsChannelSetEmpty(const ChannelSet* const* holder);
// "0" for an empty set, else "2" and the set's record.
bool WritePresentChannelSet(std::FILE* file, const ChannelSet* set);

// ---- legacy files -------------------------------------------------------------------

// A .ske file into the registry, bound to the tree; old-form sets are converted.
bool ReadLegacySkeletalAction(const String& fileName, Segment* root, ActionEntry* entry);
// A .mor file: the muscle and spine files it names, per segment.
bool ReadMorphFile(const String& fileName, Segment* root, ActionEntry* entry);
// A kind-16 set from an old-form one (channels 0 to 5 translate and scale, 6 latitude, 7
// roll, 8 longitude): the translate, scale and roll channels move over, and each key of the
// latitude becomes orient keys of the bone direction at its frame. False when a key cannot
// be made.
bool ConvertOldSkeletalSet(ChannelSet* old, ChannelSet** holder);
