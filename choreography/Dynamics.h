#pragma once
// A figure's rigid-body record for dynamics, owned by the figure.
//
// During the record's frame ranges the figure is a body of the simulation: it falls, meets
// the other figures and bounces, and what it does is keyed into its rigid set, which then
// places the figure instead of its path. The record keeps the body's mass, bounce and
// ranges, its state while a simulation runs, and the contacts of the last frame simulated.
//
// Orientations are quaternions whose rotation (BodyRotation) takes the body's axes into the
// scene's, as a figure's placement matrix turns its points.

#include "base/Matrix3.h"
#include "base/Matrix4x3.h"
#include "base/Memory.h"
#include "base/Quaternion.h"
#include "base/Vector3.h"

#include <cstdint>

class Figure;
struct ChannelSet;
struct DynamicsRecord;

// The set the simulation keys the rigid motion into: position x, y, z, then the orientation
// x, y, z, w, every default 0.
inline constexpr std::uint8_t kChannelKindRigid = 17;
inline constexpr std::uint8_t kRigidChannelCount = 7;
inline constexpr const char* kRigidSetName = "Rigid Channel";

// A range end that stands for the end of the scene, shown and typed as "End".
inline constexpr float kOpenRangeEnd = 1e24f;
// A new record's mass and bounce.
inline constexpr float kDefaultBodyMass = 22.5f;
inline constexpr float kDefaultBounce = 0.5f;

// One frame range the body is simulated over.
struct DynamicsRange : PoolRecord {
    DynamicsRange* next = nullptr;
    float first = 0.0f;
    float last = 0.0f;
};

// A contact of a body with another one at a frame: the normal points from B towards A.
struct ContactPair : PoolRecord {
    DynamicsRecord* bodyA = nullptr;
    // Null once the temporary body it was has gone with its frame.
    DynamicsRecord* bodyB = nullptr;
    Vector3 point;
    Vector3 normal;
    ContactPair* next = nullptr;
};

struct DynamicsRecord : PoolRecord {
    // A body of the default mass and bounce, without ranges, rigid set or state.
    DynamicsRecord();
    // Frees the ranges, the rigid set and the contacts.
    ~DynamicsRecord();
    DynamicsRecord(const DynamicsRecord&) = delete;
    DynamicsRecord& operator=(const DynamicsRecord&) = delete;

    // 0: the body cannot move.
    float inverseMass = 0.0f;
    // Diagonal: a solid box 300 wide, 500 high and 150 deep of the body's mass.
    Matrix3 bodyInertia;
    Matrix3 inverseBodyInertia;
    Vector3 position;
    Quaternion orientation;
    Vector3 linearMomentum;
    Vector3 angularMomentum;
    // R x inverse body inertia x R transposed.
    Matrix3 inverseWorldInertia;
    Matrix3 rotation;
    Vector3 velocity;
    Vector3 angularVelocity;
    // Accumulated for a step.
    Vector3 force;
    Vector3 torque;
    DynamicsRange* ranges = nullptr; // owned, in file order
    // The list of one frame's temporary obstacle bodies.
    DynamicsRecord* next = nullptr;
    Figure* figure = nullptr;
    // "Rigid Channel"; owned.
    ChannelSet* rigidSet = nullptr;
    // The contact pairs of the last frame simulated, and that frame; owned.
    ContactPair* contacts = nullptr;
    float contactFrame = 0.0f;
    // Restitution, 0 to 1; the file and the dialog give it in percent.
    float bounce = kDefaultBounce;
    // The mass as it was set, which the file and the dialog show; 0 cannot move.
    float mass = 0.0f;
};

// An end within 100 of kOpenRangeEnd, or beyond it: the end of the scene.
bool IsOpenRangeEnd(float last);
// One range has first <= frame < last: the body moves at the frame.
bool BodyActiveAt(const DynamicsRecord& body, float frame);
// One range has first < frame <= last: the rigid set places the figure at the frame.
bool RangesPlaceFigureAt(const DynamicsRecord& body, float frame);

// The first range is 1 .. length; a further one starts after the last one's end and ends at
// the length, or 10 frames later when it does not start before the length. The new range,
// or null when it cannot be had.
DynamicsRange* AddFrameRange(DynamicsRecord& body, std::int16_t length);
// Takes the range out of the record and frees it; false when the record has no such range.
bool RemoveFrameRange(DynamicsRecord& body, DynamicsRange* range);
int FrameRangeCount(const DynamicsRecord& body);

// The inverse mass and both inertia matrices for the mass; a mass of 0 makes the body
// immovable, every inverse 0.
void SetMass(DynamicsRecord& body, float mass);
void FreeContactPairs(DynamicsRecord& body);

// The rotation of an orientation, the body's axes into the scene's; and the orientation of
// such a rotation.
Matrix3 BodyRotation(const Quaternion& orientation);
Quaternion OrientationOfRotation(const Matrix3& rotation);
// The 3 x 3 part of a placement and the placement of a rotation and a position.
Matrix3 RotationOfPlacement(const Matrix4x3& placement);
Matrix4x3 PlacementOf(const Matrix3& rotation, const Vector3& position);

// The figure's placement from its rigid set at the frame, when the set exists and a range
// places the figure there; false otherwise.
bool DynamicsPlacementAt(const DynamicsRecord& body, float frame, Matrix4x3& matrix);
