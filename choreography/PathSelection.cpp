/*
 * Changes which path points are selected or hidden and, for selection changes, repaints the
 * exclusive-or markers. The functions share the selection list, the current point and
 * kDirectionCurrentPointMarked, which SelectCurrentAlone sets to mark a provisional selection.
 * Deselecting or complementing whole paths first drops that provisional point, then walks the
 * points, then clears the undo kind. Hiding only alters flags, so redrawing is left to the caller.
 */
#include "choreography/PathSelection.h"

#include "action/ChannelSet.h"
#include "action/Selection.h"
#include "choreography/Choreography.h"
#include "choreography/DirectionPrefs.h"
#include "choreography/Light.h"
#include "choreography/Path.h"
#include "choreography/PathEditing.h"
#include "figure/Figure.h"
#include "geometry/ControlPoint.h"

namespace {

bool HasPoints(const Path* path) {
    return path != nullptr && path->firstKey != nullptr;
}

// Leaves the marker alone: callers pass the old state to RepaintMarker afterwards.
void SetSelected(ControlPoint* point, bool selected) {
    if (selected)
        SelectPoint(&PathPointSelection, point, nullptr);
    else
        DeselectPoint(&PathPointSelection, point);
    // A flag read from a file may have no entry behind it.
    if (!selected)
        point->flags &= static_cast<std::uint16_t>(~kSelected);
}

// Every point of the path changes its selected state, its marker with it.
void ComplementPath(Path* path, PathFeedback& feedback) {
    for (ControlPoint* p = path->firstKey; p != nullptr; p = p->NextInWalk()) {
        // Read before the change, since RepaintMarker needs the old state to erase the old marker.
        const bool was = IsPointSelected(p);
        SetSelected(p, !was);
        RepaintMarker(feedback, p, was);
    }
}

void ClearSelection(PathFeedback& feedback) {
    // Takes the first entry afresh each round, because DeselectPoint removes it from the list; the
    // point is copied out beforehand for the repaint.
    while (SelectionEntry* e = PathPointSelection.First()) {
        ControlPoint* p = e->point;
        DeselectPoint(&PathPointSelection, p);
        RepaintMarker(feedback, p, true);
    }
}

// Hiding only adds the flag, so a selected point that was already hidden stays hidden; showing
// clears it whatever the selection.
void SetHidden(Path* paths, bool hideUnselected) {
    for (Path* path = paths; path != nullptr; path = path->next)
        for (ControlPoint* p = path->firstKey; p != nullptr; p = p->NextInWalk()) {
            if (hideUnselected && (p->flags & kSelected) == 0)
                p->flags |= kHidden;
            else if (!hideUnselected)
                p->flags &= static_cast<std::uint16_t>(~kHidden);
        }
}

// The null test on the set's path keeps an item without a path from matching when SelectedPath is
// null too.
bool Follows(const ChannelSet* set) {
    return set != nullptr && set->path != nullptr && set->path == SelectedPath;
}

} // namespace

// Without the mark this does nothing, so a point whose selection was confirmed stays selected. The
// mark is cleared even when no point is current.
void DropPendingPoint(PathFeedback& feedback) {
    if ((DirectionDisplayFlags & kDirectionCurrentPointMarked) == 0)
        return;
    DirectionDisplayFlags &= ~kDirectionCurrentPointMarked;
    if (CurrentPathPoint == nullptr)
        return;
    const bool was = IsPointSelected(CurrentPathPoint);
    SetSelected(CurrentPathPoint, false);
    RepaintMarker(feedback, CurrentPathPoint, was);
}

void SelectCurrentAlone(PathFeedback& feedback) {
    ClearSelection(feedback);
    if (CurrentPathPoint == nullptr)
        return;
    DirectionDisplayFlags |= kDirectionCurrentPointMarked;
    SetSelected(CurrentPathPoint, true);
    // The old state is false because ClearSelection has just emptied the list.
    RepaintMarker(feedback, CurrentPathPoint, false);
}

void DeselectAllPathPoints(PathFeedback& feedback) {
    if (!HasPoints(SelectedPath))
        return;
    DropPendingPoint(feedback);
    ClearSelection(feedback);
    PendingUndoKind = kPathUndoNothing;
}

void ComplementSelectedPath(PathFeedback& feedback) {
    if (!HasPoints(SelectedPath))
        return;
    // Must come before the complement, or the provisional point would count as selected and be
    // turned off. With A provisional and B and C unselected on this path, all three end up
    // selected.
    DropPendingPoint(feedback);
    ComplementPath(SelectedPath, feedback);
    PendingUndoKind = kPathUndoNothing;
}

void ComplementAllPathPoints(ChoreographyRecord& record, PathFeedback& feedback) {
    if (!HasPoints(SelectedPath))
        return;
    DropPendingPoint(feedback);
    for (Path* path = record.Paths; path != nullptr; path = path->next)
        ComplementPath(path, feedback);
    PendingUndoKind = kPathUndoNothing;
}

void ComplementPoint(PathFeedback& feedback) {
    if (CurrentPathPoint == nullptr)
        return;
    // A marked point is already selected, so dropping the mark just makes that lasting. After
    // SelectCurrentAlone, the first call keeps the point selected and a second deselects it.
    if ((DirectionDisplayFlags & kDirectionCurrentPointMarked) != 0) {
        DirectionDisplayFlags &= ~kDirectionCurrentPointMarked;
    } else {
        const bool was = IsPointSelected(CurrentPathPoint);
        SetSelected(CurrentPathPoint, !was);
        RepaintMarker(feedback, CurrentPathPoint, was);
    }
    PendingUndoKind = kPathUndoNothing;
}

void HideUnselectedPathPoints(Path* paths) {
    SetHidden(paths, true);
}

void ShowAllPathPoints(Path* paths) {
    SetHidden(paths, false);
}

void SelectItemsOnSelectedPath(ChoreographyRecord& record) {
    // The first figure in list order wins, and the former SelectedFigure stays when none follows
    // the path. The lights are searched separately, so one call can select both a figure and a
    // light.
    for (Figure* f = record.Figures; f != nullptr; f = f->nextFigure)
        if (Follows(f->channels)) {
            SelectedFigure = f;
            break;
        }
    for (LightRecord* light = record.Lights; light != nullptr; light = light->next)
        if (Follows(light->channels)) {
            SelectedLight = light;
            break;
        }
}
