#pragma once
// Frame files: one pose, the values of a set of channels at one frame, to load into another
// frame or another action. Skeletal frames (.skf, tag "SKEF") hold the ten skeletal
// channels of every segment of a figure below a segment; muscle frames (.muf, "MUSF") the
// bias and translate values of the selected control points of one segment; spine frames
// (.spf, "SPIF") the spine channels of one segment's spine points. Reading a frame file keys
// the channels at a frame of the edited action.
//
// Skeletal frames lie in the folder "action" beside the figure file, muscle frames in
// "muscle" and spine frames in "spine" beside the segment's model file. The skeletal
// operations take a full path; the muscle and spine ones a file name inside their folder.
// Translations are stored at the size of the model they were written from (the diagonal of
// its bounds) and scaled to the model they are read onto.
//
// A skeletal frame names each segment by its model file; the n-th record naming a model goes
// to the n-th segment of that model in the order the writer visits them: the branch below a
// segment (its sub-figure's, else its children's) before the segment itself, then its next
// siblings.

#include "base/String.h"

#include <cstdint>

class Figure;
class Segment;
struct ActionEntry;

inline constexpr std::int16_t kSkeletalFrameVersion = 1;
inline constexpr std::int16_t kMuscleFrameVersion = 2;
inline constexpr std::int16_t kSpineFrameVersion = 1;

// Messages of the frame commands.
inline constexpr std::uint16_t kMuscleFrameNamePrompt = 101;
inline constexpr std::uint16_t kSkeletalFrameNamePrompt = 163;
inline constexpr std::uint16_t kSpineFrameNamePrompt = 228;

// The header, "0", the reference length and the records of the segment and everything below
// it at the frame; the folders of the path are made first. The old file stays until the new
// one is complete. False when a folder, the file or a write fails.
bool WriteSkeletalFrame(const String& path, Segment* segment, float frame);
bool WriteSkeletalFrame(const char* path, Segment* segment, float frame);
// Keys the records onto the segment, what is below it and its next siblings at the frame for
// the entry; records of models those do not have are skipped. False, with nothing keyed,
// when the file is missing, its header or reference length cannot be read (or is not a
// positive length) or it is of a newer version (which shows "Requires Newer Software"); a
// record that cannot be read or keyed ends the reading with the records before it keyed.
// The translations are scaled to the size of `sizedAs` (the segment itself when null), which
// is the segment the frame was written from on this figure: its root for a pose copied there.
bool ReadSkeletalFrame(const String& path, Segment* segment, float frame, ActionEntry* entry,
                       const Segment* sizedAs = nullptr);
bool ReadSkeletalFrame(const char* path, Segment* segment, float frame, ActionEntry* entry);
// Asks the frame's name; the file of its base name with ".skf" in the folder "action" beside
// the segment's figure file, after asking whether to overwrite one that exists. True when the
// user cancelled or the file was written.
bool SaveSkeletalFrame(Segment* segment, float frame);
// The folder "action" beside the figure's file, where its skeletal frames lie; the same
// folder for the segment's figure, with the name.
String SkeletalFrameFolder(const Figure* figure);
String SkeletalFramePath(const Segment* segment, const String& name);

// The selected points' muscle values: bias and translate lines of the segment's muscle
// records, a zero translate line for a record whose point is not selected, or zero lines for
// every selected point of a segment without muscle data.
bool WriteMuscleFrame(const String& name, Segment* segment, float frame);
bool WriteMuscleFrame(const char* name, Segment* segment, float frame);
// Keys the lines of selected points (version 2), or every line (version 1), at the frame.
// False when the file cannot be opened or read, is newer, or a line or key fails.
bool ReadMuscleFrame(const String& name, Segment* segment, float frame, ActionEntry* entry);
bool ReadMuscleFrame(const char* name, Segment* segment, float frame, ActionEntry* entry);
bool SaveMuscleFrame(Segment* segment, float frame);

// The spine points' channels, one record each in chain order.
bool WriteSpineFrame(const String& name, Segment* segment, float frame);
bool WriteSpineFrame(const char* name, Segment* segment, float frame);
// Keys the records onto the spine points in order; a point whose record fails keeps its
// keys and the others go on. False only when the file, its header or its length fail.
bool ReadSpineFrame(const String& name, Segment* segment, float frame, ActionEntry* entry);
bool ReadSpineFrame(const char* name, Segment* segment, float frame, ActionEntry* entry);
bool SaveSpineFrame(Segment* segment, float frame);

// The folder of the kind ("muscle", "spine") beside the segment's model file, and a file in it.
String MotionFrameFolder(const Segment* segment, const char* folder);
String MotionFramePath(const Segment* segment, const char* folder, const String& name);

// The paste buffer of the skeletal windows: the skeletal frame "\paste" in the current
// project directory, which outlives the program.
String SkeletalPasteBuffer();
