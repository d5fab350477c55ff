// The skeletal window's channel editor: the "Skeletal" row over the segments of the window's
// figure, opening the editor on the selected segment's skeletal set, and the editors the
// window's action edit state owns.

#include "action/ActionEditState.h"
#include "action/ChannelKinds.h"
#include "action/ChannelSet.h"
#include "action/ChannelTypeDescriptor.h"
#include "action/ui/ChannelWindow.h"
#include "action/ui/SkeletalWindow.h"
#include "app/MdiManagement.h"
#include "app/MessageBoxes.h"
#include "figure/CharacterTools.h"
#include "figure/Figure.h"
#include "figure/FigureEditState.h"
#include "figure/Posing.h"

#include "platform/Window.h"

namespace {

constexpr std::uint16_t kTroubleOpeningChannel = 202;
constexpr char kTitle[] = "Skeletal Channel";

// The window the editor walks the segments of, remembered at the walk's start: a segment
// passed back later is looked up only while that window is still there.
SkeletalWindow* walkWindow = nullptr;

// The wanted pointer may be stale, so it is only compared with the windows on the list and not
// followed.
bool StillOpen(const SkeletalWindow* wanted) {
    struct Search {
        const SkeletalWindow* wanted;
        bool found = false;
    } search{wanted};
    ForEachWindow(kKindSkeletal, nullptr, &search, [](Window* object, void* argument) -> int {
        auto* s = static_cast<Search*>(argument);
        // Returning 1 goes on to the next window; 0 ends the search once the window is found.
        if (object != s->wanted || !win::IsWindow(object->window))
            return 1;
        s->found = true;
        return 0;
    });
    return search.found;
}

// Gives the remembered window only while it is open and still has an action state, so callers need
// to test for null alone.
SkeletalWindow* WalkWindow() {
    return walkWindow != nullptr && StillOpen(walkWindow) && walkWindow->actionState != nullptr
               ? walkWindow
               : nullptr;
}

// The context's type depends on the mode: a View for the first and current item, a Segment for the
// others. A walk must therefore begin with one of those two modes, which also set walkWindow for
// the later calls.
void* WalkSegments(void* context, int mode) {
    if (mode == kChannelItemFirst || mode == kChannelItemCurrent) {
        walkWindow = dynamic_cast<SkeletalWindow*>(static_cast<View*>(context));
        SkeletalWindow* window = WalkWindow();
        if (window == nullptr || window->figure == nullptr)
            return nullptr;
        Segment* selected = window->editState->selected;
        // The current item falls back to the root when nothing is selected, so an editor still
        // gets a segment to start from.
        return mode == kChannelItemCurrent && selected != nullptr ? selected
                                                                  : window->figure->root;
    }
    SkeletalWindow* window = WalkWindow();
    auto* segment = static_cast<Segment*>(context);
    if (window == nullptr || segment == nullptr)
        return nullptr;
    if (mode == kChannelItemNext)
        return NextInTreeOrder(window->figure->root, segment);
    if (mode == kChannelItemSelect) {
        // Choosing a segment in the editor also selects it in the window, which then updates its
        // own display and redraws the figure.
        window->editState->selected = segment;
        window->SelectionChanged();
        window->RedrawFigureWindows();
        return segment;
    }
    return nullptr;
}

// Looks the set up under the window's action entry at the time of the call, so it follows the
// action the window is editing.
ChannelSet* SegmentSet(void* item) {
    SkeletalWindow* window = WalkWindow();
    if (window == nullptr || item == nullptr)
        return nullptr;
    return SkeletalSetForKeying(static_cast<Segment*>(item), window->actionState->actionEntry);
}

// The table is static because the editor gets a pointer to it. Its single row must agree with the
// count of 1 given to OpenChannelWindow.
const ChannelTypeDescriptor* SkeletalItemTypes() {
    static const ChannelTypeDescriptor rows[] = {
        {"Skeletal", SkeletalChannelNames(), 0, WalkSegments, SegmentSet},
    };
    return rows;
}

// Bundles both search values, because the captureless callback gets just one pointer.
struct StateOwner {
    const ActionEditState* state;
    std::int16_t ownerKind;
};

} // namespace

void SkeletalWindow::OpenChannelEditor() {
    if (actionState == nullptr)
        return;
    Segment* segment = editState->selected;
    // With nothing selected the root is selected first, and the figure is posed at CurrentFrame
    // before the window is told of the change.
    if (segment == nullptr) {
        segment = figure->root;
        editState->selected = segment;
        editState->parent = nullptr;
        UpdateFigurePose(figure, CurrentFrame, true);
        SelectionChanged();
    }
    ChannelSet* set = SkeletalSetForKeying(segment, actionState->actionEntry);
    // A missing set and a nonzero result from OpenChannelWindow both count as failure and give the
    // same message.
    if (set == nullptr || OpenChannelWindow(set, kTitle, SkeletalItemTypes(), 1, this) != 0)
        MessageBoxById(kProductCaption, kTroubleOpeningChannel, kBoxInformation);
}

// The argument must really be a ChannelWindow, since the cast does not check it. Kind and state
// must both match, so an editor opened for another kind on the same action is not claimed.
bool SkeletalWindow::OwnsChannelWindow(View* channelWindow) {
    const auto* editor = static_cast<ChannelWindow*>(channelWindow);
    return actionState != nullptr && editor->OwnerKind() == kKindSkeletal &&
           editor->OwnerState() == actionState;
}

void RefreshActionChannelWindows(SkeletalWindow& window, std::int16_t ownerKind) {
    RefreshStateChannelWindows(window.actionState, ownerKind);
}

// An ownerKind of 0 resets the editors of every kind on this state; kKindSkeletal, for example,
// resets the skeletal ones alone. The callback returns 1 each time so that all matching editors
// are reached. A null state does nothing.
void RefreshStateChannelWindows(const ActionEditState* state, std::int16_t ownerKind) {
    StateOwner owner{state, ownerKind};
    if (owner.state == nullptr)
        return;
    ForEachWindow(kKindChannel, nullptr, &owner, [](Window* object, void* argument) -> int {
        const auto* o = static_cast<const StateOwner*>(argument);
        auto* editor = static_cast<ChannelWindow*>(object);
        if (editor->OwnerState() == o->state &&
            (o->ownerKind == 0 || editor->OwnerKind() == o->ownerKind))
            editor->ResetSelection();
        return 1;
    });
}
