#pragma once
// The arithmetic of the skeletal window's mouse tools and keys, without the window: where a
// dragged handle goes, the translate, rotate and scale drags that key the selected segment at
// the current frame, the one-pixel steps of the arrow keys, the chains that hang below a
// dragged bone with an anchored handle, the stride marks, and the undo of the last drag.
//
// Each change keys the skeletal channels of the touched segment for the state's action at
// the state's current frame. Mouse coordinates are client pixels, y growing downwards.

#include "base/Matrix4x3.h"
#include "base/Vector3.h"
#include "base/ViewState.h"
#include "figure/CharacterTools.h"

#include <cstdint>

class Figure;
class Segment;
class ViewCanvas;
struct ActionEditState;
struct ActionEntry;
struct FigureEditState;
struct IkHandle;
struct IkWork;

// ---- handles ------------------------------------------------------------------------

// The world point under the mouse at the depth the point has in the view.
Vector3 MouseAtDepthOf(const ViewState& view, std::int16_t mouseX, std::int16_t mouseY,
                       const Vector3& point);

// What a handle drag remembers between its moves.
struct HandleDrag {
    std::int16_t downX = 0;
    std::int16_t downY = 0;
    // The mouse left the button-down place: the handle's place then, and the first point.
    bool moved = false;
    Vector3 startPosition;
    Vector3 firstPoint;
    // The handle was anchored, and is freed for the drag.
    bool wasAnchored = false;
};

// The current handle follows the mouse point. The first move remembers where it was and
// frees an anchored handle; then a handle whose chain holds no anchored handle and that is
// not on the chain root's own bone moves itself (kept by the solver where it is put),
// otherwise the point becomes the solver's target pulling it. True on the first move.
bool TrackHandle(IkWork& work, HandleDrag& drag, const Vector3& point);
// After the drag: the solver's particles at rest, the anchor back, the moved flag gone, the
// drag word cleared. The drag still tells whether the handle moved.
void EndHandleDrag(IkWork& work, HandleDrag& drag);

// Whether a segment below this one (children first, sub-figures too) starts a chain that
// holds an anchored handle.
bool HasHangingChains(const Segment* segment);
// Each such chain relaxed to its anchor and, when asked, keyed within its joint limits; the
// current handle stays as it was. `redraw` (may be null) runs after each chain.
void SolveHangingChains(Figure* figure, ActionEditState& state, Segment* segment, bool limits,
                        void (*redraw)(void* context) = nullptr, void* context = nullptr);

// ---- the translate, rotate and scale drags ------------------------------------------

struct SkeletalTranslate {
    TranslateDrag drag;
    // The evaluated translation at the button-down, and the accumulated scale it is under.
    Vector3 start;
    Vector3 parentScale;
};
// The figure's pose must be current (the segment's pose record and the edit state's parent).
SkeletalTranslate BeginSkeletalTranslate(const ViewState& view, const FigureEditState& state,
                                         const Segment& segment, std::int16_t mouseX,
                                         std::int16_t mouseY);
// Keys the translate channels of the enabled axes with the start plus the mouse's offset;
// false when a key could not be set (the keys set stay).
bool SkeletalTranslateTo(const SkeletalTranslate& drag, const ViewState& view, Segment* segment,
                         std::int16_t mouseX, std::int16_t mouseY, DragKeys keys,
                         std::uint32_t flags, float frame, ActionEntry* entry);

// The rotate drag starts from the evaluated latitude, longitude and roll: it keys the roll
// when it changed and always the orient channels of the latitude and longitude. False when a
// key could not be set.
bool SkeletalRotateTo(RotateDrag& drag, Segment* segment, std::int16_t mouseX,
                      std::int16_t mouseY, DragKeys keys, std::uint32_t flags, float frame,
                      ActionEntry* entry);
// The scale drag keys each enabled scale axis with its start factor plus a hundredth a pixel
// to the right, in percent. False when a key could not be set.
bool SkeletalScaleTo(const ScaleDrag& drag, Segment* segment, std::int16_t mouseX,
                     std::uint32_t flags, float frame, ActionEntry* entry);

// ---- the arrow keys -----------------------------------------------------------------

// One pixel of the view (dx, dy of -1, 0 or 1, y up) in the frame the rotation takes the view
// back to.
Vector3 PixelStep(const ViewState& view, const Matrix4x3& backRotation, int dx, int dy);
// Moves the segment's translation one pixel in its parent's frame and keys the enabled axes;
// false when a key could not be set.
bool NudgeSkeletalTranslation(const ViewState& view, const FigureEditState& state,
                              Segment* segment, int dx, int dy, std::uint32_t flags, float frame,
                              ActionEntry* entry);
// Moves the tip handle of the segment's bone one pixel and lets its chain follow by inverse
// kinematics, keyed within the joint limits, with the hanging chains; the undo records the
// chain first. The segment's tip handle is not current afterwards. False without a tip.
bool NudgeSkeletalRotation(const ViewState& view, Figure* figure, ActionEditState& state,
                           Segment* segment, int dx, int dy);

// ---- strides ------------------------------------------------------------------------

// The stride's two marks: the start, or the end.
Vector3 StrideMark(const ActionEntry& entry, bool end);
// A mark under the mouse keeps only the depth of the world point, at the depth the mark has
// in the view; it takes the current frame as its frame.
void PlaceStrideMark(ActionEntry& entry, bool end, const ViewState& view, std::int16_t mouseX,
                     std::int16_t mouseY);
void SetStrideFrame(ActionEntry& entry, bool end, float frame);
// The distance the figure covers in the action's frames at the marks' pace; 0 when the marks
// were placed at one frame.
float StrideLengthOfMarks(const ActionEntry& entry);
// The circumference of a wheel whose centre and rim are the marks.
float WheelLengthOfMarks(const ActionEntry& entry);
// Circles of radius 2 at the marks that are not zero and, with both, a line between them
// with a 6-pixel tick at each frame between their frames; white, or black to hide them.
void DrawStrideMarks(const ActionEntry& entry, const ViewState& view, ViewCanvas& canvas,
                     bool hide);

// ---- undo ---------------------------------------------------------------------------

// Keeps what the undo of the kind puts back: 6, the angles of the current handle's chain and
// the chains hanging below its root; 7, the selected segment's translation and the angles of
// the chains hanging below it; any other kind only itself (0 clears the undo).
void RecordSkeletalUndo(Figure* figure, ActionEditState& state, int kind);
// Keys the kept values again at the current frame; the undo stays, so it can be repeated.
// False when a key could not be set.
bool SkeletalUndo(Figure* figure, ActionEditState& state);
