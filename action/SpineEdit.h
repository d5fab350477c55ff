#pragma once
// Editing a segment's spine motion: choosing the spline that is the spine, keying its spine
// points' translate, scale and rotate channels at a frame, and the key operations over every
// spine point. The spine window drives these; the questions and messages go through the
// installed UserInteraction.

#include "base/Matrix4x3.h"
#include "base/Vector3.h"

#include <cstdint>

class Segment;
struct ActionEntry;
struct ChannelSet;
struct ControlPoint;
struct SculptEditState;
struct SpinePoint;
struct Spline;
struct ViewState;

// The first channel of each group of a spine point's set.
inline constexpr int kSpineTranslateChannel = 0;
inline constexpr int kSpineScaleChannel = 3;
// 6 "X Rotate", 7 "Y Rotate", 8 "Z Rotate": the pose's third, second and first angle.
inline constexpr int kSpineRotateChannel = 6;

// Messages of the spine edits.
inline constexpr std::uint16_t kMsgTroubleCreatingSpine = 124;
inline constexpr std::uint16_t kAskRemoveExistingSpine = 268;

// The spine point's set for the action: the segment's spine bound to the action's loaded
// spines when the point has no slot, and a set named after the model made when the slot has
// none; the record remembers the spine spline's first point. Null when memory runs out.
ChannelSet* SpineSetForKeying(SpinePoint* point, Segment* segment, ActionEntry* entry);
// Keys the channel of the point's set at the frame; no key goes to frame 1 first. False when
// the set cannot be had or the key not set.
bool SetSpineKey(int channel, SpinePoint* point, float frame, float value, Segment* segment,
                 ActionEntry* entry);

enum class SpineMaking {
    kMade,    // the current point's spline is the spine, the model linked to it
    kKept,    // the user kept the spine there was
    kNoPoint, // there is no current point (the user was told)
    kFailed,  // the chain could not be made (the user was told)
};
// Makes the spline of the current point the segment's spine, after asking whether to remove
// the spine there is; the display points are linked to their nearest spine points and the
// spine is evaluated at the frame.
SpineMaking MakeSelectedSplineSpine(Segment& segment, SculptEditState& state, float frame);

// The spine point a display point follows, when the point is on a spine; null otherwise.
SpinePoint* SpineLinkOf(const ControlPoint* displayPoint);

// The nearest key frame after (before) the whole frame over the spine points' sets: 0 after,
// kNoKeyFrame before, when there is none.
std::int16_t NextSpineKeyFrame(const Segment* segment, std::int16_t frame);
std::int16_t PrevSpineKeyFrame(const Segment* segment, std::int16_t frame);
// The keys at the frame of every spine point's set go.
void DeleteSpineKeysAtFrame(Segment* segment, std::int16_t frame);
// The keys after the frame of every spine point's set move by count frames.
void ShiftSpineKeys(Segment* segment, std::int16_t frame, std::int16_t count);
// No point of the splines follows a spine point any more.
void UnbindSpinePoints(Spline* list);
// The segment's spine motion for the action goes: every spine point's set, the chain, the
// links and the spine; the record forgets its spine spline.
void ClearSegmentSpine(Segment* segment, ActionEntry* entry);

// ---- the drags ------------------------------------------------------------------------

// One drag at a time.
struct SpineDrag {
    // Translate: the current point's view depth, the mouse there at the start, the spine
    // point's translation then, and the turn of the spine before it.
    float depth = 0.0f;
    float startX = 0.0f;
    float startY = 0.0f;
    Vector3 start;
    Matrix4x3 frame = IdentityMatrix;
    // Scale and rotate: the mouse at the start, and the values then; the rotate's horizontal
    // axes are re-based as they take over.
    std::int16_t mouseX = 0;
    std::int16_t mouseY = 0;
    std::int16_t secondX = 0;
    std::int16_t thirdX = 0;
    Vector3 startScale{1.0f, 1.0f, 1.0f};
    Vector3 startRotation;
    float secondBase = 0.0f;
    float thirdBase = 0.0f;
};

void BeginSpineTranslate(const ViewState& view, SpineDrag& drag, const ControlPoint& displayPoint,
                         const Segment& segment, const SpinePoint& point, std::int16_t mx,
                         std::int16_t my);
// The translation from the start at the mouse, in the spine's frame; false when the mouse is
// where the drag started. `keys` as EditContext::keys.
bool SpineTranslateDelta(const ViewState& view, const SpineDrag& drag, std::int16_t mx,
                         std::int16_t my, std::uint32_t keys, Vector3* delta);
// Keys start + delta on every enabled move axis; false at the first key that fails.
bool KeySpineTranslation(const SpineDrag& drag, const Vector3& delta, SpinePoint* point,
                         float frame, Segment* segment, ActionEntry* entry);

void BeginSpineScale(SpineDrag& drag, const SpinePoint& point, std::int16_t mx, std::int16_t my);
// Keys every enabled scale axis from its own start (X, Z, then Y), a hundredth a pixel; the
// factors keyed into *shown (the others stay). False at the first key that fails.
bool KeySpineScaleStep(const SpineDrag& drag, std::int16_t mx, SpinePoint* point, float frame,
                       Segment* segment, ActionEntry* entry, Vector3* shown);

void BeginSpineRotate(SpineDrag& drag, const SpinePoint& point, std::int16_t mx, std::int16_t my);
// Half a degree a pixel: vertical travel keys the first angle ("Z Rotate"), horizontal the
// third ("X Rotate") with the right button, Ctrl or Shift or without Z, else the second
// ("Y Rotate"), each re-based as the other takes over. The angles keyed into *shown. False at
// the first key that fails.
bool KeySpineRotateStep(SpineDrag& drag, std::int16_t mx, std::int16_t my, std::uint32_t keys,
                        SpinePoint* point, float frame, Segment* segment, ActionEntry* entry,
                        Vector3* shown);
