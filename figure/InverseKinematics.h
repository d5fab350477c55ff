#pragma once
// Inverse kinematics: when the user drags a bone in a skeletal window, the bones from the
// dragged one down its chain follow the mouse by a small physical simulation. The joints are
// particles, each bone a damped spring of its rest length between two of them, the mouse
// pulls one particle through a spring of its own, a constraint force keeps the bones at
// their lengths, and the motion is integrated with the adaptive Cash-Karp step.
//
// The records live in the figure's IK work block, which every action edit state of the
// figure points at; freeing the records clears every segment's link into them.

#include "base/Matrix4x3.h"
#include "base/Vector3.h"
#include "figure/IkRecords.h"

class Figure;
class Segment;
struct ActionEditState;
struct PoseParent;

// The modes of ComputeBoneMatrices.
inline constexpr int kPlaceAllHandles = 0;
inline constexpr int kPlaceChainStarts = 1;
inline constexpr int kPlaceWhileDragging = 2;

// A bone whose direction to its child is within this of vertical keeps its child in its
// chain.
inline constexpr float kChainStraightness = 0.999f;
inline constexpr int kMaxRelaxationSteps = 50;

// ---- records ------------------------------------------------------------------------

// A new handle at the head of the block's list, weighing the block's handle weight; null
// when memory runs out.
IkHandle* AllocIkHandle(IkWork& work);
// A new link at the head of the block's list with the block's stiffness and damping.
IkLink* AllocIkLink(IkWork& work);
// Unlinks the handle from the block's list and frees it; the block no longer drags or pulls
// it.
void RemoveIkHandle(IkWork& work, IkHandle* handle);
void FreeIkHandles(IkWork& work);
// Frees the links and clears the link of every segment that pointed at one.
void FreeIkLinks(IkWork& work);
void FreeIkArrays(IkWork& work);
void FreeIkLists(IkWork& work);

// The figure's work block, made empty when it has none; null when memory runs out.
IkWork* FigureIkWork(Figure* figure);
// Clears the active word and frees the handles, links and arrays of the figure's block; the
// block stays for the figure's states to point at.
void FreeFigureIkRecords(Figure* figure);
// The same, and the block itself: the figure goes.
void FreeFigureIkWork(Figure* figure);
// Drops every record of every block that names the segment, or, with `withSubtree`, the
// segment or anything below it, together with the records that only those held together; a
// chain that lost its lower links ends where they were.
void DropIkRecordsOf(const Segment* segment, bool withSubtree);

// ---- set-up -------------------------------------------------------------------------

// The tip of a segment's bone in the bone's frame, from its model's bounds: always on the
// bone's axis.
Vector3 BoneTip(const Segment* segment);
// The handles and the link of one segment whose subtree has its own already; the chain owner
// is the segment that starts the chain the segment belongs to. False when memory runs out.
bool BuildIkLink(IkWork& work, Segment* segment, Segment* parent, Segment* owner,
                 const Matrix4x3& posed);
// The links of the chain from `first` and below, children before their parent; the first
// segment belongs to the owner's chain, each later sibling starts its own.
bool BuildIkChains(IkWork& work, Segment* first, const PoseParent& parent, Segment* owner,
                   float frame);
// Points the state at the figure's block, resets it to the solver's defaults and builds one
// link with its handles per segment of the figure posed at the state's current frame; the
// block's earlier records are freed first. False when memory ran out (nothing is left
// built).
bool ComputeRestPose(Figure* figure, ActionEditState* state);

// ---- placing handles ----------------------------------------------------------------

// Places the segment's handles from its posed matrix: mode 0 all, mode 1 only the chain
// starts, mode 2 (dragging) all but anchored ones until the final call.
void PlaceBoneHandles(Segment* segment, const Matrix4x3& posed, int mode, bool finalCall);
// Poses the figure at the state's current frame with its channels and places every
// segment's handles.
void ComputeBoneMatrices(Figure* figure, ActionEditState* state, int mode, bool finalCall = false);
void UpdateSkeleton(Figure* figure, ActionEditState* state);

// ---- the solver ---------------------------------------------------------------------

// The first link of the chain that moves: the link of the dragged handle's segment; null
// when there is none.
IkLink* DraggedChain(const IkWork& work);
// Joints of the dragged chain (its links and one), ending after a last link or one whose end
// handle is locked and ends a chain; 0 without a chain.
int CountChainJoints(const IkWork& work);
// Drag on the free particles, the bones' damped springs and the target's pull.
void IkForces(IkWork& work);
// Adds the forces that keep each bone of the chain at its length; the arrays hold the chain.
void IkConstraintForces(IkWork& work);
// |start - end| - length, and its rate of change.
float LinkConstraint(const IkLink& link);
float LinkConstraintRate(const IkLink& link);
// The Jacobian row block of the start handle (the end handle's is its negation) and its
// rate; false, with zero, when the two handles coincide.
bool LinkJacobian(const IkLink& link, Vector3& start);
bool LinkJacobianRate(const IkLink& link, Vector3& start);
// The derivatives of the chain's state: each end handle's position and velocity, then the
// target's.
void IkDerivatives(IkWork& work, float x, const float* y, float* dydx);
// One integration step of the dragged chain. 0 without a dragged chain or when an array
// cannot be had (all are freed), else 1.
int SolveIk(IkWork& work);
// Without a pull, steps until the bones have their lengths again within 5 a bone, at most
// kMaxRelaxationSteps times; the steps taken.
int SolveIkIterated(IkWork& work);
// The sum of |LinkConstraint| over the dragged chain.
float ChainError(const IkWork& work);

// ---- chains after a drag ------------------------------------------------------------

// Sets kLinkChainAnchored on the first link when an end handle of the chain up to the first
// locked one is anchored, clears it otherwise; true when set.
bool UpdateChainAnchoredFlag(IkLink* first);
// Re-aims the segment's bone after a drag: a bone that became vertical under its parent
// joins the parent's chain, one that left the vertical starts a chain of its own.
void UpdateBoneOrientation(Figure* figure, ActionEditState* state, Segment* segment);
