#pragma once
// A segment's spine: a chain of spine points along one of its splines that bends the whole
// model, and the child segments hanging on it.
//
// Each spine point is placed relative to the one before it. The points keep their rest
// positions, and after an evaluation their accumulated scale and their matrix.

#include "base/Matrix4x3.h"
#include "base/String.h"
#include "base/Vector3.h"
#include "geometry/ControlPoint.h"

class Figure;
class Segment;
struct ActionEntry;

struct SpinePoint {
    Vector3 restPosition;
    // The product of the scales of this point and every point before it.
    Vector3 accumulatedScale{1.0f, 1.0f, 1.0f};
    // Where the point stands after the last evaluation.
    Matrix4x3 matrix = IdentityMatrix;
    SpinePoint* next = nullptr;
};

// Frees every point of the chain with `free` and clears the head; an empty head is left
// alone.
void FreeSpineChain(SpinePoint** head, PointDeallocator free);

// The point whose rest position is nearest, the first of equals; null for an empty chain and
// for points all 1e4 or more away.
SpinePoint* NearestSpinePoint(float x, float y, float z, SpinePoint* first);

// Evaluates every point of the chain at the frame: its scale accumulated along the chain and
// its matrix, placed on the point before it. A point holds its rest place until spine
// channels move it.
void ApplySpine(SpinePoint* chain, float frame);
// Places every point of the segment's display copy that follows a spine point on that point's
// evaluated matrix. A segment without a spine is left as it is.
void ApplySpineToPoints(Segment* segment);

// Spine files are not read yet: an action's spine file is remembered per segment and action
// (the loaded spines), and written back when the action is saved.
bool ReadSpineChannels(const String& fileName, Segment* segment, ActionEntry* entry);
const String* SpineFileOf(const String& actionName, const Segment* segment);
bool WriteSpineChannels(const String& fileName, const Segment* segment, const String& actionName);
void ForgetActionSpines(const String& actionName);
// Forgets the spine spline ids the loaded spines keep for the figure's segments and the
// action, so that the next read finds the spline again. The remembered files keep no ids.
void ForgetFigureSpinePointIds(Figure* figure, ActionEntry* entry);
void ClearLoadedSpines();
