#include "sculpt/ModelImport.h"

#include "action/Selection.h"
#include "base/TextFile.h"
#include "base/UserInteraction.h"
#include "geometry/DocumentLines.h"
#include "geometry/DxfImport.h"
#include "geometry/SegFile.h"
#include "geometry/Segment.h"
#include "sculpt/DisplaySplines.h"
#include "sculpt/EditContext.h"
#include "sculpt/EditState.h"
#include "sculpt/SplineList.h"
#include "sculpt/Undo.h"

namespace {

constexpr std::uint16_t kMsgTroubleOpeningSegment = 43;

// The busy cursor for as long as the scope lasts.
class BusyScope {
public:
    BusyScope() { GetUserInteraction().SetBusyCursor(true); }
    ~BusyScope() { GetUserInteraction().SetBusyCursor(false); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
};

bool Fail(Spline** list) {
    FreeSplineList(list);
    ShowEditMessage(kMsgTroubleOpeningSegment);
    return false;
}

// Nothing is current or selected: the selection points into the display copy, which goes.
void DropSelection(SculptEditState& state) {
    ClearPointSelection(&state.selection);
    state.editFlags &= ~CURRENT_AUTO_SELECTED;
    state.currentPoint = nullptr;
    state.currentDisplayPoint = nullptr;
}

void ReplaceDisplayCopy(Segment& segment, Spline* display) {
    FreeSplineList(&segment.displaySplines);
    segment.displaySplines = display;
}

// The model file's splines in a list of their own, ids above `largest` (-1 keeps them).
bool ReadModelSplines(const String& name, std::int32_t largest, bool whole, Spline** list,
                      Vector3* pivot, Vector3* boxMin, Vector3* boxMax) {
    Spline** slot = list;
    Vector3* pivotSlot = pivot;
    std::int32_t offset = largest;
    bool complete = false;
    if (!ReadSegmentFile(name, &slot, &pivotSlot, boxMin, boxMax, &offset, &complete))
        return false;
    return !whole || complete;
}

} // namespace

bool ImportModelFile(EditContext& context, const String& name) {
    Segment& segment = context.segment;
    if (segment.baseSplines == nullptr)
        return false;
    DropSelection(context.state);
    BusyScope busy;
    Spline** base = BaseSplines(context);
    Spline* imported = nullptr;
    std::int32_t largest = 0;
    const bool model = FileHasTag(ResolvedName(name).CStr(), "SCUL");
    if (model) {
        largest = *base != nullptr ? MaxControlPointId(*base) : -1;
        Vector3 filePivot;
        Vector3 boxMin;
        Vector3 boxMax;
        // An offset of 0 would read the file as a model of its own.
        if (!ReadModelSplines(name, largest > 0 ? largest : -1, true, &imported, &filePivot,
                              &boxMin, &boxMax) ||
            imported == nullptr)
            return Fail(&imported);
        segment.boundsMin = boxMin;
        segment.boundsMax = boxMax;
    } else {
        SetDxfDestination(&imported);
        const bool read = ImportDxf(name) == 1;
        SetDxfDestination(nullptr);
        if (!read || imported == nullptr)
            return Fail(&imported);
    }
    if (largest < 0)
        largest = 0;

    OffsetSplineList(imported, Pivot(context));
    RenumberControlPoints(imported, &largest);
    Spline* display = nullptr;
    if (model) {
        Spline** tail = SplineListTail(base);
        *tail = imported;
        UpdateSplines(*base);
        if (!CopySplineList(*base, &display)) {
            *tail = nullptr;
            return Fail(&imported);
        }
    } else {
        UpdateSplines(imported);
        if (!CopySplineList(imported, &display))
            return Fail(&imported);
        FreeSplineList(base);
        *base = imported;
    }
    ReplaceDisplayCopy(segment, display);
    segment.maxPointId = MaxControlPointId(*base);
    context.feedback.SetModified(true);
    return true;
}

bool RevertModel(EditContext& context) {
    Segment& segment = context.segment;
    if (segment.baseSplines == nullptr)
        return false;
    BusyScope busy;
    Spline* read = nullptr;
    Vector3 pivot;
    Vector3 boxMin;
    Vector3 boxMax;
    // As loading does, a damaged file gives what it holds.
    if (!ReadModelSplines(segment.fileName, -1, false, &read, &pivot, &boxMin, &boxMax))
        return Fail(&read);
    UpdateSplines(read);
    Spline* display = nullptr;
    if (!CopySplineList(read, &display))
        return Fail(&read);
    DropSelection(context.state);
    FreeSplineList(segment.baseSplines);
    *segment.baseSplines = read;
    ReplaceDisplayCopy(segment, display);
    Pivot(context) = pivot;
    segment.boundsMin = boxMin;
    segment.boundsMax = boxMax;
    segment.maxPointId = MaxControlPointId(read);
    RecordUndo(context, kUndoNothing);
    context.feedback.SetModified(true);
    segment.dirty &= ~kDirtyModel;
    return true;
}
