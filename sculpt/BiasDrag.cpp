/*
 * Turns horizontal mouse motion into one bias value and writes it to the selected points. A drag
 * runs begin, move, end over a BiasDragState that the caller keeps; moves and the end do nothing
 * while it is inactive. Begin records undo and picks the starting value; a move works out the new
 * value from the anchor, stores it in the points and their display copies, then updates the
 * tangents. Spans of an automatic selection are redrawn by XOR, while any other selection
 * refreshes the sibling views.
 */
#include "sculpt/BiasDrag.h"

#include "action/Selection.h"
#include "geometry/ControlPoint.h"
#include "sculpt/EditContext.h"
#include "sculpt/EditState.h"
#include "sculpt/Undo.h"

#include <initializer_list>

namespace {

bool AutoSelected(const SculptEditState& state) {
    return (state.editFlags & CURRENT_AUTO_SELECTED) != 0;
}

// The in or out value of the kind.
float& BiasOf(ControlPoint& p, BiasField kind, bool in) {
    switch (kind) {
    case BiasField::kAlpha:
        return in ? p.alphaIn : p.alphaOut;
    case BiasField::kGamma:
        return in ? p.gammaIn : p.gammaOut;
    case BiasField::kMagnitude:
        break;
    }
    return in ? p.magnitudeIn : p.magnitudeOut;
}

void ShowValue(EditFeedback& feedback, BiasField kind, float value) {
    switch (kind) {
    case BiasField::kAlpha:
        feedback.ShowAlpha(value);
        return;
    case BiasField::kGamma:
        feedback.ShowGamma(value);
        return;
    case BiasField::kMagnitude:
        feedback.ShowMagnitude(value);
        return;
    }
}

// The value at the mouse; a limit holds the value and moves the anchor to the mouse.
float ValueAt(BiasDragState& drag, std::int16_t mouseX) {
    const float dx = static_cast<float>(mouseX - drag.anchorX);
    if (drag.kind == BiasField::kMagnitude) {
        const float value = drag.start + dx * kMagnitudePerPixel;
        if (value >= kSmallestMagnitude)
            return value;
        drag.anchorX = mouseX;
        drag.start = kSmallestMagnitude;
        return kSmallestMagnitude;
    }
    const float value = drag.start + dx;
    if (value >= -kBiasAngleLimit && value <= kBiasAngleLimit)
        return value;
    // From a start of 170 degrees, 15 pixels to the right give 185: 180 is returned and becomes
    // the new start, so one pixel back gives 179 rather than 184.
    const float limit = value < -kBiasAngleLimit ? -kBiasAngleLimit : kBiasAngleLimit;
    drag.anchorX = mouseX;
    drag.start = limit;
    return limit;
}

} // namespace

void BeginBiasDrag(EditContext& context, BiasDragState& drag, BiasField kind, std::int16_t mouseX) {
    SculptEditState& state = context.state;
    drag.kind = kind;
    drag.anchorX = mouseX;
    drag.active = true;
    // Recorded before a move can change the points, so that undo has the values from before the
    // drag.
    RecordUndo(context, kUndoMove);
    ControlPoint* reference = state.currentPoint;
    if (reference == nullptr && !state.selection.Empty())
        reference = state.selection.First()->point;
    const bool after = (state.editFlags & SPAN_AFTER) != 0;
    // One point supplies the start, but a move gives the same absolute value to all selected
    // points, so their differences are lost.
    if (reference != nullptr)
        drag.start = BiasOf(*reference, kind, after);
    else
        drag.start = kind == BiasField::kMagnitude ? 1.0f : 0.0f;
    if (AutoSelected(state))
        context.feedback.HideCurrentSpan();
    else
        context.feedback.SetMouseAbortArmed(true);
}

void BiasDragTo(EditContext& context, BiasDragState& drag, std::int16_t mouseX) {
    if (!drag.active)
        return;
    SculptEditState& state = context.state;
    const float value = ValueAt(drag, mouseX);
    const bool autoSelected = AutoSelected(state);
    // Must run while the points still have their old shape: the second XOR call, after the
    // tangents are updated, draws the new one.
    if (autoSelected)
        context.feedback.XorSpansAroundSelection();
    const bool after = (state.editFlags & SPAN_AFTER) != 0;
    for (const SelectionEntry* e = state.selection.First(); e != nullptr; e = e->next) {
        ShowValue(context.feedback, drag.kind, value);
        for (ControlPoint* p : {e->point, e->displayCopy}) {
            if (p == nullptr)
                continue;
            BiasOf(*p, drag.kind, after) = value;
            // A smooth point keeps its in and out values equal, so the other side takes the value
            // too.
            if ((p->flags & kSmooth) != 0)
                BiasOf(*p, drag.kind, !after) = value;
        }
    }
    UpdateSelectedTangents(state.selection.First());
    if (autoSelected) {
        context.feedback.XorSpansAroundSelection();
        return;
    }
    context.feedback.SetMouseAbortArmed(true);
    context.feedback.RefreshSiblingViews(0);
}

void EndBiasDrag(EditContext& context, BiasDragState& drag) {
    if (!drag.active)
        return;
    drag.active = false;
    context.feedback.SetMouseAbortArmed(false);
    if (AutoSelected(context.state))
        context.feedback.ShowCurrentSpan();
}
