#pragma once
// A box model of four-sided patches, written by the model writer.

#include "base/String.h"
#include "base/Vector3.h"

// The box centred on the model's origin with the half extents given: two square rings, top
// and bottom, each of two splines, and the four edges between their corners, every point
// peaked so that the edges run straight. False when it could not be made or written.
bool WriteBoxModel(const String& name, const Vector3& half);
