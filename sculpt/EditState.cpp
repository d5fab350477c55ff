#include "sculpt/EditState.h"

#include "base/EditStateMemory.h"
#include "geometry/Segment.h"
#include "sculpt/DisplaySplines.h"
#include "sculpt/Extrude.h"
#include "sculpt/SculptPrefs.h"
#include "sculpt/SplineList.h"
#include "sculpt/Undo.h"

namespace {

MakeTemplateImages makeTemplates = nullptr;
ReleaseTemplateImages releaseTemplates = nullptr;

} // namespace

void SetTemplateImageHooks(MakeTemplateImages make, ReleaseTemplateImages release) {
    makeTemplates = make;
    releaseTemplates = release;
}

SculptEditState::SculptEditState() : gridSpacing(kDefaultGridSpacing) {
    editFlags &= ~POINTS_HIDDEN;
    SculptFlags |= kAllAxisLimits;
    if (makeTemplates != nullptr)
        templateImages = makeTemplates();
}

SculptEditState::~SculptEditState() {
    if (templateImages != nullptr && releaseTemplates != nullptr)
        releaseTemplates(templateImages);
    FreeSplineListCopy(&undoSplines);
    PoolFree(undoPoints);
    PoolFree(savedPositions);
}

void* SculptEditState::operator new(std::size_t size) noexcept {
    return AllocSculptEditState(size);
}

void SculptEditState::operator delete(void* record) noexcept {
    FreeSculptEditState(record);
}

SculptEditState* ShareEditState(Segment& segment, bool* made) {
    const bool fresh = segment.editState == nullptr;
    if (fresh) {
        auto* state = new SculptEditState;
        if (state == nullptr)
            return nullptr;
        if (makeTemplates != nullptr && state->templateImages == nullptr) {
            delete state;
            return nullptr;
        }
        segment.editState = state;
        LatheCrossSections = DefaultLatheCrossSections();
        UpdateSplines(segment.displaySplines);
    }
    SculptEditState* state = segment.editState;
    RecordUndo(segment, *state, kUndoNothing);
    if (segment.baseSplines != nullptr)
        SyncDisplaySplines(*segment.baseSplines, segment.displaySplines);
    if (made != nullptr)
        *made = fresh;
    return state;
}

void DestroyEditState(SculptEditState* state) {
    delete state;
}

bool SetGridSpacing(SculptEditState& state, int spacing) {
    if (spacing < 1 || spacing > INT16_MAX)
        return false;
    state.gridSpacing = static_cast<std::int16_t>(spacing);
    return true;
}
