#pragma once
// Operations on whole spline lists: deep copies, ids, finding points, and the structural
// edits the modelling tools share (splitting, reversing, joining and closing splines, and
// stacking points).

#include "geometry/ControlPoint.h"

#include <cstdint>
#include <unordered_map>

struct Spline;

// ---- copies and ids -----------------------------------------------------------------

// A deep copy with the same shape, stacks and closures; no copied point is selected, and a
// hook point is copied as a hook point. The destination is written only on success.
bool CopySplineList(const Spline* source, Spline** destination);
// Frees the points and splines of a list whose points are stacked only among themselves.
void FreeSplineListCopy(Spline** head);
void FreeSplineCopy(Spline** list);
// Frees every spline with its points, taking each point out of its stack first.
void FreeSplineList(Spline** list);

// The point's id when it is in the list, else 0.
std::int32_t PointIdInList(const Spline* list, const ControlPoint* point);
// The largest id of the list; 0 for a list without points.
std::int32_t MaxControlPointId(const Spline* list);
// Every point whose id is above *maximum gets the next number above it, in list order;
// *maximum becomes the last number given.
void RenumberControlPoints(Spline* list, std::int32_t* maximum);

// The same renumbering point by point, for a walk in list order that does other work too.
class PointRenumbering {
public:
    explicit PointRenumbering(std::int32_t maximum) : given(maximum), last(maximum) {}
    void Visit(ControlPoint* p) {
        if (p->id > given) {
            // Past the top of the range the numbers wrap rather than overflow.
            last = static_cast<std::int32_t>(static_cast<std::uint32_t>(last) + 1u);
            p->id = last;
        }
    }
    // The last number given.
    std::int32_t Last() const { return last; }

private:
    std::int32_t given;
    std::int32_t last;
};

// ---- finding ------------------------------------------------------------------------

Spline* FindSplineOfPoint(Spline* list, const ControlPoint* point);
// The first point with the id, or null.
ControlPoint* FindControlPoint(Spline* list, std::int32_t id);
// The point of the display list at the base point's place (same spline, same position).
ControlPoint* FindDisplayCopy(const Spline* base, Spline* display, const ControlPoint* point);
// Every point of the list by id, the first of equal ids: for finding many ids at once.
std::unordered_map<std::int32_t, ControlPoint*> IndexPointsById(Spline* list);
// Every point of the list with the spline that holds it.
std::unordered_map<const ControlPoint*, Spline*> IndexSplinesByPoint(Spline* list);
// The last member of the point's stack.
ControlPoint* LastStackMember(ControlPoint* point);

// ---- structure ----------------------------------------------------------------------

// The null link at the end of the list.
Spline** SplineListTail(Spline** list);
// A new spline without points at the end: the address of its first-point field, or null
// when out of memory.
ControlPoint** AppendEmptySpline(Spline** list);
// Frees the spline's points and record; nothing when it is not in the list.
void RemoveSpline(Spline** list, Spline* spline);
// Cuts after the point: a closed spline opens there, an open one becomes two. False when
// out of memory or the point is in no spline of the list. An open spline takes its new
// record from *spare when one is given, and *spare becomes null.
bool SplitSplineAfter(Spline** list, ControlPoint* point, Spline** spare = nullptr);
// Reverses the direction; hooks lying on the spline's spans keep their place on them.
void ReverseSpline(Spline* spline);
// Joins two end points of different open splines into one spline; one of them is freed.
void JoinSplineEnds(Spline** list, ControlPoint* a, ControlPoint* b);
// Closes an open spline by merging its last point into its first.
void MergeCloseSpline(ControlPoint* removed, ControlPoint* kept);
// Puts the point, which heads its own stack, with everything below it under the last
// member of the member's stack; nothing when both are in one stack already.
void PushOnStack(ControlPoint* member, ControlPoint* point);
