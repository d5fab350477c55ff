#pragma once
// What a skeletal window does to the action it edits, without the window: posing the figure
// for the state's frame, counting the action's frames, stepping frames and keys, keying the
// selected segment from typed values, and saving, saving under a new name, reverting and
// clearing the action and its stride.
//
// The questions and messages go through the installed UserInteraction; redrawing the windows
// and resetting their channel editors is the caller's.

#include "base/String.h"
#include "base/Vector3.h"

#include <cstdint>

class Figure;
class Segment;
struct ActionEditState;
struct ActionEntry;

// Messages of the action commands.
inline constexpr std::uint16_t kTroubleSavingSkeletal = 153;
inline constexpr std::uint16_t kNewActionNamePrompt = 287;
inline constexpr std::uint16_t kFileExistsQuestion = 27;
// The texts of the questions, around the file's base name.
inline constexpr std::uint16_t kActionChangedStart = 273;        // "Action: ["
inline constexpr std::uint16_t kRevertQuestionEnd = 1560;        // "] has Changed.\nAbandon..."
inline constexpr std::uint16_t kClearActionQuestionStart = 1561; // "Action on ["
inline constexpr std::uint16_t kClearActionQuestionEnd = 1562;   // "] have Changed. Do you..."
inline constexpr std::uint16_t kClearSkeletalQuestionStart = 1563; // "Skeletal on ["
inline constexpr std::uint16_t kClearSkeletalQuestionEnd = 1564;   // "] have Changed.\n\nDo..."

// ---- the frame ----------------------------------------------------------------------

// Brings the figure to the state's frame: CurrentFrame becomes it, the state's action is
// bound when it is not (which forces the rest), and unless nothing changed since the last
// pose the figure is posed from its channels and the skeleton follows (not while a drag
// runs); with hint 1, and unless `aborted` says the user is waiting, the missing models are
// loaded and every display copy posed. True when it posed.
bool PrepareSkeletalFrame(Figure* figure, ActionEditState& state, int hint, bool force,
                          bool (*aborted)() = nullptr);
// The action changed: marked so on the entry, the figure to be posed again with this state's
// channels, and the frame counts taken again (a Length or End that was the whole action
// follows it). With false only the mark goes.
void SetActionModified(Figure* figure, ActionEditState& state, bool changed);
// The largest frame of a last key over every skeletal, muscle and spine set of the figure
// and its sub-figures; at least 1.
std::int16_t ActionFrameCount(Figure* figure);

// The frame commands: one back (not below 1), one on, and a typed whole frame (below 1 gives
// 1).
float PreviousFrame(float frame);
float NextFrame(float frame);
float TypedFrame(std::int32_t typed);
// The nearest key frame of the segment's own skeletal set before, or after, the whole
// current frame; 0 when there is none.
std::int16_t PreviousSegmentKey(const Segment* segment, float frame);
std::int16_t NextSegmentKey(const Segment* segment, float frame);

// ---- keying the selected segment ----------------------------------------------------

// One translate channel (axis 0 to 2), one scale channel in percent (axis 0 to 2), the
// orient channels from a latitude and longitude, or the roll, keyed at the frame; the frame-1
// keys a new channel gets are the segment's rest values. False when keying failed.
bool KeySegmentTranslation(Segment* segment, int axis, float value, float frame,
                           ActionEntry* entry);
bool KeySegmentScale(Segment* segment, int axis, float percent, float frame, ActionEntry* entry);
bool KeySegmentDirection(Segment* segment, float latitude, float longitude, float frame,
                         ActionEntry* entry);
bool KeySegmentRoll(Segment* segment, float roll, float frame, ActionEntry* entry);

// The figure of the list, or one of their sub-figures, whose segment tree holds the segment;
// null when none does.
Figure* FigureHoldingSegment(Figure* figures, const Segment* segment);

// ---- saving, reverting, clearing ----------------------------------------------------

// Whether the action, its stride or a model of the figure has changes.
bool ActionHasChanges(Figure* figure, const ActionEntry* entry);
// Writes the figure's action under the entry's file name, and every sub-figure's (depth-first)
// into the folder "action" beside the sub-figure's file; nothing when nothing changed. The
// entry's change marks go once all were written; "Trouble Saving Skeletal" and false when
// one could not be.
bool SaveAction(Figure* figure, ActionEntry* entry);
// The file Save As writes for the answer: the folder "action" beside the figure file, the
// answer, and ".act" when the answer's file name has no '.'.
String ActionFileForAnswer(const Figure* figure, const String& answer);
// Asks the new name (the action's base name offered) and, when the file exists, whether to
// overwrite it; then the entry takes the name, the action is saved under it and loaded again
// for the figure. False when the user cancelled or saving failed.
bool SaveActionAs(Figure* figure, ActionEditState& state);
// Asks whether to abandon the changes (nothing when there are none); on Yes every figure
// bound to the loaded action lets go of it, the action leaves the registry and is read again
// for this figure. True when it reverted.
bool RevertAction(Figure* figure, ActionEditState& state);
// After asking whether to save a changed action (Cancel: false, nothing done), frees the
// figure's skeletal, muscle and spine data of the action with its bindings, clears the stride
// and goes back to frame 1; the action is changed.
bool ClearAction(Figure* figure, ActionEditState& state);
// The same for the skeletal sets alone: the muscle and spine data stay.
bool ClearSkeletal(Figure* figure, ActionEditState& state);
// The stride length, its marks and frames zeroed; the stride is changed.
void ClearStrideLength(ActionEntry* entry);
