/*
 * Hands each drawing call of a view to the free function of the same name in the geometry code,
 * passing the view itself for the projection and a window canvas built for that one call. Point
 * markers take a longer way: they go to every window of the same kind that shows the same data.
 * The current matrix is shared by all windows, so whoever draws into another window has to set it
 * first and put this view's back afterwards. Segments are drawn through a ViewDrawScope, which
 * gathers the canvas, the render output and the program's state.
 */
#include "app/BusyCursor.h"
#include "app/Polls.h"
#include "app/View.h"
#include "app/ViewDrawScope.h"
#include "app/WindowCanvas.h"
#include "choreography/Choreography.h"
#include "choreography/FigurePlacement.h"
#include "geometry/Rasterizer.h"
#include "geometry/SegmentDrawing.h"
#include "geometry/SplineDrawing.h"
#include "geometry/ViewCanvas.h"
#include "geometry/ViewProjection.h"
#include "render/RenderOptions.h"

namespace {

struct MarkerVisit {
    View* view;
    const Vector3* position;
    int style;
};

// The kind test comes before the static_cast, which relies on it: a window of another kind need
// not be a View. Skipped and marked windows both answer 1, so the answer says nothing about
// whether a marker was drawn.
int MarkIfSameData(Window* object, void* argument) {
    const auto* visit = static_cast<MarkerVisit*>(argument);
    if (object->kind != visit->view->kind || !visit->view->ShowsSameData(object))
        return 1;
    auto* other = static_cast<View*>(object);
    // The marker is projected through the current matrix, so the other window's has to be set
    // before drawing. It is left set here; DrawMarkerInAllViews restores its own after the walk.
    SetCurrentMatrix(other->viewMatrix);
    other->DrawControlPointMarker(*visit->position, visit->style);
    return 1;
}

class AllViewsMarkers final : public MarkerSink {
public:
    explicit AllViewsMarkers(View& view) : view(view) {}
    void Mark(const Vector3& position, int style) override {
        view.DrawMarkerInAllViews(position, style);
    }

private:
    View& view;
};

} // namespace

void View::ScreenToWorld(float* x, float* y, float depth) {
    ::ScreenToWorld(*this, mouseX, mouseY, depth, *x, *y);
}

void View::DrawPointMarker(const Vector3& position, win::COLORREF colour) {
    WindowCanvas canvas(*this);
    ::DrawPointMarker(*this, canvas, position, colour);
}

void View::DrawControlPointMarker(const Vector3& position, int style) {
    WindowCanvas canvas(*this);
    ::DrawControlPointMarker(*this, canvas, position, style);
}

void View::DrawMarkerInAllViews(const Vector3& position, int style) {
    // The visit only points to the caller's position, so it must not be kept beyond this call.
    MarkerVisit visit{this, &position, style};
    ForEachWindow(kind, nullptr, &visit, MarkIfSameData);
    SetCurrentMatrix(viewMatrix);
}

void View::DrawSplineSegment(const ControlPoint* point) {
    WindowCanvas canvas(*this);
    ::DrawSplineSegment(*this, canvas, point);
}

void View::DrawLine3D(Vector3 a, Vector3 b) {
    WindowCanvas canvas(*this);
    ::DrawLine3D(*this, canvas, a, b);
}

int View::DrawClippedLine3D(Vector3 a, Vector3 b) {
    WindowCanvas canvas(*this);
    // The core answers a bool; the callers of this slot get 1 or 0.
    return ::DrawClippedLine3D(*this, canvas, a, b) ? 1 : 0;
}

void View::SetPixel3D(const Vector3& position, win::COLORREF colour) {
    WindowCanvas canvas(*this);
    ::SetPixel3D(*this, canvas, position, colour);
}

void View::DrawDot3D(const Vector3& position, float size) {
    WindowCanvas canvas(*this);
    ::DrawDot3D(*this, canvas, position, size);
}

void View::XorSpansAroundPoint(const ControlPoint* point) {
    WindowCanvas canvas(*this);
    ::XorSpansAroundPoint(*this, canvas, point);
}

void View::UpdateAndXorSpansAroundPoint(ControlPoint* point) {
    WindowCanvas canvas(*this);
    ::UpdateAndXorSpansAroundPoint(*this, canvas, point);
}

void View::DrawSpansAroundSelection(const SelectionEntry* list) {
    WindowCanvas canvas(*this);
    ::DrawSpansAroundSelection(*this, canvas, list);
}

void View::DrawSpansAroundPoints(const SelectionEntry* list) {
    WindowCanvas canvas(*this);
    ::DrawSpansAroundPoints(*this, canvas, list);
}

void View::XorSpansAroundSelection(const SelectionEntry* list) {
    WindowCanvas canvas(*this);
    ::XorSpansAroundSelection(*this, canvas, list);
}

void View::MarkSplinePoints(const ControlPoint* first) {
    // The flag tells the core whether the selection decides the marks: false here, true in
    // MarkSplinePointsBySelection. Every mark it asks for comes back through the sink to
    // DrawMarkerInAllViews.
    AllViewsMarkers markers(*this);
    ::MarkSplinePoints(first, false, markers);
}

void View::MarkSplinePointsBySelection(const ControlPoint* first) {
    AllViewsMarkers markers(*this);
    ::MarkSplinePoints(first, true, markers);
}

float View::PickControlPoint(Spline* base, Spline* display, float x, float y, ControlPoint** point,
                             ControlPoint** displayPoint, const ControlPoint* excluded) {
    return ::PickControlPoint(*this, base, display, x, y, point, displayPoint, excluded);
}

// Members are built in the order of their declaration, so the canvas exists before the context
// that is given it. The context keeps the address of this scope's own patches, which is why the
// scope cannot be copied: a copy would point into the original.
ViewDrawScope::ViewDrawScope(View& view)
    : canvas(view), patches(view, view, RenderOptionsInUse(ToolMode)), context{view, canvas} {
    context.busy = IsSceneRendering();
    context.userAborted = UserAborted;
    context.renderOptions = RenderOptionsInUse(ToolMode);
    // Needs a choreography to exist. The flags are read once for each scope and go to both the
    // context and the patch output, so that the two agree during one drawing.
    context.renderFlags = GetChoreography()->RenderFlags;
    // The export writer a pass may have to take its output back from.
    patches.mode = context.renderFlags;
    context.patches = &patches;
}

std::int16_t View::DrawSegment(const Matrix4x3& matrix, int drawMode, Segment* segment) {
    // A new scope for each segment picks up the render state and options as they are at that
    // moment.
    ViewDrawScope scope(*this);
    return ::DrawSegment(scope.Context(), matrix, drawMode, segment);
}

std::int16_t DrawSegmentCallback(const Matrix4x3& matrix, Segment* segment, int, View* view) {
    return view->DrawSegment(matrix, 0, segment);
}
