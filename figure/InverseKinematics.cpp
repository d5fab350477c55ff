#include "figure/InverseKinematics.h"

#include "action/ActionEditState.h"
#include "action/ChannelSet.h"
#include "base/Memory.h"
#include "figure/AdaptiveIntegrator.h"
#include "figure/Figure.h"
#include "figure/Posing.h"
#include "geometry/Segment.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <iterator>

namespace {

// What the rest-pose set-up gives the block.
constexpr float kHandleWeight = 1.0f;
constexpr float kLinkStiffness = 10.0f;
constexpr float kLinkDamping = 10.0f;
constexpr float kTrialStep = 0.03f;
constexpr float kDrag = 1.2f;
constexpr float kTargetStiffness = 20.0f;
constexpr float kTargetDamping = 20.0f;

// The feedback that pulls a bone back to its length and stops it stretching.
constexpr float kLengthFeedback = 20.0f;
constexpr float kRateFeedback = 20.0f;
constexpr float kStepAccuracy = 3.0f;
constexpr float kRelaxedErrorPerLink = 5.0f;
// A chain longer than this is taken for a damaged one.
constexpr int kMaxChainLinks = 4096;
constexpr int kStatePerJoint = 6;

// The blocks that hold records, each for its figure.
IkWork* holders = nullptr;

void Hold(IkWork* work) {
    for (IkWork* h = holders; h != nullptr; h = h->nextHolder)
        if (h == work)
            return;
    work->nextHolder = holders;
    holders = work;
}

void Release(IkWork* work) {
    for (IkWork** at = &holders; *at != nullptr; at = &(*at)->nextHolder) {
        if (*at == work) {
            *at = work->nextHolder;
            break;
        }
    }
    work->nextHolder = nullptr;
}

void ReleaseWork(IkWork& work) {
    work.active = 0;
    FreeIkLists(work);
    work.draggedHandle = nullptr;
    work.pulledHandle = nullptr;
    Release(&work);
    work.figure = nullptr;
}

void ResetWork(IkWork& work) {
    work.active = 0;
    work.handleWeight = kHandleWeight;
    work.linkStiffness = kLinkStiffness;
    work.linkDamping = kLinkDamping;
    work.step = kTrialStep;
    work.drag = kDrag;
    work.time = 0.0f;
    work.draggedHandle = nullptr;
    work.target = IkHandle{};
    work.target.weight = kHandleWeight;
    work.target.flags = kHandleLocked;
    work.target.link = &work.targetSpring;
    work.targetSpring = IkLink{};
    work.targetSpring.stiffness = kTargetStiffness;
    work.targetSpring.damping = kTargetDamping;
    work.targetPointer = &work.target;
    work.pulledHandle = nullptr;
    work.guideShown = false;
}

// ---- small vector arithmetic in floats ----------------------------------------------

Vector3 Minus(const Vector3& a, const Vector3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Vector3 Plus(const Vector3& a, const Vector3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

Vector3 Times(float s, const Vector3& v) {
    return {s * v.x, s * v.y, s * v.z};
}

float Dot(const Vector3& a, const Vector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

float Length(const Vector3& v) {
    return std::sqrt(Dot(v, v));
}

Vector3 Translation(const Matrix4x3& m) {
    return {m.m[9], m.m[10], m.m[11]};
}

Vector3 Transformed(const Matrix4x3& m, Vector3 p) {
    return TransformPoint(m, p);
}

Vector3 Load(const float* v) {
    return {v[0], v[1], v[2]};
}

void Store(float* v, const Vector3& value) {
    v[0] = value.x;
    v[1] = value.y;
    v[2] = value.z;
}

// ---- chains -------------------------------------------------------------------------

bool Fixed(const IkHandle* handle) {
    return (handle->flags & kHandleFixed) != 0;
}

bool EndsChain(const IkLink* link) {
    constexpr std::uint16_t kEnd = kHandleChainEnd | kHandleLocked;
    return (link->flags & kLinkLast) != 0 || (link->end->flags & kEnd) == kEnd;
}

// Visits the links of the chain from `first` in order with their index; the count visited.
template <class Visit> int ForEachInChain(IkLink* first, Visit visit) {
    int count = 0;
    for (IkLink* link = first; link != nullptr && count < kMaxChainLinks;
         link = link->nextInChain) {
        if (link->start == nullptr || link->end == nullptr)
            break;
        visit(link, count);
        ++count;
        if (EndsChain(link))
            break;
    }
    return count;
}

// The owner of every handle of the chain from `first` to its last link becomes `owner`.
void GiveChainTo(IkLink* first, Segment* owner) {
    ForEachInChain(first, [owner](IkLink* link, int) {
        link->start->segment = owner;
        link->end->segment = owner;
    });
}

// The first link of the chain the link belongs to: its owner's.
IkLink* FirstOfChain(const IkLink* link) {
    const Segment* owner = link->start != nullptr ? link->start->segment : nullptr;
    return owner != nullptr ? owner->ikLink : nullptr;
}

// ---- forces -------------------------------------------------------------------------

// The force of a damped spring along delta, of length `length`, whose ends part at
// `relativeVelocity`: damping that would push the same way as the spring only halves it.
float SpringMagnitude(const Vector3& delta, float length, const Vector3& relativeVelocity,
                      const IkLink& spring) {
    const float stretch = (length - spring.length) * spring.stiffness;
    if (spring.damping == 0.0f)
        return stretch;
    const float damping = Dot(relativeVelocity, delta) / length * spring.damping;
    return damping * stretch <= 0.0f ? stretch + damping : 0.5f * stretch;
}

void AddLinkSpring(const IkLink& link) {
    IkHandle& start = *link.start;
    IkHandle& end = *link.end;
    const Vector3 delta = Minus(start.position, end.position);
    const float length = Length(delta);
    if (length == 0.0f)
        return;
    const float f = SpringMagnitude(delta, length, Minus(start.velocity, end.velocity), link);
    const Vector3 force = Times(-f / length, delta);
    if (!Fixed(&start))
        start.acceleration = Plus(start.acceleration, force);
    if (!Fixed(&end))
        end.acceleration = Minus(end.acceleration, force);
}

void AddTargetPull(IkWork& work) {
    IkHandle& pulled = *work.pulledHandle;
    pulled.acceleration = Times(-work.drag, pulled.velocity);
    const Vector3 delta = Minus(work.target.position, pulled.position);
    const float length = Length(delta);
    if (length == 0.0f)
        return;
    const float f = SpringMagnitude(delta, length, Minus(work.target.velocity, pulled.velocity),
                                    work.targetSpring);
    if (!Fixed(&pulled))
        pulled.acceleration = Plus(pulled.acceleration, Times(f / length, delta));
}

// ---- the solver's arrays ------------------------------------------------------------

int StateSize(int joints) {
    return kStatePerJoint * joints;
}

float* AllocFloats(std::size_t count) {
    return static_cast<float*>(PoolAlloc(count * sizeof(float)));
}

bool GrowArrays(IkWork& work, int joints, int links) {
    IkArrays& a = work.arrays;
    if (a.state != nullptr && joints <= work.jointCapacity && links <= work.linkCapacity)
        return true;
    FreeIkArrays(work);
    const auto state = static_cast<std::size_t>(StateSize(joints) + kStatePerJoint);
    const auto columns = static_cast<std::size_t>(3 * joints);
    const auto rows = static_cast<std::size_t>(links);
    float** arrays[] = {&a.state,         &a.derivatives, &a.errors,          &a.jacobian,
                        &a.jacobianRate,  &a.constraints, &a.constraintRates, &a.velocities,
                        &a.accelerations, &a.multipliers, &a.scratch};
    const std::size_t sizes[] = {
        state, state,   state,   rows * columns, rows * columns,          rows,
        rows,  columns, columns, rows,           kAdaptiveScratch * state};
    for (std::size_t i = 0; i < std::size(arrays); ++i) {
        *arrays[i] = AllocFloats(sizes[i]);
        if (*arrays[i] == nullptr) {
            FreeIkArrays(work);
            return false;
        }
    }
    work.jointCapacity = static_cast<std::int16_t>(joints);
    work.linkCapacity = static_cast<std::int16_t>(links);
    return true;
}

// Each free end handle of the chain takes its position and velocity from y, and the target
// its own after them.
void LoadState(IkWork& work, const float* y) {
    const int links = ForEachInChain(DraggedChain(work), [y](IkLink* link, int i) {
        IkHandle* h = link->end;
        if (Fixed(h))
            return;
        h->position = Load(y + kStatePerJoint * i);
        h->velocity = Load(y + kStatePerJoint * i + 3);
    });
    work.target.position = Load(y + kStatePerJoint * links);
    work.target.velocity = Load(y + kStatePerJoint * links + 3);
}

void DerivativesOfWork(void* context, float x, const float* y, float* dydx) {
    IkDerivatives(*static_cast<IkWork*>(context), x, y, dydx);
}

// ---- walks --------------------------------------------------------------------------

class HandlePlacer final : public PoseVisitor {
public:
    HandlePlacer(int mode, bool finalCall) : mode(mode), finalCall(finalCall) {}

    // After the children, so that a bone whose tip is its child's joint sees the joint where
    // it now is.
    bool Leave(Segment* segment, const PoseParent&, const SegmentPlacement& placement) override {
        PlaceBoneHandles(segment, placement.posed, mode, finalCall);
        return true;
    }

private:
    int mode;
    bool finalCall;
};

class PosedMatrixFinder final : public PoseVisitor {
public:
    explicit PosedMatrixFinder(const Segment* wanted) : wanted(wanted) {}

    bool Enter(Segment* segment, const PoseParent&, SegmentPlacement& placement) override {
        if (segment != wanted)
            return true;
        posed = placement.posed;
        found = true;
        return false;
    }

    Matrix4x3 posed = IdentityMatrix;
    bool found = false;

private:
    const Segment* wanted;
};

bool FindPosedMatrix(Figure* figure, const Segment* segment, float frame, Matrix4x3& posed) {
    PosedMatrixFinder finder(segment);
    WalkPosedTree(figure->root, PoseParent{}, frame, true, finder);
    posed = finder.posed;
    return finder.found;
}

// Whether a handle takes a new place in the mode.
bool Takes(const IkHandle* handle, int mode, bool finalCall) {
    switch (mode) {
    case kPlaceAllHandles:
        return true;
    case kPlaceChainStarts:
        return (handle->flags & kHandleChainStart) != 0;
    default:
        return (handle->flags & kHandleAnchored) == 0 || finalCall;
    }
}

// ---- dropping records ---------------------------------------------------------------

bool TreeHolds(const Segment* first, const Segment* segment) {
    for (const Segment* s = first; s != nullptr; s = s->nextSibling)
        if (s == segment || TreeHolds(s->firstChild, segment) ||
            TreeHolds(s->subFigureRoot, segment))
            return true;
    return false;
}

struct Naming {
    const Segment* segment;
    bool withSubtree;

    bool Names(const Segment* s) const {
        if (s == nullptr)
            return false;
        return s == segment || (withSubtree && (TreeHolds(segment->firstChild, s) ||
                                                TreeHolds(segment->subFigureRoot, s)));
    }
};

bool Held(const IkWork& work, const IkHandle* handle) {
    for (const IkLink* l = work.links; l != nullptr; l = l->next)
        if (l->start == handle || l->end == handle)
            return true;
    return false;
}

void ForgetLink(IkWork& work, const IkLink* link) {
    if (link->segment != nullptr && link->segment->ikLink == link)
        link->segment->ikLink = nullptr;
    for (IkLink* l = work.links; l != nullptr; l = l->next)
        if (l->nextInChain == link)
            l->nextInChain = nullptr;
    for (IkHandle* h = work.handles; h != nullptr; h = h->next)
        if (h->link == link)
            h->link = nullptr;
}

void ForgetHandle(IkWork& work, const IkHandle* handle) {
    if (work.draggedHandle == handle)
        work.draggedHandle = nullptr;
    if (work.pulledHandle == handle)
        work.pulledHandle = nullptr;
}

void DropNamed(IkWork& work, const Naming& naming) {
    // The links first, while every handle they hang on is still there to look at.
    for (IkLink** at = &work.links; *at != nullptr;) {
        IkLink* l = *at;
        const bool named = naming.Names(l->segment) || naming.Names(l->parentSegment) ||
                           (l->start != nullptr && naming.Names(l->start->segment)) ||
                           (l->end != nullptr && naming.Names(l->end->segment));
        if (!named) {
            at = &l->next;
            continue;
        }
        *at = l->next;
        ForgetLink(work, l);
        delete l;
    }
    for (IkHandle** at = &work.handles; *at != nullptr;) {
        IkHandle* h = *at;
        if (!naming.Names(h->segment) && Held(work, h)) {
            at = &h->next;
            continue;
        }
        *at = h->next;
        ForgetHandle(work, h);
        delete h;
    }
}

// ---- chains after a drag ------------------------------------------------------------

Vector3 EvaluatedOffset(const Segment* segment, float frame) {
    Vector3 offset = segment->position;
    if (const ChannelSet* set = SkeletalSetOf(segment))
        offset = Plus(offset, Vector3{ChannelValueAt(set, 0, frame), ChannelValueAt(set, 1, frame),
                                      ChannelValueAt(set, 2, frame)});
    return offset;
}

// The segment's chain continues its parent's: the parent's tip handle gives way to the
// segment's joint.
void JoinChain(IkWork& work, IkLink* link, IkLink* parentLink) {
    IkHandle* unused = parentLink->end;
    link->start->flags &= static_cast<std::uint16_t>(~kHandleChainStart);
    link->start->link = parentLink;
    parentLink->flags &= static_cast<std::uint16_t>(~kLinkLast);
    parentLink->end = link->start;
    parentLink->nextInChain = link;
    GiveChainTo(link, parentLink->start->segment);
    if (unused != link->start)
        RemoveIkHandle(work, unused);
}

// The segment starts a chain of its own; the parent's bone ends in a handle at its tip.
bool SplitChain(IkWork& work, IkLink* link, IkLink* parentLink, const Vector3& parentTip) {
    IkHandle* tip = AllocIkHandle(work);
    if (tip == nullptr)
        return false;
    tip->segment = parentLink->start->segment;
    tip->position = parentTip;
    tip->link = parentLink;
    link->start->flags |= kHandleChainStart;
    link->start->link = link;
    parentLink->flags |= kLinkLast;
    parentLink->nextInChain = nullptr;
    parentLink->end = tip;
    GiveChainTo(link, link->segment);
    return true;
}

} // namespace

// ---- records ------------------------------------------------------------------------

IkHandle* AllocIkHandle(IkWork& work) {
    auto* handle = new IkHandle;
    if (handle == nullptr)
        return nullptr;
    handle->weight = work.handleWeight;
    handle->next = work.handles;
    work.handles = handle;
    return handle;
}

IkLink* AllocIkLink(IkWork& work) {
    auto* link = new IkLink;
    if (link == nullptr)
        return nullptr;
    link->stiffness = work.linkStiffness;
    link->damping = work.linkDamping;
    link->next = work.links;
    work.links = link;
    return link;
}

void RemoveIkHandle(IkWork& work, IkHandle* handle) {
    for (IkHandle** at = &work.handles; *at != nullptr; at = &(*at)->next) {
        if (*at == handle) {
            *at = handle->next;
            ForgetHandle(work, handle);
            delete handle;
            return;
        }
    }
}

void FreeIkHandles(IkWork& work) {
    for (IkHandle* h = work.handles; h != nullptr;) {
        IkHandle* next = h->next;
        delete h;
        h = next;
    }
    work.handles = nullptr;
    work.draggedHandle = nullptr;
    work.pulledHandle = nullptr;
}

void FreeIkLinks(IkWork& work) {
    for (IkLink* l = work.links; l != nullptr;) {
        IkLink* next = l->next;
        if (l->segment != nullptr && l->segment->ikLink == l)
            l->segment->ikLink = nullptr;
        delete l;
        l = next;
    }
    work.links = nullptr;
}

void FreeIkArrays(IkWork& work) {
    IkArrays& a = work.arrays;
    for (float** array :
         {&a.state, &a.derivatives, &a.errors, &a.jacobian, &a.jacobianRate, &a.constraints,
          &a.constraintRates, &a.velocities, &a.accelerations, &a.multipliers, &a.scratch}) {
        PoolFree(*array);
        *array = nullptr;
    }
    work.jointCapacity = 0;
    work.linkCapacity = 0;
}

void FreeIkLists(IkWork& work) {
    FreeIkHandles(work);
    FreeIkLinks(work);
    FreeIkArrays(work);
}

IkWork* FigureIkWork(Figure* figure) {
    if (figure->ikWork == nullptr) {
        figure->ikWork = new IkWork;
        if (figure->ikWork != nullptr)
            figure->ikWork->figure = figure;
    }
    return figure->ikWork;
}

void FreeFigureIkRecords(Figure* figure) {
    if (figure->ikWork != nullptr) {
        ReleaseWork(*figure->ikWork);
        figure->ikWork->figure = figure;
    }
}

void FreeFigureIkWork(Figure* figure) {
    if (figure->ikWork == nullptr)
        return;
    ReleaseWork(*figure->ikWork);
    delete figure->ikWork;
    figure->ikWork = nullptr;
}

void DropIkRecordsOf(const Segment* segment, bool withSubtree) {
    const Naming naming{segment, withSubtree};
    for (IkWork* work = holders; work != nullptr; work = work->nextHolder)
        DropNamed(*work, naming);
}

// ---- set-up -------------------------------------------------------------------------

Vector3 BoneTip(const Segment* segment) {
    const Vector3& lo = segment->boundsMin;
    const Vector3& hi = segment->boundsMax;
    if (segment->cogRotation.x == 0.0f)
        return {0.0f, std::fabs(lo.y) > std::fabs(hi.y) ? lo.y : hi.y, 0.0f};
    // The farthest bound on any axis, turned back into the bone's frame.
    const Vector3 candidates[] = {{0.0f, hi.y, 0.0f}, {0.0f, lo.y, 0.0f}, {hi.x, 0.0f, 0.0f},
                                  {lo.x, 0.0f, 0.0f}, {0.0f, 0.0f, hi.z}, {0.0f, 0.0f, lo.z}};
    const float magnitudes[] = {std::fabs(hi.y), std::fabs(lo.y), std::fabs(hi.x),
                                std::fabs(lo.x), std::fabs(hi.z), std::fabs(lo.z)};
    int farthest = 0;
    for (int i = 1; i < 6; ++i)
        if (magnitudes[i] > magnitudes[farthest])
            farthest = i;
    Matrix4x3 back;
    TransposeRotation(segment->baseMatrix, back);
    Vector3 turned = candidates[farthest];
    TranslateRotatePoint(back, turned);
    const float m = magnitudes[farthest];
    return {0.0f, turned.y <= 0.0f ? -m : m, 0.0f};
}

bool BuildIkLink(IkWork& work, Segment* segment, Segment* parent, Segment* owner,
                 const Matrix4x3& posed) {
    IkHandle* start = AllocIkHandle(work);
    IkLink* link = start != nullptr ? AllocIkLink(work) : nullptr;
    if (link == nullptr)
        return false;
    start->segment = owner;
    if (segment == owner)
        start->flags |= kHandleChainStart;
    start->position = Translation(posed);
    start->link = link;
    link->start = start;
    link->segment = segment;
    link->parentSegment = parent;
    segment->ikLink = link;

    const Segment* child = SegmentBelow(segment);
    IkLink* childLink = child != nullptr ? child->ikLink : nullptr;
    Vector3 d{0.0f, -1.0f, 0.0f};
    IkHandle* end = nullptr;
    if (childLink != nullptr && childLink->start != nullptr) {
        end = childLink->start;
        d = Plus(child->position, child->pose.translation);
        d.Normalize();
        // A child off the bone's axis begins a chain of its own.
        if (std::fabs(d.y) < kChainStraightness) {
            GiveChainTo(childLink, childLink->segment);
            end->flags |= kHandleChainStart;
            end->link = childLink;
        }
    }
    if (end != nullptr && (end->flags & kHandleChainStart) != 0) {
        link->flags |= kLinkLast;
        end = nullptr;
    } else if (end != nullptr) {
        link->nextInChain = childLink;
    }
    if (end == nullptr) {
        end = AllocIkHandle(work);
        if (end == nullptr)
            return false;
        end->segment = owner;
        end->position = Transformed(posed, BoneTip(segment));
    }
    link->end = end;
    end->link = link;
    if (d.y > 0.0f)
        link->flags |= kLinkPointsUp;
    link->length = Length(Minus(end->position, start->position));
    return true;
}

bool BuildIkChains(IkWork& work, Segment* first, const PoseParent& parent, Segment* owner,
                   float frame) {
    for (Segment* s = first; s != nullptr; s = s->nextSibling) {
        Segment* chainOwner = s == first ? owner : s;
        SegmentPlacement placement;
        PoseSegment(s, parent, frame, true, placement);
        if (Segment* below = SegmentBelow(s);
            below != nullptr &&
            !BuildIkChains(work, below, ChildParent(s, placement), chainOwner, frame))
            return false;
        if (!BuildIkLink(work, s, parent.segment, chainOwner, placement.posed))
            return false;
    }
    return true;
}

bool ComputeRestPose(Figure* figure, ActionEditState* state) {
    state->ik = FigureIkWork(figure);
    if (state->ik == nullptr)
        return false;
    IkWork& work = *state->ik;
    ReleaseWork(work);
    ResetWork(work);
    work.figure = figure;
    Hold(&work);
    if (figure->root == nullptr ||
        BuildIkChains(work, figure->root, PoseParent{}, figure->root, state->currentFrame))
        return true;
    FreeIkHandles(work);
    FreeIkLinks(work);
    return false;
}

// ---- placing handles ----------------------------------------------------------------

void PlaceBoneHandles(Segment* segment, const Matrix4x3& posed, int mode, bool finalCall) {
    IkLink* link = segment->ikLink;
    if (link == nullptr || link->start == nullptr || link->end == nullptr)
        return;
    IkHandle* start = link->start;
    IkHandle* end = link->end;
    const Vector3 joint = Translation(posed);
    const Vector3 moved = Minus(joint, start->position);
    const bool startTakes = Takes(start, mode, finalCall);
    const bool endTakes = Takes(end, mode, finalCall);
    if (startTakes)
        start->position = joint;
    if (mode == kPlaceWhileDragging && (link->flags & kLinkEndFollowsStart) != 0) {
        // The bone keeps its vector.
        if (startTakes && endTakes)
            end->position = Plus(end->position, moved);
    } else if (endTakes) {
        const bool tipIsNextJoint = (link->flags & kLinkLast) == 0 && link->nextInChain != nullptr;
        if (!tipIsNextJoint)
            end->position = Transformed(posed, BoneTip(segment));
    }
    if (mode == kPlaceAllHandles || (mode == kPlaceWhileDragging && startTakes && endTakes))
        link->length = Length(Minus(end->position, start->position));
}

void ComputeBoneMatrices(Figure* figure, ActionEditState* state, int mode, bool finalCall) {
    HandlePlacer placer(mode, finalCall);
    WalkPosedTree(figure->root, PoseParent{}, state->currentFrame, true, placer);
}

void UpdateSkeleton(Figure* figure, ActionEditState* state) {
    ComputeBoneMatrices(figure, state, kPlaceAllHandles);
}

// ---- the solver ---------------------------------------------------------------------

IkLink* DraggedChain(const IkWork& work) {
    const IkHandle* dragged = work.draggedHandle;
    if (dragged == nullptr || dragged->segment == nullptr)
        return nullptr;
    return dragged->segment->ikLink;
}

int CountChainJoints(const IkWork& work) {
    const int links = ForEachInChain(DraggedChain(work), [](IkLink*, int) {});
    return links == 0 ? 0 : links + 1;
}

void IkForces(IkWork& work) {
    IkLink* first = DraggedChain(work);
    if (first == nullptr || first->start == nullptr)
        return;
    first->start->acceleration = ZeroVector;
    const float drag = work.drag;
    ForEachInChain(first, [drag](IkLink* link, int) {
        IkHandle* end = link->end;
        if (!Fixed(end))
            end->acceleration = Times(-drag, end->velocity);
    });
    ForEachInChain(first, [](IkLink* link, int) { AddLinkSpring(*link); });
    if (work.pulledHandle != nullptr)
        AddTargetPull(work);
}

float LinkConstraint(const IkLink& link) {
    return Length(Minus(link.start->position, link.end->position)) - link.length;
}

bool LinkJacobian(const IkLink& link, Vector3& start) {
    const Vector3 delta = Minus(link.start->position, link.end->position);
    const float length = Length(delta);
    if (length == 0.0f) {
        start = ZeroVector;
        return false;
    }
    start = Times(1.0f / length, delta);
    return true;
}

float LinkConstraintRate(const IkLink& link) {
    Vector3 u;
    if (!LinkJacobian(link, u))
        return 0.0f;
    return Dot(Minus(link.start->velocity, link.end->velocity), u);
}

bool LinkJacobianRate(const IkLink& link, Vector3& start) {
    const Vector3 delta = Minus(link.start->position, link.end->position);
    const float lengthSquared = Dot(delta, delta);
    if (lengthSquared == 0.0f) {
        start = ZeroVector;
        return false;
    }
    const Vector3 parting = Minus(link.start->velocity, link.end->velocity);
    const Vector3 across = Minus(parting, Times(Dot(delta, parting) / lengthSquared, delta));
    start = Times(1.0f / std::sqrt(lengthSquared), across);
    return true;
}

void IkConstraintForces(IkWork& work) {
    IkLink* first = DraggedChain(work);
    const int links = work.linkCount;
    IkArrays& a = work.arrays;
    if (first == nullptr || links <= 0 || a.jacobian == nullptr)
        return;
    const int columns = 3 * (links + 1);
    // Block 0 is the chain's first joint, which stays where it is.
    Store(a.velocities, ZeroVector);
    Store(a.accelerations, ZeroVector);
    ForEachInChain(first, [&a, links](IkLink* link, int i) {
        if (i >= links)
            return;
        Store(a.velocities + 3 * (i + 1), link->end->velocity);
        Store(a.accelerations + 3 * (i + 1), link->end->acceleration);
    });
    ForEachInChain(first, [&a, links, columns](IkLink* link, int i) {
        if (i >= links)
            return;
        float* row = a.jacobian + i * columns;
        float* rateRow = a.jacobianRate + i * columns;
        std::fill(row, row + columns, 0.0f);
        std::fill(rateRow, rateRow + columns, 0.0f);
        a.constraints[i] = LinkConstraint(*link);
        Vector3 u;
        Vector3 w;
        // A bone whose ends coincide has no direction to hold: it is left out.
        if (!LinkJacobian(*link, u) || !LinkJacobianRate(*link, w)) {
            a.constraintRates[i] = 0.0f;
            a.multipliers[i] = 0.0f;
            return;
        }
        a.constraintRates[i] = LinkConstraintRate(*link);
        const int startBlock = 3 * i;
        const int endBlock = 3 * (i + 1);
        if (i > 0 && !Fixed(link->start)) {
            Store(row + startBlock, u);
            Store(rateRow + startBlock, w);
        }
        if (!Fixed(link->end)) {
            Store(row + endBlock, Times(-1.0f, u));
            Store(rateRow + endBlock, Times(-1.0f, w));
        }
        float lambda = -kLengthFeedback * a.constraints[i] - kRateFeedback * a.constraintRates[i];
        for (int j = startBlock; j < endBlock + 3; ++j)
            lambda -= rateRow[j] * a.velocities[j] + row[j] * a.accelerations[j];
        a.multipliers[i] = lambda;
    });
    for (int i = 0; i < links; ++i) {
        const float* row = a.jacobian + i * columns;
        for (int j = 3 * i; j < 3 * (i + 2); ++j)
            a.accelerations[j] += row[j] * a.multipliers[i];
    }
    ForEachInChain(first, [&a, links](IkLink* link, int i) {
        if (i < links && !Fixed(link->end))
            link->end->acceleration = Load(a.accelerations + 3 * (i + 1));
    });
}

void IkDerivatives(IkWork& work, float, const float* y, float* dydx) {
    LoadState(work, y);
    IkForces(work);
    IkConstraintForces(work);
    const int links = ForEachInChain(DraggedChain(work), [dydx](IkLink* link, int i) {
        float* d = dydx + kStatePerJoint * i;
        const IkHandle* h = link->end;
        Store(d, Fixed(h) ? ZeroVector : h->velocity);
        Store(d + 3, Fixed(h) ? ZeroVector : h->acceleration);
    });
    Store(dydx + kStatePerJoint * links, work.target.velocity);
    Store(dydx + kStatePerJoint * links + 3, work.target.acceleration);
}

int SolveIk(IkWork& work) {
    IkLink* first = DraggedChain(work);
    const int joints = CountChainJoints(work);
    if (first == nullptr || joints == 0)
        return 0;
    if (!GrowArrays(work, joints, joints - 1))
        return 0;
    work.jointCount = static_cast<std::int16_t>(joints);
    work.linkCount = static_cast<std::int16_t>(joints - 1);
    IkArrays& a = work.arrays;
    const int links = ForEachInChain(first, [&a](IkLink* link, int i) {
        float* y = a.state + kStatePerJoint * i;
        Store(y, link->end->position);
        Store(y + 3, link->end->velocity);
    });
    Store(a.state + kStatePerJoint * links, work.target.position);
    Store(a.state + kStatePerJoint * links + 3, work.target.velocity);
    const int n = StateSize(joints);
    IkDerivatives(work, work.time, a.state, a.derivatives);
    AdaptiveStep step;
    IntegrateAdaptive(a.state, a.derivatives, n, work.time, work.step, kStepAccuracy, a.errors,
                      a.scratch, step, DerivativesOfWork, &work);
    work.step = step.next;
    // The new state, or the one the step started from when it was refused: the trial states
    // of the step's stages must not stay in the handles.
    LoadState(work, a.state);
    return 1;
}

float ChainError(const IkWork& work) {
    float error = 0.0f;
    ForEachInChain(DraggedChain(work),
                   [&error](IkLink* link, int) { error += std::fabs(LinkConstraint(*link)); });
    return error;
}

int SolveIkIterated(IkWork& work) {
    work.pulledHandle = nullptr;
    int steps = 0;
    while (steps < kMaxRelaxationSteps && SolveIk(work) != 0) {
        ++steps;
        if (ChainError(work) <= kRelaxedErrorPerLink * static_cast<float>(work.linkCount))
            break;
    }
    return steps;
}

// ---- chains after a drag ------------------------------------------------------------

bool UpdateChainAnchoredFlag(IkLink* first) {
    bool anchored = false;
    int count = 0;
    for (const IkLink* link = first; link != nullptr && count < kMaxChainLinks;
         link = link->nextInChain, ++count) {
        if (link->end == nullptr)
            break;
        if ((link->end->flags & kHandleAnchored) != 0)
            anchored = true;
        if ((link->end->flags & kHandleLocked) != 0)
            break;
    }
    if (anchored)
        first->flags |= kLinkChainAnchored;
    else
        first->flags &= static_cast<std::uint16_t>(~kLinkChainAnchored);
    return anchored;
}

void UpdateBoneOrientation(Figure* figure, ActionEditState* state, Segment* segment) {
    if (state->ik == nullptr)
        return;
    IkWork& work = *state->ik;
    IkLink* link = segment->ikLink;
    if (work.figure != figure || link == nullptr || link->parentSegment == nullptr ||
        link->start == nullptr)
        return;
    Segment* parent = link->parentSegment;
    IkLink* parentLink = parent->ikLink;
    if (parentLink == nullptr || parentLink->start == nullptr || parentLink->end == nullptr)
        return;
    const float frame = state->currentFrame;
    Matrix4x3 parentPosed = IdentityMatrix;
    bool posed = false;
    Vector3 d;
    if (parent->spineChain != nullptr) {
        UpdateSkeleton(figure, state);
        UpdateFigurePose(figure, frame, true);
        posed = FindPosedMatrix(figure, parent, frame, parentPosed);
        Matrix4x3 back;
        TransposeRotation(parentPosed, back);
        d = Transformed(back, Minus(parentLink->end->position, parentLink->start->position));
    } else {
        d = EvaluatedOffset(segment, frame);
    }
    d.Normalize();
    const bool straight = std::fabs(d.y) >= kChainStraightness;
    const bool startsChain = (link->start->flags & kHandleChainStart) != 0;
    if (straight && startsChain && (parentLink->flags & kLinkLast) != 0 &&
        SegmentBelow(parent) == segment) {
        JoinChain(work, link, parentLink);
    } else if (!straight && !startsChain && parentLink->end == link->start) {
        if (!posed)
            FindPosedMatrix(figure, parent, frame, parentPosed);
        if (!SplitChain(work, link, parentLink, Transformed(parentPosed, BoneTip(parent))))
            return;
        UpdateChainAnchoredFlag(link);
    } else {
        return;
    }
    if (IkLink* chain = FirstOfChain(parentLink))
        UpdateChainAnchoredFlag(chain);
}
