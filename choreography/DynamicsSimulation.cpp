/*
 * Runs the rigid bodies of a scene frame by frame, from frame 1 to the end of the latest range,
 * and keys their motion into the rigid sets. For each frame Simulation poses the scene, starts the
 * bodies whose range begins, gathers contacts, applies an impulse to each movable body, integrates
 * one step and keys the result. Position, orientation and momenta stay in the DynamicsRecords from
 * one frame to the next; velocities and world inertia are derived from them and need
 * UpdateDerivedState after a change. The host, which may be null, is shown the progress and can
 * ask for a stop.
 */
#include "choreography/DynamicsSimulation.h"

#include "action/ChannelSet.h"
#include "base/Memory.h"
#include "base/RungeKutta.h"
#include "choreography/Choreography.h"
#include "choreography/Dynamics.h"
#include "choreography/FigurePlacement.h"
#include "choreography/RenderFrame.h"
#include "choreography/ScenePose.h"
#include "figure/Figure.h"
#include "geometry/Segment.h"
#include "render/ContactSearch.h"
#include "render/RenderTree.h"

#include <cmath>
#include <vector>

namespace {

// The floats of a body in the integrator's state: position, orientation w, x, y, z, linear
// momentum, angular momentum.
constexpr int kStateFloats = 13;
// One integration step covers exactly one frame.
constexpr float kStepSeconds = 1.0f / kSimulationFramesPerSecond;
// The start's turn per frame becomes an angular velocity by this factor, not by the frames a
// second the rest of the simulation uses.
constexpr float kAngularStartFactor = 15.0f * 3.14159f;

Vector3 Cross(const Vector3& a, const Vector3& b) {
    Vector3 out;
    return CrossProduct(out, a, b);
}

Vector3 Apply(const Matrix3& m, const Vector3& v) {
    Vector3 out;
    return Matrix3TimesVector(out, m, v);
}

// R m R transposed.
Matrix3 TurnedBy(const Matrix3& r, const Matrix3& m) {
    // Takes a tensor given along the body's axes into the scene's axes, so the result holds for
    // this one rotation and has to be made again when the body turns.
    Matrix3 rt;
    r.Transposed(rt);
    Matrix3 out;
    MultiplyMatrix3(out, r, m);
    return MultiplyMatrix3(out, out, rt);
}

bool IsFinite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

Figure* TopFigureOf(const Segment* segment) {
    // A hit on a sub-figure's segment counts against the figure at the top, so the whole of it
    // acts as one body. Null when the segment belongs to no figure.
    Figure* figure = segment->figure;
    if (figure == nullptr)
        return nullptr;
    return figure->topFigure != nullptr ? figure->topFigure : figure;
}

// The first frame a run from frame 1 reaches in a range: the range's own first frame, or
// the first whole frame after it, frame 1 for ranges that start before it.
bool RangeStartsAt(const DynamicsRange& range, float frame) {
    if (!(range.first <= frame && frame < range.last))
        return false;
    // For a range from 5.5 to 20, frame 6 starts it, as 5 lies before 5.5, and frame 7 does not. A
    // range from -3 starts at frame 1, the first frame a run visits.
    return frame <= 1.0f || frame - 1.0f < range.first;
}

bool BodyStartsAt(const DynamicsRecord& body, float frame) {
    // Any of the ranges may start here, so a body with two ranges is set off afresh from its path
    // at the second.
    for (const DynamicsRange* r = body.ranges; r != nullptr; r = r->next)
        if (RangeStartsAt(*r, frame))
            return true;
    return false;
}

// The figure's placement at the frame: its position and its turn.
void PlacementAt(const Figure& figure, const ChoreographyRecord& record, float frame,
                 bool useDynamics, Vector3& position, Matrix3& rotation) {
    Matrix4x3 m;
    Vector3 scale;
    ComputeFigurePlacement(IdentityMatrix, figure, frame, record, m, scale, useDynamics);
    // The translation of the matrix is the position; the scale is not used for the body.
    position = {m.m[9], m.m[10], m.m[11]};
    rotation = RotationOfPlacement(m);
}

// The bodies the derivative works on during a step.
constinit DynamicsRecord* const* stepBodies = nullptr;
// The callback has no parameter for the bodies, so they reach it through these two variables.
// Integrate sets them before the step and clears them afterwards, which means two simulations must
// not step at the same time.
constinit int stepBodyCount = 0;

// Works from the values passed in and not from the records' position and momenta, because the
// integrator also asks about trial states between two frames. The records supply the inverse mass
// and the inverse inertia, which stay the same during a step.
int BodyDerivatives(float, const float* values, float* derivatives) {
    for (int i = 0; i < stepBodyCount; ++i) {
        const DynamicsRecord& body = *stepBodies[i];
        const float* s = values + i * kStateFloats;
        float* d = derivatives + i * kStateFloats;
        Quaternion q;
        // The state keeps w before x, y and z, while FromComponents takes it last.
        q.FromComponents(s[4], s[5], s[6], s[3]);
        const Vector3 momentum{s[7], s[8], s[9]};
        const Vector3 angularMomentum{s[10], s[11], s[12]};
        const Vector3 velocity = ScaledVector(momentum, body.inverseMass);
        // Made from the trial orientation, so the spin can change as the body turns even though
        // its angular momentum does not.
        const Matrix3 inverseInertia = TurnedBy(BodyRotation(q), body.inverseBodyInertia);
        const Vector3 spin = Apply(inverseInertia, angularMomentum);
        // The rate of change of an orientation is half the product of the spin, taken as a
        // quaternion with w 0, and the orientation itself.
        Quaternion spinQ;
        spinQ.FromComponents(spin.x, spin.y, spin.z, 0.0f);
        Quaternion turn;
        MultiplyQuaternions(turn, spinQ, q);
        ScaleQuaternion(turn, 0.5, turn);
        Vector3 force;
        // Dividing by the inverse mass multiplies by the mass, which gives the body's weight. An
        // inverse mass of 0 cannot be used here, which is why immovable bodies are kept out of the
        // step.
        DivideVector(force, {0.0f, kGravity, 0.0f}, body.inverseMass);
        // In the order of the state. The rate of the linear momentum is the force, and the last
        // three are 0 because no torque acts between contacts.
        const float out[kStateFloats] = {velocity.x, velocity.y, velocity.z, turn.w,  turn.x,
                                         turn.y,     turn.z,     force.x,    force.y, force.z,
                                         0.0f,       0.0f,       0.0f};
        for (int k = 0; k < kStateFloats; ++k)
            d[k] = out[k];
    }
    return 1;
}

void Pack(const DynamicsRecord& body, float* s) {
    // Unpack and BodyDerivatives index the same layout by number, so a change to the order has to
    // be made in all three.
    const float values[kStateFloats] = {
        body.position.x,       body.position.y,        body.position.z,
        body.orientation.w,    body.orientation.x,     body.orientation.y,
        body.orientation.z,    body.linearMomentum.x,  body.linearMomentum.y,
        body.linearMomentum.z, body.angularMomentum.x, body.angularMomentum.y,
        body.angularMomentum.z};
    for (int k = 0; k < kStateFloats; ++k)
        s[k] = values[k];
}

void Unpack(DynamicsRecord& body, const float* s) {
    body.position = {s[0], s[1], s[2]};
    body.orientation.FromComponents(s[4], s[5], s[6], s[3]);
    body.linearMomentum = {s[7], s[8], s[9]};
    body.angularMomentum = {s[10], s[11], s[12]};
    // The rotation, velocities and world inertia still belong to the state before the step until
    // this runs.
    UpdateDerivedState(body);
}

// Two arrays of the main pool, 13 floats a body each, made again when the count changes.
class StateArrays {
public:
    ~StateArrays() { Free(); }
    // Keeps the arrays while the number of moving bodies stays the same. After a failure both are
    // freed and the count is 0, so a later call with bodies tries again.
    bool Fit(int bodies) {
        if (bodies == count)
            return true;
        Free();
        const auto bytes = static_cast<std::size_t>(bodies) * kStateFloats * sizeof(float);
        state = static_cast<float*>(PoolAlloc(bytes));
        derivative = static_cast<float*>(PoolAlloc(bytes));
        if (state == nullptr || derivative == nullptr) {
            Free();
            return false;
        }
        count = bodies;
        return true;
    }
    void Free() {
        PoolFree(state);
        PoolFree(derivative);
        // Cleared so that the destructor, which calls this after Run already has, does not free
        // the arrays twice.
        state = derivative = nullptr;
        count = 0;
    }
    float* state = nullptr;
    float* derivative = nullptr;

private:
    int count = 0;
};

// One run over a scene. It owns the obstacle bodies and the integrator's arrays, which is why it
// cannot be copied; the other bodies belong to their figures.
class Simulation {
public:
    Simulation(ChoreographyRecord& record, DynamicsHost* host) : record(record), host(host) {}
    ~Simulation() { FreeTemporaries(); }
    Simulation(const Simulation&) = delete;
    Simulation& operator=(const Simulation&) = delete;

    void Run();
    SimulationOutcome outcome;

private:
    bool SimulateFrame(float frame);
    void FindBodyContacts(DynamicsRecord& body, Segment* first, float frame);
    DynamicsRecord* OtherBody(Figure* figure, float frame);
    void FreeTemporaries();
    bool Integrate(float frame);
    bool Key(DynamicsRecord& body, float frame);

    ChoreographyRecord& record;
    DynamicsHost* host;
    // The bodies with a range over the current frame; moving holds those of them with a mass. Both
    // are filled again for each frame.
    std::vector<DynamicsRecord*> active;
    std::vector<DynamicsRecord*> moving;
    // The bodies whose rigid set this run has cleared.
    std::vector<DynamicsRecord*> cleared;
    // Owned obstacles, linked through their next; they are gone before the next frame is posed.
    DynamicsRecord* temporaries = nullptr;
    ContactQuery query;
    StateArrays arrays;
    // Set once the first pose has succeeded; until then the pose is asked to build what it needs.
    bool built = false;
};

void Simulation::FreeTemporaries() {
    while (DynamicsRecord* body = temporaries) {
        temporaries = body->next;
        delete body;
    }
}

DynamicsRecord* Simulation::OtherBody(Figure* figure, float frame) {
    DynamicsRecord* own = figure->dynamics;
    // Uses the test for placing, not the one for moving. With a range 1 to 10, the figure is met
    // at frame 1 as an obstacle where its path has it, and at frame 10 as its own body in the
    // state of its last step.
    if (own != nullptr && RangesPlaceFigureAt(*own, frame))
        return own;
    // One obstacle serves all contacts with the figure in this frame.
    for (DynamicsRecord* t = temporaries; t != nullptr; t = t->next)
        if (t->figure == figure)
            return t;
    auto* obstacle = new DynamicsRecord;
    if (obstacle == nullptr)
        return nullptr;
    // Mass 0 makes every inverse 0, so the obstacle adds nothing to the impulse's denominator and
    // acts as a wall.
    SetMass(*obstacle, 0.0f);
    obstacle->figure = figure;
    // A figure with a record keeps its own bounce even in frames where its ranges do not place it.
    obstacle->bounce = own != nullptr ? own->bounce : kDefaultBounce;
    PlacementAt(*figure, record, frame, true, obstacle->position, obstacle->rotation);
    obstacle->orientation = OrientationOfRotation(obstacle->rotation);
    obstacle->inverseWorldInertia = TurnedBy(obstacle->rotation, obstacle->inverseBodyInertia);
    obstacle->next = temporaries;
    temporaries = obstacle;
    return obstacle;
}

// Each segment after the sub-figure it stands for, or after its children.
void Simulation::FindBodyContacts(DynamicsRecord& body, Segment* first, float frame) {
    for (Segment* s = first; s != nullptr; s = s->nextSibling) {
        FindBodyContacts(body, s->subFigureRoot != nullptr ? s->subFigureRoot : s->firstChild,
                         frame);
        // Tested after the recursion: a hidden segment is left out itself, but what hangs below it
        // has been searched.
        if ((s->displayMode & kDisplayHidden) != 0)
            continue;
        FindContacts(query, RenderTreeRoot(), s, body.figure);
        // Looked up again for each segment, since the calls for its children may have added pairs.
        ContactPair** tail = &body.contacts;
        while (*tail != nullptr)
            tail = &(*tail)->next;
        for (std::size_t i = 0; i < query.contactCount; ++i) {
            const Contact& contact = query.contacts[i];
            Figure* other = TopFigureOf(contact.segment);
            DynamicsRecord* b = other != nullptr ? OtherBody(other, frame) : nullptr;
            if (b == nullptr)
                continue;
            auto* pair = new ContactPair;
            if (pair == nullptr)
                return;
            pair->bodyA = &body;
            pair->bodyB = b;
            pair->point = contact.point;
            pair->normal = contact.normal;
            // Both centres decide the side. With this body at height 100, the other at 0 and a
            // normal of (0, -1, 0), the product is -100 and the normal turns to (0, 1, 0). The
            // impulse relies on the normal pointing towards this body.
            if (DotProduct(pair->normal, VectorDifference(body.position, b->position)) < 0.0)
                NegateVector(pair->normal, pair->normal);
            *tail = pair;
            tail = &pair->next;
        }
    }
}

bool Simulation::Integrate(float frame) {
    // A frame in which every active body is immovable needs no step and is no failure.
    if (moving.empty())
        return true;
    const int n = static_cast<int>(moving.size());
    if (!arrays.Fit(n))
        return false;
    for (int i = 0; i < n; ++i)
        Pack(*moving[i], arrays.state + i * kStateFloats);
    stepBodies = moving.data();
    stepBodyCount = n;
    const float t = frame / kSimulationFramesPerSecond;
    // The step needs the derivatives at its starting point, so they are worked out before it.
    BodyDerivatives(t, arrays.state, arrays.derivative);
    const int stepped = RungeKuttaStep(arrays.state, arrays.derivative, n * kStateFloats, t,
                                       kStepSeconds, arrays.state, BodyDerivatives);
    stepBodies = nullptr;
    stepBodyCount = 0;
    // Leaves before any Unpack, so a failed step does not change the records.
    if (stepped == 0)
        return false;
    for (int i = 0; i < n; ++i) {
        DynamicsRecord& body = *moving[i];
        Unpack(body, arrays.state + i * kStateFloats);
        // Noted in the record for the body; the derivatives above work out the same force for
        // themselves.
        DivideVector(body.force, {0.0f, kGravity, 0.0f}, body.inverseMass);
        body.torque = ZeroVector;
    }
    return true;
}

bool Simulation::Key(DynamicsRecord& body, float frame) {
    // StartBody's caller frees the old set at the start of a run, so the first key usually has to
    // make a new one.
    if (body.rigidSet == nullptr) {
        body.rigidSet =
            CreateChannelSet(kRigidSetName, kRigidChannelCount, kChannelKindRigid, nullptr);
        if (body.rigidSet == nullptr)
            return false;
    }
    const Quaternion& q = body.orientation;
    // The channel order DynamicsPlacementAt reads: position, then x, y, z, w, unlike the
    // integrator's state with w in front.
    const float values[kRigidChannelCount] = {
        body.position.x, body.position.y, body.position.z, q.x, q.y, q.z, q.w};
    bool keyed = true;
    // The call stands before the &&, so the remaining channels are keyed even after one has
    // failed.
    for (int i = 0; i < kRigidChannelCount; ++i)
        keyed = SetChannelKey(body.rigidSet, i, frame, values[i]) && keyed;
    outcome.keyed = true;
    return keyed;
}

bool Simulation::SimulateFrame(float frame) {
    if (host != nullptr)
        host->BeginPose();
    // A result other than 0 is the reason the pose failed; it goes into the outcome and ends the
    // run.
    const std::int16_t posed = PoseSceneForSimulation(record, frame, !built);
    if (host != nullptr) {
        host->EndPose();
        host->ModelChanged();
    }
    if (posed != 0) {
        outcome.stopped = true;
        outcome.failure = posed;
        return false;
    }
    built = true;
    ++outcome.frames;

    active.clear();
    for (Figure* f = record.Figures; f != nullptr; f = f->nextFigure) {
        if (f->dynamics != nullptr && BodyActiveAt(*f->dynamics, frame)) {
            // The steps below reach the figure through the body, so the link has to be set before
            // any of them.
            f->dynamics->figure = f;
            active.push_back(f->dynamics);
        }
    }
    // A frame between two ranges is posed and counted, but not keyed or shown, and the run goes
    // on.
    if (active.empty())
        return true;
    // Asked before this frame changes a body. The keys of the frames before stay, and no failure
    // is set.
    if (host != nullptr && host->StopRequested()) {
        outcome.stopped = true;
        return false;
    }
    ++outcome.framesWithBodies;
    outcome.bodyFrames += static_cast<std::int64_t>(active.size());

    // All bodies are started before the first contact is looked at, because an impulse reads the
    // other body's velocity too.
    for (DynamicsRecord* body : active) {
        if (!BodyStartsAt(*body, frame))
            continue;
        // Later ranges of the run key into the set the first one began.
        bool first = true;
        for (const DynamicsRecord* c : cleared)
            first = first && c != body;
        if (first) {
            // Keys of an earlier run would otherwise stand among the new ones.
            FreeChannelSet(&body->rigidSet, PoolFreeScene);
            cleared.push_back(body);
        }
        StartBody(*body, record, frame);
    }

    moving.clear();
    for (DynamicsRecord* body : active) {
        // The pairs of the frame before go first, also for immovable bodies, which get no new
        // ones.
        FreeContactPairs(*body);
        body->contactFrame = frame;
        if (body->inverseMass == 0.0f)
            continue;
        moving.push_back(body);
        if ((body->figure->displayMode & kDisplayHidden) == 0) {
            // The query counts on over all its searches, so this body's share is the difference.
            const std::uint64_t before = query.patchTests;
            FindBodyContacts(*body, body->figure->root, frame);
            outcome.patchTests += query.patchTests - before;
        }
        outcome.contactsResolved += static_cast<std::uint64_t>(ApplyContactImpulse(*body, host));
    }
    // ApplyContactImpulse changes the momenta alone. Updating the velocities after the loop lets
    // each body see the others as they were before this frame's impulses, so the order of the
    // figures does not matter to the result.
    for (DynamicsRecord* body : active)
        UpdateDerivedState(*body);

    if (!Integrate(frame)) {
        outcome.stopped = true;
        // Given both when the arrays cannot be had and when the step itself reports failure.
        outcome.failure = kPoseOutOfMemory;
        return false;
    }
    // The key at a frame holds the state at the end of the step taken from it. Immovable bodies
    // are keyed as well, at the place where they started.
    for (DynamicsRecord* body : active)
        Key(*body, frame);

    if (host != nullptr)
        host->ShowFrame(frame);
    // The pairs outlive the temporary bodies they met.
    for (DynamicsRecord* body : active)
        for (ContactPair* pair = body->contacts; pair != nullptr; pair = pair->next)
            for (const DynamicsRecord* t = temporaries; t != nullptr; t = t->next)
                if (pair->bodyB == t)
                    pair->bodyB = nullptr;
    // Comes after the host has shown the frame and after the pairs have let go of the obstacles; a
    // pair without bodyB keeps its point and normal.
    FreeTemporaries();
    return true;
}

void Simulation::Run() {
    // The loop counts in DirectionFrame itself, so the frame the user was at is put back after it.
    const float saved = DirectionFrame;
    const float latest = LatestRangeEnd(record);
    DirectionFrame = 1.0f;
    // Without ranges the latest end is 0 and the loop does not run. An end of 10.5 makes frame 10
    // the last.
    while (latest >= DirectionFrame) {
        const float frame = DirectionFrame;
        if (!SimulateFrame(frame))
            break;
        DirectionFrame = frame + 1.0f;
        // Frames past 2^24 no longer count on.
        if (DirectionFrame == frame)
            break;
    }
    // A stopped or failed run comes through here as well, so the cleaning up is the same for every
    // way out.
    FreeTemporaries();
    arrays.Free();
    DirectionFrame = saved;
    ResetRenderTree();
    ForgetRenderTree();
    // A run that wrote no key leaves the scene unmodified.
    if (outcome.keyed)
        ChoreographyChanged |= kChoreographyModified;
    // The display copies stand in the scene as the simulation placed them.
    ChoreographyChanged |= kChoreographyRepose;
    if (host != nullptr)
        host->ShowFrame(saved);
}

} // namespace

float LatestRangeEnd(const ChoreographyRecord& record) {
    float latest = 0.0f;
    for (const Figure* f = record.Figures; f != nullptr; f = f->nextFigure) {
        if (f->dynamics == nullptr)
            continue;
        for (const DynamicsRange* r = f->dynamics->ranges; r != nullptr; r = r->next) {
            // An open end counts as the scene's length, which keeps the run from going on towards
            // 1e24.
            const float end = IsOpenRangeEnd(r->last) ? static_cast<float>(record.Length) : r->last;
            if (end > latest)
                latest = end;
        }
    }
    return latest;
}

void UpdateDerivedState(DynamicsRecord& body) {
    // The order matters: the world inertia needs the new rotation, and the angular velocity needs
    // the new world inertia.
    body.rotation = BodyRotation(body.orientation);
    body.inverseWorldInertia = TurnedBy(body.rotation, body.inverseBodyInertia);
    body.velocity = ScaledVector(body.linearMomentum, body.inverseMass);
    body.angularVelocity = Apply(body.inverseWorldInertia, body.angularMomentum);
}

Vector3 PointVelocity(const DynamicsRecord& body, const Vector3& p) {
    // The body's own velocity plus the share from its spin, which grows with the point's distance
    // from the axis.
    return VectorSum(body.velocity,
                     Cross(body.angularVelocity, VectorDifference(p, body.position)));
}

void StartBody(DynamicsRecord& body, const ChoreographyRecord& record, float frame) {
    const Figure& figure = *body.figure;
    Vector3 next;
    Matrix3 nextRotation;
    // Both placements are taken without dynamics, so the body sets off with the movement its path
    // gives it between this frame and the next. The body's figure must be set by then.
    PlacementAt(figure, record, frame, false, body.position, body.rotation);
    PlacementAt(figure, record, frame + 1.0f, false, next, nextRotation);
    body.orientation = OrientationOfRotation(body.rotation);
    body.force = ZeroVector;
    body.torque = ZeroVector;
    if (body.inverseMass == 0.0f) {
        // Nothing moves it: it stays where it starts.
        body.linearMomentum = ZeroVector;
        body.angularMomentum = ZeroVector;
        UpdateDerivedState(body);
        return;
    }
    // The way covered in one frame becomes a velocity per second, and dividing by the inverse mass
    // makes it a momentum.
    Vector3 momentum =
        ScaledVector(VectorDifference(next, body.position), kSimulationFramesPerSecond);
    DivideVector(body.linearMomentum, momentum, body.inverseMass);

    // The turn from this frame to the next, the short way round.
    const Quaternion following = OrientationOfRotation(nextRotation);
    Quaternion turn;
    MultiplyQuaternions(turn, following, body.orientation.Inverse());
    // A quaternion and its negative are the same turn. One with w -0.5 reads as 240 degrees;
    // negated it reads as 120 degrees the other way.
    if (turn.w < 0.0f)
        ScaleQuaternion(turn, -1.0, turn);
    // The angle and the sine are rounded to float at once, so that the C library's variants
    // for each processor give the same key.
    Vector3 spin = ZeroVector;
    const auto angle = static_cast<float>(turn.Angle());
    const auto sine = static_cast<float>(std::sin(static_cast<double>(angle) * 0.5));
    // The vector part is the axis times the sine of half the angle, so the division leaves the
    // bare axis. Without a turn the sine is 0 and the spin stays zero.
    if (sine != 0.0f) {
        Vector3 axis;
        DivideVector(axis, {turn.x, turn.y, turn.z}, sine);
        spin = ScaledVector(axis, static_cast<double>(angle) * kAngularStartFactor);
    }
    // A spin that came out infinite or not a number would spread into every later frame; the body
    // starts without spin instead.
    if (!IsFinite(spin))
        spin = ZeroVector;
    // The forward inertia turns the spin into angular momentum; UpdateDerivedState goes back
    // through the inverse.
    const Matrix3 inertia = TurnedBy(body.rotation, body.bodyInertia);
    body.angularMomentum = Apply(inertia, spin);
    UpdateDerivedState(body);
}

// Merges all colliding contacts of the body into one mean contact and gives the body a single
// impulse there. The other bodies are read but not changed. Returns the number of colliding
// contacts, also when no impulse comes of them.
int ApplyContactImpulse(DynamicsRecord& body, DynamicsHost* host) {
    int colliding = 0;
    int movable = 0;
    double massSum = 0.0;
    Vector3 point;
    Vector3 normal;
    Vector3 otherVelocity;
    float bounceSum = 0.0f;
    float angularSum = 0.0f;
    for (const ContactPair* pair = body.contacts; pair != nullptr; pair = pair->next) {
        const DynamicsRecord* b = pair->bodyB;
        if (b == nullptr)
            continue;
        const Vector3& p = pair->point;
        const Vector3& n = pair->normal;
        const Vector3 vb = PointVelocity(*b, p);
        // The normal points towards this body, so a negative speed means the two are approaching.
        // Contacts above the limit are passed over, as are speeds that are not numbers.
        const double closing = DotProduct(n, VectorDifference(PointVelocity(body, p), vb));
        if (!(closing <= kCollidingSpeed))
            continue;
        ++colliding;
        point = VectorSum(point, p);
        normal = VectorSum(normal, n);
        // Keeps the part of the other body's speed along the normal; sliding past has no effect on
        // the impulse.
        otherVelocity = VectorSum(otherVelocity, ScaledVector(n, DotProduct(n, vb)));
        bounceSum = static_cast<float>(static_cast<double>(bounceSum) + b->bounce);
        const Vector3 rb = VectorDifference(p, b->position);
        // How easily the other body gives way by turning when pushed at this point along the
        // normal; an immovable one adds 0.
        const Vector3 turned = Cross(Apply(b->inverseWorldInertia, Cross(rb, n)), rb);
        angularSum = static_cast<float>(angularSum + DotProduct(n, turned));
        // Immovable partners count in the means of point, normal and bounce, but not in the mass.
        if (b->inverseMass != 0.0f) {
            ++movable;
            massSum += b->mass;
        }
        if (host != nullptr)
            host->DrawContact(p, n);
    }
    if (colliding == 0)
        return 0;
    const double k = colliding;
    const Vector3 p = ScaledVector(point, 1.0 / k);
    // Normals that cancel each other out leave a zero normal, and with it no impulse.
    const Vector3 n = ScaledVector(normal, 1.0 / k);
    const Vector3 vb = ScaledVector(otherVelocity, 1.0 / k);
    const double bounce = bounceSum / k;
    const double angularB = angularSum / k;
    // From the mean mass of the movable partners: masses of 20 and 30 beside one wall give 25 and
    // an inverse of 0.04. With walls alone it is 0.
    const double inverseMassB = movable != 0 ? 1.0 / (massSum / movable) : 0.0;

    const double restitution = (body.bounce + bounce) * 0.5;
    const Vector3 r = VectorDifference(p, body.position);
    const double closing = DotProduct(n, VectorDifference(PointVelocity(body, p), vb));
    const Vector3 turned = Cross(Apply(body.inverseWorldInertia, Cross(r, n)), r);
    const double denominator = body.inverseMass + inverseMassB + DotProduct(n, turned) + angularB;
    if (denominator == 0.0 || !std::isfinite(denominator))
        return colliding;
    // Reverses the closing speed and scales it by the restitution. A body of mass 20 hitting a
    // wall through its centre at -10 with restitution 0.5 has a denominator of 0.05, so j is 300
    // and its speed changes by 15, to 5 away from the wall.
    const double j = -(1.0 + restitution) * closing / denominator;
    if (!std::isfinite(j))
        return colliding;
    const Vector3 impulse = ScaledVector(n, j);
    body.linearMomentum = VectorSum(body.linearMomentum, impulse);
    // An impulse that does not pass through the centre also sets the body turning.
    body.angularMomentum = VectorSum(body.angularMomentum, Cross(r, impulse));
    return colliding;
}

SimulationOutcome SimulateDynamics(ChoreographyRecord& record, DynamicsHost* host) {
    Simulation simulation(record, host);
    simulation.Run();
    // The outcome is copied out before the simulation and what it owns are destroyed.
    return simulation.outcome;
}
