#include "figure/JointLimits.h"

#include "action/ActionEditState.h"
#include "action/ChannelSet.h"
#include "action/Spine.h"
#include "base/Angles.h"
#include "figure/Figure.h"
#include "figure/IkRecords.h"
#include "figure/Posing.h"
#include "geometry/Segment.h"

#include <cmath>

namespace {

// The float just above 180: a longitude of exactly 180 still turns up to 360.
constexpr float kOppositeTurnLimit = 180.0000153f;
constexpr float kHorizon = 90.0f;
// Limits narrower than this try the opposite longitude even with no room below latitude 0.
constexpr float kNarrowLongitudeRange = 90.0f;

float Outside(float angle, float min, float max) {
    if (angle < min)
        return min - angle;
    if (angle > max)
        return angle - max;
    return 0.0f;
}

float Clamped(float value, float min, float max) {
    ClampToRange(value, min, max);
    return value;
}

float Opposite(float longitude) {
    return longitude < kOppositeTurnLimit ? longitude + 180.0f : longitude - 180.0f;
}

struct Horizontal {
    double x;
    double z;
};

Horizontal Minus(const Horizontal& a, const Horizontal& b) {
    return {a.x - b.x, a.z - b.z};
}

double Cross(const Horizontal& u, const Horizontal& v) {
    return u.x * v.z - u.z * v.x;
}

double Dot(const Horizontal& u, const Horizontal& v) {
    return u.x * v.x + u.z * v.z;
}

// The horizontal part (x, z) of the bone direction of the angles.
Horizontal HorizontalOf(float latitude, float longitude) {
    const double lat = latitude * kRadiansPerDegree;
    const double lon = longitude * kRadiansPerDegree;
    return {-std::sin(lat) * std::sin(lon), std::sin(lat) * std::cos(lon)};
}

// When h lies beyond the edge from p to q (the origin on the other side), the angles of its
// projection onto the edge's line. An edge of no length has no side.
bool ProjectOntoEdge(const Horizontal& h, const Horizontal& p, const Horizontal& q, float& latitude,
                     float& longitude) {
    const Horizontal e = Minus(q, p);
    const double lengthSquared = Dot(e, e);
    if (lengthSquared == 0.0 || Cross(Minus(p, h), e) * Cross(p, e) >= 0.0)
        return false;
    const double t = Dot(Minus(h, p), e) / lengthSquared;
    const Horizontal onEdge{p.x + t * e.x, p.z + t * e.z};
    const double radius = std::sqrt(Dot(onEdge, onEdge));
    // Beyond the unit circle the bone lies in the horizontal plane.
    const double up = std::sqrt(std::max(0.0, 1.0 - radius * radius));
    longitude = static_cast<float>(SafeAtan2(-onEdge.x, onEdge.z)) * kDegreesPerRadian;
    latitude = static_cast<float>(SafeAtan2(radius, up)) * kDegreesPerRadian;
    return true;
}

enum class LimitWalk { kNotReached, kKeyed, kFailed };

bool EndsActiveChain(const Segment* s) {
    const IkLink* link = s->ikLink;
    return link != nullptr && ((link->flags & kLinkLast) != 0 ||
                               (link->end != nullptr && (link->end->flags & kHandleLocked) != 0));
}

class LimitWalker {
public:
    LimitWalker(ActionEditState* state, JointLimitParent* reached)
        : state(state), dragged(state->ik->draggedHandle), frame(state->currentFrame),
          enforce((state->flags & kEnforceConstraints) != 0), reached(reached) {}

    // Down the chain from `s` through the segments below; the later siblings of each segment
    // first.
    LimitWalk Walk(Segment* s, PoseParent parent, bool active) {
        for (; s != nullptr; s = SegmentBelow(s)) {
            if (s->nextSibling != nullptr) {
                const LimitWalk siblings = Walk(s->nextSibling, parent, active);
                if (siblings != LimitWalk::kNotReached)
                    return siblings;
            }
            if (!active && dragged->segment == s) {
                active = true;
                if (reached != nullptr)
                    *reached = JointLimitParent{parent.segment, parent.scale, parent.matrix};
            }
            SegmentPlacement placement;
            BeginSegmentPose(s, parent, frame, frame, true, placement);
            if (active && !KeyBone(s, parent, placement))
                return LimitWalk::kFailed;
            FinishSegmentPose(s, placement);
            if (active && EndsActiveChain(s))
                return LimitWalk::kKeyed;
            parent = ChildParent(s, placement);
        }
        return active ? LimitWalk::kKeyed : LimitWalk::kNotReached;
    }

private:
    // Aims the bone along its two handles, limits and keys the angles, and makes them its
    // local rotation. False when keying failed.
    bool KeyBone(Segment* s, const PoseParent& parent, SegmentPlacement& placement) const {
        const IkLink* link = s->ikLink;
        if (link == nullptr || link->start == nullptr || link->end == nullptr)
            return true;
        float latitude = 0.0f;
        float longitude = 0.0f;
        BoneAnglesOfDirection(BoneDirection(s, parent, *link), latitude, longitude);
        if (enforce)
            ClampJointAngles(latitude, longitude, s->latitudeMin, s->latitudeMax, s->longitudeMin,
                             s->longitudeMax);
        if (!std::isfinite(latitude) || !std::isfinite(longitude))
            return true;
        if (s->skeletalSlot == nullptr && state->actionEntry == nullptr)
            return false;
        if (!SetOrientKeys(s->skeletalSlot, frame, longitude, latitude, s, s->rotation,
                           state->actionEntry))
            return false;
        const ChannelSet* set = SkeletalSetOf(s);
        const float roll = set != nullptr ? ChannelValueAt(set, 9, frame) : s->pose.rotation.z;
        s->pose.rotation = Vector3{latitude, longitude, roll};
        MatrixFromEuler2(placement.rotation, ZeroVector, s->pose.rotation);
        return true;
    }

    // The bone from its start handle to its end handle, in the frame the segment is placed
    // in.
    static Vector3 BoneDirection(const Segment* s, const PoseParent& parent, const IkLink& link) {
        Matrix4x3 frame = parent.matrix;
        if (parent.segment != nullptr && parent.segment->spineChain != nullptr &&
            s->spinePoint != nullptr) {
            Matrix4x3 onSpine;
            MultiplyAffine34(s->spinePoint->matrix, parent.segment->baseMatrix, onSpine);
            MultiplyAffine34(frame, onSpine, frame);
        }
        MultiplyAffine34(frame, s->baseMatrix, frame);
        Matrix4x3 back;
        TransposeRotation(frame, back);
        Vector3 d;
        SubtractVectors(d, link.end->position, link.start->position);
        TransformPoint(back, d);
        d.Normalize();
        if ((link.flags & kLinkPointsUp) != 0)
            NegateVector(d, d);
        return d;
    }

    ActionEditState* state;
    const IkHandle* dragged;
    float frame;
    bool enforce;
    JointLimitParent* reached;
};

} // namespace

float LimitExcess(float angle, float min, float max) {
    const float own = Outside(angle, min, max);
    if (own == 0.0f)
        return 0.0f;
    const float turned = Outside(angle - 360.0f, min, max);
    if (turned == 0.0f)
        return 0.0f;
    return std::min(own, turned);
}

void ClampAngle(float& angle, float min, float max) {
    if (Outside(angle, min, max) == 0.0f)
        return;
    const float turned = angle - 360.0f;
    if (Outside(turned, min, max) == 0.0f) {
        angle = turned;
        return;
    }
    const float own = Clamped(angle, min, max);
    const float turnedClamped = Clamped(turned, min, max);
    angle = std::fabs(turnedClamped - turned) < std::fabs(own - angle) ? turnedClamped : own;
}

void ClampToRange(float& value, float min, float max) {
    if (value < min)
        value = min;
    else if (value > max)
        value = max;
}

void ProjectToLongitudeWedge(float& latitude, float& longitude, float latMin, float latMax,
                             float lonMin, float lonMax) {
    if (lonMin == lonMax) {
        longitude = lonMin;
        return;
    }
    const float a = std::min(latMax, kHorizon);
    const float b = std::max(latMin, -kHorizon);
    const Horizontal h = HorizontalOf(latitude, longitude);
    if (ProjectOntoEdge(h, HorizontalOf(a, lonMin), HorizontalOf(b, lonMax), latitude, longitude))
        return;
    ProjectOntoEdge(h, HorizontalOf(a, lonMax), HorizontalOf(b, lonMin), latitude, longitude);
}

void ClampJointAngles(float& latitude, float& longitude, float latMin, float latMax, float lonMin,
                      float lonMax) {
    if (lonMin >= 0.0f && longitude < 0.0f)
        longitude += 360.0f;
    if (latMin < 0.0f) {
        // The bone may pass through its rest axis: the opposite longitude with the latitude
        // negated is the same direction.
        const float excess = LimitExcess(longitude, lonMin, lonMax);
        if (excess == 0.0f) {
            ClampToRange(latitude, latMin, latMax);
            return;
        }
        const float opposite = Opposite(longitude);
        const float oppositeExcess = LimitExcess(opposite, lonMin, lonMax);
        if (oppositeExcess == 0.0f || oppositeExcess < excess) {
            longitude = opposite;
            latitude = -latitude;
        }
        if (oppositeExcess == 0.0f) {
            ClampToRange(latitude, latMin, latMax);
            return;
        }
        if (std::fabs(latitude) <= kHorizon) {
            ProjectToLongitudeWedge(latitude, longitude, latMin, latMax, lonMin, lonMax);
            ClampToRange(latitude, latMin, latMax);
        } else {
            ClampToRange(latitude, latMin, latMax);
            ClampAngle(longitude, lonMin, lonMax);
        }
        return;
    }
    if (lonMax - lonMin < kNarrowLongitudeRange) {
        const float opposite = Opposite(longitude);
        if (LimitExcess(opposite, lonMin, lonMax) == 0.0f) {
            longitude = opposite;
            latitude = -latitude;
            ClampToRange(latitude, latMin, latMax);
            return;
        }
    }
    ClampToRange(latitude, latMin, latMax);
    ClampAngle(longitude, lonMin, lonMax);
}

int ApplyJointLimits(ActionEditState* state, Segment* first, const Matrix4x3& parentMatrix,
                     const Vector3& parentScale, Segment* parent, JointLimitParent* reached) {
    if (state->ik == nullptr || state->ik->draggedHandle == nullptr)
        return 0;
    LimitWalker walker(state, reached);
    const PoseParent above{parent, parentMatrix, parentScale, IdentityMatrix};
    return walker.Walk(first, above, false) == LimitWalk::kKeyed ? 1 : 0;
}

int EnforceJointLimits(Figure* figure, ActionEditState* state) {
    if (state->ik == nullptr || state->ik->draggedHandle == nullptr)
        return 0;
    JointLimitParent reached;
    const int keyed =
        ApplyJointLimits(state, figure->root, IdentityMatrix, UnitScale, nullptr, &reached);
    figure->changeBits |= kFigureRepose;
    return keyed;
}
