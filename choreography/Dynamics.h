#pragma once
// A figure's rigid-body record for dynamics, owned by the figure.
//
// The simulation itself comes later; for now the record keeps what a choreography file says
// of the body, so that a save writes it back as it was read.

#include "base/Matrix4x3.h"
#include "base/Memory.h"

#include <cstdint>

struct ChannelSet;

// The kind of the set the simulation writes the rigid motion into.
inline constexpr std::uint8_t kChannelKindRigid = 17;

// One frame range the body is simulated over.
struct DynamicsRange : PoolRecord {
    DynamicsRange* next = nullptr;
    float first = 0.0f;
    float last = 0.0f;
};

struct DynamicsRecord : PoolRecord {
    DynamicsRecord() = default;
    // Frees the ranges and the record's channel set.
    ~DynamicsRecord();
    DynamicsRecord(const DynamicsRecord&) = delete;
    DynamicsRecord& operator=(const DynamicsRecord&) = delete;

    // 0: the body cannot move.
    float mass = 0.0f;
    // How much of an impact the body gives back, in percent, as the file keeps it.
    float bouncePercent = 0.0f;
    DynamicsRange* ranges = nullptr; // owned, in file order
    // The rigid-body channels the simulation writes; owned.
    ChannelSet* channels = nullptr;
};

// The figure's placement from its simulated rigid channels at the frame, when a simulated
// range covers it; false otherwise. Nothing is simulated yet, so nothing covers a frame.
bool DynamicsPlacementAt(const DynamicsRecord& dynamics, float frame, Matrix4x3& matrix);
