#include "figure/SegmentPicking.h"

#include "figure/FigureEditState.h"
#include "figure/Posing.h"
#include "geometry/Segment.h"

#include <cmath>

namespace {

Vector3 Times(const Vector3& a, const Vector3& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

// The joint as the screen compares it: divided by z / f in perspective.
float Distance(const Vector3& joint, float focalLength, float mouseX, float mouseY) {
    if (focalLength == 0.0f)
        return std::fabs(mouseY - joint.y) + std::fabs(mouseX - joint.x);
    const float k = joint.z / focalLength;
    return std::fabs(mouseY - joint.y / k) + std::fabs(mouseX - joint.x / k);
}

} // namespace

void PickNearestSegment(FigureEditState& state, float focalLength, Segment* first,
                        const Matrix4x3& parentTransform, float mouseX, float mouseY, float& best,
                        Segment* parent, const Vector3& parentScale) {
    for (Segment* s = first; s != nullptr; s = s->nextSibling) {
        Matrix4x3 rotation;
        MatrixFromEuler2(rotation, ZeroVector, s->rotation);
        const Vector3 scale = Times(parentScale, s->scale);
        Vector3 joint = Times(s->position, parentScale);
        TransformPoint(parentTransform, joint);

        Matrix4x3 below = parentTransform;
        below.m[9] = below.m[10] = below.m[11] = 0.0f;
        MultiplyAffine34(below, s->baseMatrix, below);
        MultiplyAffine34(below, rotation, below);
        below.m[9] = joint.x;
        below.m[10] = joint.y;
        below.m[11] = joint.z;
        PickNearestSegment(state, focalLength, SegmentBelow(s), below, mouseX, mouseY, best, s,
                           scale);

        if ((s->displayMode & kDisplayHidden) != 0)
            continue;
        const float distance = Distance(joint, focalLength, mouseX, mouseY);
        if (best > distance) {
            state.selected = s;
            state.parent = parent;
            best = distance;
        }
    }
}
