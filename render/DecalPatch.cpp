#include "render/DecalPatch.h"

#include "render/PatchIntersection.h"
#include "render/ProjectionMaps.h"
#include "sculpt/Decal.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

bool HoldsAllKeys(const DecalPatchMap& map, const std::int32_t key[4]) {
    return std::all_of(key, key + 4, [&](std::int32_t id) {
        return std::find(std::begin(map.key), std::end(map.key), id) != std::end(map.key);
    });
}

// p(t), evaluated as the span code evaluates its cubics.
Vector3 CubicPoint(const CubicPolynomial& p, float t) {
    const double u = t;
    const auto value = [u](float ca, float cb, float cc, float cd) {
        return static_cast<float>(((ca * u + cb) * u + cc) * u + cd);
    };
    return {value(p.a.x, p.b.x, p.c.x, p.d.x), value(p.a.y, p.b.y, p.c.y, p.d.y),
            value(p.a.z, p.b.z, p.c.z, p.d.z)};
}

// Beyond this an image position is no pixel of any image.
constexpr float kPositionLimit = 1.0e9f;

bool PixelOf(float value, int& pixel) {
    if (!(std::fabs(value) < kPositionLimit))
        return false;
    pixel = static_cast<int>(value);
    return true;
}

} // namespace

void ClearDecalMapState(DecalMapState& state) {
    state = DecalMapState{};
}

bool PrepareDecalMapState(const DecalPatchMap& map, DecalMapState& state) {
    ClearDecalMapState(state);
    for (const Vector3* p : map.points)
        if (p == nullptr)
            return false;
    const Vector3* const* m = map.points;
    HermiteToPolynomial(state.alongU0, *m[0], *m[1], *m[4], *m[8]);
    HermiteToPolynomial(state.alongU1, *m[3], *m[2], *m[6], *m[10]);
    state.base0 = *m[7];
    SubtractVectors(state.change0, *m[5], *m[7]);
    state.base1 = *m[11];
    SubtractVectors(state.change1, *m[9], *m[11]);
    state.threeSided = VectorsEqual(*m[0], *m[3]);
    state.map = &map;
    return true;
}

Vector3 EvaluateDecalMapPoint(const DecalMapState& state, float u, float v) {
    const Vector3 a = CubicPoint(state.alongU0, u);
    const Vector3 b = CubicPoint(state.alongU1, u);
    // A three-sided map has no tangent across its collapsed corner.
    const float w = state.threeSided ? u * u : u;
    Vector3 t0;
    Vector3 t1;
    AddVectors(t0, state.base0, ScaleVector(t0, state.change0, w));
    AddVectors(t1, state.base1, ScaleVector(t1, state.change1, w));
    CubicPolynomial acrossV;
    HermiteToPolynomial(acrossV, a, b, t0, t1);
    return CubicPoint(acrossV, v);
}

bool FindDecalPatch(Decal* decals, const std::int32_t key[4], Decal** decal, DecalPatchMap** map,
                    const DecalPatchMap* after) {
    bool passed = after == nullptr;
    for (Decal* d = decals; d != nullptr; d = d->next) {
        for (DecalPatchMap* m = d->maps; m != nullptr; m = m->next) {
            if (!passed) {
                passed = m == after;
                continue;
            }
            if (HoldsAllKeys(*m, key)) {
                *decal = d;
                *map = m;
                return true;
            }
        }
    }
    return false;
}

ImageSequenceSettings DecalSequence(const Decal& decal) {
    return {decal.wait, decal.start, decal.end, decal.step, decal.hold, decal.playMode};
}

bool DecalImagePosition(DecalMapState& state, const DecalPatchMap& map, const RayHit& hit,
                        Vector3& position) {
    if (!PrepareDecalMapState(map, state))
        return false;
    const auto& piece = *static_cast<const PlanarPatch*>(hit.object);
    // The triangle's corners as the flat piece orders them.
    Vector3 p1;
    Vector3 p2;
    Vector3 p3;
    if (hit.pieceFlag == 1) {
        p1 = EvaluateDecalMapPoint(state, piece.uMin, piece.vMin);
        p2 = EvaluateDecalMapPoint(state, piece.uMax, piece.vMin);
        p3 = EvaluateDecalMapPoint(state, piece.uMin, piece.vMax);
    } else {
        p1 = EvaluateDecalMapPoint(state, piece.uMax, piece.vMax);
        p2 = EvaluateDecalMapPoint(state, piece.uMin, piece.vMax);
        p3 = EvaluateDecalMapPoint(state, piece.uMax, piece.vMin);
    }
    const double u = hit.u;
    const double v = hit.v;
    position = {static_cast<float>(p1.x + u * (p2.x - p1.x) + v * (p3.x - p1.x)),
                static_cast<float>(p1.y + u * (p2.y - p1.y) + v * (p3.y - p1.y)),
                static_cast<float>(p1.z + u * (p2.z - p1.z) + v * (p3.z - p1.z))};
    return true;
}

bool SampleDecal(DecalMapState& state, Decal& decal, const DecalPatchMap& map, float sample[3],
                 float* weight, const RayHit& hit, Vector3& normal, float filterSize, int frame) {
    Vector3 position;
    int x = 0;
    int y = 0;
    if (decal.image == nullptr || !DecalImagePosition(state, map, hit, position) ||
        !PixelOf(position.x, x) || !PixelOf(position.y, y))
        return false;
    ImageRecord& image = *decal.image;
    const ImageSequenceSettings sequence = DecalSequence(decal);
    if (!SampleImageMap(image, x, y, sample, weight, filterSize, frame, sequence))
        return false;
    if (decal.type != kMapBump)
        return true;
    // The slope of the blue channel towards the neighbours before the pixel.
    const auto blueChange = [&](int nx, int ny) {
        float neighbour[3];
        float unused;
        return SampleImageMap(image, nx, ny, neighbour, &unused, filterSize, frame, sequence)
                   ? neighbour[0] - sample[0]
                   : 0.0f;
    };
    const float dU = blueChange(x - 1, y);
    const float dV = blueChange(x, y - 1);
    normal.x -= dU * decal.value;
    normal.y -= dV * decal.value;
    normal.Normalize();
    return true;
}
