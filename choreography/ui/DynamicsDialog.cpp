/*
 * Edits the rigid-body record of one figure at a time in a dialog and, when asked, runs the
 * simulation in a direction window. A single file-wide state holds the figure and range on show;
 * an accepted edit goes straight into the figure, marks the choreography modified and refills the
 * list and boxes from the record. Simulate closes the dialog with its own button id as the result,
 * and that result starts the run. A host object lives for the length of the run: it installs its
 * own message pump, gathers contacts, draws the frames and puts the globals it borrowed back when
 * it dies.
 */
#include "choreography/ui/DynamicsDialog.h"

#include "app/BusyCursor.h"
#include "app/Controls.h"
#include "app/DialogLibrary.h"
#include "app/Help.h"
#include "app/MessageBoxes.h"
#include "app/ModalWindows.h"
#include "app/Polls.h"
#include "app/ProgramHandles.h"
#include "app/ProgramMessagePump.h"
#include "app/View.h"
#include "app/Window.h"
#include "app/WindowHelp.h"
#include "base/MessagePump.h"
#include "choreography/Choreography.h"
#include "choreography/Dynamics.h"
#include "choreography/SceneObjects.h"
#include "choreography/ui/DirectionPanels.h"
#include "choreography/ui/DirectionWindow.h"
#include "choreography/ui/FigureCombo.h"
#include "figure/Figure.h"
#include "geometry/ViewProjection.h"
#include "render/RenderSettings.h"

#include "platform/Message.h"
#include "platform/Window.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>
#include <vector>

namespace {

constexpr std::uint16_t kFigureCombo = 14001;
constexpr std::uint16_t kRangeList = 14002;
constexpr std::uint16_t kMassBox = 14003;
constexpr std::uint16_t kStartBox = 14006;
constexpr std::uint16_t kEndBox = 14007;
constexpr std::uint16_t kDeleteButton = 14009;
constexpr std::uint16_t kAddRangeButton = 14010;
constexpr std::uint16_t kBounceBox = 14011;
constexpr std::uint16_t kHelpButton = 1038;
constexpr std::uint16_t kHelpContext = 12025;
constexpr std::uint16_t kNoFigures = 519;
// In dialog units, the measure of list box tab stops; it places the last frame after the tab that
// FillRanges writes.
constexpr int kListTabStop = 40;
constexpr float kPercent = 100.0f;

// A contact's mark: a disc of this radius in pure green and a line along the normal.
constexpr std::int16_t kMarkRadius = 3;
// A COLORREF keeps red in the low byte and blue in the third, so the middle byte alone is green.
constexpr win::COLORREF kMarkColour = 0x0000FF00;
constexpr float kMarkNormalLength = 40.0f;

struct DynamicsDialogState {
    Figure* figure = nullptr;
    DynamicsRange* range = nullptr;
    // Filling a box tells of a change that the user did not make.
    bool filling = false;
};

DynamicsDialogState state;

void ShowNumber(win::HWND dialog, std::uint16_t box, float value) {
    SetEditBoxText(dialog, box, String::FromFloat(value));
}

void ShowRangeFrame(win::HWND dialog, std::uint16_t box, float frame) {
    SetEditBoxText(dialog, box, RangeFrameText(frame));
}

void Changed() {
    ChoreographyChanged |= kChoreographyModified;
}

// Counts along the chain in the order FillRanges lists it, so the result is also the list line. A
// null body, a null range or a range of another figure gives -1, meaning no line.
int IndexOfRange(const DynamicsRecord* body, const DynamicsRange* range) {
    int index = 0;
    for (const DynamicsRange* r = body != nullptr ? body->ranges : nullptr; r != nullptr;
         r = r->next, ++index)
        if (r == range)
            return index;
    return -1;
}

// Shows the record as it stands. Without a range both frame boxes are disabled and show 0; without
// a body the mass and bounce boxes are too. Bounce is stored as a fraction and shown in percent:
// 0.5 appears as 50.
void FillBoxes(win::HWND dialog) {
    state.filling = true;
    const DynamicsRecord* body = state.figure->dynamics;
    const bool hasRange = state.range != nullptr;
    EnableControl(dialog, kStartBox, hasRange);
    EnableControl(dialog, kEndBox, hasRange);
    ShowRangeFrame(dialog, kStartBox, hasRange ? state.range->first : 0.0f);
    ShowRangeFrame(dialog, kEndBox, hasRange ? state.range->last : 0.0f);
    EnableControl(dialog, kMassBox, body != nullptr);
    EnableControl(dialog, kBounceBox, body != nullptr);
    ShowNumber(dialog, kMassBox, body != nullptr ? body->mass : 0.0f);
    ShowNumber(dialog, kBounceBox, body != nullptr ? body->bounce * kPercent : 0.0f);
    state.filling = false;
}

// Rebuilds the list from the chain and selects state.range again, since the reset drops the
// selection. state.range must therefore be null or point to a live range when this is called.
void FillRanges(win::HWND dialog) {
    ListReset(dialog, kRangeList);
    const DynamicsRecord* body = state.figure->dynamics;
    for (const DynamicsRange* r = body != nullptr ? body->ranges : nullptr; r != nullptr;
         r = r->next) {
        String line = RangeFrameText(r->first);
        line.Append("\t");
        line.Append(RangeFrameText(r->last));
        ListAddString(dialog, kRangeList, line);
    }
    ListSetSelection(dialog, kRangeList, IndexOfRange(body, state.range));
    FillBoxes(dialog);
}

void ShowFigure(win::HWND dialog, Figure* figure) {
    state.figure = figure;
    // The old range belongs to the previous figure's chain, so it is dropped before anything is
    // filled.
    state.range = nullptr;
    FillRanges(dialog);
}

void RangeSelected(win::HWND dialog) {
    const int line = ListGetSelection(dialog, kRangeList);
    DynamicsRange* range =
        state.figure->dynamics != nullptr ? state.figure->dynamics->ranges : nullptr;
    for (int i = 0; range != nullptr && i < line; ++i)
        range = range->next;
    state.range = line >= 0 ? range : nullptr;
    FillBoxes(dialog);
}

void AddRange(win::HWND dialog) {
    Figure* figure = state.figure;
    // A figure gets its record only with its first range; DeleteRange takes it away again with the
    // last one.
    if (figure->dynamics == nullptr) {
        figure->dynamics = new DynamicsRecord;
        if (figure->dynamics == nullptr)
            return;
        figure->dynamics->figure = figure;
    }
    DynamicsRange* range = AddFrameRange(*figure->dynamics, GetChoreography()->Length);
    if (range == nullptr)
        return;
    // The new range becomes the current one before the refill, so the list comes up with it
    // selected.
    state.range = range;
    Changed();
    FillRanges(dialog);
}

void DeleteRange(win::HWND dialog) {
    DynamicsRecord* body = state.figure->dynamics;
    if (body == nullptr || state.range == nullptr || !RemoveFrameRange(*body, state.range))
        return;
    // The removed range is no longer in the chain, so the pointer goes before FillRanges looks for
    // it.
    state.range = nullptr;
    // A body without ranges is not kept. Its mass and bounce go with it, and the refill then
    // disables their boxes.
    if (body->ranges == nullptr) {
        delete body;
        state.figure->dynamics = nullptr;
    }
    Changed();
    FillRanges(dialog);
}

// The number typed, or the old value when nothing finite was typed.
float TypedNumber(win::HWND dialog, std::uint16_t box, float old) {
    // Starts as the old value, so a read that stores nothing leaves the old number as the result.
    float value = old;
    GetEditBoxValueFloat(dialog, box, &value);
    return std::isfinite(value) ? value : old;
}

// A range's end typed: the word "end" stands for the end of the scene.
float TypedEnd(win::HWND dialog, float old) {
    char text[256] = {};
    GetEditBoxText(dialog, kEndBox, text, sizeof text);
    const char* word = text;
    while (*word == ' ')
        ++word;
    // Only the first three letters count, in either case. The box itself shows "End" for an open
    // end, so leaving it untouched reads back as the open end and not as a failed number.
    if (strncasecmp(word, "end", 3) == 0)
        return kOpenRangeEnd;
    return TypedNumber(dialog, kEndBox, old);
}

// Takes over what was typed in one box. A value equal to the stored one does not mark the scene
// modified. The closing FillRanges runs in either case, so refused text gives way to the value in
// the record.
void BoxLeft(win::HWND dialog, std::uint16_t box) {
    DynamicsRecord* body = state.figure->dynamics;
    if (body == nullptr)
        return;
    switch (box) {
    case kMassBox: {
        // A mass below 0 has no meaning: the old one stays and is shown again.
        const float mass = TypedNumber(dialog, kMassBox, body->mass);
        if (mass >= 0.0f && mass != body->mass) {
            SetMass(*body, mass);
            Changed();
        }
        break;
    }
    case kBounceBox: {
        // Typed in percent and compared as a fraction: 50 becomes 0.5.
        const float bounce = TypedNumber(dialog, kBounceBox, body->bounce * kPercent) / kPercent;
        if (bounce != body->bounce) {
            body->bounce = bounce;
            Changed();
        }
        break;
    }
    case kStartBox:
        if (state.range != nullptr) {
            const float first = TypedNumber(dialog, kStartBox, state.range->first);
            if (first != state.range->first) {
                state.range->first = first;
                Changed();
            }
        }
        break;
    default:
        if (state.range != nullptr) {
            const float last = TypedEnd(dialog, state.range->last);
            if (last != state.range->last) {
                state.range->last = last;
                Changed();
            }
        }
        break;
    }
    FillRanges(dialog);
}

void EndDynamicsDialog(win::HWND dialog, win::LONG_PTR result) {
    // A box still being typed in, as when Enter closes the dialog, is read as if it were left.
    const win::HWND focus = win::GetFocus();
    for (const std::uint16_t box : {kMassBox, kBounceBox, kStartBox, kEndBox})
        if (focus != nullptr && focus == GetControl(dialog, box))
            BoxLeft(dialog, box);
    // The boxes are read above while state.figure is still set, because BoxLeft goes through it.
    // Clearing it afterwards makes DynamicsFigure return null and the dialog procedure ignore late
    // commands.
    win::EndDialog(dialog, result);
    state.figure = nullptr;
    state.range = nullptr;
}

win::LONG_PTR DynamicsCommand(const WinMessage& message) {
    const win::HWND dialog = message.window;
    const std::uint16_t id = win::LOWORD(static_cast<std::uintptr_t>(message.wParam));
    switch (id) {
    case win::IDOK:
        EndDynamicsDialog(dialog, win::IDOK);
        return 1;
    case kSimulateButton:
        EndDynamicsDialog(dialog, kSimulateButton);
        return 1;
    case kFigureCombo:
        if (message.IsSelChange()) {
            // A combo without a chosen item gives null, and the dialog then stays on its present
            // figure.
            if (Figure* figure = ComboFigure(dialog, kFigureCombo))
                ShowFigure(dialog, figure);
        }
        return 1;
    case kRangeList:
        if (message.IsSelChange())
            RangeSelected(dialog);
        return 1;
    case kMassBox:
    case kBounceBox:
    case kStartBox:
    case kEndBox:
        // Focus leaving a box is what commits it. Notifications raised while FillBoxes writes are
        // skipped, or the program's own text would be read back as input.
        if (message.IsKillFocus() && !state.filling)
            BoxLeft(dialog, id);
        return 1;
    case kAddRangeButton:
        AddRange(dialog);
        return 1;
    case kDeleteButton:
        DeleteRange(dialog);
        return 1;
    case kHelpButton:
        ShowDialogHelp(kHelpContext);
        return 1;
    default:
        return 0;
    }
}

} // namespace

String RangeFrameText(float frame) {
    return IsOpenRangeEnd(frame) ? String("End") : String::FromFloat(frame);
}

Figure* DynamicsFigure() {
    return state.figure;
}

win::LONG_PTR DynamicsDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                              win::LPARAM lParam) {
    const WinMessage packed{dialog, message, wParam, lParam};
    switch (message) {
    case win::WM_INITDIALOG: {
        DisableAllWindows();
        CenterDialog(dialog);
        // Static state outlives a dialog, so each opening starts from empty; this comes before the
        // controls are filled, since filling may already send commands.
        state = DynamicsDialogState{};
        Figure* figure = FillFigureComboForDialog(dialog, kFigureCombo);
        const int stops[] = {kListTabStop};
        ListSetTabStops(dialog, kRangeList, 1, stops);
        if (figure != nullptr)
            ShowFigure(dialog, figure);
        return 1;
    }
    case win::WM_COMMAND:
        // Handlers below use state.figure without a test. Commands that arrive before ShowFigure
        // has set it, or after the dialog has ended, stop here.
        if (state.figure == nullptr)
            return 0;
        return DynamicsCommand(packed);
    case win::WM_CLOSE:
        EndDynamicsDialog(dialog, win::IDOK);
        return 1;
    case win::WM_DESTROY:
        // Balances DisableAllWindows of the opening. Done on destruction, it covers OK, Simulate
        // and the close box alike.
        EnableAllWindows();
        return 0;
    default:
        return 0;
    }
}

bool EscapeNotingPump::Pump() {
    if (held)
        return false;
    const bool escape = PumpWaitingMessages();
    // seen stays set once an Esc came by, because StopRequested may ask only some pumps later.
    seen = seen || escape;
    return escape;
}

// Notes the tool mode, the preview options and the installed pump before replacing the pump, so
// that the destructor can restore them. The pump interval is carried over unchanged.
WindowDynamicsHost::WindowDynamicsHost(DirectionWindow* window)
    : window(window), toolMode(ToolMode), options(QuickRenderOptions),
      previousPump(InstalledMessagePump()), previousInterval(InstalledPumpInterval()) {
    SetMessagePump(&pump, previousInterval);
}

WindowDynamicsHost::~WindowDynamicsHost() {
    // The pump is a member of this host, so the program must stop using it before it is destroyed.
    // The globals are restored here as well, which covers a run that ends between BeginPose and
    // EndPose.
    SetMessagePump(previousPump, previousInterval);
    ToolMode = toolMode;
    QuickRenderOptions = options;
}

void WindowDynamicsHost::BeginPose() {
    SnoozeCursor();
    ToolMode = kToolModePreviewArea;
    QuickRenderOptions = kRenderRayTrace;
}

void WindowDynamicsHost::EndPose() {
    // Undoes BeginPose with the values noted at construction, so the frame is drawn in the user's
    // own mode.
    ToolMode = toolMode;
    QuickRenderOptions = options;
    WakeUpCursor();
}

void WindowDynamicsHost::ModelChanged() {
    window->InvalidateModel();
}

void WindowDynamicsHost::DrawContact(const Vector3& point, const Vector3& normal) {
    // Only noted: drawn now, the mark would be painted over by the frame that ShowFrame draws
    // later.
    marks.push_back({point, normal});
}

void WindowDynamicsHost::ShowFrame(float) {
    // The frame appears with its marks at once, so that they show until the next one.
    pump.held = true;
    ::ShowFrame();
    // A drawing cut short took the user's key or click off the queue, Esc among them: the run
    // stops as for Esc.
    cutShort = cutShort || window->Draw(0) == 0;
    // This window was drawn first, and only its result counts towards cutShort; what the others
    // return is ignored.
    ForEachWindow(kKindDirection, window, nullptr, [](Window* other, void*) {
        other->Draw(0);
        return 1;
    });
    // Drawing the other windows may have left another view's matrix current, so this window's is
    // set again before the marks.
    SetCurrentMatrix(window->viewMatrix);
    for (const Mark& mark : marks)
        DrawContactMark(window, mark.point, mark.normal);
    // Marks belong to one frame. Without this, old contacts would show again in the next.
    marks.clear();
    pump.held = false;
}

bool WindowDynamicsHost::StopRequested() {
    return pump.seen || cutShort || EscapePressed();
}

void DrawContactMark(DirectionWindow* window, const Vector3& point, const Vector3& normal) {
    Vector3 p = point;
    TransformPoint(window->viewMatrix, p);
    std::int32_t x = 0;
    std::int32_t y = 0;
    // Keeps the whole disc inside the client area: in a view 400 wide, x may run from 3 to 396. A
    // point that does not project draws nothing, not even the line.
    if (!ProjectPoint(*window, p, x, y) || x < kMarkRadius || y < kMarkRadius ||
        x >= window->clientWidth - kMarkRadius || y >= window->clientHeight - kMarkRadius)
        return;
    const win::COLORREF pen = window->penColor;
    window->SelectPenColor(kMarkColour);
    window->FillCircle(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), kMarkRadius);
    // The tip is found in the scene and then projected, so the line shortens with distance and
    // slant. Point (10, 0, 5) with normal (0, 1, 0) gives (10, 40, 5).
    Vector3 tip{point.x + kMarkNormalLength * normal.x, point.y + kMarkNormalLength * normal.y,
                point.z + kMarkNormalLength * normal.z};
    TransformPoint(window->viewMatrix, tip);
    std::int32_t tx = 0;
    std::int32_t ty = 0;
    if (ProjectPoint(*window, tip, tx, ty)) {
        window->MoveTo(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
        // The line call takes 16-bit coordinates. A tip projected to 40000 is held at 32000; a
        // bare cast would wrap it to the opposite side.
        window->LineTo(static_cast<std::int16_t>(std::clamp(tx, -32000, 32000)),
                       static_cast<std::int16_t>(std::clamp(ty, -32000, 32000)));
    }
    window->SelectPenColor(pen);
}

SimulationOutcome RunSimulation(WindowDynamicsHost& host) {
    return SimulateDynamics(*GetChoreography(), &host);
}

SimulationOutcome SimulateInWindow(DirectionWindow* window) {
    // The host's lifetime frames the run: when it leaves scope the former pump, tool mode and
    // options are back.
    WindowDynamicsHost host(window);
    return RunSimulation(host);
}

void RunDynamicsCommand(DirectionWindow* window) {
    if (GetChoreography()->Figures == nullptr) {
        MessageBoxById(kProductCaption, kNoFigures, kBoxInformation);
        return;
    }
    // The simulation starts only after the dialog has gone, when its destruction has enabled the
    // windows again.
    if (RunDialog(FrameWindow(), DynamicsDlgProc, "DlgDynamics") == kSimulateButton)
        SimulateInWindow(window);
}
