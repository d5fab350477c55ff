/*
 * Sets up, paints and takes down the window in which a figure is posed for an action, over data
 * that several windows hold at once. Opening goes from RegisterSkeletalWindow through
 * PrepareSkeletalWindow, which hooks up the figure's edit state, the action state and the inverse
 * kinematics, to the MDI child and its title. Draw and the methods that reach every window then
 * work from that data, with CurrentFrame and the current matrix as globals that must be set first.
 * Cleanup hands the shared parts back through ReleaseShared, which a failed opening also uses once
 * the window holds the state.
 */
#include "action/ui/SkeletalWindow.h"

#include "action/ActionEditState.h"
#include "action/SkeletalEdit.h"
#include "action/Skeleton.h"
#include "app/BusyCursor.h"
#include "app/ButtonBar.h"
#include "app/Controls.h"
#include "app/PanelPlacement.h"
#include "app/MdiManagement.h"
#include "app/MessageBoxes.h"
#include "app/Panels.h"
#include "figure/ui/PanelTables.h"
#include "app/Polls.h"
#include "app/ProgramHandles.h"
#include "app/ViewDrawScope.h"
#include "base/StringTable.h"
#include "choreography/ActionEntry.h"
#include "choreography/Choreography.h"
#include "choreography/DirectionPrefs.h"
#include "choreography/DirectionView.h"
#include "choreography/ui/DirectionWindow.h"
#include "figure/Figure.h"
#include "figure/FigureDrawing.h"
#include "figure/FigureEditState.h"
#include "figure/FigureFile.h"
#include "figure/InverseKinematics.h"
#include "figure/Posing.h"
#include "geometry/Segment.h"
#include "geometry/SplineDrawing.h"
#include "render/RenderSettings.h"
#include "render/ui/RenderCommand.h"

#include "platform/Window.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr std::uint16_t kSkeletalTitle = 304;
// The view names have consecutive ids from here in the order of the view numbers: view 2 is string
// 310.
constexpr std::uint16_t kFirstViewName = 308;
constexpr std::uint16_t kUnrecognizableFile = 269;
constexpr std::uint16_t kToolPanelCommand = 1978;
constexpr std::uint16_t kInfoPanelCommand = 1976;
constexpr std::int16_t kHideToolPanelText = 260;
constexpr std::int16_t kShowToolPanelText = 261;
constexpr std::int16_t kHideInfoPanelText = 262;
constexpr std::int16_t kShowInfoPanelText = 263;
constexpr std::int16_t kToolsPanelWidth = 62;
constexpr std::int16_t kToolsPanelHeight = 155;
constexpr std::int16_t kInfoPanelWidth = 107;
constexpr std::int16_t kInfoPanelHeight = 319;
constexpr int kWindowMenuPosition = 4;
constexpr std::uint32_t kGroundGridPen = 0x808080;
constexpr float kGroundReach = 5000.0f;
// Compared with zoom times spacing, so it limits how close the lines may come on the canvas, not
// in the scene.
constexpr float kSmallestGridStep = 5.0f;

// The render command's copy of a skeletal window: its figure, state and edit state.
DocumentView* MakeSkeletalRenderCopy(DocumentView* original) {
    auto* window = dynamic_cast<SkeletalWindow*>(original);
    if (window == nullptr)
        return nullptr;
    auto* copy = new SkeletalWindow;
    if (copy == nullptr)
        return nullptr;
    // Only pointers are copied: the copy works on the very figure, edit state and action state of
    // the original, so a frame or pose set through one is seen by the other.
    copy->figure = window->figure;
    copy->editFigure = window->editFigure;
    copy->editState = window->editState;
    copy->selectedFigure = window->selectedFigure;
    copy->actionState = window->actionState;
    copy->renderCopy = true;
    return copy;
}

// Whether another skeletal window than `except` shows the figure (any, when null) with the
// state (any state, when null).
bool OtherSkeletalWindow(const SkeletalWindow* except, const Figure* figure,
                         const ActionEditState* state) {
    // The callback captures nothing so that it can be passed as a plain function; the criteria and
    // the result travel through the void pointer instead.
    struct Search {
        const SkeletalWindow* except;
        const Figure* figure;
        const ActionEditState* state;
        bool found = false;
    } search{except, figure, state};
    ForEachWindow(kKindSkeletal, nullptr, &search, [](Window* object, void* argument) -> int {
        auto* s = static_cast<Search*>(argument);
        const auto* window = dynamic_cast<SkeletalWindow*>(object);
        // A window without an action state never counts, so one that is half prepared or already
        // released does not keep shared data alive.
        if (window != nullptr && window != s->except &&
            (s->figure == nullptr || window->figure == s->figure) &&
            window->actionState != nullptr &&
            (s->state == nullptr || window->actionState == s->state)) {
            s->found = true;
            // Returning 0 ends the walk, since one match settles the question; 1 goes on to the
            // next window.
            return 0;
        }
        return 1;
    });
    return search.found;
}

bool OtherSkeletalWindowOfFigure(const SkeletalWindow* except, const Figure* figure) {
    return OtherSkeletalWindow(except, figure, nullptr);
}

// Every skeletal window of the caller's state, each with its own matrix current; the
// caller's matrix is current afterwards.
template <class Step> void InEverySkeletalWindow(SkeletalWindow& caller, Step step) {
    struct Visit {
        SkeletalWindow* caller;
        Step* step;
    } visit{&caller, &step};
    ForEachWindow(kKindSkeletal, nullptr, &visit, [](Window* object, void* argument) -> int {
        const auto* v = static_cast<Visit*>(argument);
        auto* other = dynamic_cast<SkeletalWindow*>(object);
        // Windows without a device context cannot be drawn in and are passed over. The caller
        // itself passes the test as well, so the step runs for it too and needs no separate call.
        if (other == nullptr || other->dc == nullptr || !v->caller->ShowsSameData(other))
            return 1;
        SetCurrentMatrix(other->viewMatrix);
        (*v->step)(*other);
        return 1;
    });
    // The walk leaves the matrix of the last window visited, and the caller may go on drawing
    // after this.
    SetCurrentMatrix(caller.viewMatrix);
}

// The figure's place on its path at the frame; the origin without one.
Vector3 FigurePlaceAt(const Figure* figure, float frame) {
    Vector3 place;
    // The test for channels must come first, as the position is computed from them. A failed
    // computation also gives the origin, whatever it left in place.
    if (figure->channels == nullptr ||
        !SetPositionAtFrame(figure->channels, frame, GetChoreography()->Length, ZeroVector, &place))
        return ZeroVector;
    return place;
}

// The lines of the ground at the grid spacing, from -5000 to 5000 along both ground axes.
void DrawGroundGrid(const ViewState& view, ViewCanvas& canvas) {
    const float spacing = DirectionGridSpacing;
    // With zoom 0.5, a spacing of 10 gives exactly 5 and no grid, while 12 gives 6 and is drawn.
    // With a positive zoom this also turns away a spacing of zero or less, with which the loop
    // below would never end.
    if ((DirectionDisplayFlags & kDirectionGrid) == 0 || !(view.zoom * spacing > kSmallestGridStep))
        return;
    const std::uint32_t pen = canvas.PenColor();
    canvas.SelectPenColor(kGroundGridPen);
    // The extra 1 lets the line at 5000 itself be drawn. A spacing of 100 gives 101 values of v,
    // and so 202 lines.
    for (float v = -kGroundReach; v < kGroundReach + 1.0f; v += spacing) {
        DrawLine3D(view, canvas, {-kGroundReach, 0.0f, v}, {kGroundReach, 0.0f, v});
        DrawLine3D(view, canvas, {v, 0.0f, -kGroundReach}, {v, 0.0f, kGroundReach});
    }
    canvas.SelectPenColor(pen);
}

// What a window takes of the shared state as it goes: the last skeletal window of the figure
// frees its inverse kinematics, the last window of the state frees the state.
void ReleaseShared(SkeletalWindow& window) {
    ActionEditState* state = window.actionState;
    Figure* figure = window.figure;
    // Cleared before anything is released, so that a search through the windows no longer finds
    // this one as a user of the state.
    window.actionState = nullptr;
    // The kinematics belongs to the figure, not to the action, so windows on any entry count:
    // closing one of two windows that edit different actions of the same figure keeps the records.
    if (figure != nullptr && !OtherSkeletalWindowOfFigure(&window, figure))
        FreeFigureIkRecords(figure);
    ReleaseFigureActionState(figure, state);
}

// Draws the segment and what hangs from it, starting from the parent's matrix and scale. The frame
// is taken from the global CurrentFrame and the view from the current matrix, so callers set both
// before coming here.
std::int16_t DrawBranch(SkeletalWindow& window, Segment* parent, Segment* segment,
                        const Matrix4x3& parentMatrix, int hint, MarkerMode mode,
                        Segment* highlight, const Vector3& parentScale) {
    ViewDrawScope scope(window);
    FigureDrawing drawing{scope.Context(), kKindSkeletal, CurrentFrame, hint, mode, highlight};
    return DrawFigure(drawing, parent, segment, parentMatrix, parentScale);
}

} // namespace

SkeletalWindow::SkeletalWindow() {
    kind = kKindSkeletal;
    std::snprintf(menuName, sizeof menuName, "%s", "MenuSkeletal");
    windowMenuIndex = kWindowMenuPosition;
}

// ---- creation -------------------------------------------------------------------------

SkeletalWindow* RegisterSkeletalWindow() {
    return RegisterWindowObject<SkeletalWindow>();
}


std::int16_t OpenSkeletalWindow(Figure* figure, ActionEntry* entry) {
    SkeletalWindow* window = RegisterSkeletalWindow();
    if (window == nullptr)
        return kSkeletalOutOfMemory;
    window->ResetView();
    if (!InitSkeletalWindow(window, figure, win::CW_USEDEFAULT, win::CW_USEDEFAULT,
                            win::CW_USEDEFAULT, win::CW_USEDEFAULT, NewMdiChildShowMode(), entry,
                            1.0f)) {
        // The object was already in the registry before its window existed, so a failed opening
        // has to take it out again.
        UnregisterWindow(window);
        return kSkeletalWindowNotCreated;
    }
    // Fitting waits until the window and the figure's models are both there.
    FitAndShow(*window);
    return 0;
}

SkeletalWindow* OpenSkeletalWindowWithView(Figure* figure, ActionEntry* entry, float frame,
                                           std::uint16_t view) {
    SkeletalWindow* window = RegisterSkeletalWindow();
    if (window == nullptr)
        return nullptr;
    window->ResetView();
    // Show mode 0 creates the child hidden, so it does not appear before its view is set.
    if (!InitSkeletalWindow(window, figure, win::CW_USEDEFAULT, win::CW_USEDEFAULT,
                            win::CW_USEDEFAULT, win::CW_USEDEFAULT, 0, entry, frame)) {
        UnregisterWindow(window);
        return nullptr;
    }
    // While this flag is set Draw returns at its first test. Nothing here clears it, so the caller
    // has to do so before the window can paint.
    window->sizeFlags |= kCharacterDrawingSuppressed;
    window->SetView(view);
    return window;
}

// The steps build on each other: edit state, action state, channels, models, then kinematics. On
// failure the window is left without an action state, but an edit state made here stays with the
// figure, which holds it.
bool PrepareSkeletalWindow(SkeletalWindow* window, Figure* figure, ActionEntry* entry,
                           float frame) {
    InstallCharacterFigureWindows();
    SetRenderCopyMaker(kKindSkeletal, MakeSkeletalRenderCopy);
    window->kind = kKindSkeletal;
    window->buttonBar = PanelSpec{SkeletalButtonBarTable(), 0, 0, 0, 0, 0, 0};
    window->toolsPanel = PanelSpec{SkeletalToolsTable(), kToolsPanelWidth, kToolsPanelHeight,
                                   kHideToolPanelText,   kShowToolPanelText, kToolPanelCommand,
                                   kToolPanelCommand};
    window->infoPanel = PanelSpec{SkeletalInfoTable(), kInfoPanelWidth,    kInfoPanelHeight,
                                  kHideInfoPanelText,  kShowInfoPanelText, kInfoPanelCommand,
                                  kInfoPanelCommand};
    window->figure = figure;
    window->editFigure = figure;
    window->selectedFigure = figure;
    // Only the figure's first window makes the edit state, with the root as selection; later ones
    // find it and keep the selection that is already there.
    if (figure->editState == nullptr) {
        auto* state = new FigureEditState;
        if (state == nullptr)
            return false;
        figure->editState = state;
        state->selected = figure->root;
        UpdateFigurePose(figure, CurrentFrame, true);
    }
    window->editState = figure->editState;
    ActionEditState* state = AcquireActionEditState(entry, frame);
    if (state == nullptr)
        return false;
    window->actionState = state;
    // The figure may still stand in the pose of another action or frame, so it is marked for
    // posing anew.
    figure->changeBits |= kFigureRepose;
    // The frame comes from the state and not from the argument, because a state that another
    // window already uses can stand at a different frame.
    CurrentFrame = state->currentFrame;
    // The bones are set up from the action's pose, with every model's bounds.
    BindActionStateChannels(figure, *state);
    LoadFigureModels(nullptr, figure->root);
    // This window already has its figure and state at this point, so it is left out of the search;
    // otherwise it would find itself and the rest pose would never be computed.
    const bool shared = OtherSkeletalWindowOfFigure(window, figure);
    // The figure's existing kinematics is handed to this state as well, which matters when the
    // other window edits a different entry and so has a state of its own.
    if (shared)
        state->ik = FigureIkWork(figure);
    // The rest pose is computed only for the first window of the figure. The null test covers both
    // routes, so the code after it can rely on having the kinematics.
    if ((!shared && !ComputeRestPose(figure, state)) || state->ik == nullptr) {
        ReleaseShared(*window);
        return false;
    }
    UpdateSkeleton(figure, state);
    return true;
}

bool InitSkeletalWindow(SkeletalWindow* window, Figure* figure, int x, int y, int width,
                        int height, int showMode, ActionEntry* entry, float frame) {
    if (!PrepareSkeletalWindow(window, figure, entry, frame))
        return false;
    if (CreateMdiChild(ActionClassName(), "", x, y, width, height, showMode) == nullptr) {
        // Preparation has already taken the shared parts, and without a child window no Cleanup
        // can be counted on to give them back.
        ReleaseShared(*window);
        return false;
    }
    // This has to follow the creation, since the title is only applied to a window that exists.
    SetSkeletalTitle(*window);
    window->SelectPenColor(kSkeletalPenColour);
    return true;
}

void SetSkeletalTitle(SkeletalWindow& window) {
    String title = ResString(kSkeletalTitle);
    title.Append(": [");
    title.Append(window.figure->fileName.BaseName());
    title.Append("] ");
    // A view number beyond the camera has no name string, so the title goes on without one.
    if (window.viewNumber <= kViewCamera)
        title.Append(ResString(static_cast<std::uint16_t>(kFirstViewName + window.viewNumber)));
    title.Append(" ");
    if (window.actionState != nullptr && window.actionState->actionEntry != nullptr)
        title.Append(window.actionState->actionEntry->actionFile.BaseName());
    if (window.window != nullptr)
        window.SetTitle(title);
}

void RetitleActionWindows(SkeletalWindow& window) {
    InEverySkeletalWindow(window, [](SkeletalWindow& w) { SetSkeletalTitle(w); });
}

void CloseActionWindows(const ActionEntry* entry) {
    // The cast only serves the void pointer parameter; the callback compares the entry and never
    // writes to it.
    ForEachDocumentWindow(0, nullptr, const_cast<ActionEntry*>(entry),
                          [](Window* object, void* argument) -> int {
                              const std::uint16_t k = object->kind;
                              // This test also makes the cast to View below valid, so a kind added
                              // here must be a View.
                              if (k != kKindSkeletal && k != kKindMuscle && k != kKindSpine)
                                  return 1;
                              const ActionEditState* state =
                                  static_cast<View*>(object)->ActionState();
                              if (state != nullptr && state->actionEntry == argument)
                                  object->OnClose();
                              // The walk goes on after a match, because several windows may be
                              // open on the entry.
                              return 1;
                          });
}

// The new window asks for the same entry and frame as this one, so that both can work on the same
// action state.
bool SkeletalWindow::OpenLayoutWindow(std::uint16_t view) {
    return actionState != nullptr &&
           OpenSkeletalWindowWithView(figure, actionState->actionEntry, actionState->currentFrame,
                                      view) != nullptr;
}

void SkeletalWindow::Cleanup() {
    // Must come before ReleaseShared, which clears actionState. The null figure widens the search
    // to any figure: the channel editors close only when no other skeletal window uses this state.
    if (actionState != nullptr && !OtherSkeletalWindow(this, nullptr, actionState))
        CloseChannelWindows();
    ReleaseShared(*this);
}

// ---- the document -----------------------------------------------------------------------

float* SkeletalWindow::CurrentFramePtr() {
    return actionState != nullptr ? &actionState->currentFrame : nullptr;
}

void SkeletalWindow::InvalidateModel() {
    figure->changeBits |= kFigureRepose;
}

int SkeletalWindow::PrepareFrame(int hint, int force) {
    if (actionState == nullptr)
        return 0;
    return PrepareSkeletalFrame(figure, *actionState, hint, force != 0, UserAborted) ? 1 : 0;
}

void SkeletalWindow::SetModified(bool changed) {
    if (actionState != nullptr)
        SetActionModified(figure, *actionState, changed);
}

ActionEntry* SkeletalWindow::CurrentAction() {
    return actionState != nullptr ? actionState->actionEntry : nullptr;
}

ActionEditState* SkeletalWindow::ActionState() {
    return actionState;
}

// Compares the states by address. A null argument or a window of another class, even one on the
// same action, gives false because the cast fails.
bool SkeletalWindow::ShowsSameData(Window* other) {
    const auto* window = dynamic_cast<SkeletalWindow*>(other);
    return window != nullptr && window->actionState == actionState;
}

float SkeletalWindow::StartFrame() {
    return actionState != nullptr ? actionState->renderStart : 1.0f;
}

float SkeletalWindow::EndFrame() {
    return actionState != nullptr ? actionState->renderEnd : 1.0f;
}

void SkeletalWindow::ChannelChanged() {
    if (actionState == nullptr)
        return;
    // The global has to follow the state's frame before the skeleton and the pose are computed.
    CurrentFrame = actionState->currentFrame;
    UpdateSkeleton(figure, actionState);
    // With a window of this kind and state active, only the frame field and the value boxes are
    // brought up to date. The new pose and the undo record below are for a change made while some
    // other window is active.
    if (Window* active = ActiveWindowObject();
        active != nullptr && active->kind == kind && ShowsSameData(active)) {
        ShowFrameField();
        if (editState->selected != nullptr)
            ShowValueBoxes();
        return;
    }
    UpdateFigurePose(figure, CurrentFrame, true);
    RecordUndo(kUndoNone);
}

void SkeletalWindow::SelectionChanged() {
    Segment* selected = editState->selected;
    // The selection may lie in another figure than the window's own, such as a sub-figure, so its
    // holder is looked up in the choreography; the window's figure is the fallback. With nothing
    // selected, selectedFigure keeps its last value.
    if (selected != nullptr) {
        if (Figure* holder = FigureHoldingSegment(GetChoreography()->Figures, selected))
            selectedFigure = holder;
        else
            selectedFigure = figure;
    }
    UpdateFigurePose(figure, CurrentFrame, true);
    // The panel is filled through the active window, which need not be the one that was called.
    auto* active = dynamic_cast<SkeletalWindow*>(ActiveWindowObject());
    if (active != nullptr && selected != nullptr)
        active->FillInfoPanel();
}

void SkeletalWindow::Render() {
    if (figure->root == nullptr)
        return;
    const bool rendered = RenderAnimation(this);
    // The render button is let up whether the rendering succeeded or not; there may be no button
    // bar to do it in.
    if (const win::HWND bar = ButtonBarWindow(); bar != nullptr)
        SetPanelButton(bar, skeletal::kRenderTool, false);
    // Playback is tried only for a finished AVI or Qt rendering, so the message appears when a
    // rendered file cannot be played, not when rendering was broken off.
    if (rendered && (OutputFormat == kOutputAvi || OutputFormat == kOutputQt) &&
        !PlayRenderedAnimation(GetChoreography()->OutputName, OutputFormat))
        MessageBoxById(kProductCaption, kUnrecognizableFile, kBoxExclamation);
    RecordUndo(kUndoNone);
}

// ---- painting ---------------------------------------------------------------------------

int SkeletalWindow::Draw(int) {
    if ((sizeFlags & (kSizeMinimized | kCharacterDrawingSuppressed)) != 0 ||
        actionState == nullptr)
        return 1;
    const bool camera = viewNumber == kViewCamera;
    // A render copy skips this and draws with the matrix and frame it was given.
    if (camera && !renderCopy) {
        CurrentFrame = actionState->currentFrame;
        SetupDirectionView(*this, *GetChoreography(), nullptr);
        // The camera follows the scene; the figure stands at its place on its path.
        Vector3 place = FigurePlaceAt(figure, CurrentFrame);
        // The place is in scene coordinates while the matrix offset is in view coordinates, so the
        // place is first turned by the matrix without its offset and then added. With an offset of
        // (10, 0, 0) and a turned place of (3, 0, 0), the figure's origin ends at (13, 0, 0). The
        // sum must be made once per fresh matrix, or the figure would move twice as far.
        Matrix4x3 turn = viewMatrix;
        turn.m[9] = turn.m[10] = turn.m[11] = 0.0f;
        TransformPoint(turn, place);
        viewMatrix.m[9] += place.x;
        viewMatrix.m[10] += place.y;
        viewMatrix.m[11] += place.z;
    }
    FillClient(0);
    DrawTemplateImage();
    SetCurrentMatrix(viewMatrix);
    {
        // The inner block closes this scope before DrawSkeletonHere and DrawBranch open their own
        // on the same window.
        ViewDrawScope scope(*this);
        if (camera) {
            DrawGroundGrid(*this, scope.Context().canvas);
            DrawSafeFrames(*this, cameraFrame, scope.Context().canvas);
        } else {
            DrawAxisCross(scope.Context());
        }
    }
    if (figure->root == nullptr)
        return 1;
    // Set again for every view, since the branch above does so only for the camera, and windows on
    // other actions share this global.
    CurrentFrame = actionState->currentFrame;
    PrepareFrame(1, 0);
    if (!renderCopy)
        DrawSkeletonHere(kSkeletonShow);
    // Posing and the skeleton come between, so the matrix is made current again for the figure.
    SetCurrentMatrix(viewMatrix);
    const std::int16_t stopped = DrawBranch(*this, nullptr, figure->root, IdentityMatrix,
                                            kHintOwnMode, MarkerMode::kDraw, editState->selected,
                                            UnitScale);
    if (ActionEntry* entry = actionState->actionEntry; entry != nullptr && !renderCopy) {
        ViewDrawScope scope(*this);
        DrawStrideMarks(*entry, *this, scope.Context().canvas, false);
    }
    // A non-zero result from DrawFigure, a drawing that stopped, is passed on as 0.
    return stopped == 0 ? 1 : 0;
}

// Redraws only the selected segment's branch, from the parent matrix and scale kept in the edit
// state, instead of the whole figure. Colour mode 2 erases and any other value draws; with no
// selection nothing is drawn.
int SkeletalWindow::UpdateView(Segment* segment, int hint, int colourMode) {
    PrepareFrame(hint, 0);
    if (editState->selected == nullptr)
        return 0;
    SetCurrentMatrix(viewMatrix);
    const MarkerMode mode = colourMode == 2 ? MarkerMode::kErase : MarkerMode::kDraw;
    return DrawBranch(*this, editState->parent, editState->selected, editState->parentMatrix,
                      hint, mode, segment, editState->parentScale);
}

void SkeletalWindow::DrawSkeletonHere(int mode) {
    if (actionState == nullptr || actionState->ik == nullptr)
        return;
    ViewDrawScope scope(*this);
    DrawSkeleton(*actionState->ik, *this, scope.Context().canvas, mode);
}

void SkeletalWindow::DrawSkeletonEverywhere(int mode) {
    InEverySkeletalWindow(*this, [mode](SkeletalWindow& w) { w.DrawSkeletonHere(mode); });
}

void SkeletalWindow::DrawChainEverywhere(int mode) {
    InEverySkeletalWindow(*this, [mode](SkeletalWindow& w) {
        // The windows visited share the caller's state, which may have no kinematics to draw from.
        if (w.actionState == nullptr || w.actionState->ik == nullptr)
            return;
        ViewDrawScope scope(w);
        DrawChain(*w.actionState->ik, w, scope.Context().canvas, mode);
    });
}

void SkeletalWindow::HideSegment(Segment* segment) {
    Segment* selected = editState->selected;
    // UpdateView draws the branch of the edit state's selection and not that of its argument, so
    // the segment stands in as the selection during the broadcast. Colour 2 makes it an erase.
    editState->selected = segment;
    UpdateFigurePose(figure, CurrentFrame, true);
    BroadcastUpdate(kHintOwnMode, 2, segment);
    editState->selected = selected;
}

void SkeletalWindow::ShowSegment(Segment* segment) {
    Segment* selected = editState->selected;
    editState->selected = segment;
    UpdateFigurePose(figure, CurrentFrame, true);
    BroadcastUpdate(kHintOwnMode, 1, segment);
    editState->selected = selected;
    // The pose was last computed with the segment as selection, so it is computed again for the
    // one put back.
    UpdateFigurePose(figure, CurrentFrame, true);
}

void SkeletalWindow::RedrawFigureWindows() {
    RefreshSiblingViews(0);
}

void SkeletalWindow::ViewChanged(std::uint16_t view) {
    const win::HWND bar = ButtonBarWindow();
    // Only the active window may set the list, so a view changed in a window behind it does not
    // alter what the bar shows. The rows follow the view numbers; -1 leaves none selected for a
    // view outside the list.
    if (PanelHasControl(bar, skeletal::kViewList) && ActiveWindowObject() == this)
        ComboSetSelection(bar, skeletal::kViewList, view <= kViewCamera ? view : -1);
    SetSkeletalTitle(*this);
}

// ---- panels -----------------------------------------------------------------------------

void SkeletalWindow::ShowPanels() {
    CreateButtonBar();
    // Reads the visibility that HidePanels stored, so a panel the user had closed stays closed
    // when the window comes back.
    if (ToolsPanelVisible())
        CreateToolsPanel();
    if (InfoPanelVisible())
        CreateInfoPanel();
}

void SkeletalWindow::RefreshPanels() {
    FillButtonBar();
    FillToolsPanel();
    FillInfoPanel();
}

void SkeletalWindow::HidePanels() {
    // Whether each panel is open must be noted before the closing below; afterwards both would
    // count as hidden and ShowPanels would not bring them back.
    SetToolsPanelVisible(ToolsPanelWindow() != nullptr);
    SetInfoPanelVisible(InfoPanelWindow() != nullptr);
    CloseToolsPanel();
    CloseInfoPanel();
    CloseButtonBar();
}
