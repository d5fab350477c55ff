/*
 * Brings each figure of a list to its state at one frame. PoseFigure does sub-figures first,
 * computes the placement, picks the playing entry of each script row, rebinds channels when that
 * choice changed, and then poses models and places them. The repose and rebend bits in changeBits
 * carry pending work from one call to the next and are cleared only when that work is done.
 * PoseSceneAtFrame and PoseFigure call each other down the tree, and the first non-zero result
 * ends the whole pass.
 */
#include "choreography/ScenePose.h"

#include "action/ActionFile.h"
#include "base/MessagePump.h"
#include "base/UserInteraction.h"
#include "choreography/ActionEntry.h"
#include "choreography/ActionScript.h"
#include "choreography/Choreography.h"
#include "choreography/FigurePlacement.h"
#include "figure/Figure.h"
#include "figure/FigureFile.h"
#include "figure/Posing.h"
#include "geometry/Segment.h"

#include <vector>

namespace {

// Masks displayMode down to the drawing mode, so that comparisons with a mode are not upset by
// higher bits.
constexpr std::uint8_t kDrawModeBits = 0x7f;

bool IsHidden(const Figure& figure) {
    return (figure.displayMode & kDisplayHidden) != 0;
}

// Finds the entry of each row that holds the frame, keeping it as the row's current entry,
// and the time within it. True when the entries playing changed.
bool PickPlayingEntries(Figure* figure, float frame, std::vector<float>& times) {
    // Starts true when a script has no current entry yet, or when the script is gone but a current
    // entry remains; the second case makes the old bindings go too.
    bool changed = (figure->currentEntry == nullptr) != (figure->actionScript == nullptr);
    // Gets one time per row in row order, which PlayEntries relies on when it indexes by row.
    times.clear();
    for (ActionEntry* row = figure->actionScript; row != nullptr; row = row->nextRow) {
        float time = 0.0f;
        ActionEntry* playing = EntryAtFrame(row, frame, &time);
        if (row->current != playing)
            changed = true;
        row->current = playing;
        times.push_back(time);
    }
    // The first row's entry stands for the whole figure.
    figure->currentEntry =
        figure->actionScript != nullptr ? figure->actionScript->current : nullptr;
    return changed;
}

// Needs PickPlayingEntries to have run, as it uses each row's current entry without a test. Old
// channels are taken off the whole tree before any row loads its own; with no script the figure
// simply stays unbound.
void BindPlayingEntries(Figure* figure) {
    UnbindSegmentChannels(figure->root);
    DetachActionChannels(figure->root);
    // The figure plays its script now, not what an action window loaded.
    figure->boundActionState = nullptr;
    figure->rebindRequest = 0;
    ClearFigureActionMarks(figure);
    for (ActionEntry* row = figure->actionScript; row != nullptr; row = row->nextRow) {
        row->current->flags |= kActionInUse;
        LoadActionChannels(figure, row->current);
    }
}

void PlayEntries(Figure* figure, const ChoreographyRecord& record, float frame,
                 const Vector3& scale, const std::vector<float>& times) {
    // Every row receives the first row's time beside its own; without rows it is 0.
    const float firstRowTime = times.empty() ? 0.0f : times.front();
    std::size_t i = 0;
    for (ActionEntry* row = figure->actionScript; row != nullptr; row = row->nextRow, ++i) {
        row->current->localTime = times[i];
        ActionLocalFrame(row->current, record, *figure, frame, scale, firstRowTime);
    }
}

// Loads what is missing of the figure's models and poses their display copies. False when a
// model could not be loaded.
bool PoseModels(Figure* figure) {
    UserInteraction& user = GetUserInteraction();
    user.SetBusyCursor(true);
    // The loading message appears only for a figure that has no segment tree yet.
    if (figure->root == nullptr) {
        String status("Loading [");
        status.Append(figure->fileName.BaseName());
        status.Append("]");
        user.SetStatusText(status);
    }
    if (!LoadFigureModels(nullptr, figure->root)) {
        user.SetBusyCursor(false);
        return false;
    }
    // Frame 0: each segment at the frame its own action plays.
    PoseFigureModels(nullptr, IdentityMatrix, figure->root, IdentityMatrix, UnitScale, 0.0f, true);
    // Cleared only after posing, so a failed load leaves the request standing for the next call.
    figure->changeBits &= static_cast<std::uint8_t>(~kFigureRepose);
    user.SetStatusText(String(""));
    user.SetBusyCursor(false);
    return true;
}

std::int16_t PoseFigure(const Matrix4x3& parent, Figure* figure, bool place, float frame,
                        ChoreographyRecord& record, bool force, SceneTarget* target) {
    // Sub-figures are passed a false place flag: they are posed here but not placed or drawn on
    // their own.
    if (figure->firstSubFigure != nullptr) {
        if (const std::int16_t result = PoseSceneAtFrame(parent, figure->firstSubFigure, false,
                                                         frame, record, force, target);
            result != 0)
            return result;
    }
    // Kept in a local because PoseModels clears the bit, while the placement below still needs to
    // know.
    const bool repose = (figure->changeBits & kFigureRepose) != 0;
    if ((force || repose) && !IsHidden(*figure))
        figure->changeBits |= kFigureRebend;

    Matrix4x3 placement;
    Vector3 scale;
    // Comes before the entries are played because they need the scale it yields.
    ComputeFigurePlacement(parent, *figure, frame, record, placement, scale,
                           figure->dynamics != nullptr);

    // Filled by PickPlayingEntries, which must stay first in the condition below: behind the
    // rebindRequest test it could be skipped, leaving no times for PlayEntries.
    std::vector<float> times;
    bool forced = force;
    // Data the figure was bound to may have gone away with its registry record.
    if (PickPlayingEntries(figure, frame, times) || figure->rebindRequest != 0) {
        BindPlayingEntries(figure);
        forced = true;
    }
    PlayEntries(figure, record, frame, scale, times);

    const std::uint8_t mode = figure->displayMode & kDrawModeBits;
    const bool drawnMode = mode == 0 || mode == kDisplayVector || mode == kDisplayCurved;
    // Outside rendering, models are posed only on demand, in a mode that shows them, and when
    // PumpMessages returns false. Rendering overrides all three tests.
    if (((forced || repose) && !PumpMessages() && drawnMode) || IsSceneRendering()) {
        if (!PoseModels(figure))
            return kPoseOutOfMemory;
    }

    if (!place || IsHidden(*figure))
        return 0;
    const bool bent = DrawsBentCopy(*figure);
    // An unbent figure is placed on every call. A bent one keeps its last bent copy until the
    // rebend bit asks for a new one.
    if (!bent || (figure->changeBits & kFigureRebend) != 0) {
        PlacementContext context;
        context.parentMatrix = placement;
        context.figureScale = scale;
        context.frame = frame;
        context.boundBox = mode == kDisplayBound;
        context.rebuild = forced || repose;
        context.pointByPoint = bent;
        context.figureDisplayMode = figure->displayMode;
        context.target = target;
        if (const std::int16_t result = PlaceFigureForFrame(nullptr, figure->root, record, context);
            result != 0)
            return result;
    }
    if (bent) {
        // The same bit let the placement above run, so the bend works on freshly placed segments.
        // It is cleared afterwards, so a placement that fails leaves it set.
        if ((figure->changeBits & kFigureRebend) != 0) {
            BendFigureAlongPath(figure, frame, record.Length);
            figure->changeBits &= static_cast<std::uint8_t>(~kFigureRebend);
        }
        if (target != nullptr)
            target->DrawBentSegments(figure->root, mode);
    }
    return 0;
}

} // namespace

std::int16_t PoseSceneAtFrame(const Matrix4x3& parent, Figure* list, bool place, float frame,
                              ChoreographyRecord& record, bool force, SceneTarget* target) {
    // An empty list falls through to 0, which ends the recursion.
    for (Figure* figure = list; figure != nullptr; figure = figure->nextFigure)
        if (const std::int16_t result =
                PoseFigure(parent, figure, place, frame, record, force, target);
            result != 0)
            return result;
    return 0;
}
