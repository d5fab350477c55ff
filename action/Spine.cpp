#include "action/Spine.h"

#include "action/MotionFileReferences.h"
#include "choreography/ActionEntry.h"
#include "geometry/Segment.h"

namespace {

// A model's spine-deformed bit in Segment::flags2.
constexpr std::uint8_t kSpineDeformed = 0x10;

Vector3 Times(const Vector3& a, const Vector3& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

MotionFileRegistry loadedSpines;

} // namespace

void FreeSpineChain(SpinePoint** head, PointDeallocator free) {
    for (SpinePoint* point = *head; point != nullptr;) {
        SpinePoint* next = point->next;
        point->~SpinePoint();
        free(point);
        point = next;
    }
    *head = nullptr;
}

SpinePoint* NearestSpinePoint(float x, float y, float z, SpinePoint* first) {
    SpinePoint* nearest = nullptr;
    float best = 1e8f;
    for (SpinePoint* point = first; point != nullptr; point = point->next) {
        const float dx = point->restPosition.x - x;
        const float dy = point->restPosition.y - y;
        const float dz = point->restPosition.z - z;
        const float distance = dx * dx + dy * dy + dz * dz;
        if (distance < best) {
            best = distance;
            nearest = point;
        }
    }
    return nearest;
}

void ApplySpine(SpinePoint* chain, float) {
    // Until spine channels move a point, its pose is the rest pose: no translation, scale 1,
    // no rotation.
    const Vector3 poseScale = UnitScale;
    Vector3 scale = UnitScale;
    Matrix4x3 world = IdentityMatrix;
    const SpinePoint* previous = nullptr;
    for (SpinePoint* point = chain; point != nullptr; point = point->next) {
        scale = Times(scale, poseScale);
        point->accumulatedScale = scale;
        // The rest pose translates by nothing, so only the step from the point before, in
        // the scale so far, places the point.
        Vector3 offset = point->restPosition;
        if (previous != nullptr)
            SubtractVectors(offset, point->restPosition, previous->restPosition);
        const Vector3 step = Times(scale, offset);
        Matrix4x3 local = IdentityMatrix;
        local.m[9] = step.x;
        local.m[10] = step.y;
        local.m[11] = step.z;
        MultiplyAffine34(world, local, point->matrix);
        world = point->matrix;
        previous = point;
    }
}

void ApplySpineToPoints(Segment* segment) {
    if (segment->spineChain == nullptr)
        return;
    segment->flags2 |= kSpineDeformed;
    for (Spline* spline = segment->displaySplines; spline != nullptr; spline = spline->next) {
        for (ControlPoint* p = spline->first; p != nullptr; p = p->NextInWalk()) {
            const SpinePoint* spine = p->spineLink;
            if (spine == nullptr)
                continue;
            SubtractVectors(*p->position, *p->position, spine->restPosition);
            Matrix4x3 m = spine->matrix;
            ScaleMatrix(spine->accumulatedScale, m);
            TransformControlPoint(m, p);
        }
    }
}

bool ReadSpineChannels(const String& fileName, Segment* segment, ActionEntry* entry) {
    return loadedSpines.Remember(entry->actionFile, segment, fileName);
}

const String* SpineFileOf(const String& actionName, const Segment* segment) {
    return loadedSpines.Find(actionName, segment);
}

bool WriteSpineChannels(const String& fileName, const Segment* segment, const String& actionName) {
    return loadedSpines.WriteBack(actionName, segment, fileName);
}

void ForgetFigureSpinePointIds(Figure*, ActionEntry*) {}

void ForgetActionSpines(const String& actionName) {
    loadedSpines.ForgetAction(actionName);
}

void ClearLoadedSpines() {
    loadedSpines.Clear();
}
