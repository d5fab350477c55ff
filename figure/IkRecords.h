#pragma once
// The records of inverse kinematics: the joints of a figure's bones as particles (handles),
// the bones as links of fixed length between them, and the work block of a skeletal window's
// action edit state that holds them with the solver's parameters and arrays.
//
// Handles and links come from the main pool and are listed through their next fields. The
// chains run from a link through the next links of the chain; a chain starts at a handle
// with kHandleChainStart.

#include "base/Memory.h"
#include "base/Vector3.h"

#include <cstdint>

class Figure;
class Segment;
struct IkLink;

// IkHandle::flags.
inline constexpr std::uint16_t kHandleChainEnd = 0x2;   // with kHandleLocked: ends a chain
inline constexpr std::uint16_t kHandleChainStart = 0x4; // shared with the chain above
inline constexpr std::uint16_t kHandleLocked = 0x8;
inline constexpr std::uint16_t kHandleMoved = 0x20;
inline constexpr std::uint16_t kHandleAnchored = 0x40; // kept where it is while dragging
// The solver never moves these.
inline constexpr std::uint16_t kHandleFixed = kHandleChainStart | kHandleMoved | kHandleAnchored;

// IkLink::flags.
inline constexpr std::uint16_t kLinkPointsUp = 0x10;
inline constexpr std::uint16_t kLinkLast = 0x20;
inline constexpr std::uint16_t kLinkChainAnchored = 0x40;
// While dragging, the end handle moves with the start handle.
inline constexpr std::uint16_t kLinkEndFollowsStart = 0x200;

struct IkHandle : PoolRecord {
    // Where the skeletal window last drew the handle; the solver leaves it alone.
    Vector3 drawn;
    Vector3 position;
    Vector3 velocity;
    // The force accumulator: every particle weighs 1.
    Vector3 acceleration;
    float weight = 0.0f;
    std::uint16_t flags = 0;
    // The segment that owns the chain the handle belongs to.
    Segment* segment = nullptr;
    // The link the handle ends; a chain's first handle, the link it starts.
    IkLink* link = nullptr;
    IkHandle* next = nullptr;
};

struct IkLink : PoolRecord {
    float stiffness = 0.0f;
    float damping = 0.0f;
    // The bone's rest length: the distance between its handles.
    float length = 0.0f;
    IkHandle* start = nullptr; // the bone's joint
    IkHandle* end = nullptr;   // its tip
    std::uint16_t flags = 0;
    Segment* segment = nullptr; // whose ikLink points back here
    Segment* parentSegment = nullptr;
    // The link of the child that continues the chain.
    IkLink* nextInChain = nullptr;
    IkLink* next = nullptr;
    // The bone's latitude and longitude before the last drag, which the skeletal window's
    // undo keys again.
    float undoAngles[2] = {};
};

// The solver's arrays, allocated together for a chain of n joints and n - 1 links and grown
// only for a longer chain.
struct IkArrays {
    float* state = nullptr;       // 6 per joint: position and velocity; then the target's 6
    float* derivatives = nullptr; // the same size
    float* errors = nullptr;      // the same size
    float* jacobian = nullptr;    // (n - 1) rows of 3n
    float* jacobianRate = nullptr;
    float* constraints = nullptr; // n - 1
    float* constraintRates = nullptr;
    float* velocities = nullptr;    // 3n
    float* accelerations = nullptr; // 3n
    float* multipliers = nullptr;   // n - 1
    // The integrator's stages, trial state and their kin, 7 state sizes.
    float* scratch = nullptr;
};

// One per figure, from the main pool: every action edit state of the figure points at it.
struct IkWork : PoolRecord {
    // Non-zero while a drag of the skeletal window runs.
    std::int32_t active = 0;
    float handleWeight = 0.0f;
    float linkStiffness = 0.0f;
    float linkDamping = 0.0f;
    // The integrator's trial step, replaced by its suggested next step after each step.
    float step = 0.0f;
    // Viscous drag of every free particle.
    float drag = 0.0f;
    float time = 0.0f;
    // The handle the user holds; its segment starts the chain that moves.
    IkHandle* draggedHandle = nullptr;
    IkHandle* handles = nullptr;
    // The particle at the mouse; its link is the target spring.
    IkHandle target;
    IkLink* links = nullptr;
    // The spring between the target and the pulled handle: stiffness, damping, rest length.
    IkLink targetSpring;
    IkHandle* targetPointer = nullptr;
    // The handle the target spring pulls; null for no pull.
    IkHandle* pulledHandle = nullptr;
    IkArrays arrays;
    std::int16_t jointCount = 0;
    std::int16_t linkCount = 0;
    std::int16_t jointCapacity = 0;
    std::int16_t linkCapacity = 0;
    // The guide line from the pulled handle to the target, where the skeletal window last
    // drew it.
    Vector3 guideFrom;
    Vector3 guideTo;
    bool guideShown = false;

    // The figure whose records these are, and the next work block that holds records.
    Figure* figure = nullptr;
    IkWork* nextHolder = nullptr;
};
