#include "render/TracePixel.h"

#include "base/Memory.h"
#include "choreography/Choreography.h"
#include "render/RenderMemory.h"
#include "render/Shading.h"
#include "render/TraceContext.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kOrthographicDistance = -100000.0f;

Vector3 Rotated(const Matrix4x3& rotation, Vector3 v) {
    return TransformPoint(rotation, v);
}

void PrimaryRay(const TraceFrame& frame, float x, float y, Vector3& origin, Vector3& direction) {
    const ChoreographyRecord& scene = *frame.scene;
    if (scene.Projection == kOrthographicProjection) {
        direction = Rotated(frame.cameraRotation, {0.0f, 0.0f, 1.0f});
        origin = Rotated(frame.cameraRotation,
                         {x / frame.orthoScale, y / frame.orthoScale, kOrthographicDistance});
        return;
    }
    // An aspect of 0 (or none at all) leaves the rows as they are rather than dividing by it.
    const float aspect =
        scene.FrameAspect != 0.0f && std::isfinite(scene.FrameAspect) ? scene.FrameAspect : 1.0f;
    direction = Rotated(frame.cameraRotation, {x, y / aspect, scene.FocalDistance});
    direction.Normalize();
    origin = frame.cameraPosition;
}

} // namespace

Matrix4x3 CameraRotation(const Matrix4x3& cameraMatrix) {
    Matrix4x3 rotation;
    TransposeRotation(cameraMatrix, rotation);
    return rotation;
}

float TracePixel(const TraceFrame& frame, TraceContext& context, float x, float y,
                 float colour[3], float unshadowed[3], float& backgroundWeight) {
    Vector3 origin;
    Vector3 direction;
    PrimaryRay(frame, x, y, origin, direction);
    // The first arrival traces; running out of memory frees the render memory and traces
    // again; running out again gives up. The recovery is armed for the trace alone.
    for (int arrival = 1;; ++arrival) {
        try {
            MemoryRecoveryGuard armed;
            TraceScope tracing(context);
            backgroundWeight = 1.0f;
            const float distance = TraceRay(*frame.scene, context, 0, 1.0f, origin, direction,
                                            colour, 1.0f, unshadowed, backgroundWeight, 0.0f);
            for (int i = 0; i < 3; ++i)
                colour[i] = std::min(colour[i], 1.0f);
            return distance;
        } catch (const MemoryRecovery&) {
            // The trace is gone with its hits; what it built stays valid.
            context.Clear();
            ClearShadingState(context);
            if (arrival >= 2)
                return -1.0f;
            if (frame.recovery != nullptr)
                frame.recovery->Recover();
            else
                PurgeRenderMemory();
        }
    }
}
