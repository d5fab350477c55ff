/*
 * Holds the one scene record, together with the selection, pin and change-flag globals that the
 * direction windows share, and sees that the record's names are set up before main and released at
 * exit.
 */
#include "choreography/Choreography.h"

#include <cstdlib>

std::uint8_t ChoreographyChanged = 0;
float DirectionFrame = 1.0f;
std::uint8_t RestoringWindows = 0;

Path* SelectedPath = nullptr;
LightRecord* SelectedLight = nullptr;
Figure* SelectedFigure = nullptr;
ControlPoint* CurrentPathPoint = nullptr;
SelectionList PathPointSelection;

FixedControlPoint* CameraFixedPoints = nullptr;
FixedControlPoint* CameraTargetFixedPoints = nullptr;

namespace {

ChoreographyRecord Choreography;

// The record's names are made before the program's entry and freed at its exit.
struct ChoreographyGlobals {
    ChoreographyGlobals() {
        ConstructChoreographyGlobals();
        std::atexit(DestroyChoreographyGlobals);
    }
};

// Has to stay below Choreography: objects of one file are constructed in order, so the record
// exists when its names are set, and the exit handler runs before the record is destroyed.
const ChoreographyGlobals choreographyGlobals;

} // namespace

ChoreographyRecord* GetChoreography() {
    return &Choreography;
}

ChannelSet* GetCameraTarget() {
    return Choreography.CameraTarget;
}

// OutputBits, RenderFlags and the frame and camera fields keep their values.
void ChoreographyRecord::ResetRenderPassFields() {
    Projection = kPerspectiveProjection;
    AntiAliasKind = 0;
    FocusSetting = 0.0f;
    RenderReserved = 0.0f;
}

void ConstructChoreographyGlobals() {
    Choreography.FileName = String("");
    Choreography.CameraTemplateName = String("");
    Choreography.OutputName = String("");
    for (float& component : Choreography.Background) {
        component = 0.0f;
    }
    ClearNamePair(&Choreography.namePair);
}

void DestroyChoreographyGlobals() {
    FreeNamePair(&Choreography.namePair);
    Choreography.OutputName = String();
    Choreography.CameraTemplateName = String();
    Choreography.FileName = String();
}
