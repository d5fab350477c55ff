/*
 * Holds the do-nothing defaults for objects that lack a feature, and the group's box union.
 */
#include "render/RenderObject.h"

#include <algorithm>

void RenderObject::SurfaceNormal(const RayHit&, Vector3&) {}

bool RenderObject::IsPatchSurface() {
    return false;
}

void RenderObject::CollectInBox(ContactQuery&) {}

std::int16_t RenderObject::Kind() {
    return 0;
}

// Reads the direct children's boxes as they stand and does not descend, so children must be
// updated before their parent. Starting from the first child's box, not from zero, keeps the
// origin out of the union.
void RenderGroup::ComputeBounds() {
    const RenderGroup* child = FirstGroupChild();
    if (child == nullptr)
        return;
    boxMin = child->boxMin;
    boxMax = child->boxMax;
    for (child = child->nextSibling; child != nullptr; child = child->nextSibling) {
        boxMin.x = std::min(boxMin.x, child->boxMin.x);
        boxMin.y = std::min(boxMin.y, child->boxMin.y);
        boxMin.z = std::min(boxMin.z, child->boxMin.z);
        boxMax.x = std::max(boxMax.x, child->boxMax.x);
        boxMax.y = std::max(boxMax.y, child->boxMax.y);
        boxMax.z = std::max(boxMax.z, child->boxMax.z);
    }
}

void RenderGroup::DropChildren() {}

void RenderGroup::Destroy() {
    delete this;
}
