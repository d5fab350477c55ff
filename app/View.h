#pragma once
// A window that shows the scene through a view: the operations every document, channel and
// render window answers, on top of the view's numbers.

#include "app/Window.h"
#include "base/ViewState.h"

#include <cstdint>

struct ActionEditState;
struct ActionEntry;
struct ControlPoint;
class Segment;
struct SelectionEntry;
struct Spline;

// Tool modes the views look at.
constexpr std::int16_t kToolModeRenderArea = 19;
constexpr std::int16_t kToolModePreviewArea = 20;

class View : public Window, public ViewState, public ViewOutput {
public:
    View();

    // The operations in slot order, after the window's.
    virtual int Undo();
    virtual int RecordUndo(int kind);
    virtual void PeakSelection();
    virtual void SmoothSelection();
    // The window's own current frame; null when it has none.
    virtual float* CurrentFramePtr();
    // Marks the window's document for recomputation before the next draw.
    virtual void InvalidateModel();
    virtual int PrepareFrame(int frame, int force);
    virtual void SetModified(bool changed);
    // Draws this view with the hint and every other window of its kind that shows the same
    // data in full, then makes this view's matrix current again.
    virtual void RefreshSiblingViews(int hint);
    // Space: every document window drawn anew with Shift, this view alone with Ctrl, else this
    // view and its siblings.
    void RedrawForSpaceKey();
    virtual ActionEntry* CurrentAction();
    // A channel window changed the window's channels.
    virtual void ChannelChanged();
    virtual ActionEditState* ActionState();
    virtual bool ShowsSameData(Window* other);
    // Takes over the other view's window handle and view.
    virtual void CopyState(View* other);
    // Output of a render into the view; a view without a back buffer or depth tiles keeps
    // nothing and lets every point through.
    void PutPixel(std::int16_t x, std::int16_t y, const std::uint8_t* rgb) override;
    bool DepthTest(std::int16_t x, std::int16_t y, float depth, std::uint16_t id) override;

    bool WantsModeHelp() override;

    // Switches the view number, keeping pan and zoom per number as the tool mode allows.
    void SwapViewPanScale(std::uint16_t number);

    // The render-area modes pick their rectangle with an XOR band, shown from when the right
    // button or Shift is held. The end renders or previews the rectangle, then the render
    // rectangle is the whole client area again.
    void BeginRubberBand();
    void TrackRubberBand();
    void EndRubberBand();

    // Drawing the scene on the window's DC; points go through CurrentMatrix first.
    // The model x and y under the last mouse position, at the depth in perspective.
    void ScreenToWorld(float* x, float* y, float depth);
    void DrawPointMarker(const Vector3& position, win::COLORREF colour);
    // Styles 1 XOR red, 2 red, 3 XOR green, 4 green; any other draws nothing.
    void DrawControlPointMarker(const Vector3& position, int style);
    // In every window of the view's kind that shows the same data; this view's matrix is
    // current afterwards.
    void DrawMarkerInAllViews(const Vector3& position, int style);
    void DrawSplineSegment(const ControlPoint* point);
    void DrawLine3D(Vector3 a, Vector3 b);
    // Both ends already transformed; 1 when something was drawn.
    int DrawClippedLine3D(Vector3 a, Vector3 b);
    void SetPixel3D(const Vector3& position, win::COLORREF colour);
    void DrawDot3D(const Vector3& position, float size);
    void XorSpansAroundPoint(const ControlPoint* point);
    void UpdateAndXorSpansAroundPoint(ControlPoint* point);
    void DrawSpansAroundSelection(const SelectionEntry* list);
    void DrawSpansAroundPoints(const SelectionEntry* list);
    void XorSpansAroundSelection(const SelectionEntry* list);
    void MarkSplinePoints(const ControlPoint* first);
    void MarkSplinePointsBySelection(const ControlPoint* first);
    // The nearest visible point to (x, y) relative to the view centre, y upwards; its
    // distance, 10000 when there is none.
    float PickControlPoint(Spline* base, Spline* display, float x, float y, ControlPoint** point,
                           ControlPoint** displayPoint, const ControlPoint* excluded);
    // 0, 107 a light or the patches could not be made, 110 aborted, 803 no primitive, or
    // the patch output's result. Draw mode 2 forces the box.
    std::int16_t DrawSegment(const Matrix4x3& matrix, int drawMode, Segment* segment);
};

// The figure walk's way into View::DrawSegment, with draw mode 0.
std::int16_t DrawSegmentCallback(const Matrix4x3& matrix, Segment* segment, int depth, View* view);

// True when no other registered window of the view's kind shows the same data.
bool IsLastWindowOfDocument(View* view);
