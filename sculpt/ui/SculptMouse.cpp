// The Sculpt window's mouse: each press, move and release goes to the routine of the current
// mouse mode, and most modes return to the edit mode at the release.

#include "base/StringTable.h"
#include "geometry/ControlPoint.h"
#include "geometry/Segment.h"
#include "geometry/SplineDrawing.h"
#include "sculpt/EditState.h"
#include "sculpt/PasteBuffer.h"
#include "sculpt/PointEditing.h"
#include "sculpt/PointSelection.h"
#include "sculpt/Undo.h"
#include "sculpt/ui/DecalOverlay.h"
#include "sculpt/ui/SculptControls.h"
#include "sculpt/ui/SculptWindow.h"

#include "platform/Window.h"

#include <algorithm>
#include <iterator>

namespace {

bool Dragging() {
    return (MouseKeyState & kMouseDragging) != 0;
}

// A flattened model takes no edit clicks.
bool FlattenedEditing(const SculptEditState& state) {
    return (state.editFlags & FLATTEN_MODE) != 0 && ToolMode == kModeEdit;
}

// The modes that last beyond their release.
bool Permanent(std::int16_t mode) {
    return mode == kModePermanentAdd || mode == kModeGroupOutline;
}

} // namespace

using W = SculptWindow;

// clang-format off
const SculptWindow::ModeRow SculptWindow::kModes[] = {
    // mode                   cursor        text  press                  move                   release
    {kModeTemporaryAdd,       "Add",        401, &W::AddButtonDown,          &W::PointDragMove,     &W::PointDragUp},
    {kModePermanentAdd,       "Add",        402, &W::PermanentAddButtonDown, &W::PointDragMove,     nullptr},
    {kModeAlpha,              "Bias",       403, &W::BiasButtonDown,         &W::BiasMouseMove,     &W::BiasButtonUp},
    {kModeGamma,              "Bias",       405, &W::BiasButtonDown,         &W::BiasMouseMove,     &W::BiasButtonUp},
    {kModeGroupRect,          "Group",      406, &W::GroupRectDown,          &W::GroupMouseMove,    &W::GroupButtonUp},
    {kModeGlueDecal,          "Glue",       408, &W::GlueButtonDown,         nullptr,               nullptr},
    {kToolModeHelp,           "Help",       409, nullptr,                    nullptr,               nullptr},
    {kModeMagnitude,          "Bias",       410, &W::BiasButtonDown,         &W::BiasMouseMove,     &W::BiasButtonUp},
    {kModeEdit,               nullptr,      411, &W::EditButtonDown,         &W::EditMouseMove,     &W::EditButtonUp},
    {kModePan,                "Move",       414, &W::PanButtonDown,          &W::PanMouseMove,      &W::PanButtonUp},
    {kModePaste,              "Paste",      417, &W::PasteButtonDown,        &W::PointDragMove,     &W::PointDragUp},
    {kModePivot,              "Pivot",      418, &W::PivotButtonDown,        &W::PivotMouseMove,    nullptr},
    // Entered by the render tools of other windows, which keep the cursor.
    {kModeRenderArea,         nullptr,      0,   &W::RubberBandDown,         &W::RubberBandMove,    &W::RubberBandUp},
    {kModePreview,            "Quick",      420, &W::RubberBandDown,         &W::RubberBandMove,    &W::RubberBandUp},
    {kModeRotate,             "Rotate",     0,   &W::RotateButtonDown,       &W::RotateMouseMove,   &W::RotateButtonUp},
    {kModeScale,              "Scale",      0,   &W::ScaleButtonDown,        &W::ScaleMouseMove,    &W::ScaleButtonUp},
    {kModeSizeDecal,          "ScaleDecal", 423, &W::SizeButtonDown,         &W::SizeDragMove,      &W::SizeButtonUp},
    {kModeTurn,               "Turn",       425, &W::TurnButtonDown,         &W::TurnMouseMove,     &W::TurnButtonUp},
    {kModeZoom,               "Zoom",       426, &W::ZoomButtonDown,         &W::ZoomMouseMove,     &W::ZoomButtonUp},
    {kModeExtrude,            "Extrude",    431, &W::ExtrudeButtonDown,      &W::PointDragMove,     &W::PointDragUp},
    {kModeExtrudeAlong,       "Extrude",    432, &W::ExtrudeAlongButtonDown, nullptr,               nullptr},
    {kModeCentreOfGravity,    "COG",        434, &W::OriginButtonDown,       &W::OriginMouseMove,   &W::OriginButtonUp},
    {kModeGroupOutline,       "Group",      0,   &W::OutlineDown,            &W::OutlineMouseMove,  nullptr},
};
// clang-format on

std::span<const SculptWindow::ModeRow> SculptWindow::ModeTable() {
    return kModes;
}

const SculptWindow::ModeRow* SculptWindow::CurrentModeRow() const {
    const auto row = std::find_if(std::begin(kModes), std::end(kModes),
                                  [](const ModeRow& r) { return r.mode == ToolMode; });
    return row != std::end(kModes) ? &*row : nullptr;
}

// ---- dispatch -----------------------------------------------------------------------

void SculptWindow::OnButtonDown() {
    if (FlattenedEditing(*editState))
        return;
    PrepareFrame(0, 0);
    MouseKeyState |= kMouseDragging;
    if (ToolMode != kModeGlueDecal && ToolMode != kModeSizeDecal)
        win::SetCapture(window);
    // Only the permanent add's drag outlasts its release, until the next press.
    pointDrag.active = false;
    if (const ModeRow* row = CurrentModeRow(); row != nullptr && row->down != nullptr)
        (this->*row->down)();
}

void SculptWindow::OnMouseMove() {
    if (FlattenedEditing(*editState))
        return;
    // The decal's overlay follows the mouse without a drag.
    if (ToolMode == kModeGlueDecal) {
        GlueMouseMove();
        return;
    }
    if (ToolMode == kModeSizeDecal && !Dragging()) {
        SizeOverlayMove();
        return;
    }
    const bool tracking = Permanent(ToolMode) && (flags & kViewWaitingForPress) == 0;
    if (!Dragging() && !tracking)
        return;
    if (const ModeRow* row = CurrentModeRow(); row != nullptr && row->move != nullptr)
        (this->*row->move)();
}

void SculptWindow::OnButtonUp() {
    if (FlattenedEditing(*editState))
        return;
    win::ReleaseCapture();
    if (const ModeRow* row = CurrentModeRow(); row != nullptr && row->up != nullptr)
        (this->*row->up)();
    const bool glueContinues = TakeGlueContinues() && ToolMode == kModeGlueDecal;
    if (!Permanent(ToolMode) && !glueContinues) {
        ClearStatusMeter();
        if (ToolMode != kModeEdit)
            EnterEditMode();
    }
    MouseKeyState &= static_cast<std::uint16_t>(~kMouseDragging);
}

void SculptWindow::GetModeHelp(String* help) {
    const ModeRow* row = CurrentModeRow();
    const bool decalMode = ToolMode == kModeGlueDecal || ToolMode == kModeSizeDecal;
    // The decal modes tell what a click does only over the decal's picture.
    if (row != nullptr && row->statusText != 0 && (!decalMode || IsOverlayWindow(*this))) {
        help->Assign(ResString(row->statusText));
        return;
    }
    help->Assign(String(" "));
}

// ---- the edit click and the point drags ---------------------------------------------

void SculptWindow::EditButtonDown() {
    const bool bothButtons =
        (MouseKeyState & (kMouseLeft | kMouseRight)) == (kMouseLeft | kMouseRight);
    if (bothButtons && (MouseKeyState & kMouseShift) == 0) {
        MouseKeyState &= static_cast<std::uint16_t>(~kMouseDragging);
        RecordUndo(kUndoStructure);
        EditContext context = Context();
        if (AttachCurrentPoint(context))
            OnButtonUp();
        return;
    }
    EditContext context = Context();
    if (EditClick(context, mouseX, mouseY) == EditClickResult::kDrag)
        ::BeginPointDrag(context, pointDrag, kModeEdit, mouseX, mouseY);
}

void SculptWindow::EditMouseMove() {
    if (!RightOrShiftHeld())
        PointDragMove();
}

void SculptWindow::EditButtonUp() {
    if (!RightOrShiftHeld())
        PointDragUp();
}

void SculptWindow::PointDragMove() {
    EditContext context = Context();
    PointDragTo(context, pointDrag, ToolMode, mouseX, mouseY);
    EndDragIfReleased();
}

void SculptWindow::PointDragUp() {
    EditContext context = Context();
    ::EndPointDrag(context, pointDrag, ToolMode);
}

// A redraw looks into the queue for the next movement and takes a release with it.
void SculptWindow::EndDragIfReleased() {
    if (feedback.TakeReleaseSeen() && Dragging()) {
        OnButtonUp();
        MouseKeyState &= static_cast<std::uint16_t>(~kMouseLeft);
    }
}

// The right button attaches the current point instead of adding one.
void SculptWindow::AddButtonDown() {
    SetModified(true);
    EditContext context = Context();
    if (RightOrShiftHeld()) {
        MouseKeyState &= static_cast<std::uint16_t>(~kMouseDragging);
        RecordUndo(kUndoStructure);
        if (AttachCurrentPoint(context)) {
            RefreshSiblingViews(0);
            OnButtonUp();
        }
        return;
    }
    RecordUndo(kUndoAddedPoint);
    if (AddPointAtMouse(context, false, mouseX, mouseY))
        ::BeginPointDrag(context, pointDrag, ToolMode, mouseX, mouseY);
}

void SculptWindow::PermanentAddButtonDown() {
    if (RightOrShiftHeld()) {
        EnterEditMode();
        AddButtonDown();
        return;
    }
    SetModified(true);
    EditContext context = Context();
    if (AddPointAtMouse(context, true, mouseX, mouseY))
        ::BeginPointDrag(context, pointDrag, ToolMode, mouseX, mouseY);
    ShowCurrentPoint();
}

void SculptWindow::PasteButtonDown() {
    SetModified(true);
    HideCurrentSpan();
    EditContext context = Context();
    DeselectAll(context);
    RecordUndo(kUndoStructure);
    PasteFromBuffer(context, true, mouseX, mouseY);
    ShowCurrentPoint();
    ::BeginPointDrag(context, pointDrag, ToolMode, mouseX, mouseY);
}

void SculptWindow::ExtrudeOnce() {
    SetModified(true);
    HideCurrentSpan();
    ExtrudeStep();
    ShowCurrentPoint();
    ShowPointPosition(editState->currentPoint != nullptr ? editState->currentPoint->position
                                                         : nullptr);
}

void SculptWindow::ExtrudeButtonDown() {
    ExtrudeOnce();
    EditContext context = Context();
    ::BeginPointDrag(context, pointDrag, ToolMode, mouseX, mouseY);
}

void SculptWindow::ExtrudeAlongButtonDown() {
    SetModified(true);
    HideCurrentSpan();
    EditContext context = Context();
    DropAutoSelection(context);
    ControlPoint* point = nullptr;
    ControlPoint* shown = nullptr;
    ::PickControlPoint(*this, *BaseSplines(context), *DisplaySplines(context),
                       static_cast<float>(mouseX - centreX), static_cast<float>(centreY - mouseY),
                       &point, &shown, nullptr);
    if (point == nullptr)
        return;
    if (shown == nullptr)
        shown = DisplayCopyOf(context, point);
    editState->currentPoint = point;
    editState->currentDisplayPoint = shown;
    ExtrudeAlongPickedSpline();
}

// ---- bias drags ---------------------------------------------------------------------

void SculptWindow::BiasButtonDown() {
    const BiasField field = ToolMode == kModeAlpha   ? BiasField::kAlpha
                            : ToolMode == kModeGamma ? BiasField::kGamma
                                                     : BiasField::kMagnitude;
    EditContext context = Context();
    ::BeginBiasDrag(context, biasDrag, field, mouseX);
    SetModified(true);
}

void SculptWindow::BiasMouseMove() {
    EditContext context = Context();
    BiasDragTo(context, biasDrag, mouseX);
    EndDragIfReleased();
}

void SculptWindow::BiasButtonUp() {
    EditContext context = Context();
    ::EndBiasDrag(context, biasDrag);
}

// ---- groups -------------------------------------------------------------------------

void SculptWindow::GroupRectDown() {
    if ((MouseKeyState & (kMouseRight | kMouseCtrl | kMouseShift)) == 0) {
        EditContext context = Context();
        DeselectAll(context);
    }
    ClearCurrentGroup(kGroupList);
    GroupButtonDown();
}

void SculptWindow::OutlineDown() {
    if (!RightOrShiftHeld()) {
        EditContext context = Context();
        DeselectAll(context);
    }
    ClearCurrentGroup(kGroupList);
    if (OutlineButtonDown())
        EnterEditMode();
}

// ---- the transforms and placements --------------------------------------------------

void SculptWindow::PivotButtonDown() {
    EditContext context = Context();
    BeginPivotDrag(context, transformDrag, mouseX, mouseY);
}

void SculptWindow::PivotMouseMove() {
    EditContext context = Context();
    PivotDragTo(context, transformDrag, mouseX, mouseY);
}

void SculptWindow::RotateButtonDown() {
    EditContext context = Context();
    transformStarted = BeginRotateDrag(context, transformDrag, mouseX, mouseY);
}

void SculptWindow::RotateMouseMove() {
    if (!transformStarted)
        return;
    EditContext context = Context();
    RotateDragTo(context, transformDrag, mouseX, mouseY);
    EndDragIfReleased();
}

void SculptWindow::RotateButtonUp() {
    if (!transformStarted)
        return;
    transformStarted = false;
    EditContext context = Context();
    EndRotateDrag(context, transformDrag);
}

void SculptWindow::ScaleButtonDown() {
    EditContext context = Context();
    transformStarted = BeginScaleDrag(context, transformDrag, mouseX, mouseY);
}

void SculptWindow::ScaleMouseMove() {
    if (!transformStarted)
        return;
    EditContext context = Context();
    ScaleDragTo(context, transformDrag, mouseX);
    EndDragIfReleased();
}

void SculptWindow::ScaleButtonUp() {
    if (!transformStarted)
        return;
    transformStarted = false;
    EditContext context = Context();
    EndScaleDrag(context, transformDrag);
}

void SculptWindow::OriginButtonDown() {
    EditContext context = Context();
    BeginOriginDrag(context, transformDrag, mouseX, mouseY);
    SetModified(true);
}

void SculptWindow::OriginMouseMove() {
    EditContext context = Context();
    OriginDragTo(context, transformDrag, mouseX, mouseY);
}

void SculptWindow::OriginButtonUp() {
    EditContext context = Context();
    EndOriginDrag(context, transformDrag);
}

// ---- the render rectangle -----------------------------------------------------------

void SculptWindow::RubberBandDown() {
    BeginRubberBand();
}

void SculptWindow::RubberBandMove() {
    TrackRubberBand();
}

void SculptWindow::RubberBandUp() {
    const bool area = RightOrShiftHeld();
    EndRubberBand();
    if (area)
        SetPickBufferValid(false);
}
