/*
 * Keeps a linked list of edit states, each counted by its users, and binds a state's action to a
 * figure. Acquiring finds or makes the state of an entry and adds a user; releasing takes one
 * away, and at zero the state is deleted and its destructor unlinks it. Loading clears the
 * figure's old channels, reads the entry's action and records the state on the figure, so a later
 * bind of the same state does nothing until a rebind is requested.
 */
#include "action/ActionEditState.h"

#include "action/ActionFile.h"
#include "base/Ini.h"
#include "choreography/ActionEntry.h"
#include "figure/Figure.h"

#include <cstddef>

// The windows hand out the state's address as the address of their current frame.
static_assert(offsetof(ActionEditState, currentFrame) == 0);

std::uint32_t SkeletalFlags = 0;
std::int16_t CaptureRate = 1;

namespace {

constexpr char kSection[] = "SKELETAL";

ActionEditState* liveStates = nullptr;

// A switch sets its bit when it reads "ON" and leaves it otherwise.
void SetWhenOn(const char* key, std::uint32_t bit, std::uint32_t& word) {
    if (ReadIniSwitch(kSection, key, true))
        word |= bit;
}

} // namespace

ActionEditState::ActionEditState(ActionEntry* entry, float frame)
    : currentFrame(frame), renderStart(entry->start), renderEnd(entry->end), actionEntry(entry) {
    ReadSkeletalSettings(*this);
    ActionEditState** tail = &liveStates;
    // Goes to the end of the list, so the states stay in the order of their making.
    while (*tail != nullptr)
        tail = &(*tail)->nextState;
    *tail = this;
}

ActionEditState::~ActionEditState() {
    // Walks the links rather than the states, so the head is unlinked like any other.
    for (ActionEditState** at = &liveStates; *at != nullptr; at = &(*at)->nextState) {
        if (*at == this) {
            *at = nextState;
            break;
        }
    }
}

void ReadSkeletalSettings(ActionEditState& state) {
    SetWhenOn("EnforceConstraints", kEnforceConstraints, state.flags);
    SetWhenOn("RealTime", kSkeletalRealTime, SkeletalFlags);
    SetWhenOn("DisplayModel", kSkeletalDisplayModel, SkeletalFlags);
    ReadIniShort(kSection, "CaptureRate", 1, &CaptureRate);
}

void WriteSkeletalDefaults(bool realTime, bool enforceConstraints, bool displayModel,
                           std::int16_t captureRate) {
    WriteIniSwitch(kSection, "RealTime", realTime);
    WriteIniSwitch(kSection, "EnforceConstraints", enforceConstraints);
    WriteIniSwitch(kSection, "DisplayModel", displayModel);
    WriteIniShort(kSection, "CaptureRate", captureRate);
}

ActionEditState* FirstActionEditState() {
    return liveStates;
}

ActionEditState* FindActionEditState(const ActionEntry* entry) {
    // A state that nobody has acquired yet has zero users and is passed over.
    for (ActionEditState* s = liveStates; s != nullptr; s = s->nextState)
        if (s->actionEntry == entry && s->users > 0)
            return s;
    return nullptr;
}

ActionEditState* AcquireActionEditState(ActionEntry* entry, float frame) {
    ActionEditState* state = FindActionEditState(entry);
    if (state == nullptr)
        state = new ActionEditState(entry, frame);
    // The class's operator new is noexcept, so a failed allocation gives null here without running
    // the constructor.
    if (state != nullptr)
        ++state->users;
    return state;
}

void ReleaseActionEditState(ActionEditState* state) {
    if (state == nullptr)
        return;
    if (--state->users <= 0)
        delete state;
}

void ReleaseFigureActionState(Figure* figure, ActionEditState* state) {
    if (state == nullptr)
        return;
    // Comes before the release, which may delete the state: with one user left the figure would
    // keep a pointer to freed memory.
    if (state->users <= 1 && figure != nullptr && figure->boundActionState == state) {
        figure->boundActionState = nullptr;
        figure->rebindRequest = 1;
    }
    ReleaseActionEditState(state);
}

bool BindActionStateChannels(Figure* figure, ActionEditState& state) {
    if (figure == nullptr || state.actionEntry == nullptr ||
        (figure->boundActionState == &state && figure->rebindRequest == 0))
        return false;
    LoadActionStateChannels(figure, state);
    return true;
}

void LoadActionStateChannels(Figure* figure, ActionEditState& state) {
    // Loading binds just the segments the action has data for; without clearing first, the others
    // would go on playing the previous action.
    UnbindFigureChannels(figure);
    DetachFigureActionChannels(figure);
    LoadFigureActionChannels(figure, state.actionEntry);
    state.actionEntry->flags |= kActionLoaded;
    figure->boundActionState = &state;
    figure->rebindRequest = 0;
}
