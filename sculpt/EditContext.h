#pragma once
// What one modelling operation works on: the segment, its edit state, the view it was asked
// from, the buttons and keys held, and the way back to the windows.
//
// The operations change the data; the windows of the segment show the change. Most updates
// are exclusive-or drawing, so an operation asks for each figure to be erased before it
// changes the data and drawn again after. The window code implements EditFeedback for all
// windows that show the segment; messages go through UserInteraction.

#include "geometry/SplineDrawing.h"

#include <cstdint>

class EditFeedback;
class Segment;
class String;
struct ControlPoint;
struct SculptEditState;
struct Spline;
struct Vector3;
struct ViewState;

// Bits of EditContext::keys, as the windows' mouse and key state word holds them.
inline constexpr std::uint32_t kKeyRightButton = 0x1;
inline constexpr std::uint32_t kKeyCtrl = 0x2;
inline constexpr std::uint32_t kKeyShift = 0x4;
inline constexpr std::uint32_t kKeyLeftButton = 0x20;

// Styles of the pivot and origin markers; EditFeedback::DrawMarker takes the control-point
// marker styles kMarkerXorRed and kMarkerXorGreen.
inline constexpr int kPivotErase = 2;  // the cross in black
inline constexpr int kPivotDraw = 1;   // the cross in colour
inline constexpr int kOriginDraw = 0;  // white
inline constexpr int kOriginErase = 1; // black

// The messages of the modelling operations, captioned with kEditCaption.
inline constexpr std::uint16_t kEditCaption = 301;
inline constexpr std::uint16_t kMsgNoPointSelected = 51;
inline constexpr std::uint16_t kMsgTroubleCopying = 52;
inline constexpr std::uint16_t kMsgCantBreakHere = 53;
inline constexpr std::uint16_t kMsgTroubleExtruding = 55;
inline constexpr std::uint16_t kMsgNothingGrouped = 72;
inline constexpr std::uint16_t kPromptGroupName = 73;
inline constexpr std::uint16_t kMsgNoGroupName = 74;
inline constexpr std::uint16_t kMsgGroupNameExists = 76;
inline constexpr std::uint16_t kMsgSkinWillBeRemoved = 549;

class EditFeedback {
public:
    virtual ~EditFeedback() = default;

    // ---- exclusive-or steps in every window of the segment --------------------------

    // The current span, drawn white then green (show) or green then white (hide).
    virtual void ShowCurrentSpan() = 0;
    virtual void HideCurrentSpan() = 0;
    // Green at the stack head of each selected point; red at every stack head that has a
    // selected member. Neither is exclusive-or, so both may be drawn again.
    virtual void ToggleSelectionMarkers() = 0;
    virtual void EraseSelectionMarkers() = 0;
    // The current point's marker turned green or back to red, unless its stack is selected.
    virtual void MarkCurrentPoint() = 0;
    virtual void UnmarkCurrentPoint() = 0;
    // The spans next to the selected stacks; their tangents are current when this is asked.
    virtual void XorSpansAroundSelection() = 0;
    // The spans next to one display point.
    virtual void XorSpansAroundPoint(const ControlPoint* displayPoint) = 0;
    // Every span of the display spline that holds the point.
    virtual void XorSplineSpans(const ControlPoint* displayPoint) = 0;
    // A marker at the display point's position, in kMarkerXorRed or kMarkerXorGreen.
    virtual void DrawMarker(const ControlPoint* displayPoint, int style) = 0;
    // The pivot cross, in kPivotErase or kPivotDraw.
    virtual void TogglePivotMarker(int style) = 0;
    // The marker of origin placement at the model point, in kOriginDraw or kOriginErase.
    virtual void DrawOriginMarker(const Vector3& point, int style) = 0;

    // ---- whole drawings -------------------------------------------------------------

    // This window.
    virtual void Draw(int hint) = 0;
    // This window and every other that shows the segment.
    virtual void RefreshSiblingViews(int hint) = 0;
    // While armed, a redraw gives way to the next mouse movement.
    virtual void SetMouseAbortArmed(bool armed) = 0;

    // ---- the Info panel and the bars ------------------------------------------------

    // The position fields; null shows 0 in each.
    virtual void ShowPointPosition(const Vector3* position) = 0;
    // Number, bias fields and the Peak and Smooth buttons of the current point.
    virtual void ShowCurrentPoint() = 0;
    virtual void ShowPointNumber(std::int32_t number) = 0;
    virtual void ShowAlpha(float value) = 0;
    virtual void ShowGamma(float value) = 0;
    virtual void ShowMagnitude(float value) = 0;
    // The rotate fields in degrees, and the scale fields as factors (shown in percent).
    virtual void ShowRotateFields(float x, float y, float z) = 0;
    virtual void ShowScaleFields(float x, float y, float z) = 0;
    virtual void SetHideButton(bool pressed) = 0;
    // The group list refilled from the segment's groups, with the named group selected;
    // an empty name selects none.
    virtual void RefillGroupList(const String& selected) = 0;

    // ---- the model ------------------------------------------------------------------

    // True marks the model changed, so that a save writes it; false clears that mark.
    virtual void SetModified(bool changed) = 0;
    // The display copy is rebuilt from the base splines before the next drawing.
    virtual void InvalidateModel() = 0;

protected:
    EditFeedback() = default;
    EditFeedback(const EditFeedback&) = default;
    EditFeedback& operator=(const EditFeedback&) = default;
};

// For an operation run without windows: every step they would show is dropped.
class WindowlessEditFeedback : public EditFeedback {
public:
    void ShowCurrentSpan() override {}
    void HideCurrentSpan() override {}
    void ToggleSelectionMarkers() override {}
    void EraseSelectionMarkers() override {}
    void MarkCurrentPoint() override {}
    void UnmarkCurrentPoint() override {}
    void XorSpansAroundSelection() override {}
    void XorSpansAroundPoint(const ControlPoint*) override {}
    void XorSplineSpans(const ControlPoint*) override {}
    void DrawMarker(const ControlPoint*, int) override {}
    void TogglePivotMarker(int) override {}
    void DrawOriginMarker(const Vector3&, int) override {}
    void Draw(int) override {}
    void RefreshSiblingViews(int) override {}
    void SetMouseAbortArmed(bool) override {}
    void ShowPointPosition(const Vector3*) override {}
    void ShowCurrentPoint() override {}
    void ShowPointNumber(std::int32_t) override {}
    void ShowAlpha(float) override {}
    void ShowGamma(float) override {}
    void ShowMagnitude(float) override {}
    void ShowRotateFields(float, float, float) override {}
    void ShowScaleFields(float, float, float) override {}
    void SetHideButton(bool) override {}
    void RefillGroupList(const String&) override {}
    void SetModified(bool) override {}
    void InvalidateModel() override {}
};

struct EditContext {
    Segment& segment;
    SculptEditState& state;
    ViewState& view;
    std::uint32_t keys;
    EditFeedback& feedback;
};

// Shows the message with the modelling caption and an OK button.
void ShowEditMessage(std::uint16_t textId);
// The same with OK and Cancel; true for OK.
bool AskEditOkCancel(std::uint16_t textId);

// The segment's base splines and display copy; an empty list for a segment whose model is
// not loaded.
Spline** BaseSplines(EditContext& context);
Spline** DisplaySplines(EditContext& context);
// The segment's pivot; the origin stands in for a segment without one.
Vector3& Pivot(EditContext& context);
