#pragma once
// Rays against bicubic patches without tessellating them in advance.
//
// The first ray into a leaf's box splits its patch in two along the direction in which its
// edges bend most; a half that a ray enters later is split again, until a piece is flat
// enough to be taken as two triangles. The normal at a hit is interpolated from the true
// normals of the whole patch at the piece's corners, so shading stays smooth however coarse
// the pieces are. Pieces come from the render pool, are published once by their leaf's child
// link and never change; the render tree's reset frees them.

#include "geometry/BicubicPatch.h"
#include "render/RenderObject.h"

struct CubicPolynomial;
class PatchLeaf;
class SubPatchLeaf;

// An edge whose inner points lie within this of its chord is straight.
inline constexpr float kFlatDeviation = 0.1f;
// Below this an edge is left as it is; above it, up to kFlatDeviation, it is straightened.
inline constexpr float kStraightenDeviation = 0.01f;

class PlanarPatch : public RenderObject {
public:
    // At most two hits, one per triangle.
    void Intersect(TraceContext& context, const Vector3& origin, const Vector3& direction) override;
    // Interpolated from the whole patch's normals at the piece's corners.
    void SurfaceNormal(const RayHit& hit, Vector3& normal) override;
    // Takes the whole patch the piece belongs to, with its normals at the piece's corners.
    void TakeWhole(const BicubicPatch* patch);
    bool IsPatchSurface() override { return true; }

    // The range of the whole patch the corners cover: c0 = (uMin, vMin), c1 = (uMax, vMin),
    // c2 = (uMax, vMax), c3 = (uMin, vMax).
    float uMin = 0.0f;
    float uMax = 0.0f;
    float vMin = 0.0f;
    float vMax = 0.0f;
    Vector3 c0, c1, c2, c3;
    const BicubicPatch* whole = nullptr; // the leaf's copy of the patch
    // The whole patch's normals at the corners, worked out once when the piece takes it; the
    // second triangle takes c3's from the edge tangents where the patch collapses there.
    Vector3 cornerNormals[4];
    Vector3 c3NormalOfSecondTriangle;
};

// Gives the leaf its pieces; false when the render pool has no room (nothing kept).
bool SubdividePatch(PatchLeaf& leaf);
bool SubdivideSubPatch(SubPatchLeaf& leaf);

// The box of the twelve control points, no margin.
void PatchBounds(const Patch& patch, Vector3& boxMin, Vector3& boxMax);
void BicubicPatchBounds(const BicubicPatch& record, Vector3& boxMin, Vector3& boxMax);

// Straightens the edges whose deviation lies above 0.01 and up to 0.1, as the subdivision
// takes them.
void StraightenFlatEdges(BicubicPatch& record);

// Every piece back at once: the whole render pool.
void FreeAllPieces();

// From the render pool; null when it has no room.
PlanarPatch* NewPlanarPatch(const Vector3& c0, const Vector3& c1, const Vector3& c2,
                            const Vector3& c3, float uMin, float uMax, float vMin, float vMax,
                            const BicubicPatch* whole);

// The normal of the whole patch at (u, v), not normalised: zero where the patch collapses.
Vector3 PatchNormalAt(const BicubicPatch& whole, float u, float v);
// 3 a t² + 2 b t + c.
Vector3 CubicDerivative(const CubicPolynomial& cubic, float t);
// normalise(first (1 - a - b) + second a + third b); a zero sum stays zero.
void InterpolateNormal(Vector3& out, const Vector3& first, const Vector3& second,
                       const Vector3& third, float a, float b);
