#pragma once
// A figure's rigid-body record for dynamics, owned by the figure.

#include "base/Matrix4x3.h"
#include "base/Memory.h"

struct ChannelSet;

struct DynamicsRecord : PoolRecord {
    DynamicsRecord() = default;
    // Frees the record's channel set.
    ~DynamicsRecord();
    DynamicsRecord(const DynamicsRecord&) = delete;
    DynamicsRecord& operator=(const DynamicsRecord&) = delete;

    // The rigid-body channels the simulation writes; owned.
    ChannelSet* channels = nullptr;
};

// The figure's placement from its simulated rigid channels at the frame, when a simulated
// range covers it; false otherwise. Nothing is simulated yet, so nothing covers a frame.
bool DynamicsPlacementAt(const DynamicsRecord& dynamics, float frame, Matrix4x3& matrix);
