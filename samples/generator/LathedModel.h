#pragma once
// A model made as the modelling window's lathe makes one, written by the model writer.

#include "base/String.h"
#include "base/Vector3.h"

#include <vector>

// The profile, points of (radius, height) from the bottom up, turned about the model's
// vertical axis into rings and meridians, written as the model file of the name. False when
// it could not be made or written.
bool WriteLathedModel(const String& name, const std::vector<Vector3>& profile);
