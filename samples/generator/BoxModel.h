#pragma once
// Models of four-sided patches with straight edges, written by the model writer: a box and a
// flat floor.

#include "base/String.h"
#include "base/Vector3.h"

// The box centred on the model's origin with the half extents given: two square rings, top
// and bottom, each of two splines, and the four edges between their corners, every point
// peaked so that the edges run straight. False when it could not be made or written.
bool WriteBoxModel(const String& name, const Vector3& half);

// The square floor in the plane y = 0 centred on the model's origin, `width` wide and split
// into cells x cells patches: a spline along each grid line in x and in z, crossing one
// another at the grid's points. False when it could not be made or written.
bool WriteFloorModel(const String& name, float width, int cells);
