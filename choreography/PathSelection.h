#pragma once
// The selection commands on the scene's path points, hiding and showing them, and the scene
// items that follow the selected path. Each command that changes what is selected repaints
// the markers of the points it changed, and leaves no undo step behind.

struct ChoreographyRecord;
struct ControlPoint;
struct Path;
class PathFeedback;

// A just-added or just-picked point that the selection holds only for as long as it is
// current (its mark, kDirectionCurrentPointMarked) leaves the selection.
void DropPendingPoint(PathFeedback& feedback);
// The current point alone in the selection, with its mark.
void SelectCurrentAlone(PathFeedback& feedback);
// Each needs a selected path with points.
void DeselectAllPathPoints(PathFeedback& feedback);
void ComplementSelectedPath(PathFeedback& feedback);
void ComplementAllPathPoints(ChoreographyRecord& record, PathFeedback& feedback);
// With a current point: a marked one keeps its place in the selection and loses the mark;
// otherwise it changes its selected state.
void ComplementPoint(PathFeedback& feedback);

// Every point that is not selected hidden; every point shown again. A closed path's walk ends
// at its last point.
void HideUnselectedPathPoints(Path* paths);
void ShowAllPathPoints(Path* paths);

// The first top-level figure and the first light whose sets follow SelectedPath become the
// selected ones; each stays as it is when none does.
void SelectItemsOnSelectedPath(ChoreographyRecord& record);
