#pragma once
// The arithmetic of the character tools that change the rest pose of the selected segment:
// translate, scale, rotate and the rotation of its centre of gravity (COG), as a drag or as
// typed values; aligning the COG to the first child and keeping the children in place when
// the COG turns; the arrow-key nudge; and the order in which [ and ] step through a figure.
//
// Each drag keeps its start values in a record of its own, made at the button-down. Mouse
// coordinates are the window's client pixels, y growing downwards; angles change by half a
// degree a pixel.

#include "base/Matrix4x3.h"
#include "base/Vector3.h"
#include "base/ViewState.h"

#include <cstdint>

class Figure;
class Segment;
struct FigureEditState;

// CharacterFlags: the axes each tool acts along.
inline constexpr std::uint32_t kTranslateX = 0x1;
inline constexpr std::uint32_t kTranslateY = 0x2;
inline constexpr std::uint32_t kTranslateZ = 0x4;
inline constexpr std::uint32_t kTranslateAxes = 0x7;
inline constexpr std::uint32_t kScaleX = 0x8;
inline constexpr std::uint32_t kScaleY = 0x10;
inline constexpr std::uint32_t kScaleZ = 0x20;
inline constexpr std::uint32_t kScaleAxes = 0x38;
inline constexpr std::uint32_t kRotateLatitude = 0x40;
inline constexpr std::uint32_t kRotateRoll = 0x80;
inline constexpr std::uint32_t kRotateLongitude = 0x100;
inline constexpr std::uint32_t kRotateAxes = 0x1C0;
inline constexpr std::uint32_t kCogLatitude = 0x200;
inline constexpr std::uint32_t kCogRoll = 0x400;
inline constexpr std::uint32_t kCogLongitude = 0x800;

// The keys a drag step looks at.
struct DragKeys {
    bool ctrl = false;
    // The right button or Shift: the tools' alternative.
    bool rightOrShift = false;
};

// ---- translate ----------------------------------------------------------------------

struct TranslateDrag {
    Vector3 start;
    float depth = 0.0f;
    Matrix4x3 inverseRotation = IdentityMatrix;
    float x0 = 0.0f;
    float y0 = 0.0f;
};

// The state's pose must be current. The drag moves in the plane through the parent's origin
// parallel to the view.
TranslateDrag BeginTranslate(const ViewState& view, const FigureEditState& state,
                             const Segment& segment, std::int16_t mouseX, std::int16_t mouseY);
// How far the mouse moved the segment from where the drag started, in its parent's frame
// divided by the parent's scale. Without Ctrl the motion is in the view plane, turned into
// the parent's frame; with Ctrl it is along the parent's axes, vertical motion going along z
// unless the right button or Shift is held. Axes whose translate bit is clear do not move,
// nor does an axis along which the parent's scale is zero.
Vector3 TranslateOffset(const TranslateDrag& drag, const ViewState& view,
                        const Vector3& parentScale, std::int16_t mouseX, std::int16_t mouseY,
                        DragKeys keys, std::uint32_t flags);
// The segment's new position for the mouse. Without Ctrl the motion is in the view plane,
// turned into the parent's frame; with Ctrl it is along the parent's axes, vertical motion
// going along z unless the right button or Shift is held. Axes whose translate bit is clear
// do not move, nor does an axis along which the parent's scale is zero.
void TranslateTo(const TranslateDrag& drag, const ViewState& view, const FigureEditState& state,
                 Segment& segment, std::int16_t mouseX, std::int16_t mouseY, DragKeys keys,
                 std::uint32_t flags);

// ---- scale --------------------------------------------------------------------------

struct ScaleDrag {
    Vector3 start;
    std::int16_t x0 = 0;
};

ScaleDrag BeginScale(const Segment& segment, std::int16_t mouseX);
// Horizontal motion only, a hundredth a pixel, on the axes whose scale bit is set; no limit.
void ScaleTo(const ScaleDrag& drag, Segment& segment, std::int16_t mouseX, std::uint32_t flags);

// ---- rotate, and rotate the centre of gravity ---------------------------------------

// Latitude, longitude and roll, in the order of a segment's rotation vectors.
struct RotateDrag {
    std::int16_t xRoll0 = 0;
    std::int16_t xLongitude0 = 0;
    std::int16_t y0 = 0;
    Vector3 start;
};

// Which angles a rotate step changed.
inline constexpr std::uint32_t kChangedLatitude = 0x1;
inline constexpr std::uint32_t kChangedRoll = 0x2;
inline constexpr std::uint32_t kChangedLongitude = 0x4;

RotateDrag BeginRotate(const Vector3& angles, std::int16_t mouseX, std::int16_t mouseY);
// Vertical motion turns the latitude; horizontal motion the longitude, or the roll while Ctrl,
// the right button or Shift is held or the longitude is not enabled. `bits` are the flags of
// latitude, roll and longitude; the limits, when given (latitude minimum and maximum, then
// longitude), hold the latitude and longitude inside them. Answers the kChanged bits.
std::uint32_t RotateTo(RotateDrag& drag, Vector3& angles, std::int16_t mouseX,
                       std::int16_t mouseY, DragKeys keys, std::uint32_t flags,
                       const std::uint32_t (&bits)[3], const float* limits);
// The rotate tool on the segment's bone angles, within its joint limits.
std::uint32_t RotateSegmentTo(RotateDrag& drag, Segment& segment, std::int16_t mouseX,
                              std::int16_t mouseY, DragKeys keys, std::uint32_t flags);
// The COG tool on the segment's COG angles, without limits.
std::uint32_t RotateCogTo(RotateDrag& drag, Segment& segment, std::int16_t mouseX,
                          std::int16_t mouseY, DragKeys keys, std::uint32_t flags);

// Which limit a typed angle moved.
enum class WidenedLimit { kNone, kLatitudeMin, kLatitudeMax, kLongitudeMin, kLongitudeMax };
// A typed angle is taken as it is; an angle outside the segment's limits moves the limit.
WidenedLimit TypeLatitude(Segment& segment, float value);
WidenedLimit TypeLongitude(Segment& segment, float value);

// The joint marker's frames while the COG turns: the bone matrix H (the parent's matrix by
// the base matrix, at the selected position) and the frame F (H by the bone rotation).
void CogMarkerFrames(const FigureEditState& state, const Segment& segment, Matrix4x3& bone,
                     Matrix4x3& frame);
// The base matrix of the segment's COG angles.
void RebuildBaseMatrix(Segment& segment);
// After the COG angles changed from those the old base matrix was made of: the base matrix
// is made again, and each direct child keeps its place and bone direction, its position
// re-expressed under the new base (and the segment's bone rotation, which turns its children
// after the base) and its latitude and longitude derived again; its roll stays.
void RederiveChildAngles(Segment& segment, const Matrix4x3& oldBase);
// Points the COG at the first child: false without one.
bool AlignCogToChild(Segment& segment);

// ---- the arrow keys -----------------------------------------------------------------

// Moves the segment a pixel along the view's x (dx = ±1) or y (dy = ±1) axis, whatever the
// axis limits; the state's pose must be current.
void NudgeSegment(const ViewState& view, const FigureEditState& state, Segment& segment, int dx,
                  int dy);

// ---- tree order ---------------------------------------------------------------------

// Pre-order through the figure, a segment that stands for a sub-figure followed by the
// sub-figure's tree instead of its own children. The next segment after the selected one
// (the root after the last), and the one before it (the last before the root); each becomes
// the state's selection with its parent. False without a selection.
bool SelectNextInTreeOrder(Figure* figure);
// The segment visited after `segment` in the tree order from the root, with its parent when
// asked; null after the last one (or for a segment not in the tree).
Segment* NextInTreeOrder(Segment* root, const Segment* segment, Segment** parent = nullptr);
bool SelectPreviousInTreeOrder(Figure* figure);
