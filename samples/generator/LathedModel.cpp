/*
 * Makes a profile spline, sets up the editing state that the modelling window would otherwise
 * supply, and runs LatheSelection on it without a window. The segment holds the profile twice, as
 * base splines and as a display copy, and the edit state points into both. The result is written
 * from the base list.
 */
#include "samples/generator/LathedModel.h"

#include "geometry/ControlPoint.h"
#include "geometry/SegFile.h"
#include "geometry/Segment.h"
#include "sculpt/DisplaySplines.h"
#include "sculpt/EditContext.h"
#include "sculpt/EditState.h"
#include "sculpt/Extrude.h"
#include "sculpt/SculptPrefs.h"
#include "sculpt/SplineList.h"

bool WriteLathedModel(const String& name, const std::vector<Vector3>& profile) {
    Segment segment;
    segment.baseSplines = NewSegmentFileEntry(name, &segment.pivot);
    if (segment.baseSplines == nullptr)
        return false;
    ControlPoint** first = AppendEmptySpline(segment.baseSplines);
    if (first == nullptr)
        return false;
    ControlPoint* last = nullptr;
    std::int32_t id = 1;
    for (const Vector3& p : profile) {
        last = InsertControlPoint(last, p);
        if (last == nullptr)
            return false;
        if (*first == nullptr)
            *first = last;
        last->id = id++;
    }
    // Copied once the points and their ids are complete; each list then gets its own update.
    if (!CopySplineList(*segment.baseSplines, &segment.displaySplines))
        return false;
    UpdateSplines(*segment.baseSplines);
    UpdateSplines(segment.displaySplines);
    segment.maxPointId = MaxControlPointId(*segment.baseSplines);
    SculptEditState* state = ShareEditState(segment);
    if (state == nullptr)
        return false;
    // The selection is the profile's first point, given in both lists.
    state->currentPoint = *first;
    state->currentDisplayPoint = segment.displaySplines->first;
    state->editFlags |= SPAN_AFTER;
    ViewState view;
    view.TakeClientRect(0, 0, 200, 200);
    WindowlessEditFeedback windows;
    EditContext context{segment, *state, view, 0, windows};
    // Replaces the whole flag set, and the value remains after this function returns.
    SculptFlags = kAllAxisLimits;
    // Nothing is written when the lathe fails, as && stops there.
    return LatheSelection(context) && WriteSegmentFile(&segment, name, *segment.baseSplines);
}

