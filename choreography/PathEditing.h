#pragma once
// Editing the scene's paths in a direction view: picking a path point, adding points, joining
// a path's ends, deleting, peaking and smoothing the selected points, moving them with the
// mouse or the arrow keys, their bias, zooming a view to the paths, and the one undo step.
//
// Everything acts on the scene record, the view's numbers and the selection the direction
// windows share (SelectedPath, CurrentPathPoint, PathPointSelection, DirectionDisplayFlags).
// What an edit shows while it runs goes through PathFeedback: exclusive-or figures in every
// direction view, which the window code draws on its windows and the tests on memory
// surfaces. Mouse positions are offsets from the view's centre in pixels, y upwards.

#include "base/Vector3.h"
#include "base/ViewState.h"

#include <cstdint>

struct ChoreographyRecord;
struct ControlPoint;
struct Path;
struct SelectionEntry;

// ---- what the edits show ------------------------------------------------------------

// Each call draws in every direction view with the exclusive-or pen, so that a second call
// with the same arguments erases the first.
class PathFeedback {
public:
    // The point's marker in a style of the spline drawing (1 red, 3 green).
    virtual void XorMarker(const ControlPoint* point, int style) = 0;
    // The span from the point to its next point; nothing for a hidden point or an end.
    virtual void XorSpan(const ControlPoint* start) = 0;

protected:
    ~PathFeedback() = default;
};

// Draws nothing: for edits made where no view shows them.
class SilentPathFeedback final : public PathFeedback {
public:
    void XorMarker(const ControlPoint*, int) override {}
    void XorSpan(const ControlPoint*) override {}
};

// The marker style a shown point has in the views: green while selected, else red; 0 for a
// hidden point, which shows none.
int ShownMarkerStyle(const ControlPoint* point);
// The point's marker as its selected state now says, after it was drawn for the old state.
void RepaintMarker(PathFeedback& feedback, const ControlPoint* point, bool wasSelected);
// Every span whose shape follows the points' places: from two points before each to the one
// after it, each span once.
void XorSpansAround(PathFeedback& feedback, ControlPoint* const* points, int count);
// The same around every selected point, and the selected points' markers.
void XorSelection(PathFeedback& feedback);

// ---- the undo step ------------------------------------------------------------------

inline constexpr std::int16_t kPathUndoNothing = 0;
inline constexpr std::int16_t kPathUndoMove = 1;
inline constexpr std::int16_t kPathUndoJoin = 2;
inline constexpr std::int16_t kPathUndoAdd = 3;

// The kind of the last recorded undo step.
extern std::int16_t PendingUndoKind;

// Stores the kind; a move also keeps every selected point's position, flags and bias.
void RecordPathUndo(std::int16_t kind);
// A move puts the points back; an added point is taken out again (its path with it when it
// was the only one). False when there was nothing to undo. The step is gone afterwards.
bool UndoPathEdit(ChoreographyRecord& record);

// ---- picking ------------------------------------------------------------------------

// The path whose points hold the point; null when none does.
Path* PathOfPoint(const ChoreographyRecord& record, const ControlPoint* point);
// Where the point shows: its place in view space and its offset from the view's centre; false
// for a point before the near plane of a perspective view.
bool PathPointOnScreen(const ViewState& view, const ControlPoint* point, Vector3* inView,
                       float* sx, float* sy);
// The visible point nearest to the offset (the nearer one in depth, then the first, on a tie)
// becomes CurrentPathPoint and its path SelectedPath. Its distance in pixels; 10000 when none
// was found, and then no path or point is selected.
float PickPathPoint(const ViewState& view, const ChoreographyRecord& record, float sx, float sy,
                    const ControlPoint* excluded);
// Sets kDirectionTangentSide when the offset lies on the side the path goes on to from the
// point (against its in tangent), clears it when it lies on its out tangent's side.
void ChooseTangentSide(const ViewState& view, const ControlPoint* point, float sx, float sy);

// A click nearer than this to a point adds next to it; farther starts a new path.
inline constexpr float kNearPointPixels = 10.0f;
// An end dragged this near to its path's other end closes the path.
inline constexpr float kJoinPixels = 8.0f;

// ---- adding, joining, deleting ------------------------------------------------------

// The temporary add of the Add tool at the offset: next to the point picked within
// kNearPointPixels, else as the first point of a new path. The permanent add puts a point
// after the current point (a new path's first and second points without one), both at the
// click. The new point becomes current and selected alone, with its mark; the undo step is
// the add. Null when out of memory, with nothing added.
ControlPoint* AddPathPoint(const ViewState& view, ChoreographyRecord& record, float sx, float sy,
                           PathFeedback& feedback);
ControlPoint* AddPermanentPathPoint(const ViewState& view, ChoreographyRecord& record, float sx,
                                    float sy, PathFeedback& feedback);
// The current point, an end of a path of four points or more, lies within kJoinPixels of the
// path's other end: the path closes, its last point gone, and nothing stays selected. False,
// with the selection as it was, otherwise.
bool JoinPathEnds(const ViewState& view, ChoreographyRecord& record);
// The selected points go: a closed path of three points opens instead, and the only point
// of a path takes the path with it unless an item follows it (then message 198). Then every
// path's tangents and the fixed points are brought up to date; no point is current.
void DeletePathPoints(ChoreographyRecord& record);
// Whether the camera, its target, a light or its target, or a figure or its target follows
// the path.
bool IsPathOccupied(const ChoreographyRecord& record, const Path* path);

// ---- the selected points --------------------------------------------------------------

// Clear or set the smooth flag of every selected point (smoothing copies the out bias to the
// in bias); false when none is selected.
bool PeakSelectedPathPoints();
bool SmoothSelectedPathPoints();
// Hides the unselected points, or shows every point again; false without paths.
bool ToggleHideUnselected(ChoreographyRecord& record, PathFeedback& feedback);
// The arrow keys: one unit along the view's x or y axis, in scene space. False when no point
// is selected.
bool NudgeSelectedPathPoints(const ViewState& view, int dx, int dy, PathFeedback& feedback);

// ---- dragging points ------------------------------------------------------------------

struct PathPointDrag {
    // The current point's depth in the view at the press, and the mouse's last place in the
    // view's plane there.
    float depth = 0.0f;
    float lastX = 0.0f;
    float lastY = 0.0f;
    bool active = false;
    bool moved = false;
};

// The modifier keys of a drag step.
struct PathDragKeys {
    bool ctrl = false;
    bool shiftOrRight = false;
};

void BeginPointMove(const ViewState& view, PathPointDrag& drag, std::int16_t mouseX,
                    std::int16_t mouseY);
// The selected points follow the mouse in the view's plane; with Ctrl along the scene's axes
// (x and z unless Shift or the right button is held); only along the allowed axes.
void DragPoints(const ViewState& view, PathPointDrag& drag, std::int16_t mouseX,
                std::int16_t mouseY, PathDragKeys keys, PathFeedback& feedback);
// The release: the fixed points follow; the add modes (1 and 2) drop the undo step, and in
// the permanent add mode the point goes on following the mouse. False when no drag ran.
bool EndPointEdit(PathPointDrag& drag, std::int16_t toolMode);

// ---- bias ---------------------------------------------------------------------------

enum class PathBias : std::uint8_t { kAlpha, kGamma, kMagnitude };

inline constexpr float kPathBiasAngleLimit = 180.0f;
inline constexpr float kPathMagnitudePerPixel = 0.01f;

// The current point's value on the side kDirectionTangentSide chooses; 0 without one.
float CurrentPointBias(PathBias kind);
// Writes the value, held to -180 .. 180 for the angles and to 0 or more for the magnitude,
// into the chosen side of every selected point (both sides of a smooth one).
void SetSelectedBias(PathBias kind, float value, PathFeedback& feedback);
// The value back to neutral on both sides of every selected point.
void ResetSelectedBias(PathBias kind);

struct PathBiasDrag {
    PathBias kind = PathBias::kAlpha;
    // Where the drag started, or last stopped at a limit, and the value there.
    std::int16_t anchorX = 0;
    float start = 0.0f;
    bool active = false;
};

void BeginBiasDrag(PathBiasDrag& drag, PathBias kind, std::int16_t mouseX);
// A degree a pixel, or a hundredth of the magnitude; at a limit the value stops and the drag
// starts again from there. The value written.
float DragBias(PathBiasDrag& drag, std::int16_t mouseX, PathFeedback& feedback);

// ---- fitting the view ---------------------------------------------------------------

// Pans the view onto every shown point and zooms so that they fill it with a margin. False,
// with the view as it was, when no point shows or a perspective view has one at or behind
// its eye.
bool ZoomPathsToFit(ViewState& view, const ChoreographyRecord& record);
// The mean view depth of the shown points inside the client area; 0 without one.
float EyeDepthOfVisiblePoints(const ViewState& view, const ChoreographyRecord& record);
