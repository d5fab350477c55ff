/*
 * Edits the points of the scene's paths from mouse and command input, and fits the view to them.
 * The edits share the current point, the selected path, the point selection, the display flags and
 * the pending undo kind; picking sets the first two, and later edits act on them or on the
 * selection. Interactive changes erase the affected spans by XOR, alter the points and draw again,
 * so the erase must come while the old geometry still stands. One undo step is held: a move is
 * taken back from values saved in the selection entries, an add by deleting the current point.
 */
#include "choreography/PathEditing.h"

#include "action/ChannelSet.h"
#include "action/Selection.h"
#include "base/Matrix4x3.h"
#include "base/UserInteraction.h"
#include "base/ViewNavigation.h"
#include "choreography/Choreography.h"
#include "choreography/DirectionPrefs.h"
#include "choreography/FixedPoints.h"
#include "choreography/Light.h"
#include "choreography/Path.h"
#include "choreography/PathSelection.h"
#include "figure/Figure.h"
#include "geometry/ControlPoint.h"
#include "geometry/DocumentLines.h"
#include "geometry/SplineDrawing.h"
#include "geometry/Tangents.h"
#include "geometry/ViewProjection.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

// The kind of edit UndoPathEdit can take back. Edits such as deleting, hiding and smoothing set it
// to nothing, because the saved values or the current point no longer describe the step before
// them.
std::int16_t PendingUndoKind = 0;

namespace {

// The starting best of PickPathPoint, in squared pixels: points 10000 pixels away or more are not
// picked, and a search that finds nothing returns 10000.
constexpr float kNoPick = 1.0e8f;
constexpr float kFar = 1.0e8f;
// 1 / 1.1: the fitted points take up 10/11 of the window side that limits the zoom.
constexpr float kFitMargin = 0.9090909f;
constexpr std::uint16_t kPathOccupied = 198;
// The add modes' tool modes.
constexpr std::int16_t kTemporaryAdd = 1;
constexpr std::int16_t kPermanentAdd = 2;

// Turns a direction or an offset. The translation, entries 9 to 11, is cleared in a copy, since it
// would shift a vector that has no place of its own.
Vector3 RotatedOnly(const Matrix4x3& m, const Vector3& v) {
    Matrix4x3 rotation = m;
    rotation.m[9] = rotation.m[10] = rotation.m[11] = 0.0f;
    Vector3 out = v;
    TransformPoint(rotation, out);
    return out;
}

Vector3 InView(const ViewState& view, const Vector3& p) {
    Vector3 v = p;
    TransformPoint(view.viewMatrix, v);
    return v;
}

// The view-space point back in the scene: the view's translation taken off, then turned back.
Vector3 FromView(const ViewState& view, const Vector3& v) {
    const Vector3 untranslated{v.x - view.viewMatrix.m[9], v.y - view.viewMatrix.m[10],
                               v.z - view.viewMatrix.m[11]};
    return RotatedOnly(view.inverseViewMatrix, untranslated);
}

float ViewDepth(const ViewState& view, const ControlPoint* point) {
    return InView(view, *point->position).z;
}

// A focal length of 0 stands for a parallel view, in which depth does not change the size. Code
// that divides by the focal length tests this first.
bool Perspective(const ViewState& view) {
    return view.focalLength != 0.0f;
}

// Covers the path given and the paths after it in the list. The points are walked with NextInWalk
// because next alone would circle for ever on a closed path.
void RecomputePathTangents(Path* paths) {
    for (Path* path = paths; path != nullptr; path = path->next)
        for (ControlPoint* p = path->firstKey; p != nullptr; p = p->NextInWalk())
            ComputeTangents(p);
}

// Hidden points are passed over, so picking, fitting and the depth average ignore them. The
// visitor must not remove the point it is given, as the walk goes on from it after the call.
template <class Visit> void ForEachShownPoint(const ChoreographyRecord& record, Visit visit) {
    for (const Path* path = record.Paths; path != nullptr; path = path->next)
        for (ControlPoint* p = path->firstKey; p != nullptr; p = p->NextInWalk())
            if ((p->flags & kHidden) == 0)
                visit(path, p);
}

// Where a new point of the add modes goes: at the current point's depth in the view, or at
// the view's own depth without one.
Vector3 PlaceUnderMouse(const ViewState& view, float sx, float sy) {
    const float z =
        CurrentPathPoint != nullptr ? ViewDepth(view, CurrentPathPoint) : view.viewMatrix.m[11];
    const float s = Perspective(view) && z > kNearPlane ? z / view.focalLength : 1.0f;
    const Vector3 inView{sx / view.zoom * s - view.panX,
                         sy / (view.verticalScale * view.zoom) * s - view.panY, z};
    return FromView(view, inView);
}

// Links a new path at the end of the list and names it. The caller gets either a named path that
// is in the list or null with the list as it was.
Path* AppendNewPath(ChoreographyRecord& record) {
    auto* path = new Path;
    if (path == nullptr)
        return nullptr;
    Path** tail = &record.Paths;
    while (*tail != nullptr)
        tail = &(*tail)->next;
    *tail = path;
    // The path is in the list by now, which does no harm to the search because a path's own name
    // is not compared. On failure it has to be unlinked again, which RemovePath does along with
    // the delete.
    if (!MakeUniquePathName(record.Paths, path)) {
        RemovePath(&record.Paths, path);
        return nullptr;
    }
    return path;
}

ControlPoint* NewPoint(ControlPoint* after, const Vector3& position) {
    ControlPoint* point = InsertControlPoint(after, position);
    if (point != nullptr)
        point->id = NextKeyId();
    return point;
}

// The point goes in after `after`, or before the path's first point without one. The spans
// around the place are erased before and drawn after, and the new point's marker drawn.
ControlPoint* InsertIntoPath(Path* path, ControlPoint* after, const Vector3& position,
                             PathFeedback& feedback) {
    // Room for the two old neighbours and the new point.
    ControlPoint* around[3] = {};
    int count = 0;
    if (after != nullptr) {
        around[count++] = after;
        if (after->next != nullptr)
            around[count++] = after->next;
    } else if (path->firstKey != nullptr) {
        around[count++] = path->firstKey;
    }
    // The old spans are erased while the links and tangents are still those they were drawn with.
    // After the insertion the same call would trace other curves and leave the old ones on the
    // screen.
    XorSpansAround(feedback, around, count);
    ControlPoint* point = nullptr;
    if (after != nullptr) {
        point = NewPoint(after, position);
    } else if (path->firstKey != nullptr) {
        // The insertion can change which point comes first, so it works on a temporary spline
        // whose head is copied back to the path.
        Spline spline{path->firstKey, nullptr};
        point = InsertControlPointBefore(&spline, path->firstKey, position);
        if (point != nullptr) {
            point->id = NextKeyId();
            path->firstKey = spline.first;
        }
    } else {
        point = NewPoint(nullptr, position);
        path->firstKey = point;
    }
    if (point != nullptr) {
        around[count++] = point;
        feedback.XorMarker(point, ShownMarkerStyle(point));
    }
    // Runs after a failed insertion too: the array then holds the old neighbours alone, and the
    // spans erased above are drawn again.
    XorSpansAround(feedback, around, count);
    return point;
}

// The new point becomes current, drawn and selected alone with its mark.
void MakeCurrentAndMarked(ControlPoint* point, PathFeedback& feedback) {
    CurrentPathPoint = point;
    SelectCurrentAlone(feedback);
}

// A path of the add that got no point does not stay.
void DropEmptyPath(ChoreographyRecord& record, Path* path) {
    if (path == nullptr || path->firstKey != nullptr)
        return;
    if (SelectedPath == path)
        SelectedPath = nullptr;
    RemovePath(&record.Paths, path);
}

// Three points are the fewest a closed path is handled with: 1 to 2 to 3 and back to 1, with the
// closing flag on the third.
bool IsClosedOfThree(const ControlPoint* first) {
    return first->prev != nullptr && first->next != nullptr && first->next->next != nullptr &&
           first->next->next->ClosesSpline();
}

// Cuts the closing link in both directions and keeps all three points. IsClosedOfThree must hold,
// as the links are followed without a test.
void OpenPath(ControlPoint* first) {
    ControlPoint* third = first->next->next;
    third->next = nullptr;
    third->flags &= static_cast<std::uint16_t>(~kClosesSpline);
    first->prev = nullptr;
}

bool Follows(const ChannelSet* set, const Path* path) {
    return set != nullptr && set->path == path;
}

// Goes down into the sub-figures at each level. A figure follows the path through its own channel
// set or through the set chained directly to it.
bool FigureTreeFollows(const Figure* first, const Path* path) {
    for (const Figure* f = first; f != nullptr; f = f->nextFigure) {
        if (f->channels != nullptr &&
            (Follows(f->channels, path) || Follows(f->channels->chained, path)))
            return true;
        if (FigureTreeFollows(f->firstSubFigure, path))
            return true;
    }
    return false;
}

// Returns a reference, so that the same choice of field serves for reading the current point's
// bias and for writing the selected points' bias.
float& BiasField(ControlPoint* p, PathBias kind, bool inSide) {
    switch (kind) {
    case PathBias::kAlpha:
        return inSide ? p->alphaIn : p->alphaOut;
    case PathBias::kGamma:
        return inSide ? p->gammaIn : p->gammaOut;
    case PathBias::kMagnitude:
        break;
    }
    return inSide ? p->magnitudeIn : p->magnitudeOut;
}

float HeldBias(PathBias kind, float value) {
    // NaN needs its own test: its comparisons are false, so std::max and std::clamp would hand it
    // back unchanged and it would spread into the tangents.
    if (std::isnan(value))
        return 0.0f;
    if (kind == PathBias::kMagnitude)
        return std::max(value, 0.0f);
    return std::clamp(value, -kPathBiasAngleLimit, kPathBiasAngleLimit);
}

// The flag chosen by ChooseTangentSide: set for the in tangent, which belongs to the span towards
// the next point, and clear for the out tangent, which belongs to the span from the previous one.
bool InSide() {
    return (DirectionDisplayFlags & kDirectionTangentSide) != 0;
}

// The selection's entries as points, for the span walk.
std::vector<ControlPoint*> SelectedPoints() {
    std::vector<ControlPoint*> points;
    points.reserve(PathPointSelection.Count());
    for (SelectionEntry* e = PathPointSelection.First(); e != nullptr; e = e->next)
        points.push_back(e->point);
    return points;
}

void XorSelectedMarkers(PathFeedback& feedback) {
    for (SelectionEntry* e = PathPointSelection.First(); e != nullptr; e = e->next)
        if (const int style = ShownMarkerStyle(e->point); style != 0)
            feedback.XorMarker(e->point, style);
}

} // namespace

// ---- what the edits show ------------------------------------------------------------

int ShownMarkerStyle(const ControlPoint* point) {
    if (point == nullptr || (point->flags & kHidden) != 0)
        return 0;
    return (point->flags & kSelected) != 0 ? kMarkerXorGreen : kMarkerXorRed;
}

// Expects the marker on the screen to have the colour of wasSelected. Drawing it once more in that
// colour removes it, and the second call draws the new colour. With no change nothing may be
// drawn, since a single XOR would wipe the marker out.
void RepaintMarker(PathFeedback& feedback, const ControlPoint* point, bool wasSelected) {
    if (point == nullptr || (point->flags & kHidden) != 0)
        return;
    const bool selected = (point->flags & kSelected) != 0;
    if (selected == wasSelected)
        return;
    feedback.XorMarker(point, wasSelected ? kMarkerXorGreen : kMarkerXorRed);
    feedback.XorMarker(point, selected ? kMarkerXorGreen : kMarkerXorRed);
}

// A point's place also affects its neighbours' tangents, so up to four spans change with it: the
// two that meet at the point and the one beyond on either side. A span is named by its start
// point, hence the point itself, its next and the two before it.
void XorSpansAround(PathFeedback& feedback, ControlPoint* const* points, int count) {
    std::vector<const ControlPoint*> starts;
    starts.reserve(static_cast<std::size_t>(count) * 4);
    for (int i = 0; i < count; ++i) {
        const ControlPoint* p = points[i];
        if (p == nullptr)
            continue;
        starts.push_back(p);
        if (p->next != nullptr)
            starts.push_back(p->next);
        if (p->prev != nullptr) {
            starts.push_back(p->prev);
            if (p->prev->prev != nullptr)
                starts.push_back(p->prev->prev);
        }
    }
    // Neighbouring points name some spans twice, and a span drawn twice by XOR cancels itself. For
    // adjacent points B and C in A, B, C, D, the starts A, B and C come up for both and must be
    // drawn once.
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    // The last point of an open path starts no span, and a span whose start point is hidden is not
    // shown, so neither may be toggled.
    for (const ControlPoint* start : starts)
        if (start->next != nullptr && (start->flags & kHidden) == 0)
            feedback.XorSpan(start);
}

// Used in pairs around a change: the first call erases the old picture, the second draws the new
// one. The selection must stay the same between the two calls.
void XorSelection(PathFeedback& feedback) {
    const std::vector<ControlPoint*> points = SelectedPoints();
    XorSpansAround(feedback, points.data(), static_cast<int>(points.size()));
    XorSelectedMarkers(feedback);
}

// ---- the undo step ------------------------------------------------------------------

void RecordPathUndo(std::int16_t kind) {
    PendingUndoKind = kind;
    if (kind != kPathUndoMove)
        return;
    // The values are kept in the selection entries, so they last as long as the selection does.
    // This has to run before the points are changed.
    for (SelectionEntry* e = PathPointSelection.First(); e != nullptr; e = e->next) {
        const ControlPoint* p = e->point;
        e->savedPosition = *p->position;
        e->savedFlags = p->flags;
        const float bias[6] = {p->alphaIn,  p->gammaIn,  p->magnitudeIn,
                               p->alphaOut, p->gammaOut, p->magnitudeOut};
        std::copy(std::begin(bias), std::end(bias), e->savedBias);
    }
}

// The kind is taken and cleared at once, so a second call in a row returns false. Undoing a move
// needs the entries that were filled by RecordPathUndo; undoing an add needs the added point to be
// the current one still.
bool UndoPathEdit(ChoreographyRecord& record) {
    const std::int16_t kind = PendingUndoKind;
    PendingUndoKind = kPathUndoNothing;
    if (kind == kPathUndoMove) {
        for (SelectionEntry* e = PathPointSelection.First(); e != nullptr; e = e->next) {
            ControlPoint* p = e->point;
            PlaceEntryStacks(*e, e->savedPosition);
            p->flags = static_cast<std::uint16_t>(e->savedFlags);
            // The indices follow the order in which RecordPathUndo fills the array: alpha, gamma
            // and magnitude of the in side, then of the out side.
            p->alphaIn = e->savedBias[0];
            p->gammaIn = e->savedBias[1];
            p->magnitudeIn = e->savedBias[2];
            p->alphaOut = e->savedBias[3];
            p->gammaOut = e->savedBias[4];
            p->magnitudeOut = e->savedBias[5];
        }
        UpdateSelectedTangents(PathPointSelection.First());
        ApplyFixedControlPoints();
        return true;
    }
    if (kind != kPathUndoAdd || CurrentPathPoint == nullptr)
        return false;
    ControlPoint* point = CurrentPathPoint;
    Path* path = PathOfPoint(record, point);
    if (path == nullptr)
        return false;
    // The selection and the current point hold pointers to the point, so they are cleared before
    // it is deleted.
    ClearPointSelection(&PathPointSelection);
    DirectionDisplayFlags &= ~kDirectionCurrentPointMarked;
    CurrentPathPoint = nullptr;
    ForgetControlPoint(point);
    Spline spline{path->firstKey, nullptr};
    DeleteControlPoint(&spline, point);
    path->firstKey = spline.first;
    // The point was the path's only one. The path goes too, and SelectedPath must not keep
    // pointing at it.
    if (path->firstKey == nullptr) {
        if (SelectedPath == path)
            SelectedPath = nullptr;
        RemovePath(&record.Paths, path);
    } else {
        RecomputePathTangents(path);
    }
    ApplyFixedControlPoints();
    return true;
}

// ---- picking ------------------------------------------------------------------------

Path* PathOfPoint(const ChoreographyRecord& record, const ControlPoint* point) {
    if (point == nullptr)
        return nullptr;
    for (Path* path = record.Paths; path != nullptr; path = path->next)
        for (const ControlPoint* p = path->firstKey; p != nullptr; p = p->NextInWalk())
            if (p == point)
                return path;
    return nullptr;
}

// Screen positions are measured from the view's centre with y upwards. A false return leaves the
// outputs untouched.
bool PathPointOnScreen(const ViewState& view, const ControlPoint* point, Vector3* inView,
                       float* sx, float* sy) {
    const Vector3 v = InView(view, *point->position);
    float s = 1.0f;
    if (Perspective(view)) {
        if (v.z < kNearPlane)
            return false;
        // Size falls with depth: at focal length 50 a point at depth 100 gives s = 2 and is drawn
        // at half its offset. The near plane test above keeps points at or behind the eye out of
        // this division.
        s = v.z / view.focalLength;
    }
    if (inView != nullptr)
        *inView = v;
    *sx = (v.x / s + view.panX) * view.zoom;
    *sy = (v.y / s + view.panY) * view.zoom * view.verticalScale;
    return true;
}

// Always replaces CurrentPathPoint and SelectedPath, with null when nothing is found, so a caller
// that needs the old ones must save them as JoinPathEnds does. Returns the distance in pixels and
// leaves the limit for a hit to the caller.
float PickPathPoint(const ViewState& view, const ChoreographyRecord& record, float sx, float sy,
                    const ControlPoint* excluded) {
    SelectedPath = nullptr;
    float best = kNoPick;
    float bestDepth = 0.0f;
    ControlPoint* found = nullptr;
    Path* foundPath = nullptr;
    ForEachShownPoint(record, [&](const Path* path, ControlPoint* p) {
        if (p == excluded)
            return;
        Vector3 v;
        float px = 0.0f;
        float py = 0.0f;
        if (!PathPointOnScreen(view, p, &v, &px, &py))
            return;
        const float d2 = (px - sx) * (px - sx) + (py - sy) * (py - sy);
        // Distances are compared squared. Between points that fall on the same spot of the screen
        // the one with the smaller depth wins.
        if (d2 < best || (found != nullptr && d2 == best && v.z < bestDepth)) {
            best = d2;
            bestDepth = v.z;
            found = p;
            foundPath = const_cast<Path*>(path);
        }
    });
    CurrentPathPoint = found;
    SelectedPath = foundPath;
    return std::sqrt(best);
}

// Both tangents point back along the path, as the cubic of a span runs from its end to its start.
// The side towards the next point is therefore the reverse of the in tangent, and the side towards
// the previous point is the out tangent itself.
void ChooseTangentSide(const ViewState& view, const ControlPoint* point, float sx, float sy) {
    if (point == nullptr)
        return;
    float px = 0.0f;
    float py = 0.0f;
    if (!PathPointOnScreen(view, point, nullptr, &px, &py))
        return;
    // A length of 0, as when the mouse is exactly on the point or a tangent runs straight into the
    // view, gives the zero vector instead of a division by 0.
    const auto unit = [](float x, float y) {
        const float length = std::sqrt(x * x + y * y);
        return length > 0.0f ? Vector3{x / length, y / length, 0.0f} : Vector3{};
    };
    const Vector3 c = unit(sx - px, sy - py);
    const Vector3 outward = RotatedOnly(view.viewMatrix, *point->outTangent);
    const Vector3 inward = RotatedOnly(view.viewMatrix, *point->inTangent);
    const Vector3 o = unit(outward.x, outward.y);
    const Vector3 i = unit(inward.x, inward.y);
    // The smaller gap between unit vectors wins. On a path running to the right both tangents are
    // (-1, 0); with the mouse to the right c is (1, 0), so towardIn is 0, towardOut is 2 and the
    // in side is chosen.
    const float towardIn = std::hypot(c.x + i.x, c.y + i.y);
    const float towardOut = std::hypot(c.x - o.x, c.y - o.y);
    if (towardIn < towardOut)
        DirectionDisplayFlags |= kDirectionTangentSide;
    else
        DirectionDisplayFlags &= ~kDirectionTangentSide;
}

// ---- adding, joining, deleting ------------------------------------------------------

ControlPoint* AddPathPoint(const ViewState& view, ChoreographyRecord& record, float sx, float sy,
                           PathFeedback& feedback) {
    // A click near a point extends that point's path on the side of the mouse; a click elsewhere
    // starts a new path with one point. The new point ends up current, which is what undoing the
    // add relies on.
    RecordPathUndo(kPathUndoAdd);
    bool near = false;
    CurrentPathPoint = record.Paths != nullptr ? CurrentPathPoint : nullptr;
    if (record.Paths != nullptr) {
        DropPendingPoint(feedback);
        near = PickPathPoint(view, record, sx, sy, nullptr) < kNearPointPixels;
        if (SelectedPath != nullptr)
            ChooseTangentSide(view, CurrentPathPoint, sx, sy);
    }
    // Worked out before the current point is reset below: a new path also takes its depth from the
    // nearest point picked, even when that is too far away to be extended.
    const Vector3 position = PlaceUnderMouse(view, sx, sy);
    Path* made = nullptr;
    if (!near) {
        made = AppendNewPath(record);
        if (made == nullptr)
            return nullptr;
        SelectedPath = made;
        CurrentPathPoint = nullptr;
    }
    Path* path = SelectedPath;
    ControlPoint* current = CurrentPathPoint;
    // On the side of the previous point the new one goes in front of the current point. A path of
    // a single point has no sides yet, so there the new point goes behind it.
    const bool before = near && (DirectionDisplayFlags & kDirectionTangentSide) == 0 &&
                        CountControlPoints(path->firstKey) > 1;
    ControlPoint* after = current;
    // For the first point of an open path prev is null, which InsertIntoPath takes as the place
    // before the first point.
    if (before)
        after = current->prev;
    ControlPoint* point = InsertIntoPath(path, after, position, feedback);
    if (point == nullptr) {
        DropEmptyPath(record, made);
        return nullptr;
    }
    MakeCurrentAndMarked(point, feedback);
    return point;
}

// Adds behind the current point without picking. When no path holds a current point it makes a
// path and puts two points at the clicked place: the first stays there, and the second becomes
// current.
ControlPoint* AddPermanentPathPoint(const ViewState& view, ChoreographyRecord& record, float sx,
                                    float sy, PathFeedback& feedback) {
    RecordPathUndo(kPathUndoAdd);
    DropPendingPoint(feedback);
    const Vector3 position = PlaceUnderMouse(view, sx, sy);
    Path* made = nullptr;
    ControlPoint* current = CurrentPathPoint;
    Path* path = PathOfPoint(record, current);
    if (path == nullptr) {
        made = AppendNewPath(record);
        if (made == nullptr)
            return nullptr;
        path = made;
        current = InsertIntoPath(path, nullptr, position, feedback);
        if (current == nullptr) {
            DropEmptyPath(record, made);
            return nullptr;
        }
    }
    SelectedPath = path;
    // The point goes in behind the current one, so the side towards the next point is the one in
    // use from here on.
    DirectionDisplayFlags |= kDirectionTangentSide;
    ControlPoint* point = InsertIntoPath(path, current, position, feedback);
    if (point == nullptr) {
        if (made != nullptr) {
            // The path made for the click goes again with its first point.
            feedback.XorMarker(current, ShownMarkerStyle(current));
            CurrentPathPoint = nullptr;
            RemovePath(&record.Paths, made);
            SelectedPath = nullptr;
        }
        return nullptr;
    }
    MakeCurrentAndMarked(point, feedback);
    return point;
}

// Closes an open path when its current end lies within kJoinPixels of the other end on the screen.
// The last point is deleted and the one before it linked to the first, so the two ends become one
// point.
bool JoinPathEnds(const ViewState& view, ChoreographyRecord& record) {
    ControlPoint* current = CurrentPathPoint;
    Path* path = SelectedPath;
    // A point with both neighbours is no end. At least four points are needed because one goes
    // away in the join, which leaves the three of the smallest closed path.
    if (current == nullptr || path == nullptr || (current->prev != nullptr && current->next != nullptr) ||
        CountControlPoints(path->firstKey) < 4)
        return false;
    float sx = 0.0f;
    float sy = 0.0f;
    if (!PathPointOnScreen(view, current, nullptr, &sx, &sy))
        return false;
    // Looks for the point nearest to the current one, itself left out. Should an inner point or a
    // point of another path be nearer than the opposite end, the join is refused.
    const float distance = PickPathPoint(view, record, sx, sy, current);
    ControlPoint* other = CurrentPathPoint;
    const Path* otherPath = SelectedPath;
    // The pick has overwritten both globals. They are put back before the tests below, so that a
    // refused join leaves the user's choice as it was.
    CurrentPathPoint = current;
    SelectedPath = path;
    ControlPoint* first = path->firstKey;
    ControlPoint* last = first;
    while (last->next != nullptr)
        last = last->next;
    const bool ends = (current == first && other == last) || (current == last && other == first);
    if (distance > kJoinPixels || otherPath != path || !ends)
        return false;
    // The selection may hold the last point, so it is emptied before that point is deleted.
    ClearPointSelection(&PathPointSelection);
    DirectionDisplayFlags &= ~kDirectionCurrentPointMarked;
    ForgetControlPoint(last);
    Spline spline{first, nullptr};
    DeleteControlPoint(&spline, last);
    ControlPoint* closing = first;
    while (closing->next != nullptr)
        closing = closing->next;
    // The three changes belong together: walks that follow next stop at the closing flag, and prev
    // of the first point is how a closed path is recognised.
    closing->next = first;
    first->prev = closing;
    closing->flags |= kClosesSpline;
    UpdateTangentsAround(first);
    CurrentPathPoint = nullptr;
    SelectedPath = nullptr;
    return true;
}

// True when the camera, its target, a light, a light's target or a figure at any depth follows the
// path. Deleting such a path would leave its channel set with a pointer to freed memory.
bool IsPathOccupied(const ChoreographyRecord& record, const Path* path) {
    if (Follows(record.Camera, path) || Follows(record.CameraTarget, path))
        return true;
    for (const LightRecord* light = record.Lights; light != nullptr; light = light->next)
        if (Follows(light->channels, path) || Follows(light->targetChannels, path))
            return true;
    return FigureTreeFollows(record.Figures, path);
}

// Takes the entries one at a time from the front of the selection. Each round deselects its point
// first, so the loop ends even when the point itself is kept.
void DeletePathPoints(ChoreographyRecord& record) {
    while (SelectionEntry* entry = PathPointSelection.First()) {
        ControlPoint* point = entry->point;
        DeselectPoint(&PathPointSelection, point);
        Path* path = PathOfPoint(record, point);
        if (path == nullptr)
            continue;
        ControlPoint* first = path->firstKey;
        // Taking a point from a closed path of three only opens it, and no point is deleted in
        // this round. With all three selected, the first round opens the path, the next two delete
        // one point each, and one point remains.
        if (IsClosedOfThree(first)) {
            OpenPath(first);
            continue;
        }
        if (first->next == nullptr) {
            // The last point of a path that something follows is kept, and the user is told. The
            // point has already lost its selection.
            if (IsPathOccupied(record, path)) {
                GetUserInteraction().MessageById(kMessageCaption, kPathOccupied, kBoxInformation);
                continue;
            }
            ForgetControlPoint(point);
            if (SelectedPath == path)
                SelectedPath = nullptr;
            RemovePath(&record.Paths, path);
            continue;
        }
        ForgetControlPoint(point);
        Spline spline{first, nullptr};
        DeleteControlPoint(&spline, point);
        path->firstKey = spline.first;
    }
    // The current point may be among those deleted, so it is dropped whatever happened. Tangents
    // are then renewed on all paths, as the deletions can have touched several.
    CurrentPathPoint = nullptr;
    DirectionDisplayFlags &= ~kDirectionCurrentPointMarked;
    RecomputePathTangents(record.Paths);
    ApplyFixedControlPoints();
    PendingUndoKind = kPathUndoNothing;
}

// ---- the selected points --------------------------------------------------------------

namespace {

// A change of the selected points' smoothness, and what follows from it.
bool ChangeSelectedPathPoints(void (*change)(const SelectionEntry* list)) {
    if (PathPointSelection.Empty())
        return false;
    // The change comes first because the tangents are computed from its result, and the fixed
    // points are applied last, to the finished curve.
    change(PathPointSelection.First());
    UpdateSelectedTangents(PathPointSelection.First());
    ApplyFixedControlPoints();
    PendingUndoKind = kPathUndoNothing;
    return true;
}

} // namespace

bool PeakSelectedPathPoints() {
    return ChangeSelectedPathPoints(PeakSelectedPoints);
}

bool SmoothSelectedPathPoints() {
    return ChangeSelectedPathPoints(SmoothSelectedPoints);
}

bool ToggleHideUnselected(ChoreographyRecord& record, PathFeedback& feedback) {
    if (record.Paths == nullptr)
        return false;
    DropPendingPoint(feedback);
    // The flag is a toggle. Hiding also drops the current point and the selection, while showing
    // everything again leaves them alone.
    if ((DirectionDisplayFlags & kDirectionHideUnselected) == 0) {
        DirectionDisplayFlags |= kDirectionHideUnselected;
        HideUnselectedPathPoints(record.Paths);
        CurrentPathPoint = nullptr;
        DirectionDisplayFlags &= ~kDirectionCurrentPointMarked;
        ClearPointSelection(&PathPointSelection);
    } else {
        DirectionDisplayFlags &= ~kDirectionHideUnselected;
        ShowAllPathPoints(record.Paths);
    }
    // A pending move keeps its old values in the selection entries, which hiding has just cleared,
    // so it can no longer be undone.
    PendingUndoKind = kPathUndoNothing;
    return true;
}

// A complete edit in one call: it records the undo step, moves and redraws the points and applies
// the fixed points. DragPoints leaves the first and the last of these to its callers and to
// EndPointEdit.
bool NudgeSelectedPathPoints(const ViewState& view, int dx, int dy, PathFeedback& feedback) {
    if (PathPointSelection.Empty())
        return false;
    RecordPathUndo(kPathUndoMove);
    // dx and dy count scene units along the view's own axes, so a nudge to the right goes right on
    // the screen however the view is turned.
    const Vector3 offset = RotatedOnly(
        view.inverseViewMatrix, Vector3{static_cast<float>(dx), static_cast<float>(dy), 0.0f});
    XorSelection(feedback);
    MoveSelectedPoints(PathPointSelection, offset);
    UpdateSelectedTangents(PathPointSelection.First());
    XorSelection(feedback);
    ApplyFixedControlPoints();
    return true;
}

// ---- dragging points ------------------------------------------------------------------

void BeginPointMove(const ViewState& view, PathPointDrag& drag, std::int16_t mouseX,
                    std::int16_t mouseY) {
    // The depth is fixed for the whole drag, so that mouse positions convert to the same plane
    // from start to end.
    drag.depth = CurrentPathPoint != nullptr ? ViewDepth(view, CurrentPathPoint) : 0.0f;
    ScreenToWorld(view, mouseX, mouseY, drag.depth, drag.lastX, drag.lastY);
    drag.active = true;
    drag.moved = false;
}

void DragPoints(const ViewState& view, PathPointDrag& drag, std::int16_t mouseX,
                std::int16_t mouseY, PathDragKeys keys, PathFeedback& feedback) {
    if (!drag.active)
        return;
    float x = 0.0f;
    float y = 0.0f;
    ScreenToWorld(view, mouseX, mouseY, drag.depth, x, y);
    Vector3 move{x - drag.lastX, y - drag.lastY, 0.0f};
    // Updated before the axis limits apply, so the mouse travel lost on a locked axis is not made
    // up for when that axis is released.
    drag.lastX = x;
    drag.lastY = y;
    // Without Ctrl the points move in the plane of the view. With Ctrl the mouse moves them along
    // the scene's axes: right and up are x and z, or x and y when Shift or the right button is
    // held as well.
    if (!keys.ctrl)
        move = RotatedOnly(view.inverseViewMatrix, move);
    else if (!keys.shiftOrRight)
        move = Vector3{move.x, 0.0f, move.y};
    // Despite its name, a limit flag that is set lets the points move along that axis, and a clear
    // flag holds them. With only the X flag set, a move of (3, 2, 1) becomes (3, 0, 0).
    if ((DirectionDisplayFlags & kDirectionLimitX) == 0)
        move.x = 0.0f;
    if ((DirectionDisplayFlags & kDirectionLimitY) == 0)
        move.y = 0.0f;
    if ((DirectionDisplayFlags & kDirectionLimitZ) == 0)
        move.z = 0.0f;
    if (!(move.x != 0.0f || move.y != 0.0f || move.z != 0.0f) || PathPointSelection.Empty())
        return;
    XorSelection(feedback);
    MoveSelectedPoints(PathPointSelection, move);
    UpdateSelectedTangents(PathPointSelection.First());
    XorSelection(feedback);
    drag.moved = true;
}

// Finishes a drag by applying the fixed points, which DragPoints leaves out while the mouse moves.
// Returns false when no drag was running.
bool EndPointEdit(PathPointDrag& drag, std::int16_t toolMode) {
    if (!drag.active)
        return false;
    // In the permanent add mode the drag stays active, so the next mouse moves go on dragging the
    // points.
    drag.active = toolMode == kPermanentAdd;
    ApplyFixedControlPoints();
    if (toolMode == kTemporaryAdd || toolMode == kPermanentAdd)
        PendingUndoKind = kPathUndoNothing;
    return true;
}

// ---- bias ---------------------------------------------------------------------------

float CurrentPointBias(PathBias kind) {
    if (CurrentPathPoint == nullptr)
        return 0.0f;
    return BiasField(CurrentPathPoint, kind, InSide());
}

// Gives the selected points the same value, not an offset to their own: points with biases 10 and
// 30 both end at 20 when 20 is set.
void SetSelectedBias(PathBias kind, float value, PathFeedback& feedback) {
    if (PathPointSelection.Empty())
        return;
    const float held = HeldBias(kind, value);
    const bool in = InSide();
    const std::vector<ControlPoint*> points = SelectedPoints();
    // The spans are toggled before and after the change without the markers, since a bias bends
    // the curves but does not move the points.
    XorSpansAround(feedback, points.data(), static_cast<int>(points.size()));
    for (ControlPoint* p : points) {
        BiasField(p, kind, in) = held;
        // A smooth point carries the same bias on both sides, so the other side is written too.
        if ((p->flags & kSmooth) != 0)
            BiasField(p, kind, !in) = held;
    }
    UpdateSelectedTangents(PathPointSelection.First());
    XorSpansAround(feedback, points.data(), static_cast<int>(points.size()));
}

void ResetSelectedBias(PathBias kind) {
    switch (kind) {
    case PathBias::kAlpha:
        ResetAlpha(PathPointSelection.First());
        break;
    case PathBias::kGamma:
        ResetGamma(PathPointSelection.First());
        break;
    case PathBias::kMagnitude:
        ResetMagnitude(PathPointSelection.First());
        break;
    }
    ApplyFixedControlPoints();
}

// Remembers the current point's bias and the mouse position as the anchor from which DragBias
// counts pixels.
void BeginBiasDrag(PathBiasDrag& drag, PathBias kind, std::int16_t mouseX) {
    drag.kind = kind;
    drag.anchorX = mouseX;
    drag.start = CurrentPointBias(kind);
    drag.active = true;
}

// Works out the value from the anchor each time rather than adding up small steps, so rounding
// does not build up. An inactive drag changes nothing and returns its start value.
float DragBias(PathBiasDrag& drag, std::int16_t mouseX, PathFeedback& feedback) {
    if (!drag.active)
        return drag.start;
    const float pixels = static_cast<float>(mouseX - drag.anchorX);
    float value = 0.0f;
    if (drag.kind == PathBias::kMagnitude) {
        value = drag.start + pixels * kPathMagnitudePerPixel;
        if (value < 0.0f)
            value = 0.0f;
    } else {
        // Angles change by 1 for each pixel: from a start of 10 with the anchor at 100, a mouse at
        // 110 gives 20, unless the limit cuts it off.
        value = std::clamp(drag.start + pixels, -kPathBiasAngleLimit, kPathBiasAngleLimit);
    }
    // At a limit the drag starts again from the mouse, so that moving back changes the value
    // at once.
    if (value == 0.0f && drag.kind == PathBias::kMagnitude) {
        drag.start = 0.0f;
        drag.anchorX = mouseX;
    } else if (std::fabs(value) == kPathBiasAngleLimit && drag.kind != PathBias::kMagnitude) {
        drag.start = value;
        drag.anchorX = mouseX;
    }
    SetSelectedBias(drag.kind, value, feedback);
    return value;
}

// ---- fitting the view ---------------------------------------------------------------

bool ZoomPathsToFit(ViewState& view, const ChoreographyRecord& record) {
    // The bounds start inside out, so the first point shown replaces both. On a false return the
    // view is left unchanged.
    Vector3 low{kFar, kFar, kFar};
    Vector3 high{-kFar, -kFar, -kFar};
    bool any = false;
    ForEachShownPoint(record, [&](const Path*, ControlPoint* p) {
        const Vector3 v = InView(view, *p->position);
        low = {std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z)};
        high = {std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z)};
        any = true;
    });
    // Nothing shown, or a point the eye cannot see, gives no bounds to fit.
    if (!any || (Perspective(view) && low.z < kNearPlane))
        return false;
    // Taken from the box in view space, so it must come before the perspective step overwrites x
    // and y with projected values.
    const float eye = std::max({high.x - low.x, high.y - low.y, high.z - low.z});
    if (Perspective(view)) {
        const float nearScale = low.z / view.focalLength;
        const float farScale = high.z / view.focalLength;
        // The depth at which an edge lies farthest out depends on its sign, so both ends of the
        // depth range are tried. With scales 1 and 2, a low edge of -10 gives -10 and -5 and keeps
        // -10, while one of 10 gives 10 and 5 and keeps 5.
        low.x = std::min(low.x / nearScale, low.x / farScale);
        high.x = std::max(high.x / nearScale, high.x / farScale);
        low.y = std::min(low.y / nearScale, low.y / farScale);
        high.y = std::max(high.y / nearScale, high.y / farScale);
    }
    // Moves the middle of the bounds to the centre of the view: bounds from -2 to 6 have their
    // middle at 2 and give a pan of -2.
    const float panX = -(low.x + high.x) / 2.0f;
    const float panY = -(low.y + high.y) / 2.0f;
    if (!std::isfinite(panX) || !std::isfinite(panY) || !std::isfinite(eye))
        return false;
    view.eyeDistance = eye;
    view.panX = panX;
    view.panY = panY;
    const float dx = high.x - low.x;
    const float dy = high.y - low.y;
    // The client rectangle's right and bottom, as the system reports them.
    const float right = static_cast<float>(view.clientWidth - 1);
    const float bottom = static_cast<float>(view.clientHeight - 1);
    // A window without an area cannot give a zoom, but the pan and eye distance set above are kept
    // and count as success.
    if (!(right > 0.0f && bottom > 0.0f))
        return true;
    float zoom = view.zoom;
    // The side with less room decides. For a client area of 800 x 600 and bounds of 100 x 100, 1
    // is below 799 / 599, so the height limits the zoom: 599 / 100 x 0.909, about 5.45. A flat
    // extent leaves the choice to the other side, and a single point keeps the old zoom.
    if (dx != 0.0f && dy != 0.0f)
        zoom = dx / dy <= right / bottom ? bottom / dy * kFitMargin : right / dx * kFitMargin;
    else if (dx != 0.0f)
        zoom = right / dx * kFitMargin;
    else if (dy != 0.0f)
        zoom = bottom / dy * kFitMargin;
    if (std::isfinite(zoom))
        view.zoom = ClampZoom(zoom);
    return true;
}

// The mean view depth of the shown points that fall inside the client area, or 0 when there are
// none.
float EyeDepthOfVisiblePoints(const ViewState& view, const ChoreographyRecord& record) {
    double sum = 0.0;
    int count = 0;
    ForEachShownPoint(record, [&](const Path*, ControlPoint* p) {
        Vector3 v;
        float sx = 0.0f;
        float sy = 0.0f;
        if (!PathPointOnScreen(view, p, &v, &sx, &sy))
            return;
        // Turns centre-based coordinates with y upwards into client coordinates with y downwards,
        // so that they can be compared with the window's edges. A point exactly at the width or
        // height is already outside.
        const float x = static_cast<float>(view.centreX) + sx;
        const float y = static_cast<float>(view.centreY) - sy;
        if (x < 0.0f || y < 0.0f || x >= view.clientWidth || y >= view.clientHeight)
            return;
        sum += v.z;
        ++count;
    });
    return count > 0 ? static_cast<float>(sum / count) : 0.0f;
}
