/*
 * Resolves the current selection to one channel set and opens the channel editor on it. The
 * selection is read from the shared globals at every call, so nothing is kept here between calls.
 */
#include "choreography/ui/DirectionChannel.h"

#include "action/ChannelSet.h"
#include "action/ui/ChannelWindow.h"
#include "app/MessageBoxes.h"
#include "choreography/Choreography.h"
#include "choreography/DirectionItemTypes.h"
#include "choreography/Light.h"
#include "choreography/ui/DirectionWindow.h"
#include "figure/Figure.h"

namespace {

constexpr std::uint16_t kTroubleOpeningChannel = 202;
constexpr char kTitle[] = "Direction Channel";

ChannelSet* SetOnSelectedPath() {
    ChoreographyRecord* scene = GetChoreography();
    // The order decides when items share a path: a camera target on the selected path wins over
    // the selected light, and that light over the selected figure. Missing items stay in the list
    // as nulls, which the loop passes over.
    ChannelSet* const candidates[] = {
        scene->CameraTarget,
        SelectedLight != nullptr ? SelectedLight->channels : nullptr,
        SelectedLight != nullptr ? SelectedLight->targetChannels : nullptr,
        SelectedFigure != nullptr ? SelectedFigure->channels : nullptr,
        SelectedFigure != nullptr && SelectedFigure->channels != nullptr
            ? SelectedFigure->channels->chained
            : nullptr,
    };
    if (SelectedPath != nullptr)
        for (ChannelSet* set : candidates)
            if (set != nullptr && set->path == SelectedPath)
                return set;
    return scene->Camera;
}

} // namespace

void ShowItemChannel(DirectionWindow* window) {
    ChannelSet* set = SetOnSelectedPath();
    if (set == nullptr)
        return;
    // A result other than 0 means the editor did not open, and the scene then keeps its unchanged
    // state.
    if (OpenChannelWindow(set, kTitle, DirectionItemTypes(), kDirectionItemTypeCount, window) != 0) {
        MessageBoxById(kProductCaption, kTroubleOpeningChannel, kBoxInformation);
        return;
    }
    window->SetModified(true);
}
