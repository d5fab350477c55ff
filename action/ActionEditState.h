#pragma once
// The edit state of one figure's action, shared by the skeletal, muscle and spine windows
// that edit it: the frame they show and key, the range they render and whether joint limits
// hold while dragging. Each is made by the first window that opens on an action entry and
// freed when the last of them lets it go.
//
// The inverse kinematics belongs to the figure, not to the action: every state of a figure
// points at the figure's one work block.

#include "base/EditStateMemory.h"
#include "figure/IkRecords.h"

#include <cstddef>
#include <cstdint>

struct ActionEntry;
class Figure;

// ActionEditState::flags: joint limits hold while dragging.
inline constexpr std::uint32_t kEnforceConstraints = 0x1;

// SkeletalFlags: the whole figure is redrawn while dragging, and the model is shown while
// capturing.
inline constexpr std::uint32_t kSkeletalRealTime = 0x1;
inline constexpr std::uint32_t kSkeletalDisplayModel = 0x2;

// The action windows' settings, one copy for the program, from section SKELETAL.
extern std::uint32_t SkeletalFlags;
extern std::int16_t CaptureRate;

struct ActionEditState {
    // The current frame, with the render range taken from the entry's Start and End; the
    // SKELETAL settings are read: EnforceConstraints into the flags, RealTime and
    // DisplayModel into SkeletalFlags, CaptureRate. A switch that is not "ON" leaves its bit
    // as it was.
    ActionEditState(ActionEntry* entry, float frame);
    ActionEditState(const ActionEditState&) = delete;
    ActionEditState& operator=(const ActionEditState&) = delete;
    // Leaves the list of live states.
    ~ActionEditState();

    static void* operator new(std::size_t n) noexcept { return AllocActionEditState(n); }
    static void operator delete(void* p) noexcept { FreeActionEditState(p); }

    // First, so that the state's address is its current frame's.
    float currentFrame = 1.0f;
    float renderStart = 1.0f;
    float renderEnd = 1.0f;
    std::uint32_t flags = 0;
    ActionEntry* actionEntry = nullptr;
    // The figure's inverse kinematics; null until a skeletal window sets up its rest pose.
    IkWork* ik = nullptr;
    // The windows that use the state.
    int users = 0;
    ActionEditState* nextState = nullptr;
};

// The live state that edits the entry; null when none does.
ActionEditState* FindActionEditState(const ActionEntry* entry);
// The entry's state, made at the frame when there is none, with one user more; null when
// memory runs out.
ActionEditState* AcquireActionEditState(ActionEntry* entry, float frame);
// One user fewer; the last frees the state.
void ReleaseActionEditState(ActionEditState* state);
// The same for a window of the figure: when the last user goes while the figure has the
// state's channels bound, the figure lets go of the state and binds its script again.
void ReleaseFigureActionState(Figure* figure, ActionEditState* state);
// Every live state, in the order they were made.
ActionEditState* FirstActionEditState();

// Loads the state's action into the figure and its sub-figures when another state's, or the
// script's, is bound there, or the figure was asked to bind again: its skeletal channels
// unbound and its muscle and spine data detached first. The entry is marked loaded and the
// figure remembers the state. True when it had to load.
bool BindActionStateChannels(Figure* figure, ActionEditState& state);
// The same whatever is bound.
void LoadActionStateChannels(Figure* figure, ActionEditState& state);

// Reads the SKELETAL switches and the capture rate into the state and the program's
// settings, as a new state does.
void ReadSkeletalSettings(ActionEditState& state);
// Writes RealTime, EnforceConstraints and DisplayModel as "ON" or "OFF" and CaptureRate.
void WriteSkeletalDefaults(bool realTime, bool enforceConstraints, bool displayModel,
                           std::int16_t captureRate);
