/*
 * Builds two meshes of open splines and hands each to the model writer. Both builders take a
 * spline list from NewSegmentFileEntry, append splines to it, and number the points through one
 * running id that starts at 1. Where splines meet, each has its own control point at the same
 * place, and Attach links these into a stack. Finish comes last, since it works on the whole list
 * and takes the highest id from the next free one.
 */
#include "samples/generator/BoxModel.h"

#include "geometry/ControlPoint.h"
#include "geometry/SegFile.h"
#include "geometry/Segment.h"
#include "sculpt/DisplaySplines.h"
#include "sculpt/SplineList.h"

#include <initializer_list>
#include <vector>

namespace {

// Puts the point directly below `above` in its stack, so that the two are one corner.
void Attach(ControlPoint* above, ControlPoint* point) {
    // Splices the point into a doubly linked stack. What lay below `above` is read before line
    // order overwrites it, and moves below the new point. The point's own links are overwritten,
    // so it must not have a stack of its own yet.
    point->attachedTo = above;
    point->attachedBelow = above->attachedBelow;
    if (above->attachedBelow != nullptr)
        above->attachedBelow->attachedTo = point;
    above->attachedBelow = point;
}

// A new open spline through the points, numbered on from the id.
std::vector<ControlPoint*> AddSpline(Spline** list, std::initializer_list<Vector3> points,
                                     std::int32_t* id) {
    std::vector<ControlPoint*> made;
    ControlPoint** first = AppendEmptySpline(list);
    // Failure gives an empty vector, here or below, so callers compare the size with the number of
    // points they passed.
    if (first == nullptr)
        return made;
    ControlPoint* last = nullptr;
    for (const Vector3& p : points) {
        last = InsertControlPoint(last, p);
        if (last == nullptr)
            return {};
        // The spline starts empty; its head is set once, from the first point made.
        if (*first == nullptr)
            *first = last;
        last->id = (*id)++;
        made.push_back(last);
    }
    return made;
}

// Every point peaked, so that the edges run straight, the tangents made, and the model
// written.
bool Finish(Segment& segment, const String& name, std::int32_t nextId) {
    Spline** list = segment.baseSplines;
    // Only the kSmooth bit is cleared; the other flags stay. This has to come before
    // UpdateSplines, which makes the tangents.
    for (Spline* spline = *list; spline != nullptr; spline = spline->next)
        for (ControlPoint* p = spline->first; p != nullptr; p = p->NextInWalk())
            p->flags &= static_cast<std::uint16_t>(~kSmooth);
    UpdateSplines(*list);
    segment.maxPointId = nextId - 1;
    return WriteSegmentFile(&segment, name, *list);
}

} // namespace

bool WriteBoxModel(const String& name, const Vector3& half) {
    Segment segment;
    segment.baseSplines = NewSegmentFileEntry(name, &segment.pivot);
    if (segment.baseSplines == nullptr)
        return false;
    Spline** list = segment.baseSplines;
    std::int32_t id = 1;
    // For each ring, its four corners in the order of c, so that equal indices lie on the same
    // vertical edge.
    std::vector<ControlPoint*> corners[2];
    for (int ring = 0; ring < 2; ++ring) {
        const float y = ring == 0 ? half.y : -half.y;
        const Vector3 c[] = {{-half.x, y, -half.z}, {half.x, y, -half.z}, {half.x, y, half.z},
                             {-half.x, y, half.z}};
        // The two halves share their end places: front runs c[0], c[1], c[2] and back returns
        // c[2], c[3], c[0]. A ring so uses six points for four corners.
        const auto front = AddSpline(list, {c[0], c[1], c[2]}, &id);
        const auto back = AddSpline(list, {c[2], c[3], c[0]}, &id);
        if (front.size() != 3 || back.size() != 3)
            return false;
        Attach(front[2], back[0]);
        Attach(front[0], back[2]);
        corners[ring] = {front[0], front[1], front[2], back[1]};
    }
    for (int corner = 0; corner < 4; ++corner) {
        const auto edge = AddSpline(
            list, {*corners[0][corner]->position, *corners[1][corner]->position}, &id);
        if (edge.size() != 2)
            return false;
        // At corners 0 and 2 the edge's point goes between the two ring points already stacked
        // there. The ids run 1 to 12 for the rings and 13 to 20 for the edges.
        Attach(corners[0][corner], edge[0]);
        Attach(corners[1][corner], edge[1]);
    }
    return Finish(segment, name, id);
}

bool WriteFloorModel(const String& name, float width, int cells) {
    Segment segment;
    segment.baseSplines = NewSegmentFileEntry(name, &segment.pivot);
    // At least one cell is needed, because the grid coordinates divide by cells.
    if (segment.baseSplines == nullptr || cells < 1)
        return false;
    Spline** list = segment.baseSplines;
    std::int32_t id = 1;
    const int count = cells + 1;
    // With width 4 and 2 cells, indices 0, 1 and 2 give -2, 0 and 2.
    const auto at = [&](int i) { return -0.5f * width + width * static_cast<float>(i) / cells; };
    // The points along x of each row, then along z of each column, which go below them.
    std::vector<std::vector<ControlPoint*>> rows;
    for (int row = 0; row < count; ++row) {
        ControlPoint** first = AppendEmptySpline(list);
        if (first == nullptr)
            return false;
        std::vector<ControlPoint*> points;
        ControlPoint* last = nullptr;
        for (int column = 0; column < count; ++column) {
            last = InsertControlPoint(last, {at(column), 0.0f, at(row)});
            if (last == nullptr)
                return false;
            if (*first == nullptr)
                *first = last;
            last->id = id++;
            points.push_back(last);
        }
        rows.push_back(points);
    }
    for (int column = 0; column < count; ++column) {
        ControlPoint** first = AppendEmptySpline(list);
        if (first == nullptr)
            return false;
        ControlPoint* last = nullptr;
        for (int row = 0; row < count; ++row) {
            last = InsertControlPoint(last, {at(column), 0.0f, at(row)});
            if (last == nullptr)
                return false;
            if (*first == nullptr)
                *first = last;
            last->id = id++;
            // rows is indexed by row first, so this finds the row point made from the same
            // coordinates.
            Attach(rows[row][column], last);
        }
    }
    return Finish(segment, name, id);
}
