/*
 * Keeps a body's record: its list of frame ranges, the mass and inertia, the contacts, and the
 * conversions between quaternions, rotations and placements. SetMass derives the inverse mass and
 * both inertia matrices together, so the mass should be changed through it. DynamicsPlacementAt
 * reads back what the simulation keyed, in the frames the ranges give to the rigid set.
 */
#include "choreography/Dynamics.h"

#include "action/ChannelSet.h"

#include <cmath>

namespace {

// The box the inertia is taken of: 300 wide, 500 high and 150 deep, its half extents
// squared times four.
constexpr double kWidthSquared = 90000.0;
constexpr double kHeightSquared = 250000.0;
constexpr double kDepthSquared = 22500.0;

// Serves both as the first range's start and as the gap after the range before.
constexpr float kRangeStep = 1.0f;
constexpr float kExtraRange = 10.0f;

Matrix3 Diagonal(double x, double y, double z) {
    Matrix3 m;
    m.FromRows({static_cast<float>(x), 0.0f, 0.0f}, {0.0f, static_cast<float>(y), 0.0f},
               {0.0f, 0.0f, static_cast<float>(z)});
    return m;
}

} // namespace

DynamicsRecord::DynamicsRecord() {
    // Four zeros are no rotation; a real orientation is set when the body is started or made an
    // obstacle.
    orientation.FromComponents(0.0f, 0.0f, 0.0f, 0.0f);
    SetMass(*this, kDefaultBodyMass);
}

DynamicsRecord::~DynamicsRecord() {
    // The head moves on before the delete, so the next pointer is read while the range still
    // exists. The figure and the next record are not owned and stay.
    while (ranges != nullptr) {
        DynamicsRange* range = ranges;
        ranges = range->next;
        delete range;
    }
    FreeChannelSet(&rigidSet, PoolFreeScene);
    FreeContactPairs(*this);
}

bool IsOpenRangeEnd(float last) {
    return static_cast<double>(last) >= static_cast<double>(kOpenRangeEnd) - 100.0;
}

bool BodyActiveAt(const DynamicsRecord& body, float frame) {
    // A range 1 to 10 is active at frames 1 to 9; at 10 there is no further step to take.
    for (const DynamicsRange* r = body.ranges; r != nullptr; r = r->next)
        if (r->first <= frame && frame < r->last)
            return true;
    return false;
}

bool RangesPlaceFigureAt(const DynamicsRecord& body, float frame) {
    // The same range 1 to 10 places the figure at frames 2 to 10. At frame 1 it still stands where
    // its path puts it, which is where the simulation starts from.
    for (const DynamicsRange* r = body.ranges; r != nullptr; r = r->next)
        if (r->first < frame && frame <= r->last)
            return true;
    return false;
}

DynamicsRange* AddFrameRange(DynamicsRecord& body, std::int16_t length) {
    auto* range = new DynamicsRange;
    if (range == nullptr)
        return nullptr;
    // Points at the link to fill rather than at a range, so an empty list needs no case of its
    // own.
    DynamicsRange** tail = &body.ranges;
    const DynamicsRange* last = nullptr;
    while (*tail != nullptr) {
        last = *tail;
        tail = &(*tail)->next;
    }
    const float end = length;
    if (last == nullptr) {
        range->first = kRangeStep;
        range->last = end;
    } else {
        // In a scene of length 100, a range after one ending at 50 becomes 51 to 100; after one
        // ending at 100 it becomes 101 to 111, which keeps the end behind the start.
        range->first = last->last + kRangeStep;
        range->last = range->first < end ? end : range->first + kExtraRange;
    }
    *tail = range;
    return range;
}

bool RemoveFrameRange(DynamicsRecord& body, DynamicsRange* range) {
    // Compares addresses and changes the link that leads to the range, be it the head or another
    // range's next.
    for (DynamicsRange** link = &body.ranges; *link != nullptr; link = &(*link)->next) {
        if (*link == range) {
            *link = range->next;
            delete range;
            return true;
        }
    }
    return false;
}

int FrameRangeCount(const DynamicsRecord& body) {
    int count = 0;
    for (const DynamicsRange* r = body.ranges; r != nullptr; r = r->next)
        ++count;
    return count;
}

void SetMass(DynamicsRecord& body, float mass) {
    body.mass = mass;
    // Handled apart because the divisions below would fail. With every inverse 0, no impulse can
    // change the body's velocity.
    if (mass == 0.0f) {
        body.inverseMass = 0.0f;
        body.bodyInertia = Diagonal(0.0, 0.0, 0.0);
        body.inverseBodyInertia = Diagonal(0.0, 0.0, 0.0);
        return;
    }
    // A solid box has m / 12 times the sum of the squares of the two sides across the axis. The
    // default mass of 22.5 gives 1.875 x 272500 = 510937.5 about x.
    const double twelfth = static_cast<double>(mass) / 12.0;
    const auto x = static_cast<float>(twelfth * (kHeightSquared + kDepthSquared));
    const auto y = static_cast<float>(twelfth * (kDepthSquared + kWidthSquared));
    const auto z = static_cast<float>(twelfth * (kWidthSquared + kHeightSquared));
    body.inverseMass = static_cast<float>(1.0 / mass);
    body.bodyInertia = Diagonal(x, y, z);
    body.inverseBodyInertia = Diagonal(1.0 / x, 1.0 / y, 1.0 / z);
}

void FreeContactPairs(DynamicsRecord& body) {
    while (ContactPair* pair = body.contacts) {
        body.contacts = pair->next;
        delete pair;
    }
}

Matrix3 BodyRotation(const Quaternion& orientation) {
    // Matrix3's own form is the transpose of the rotation a placement applies.
    Matrix3 m;
    m.FromQuaternion(orientation);
    Matrix3 turned;
    return m.Transposed(turned);
}

Quaternion OrientationOfRotation(const Matrix3& rotation) {
    Matrix3 transposed;
    rotation.Transposed(transposed);
    Quaternion q;
    return q.FromMatrix(transposed);
}

Matrix3 RotationOfPlacement(const Matrix4x3& placement) {
    const float* m = placement.m;
    Matrix3 r;
    // The nine rotation floats lie row by row in front of the translation at 9 to 11, and
    // PlacementOf writes them back the same way.
    r.FromRows({m[0], m[1], m[2]}, {m[3], m[4], m[5]}, {m[6], m[7], m[8]});
    return r;
}

Matrix4x3 PlacementOf(const Matrix3& rotation, const Vector3& position) {
    Matrix4x3 out = IdentityMatrix;
    for (int i = 0; i < 3; ++i) {
        out.m[3 * i] = rotation.row[i].x;
        out.m[3 * i + 1] = rotation.row[i].y;
        out.m[3 * i + 2] = rotation.row[i].z;
    }
    out.m[9] = position.x;
    out.m[10] = position.y;
    out.m[11] = position.z;
    return out;
}

bool DynamicsPlacementAt(const DynamicsRecord& body, float frame, Matrix4x3& matrix) {
    // The matrix is left as it was when this returns false, so the caller can keep another
    // placement in it.
    if (body.rigidSet == nullptr || !RangesPlaceFigureAt(body, frame))
        return false;
    const ChannelSet* set = body.rigidSet;
    const Vector3 position{ChannelValueAt(set, 0, frame), ChannelValueAt(set, 1, frame),
                           ChannelValueAt(set, 2, frame)};
    Quaternion q;
    // Channels 3 to 6 hold x, y, z, w, the order the simulation keys them in.
    q.FromComponents(ChannelValueAt(set, 3, frame), ChannelValueAt(set, 4, frame),
                     ChannelValueAt(set, 5, frame), ChannelValueAt(set, 6, frame));
    matrix = PlacementOf(BodyRotation(q), position);
    return true;
}
