#pragma once
// Posing the whole scene at a frame: every figure's script picks the entries that play, their
// actions are bound to the figure's segments, the segments are posed at their action frames,
// and the figures are placed along their paths and handed to the scene target.

#include "base/Matrix4x3.h"

#include <cstdint>

class Figure;
class SceneTarget;
struct ChoreographyRecord;

inline constexpr std::int16_t kPoseOutOfMemory = 107;

// Poses the figures of the list (sub-figures first) at the frame under the parent matrix;
// with the place flag the figures are also placed and handed to the target (none poses
// without drawing). Force poses again what has not changed. 0, 107 when a figure's models
// cannot be loaded, or the first result code of a placement; figures after a failing one are
// not posed.
std::int16_t PoseSceneAtFrame(const Matrix4x3& parent, Figure* list, bool place, float frame,
                              ChoreographyRecord& record, bool force, SceneTarget* target);
