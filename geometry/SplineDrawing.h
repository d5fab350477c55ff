#pragma once
// Drawing splines, lines and control-point markers of a view on a canvas, and picking the
// control point under the mouse.
//
// Points go through CurrentMatrix first, except where said. The XOR operations redraw only
// the spans next to the points that move: drawn once before a change and once after, they
// erase the old figure and show the new one.

#include "base/Vector3.h"
#include "base/ViewState.h"

#include <cstdint>

class ViewCanvas;
struct ControlPoint;
struct SelectionEntry;
struct Spline;

inline constexpr std::uint32_t kMarkerRed = 0x0000FF;
inline constexpr std::uint32_t kMarkerGreen = 0x00FF00;
// Marker styles: XOR red, copy red, XOR green, copy green.
inline constexpr int kMarkerXorRed = 1;
inline constexpr int kMarkerCopyRed = 2;
inline constexpr int kMarkerXorGreen = 3;
inline constexpr int kMarkerCopyGreen = 4;
// Every span has this many straight pieces, whatever its size on screen.
inline constexpr int kSpanSteps = 8;
// What PickControlPoint answers when no point qualifies.
inline constexpr float kNoPickDistance = 10000.0f;

// Both ends already through CurrentMatrix; true when some of the line was drawn.
bool DrawClippedLine3D(const ViewState& view, ViewCanvas& canvas, Vector3 a, Vector3 b);
void DrawLine3D(const ViewState& view, ViewCanvas& canvas, Vector3 a, Vector3 b);
// The span from the point to its next point; nothing when it has none.
void DrawSplineSegment(const ViewState& view, ViewCanvas& canvas, const ControlPoint* point);

// A 3 x 3 outline box around the point in the colour; the pen colour comes back afterwards.
void DrawPointMarker(const ViewState& view, ViewCanvas& canvas, const Vector3& position,
                     std::uint32_t colour);
// Any style but 1 to 4 draws nothing.
void DrawControlPointMarker(const ViewState& view, ViewCanvas& canvas, const Vector3& position,
                            int style);
// Only strictly inside the render rectangle.
void SetPixel3D(const ViewState& view, ViewCanvas& canvas, const Vector3& position,
                std::uint32_t colour);
// A circle of the diameter centred at the point.
void DrawDot3D(const ViewState& view, ViewCanvas& canvas, const Vector3& position, float size);

// The view matrix becomes current; the spans are drawn with the XOR pen.
void XorSpansAroundPoint(const ViewState& view, ViewCanvas& canvas, const ControlPoint* point);
// Recomputes the tangents of the point and its neighbours first, then XORs the four spans
// their tangents shape.
void UpdateAndXorSpansAroundPoint(const ViewState& view, ViewCanvas& canvas, ControlPoint* point);
// For every entry whose stack holds no selected point above it: a style-3 marker on the
// stack and the spans next to its members, each span once however many selected points
// share it.
void DrawSpansAroundSelection(const ViewState& view, ViewCanvas& canvas,
                              const SelectionEntry* list);
// The same for every entry, without the spans of hooks on neighbouring points.
void DrawSpansAroundPoints(const ViewState& view, ViewCanvas& canvas, const SelectionEntry* list);
void XorSpansAroundSelection(const ViewState& view, ViewCanvas& canvas, const SelectionEntry* list);

// Where the markers of a spline's points go: the view window code draws them in every
// window of the document.
class MarkerSink {
public:
    virtual void Mark(const Vector3& position, int style) = 0;

protected:
    ~MarkerSink() = default;
};
// Every point that is not hidden, in style 2; by selection, style 4 for the unselected ones.
void MarkSplinePoints(const ControlPoint* first, bool bySelection, MarkerSink& sink);

// The visible base point nearest to (x, y), the mouse relative to the view centre with y
// upwards, and its display point, skipping the excluded point's stack; the nearer point
// wins a tie. The distance in pixels, kNoPickDistance with no point.
float PickControlPoint(const ViewState& view, Spline* base, Spline* display, float x, float y,
                       ControlPoint** point, ControlPoint** displayPoint,
                       const ControlPoint* excluded);
