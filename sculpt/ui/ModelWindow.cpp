/*
 * Implements the window in which a model is edited: its views, its drawing, its pick buffer and
 * its links to the panels. Several windows may show one segment, so the marker and span drawing
 * goes through InEveryWindow, which repeats a step in each of them with that window's own matrix.
 * The editing code reaches the window through an EditContext, whose feedback object passes its
 * requests on to the methods here. Drawing works on the segment's display splines, and the pick
 * buffer has to be marked invalid whenever it no longer matches the model or the view.
 */
#include "sculpt/ui/ModelWindow.h"

#include "action/Selection.h"
#include "app/ButtonBar.h"
#include "app/Controls.h"
#include "app/Panels.h"
#include "app/Polls.h"
#include "app/WindowCanvas.h"
#include "base/Matrix4x3.h"
#include "choreography/Choreography.h"
#include "choreography/ui/DirectionWindow.h"
#include "figure/Figure.h"
#include "geometry/ControlPoint.h"
#include "geometry/Group.h"
#include "geometry/PatchFinder.h"
#include "geometry/Segment.h"
#include "render/RenderOptions.h"
#include "render/RenderTree.h"
#include "sculpt/DisplaySplines.h"
#include "sculpt/EditState.h"
#include "sculpt/Extrude.h"
#include "sculpt/Flatten.h"
#include "sculpt/ModelCommands.h"
#include "sculpt/ModelDrawing.h"
#include "sculpt/PointDrag.h"
#include "sculpt/SculptPrefs.h"
#include "sculpt/ui/DecalOverlay.h"
#include "sculpt/ui/SculptControls.h"
#include "sculpt/ui/SculptWindow.h"

#include <algorithm>

// The six template pictures of a segment's views 0 to 5, kept in its edit state.
struct EditStateTemplates : PoolRecord {
    ::TemplateImage images[kViewBirdsEye];
};

namespace {

// The Info panel's fields and buttons, the Tools panel's Peak, Smooth and Hide, and the
// button bar's lists.
constexpr std::uint16_t kPositionFields[] = {10276, 10277, 10278};
constexpr std::uint16_t kScaleFields[] = {10291, 10292, 10293};
constexpr std::uint16_t kRotateFields[] = {10298, 10299, 10300};

// Magnitudes and scales are held as factors and shown as percent, so 1.5 appears as 150.00.
constexpr float kPercent = 100.0f;
constexpr float kFromPercent = 0.01f;
constexpr Vector3 kStartBirdsEyeAngles{30.0f, 0.0f, 30.0f};
constexpr int kDrawModeVectors = 1;
constexpr std::uint16_t kZBufferBit = 0x400;
constexpr std::uint16_t kRayTraceBit = 0x10;

EditStateTemplates* MakeTemplates() {
    return new EditStateTemplates;
}

void ReleaseTemplates(EditStateTemplates* images) {
    delete images;
}

// A field of a panel, when the panel is open and has it.
bool HasControl(win::HWND panel, std::uint16_t id) {
    return panel != nullptr && GetControl(panel, id) != nullptr;
}

// Does nothing when the Info panel is closed or lacks the field, so callers need not check.
void ShowInfoField(std::uint16_t id, float value) {
    if (HasControl(InfoPanelWindow(), id))
        SetEditBoxValueFloat(InfoPanelWindow(), id, "%.2f", value);
}

void SetToolButton(std::uint16_t id, bool pressed) {
    if (HasControl(ToolsPanelWindow(), id))
        SetButtonCheck(ToolsPanelWindow(), id, pressed ? 1 : 0);
}

// Runs step(window, canvas) in every window of the caller's kind that shows its segment,
// each with its own matrix current; the caller's matrix is current afterwards.
template <class Step> void InEveryWindow(ModelWindow& caller, Step step) {
    // The callback is handed over as a plain function and cannot capture, so the caller and the
    // step travel through the void pointer. Visit lives on this stack frame and serves only during
    // the walk.
    struct Visit {
        ModelWindow* caller;
        Step* step;
    } visit{&caller, &step};
    ForEachWindow(caller.kind, nullptr, &visit, [](Window* object, void* argument) -> int {
        const auto* v = static_cast<Visit*>(argument);
        auto* other = dynamic_cast<ModelWindow*>(object);
        // Windows of another class, without a device context or on another segment are passed
        // over. The caller itself is visited like the others.
        if (other == nullptr || other->dc == nullptr || !v->caller->ShowsSameData(other))
            return 1;
        // The matrix is shared by all windows, so each one's own must be set before its step
        // draws. It is put back to the caller's after the walk.
        SetCurrentMatrix(other->viewMatrix);
        WindowCanvas canvas(*other);
        (*v->step)(*other, canvas);
        return 1;
    });
    SetCurrentMatrix(caller.viewMatrix);
}

// Keeps a figure out of the list after it for the build of its render tree, and puts the
// link back however the build ends, running out of memory included.
class FigureAlone {
public:
    explicit FigureAlone(Figure* figure)
        : figure(figure), next(figure != nullptr ? figure->nextFigure : nullptr) {
        if (figure != nullptr)
            figure->nextFigure = nullptr;
    }
    // Runs on every exit from the scope, exceptions included. Without it the figures after this
    // one would stay cut off from the scene's list.
    ~FigureAlone() {
        if (figure != nullptr)
            figure->nextFigure = next;
    }
    // A copy would put the link back a second time, perhaps after the list had changed.
    FigureAlone(const FigureAlone&) = delete;
    FigureAlone& operator=(const FigureAlone&) = delete;

private:
    Figure* figure;
    Figure* next;
};

// Searches a list of siblings and, below each, its subfigures to any depth. A null list holds
// nothing, which ends the recursion.
bool FigureTreeContains(const Figure* first, const Figure* figure) {
    for (const Figure* f = first; f != nullptr; f = f->nextFigure) {
        if (f == figure || FigureTreeContains(f->firstSubFigure, figure))
            return true;
    }
    return false;
}

} // namespace

// ---- the window ---------------------------------------------------------------------

ModelWindow::ModelWindow() {
    // The edit state keeps the template pictures but gets them made and freed through these two
    // functions, as their type is defined only here. Each window sets the same pair, so setting
    // them again changes nothing.
    SetTemplateImageHooks(MakeTemplates, ReleaseTemplates);
}

ModelWindow::~ModelWindow() {
    FreePickDepths(*this);
    ::FreePickIds(*this, pickBuffer);
}

// Dereferences the segment and the edit state, so both must be set before this is called.
EditContext ModelWindow::Context() {
    return EditContext{*segment, *editState, *this, MouseKeyState, feedback};
}

void ModelWindow::ShowPointPosition(const Vector3* position) {
    // A null position shows as 0, 0, 0.
    const Vector3 shown = position != nullptr ? *position : Vector3{};
    ShowInfoField(kPositionFields[0], shown.x);
    ShowInfoField(kPositionFields[1], shown.y);
    ShowInfoField(kPositionFields[2], shown.z);
}

void ModelWindow::ShowCurrentPoint() {
    const ControlPoint* current = editState != nullptr ? editState->currentPoint : nullptr;
    // With no current point the fields show neutral values: angles of 0, a magnitude of 100
    // percent and number 0.
    if (current == nullptr) {
        ShowAlpha(0.0f);
        ShowGamma(0.0f);
        ShowMagnitude(1.0f);
        ShowPointNumber(0);
    } else if ((editState->editFlags & SPAN_AFTER) != 0) {
        // SPAN_AFTER chooses the point's In values, and the sign of the number tells the user
        // which side is shown: point 12 appears as -12 here and as 12 with the Out values.
        ShowAlpha(current->alphaIn);
        ShowGamma(current->gammaIn);
        ShowMagnitude(current->magnitudeIn);
        ShowPointNumber(-current->id);
    } else {
        ShowAlpha(current->alphaOut);
        ShowGamma(current->gammaOut);
        ShowMagnitude(current->magnitudeOut);
        ShowPointNumber(current->id);
    }
    ShowPeakSmooth();
}

void ModelWindow::ShowPointNumber(std::int32_t number) {
    if (HasControl(InfoPanelWindow(), kPointNumberField))
        SetEditBoxValueLong(InfoPanelWindow(), kPointNumberField, "%ld", number);
}

void ModelWindow::ShowAlpha(float value) {
    ShowInfoField(kAlphaField, value);
}

void ModelWindow::ShowGamma(float value) {
    ShowInfoField(kGammaField, value);
}

void ModelWindow::ShowMagnitude(float value) {
    // The field shows percent while the parameter is a factor, so callers pass 1.0 for 100.
    ShowInfoField(kMagnitudeField, value * kPercent);
}

// ---- the shared bodies --------------------------------------------------------------

void ModelWindow::PeakSelection() {
    EditContext context = Context();
    ::PeakSelection(context);
}

void ModelWindow::SmoothSelection() {
    EditContext context = Context();
    ::SmoothSelection(context);
}

void ModelWindow::InvalidateModel() {
    if (segment == nullptr)
        return;
    // Marks the display copy as stale on the segment, once for all its windows; the pick buffers
    // belong to the windows and are invalidated one by one.
    segment->dirty |= kDirtyDisplayStale;
    // The pick ids of every window of the segment show the model as it was.
    ForEachWindow(0, nullptr, segment, [](Window* object, void* model) {
        auto* window = dynamic_cast<ModelWindow*>(object);
        if (window != nullptr && window->segment == model)
            window->SetPickBufferValid(false);
        return 1;
    });
}

bool ModelWindow::DepthTest(std::int16_t x, std::int16_t y, float depth, std::uint16_t id) {
    return PlotPick(*this, pickBuffer, x, y, depth, id) != 0;
}

::TemplateImage* ModelWindow::TemplateImage() {
    // The camera view has one picture shared by all windows, so it is answered before the
    // segment's own pictures are looked at. Those cover only the views below kViewBirdsEye; the
    // test against it also keeps the index inside the array.
    if (viewNumber == kViewCamera)
        return &CameraTemplateImage;
    if (viewNumber >= kViewBirdsEye || editState == nullptr || editState->templateImages == nullptr)
        return nullptr;
    return &editState->templateImages->images[viewNumber];
}

void ModelWindow::ApplyViewSettings(win::HWND dialog, bool anglesChanged) {
    DocumentView::ApplyViewSettings(dialog, anglesChanged);
    // The Bird's Eye view shows no grid.
    if (anglesChanged)
        SetGridView(false);
    // The ids were plotted for the view before these settings and no longer match what is on
    // screen.
    SetPickBufferValid(false);
}

bool ModelWindow::AllocDepthBuffer() {
    return AllocPickBuffer(*this, pickBuffer);
}

void ModelWindow::FreeDepthBuffer() {
    FreePickDepths(*this);
}

// Brings the display copy up to date and then renders it as the current options ask. The result is
// 1 when the frame is done and 0 when drawing the segment or building the render tree reports a
// nonzero code.
int ModelWindow::DrawFrame(int first) {
    Segment& model = *segment;
    // The order matters, since all three steps work on the same display splines: the deformed copy
    // is made first, flattening then changes it, and the splines are updated last from the final
    // points.
    DeformDisplayCopy(model, (deformFlags & kModeDeformMuscles) != 0,
                      (deformFlags & kModeDeformSpine) != 0, CurrentFrame);
    if ((editState->editFlags & FLATTEN_MODE) != 0)
        FlattenDisplaySplines(*this, *editState, model.displaySplines);
    UpdateSplines(model.displaySplines);

    const std::uint16_t options = RenderOptionsInUse(ToolMode);
    if ((options & kZBufferBit) != 0) {
        if (DrawSegment(IdentityMatrix, kDrawModeVectors, &model) != 0)
            return 0;
        // Reached only after a complete drawing, so an interrupted one does not make the ids count
        // as valid.
        SetPickBufferValid(true);
        return 1;
    }
    // With neither bit set there is nothing to render here, which counts as success.
    if ((options & kRayTraceBit) == 0)
        return 1;
    // This path plots no pick ids, so those of an earlier frame must not be used any longer.
    SetPickBufferValid(false);
    // Later frames keep the tree that the first one built and only refresh its bounds.
    if (first == 0) {
        UpdateRenderTreeBounds();
        return 1;
    }
    // The tree is for this figure alone, not for the figures after it in the scene.
    FigureAlone alone(model.figure);
    BuildPatches(&model);
    return BuildRenderTree(model.figure, 0) != 0 ? 0 : 1;
}

void ModelWindow::ViewChanged(std::uint16_t view) {
    // The view list has entries up to the Bird's Eye view; for a view beyond it the selection is
    // cleared with -1.
    if (HasControl(ButtonBarWindow(), kViewList))
        ComboSetSelection(ButtonBarWindow(), kViewList, view <= kViewBirdsEye ? view : -1);
    SetSculptTitle(*this);
}

std::uint16_t ModelWindow::HideButtonId() const {
    return kHideTool;
}

std::uint16_t ModelWindow::GroupListId() const {
    return kGroupList;
}

bool ModelWindow::OpenLayoutWindow(std::uint16_t view) {
    return OpenSculptWindowInView(segment, view);
}

bool ModelWindow::ShowsSameData(Window* other) {
    const auto* model = dynamic_cast<ModelWindow*>(other);
    // The cast gives null for a null window and for other kinds of window, so both answer false.
    return model != nullptr && model->segment == segment;
}

// The ids belong to the old size, and so does the overlay's background.
void ModelWindow::OnSize() {
    FreePickIds();
    if (kind == kKindSculpt)
        FreeDecalBitmaps();
    DocumentView::OnSize();
}

// ---- views --------------------------------------------------------------------------

void ModelWindow::SetView(std::uint16_t view) {
    // Pan and zoom are swapped and the rotation set before anything is drawn. The pick buffer is
    // invalidated last, so that it ends invalid whatever the drawing did to it.
    SwapViewPanScale(view);
    SetViewRotation(view);
    ViewChanged(view);
    SetGridView(view != kViewBirdsEye);
    Draw(0);
    SetPickBufferValid(false);
}

// Puts the window back to an unrotated front view with no pan and a zoom of 1. The values saved
// for the other views are reset too; otherwise switching views would bring back an old pan or
// zoom.
void ModelWindow::ResetView() {
    angles = Vector3{};
    MatrixFromEuler(viewMatrix, Origin, angles);
    // The view matrix is a pure rotation about the origin, so its transpose is its inverse.
    TransposeRotation(viewMatrix, inverseViewMatrix);
    ToolMode = kModeEdit;
    std::fill(std::begin(savedZoom), std::end(savedZoom), 1.0f);
    std::fill(std::begin(savedPanX), std::end(savedPanX), 0.0f);
    std::fill(std::begin(savedPanY), std::end(savedPanY), 0.0f);
    SetGridView(true);
    viewNumber = kViewFront;
    zoom = 1.0f;
    panX = 0.0f;
    panY = 0.0f;
    focalLength = 0.0f;
    eyeDistance = 0.0f;
    verticalScale = 1.0f;
    birdsEyeAngles = kStartBirdsEyeAngles;
}

void ModelWindow::InitEditDefaults() {
    // Replaces the count that the lathe dialog shows and edits. That count is shared by all
    // windows, while the two values below belong to this edit state, which must exist along with
    // the segment.
    LatheCrossSections = DefaultLatheCrossSections();
    // The segment's figure may lie deep in a tree of subfigures; the edit state wants the figure
    // at the top of that tree.
    editState->topFigure = FindTopLevelFigure(GetChoreography()->Figures, segment->figure);
    editState->gridSpacing = DefaultGridSpacing();
}

void ModelWindow::SetGridView(bool on) {
    // Says only whether this view may have a grid. DrawGrid also asks the user's own setting in
    // SculptFlags, and both must be on.
    viewFlags = on ? viewFlags | kGridViewFlag : viewFlags & ~kGridViewFlag;
}

// ---- the pick buffer ----------------------------------------------------------------

void ModelWindow::FreePickIds() {
    ::FreePickIds(*this, pickBuffer);
}

std::uint16_t ModelWindow::PickIdAt(std::int16_t x, std::int16_t y) const {
    return ::PickIdAt(*this, pickBuffer, x, y);
}

// ---- drawing in this window ---------------------------------------------------------

void ModelWindow::DrawCurrentSpan() {
    WindowCanvas canvas(*this);
    ::DrawCurrentSpan(*this, canvas, *editState, true);
}

bool ModelWindow::DrawSplines() {
    // From here on the display holds plain splines, not flattened ones, so the flag must go before
    // drawing.
    editState->editFlags &= ~DISPLAY_FLATTENED;
    WindowCanvas canvas(*this);
    // A release of the mouse button can stop the drawing only while the mouse abort is armed, so
    // that state is passed along with the poll.
    return DrawModelSplines(*this, canvas, segment->displaySplines, editState->selection,
                            IsMouseAbortArmed(), UserAborted);
}

void ModelWindow::DrawGrid() {
    if ((SculptFlags & kGridVisible) == 0 || !GridView())
        return;
    WindowCanvas canvas(*this);
    DrawModelGrid(*this, canvas, editState->gridSpacing, UserAborted);
}

void ModelWindow::DrawPivot(int style) {
    WindowCanvas canvas(*this);
    EditContext context = Context();
    DrawPivotCross(*this, canvas, Pivot(context), style);
}

bool ModelWindow::FlattenDisplay() {
    // Flattening comes first because the drawing below reads the display splines it changes.
    FlattenDisplaySplines(*this, *editState, segment->displaySplines);
    WindowCanvas canvas(*this);
    return DrawFlattenedModel(*this, canvas, segment->displaySplines, editState->selection,
                              UserAborted);
}

// ---- the steps in every window of the segment ---------------------------------------

void ModelWindow::ShowCurrentSpan() {
    // Show and Hide differ only in the last argument, so both visit the same windows and what one
    // draws the other can take away.
    InEveryWindow(*this, [](ModelWindow& w, ViewCanvas& canvas) {
        ::DrawCurrentSpan(w, canvas, *w.editState, true);
    });
}

void ModelWindow::HideCurrentSpan() {
    InEveryWindow(*this, [](ModelWindow& w, ViewCanvas& canvas) {
        ::DrawCurrentSpan(w, canvas, *w.editState, false);
    });
}

void ModelWindow::ToggleSelectionMarkers() {
    // Each window draws the selection from its own edit state, with its own canvas and matrix.
    InEveryWindow(*this, [](ModelWindow& w, ViewCanvas& canvas) {
        DrawSelectionMarkers(w, canvas, w.editState->selection);
    });
}

void ModelWindow::EraseSelectionMarkers() {
    InEveryWindow(*this, [](ModelWindow& w, ViewCanvas& canvas) {
        ::EraseSelectionMarkers(w, canvas, w.segment->displaySplines);
    });
}

void ModelWindow::MarkCurrentPoint() {
    InEveryWindow(*this, [](ModelWindow& w, ViewCanvas& canvas) {
        ToggleCurrentPointMarker(w, canvas, *w.editState, true);
    });
}

void ModelWindow::UnmarkCurrentPoint() {
    InEveryWindow(*this, [](ModelWindow& w, ViewCanvas& canvas) {
        ToggleCurrentPointMarker(w, canvas, *w.editState, false);
    });
}

// Drawn in exclusive-or, so a second call with the same points and views restores the picture.
// Callers must therefore pair the calls and not move the points between drawing and erasing.
void ModelWindow::XorSpansAroundSelection() {
    InEveryWindow(*this, [](ModelWindow& w, ViewCanvas& canvas) {
        XorSelectionSpans(w, canvas, *w.editState);
    });
}

void ModelWindow::XorSpansAroundPoint(const ControlPoint* displayPoint) {
    InEveryWindow(*this, [displayPoint](ModelWindow& w, ViewCanvas& canvas) {
        ::XorSpansAroundPoint(w, canvas, displayPoint);
    });
}

void ModelWindow::XorSplineSpans(const ControlPoint* displayPoint) {
    InEveryWindow(*this, [displayPoint](ModelWindow& w, ViewCanvas& canvas) {
        // Sets the exclusive-or pen for the life of this object, so calling again with the spline
        // unchanged erases it.
        ScopedRop rop(canvas, kRopXorPen);
        DrawSplineOfPoint(w, canvas, displayPoint);
    });
}

void ModelWindow::DrawSplineSpans(const ControlPoint* displayPoint) {
    // Draws the same spline as XorSplineSpans but with the canvas's normal pen, so a second call
    // does not erase it.
    InEveryWindow(*this, [displayPoint](ModelWindow& w, ViewCanvas& canvas) {
        DrawSplineOfPoint(w, canvas, displayPoint);
    });
}

void ModelWindow::TogglePivotMarker(int style) {
    InEveryWindow(*this, [style](ModelWindow& w, ViewCanvas& canvas) {
        // The context is made from the window being drawn, not from the caller, so the pivot is
        // worked out with that window's own state.
        EditContext context = w.Context();
        DrawPivotCross(w, canvas, Pivot(context), style);
    });
}

void ModelWindow::DrawOriginMarker(const Vector3& point, int style) {
    // The point is captured by reference, which is sound because every window has been drawn
    // before this returns.
    InEveryWindow(*this, [&point, style](ModelWindow& w, ViewCanvas& canvas) {
        DrawOriginCross(w, canvas, point, style);
    });
}

// ---- what the core asks of the windows ----------------------------------------------

void ModelWindowFeedback::ShowCurrentSpan() {
    window.ShowCurrentSpan();
}
void ModelWindowFeedback::HideCurrentSpan() {
    window.HideCurrentSpan();
}
void ModelWindowFeedback::ToggleSelectionMarkers() {
    window.ToggleSelectionMarkers();
}
void ModelWindowFeedback::EraseSelectionMarkers() {
    window.EraseSelectionMarkers();
}
void ModelWindowFeedback::MarkCurrentPoint() {
    window.MarkCurrentPoint();
}
void ModelWindowFeedback::UnmarkCurrentPoint() {
    window.UnmarkCurrentPoint();
}
void ModelWindowFeedback::XorSpansAroundSelection() {
    window.XorSpansAroundSelection();
}
void ModelWindowFeedback::XorSpansAroundPoint(const ControlPoint* displayPoint) {
    window.XorSpansAroundPoint(displayPoint);
}
void ModelWindowFeedback::XorSplineSpans(const ControlPoint* displayPoint) {
    window.XorSplineSpans(displayPoint);
}
void ModelWindowFeedback::DrawMarker(const ControlPoint* displayPoint, int style) {
    // Passes on the point's position alone, so the marker does not depend on the point itself
    // afterwards.
    window.DrawMarkerInAllViews(*displayPoint->position, style);
}
void ModelWindowFeedback::TogglePivotMarker(int style) {
    window.TogglePivotMarker(style);
}
void ModelWindowFeedback::DrawOriginMarker(const Vector3& point, int style) {
    window.DrawOriginMarker(point, style);
}
void ModelWindowFeedback::Draw(int hint) {
    window.Draw(hint);
}

void ModelWindowFeedback::RefreshSiblingViews(int hint) {
    // The state is read before and after, since only a change from armed to disarmed means that
    // the redraw consumed a release. A drag that relied on the queue alone would never learn of
    // it; the flag keeps it until TakeReleaseSeen asks.
    const bool armed = IsMouseAbortArmed();
    window.RefreshSiblingViews(hint);
    // The poll of the redraw takes a release of the button off the queue and disarms.
    if (armed && !IsMouseAbortArmed())
        releaseSeen = true;
}

// Reports a release once and clears it, so that one release cannot end two drags.
bool ModelWindowFeedback::TakeReleaseSeen() {
    const bool seen = releaseSeen;
    releaseSeen = false;
    return seen;
}

void ModelWindowFeedback::SetMouseAbortArmed(bool armed) {
    ::SetMouseAbortArmed(armed);
}
void ModelWindowFeedback::ShowPointPosition(const Vector3* position) {
    window.ShowPointPosition(position);
}
void ModelWindowFeedback::ShowCurrentPoint() {
    window.ShowCurrentPoint();
}
void ModelWindowFeedback::ShowPointNumber(std::int32_t number) {
    window.ShowPointNumber(number);
}
void ModelWindowFeedback::ShowAlpha(float value) {
    window.ShowAlpha(value);
}
void ModelWindowFeedback::ShowGamma(float value) {
    window.ShowGamma(value);
}
void ModelWindowFeedback::ShowMagnitude(float value) {
    window.ShowMagnitude(value);
}

void ModelWindowFeedback::ShowRotateFields(float x, float y, float z) {
    const float values[] = {x, y, z};
    // The angles are shown as they are, unlike the scales below, which are turned into percent.
    for (int i = 0; i < 3; ++i)
        ShowInfoField(kRotateFields[i], values[i]);
}

void ModelWindowFeedback::ShowScaleFields(float x, float y, float z) {
    const float values[] = {x, y, z};
    for (int i = 0; i < 3; ++i)
        ShowInfoField(kScaleFields[i], values[i] * kPercent);
}

void ModelWindowFeedback::SetHideButton(bool pressed) {
    SetToolButton(window.HideButtonId(), pressed);
}

void ModelWindowFeedback::RefillGroupList(const String& selected) {
    // The list is filled before the selection is made, since the group may be new and not yet have
    // an entry.
    window.FillGroupList(window.GroupListId());
    window.SelectGroupInList(window.GroupListId(), selected);
}

void ModelWindowFeedback::SetModified(bool changed) {
    window.SetModified(changed);
}
void ModelWindowFeedback::InvalidateModel() {
    window.InvalidateModel();
}

// ---- figures ------------------------------------------------------------------------

Figure* FindTopLevelFigure(Figure* figures, const Figure* figure) {
    Figure* last = nullptr;
    for (Figure* f = figures; f != nullptr; f = f->nextFigure) {
        // A figure counts as found when it is a top-level figure itself or sits anywhere below
        // one; the result is the top-level figure in both cases.
        if (f == figure || FigureTreeContains(f->firstSubFigure, figure))
            return f;
        last = f;
    }
    // When no tree holds the figure, or the figure is null, the last top-level figure is returned.
    // Only an empty list gives null.
    return last;
}
