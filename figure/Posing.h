#pragma once
// Posing a figure: each segment's bone values, or the values of its skeletal channel set at
// a frame, give a local transform; the segment is placed under its parent, at a plain
// offset or along the parent's spine; the transforms are chained down the tree.
//
// Every bone hangs along -Y at rest. Its rotation is (latitude, longitude, roll) in degrees
// in the second angle convention: latitude is the angle from -Y, longitude the turn about Y
// measured as atan2(-x, z) of the bone's direction, roll the twist about the bone.
//
// Matrices are passed by value and nothing is allocated while posing; the walks recurse
// into children and loop over siblings.

#include "base/Matrix4x3.h"
#include "base/Vector3.h"

#include <cstdint>

class Figure;
class Segment;
class ViewCanvas;
struct ChannelSet;
struct SegmentPose;
struct ViewState;

// Segment::flags2: the display copy carries a skin seam posed onto it.
inline constexpr std::uint8_t kSkinPosed = 64;

// The latitude and longitude in degrees of a bone pointing along d (not necessarily a unit
// vector); a zero d gives 0 and 0.
void BoneAnglesOfDirection(const Vector3& d, float& latitude, float& longitude);

// Fills the pose from the channel set at the frame, starting from translation 0, scale 1 and
// the rotation already in the pose, and builds the rotation matrix (no translation). A null
// set makes the matrix of the pose's rotation; a set that is not present leaves the matrix
// as it was. Always 1.
int EvaluateSegmentChannel(SegmentPose& pose, const ChannelSet* set, Matrix4x3& rotation,
                           float frame);

// Scales every evaluated translation of the segment, so that an action made on a figure of
// one size moves one of another size in proportion: (top figure's root scale y x owning
// figure's root bone length) / the action's reference size, or 1 without a bound action or
// reference size.
float ReferenceSizeFactor(const Segment* segment);
// What a segment's children continue with: its sub-figure's root when it stands for one,
// else its first child.
Segment* SegmentBelow(const Segment* segment);

// Places a segment under its parent. `translation` comes in as the segment's evaluated
// translation and leaves as its posed position; `placed` becomes the parent's matrix combined
// with the segment's base matrix. With the spine flag set and a parent that has a spine, the
// segment rides on the parent's spine point nearest to where it sits at rest (found once and
// kept on the segment), carried by that point's matrix and scale, which also multiplies
// `scale`.
void PlaceChildSegment(Segment* parent, Segment* segment, const Vector3& parentScale,
                       const Matrix4x3& parentMatrix, Vector3& scale, Matrix4x3& placed,
                       Vector3& translation, bool spineFlag);

// What a segment hands to its children: itself, its posed matrix, its accumulated scale and
// its change matrix. The root's parent is none, the identity and a unit scale.
struct PoseParent {
    Segment* segment = nullptr;
    Matrix4x3 matrix = IdentityMatrix;
    Vector3 scale = UnitScale;
    Matrix4x3 change = IdentityMatrix;
};

// One segment posed under its parent.
struct SegmentPlacement {
    // The local rotation.
    Matrix4x3 rotation = IdentityMatrix;
    // The parent's matrix combined with the segment's base matrix.
    Matrix4x3 placed = IdentityMatrix;
    // The posed matrix: placed x rotation, at the posed position.
    Matrix4x3 posed = IdentityMatrix;
    // The posed matrix turned back by the base rotation: how far the segment turned away
    // from its base orientation, at the posed position.
    Matrix4x3 change = IdentityMatrix;
    Vector3 position;
    Vector3 scale = UnitScale;
};

// The local values of the segment (from its channels at channelFrame when evaluating, else
// from its bone rotation), its accumulated scale, its spine evaluated at spineFrame, and its
// placement under the parent: everything of `out` but the posed and change matrices.
void BeginSegmentPose(Segment* segment, const PoseParent& parent, float channelFrame,
                      float spineFrame, bool evaluate, SegmentPlacement& out);
// The posed and change matrices of a placement whose rotation is final.
void FinishSegmentPose(const Segment* segment, SegmentPlacement& placement);
// Both.
void PoseSegment(Segment* segment, const PoseParent& parent, float frame, bool evaluate,
                 SegmentPlacement& out);
PoseParent ChildParent(Segment* segment, const SegmentPlacement& placement);
// diag(1 / s) times the transposed rotation of m, with 1e8 for a zero scale component: what
// undoes the rotation and the scale of ScaleMatrix(s, m). No translation.
Matrix4x3 InverseRotationAndScale(const Matrix4x3& m, const Vector3& s);

// What a walk over posed segments does at each segment: Enter before its subtree, Leave after
// it. Either stops the whole walk by answering false.
class PoseVisitor {
public:
    virtual bool Enter(Segment* segment, const PoseParent& parent, SegmentPlacement& placement);
    virtual bool Leave(Segment* segment, const PoseParent& parent,
                       const SegmentPlacement& placement);

protected:
    ~PoseVisitor() = default;
};
// Poses the chain from `first` and everything below it at the frame; false when a visitor
// stopped it.
bool WalkPosedTree(Segment* first, const PoseParent& parent, float frame, bool evaluate,
                   PoseVisitor& visitor);

// Poses the whole figure at the frame (truncated to a whole frame) from the root, with the
// channels evaluated when asked (the skeletal windows), and records in the figure's edit
// state the selected segment's parent, the parent's matrix, change matrix and scale, and the
// selected segment's posed position. Nothing happens without an edit state.
void UpdateFigurePose(Figure* figure, float frame, bool evaluateChannels);

// Poses the display copies of the chain from `first` under the parent: muscles and spine
// points when evaluating, hooks and tangents, and the skin seams built on the links of each
// segment's skin pairs (setting kSkinPosed). A frame of 0 takes each segment's bound action
// at the frame the action last played.
void PoseFigureModels(Segment* parent, const Matrix4x3& parentChange, Segment* first,
                      const Matrix4x3& parentMatrix, const Vector3& parentScale, float frame,
                      bool evaluate);

// How the joint markers are drawn: in their colours, or black to erase what was drawn.
enum class MarkerMode : int { kDraw = 1, kErase = 2 };
inline constexpr std::uint32_t kPointMarkerWhite = 0xFFFFFF;
inline constexpr std::uint32_t kJointMarkerYellow = 0x00FFFF;
inline constexpr std::uint32_t kJointMarkerGreen = 0x00FF00;
inline constexpr std::uint32_t kJointMarkerGrey = 0xC0C0C0;

// A 5-pixel plus sign at the point's projection through the view matrix when it falls in
// the render rectangle; the pen comes back afterwards.
void DrawPointMarker(const ViewState& view, ViewCanvas& canvas, const Vector3& point,
                     MarkerMode mode);
// From the projection of the frame matrix's origin: 10 pixels along the frame's +Y in
// yellow, 40 along the bone's -Y in green and 10 along the frame's +Z in grey, each axis as
// the view turns it.
void DrawJointMarker(const ViewState& view, ViewCanvas& canvas, const Matrix4x3& bone,
                     const Matrix4x3& frame, MarkerMode mode);
