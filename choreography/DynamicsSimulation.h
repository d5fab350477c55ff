#pragma once
// The rigid-body simulation of the scene: frame by frame from frame 1 to the latest range end,
// the bodies whose ranges cover the frame meet the other figures, bounce, and take one
// fourth-order Runge-Kutta step of 1/30 second under gravity, and their positions and
// orientations are keyed into their rigid sets.
//
// The simulation runs on the scene alone. A window that shows it answers the host's calls;
// without a host it runs silent, as the tests and the sample generator run it. Its keys
// depend on the scene alone: bodies are taken in figure order, contacts in the order the
// search finds them, and every sum in that order.

#include "base/Vector3.h"

#include <cstdint>

class Figure;
class Segment;
struct ChoreographyRecord;
struct DynamicsRecord;

// Gravity, in units a second squared, and the frames a second the simulation steps.
inline constexpr float kGravity = -3200.0f;
inline constexpr float kSimulationFramesPerSecond = 30.0f;
// A pair closes at least this fast along its normal to collide.
inline constexpr float kCollidingSpeed = -2.0f;

// What the window showing a simulation does for it.
class DynamicsHost {
public:
    // Around every pose of the scene for a frame: the busy cursor, and whatever keeps the
    // window from drawing the scene while it is posed for the simulation.
    virtual void BeginPose() = 0;
    virtual void EndPose() = 0;
    // The scene was posed again.
    virtual void ModelChanged() = 0;
    // A colliding contact of the frame being simulated, shown until the frame is drawn.
    virtual void DrawContact(const Vector3& point, const Vector3& normal) = 0;
    // The frame the window shows, drawn again.
    virtual void ShowFrame(float frame) = 0;
    // True when the user asked the simulation to stop.
    virtual bool StopRequested() = 0;

protected:
    ~DynamicsHost() = default;
};

// What a run did.
struct SimulationOutcome {
    // Frames stepped, frames with bodies simulated, and body-frames simulated.
    int frames = 0;
    int framesWithBodies = 0;
    std::int64_t bodyFrames = 0;
    std::uint64_t patchTests = 0;
    // Colliding contacts that took part in an impulse.
    std::uint64_t contactsResolved = 0;
    // A rigid set was keyed: the scene has changed.
    bool keyed = false;
    // The user stopped it, or the code of the pose or render tree that stopped it.
    bool stopped = false;
    std::int16_t failure = 0;
};

// Runs the simulation from frame 1; DirectionFrame is as it was afterwards and the render
// tree is forgotten. Nothing happens when no top-level figure has a range.
SimulationOutcome SimulateDynamics(ChoreographyRecord& record, DynamicsHost* host);

// The latest range end of the top-level figures, an open end counting as the scene's length;
// below 1 when no figure has a range.
float LatestRangeEnd(const ChoreographyRecord& record);

// The body's state at the start of a range: its place and turn from the figure's placement
// at the frame, its momenta from the move to the next frame. A body that cannot move keeps
// its place without motion.
void StartBody(DynamicsRecord& body, const ChoreographyRecord& record, float frame);
// The velocity, rotation, inverse world inertia and angular velocity from the body's
// position, orientation and momenta.
void UpdateDerivedState(DynamicsRecord& body);
// The velocity of the body's point p.
Vector3 PointVelocity(const DynamicsRecord& body, const Vector3& p);
// The impulse of the body's colliding contacts (its contact pairs) applied to its momenta;
// each colliding contact is handed to the host. The number of colliding pairs.
int ApplyContactImpulse(DynamicsRecord& body, DynamicsHost* host);
