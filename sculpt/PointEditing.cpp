#include "sculpt/PointEditing.h"

#include "action/Selection.h"
#include "base/Matrix4x3.h"
#include "base/ViewState.h"
#include "geometry/ControlPoint.h"
#include "geometry/Segment.h"
#include "geometry/SpanCurve.h"
#include "geometry/SplineDrawing.h"
#include "geometry/ViewProjection.h"
#include "sculpt/DisplaySplines.h"
#include "sculpt/EditContext.h"
#include "sculpt/EditState.h"
#include "sculpt/ModelView.h"
#include "sculpt/PointSelection.h"
#include "sculpt/SplineList.h"
#include "sculpt/Undo.h"

namespace {

bool IsEndPoint(const ControlPoint* p) {
    return p->prev == nullptr || p->next == nullptr;
}

// The first point of the open spline that holds the point.
const ControlPoint* FirstOfOpenSpline(const ControlPoint* p) {
    while (p->prev != nullptr)
        p = p->prev;
    return p;
}

bool IsClosedSpline(const ControlPoint* point) {
    for (const ControlPoint* p = point; p != nullptr;) {
        if (p->ClosesSpline())
            return true;
        p = p->next;
        if (p == point)
            return false;
    }
    return false;
}

// A new point beside `at`: after it, or before it. Before the first point the spline's own
// insert runs; elsewhere the point goes after the one before, taking `at`'s bias and
// smoothness as a point put before it does.
ControlPoint* InsertBeside(Spline* spline, ControlPoint* at, bool before, const Vector3& position) {
    if (!before)
        return InsertControlPoint(at, position);
    if (spline != nullptr && spline->first == at)
        return InsertControlPointBefore(spline, at, position);
    ControlPoint* point = InsertControlPoint(at->prev, position);
    if (point != nullptr) {
        CopyBias(point, at);
        point->flags =
            static_cast<std::uint16_t>((point->flags & ~kSmooth) | (at->flags & kSmooth));
        UpdateTangentsAround(point);
    }
    return point;
}

// Takes a point that was just inserted out of its spline again and frees it. `spline` is
// needed only for a point put before the spline's first point, `firstField` for the first
// point of a new spline.
void TakeBack(Spline* spline, ControlPoint* point, ControlPoint** firstField) {
    if (point->prev == nullptr && point->next == nullptr) {
        if (firstField != nullptr && *firstField == point)
            *firstField = nullptr;
    } else if (spline != nullptr && spline->first == point) {
        ControlPoint* old = point->next;
        spline->first = old;
        old->prev = point->prev;
        if (point->prev != nullptr)
            point->prev->next = old;
    } else {
        ControlPoint* after = point->prev;
        after->next = point->next;
        if (point->next != nullptr)
            point->next->prev = after;
        if (point->ClosesSpline())
            after->flags |= kClosesSpline;
    }
    FreeControlPoint(point);
}

bool HasStack(const ControlPoint* p) {
    return p->attachedTo != nullptr || p->attachedBelow != nullptr;
}

void CutFromStack(ControlPoint* point) {
    if (ControlPoint* above = point->attachedTo) {
        above->attachedBelow = nullptr;
        point->attachedTo = nullptr;
    }
    if (ControlPoint* below = point->attachedBelow) {
        below->attachedTo = nullptr;
        point->attachedBelow = nullptr;
    }
}

void HangBelow(ControlPoint* anchor, ControlPoint* hook) {
    UnlinkFromStack(hook);
    hook->attachedBelow = anchor->attachedBelow;
    if (anchor->attachedBelow != nullptr)
        anchor->attachedBelow->attachedTo = hook;
    anchor->attachedBelow = hook;
    hook->attachedTo = anchor;
    const ControlPoint* next = anchor->next;
    HookPosition(*anchor->position, *anchor->inTangent, *next->outTangent, *next->position,
                 AsHook(hook)->parameter, *hook->position);
}

void TakeAllToPosition(ControlPoint* head, const Vector3& position) {
    for (ControlPoint* m = head; m != nullptr; m = m->attachedBelow)
        *m->position = position;
}

struct AttachTarget {
    ControlPoint* head;        // the picked stack's head
    ControlPoint* displayHead; // and its display copy's
};

// Step: a current end point onto another end point of its own spline closes the spline,
// keeping its first point. Splines of two points stay open, since closing them would leave
// a loop of one point.
bool CloseOnto(EditContext& context, const AttachTarget& target) {
    SculptEditState& state = context.state;
    ControlPoint* c = state.currentPoint;
    ControlPoint* cd = state.currentDisplayPoint;
    if (!IsEndPoint(c) || c->IsHook())
        return false;
    ControlPoint* qd = target.displayHead;
    for (ControlPoint* q = target.head; q != nullptr; q = q->attachedBelow) {
        ControlPoint* thisQd = qd;
        qd = qd != nullptr ? qd->attachedBelow : nullptr;
        if (!IsEndPoint(q) || FirstOfOpenSpline(q) != FirstOfOpenSpline(c))
            continue;
        if (CountControlPoints(FirstOfOpenSpline(c)) < 3 || thisQd == nullptr)
            return false;
        context.feedback.XorSplineSpans(cd);
        state.editFlags &= ~CURRENT_AUTO_SELECTED;
        DeselectPoint(&state.selection, c);
        DeselectPoint(&state.selection, q);
        const bool qFirst = q->prev == nullptr;
        ControlPoint* removed = qFirst ? c : q;
        ControlPoint* kept = qFirst ? q : c;
        ControlPoint* removedD = qFirst ? cd : thisQd;
        ControlPoint* keptD = qFirst ? thisQd : cd;
        MergeCloseSpline(removed, kept);
        MergeCloseSpline(removedD, keptD);
        UpdateSplineTangents(keptD);
        context.feedback.XorSplineSpans(keptD);
        state.currentPoint = nullptr;
        state.currentDisplayPoint = nullptr;
        return true;
    }
    return false;
}

// Step: a current end point onto an end point of another open spline joins the two.
bool JoinOnto(EditContext& context, const AttachTarget& target) {
    SculptEditState& state = context.state;
    ControlPoint* c = state.currentPoint;
    ControlPoint* cd = state.currentDisplayPoint;
    if (c->IsHook() || !IsEndPoint(c))
        return false;
    ControlPoint* qd = target.displayHead;
    for (ControlPoint* q = target.head; q != nullptr; q = q->attachedBelow) {
        ControlPoint* thisQd = qd;
        qd = qd != nullptr ? qd->attachedBelow : nullptr;
        if (q->IsHook() || !IsEndPoint(q) || FirstOfOpenSpline(q) == FirstOfOpenSpline(c) ||
            thisQd == nullptr)
            continue;
        DropAutoSelection(context);
        // The join frees one of the two points, the one without a stack of its own.
        const bool cStays = HasStack(c) && !HasStack(q);
        DeselectPoint(&state.selection, cStays ? q : c);
        JoinSplineEnds(BaseSplines(context), c, q);
        JoinSplineEnds(DisplaySplines(context), cd, thisQd);
        state.currentPoint = nullptr;
        state.currentDisplayPoint = nullptr;
        UpdateSplines(*DisplaySplines(context));
        context.feedback.RefreshSiblingViews(0);
        return true;
    }
    return false;
}

// Step: the current point's whole stack goes below the picked stack, at its place.
void StackOnto(EditContext& context, const AttachTarget& target) {
    ControlPoint* head = StackTop(context.state.currentPoint);
    ControlPoint* displayHead = StackTop(context.state.currentDisplayPoint);
    PushOnStack(target.head, head);
    TakeAllToPosition(head, *target.head->position);
    PushOnStack(target.displayHead, displayHead);
    TakeAllToPosition(displayHead, *target.displayHead->position);
    context.feedback.DrawMarker(StackTop(context.state.currentDisplayPoint), kMarkerXorGreen);
}

// Step: a current hook moves onto the span of the picked stack that points towards it.
bool HangOnto(EditContext& context, const AttachTarget& target, std::int32_t x, std::int32_t y) {
    SculptEditState& state = context.state;
    ControlPoint* c = state.currentPoint;
    ControlPoint* cd = state.currentDisplayPoint;
    ControlPoint* member = target.head;
    ControlPoint* memberD = target.displayHead;
    std::uint32_t flags = state.editFlags;
    PickCurrentSpan(context.view, x, y, member, memberD, flags);
    ControlPoint* anchor = member;
    ControlPoint* anchorD = memberD;
    if ((flags & SPAN_AFTER) == 0) {
        anchor = member->prev;
        anchorD = memberD->prev;
    }
    // The span must exist, and the hook may not hang in its own stack.
    if (anchor == nullptr || anchorD == nullptr || anchor->next == nullptr ||
        anchorD->next == nullptr || StackTop(anchor) == StackTop(c) ||
        StackTop(anchorD) == StackTop(cd))
        return false;
    HangBelow(anchor, c);
    HangBelow(anchorD, cd);
    return true;
}

void RemoveLastSpline(Spline** list) {
    Spline* last = *list;
    while (last->next != nullptr)
        last = last->next;
    RemoveSpline(list, last);
}

} // namespace

bool AddPointAtPosition(EditContext& context, const Vector3& position, ControlPoint** baseFirst,
                        ControlPoint** displayFirst, bool onePoint) {
    if (context.segment.baseSplines == nullptr)
        return false;
    SculptEditState& state = context.state;
    EditFeedback& feedback = context.feedback;
    ControlPoint* c = state.currentPoint;
    ControlPoint* cd = c != nullptr ? DisplayCopyOf(context, c) : nullptr;
    const bool starts = c == nullptr || cd == nullptr;
    if (starts && (baseFirst == nullptr || displayFirst == nullptr))
        return false;
    const bool before = !starts && onePoint && (state.editFlags & SPAN_AFTER) == 0;
    Spline* bs = before ? FindSplineOfPoint(*BaseSplines(context), c) : nullptr;
    Spline* ds = before ? FindSplineOfPoint(*DisplaySplines(context), cd) : nullptr;
    const bool spans = onePoint && !starts;

    if (spans)
        feedback.XorSpansAroundPoint(cd);
    ControlPoint* nb =
        starts ? InsertControlPoint(nullptr, position) : InsertBeside(bs, c, before, position);
    ControlPoint* nd = nullptr;
    if (nb != nullptr)
        nd =
            starts ? InsertControlPoint(nullptr, position) : InsertBeside(ds, cd, before, position);
    if (nd == nullptr) {
        if (nb != nullptr)
            TakeBack(bs, nb, nullptr);
        if (spans)
            feedback.XorSpansAroundPoint(cd);
        return false;
    }
    if (starts) {
        *baseFirst = nb;
        *displayFirst = nd;
    }
    ControlPoint* currentBase = nb;
    ControlPoint* currentDisplay = nd;
    if (!onePoint) {
        feedback.DrawMarker(nd, kMarkerXorRed);
        ControlPoint* sb = InsertControlPoint(nb, position);
        ControlPoint* sd = sb != nullptr ? InsertControlPoint(nd, position) : nullptr;
        if (sd == nullptr) {
            if (sb != nullptr)
                TakeBack(nullptr, sb, nullptr);
            feedback.DrawMarker(nd, kMarkerXorRed);
            TakeBack(bs, nb, baseFirst);
            TakeBack(ds, nd, displayFirst);
            return false;
        }
        currentBase = sb;
        currentDisplay = sd;
    } else {
        feedback.XorSpansAroundPoint(before ? cd : nd);
    }

    state.currentPoint = currentBase;
    state.currentDisplayPoint = currentDisplay;
    feedback.DrawMarker(currentDisplay, kMarkerXorGreen);
    state.editFlags |= CURRENT_AUTO_SELECTED;
    feedback.ShowPointPosition(&position);
    if (!SelectPoint(&state.selection, currentBase, currentDisplay))
        state.editFlags &= ~CURRENT_AUTO_SELECTED;
    RenumberControlPoints(*BaseSplines(context), &context.segment.maxPointId);
    nd->id = nb->id;
    currentDisplay->id = currentBase->id;
    feedback.ShowCurrentPoint();
    if (state.undoKind == kUndoAddedPoint && state.awaitingAddedPoint) {
        state.undoAddedPointId = currentBase->id;
        state.awaitingAddedPoint = false;
    }
    return true;
}

bool AddPointOnNewSpline(EditContext& context, const Vector3& position) {
    if (context.segment.baseSplines == nullptr)
        return false;
    Spline** base = BaseSplines(context);
    Spline** display = DisplaySplines(context);
    ControlPoint** baseFirst = AppendEmptySpline(base);
    if (baseFirst == nullptr)
        return false;
    ControlPoint** displayFirst = AppendEmptySpline(display);
    if (displayFirst == nullptr) {
        RemoveLastSpline(base);
        return false;
    }
    context.state.currentPoint = nullptr;
    context.state.currentDisplayPoint = nullptr;
    if (AddPointAtPosition(context, position, baseFirst, displayFirst, false))
        return true;
    RemoveLastSpline(base);
    RemoveLastSpline(display);
    return false;
}

bool AddPointAtMouse(EditContext& context, bool permanent, std::int16_t mouseX,
                     std::int16_t mouseY) {
    if (context.segment.baseSplines == nullptr)
        return false;
    SculptEditState& state = context.state;
    const ViewState& view = context.view;
    const float dx = static_cast<float>(mouseX - view.centreX);
    const float dy = static_cast<float>(view.centreY - mouseY);

    bool continues = false;
    if (!permanent) {
        Spline* base = *BaseSplines(context);
        if (base != nullptr) {
            context.feedback.HideCurrentSpan();
            DropAutoSelection(context);
            ControlPoint* point = nullptr;
            ControlPoint* shown = nullptr;
            const float distance = PickControlPoint(view, base, *DisplaySplines(context), dx, dy,
                                                    &point, &shown, nullptr);
            if (point != nullptr && shown == nullptr)
                shown = DisplayCopyOf(context, point);
            state.currentPoint = shown != nullptr ? point : nullptr;
            state.currentDisplayPoint = shown;
            continues = state.currentPoint != nullptr && distance < kAttachDistance;
        }
    } else if (state.currentPoint != nullptr) {
        DropAutoSelection(context);
        context.feedback.HideCurrentSpan();
        continues = true;
    }

    // The depth of the current point, else the eye's; every view places the point alike,
    // so both modes agree in perspective too.
    const float eye = view.viewMatrix.m[11];
    float depth = eye;
    if (state.currentPoint != nullptr) {
        if (!permanent) {
            PickCurrentSpan(view, static_cast<std::int32_t>(dx), static_cast<std::int32_t>(dy),
                            state.currentPoint, state.currentDisplayPoint, state.editFlags);
        }
        depth = ViewDepth(view, *state.currentPoint->position);
        if (!permanent)
            context.feedback.ShowCurrentPoint();
    }
    float x = 0.0f;
    float y = 0.0f;
    ScreenToWorld(view, mouseX, mouseY, depth, x, y);
    SnapToGrid(state, x, y);
    Vector3 position{x, y, depth - eye};
    TransformPoint(view.inverseViewMatrix, position);

    if (permanent)
        state.editFlags |= SPAN_AFTER;
    if (continues)
        return AddPointAtPosition(context, position, nullptr, nullptr, true);
    return AddPointOnNewSpline(context, position);
}

bool InsertPointOnSpan(EditContext& context) {
    SculptEditState& state = context.state;
    if (state.currentPoint == nullptr || context.segment.baseSplines == nullptr)
        return false;
    context.feedback.HideCurrentSpan();
    DropAutoSelection(context);
    context.feedback.EraseSelectionMarkers();
    ClearPointSelection(&state.selection);
    RecordUndo(context, kUndoAddedPoint);
    const ControlPoint* cd = DisplayCopyOf(context, state.currentPoint);
    if (cd == nullptr)
        return true;
    Vector3 handle;
    if ((state.editFlags & SPAN_AFTER) != 0)
        ScaleVector(handle, *cd->inTangent, -1.0 / 3.0);
    else
        ScaleVector(handle, *cd->outTangent, 1.0 / 3.0);
    Vector3 position;
    AddVectors(position, *cd->position, handle);
    if (AddPointAtPosition(context, position, nullptr, nullptr, true)) {
        UpdateTangentsAround(state.currentDisplayPoint);
        context.feedback.SetModified(true);
    }
    context.feedback.ShowCurrentSpan();
    return true;
}

bool AttachCurrentPoint(EditContext& context) {
    SculptEditState& state = context.state;
    ControlPoint* c = state.currentPoint;
    if (c == nullptr || context.segment.baseSplines == nullptr)
        return false;
    if (state.currentDisplayPoint == nullptr)
        state.currentDisplayPoint = DisplayCopyOf(context, c);
    if (state.currentDisplayPoint == nullptr)
        return false;
    std::int32_t x = 0;
    std::int32_t y = 0;
    ProjectFromCentre(context.view, *c->position, x, y);
    ControlPoint* picked = nullptr;
    ControlPoint* pickedDisplay = nullptr;
    const float distance =
        PickControlPoint(context.view, *BaseSplines(context), *DisplaySplines(context),
                         static_cast<float>(x), static_cast<float>(y), &picked, &pickedDisplay, c);
    if (picked == nullptr || pickedDisplay == nullptr || distance > kAttachDistance)
        return false;
    const AttachTarget target{StackTop(picked), StackTop(pickedDisplay)};
    if ((state.editFlags & CURRENT_AUTO_SELECTED) == 0) {
        context.feedback.EraseSelectionMarkers();
        ClearPointSelection(&state.selection);
    }
    bool attached = CloseOnto(context, target);
    if (!attached) {
        context.feedback.DrawMarker(target.displayHead, kMarkerXorRed);
        context.feedback.DrawMarker(StackTop(state.currentDisplayPoint), kMarkerXorGreen);
        attached = JoinOnto(context, target);
    }
    if (!attached && !c->IsHook()) {
        StackOnto(context, target);
        attached = true;
    }
    if (!attached)
        attached = HangOnto(context, target, x, y);
    if (attached)
        context.feedback.SetModified(true);
    return attached;
}

void BreakSpline(EditContext& context) {
    SculptEditState& state = context.state;
    ControlPoint* c = state.currentPoint;
    if (c == nullptr) {
        ShowEditMessage(kMsgNoPointSelected);
        return;
    }
    RecordUndo(context, kUndoStructure);
    const bool after = (state.editFlags & SPAN_AFTER) != 0;
    const bool cuttable =
        after ? c->prev != nullptr && c->next != nullptr && c->next->next != nullptr
              : c->next != nullptr && c->prev != nullptr && c->prev->prev != nullptr;
    ControlPoint* cd = DisplayCopyOf(context, c);
    if (!cuttable || cd == nullptr || (after ? cd->next : cd->prev) == nullptr) {
        ShowEditMessage(kMsgCantBreakHere);
        return;
    }
    const bool closed = IsClosedSpline(c);
    // An open spline becomes two: both records are had before either list changes.
    Spline* spares[2] = {nullptr, nullptr};
    if (!closed) {
        spares[0] = AllocSpline();
        spares[1] = AllocSpline();
        if (spares[0] == nullptr || spares[1] == nullptr) {
            FreeSpline(spares[0]);
            FreeSpline(spares[1]);
            return;
        }
    }
    ControlPoint* cut = after ? c : c->prev;
    ControlPoint* cutDisplay = after ? cd : cd->prev;
    ControlPoint* otherDisplay = after ? cd->next : cd->prev;
    context.feedback.XorSplineSpans(cd);
    SplitSplineAfter(BaseSplines(context), cut, &spares[0]);
    SplitSplineAfter(DisplaySplines(context), cutDisplay, &spares[1]);
    FreeSpline(spares[0]);
    FreeSpline(spares[1]);
    UpdateSplineTangents(cd);
    context.feedback.XorSplineSpans(cd);
    if (!closed) {
        UpdateSplineTangents(otherDisplay);
        context.feedback.XorSplineSpans(otherDisplay);
    }
    context.feedback.SetModified(true);
}

void UnattachCurrentPoint(EditContext& context) {
    SculptEditState& state = context.state;
    ControlPoint* c = state.currentPoint;
    if (c == nullptr || (c->attachedTo == nullptr && c->attachedBelow == nullptr))
        return;
    ControlPoint* cd = DisplayCopyOf(context, c);
    CutFromStack(c);
    if (cd != nullptr)
        CutFromStack(cd);
    context.feedback.SetModified(true);
}
