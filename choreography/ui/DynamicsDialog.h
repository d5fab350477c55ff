#pragma once
// The Dynamics dialog "DlgDynamics": a figure's frame ranges as a rigid body, its mass and its
// bounce; and the simulation run in a direction window, which shows each frame as it is
// simulated with the contacts marked in green, until Esc.

#include "base/MessagePump.h"
#include "base/String.h"
#include "choreography/DynamicsSimulation.h"
#include "platform/WinTypes.h"

#include <chrono>
#include <cstdint>
#include <vector>

class DirectionWindow;
class Figure;

// The dialog's end value when Simulate closed it.
inline constexpr std::uint16_t kSimulateButton = 14008;

// The dialog procedure of "DlgDynamics". It runs on the scene's figures and needs at least
// one.
win::LONG_PTR DynamicsDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                              win::LPARAM lParam);
// The figure the dialog shows; null while none is open.
Figure* DynamicsFigure();

// A range's first or last frame as the list and the boxes show it: "%g", or "End" for an
// open end.
String RangeFrameText(float frame);

// Stands in for the program's pump during a run, so that an Esc the posing takes off the queue
// still stops the run. While held it leaves the queue alone: the window then shows no frame
// half drawn.
class EscapeNotingPump final : public MessagePump {
public:
    bool Pump() override;
    bool seen = false;
    bool held = false;
};

// The direction window's side of a run. The window's tool mode and preview options are as
// they were when the host goes.
class WindowDynamicsHost : public DynamicsHost {
public:
    explicit WindowDynamicsHost(DirectionWindow* window);
    ~WindowDynamicsHost();
    WindowDynamicsHost(const WindowDynamicsHost&) = delete;
    WindowDynamicsHost& operator=(const WindowDynamicsHost&) = delete;

    // The preview tool mode keeps the window from drawing while the scene stands posed for
    // the simulation, and the preview options make that posing the ray tracer's, under the
    // busy cursor.
    void BeginPose() override;
    void EndPose() override;
    void ModelChanged() override;
    // Kept for the frame's drawing.
    void DrawContact(const Vector3& point, const Vector3& normal) override;
    // The frame field and every direction window show the frame; this one then marks the
    // frame's contacts.
    void ShowFrame(float frame) override;
    // Esc, now or taken off the queue while the scene was posed, or a key or click that cut
    // the drawing of a frame short.
    bool StopRequested() override;

protected:
    DirectionWindow* window;

private:
    struct Mark {
        Vector3 point;
        Vector3 normal;
    };
    std::int16_t toolMode;
    std::uint16_t options;
    MessagePump* previousPump;
    std::chrono::steady_clock::duration previousInterval;
    EscapeNotingPump pump;
    bool cutShort = false;
    std::vector<Mark> marks;
};

// A contact's mark in the window: where the point shows 3 pixels or more inside the view, a
// pure green disc of radius 3 and a line to where the point 40 along the normal shows.
void DrawContactMark(DirectionWindow* window, const Vector3& point, const Vector3& normal);

// The simulation in the host's window; SimulateInWindow makes the host itself. A run that
// keyed a rigid set leaves the scene marked changed; the scene's length stays as it was.
SimulationOutcome RunSimulation(WindowDynamicsHost& host);
SimulationOutcome SimulateInWindow(DirectionWindow* window);
// The window's Dynamics command: message 519 without figures, else the dialog and, when it
// ends with Simulate, the simulation.
void RunDynamicsCommand(DirectionWindow* window);
