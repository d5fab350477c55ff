#include "sculpt/DecalProjection.h"

#include "base/Memory.h"
#include "base/ViewState.h"
#include "geometry/ControlPoint.h"
#include "geometry/Patch.h"
#include "material/BitPlanes.h"
#include "sculpt/Decal.h"
#include "sculpt/PickBuffer.h"

#include <cmath>
#include <cstring>

namespace {

// The visited list, a bit per patch number, from the pool.
bool AllocVisited(DecalProjection& p) {
    const std::size_t bytes = (static_cast<std::size_t>(p.patchCount) + 8) / 8;
    p.visited = static_cast<std::uint8_t*>(PoolAlloc(bytes));
    if (p.visited == nullptr)
        return false;
    std::memset(p.visited, 0, bytes);
    return true;
}

void FreeVisited(DecalProjection& p) {
    PoolFree(p.visited);
    p.visited = nullptr;
}

// A corner in the screen's pixel frame of the model drawing, shifted to the decal's
// top-left pixel and scaled to image pixels.
Vector3 MapCorner(const DecalProjection& p, const Matrix4x3& viewMatrix, const Vector3& corner) {
    const ViewState& v = *p.view;
    Vector3 q = corner;
    TransformPoint(viewMatrix, q);
    return Vector3{((v.panX + q.x) * v.zoom + static_cast<float>(v.centreX) - p.originX) * p.factor,
                   (static_cast<float>(v.centreY) - (v.panY + q.y) * p.verticalFactor - p.originY) *
                       p.factor,
                   q.z * p.factor};
}

Vector3 MapTangent(const DecalProjection& p, const Matrix4x3& rotation, const Vector3* tangent) {
    Vector3 t = tangent != nullptr ? *tangent : Vector3{};
    TransformPoint(rotation, t);
    return Vector3{t.x * p.tangentFactor, t.y * p.tangentFactor, t.z * p.tangentFactor};
}

} // namespace

bool ProjectDecal(const ViewState& view, const PickBuffer& pick, DecalPatchMap** link,
                  float originX, float originY, RecordChunk* patches, const BitPlanes& mask,
                  std::uint16_t patchCount, float factor) {
    DecalProjection p;
    p.view = &view;
    p.pick = &pick;
    p.patches = patches;
    p.patchCount = patchCount;
    p.link = link;
    p.originX = originX;
    p.originY = originY;
    p.factor = factor;
    p.verticalFactor = view.verticalScale * view.zoom;
    p.tangentFactor = view.zoom * factor;
    if (!AllocVisited(p))
        return false;
    const int rowBits = mask.rowBytes * 8;
    for (int y = 0; y < mask.rowCount; ++y) {
        const auto sy = static_cast<int>(std::trunc(static_cast<float>(y) + originY));
        if (sy < view.renderTop || sy > view.renderBottom)
            continue;
        for (int x = 0; x < rowBits; ++x) {
            const auto sx = static_cast<int>(std::trunc(static_cast<float>(x) + originX));
            if (sx < view.renderLeft || sx > view.renderRight || BitPlanePixel(&mask, x, y) == 0)
                continue;
            const std::uint16_t n = PickIdAt(view, pick, static_cast<std::int16_t>(sx),
                                             static_cast<std::int16_t>(sy));
            // An id the array does not hold is a pick made before the model changed.
            if (n == 0 || n > patchCount)
                continue;
            if (!MapDecalOntoPatch(p, view.viewMatrix, n)) {
                FreeVisited(p);
                return false;
            }
        }
    }
    FreeVisited(p);
    return true;
}

bool MapDecalOntoPatch(DecalProjection& p, const Matrix4x3& viewMatrix, std::uint16_t n) {
    if (MarkPatchVisited(p, n))
        return true;
    DecalPatchMap* map = AllocDecalPatchMap();
    if (map == nullptr)
        return false;
    *p.link = map;
    p.link = &map->next;
    const Patch& patch = *PatchAt(p.patches, static_cast<std::size_t>(n) - 1);
    for (int k = 0; k < 4; ++k)
        map->key[k] = patch.key[k];
    for (int k = 0; k < 4; ++k)
        *map->points[k] = MapCorner(p, viewMatrix, *patch.corners[k]->position);
    Matrix4x3 rotation = viewMatrix;
    rotation.m[9] = rotation.m[10] = rotation.m[11] = 0.0f;
    for (int k = 0; k < 4; ++k) {
        Vector3 first = MapTangent(p, rotation, patch.firstTangents[k]);
        Vector3 second = MapTangent(p, rotation, patch.secondTangents[k]);
        if ((patch.flags & kSlotNegated[k]) != 0) {
            first = Vector3{-first.x, -first.y, -first.z};
            second = Vector3{-second.x, -second.y, -second.z};
        }
        first.y = -(p.view->verticalScale * first.y);
        second.y = -(p.view->verticalScale * second.y);
        *map->points[4 + k] = first;
        *map->points[8 + k] = second;
    }
    return true;
}

bool MarkPatchVisited(DecalProjection& p, std::uint16_t n) {
    const auto mask = static_cast<std::uint8_t>(1u << (n % 8));
    std::uint8_t& byte = p.visited[n / 8];
    if ((byte & mask) != 0)
        return true;
    byte = static_cast<std::uint8_t>(byte | mask);
    return false;
}
