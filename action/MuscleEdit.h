#pragma once
// Editing a segment's muscle motion: the muscle window moves, scales and rotates control
// points and changes their bias in the segment's display copy, then keys the change at the
// current frame into the points' muscle channels. The base splines never change here.
//
// A point is keyed by its offset from rest (display minus base position) on the translate
// channels of its attachment stack's root, and by its bias as an offset (alpha, gamma) or a
// percentage of rest (magnitude) on its bias channels. Only the axes whose move limit is on
// are keyed, so an offset on a locked axis stays in the display copy until it is rebuilt.
//
// The operations take the window's edit context: its segment, the shared edit state (the
// selection and current point), the view and the keys held; what they show goes through
// its feedback.

#include "base/Vector3.h"
#include "sculpt/ModelCommands.h"

#include <cstdint>

class Segment;
class SelectionList;
struct ActionEntry;
struct ControlPoint;
struct EditContext;
struct MuscleRecord;
struct SculptEditState;
struct Spline;
struct ViewState;

// Segment::dirty: the segment's muscles, or its spine, changed for the action.
inline constexpr std::uint32_t kDirtyMuscles = 0x4;
inline constexpr std::uint32_t kDirtySpine = 0x40;

// Bias channels; the out channel of a value is its in channel + 3.
inline constexpr int kAlphaInChannel = 0;
inline constexpr int kGammaInChannel = 1;
inline constexpr int kMagnitudeInChannel = 2;
inline constexpr int kOutChannels = 3;

// The muscle window's undo kinds: positions of the selected points, and their biases.
inline constexpr std::int16_t kMuscleUndoPositions = 1;
inline constexpr std::int16_t kMuscleUndoBias = 8;

// A magnitude drag or typed magnitude never goes below this factor.
inline constexpr float kLeastMagnitude = 0.05f;

// A base point with its display twin.
struct PointTwin {
    ControlPoint* base = nullptr;
    ControlPoint* display = nullptr;
};

// The point the Info panel and the bias edits refer to: the current point, else the first
// selected one; nulls when there is neither.
PointTwin MuscleReferencePoint(const SculptEditState& state);
// What a magnitude channel holds for a display magnitude: its share of rest. A rest magnitude
// of 0 cannot be divided by and counts as unchanged.
float MagnitudeRatio(float display, float base);
// What the Info panel shows of the reference point: alpha and gamma as offsets, the magnitude
// as a ratio and the point's number, all of the in side (the number negated) while the in
// side is current; 0, 0, 1 and 0 without a point.
struct ShownBias {
    float alpha;
    float gamma;
    float magnitude;
    std::int32_t number;
};
ShownBias ReferenceBias(const SculptEditState& state);
// The bias channel a bias edit keys: the in side's while it is current or the point is
// smooth, else the out side's.
int BiasChannelFor(const SculptEditState& state, BiasField field);
// The display point's value of the channel, relative to its base: an offset, or a ratio.
float RelativeBias(const ControlPoint& base, const ControlPoint& display, int channel);

// ---- keying ---------------------------------------------------------------------------

// Keys every selected point's offset at the frame on the enabled move axes, into the root of
// its base point's stack. False at the first key that fails; the points keyed so far stay.
bool KeySelectedPointOffsets(Segment& segment, const SelectionList& selection, float frame,
                             ActionEntry* entry);
// Keys the channel of every selected point with the value (its frame-1 key the neutral
// value); false at the first failure.
bool KeySelectedBias(Segment& segment, const SelectionList& selection, int channel, float value,
                     float frame, ActionEntry* entry);
// Keys the six bias channels of every selected point with what reproduces its display bias;
// a channel is keyed when the point's own record keys it already or its value is not
// neutral. Tangents follow. False at the first failure.
bool RekeySelectedBias(Segment& segment, const SelectionList& selection, float frame,
                       ActionEntry* entry);

// ---- key frames -----------------------------------------------------------------------

// The nearest key frame after (or before) the whole frame over the sets of the segment's
// first muscle binding: 0 after, kNoKeyFrame before, when there is none.
std::int16_t NextMuscleKeyFrame(const Segment* segment, std::int16_t frame);
std::int16_t PrevMuscleKeyFrame(const Segment* segment, std::int16_t frame);
// Every set of the first binding's records: the keys after the frame move by count frames.
void ShiftMuscleKeys(Segment* segment, std::int16_t frame, std::int16_t count);
// Selects every visible point whose record keys it at the frame.
void SelectKeyedPoints(const MuscleRecord* records, SelectionList* selection, Spline* base,
                       Spline* display, std::int16_t frame);
// Whether the segment has muscle data: a first binding with a record list.
bool HasMuscleData(const Segment* segment);

// ---- moving the display copy ------------------------------------------------------------

// About the segment's pivot, in view axes while Ctrl is held. A point below a selected point
// of its stack moves with that point; every member of a moved point's display stack takes its
// place. Tangents follow.
void ScaleSelectedPoints(EditContext& context, const Vector3& factors);
// The angles about X, Z and Y, in degrees.
void RotateSelectedPoints(EditContext& context, const Vector3& angles);
// The selected display positions, one per selection entry, into the edit state's saved
// positions, and back; false when memory runs out.
bool SaveSelectedDisplayPositions(SculptEditState& state);
void RestoreSelectedDisplayPositions(SculptEditState& state);
// The offset of the first selected point (display minus base); 0 with nothing selected.
Vector3 FirstSelectedOffset(const SculptEditState& state);

// The arrow keys' step of one model unit right (dx 1), left, up (dy 1) or down on the screen,
// as a model vector; the axes whose move limit is off keep still.
Vector3 ArrowStep(const ViewState& view, int dx, int dy);
// Adds the step to every selected display point.
void MoveSelectedDisplayPoints(const SelectionList& selection, const Vector3& step);
// Every selected display point at its base position plus the offset.
void PlaceSelectedAtOffset(const SelectionList& selection, const Vector3& offset);

// ---- the mouse ------------------------------------------------------------------------

// The visible display point nearest to (x, y) (pixels from the view centre, y upwards), its
// base twin with it; the nearer in depth wins a tie. False when the model has no visible
// point before the eye.
bool PickDisplayPoint(const ViewState& view, Spline* base, Spline* display, float x, float y,
                      PointTwin* picked);

enum class MuscleClick {
    kNothing, // no point to pick
    kDrag,    // the point is current: the move drag begins
    kToggled, // the right-button variant toggled the point's selection
};
// The edit mode's click at window pixel (mx, my): the nearest point becomes current with its
// span towards the mouse, selected alone when nothing else is.
MuscleClick MuscleEditClick(EditContext& context, std::int16_t mx, std::int16_t my);

// The drags' state; one drag runs at a time.
struct MuscleDrag {
    // Move: the current point's view depth at the press and the last model-space mouse point.
    float moveDepth = 0.0f;
    Vector3 moveLast;
    // Bias: the channel, the value at the start or last clamp and the mouse x then.
    BiasField biasField = BiasField::kAlpha;
    int biasChannel = 0;
    float biasStart = 0.0f;
    std::int16_t biasLastX = 0;
    // Rotate: the angles about X, Z and Y, each one's value at its last re-base, the mouse x
    // at the re-bases of Z and Y and the mouse y at the start.
    Vector3 angles;
    Vector3 rebase;
    std::int16_t rotateXZ = 0;
    std::int16_t rotateXY = 0;
    std::int16_t rotateY = 0;
    // Scale: the mouse at the start.
    std::int16_t scaleX = 0;
    std::int16_t scaleY = 0;
};

void BeginMuscleMove(EditContext& context, MuscleDrag& drag, std::int16_t mx, std::int16_t my);
// Moves the selected display points with the mouse; false when the mouse did not move them.
bool MuscleMoveStep(EditContext& context, MuscleDrag& drag, std::int16_t mx, std::int16_t my);

void BeginMuscleBias(const SculptEditState& state, MuscleDrag& drag, BiasField field,
                     std::int16_t mx);
// The drag's value at the mouse: degrees for alpha and gamma (-180 to 180), a factor for the
// magnitude (from 0.05); at a limit the drag starts again from the mouse.
float MuscleBiasValue(MuscleDrag& drag, std::int16_t mx);
// What a bias channel is keyed with for a value: the magnitude in percent.
float KeyedBiasValue(BiasField field, float value);
float NeutralBias(int channel);

// Scale: the factor of every enabled scale axis from the mouse's horizontal travel.
Vector3 MuscleScaleFactors(const MuscleDrag& drag, std::int16_t mx);
// Rotate: vertical travel turns about X, horizontal about Z (right button or Shift, or Y
// locked) or Y, each from its last re-base.
void BeginMuscleRotate(MuscleDrag& drag, std::int16_t mx, std::int16_t my);
Vector3 MuscleRotateAngles(MuscleDrag& drag, std::int16_t mx, std::int16_t my, std::uint32_t keys);

// ---- typed values and undo ------------------------------------------------------------------

// The typed point number: its point becomes current, its in side with a negative number.
// False when the model has no point of that number.
bool CommitMusclePointNumber(EditContext& context, std::int32_t typed);

// Stores the kind; positions and biases of the selected points are kept in their entries.
void RecordMuscleUndo(Segment& segment, SculptEditState& state, std::int16_t kind);
// Puts the kept positions or biases back into the display points and keys them again; the
// kind stays, so a second undo does it again. False when keying failed.
bool UndoMuscleEdit(Segment& segment, SculptEditState& state, float frame, ActionEntry* entry);
