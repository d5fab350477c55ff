#pragma once
// The working form of a patch that drawing and export use: four corners, a start and an end
// tangent for each boundary edge, and the parameter range it covers within its patch.
//
// Edges: e0 P0 -> P1 (T0a, T0b) and e2 P3 -> P2 (T2a, T2b) run along u; e3 P0 -> P3
// (T3a, T3b) and e1 P1 -> P2 (T1a, T1b) along v. An edge from A to D is the Bezier span
// A, A + Ta/3, D - Tb/3, D. A three-sided patch has P3 exactly equal to P0.

#include "base/Matrix4x3.h"
#include "base/Vector3.h"

struct Patch;

struct BicubicPatch {
    Vector3 p0, p1, p2, p3;
    Vector3 t0a, t1a, t2a, t3a;
    Vector3 t0b, t1b, t2b, t3b;
    float uMin, uMax, vMin, vMax;
};
static_assert(sizeof(BicubicPatch) == 40 * sizeof(float));

// From the main pool, zero-filled; null when out of memory.
BicubicPatch* AllocBicubicPatch();
void FreeBicubicPatch(BicubicPatch* patch);

bool IsThreeSided(const BicubicPatch& b);

// The whole patch, its corners placed by the transform and its tangents turned by it.
void PatchToBicubic(const Patch& patch, const Matrix4x3& transform, BicubicPatch& out);

// Unit normals at P0..P3 (a zero cross product stays zero).
void CornerNormals(const BicubicPatch& b, Vector3 normals[4]);

// The two halves of the span at t = 0.5, each as start, start tangent, end tangent, end.
struct SpanHalves {
    Vector3 a1, ta1, tb1, d1;
    Vector3 a2, ta2, tb2, d2;
};
SpanHalves SplitSpanAtMiddle(Vector3 a, Vector3 ta, Vector3 tb, Vector3 d);

// Halving at the middle of the v range, with the unit normals at the middles of e1 and e3.
void HalvePatchV(const BicubicPatch& source, BicubicPatch& firstHalf, BicubicPatch& secondHalf,
                 Vector3& normalAtMidE1, Vector3& normalAtMidE3);
// Halving at the middle of the u range, with the unit normals at the middles of e0 and e2.
void HalvePatchU(const BicubicPatch& source, BicubicPatch& firstHalf, BicubicPatch& secondHalf,
                 Vector3& normalAtMidE0, Vector3& normalAtMidE2);
