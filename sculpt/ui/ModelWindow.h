#pragma once
// The model-window family: document windows that show one segment's model through a view
// and share the segment's edit state, so that a change made in one shows in all. The Sculpt
// window is the modelling member; the muscle and spine windows use the same layout and the
// bodies here.
//
// The family updates its windows without drawing them again wherever it can: an edit erases
// what it changes (the current span, markers, spans around the selection, the pivot) in
// every window of the segment by exclusive-or, changes the data, and draws them again. Each
// step draws in every such window with that window's matrix and leaves the caller's matrix
// current.

#include "action/ModelDeformation.h"
#include "app/DocumentView.h"
#include "sculpt/EditContext.h"
#include "sculpt/PickBuffer.h"

#include <cstdint>

class Figure;
class ModelWindow;
class Segment;
struct SculptEditState;

// The family's answer to the core's edits: every step in every window of the segment.
class ModelWindowFeedback final : public EditFeedback {
public:
    explicit ModelWindowFeedback(ModelWindow& window) : window(window) {}

    void ShowCurrentSpan() override;
    void HideCurrentSpan() override;
    void ToggleSelectionMarkers() override;
    void EraseSelectionMarkers() override;
    void MarkCurrentPoint() override;
    void UnmarkCurrentPoint() override;
    void XorSpansAroundSelection() override;
    void XorSpansAroundPoint(const ControlPoint* displayPoint) override;
    void XorSplineSpans(const ControlPoint* displayPoint) override;
    void DrawMarker(const ControlPoint* displayPoint, int style) override;
    void TogglePivotMarker(int style) override;
    void DrawOriginMarker(const Vector3& point, int style) override;
    void Draw(int hint) override;
    void RefreshSiblingViews(int hint) override;
    void SetMouseAbortArmed(bool armed) override;
    void ShowPointPosition(const Vector3* position) override;
    void ShowCurrentPoint() override;
    void ShowPointNumber(std::int32_t number) override;
    void ShowAlpha(float value) override;
    void ShowGamma(float value) override;
    void ShowMagnitude(float value) override;
    void ShowRotateFields(float x, float y, float z) override;
    void ShowScaleFields(float x, float y, float z) override;
    void SetHideButton(bool pressed) override;
    void RefillGroupList(const String& selected) override;
    void SetModified(bool changed) override;
    void InvalidateModel() override;

    // A redraw during a drag took the button's release off the queue: the drag ended there.
    bool TakeReleaseSeen();

private:
    ModelWindow& window;
    bool releaseSeen = false;
};

class ModelWindow : public DocumentView {
public:
    ModelWindow();
    ~ModelWindow() override;

    // The family's seven operations, after the document view's.
    virtual void ShowPointPosition(const Vector3* position);
    // ViewChanged is the document view's own slot, which the family answers below.
    virtual void ShowCurrentPoint();
    virtual void ShowPointNumber(std::int32_t number);
    virtual void ShowAlpha(float value);
    virtual void ShowGamma(float value);
    virtual void ShowMagnitude(float value);

    // The bodies the family shares.
    void PeakSelection() override;
    void SmoothSelection() override;
    void InvalidateModel() override;
    bool DepthTest(std::int16_t x, std::int16_t y, float depth, std::uint16_t id) override;
    ::TemplateImage* TemplateImage() override;
    void ApplyViewSettings(win::HWND dialog, bool anglesChanged) override;
    win::LONG_PTR PreferencesDialog(WinMessage* message) override;
    bool AllocDepthBuffer() override;
    void FreeDepthBuffer() override;
    int DrawFrame(int first) override;
    void ViewChanged(std::uint16_t view) override;
    bool ShowsSameData(Window* other) override;
    void OnSize() override;

    // The tools' bodies the family shares; each works on the shared edit state and updates
    // every window of the segment.
    void SnapSelectionToGrid();
    // False when nothing was deleted.
    bool DeleteSelection();
    void DeleteSelectedPoints();
    void ToggleGrid();
    // False when nothing was copied (the user was told).
    bool CopySelection();
    void ExtrudeStep();
    void ExtrudeAlongPickedSpline();
    // Glues the current decal where its overlay shows at the mouse, when the mouse is over
    // this window's picture; false when memory ran out (the maps made so far stay).
    bool GlueDecalAtMouse();

    // The controls the shared steps show in: the Hide button and the group list.
    virtual std::uint16_t HideButtonId() const;
    virtual std::uint16_t GroupListId() const;
    // A window of this kind on the segment in the view, for Twin and Quad View, its drawing
    // held back until the layout is done; false when it could not be made.
    virtual bool OpenLayoutWindow(std::uint16_t view);

    // Views.
    void SetView(std::uint16_t view);
    void ResetView();
    void ZoomToFit();
    // Zoom to fit in every window of this kind that shows the segment.
    void ZoomAllToFit();
    // Four windows of this kind on the segment, tiled: this one in Right, the new ones in
    // Bird's Eye, Front and Top; every other document window is asked to close first.
    void QuadView();
    // Two windows of the segment, tiled: this one in Top, a new one in Front.
    void TwinView();
    // This window and every other that shows its segment go to the segment at the index of
    // the figure's walk; nothing changes when it cannot be loaded or given an edit state.
    void SwitchSegment(std::int16_t index);

    // The mouse modes the family shares: zoom, turn and pan as the document windows do
    // them but with the model's own zoom steps and turning depth, each ending with the pick
    // buffer out of date; the group rectangle and the free-form outline. Each keeps its
    // drag state program-wide, one drag at a time.
    void ZoomByMouse(NavigationDrag& drag) override;
    void ZoomIntoBox(NavigationDrag& drag) override;
    float MeanVisibleSegmentDepth(int mode) override;
    void ZoomButtonUp();
    void TurnButtonDown();
    void TurnButtonUp();
    void PanButtonUp();
    void GroupButtonDown();
    void GroupMouseMove();
    void GroupButtonUp();
    // True when the click closed the outline (the window is then back in the edit mode).
    bool OutlineButtonDown();
    void OutlineMouseMove();

    // The Info panel's fields and the bars' lists. Nothing happens, and a field reads 0,
    // while its panel is closed.
    void ShowPeakSmooth();
    float AlphaField();
    float GammaField();
    // The field is in percent: the factor.
    float MagnitudeField();
    float PointNumberField();
    // The fields are written again as they were read.
    void ReadPositionFields(Vector3* position);
    // The typed point number (10271) or bias (10283 to 10285).
    void CommitPointField(std::uint16_t id);
    void CommitPositionFields();
    void FillGroupList(std::uint16_t listId);
    void SelectGroupInList(std::uint16_t listId, const String& name);
    void ClearCurrentGroup(std::uint16_t listId);
    void FillDecalList();
    void FillMaterialList();
    // Lathe cross sections and the top-level figure of the segment into the edit state, and
    // the grid spacing a new edit state starts with.
    void InitEditDefaults();

    // The edit context of this window, the keys as MouseKeyState holds them.
    EditContext Context();

    // The exclusive-or steps in every window of the segment.
    void ShowCurrentSpan();
    void HideCurrentSpan();
    void ToggleSelectionMarkers();
    void EraseSelectionMarkers();
    void MarkCurrentPoint();
    void UnmarkCurrentPoint();
    void XorSpansAroundSelection();
    void XorSpansAroundPoint(const ControlPoint* displayPoint);
    void XorSplineSpans(const ControlPoint* displayPoint);
    void DrawSplineSpans(const ControlPoint* displayPoint);
    void TogglePivotMarker(int style);
    void DrawOriginMarker(const Vector3& point, int style);

    // In this window only.
    void DrawCurrentSpan();
    // False when the user stopped it.
    bool DrawSplines();
    void DrawGrid();
    void DrawPivot(int style);
    // The flattened display copy, drawn; false when the user stopped it.
    bool FlattenDisplay();

    bool IsPickBufferValid() const { return pickBuffer.valid; }
    void SetPickBufferValid(bool valid) { pickBuffer.valid = valid; }
    // Every id tile; the buffer is no longer valid.
    void FreePickIds();
    std::uint16_t PickIdAt(std::int16_t x, std::int16_t y) const;

    bool GridView() const { return (viewFlags & kGridViewFlag) != 0; }
    void SetGridView(bool on);

    // The segment shown, not owned, and its shared edit state, which the segment owns.
    Segment* segment = nullptr;
    SculptEditState* editState = nullptr;
    PickBuffer pickBuffer;
    // The tick count at the last drawing of the decal overlay.
    std::uint32_t overlayTime = 0;
    std::int16_t glueOffsetX = 0;
    std::int16_t glueOffsetY = 0;
    // kModeDeformMuscles applies the segment's muscles and kModeDeformSpine its spine before
    // a render frame.
    std::uint16_t deformFlags = 0;
    // Bit 0: the grid is drawn in this view.
    static constexpr std::uint8_t kGridViewFlag = 0x1;
    std::uint8_t viewFlags = 0;
    ModelWindowFeedback feedback{*this};
};

// Where the decal overlay would glue, in the status meter: the mouse plus the glue offsets
// and the decal's scale in percent.
void ShowGluePlacement(const ModelWindow& window);
// The status meter blank again.
void ClearStatusMeter();

// The top-level figure of the scene that is the figure or holds it among its sub-figures;
// the last top-level figure when none does.
Figure* FindTopLevelFigure(Figure* figures, const Figure* figure);
