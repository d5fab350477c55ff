#pragma once
// A point's in and out tangents from its neighbours, its smoothness and its six bias values.
//
// The in tangent points from the next neighbour towards the point and the out tangent from
// the point towards the previous neighbour. Alpha turns a tangent out of the plane of the
// point and its neighbours, gamma within the plane it was turned into, and magnitude scales
// it. Arithmetic runs in double and is stored as float after each step.

#include "base/Vector3.h"

struct ControlPoint;

void ComputeTangents(ControlPoint* point);

// The tangents before bias.
void BaseTangents(const ControlPoint* point, Vector3& in, Vector3& out);
// The reference both tangents are turned towards: the normal of the plane of the point and
// its neighbours, or for an end point (1, 0, 0) x the unit chord; zero without neighbours.
void BiasReference(const ControlPoint* point, Vector3& refIn, Vector3& refOut);
// (1, 0, 0) x unit(a - b).
void EndPointReference(const Vector3& a, const Vector3& b, Vector3& out);
void ApplyBias(Vector3& tangent, float alpha, float gamma, float magnitude, const Vector3& ref);
// Turns the unit vector a towards the unit vector b by an angle in degrees: exact at
// multiples of 90, a normalised linear blend within each quarter.
void RotateTowards(const Vector3& a, const Vector3& b, Vector3& out, float angle);
void BlendTowards(Vector3& v, const Vector3& target, float angle);
// The angle RotateTowards turns by: whole degrees modulo 360 outside [0, 360], the angle
// itself inside, 0 for a value that is not a number.
float ReduceBiasAngle(float angle);

// Euclidean length, stored as float.
float VectorLength(const Vector3& v);
