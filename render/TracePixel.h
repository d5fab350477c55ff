#pragma once
// The primary ray of a sample of the frame, traced with the out-of-memory recovery armed.

#include "base/Matrix4x3.h"
#include "base/Vector3.h"

class TraceContext;
struct ChoreographyRecord;

// What lets a trace that ran out of memory try again: the render memory freed while no other
// sample is traced. Called on the sampling thread, outside any trace.
class MemoryRecoveryHook {
public:
    virtual void Recover() = 0;

protected:
    ~MemoryRecoveryHook() = default;
};

// The camera of one frame, fixed before its first sample.
struct TraceFrame {
    const ChoreographyRecord* scene = nullptr;
    // The origin of perspective rays.
    Vector3 cameraPosition;
    // The camera matrix's 3 x 3 part transposed, without translation.
    Matrix4x3 cameraRotation = IdentityMatrix;
    float orthoScale = 1.0f;
    MemoryRecoveryHook* recovery = nullptr;
};

// The camera rotation a camera (view) matrix gives.
Matrix4x3 CameraRotation(const Matrix4x3& cameraMatrix);

// Traces the sample at (x, y), pixels about the view centre with y upwards: the colour (blue,
// green, red, each at most 1.0), the colour without shadows and the background's share (1:
// the background shows fully). The distance of the hit, 1e8 for none, or -1.0 when the
// trace ran out of memory a second time after the render memory was freed.
float TracePixel(const TraceFrame& frame, TraceContext& context, float x, float y,
                 float colour[3], float unshadowed[3], float& backgroundWeight);
