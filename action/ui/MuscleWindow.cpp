/*
 * Opens, paints, switches and closes the MDI windows that show a segment deformed by an action's
 * muscles and spine. Both kinds of window run through the same code, with kind and deformFlags
 * making the difference, and windows on the same entry and segment share an action state, an edit
 * state and a spine point cell. A new window is registered, takes its shared state, gets its MDI
 * child and is then fitted to the model. A switch in place builds a second object, gives it the
 * first one's view, registry place and MDI child, and only then discards the first. Painting goes
 * through PrepareFrame, which brings the deformed model up to date before anything is drawn.
 */
#include "action/ui/MuscleWindow.h"

#include "action/ActionEditState.h"
#include "action/ChannelSet.h"
#include "action/Muscles.h"
#include "action/SkeletalEdit.h"
#include "action/Skeleton.h"
#include "action/Spine.h"
#include "action/ui/ChannelWindow.h"
#include "action/ui/SkeletalWindow.h"
#include "action/ui/SpineWindow.h"
#include "app/ButtonBar.h"
#include "app/Controls.h"
#include "app/MdiManagement.h"
#include "app/MessageBoxes.h"
#include "app/PanelPlacement.h"
#include "app/Panels.h"
#include "app/ProgramHandles.h"
#include "base/StringTable.h"
#include "choreography/ActionEntry.h"
#include "choreography/Choreography.h"
#include "figure/Figure.h"
#include "figure/FigureExtents.h"
#include "figure/FigureEditState.h"
#include "figure/ui/PanelTables.h"
#include "geometry/SegFile.h"
#include "geometry/Segment.h"
#include "render/RenderSettings.h"
#include "render/ui/RenderCommand.h"
#include "sculpt/EditState.h"
#include "sculpt/ModelView.h"

#include "platform/Window.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr std::uint16_t kMuscleTitle = 306;
constexpr std::uint16_t kSpineTitle = 307;
constexpr std::uint16_t kFirstViewName = 308;
constexpr std::uint16_t kUnrecognizableFile = 269;
constexpr int kWindowMenuPosition = 4;
constexpr win::COLORREF kModelPen = 0xFFFFFF;
// Size flag: the window draws nothing, being minimized or laid out.
constexpr std::uint16_t kDrawingHeld = 0x1;

bool IsModelActionKind(std::uint16_t kind) {
    return kind == kKindMuscle || kind == kKindSpine;
}

// Every registered muscle and spine window, each as its class, until a visit answers false.
template <class Visit> void ForEachModelActionWindow(Visit visit) {
    // The next node is read after the visit, so a visit must not remove the window it is given
    // from the list.
    for (WindowNode* node = WindowListHead(); node != nullptr; node = node->next) {
        Window* object = node->object;
        if (object == nullptr || !IsModelActionKind(object->kind))
            continue;
        auto* window = dynamic_cast<MuscleWindow*>(object);
        if (window != nullptr && !visit(*window))
            return;
    }
}

// The cell of another muscle or spine window of the entry and the segment; null when none
// has one.
SpinePointCell* SharedCell(const MuscleWindow* except, const ActionEntry* entry,
                           const Segment* segment) {
    // The match is on the entry and the segment, not on the kind, so a muscle and a spine window
    // of the same pair end up with the same cell.
    SpinePointCell* cell = nullptr;
    ForEachModelActionWindow([&](MuscleWindow& w) {
        if (&w == except || w.spineCell == nullptr || w.segment != segment ||
            w.actionState == nullptr || w.actionState->actionEntry != entry)
            return true;
        cell = w.spineCell;
        return false;
    });
    return cell;
}

bool CellInUse(const MuscleWindow* except, const SpinePointCell* cell) {
    bool used = false;
    ForEachModelActionWindow([&](MuscleWindow& w) {
        // Each window overwrites the answer, but the walk stops at the first true, so what remains
        // is whether some window matched. The caller is left out because Cleanup asks while its
        // own pointer is still set.
        used = &w != except && w.spineCell == cell;
        return !used;
    });
    return used;
}

// The render command's copy: the window's segment and shared state, which it never frees.
DocumentView* MakeModelRenderCopy(DocumentView* original) {
    auto* window = dynamic_cast<MuscleWindow*>(original);
    if (window == nullptr)
        return nullptr;
    MuscleWindow* copy = window->kind == kKindSpine ? new SpineWindow : new MuscleWindow;
    if (copy == nullptr)
        return nullptr;
    copy->segment = window->segment;
    copy->editState = window->editState;
    copy->actionState = window->actionState;
    copy->spineCell = window->spineCell;
    copy->deformFlags = window->deformFlags;
    // With this flag Cleanup returns at once. The pointers above were copied without acquiring
    // anything, so releasing them would take the state from the original window.
    copy->renderCopy = true;
    return copy;
}

// The object takes the other's place in the registry, so that the window's messages reach it
// from now on.
void TakeRegistryPlace(Window* old, Window* replacement) {
    // Only the pointer in the node changes, so the window keeps its position in the list. If the
    // old object is not registered, nothing happens.
    for (WindowNode* node = WindowListHead(); node != nullptr; node = node->next)
        if (node->object == old) {
            node->object = replacement;
            return;
        }
}

// What a window taking over another's MDI child needs of it: the window, its view and the
// drawing held back while it is minimized. The buffers stay the old object's.
void TakeOverView(View& to, View& from) {
    // The qualified call runs View's own copy and no override of a derived class, so the shared
    // states already set in the new object stay untouched.
    to.View::CopyState(&from);
    to.clientWidth = from.clientWidth;
    to.clientHeight = from.clientHeight;
    // Until DiscardOld runs, both objects hold the same DC.
    to.dc = from.dc;
    to.sizeFlags = from.sizeFlags;
    to.birdsEyeAngles = from.birdsEyeAngles;
    to.eyeDistance = from.eyeDistance;
}

// The new object shows itself in the old one's MDI child, and the old object goes: the menu
// and the panels pass over, and the old object gives back what it shared.
void HandOver(DocumentView& from, DocumentView& to) {
    // The registry comes first, so messages that arrive during the activation calls already find
    // the new object. The old one is then told it is inactive before the new one is told it is
    // active, the order Windows itself uses between two MDI children.
    TakeRegistryPlace(&from, &to);
    from.OnMdiActivate(0, &to, &from);
    to.OnMdiActivate(1, &to, &from);
}

// The object must come from new, as it is deleted here. Cleanup runs first, while its members are
// intact, and no caller may touch the object afterwards.
void DiscardOld(DocumentView& from) {
    from.Cleanup();
    // The DC and the window are the new object's now.
    from.window = nullptr;
    // Cleared before the delete so that the destructor cannot give up a DC the new object draws
    // with.
    from.dc = nullptr;
    delete &from;
}

} // namespace

// Gathers what a window shares with others: edit state, action state and spine cell. The segment
// must not be null. On false the window may be partly filled, and the caller has to get rid of it.
bool TakeModelWindowState(MuscleWindow& window, Segment* segment, ActionEntry* entry, float frame) {
    window.segment = segment;
    bool made = false;
    window.editState = ShareEditState(*segment, &made);
    if (window.editState == nullptr)
        return false;
    // Defaults are set only for an edit state made just now. A second window on the segment would
    // otherwise reset the selection and settings of the first.
    if (made)
        window.InitEditDefaults();
    window.actionState = AcquireActionEditState(entry, frame);
    if (window.actionState == nullptr)
        return false;
    // An existing cell is preferred, so that choosing a spine point in one window holds in its
    // sibling as well. Only the first window of an entry and segment makes a new one.
    window.spineCell = SharedCell(&window, entry, segment);
    if (window.spineCell == nullptr && (window.spineCell = new SpinePointCell) == nullptr) {
        // The action state was acquired above and is given back, since the window will not live to
        // do it in Cleanup.
        ReleaseActionEditState(window.actionState);
        window.actionState = nullptr;
        return false;
    }
    // Muscles deform the model in both kinds of window. The spine's deformation is added only in a
    // spine window.
    window.deformFlags = kModeDeformMuscles;
    if (window.kind == kKindSpine)
        window.deformFlags |= kModeDeformSpine;
    return true;
}

namespace {

// The last steps of every switch to a muscle or spine window.
void ShowSwitched(MuscleWindow& to) {
    // The model is marked stale first, because the closing Draw(0) does not force a new
    // deformation by itself.
    to.InvalidateModel();
    to.UpdateTitle();
    to.SelectPenColor(kModelPen);
    to.ZoomToFit();
    to.Draw(0);
}

// The muscle or spine window in place of the other.
std::int16_t SwitchModelKind(MuscleWindow& from, bool spine) {
    // Without an action state there is nothing to carry over. The window stays as it is and 0 is
    // returned, the same value as after a switch.
    if (from.actionState == nullptr)
        return 0;
    MuscleWindow* to = spine ? static_cast<MuscleWindow*>(new SpineWindow) : new MuscleWindow;
    if (to == nullptr)
        return kMuscleOutOfMemory;
    SetRenderCopyMaker(to->kind, MakeModelRenderCopy);
    to->segment = from.segment;
    to->editState = from.editState;
    // The new object acquires the state for itself instead of copying the pointer, as the old
    // object's Cleanup will release its own hold on it.
    to->actionState = AcquireActionEditState(from.actionState->actionEntry,
                                             from.actionState->currentFrame);
    // The cell is passed on as a plain pointer. It survives the old object's Cleanup because the
    // new object is in the registry by then and CellInUse finds it there, so HandOver must come
    // before DiscardOld.
    to->spineCell = from.spineCell;
    if (to->actionState == nullptr) {
        delete to;
        return kMuscleOutOfMemory;
    }
    to->deformFlags = static_cast<std::uint16_t>(kModeDeformMuscles | (spine ? kModeDeformSpine : 0));
    TakeOverView(*to, from);
    to->viewFlags = from.viewFlags;
    if (spine) {
        // The edit state belongs to the segment, so this also empties the point selection for
        // other windows that share it.
        ClearPointSelection(&to->editState->selection);
        to->editState->editFlags &= ~CURRENT_AUTO_SELECTED;
    }
    HandOver(from, *to);
    ShowSwitched(*to);
    DiscardOld(from);
    return 0;
}

// The figure set in the edit state goes before the segment's own, and null is returned when
// neither is known.
Figure* WindowFigure(const MuscleWindow& window) {
    if (window.editState != nullptr && window.editState->topFigure != nullptr)
        return window.editState->topFigure;
    return window.segment != nullptr ? window.segment->figure : nullptr;
}

} // namespace

// ---- the object -----------------------------------------------------------------------

MuscleWindow::MuscleWindow() {
    kind = kKindMuscle;
    std::snprintf(menuName, sizeof menuName, "%s", "MenuMuscle");
    windowMenuIndex = kWindowMenuPosition;
    buttonBar = PanelSpec{MuscleButtonBarTable(), 0, 0, 0, 0, 0, 0};
    // 62 by 125 is the extent of the rows in kMuscleToolsRows: 30 + 32 across and 94 + 31 down.
    toolsPanel = PanelSpec{MuscleToolsTable(), 62, 125, 260, 261,
                           action_window::kToolPanelCommand, action_window::kToolPanelCommand};
    // The last group of kMuscleInfoRows starts at 330 and is 84 high, ending at 414, which 417
    // leaves room for.
    infoPanel = PanelSpec{MuscleInfoTable(), 107, 417, 262, 263,
                          action_window::kInfoPanelCommand, action_window::kInfoPanelCommand};
}

MuscleWindow* RegisterMuscleWindow() {
    return RegisterWindowObject<MuscleWindow>();
}

// Loads the segment only if it has no base splines yet, so a model already in memory is not read
// again over its edits.
bool LoadWindowModel(Segment* segment) {
    return segment != nullptr && (segment->baseSplines != nullptr || LoadSegment(segment));
}

// The object must already be registered and have its view reset, as both callers here do. On false
// they unregister it.
bool InitMuscleWindow(MuscleWindow* window, Segment* segment, ActionEntry* entry, float frame,
                      int x, int y, int width, int height, int showMode) {
    SetRenderCopyMaker(window->kind, MakeModelRenderCopy);
    // The state is taken before the MDI child exists, because creating a window sends it messages
    // at once and their handlers read these members.
    if (!TakeModelWindowState(*window, segment, entry, frame))
        return false;
    if (CreateMdiChild(ActionClassName(), "", x, y, width, height, showMode) == nullptr)
        return false;
    window->InvalidateModel();
    window->UpdateTitle();
    window->SelectPenColor(kModelPen);
    return true;
}

std::int16_t OpenModelWindow(std::uint16_t kind, Segment* segment, ActionEntry* entry) {
    // The model is loaded before anything is registered, so a failed load leaves nothing to undo.
    if (!LoadWindowModel(segment))
        return kMuscleWindowNotCreated;
    MuscleWindow* window = kind == kKindSpine ? RegisterSpineWindow() : RegisterMuscleWindow();
    if (window == nullptr)
        return kMuscleOutOfMemory;
    window->ResetView();
    if (!InitMuscleWindow(window, segment, entry, 1.0f, win::CW_USEDEFAULT, win::CW_USEDEFAULT,
                          win::CW_USEDEFAULT, win::CW_USEDEFAULT, NewMdiChildShowMode())) {
        UnregisterWindow(window);
        return kMuscleWindowNotCreated;
    }
    // The fit waits until the MDI child exists, since it depends on the size of the client area.
    // The whole client area is then invalidated for a repaint.
    window->ZoomToFit();
    win::InvalidateRect(window->window, nullptr, win::TRUE);
    return 0;
}

std::int16_t OpenMuscleWindow(Segment* segment, ActionEntry* entry) {
    return OpenModelWindow(kKindMuscle, segment, entry);
}

// Opens a window as part of a layout. The segment is not loaded here, so it must already be in
// memory, and null is returned if registering or creating the window fails.
MuscleWindow* OpenModelWindowInView(std::uint16_t kind, Segment* segment, ActionEntry* entry,
                                    float frame, std::uint16_t view) {
    MuscleWindow* window = kind == kKindSpine ? RegisterSpineWindow() : RegisterMuscleWindow();
    if (window == nullptr)
        return nullptr;
    window->ResetView();
    if (!InitMuscleWindow(window, segment, entry, frame, win::CW_USEDEFAULT, win::CW_USEDEFAULT,
                          win::CW_USEDEFAULT, win::CW_USEDEFAULT, 0)) {
        UnregisterWindow(window);
        return nullptr;
    }
    // While this flag is set Draw returns without painting, so the window does not draw before the
    // layout has given it its place.
    window->sizeFlags |= kDrawingHeld;
    window->viewNumber = view;
    window->SetViewRotation(view);
    window->SetGridView(view != kViewBirdsEye);
    // The title is built a second time because the first, made in InitMuscleWindow, still named
    // the view left by ResetView.
    window->UpdateTitle();
    return window;
}

// The parts read kind, view in brackets, model file, action file. A view past the bird's eye
// leaves the brackets empty, and a missing segment or action leaves its part out.
void MuscleWindow::UpdateTitle() {
    String title = ResString(kind == kKindSpine ? kSpineTitle : kMuscleTitle);
    title.Append(": [");
    if (viewNumber <= kViewBirdsEye)
        title.Append(ResString(static_cast<std::uint16_t>(kFirstViewName + viewNumber)));
    title.Append("] ");
    if (segment != nullptr)
        title.Append(segment->fileName.BaseName());
    title.Append(" ");
    if (actionState != nullptr && actionState->actionEntry != nullptr)
        title.Append(actionState->actionEntry->actionFile.BaseName());
    if (window != nullptr)
        SetTitle(title);
}

bool MuscleWindow::CanClose() {
    return true;
}

void MuscleWindow::Cleanup() {
    // A render copy borrowed everything from the window it was made from and has nothing to give
    // back.
    if (renderCopy)
        return;
    FreePickIds();
    bool shown = false;
    ForEachModelActionWindow([&](MuscleWindow& w) {
        // Looks for another window of the same kind on the same state and segment. As long as one
        // is open, the channel windows stay open with it.
        shown = &w != this && w.kind == kind && ShowsSameData(&w);
        return !shown;
    });
    if (!shown && actionState != nullptr)
        CloseChannelWindows();
    ReleaseFigureActionState(WindowFigure(*this), actionState);
    actionState = nullptr;
    if (spineCell != nullptr && !CellInUse(this, spineCell))
        delete spineCell;
    // Cleared even when the cell lives on, so that SharedCell and CellInUse no longer count this
    // window.
    spineCell = nullptr;
}

// ---- the document ---------------------------------------------------------------------

float* MuscleWindow::CurrentFramePtr() {
    // Points into the shared state, so writing through it moves the frame of every window on that
    // state. The pointer must not be kept beyond the state's release.
    return actionState != nullptr ? &actionState->currentFrame : nullptr;
}

// Brings the deformed model up to the state's frame and returns 1 if it was made again, 0 if it
// was still good or a part is missing. A force other than 0 demands the remake.
int MuscleWindow::PrepareFrame(int, int force) {
    if (actionState == nullptr || segment == nullptr || editState == nullptr)
        return 0;
    const bool reloaded =
        UpdateDeformedModel(*segment, *editState, *actionState, deformFlags, force != 0);
    // Set after the update, so drawing starts from this window's view whatever matrix the
    // deformation left current.
    SetCurrentMatrix(viewMatrix);
    return reloaded ? 1 : 0;
}

void MuscleWindow::SetModified(bool changed) {
    // Muscles and spine have separate dirty bits, so clearing one after a save leaves the other's
    // changes marked. Clearing touches only the segment, while setting also marks the action as
    // modified.
    const std::uint32_t bit = kind == kKindSpine ? kDirtySpine : kDirtyMuscles;
    if (!changed) {
        segment->dirty &= ~bit;
        return;
    }
    if (kind != kKindSpine)
        InvalidateModel();
    segment->dirty |= bit;
    if (Figure* figure = WindowFigure(*this); figure != nullptr && actionState != nullptr)
        SetActionModified(figure, *actionState, true);
    if (kind == kKindSpine)
        InvalidateModel();
}

ActionEntry* MuscleWindow::CurrentAction() {
    return actionState != nullptr ? actionState->actionEntry : nullptr;
}

ActionEditState* MuscleWindow::ActionState() {
    return actionState;
}

// Compares the shared pointers and not the kind, so a spine window matches a muscle window of the
// same state and segment. Callers that need the same kind test it themselves.
bool MuscleWindow::ShowsSameData(Window* other) {
    const auto* window = dynamic_cast<MuscleWindow*>(other);
    return window != nullptr && window->actionState == actionState && window->segment == segment;
}

bool MuscleWindow::OwnsChannelWindow(View* channelWindow) {
    // The cast is unchecked, so only a channel window may be passed in.
    const auto* editor = static_cast<ChannelWindow*>(channelWindow);
    return actionState != nullptr && editor->OwnerKind() == kind &&
           editor->OwnerState() == actionState;
}

float MuscleWindow::StartFrame() {
    return actionState != nullptr ? actionState->renderStart : 1.0f;
}

float MuscleWindow::EndFrame() {
    return actionState != nullptr ? actionState->renderEnd : 1.0f;
}

void MuscleWindow::ChannelChanged() {
    if (actionState == nullptr)
        return;
    // The global frame is switched to this window's for the refresh and the undo record, and put
    // back at the end. ShowFrameFields below may write it too.
    const float saved = CurrentFrame;
    CurrentFrame = actionState->currentFrame;
    InvalidateModel();
    // The bar and the Info panel belong to the active window, so they are refreshed only if that
    // window is of this kind and shows the same data. ShowsSameData has already proved the class
    // for the cast below.
    if (Window* active = ActiveWindowObject();
        active != nullptr && active->kind == kind && ShowsSameData(active)) {
        auto* shown = static_cast<MuscleWindow*>(active);
        shown->ShowFrameFields();
        shown->ShowTransformBoxes();
    }
    RecordUndo(kUndoNothing);
    CurrentFrame = saved;
}

void MuscleWindow::Render() {
    if (segment == nullptr || segment->baseSplines == nullptr)
        return;
    const bool rendered = RenderAnimation(this);
    // The render button stays down while the animation is rendered and comes up afterwards,
    // whether or not it succeeded.
    if (const win::HWND bar = ButtonBarWindow(); bar != nullptr)
        SetPanelButton(bar, Controls().render, false);
    // Only the two movie formats are played back, and only after a completed render. The message
    // appears if the player cannot show the file.
    if (rendered && (OutputFormat == kOutputAvi || OutputFormat == kOutputQt) &&
        !PlayRenderedAnimation(GetChoreography()->OutputName, OutputFormat))
        MessageBoxById(kProductCaption, kUnrecognizableFile, kBoxExclamation);
    RecordUndo(kUndoNothing);
}

// ---- painting -----------------------------------------------------------------------------

int MuscleWindow::Draw(int hint) {
    // A held or incomplete window reports 1, as if the drawing were finished, so it does not look
    // interrupted to the caller.
    if ((sizeFlags & kDrawingHeld) != 0 || actionState == nullptr || segment == nullptr)
        return 1;
    // The order from here on is back to front: cleared background, template image, grid, pivot,
    // splines, and the current span over them.
    FillClient(0);
    // A hint of 1 makes the display copy again from the channels.
    PrepareFrame(0, hint);
    DrawTemplateImage();
    DrawGrid();
    DrawPivot(kPivotDraw);
    // False means the splines were not all drawn. The current span is still painted on top before
    // 0 is returned.
    const bool finished = DrawSplines();
    DrawCurrentSpan();
    return finished ? 1 : 0;
}

void MuscleWindow::RefreshRelatedWindows() {
    RefreshSiblingViews(0);
    ForEachWindow(0, this, this, [](Window* object, void* argument) -> int {
        auto* caller = static_cast<MuscleWindow*>(argument);
        // Muscle changes show in a spine window, which deforms by muscles too, but a spine window
        // does not send its changes to muscle windows here. Skeletal windows on the same state are
        // redrawn from either kind.
        const bool spine = caller->kind == kKindMuscle && object->kind == kKindSpine &&
                           caller->ShowsSameData(object);
        const auto* skeletal = object->kind == kKindSkeletal
                                   ? dynamic_cast<SkeletalWindow*>(object)
                                   : nullptr;
        if (spine || (skeletal != nullptr && skeletal->actionState == caller->actionState))
            object->Draw(1);
        return 1;
    });
    // The other windows made their own matrices current while drawing, so this window's is put
    // back.
    SetCurrentMatrix(viewMatrix);
}

void RedrawModelWindowsOfState(const ActionEditState* state, const Window* except) {
    ForEachModelActionWindow([&](MuscleWindow& w) {
        // Objects that have no window yet are skipped, as there is nothing for them to draw on.
        if (&w != except && w.actionState == state && w.window != nullptr)
            w.Draw(1);
        return true;
    });
}

void MuscleWindow::ViewChanged(std::uint16_t view) {
    const win::HWND bar = ButtonBarWindow();
    // The bar shows the active window's view, so a change in a background window must not move its
    // list. That window only gets a new title.
    if (PanelHasControl(bar, Controls().viewList) && ActiveWindowObject() == this)
        ComboSetSelection(bar, Controls().viewList, view <= kViewBirdsEye ? view : -1);
    UpdateTitle();
}

bool MuscleWindow::OpenLayoutWindow(std::uint16_t view) {
    return actionState != nullptr &&
           OpenModelWindowInView(kind, segment, actionState->actionEntry,
                                 actionState->currentFrame, view) != nullptr;
}

// ---- switching in place -------------------------------------------------------------------

std::int16_t MuscleWindow::SwitchToSpineWindow() {
    return SwitchModelKind(*this, true);
}

std::int16_t MuscleWindow::SwitchToMuscleWindow() {
    return SwitchModelKind(*this, false);
}

std::int16_t MuscleWindow::SwitchToSkeletalWindow() {
    if (actionState == nullptr)
        return 0;
    Figure* figure = WindowFigure(*this);
    if (figure == nullptr)
        return 0;
    auto* to = new SkeletalWindow;
    if (to == nullptr)
        return kMuscleOutOfMemory;
    // The new object is completely prepared before the old one is touched, so a failure leaves
    // this window as it was.
    if (!PrepareSkeletalWindow(to, figure, actionState->actionEntry, actionState->currentFrame)) {
        delete to;
        return kMuscleOutOfMemory;
    }
    TakeOverView(*to, *this);
    to->RecordUndo(kUndoNothing);
    HandOver(*this, *to);
    SetSkeletalTitle(*to);
    to->SelectPenColor(kSkeletalPenColour);
    ZoomToFitFigure(*to, figure, true, to->actionState->currentFrame);
    to->Draw(0);
    // This deletes the object whose method is running, so nothing after it may use a member.
    DiscardOld(*this);
    return 0;
}

std::int16_t SwitchSkeletalToModelWindow(SkeletalWindow& from, Segment* segment, bool spine) {
    if (from.actionState == nullptr || segment == nullptr || !LoadWindowModel(segment))
        return 0;
    MuscleWindow* to = spine ? static_cast<MuscleWindow*>(new SpineWindow) : new MuscleWindow;
    if (to == nullptr)
        return kMuscleOutOfMemory;
    SetRenderCopyMaker(to->kind, MakeModelRenderCopy);
    // A skeletal window supplies only the entry and the frame. The edit state and the spine cell
    // are found or made for the segment, unlike in SwitchModelKind, which copies them.
    if (!TakeModelWindowState(*to, segment, from.actionState->actionEntry,
                         from.actionState->currentFrame)) {
        delete to;
        return kMuscleOutOfMemory;
    }
    TakeOverView(*to, from);
    // The model windows have no camera or light view.
    if (to->viewNumber > kViewBirdsEye) {
        to->viewNumber = kViewFront;
        to->SetViewRotation(kViewFront);
    }
    to->SetGridView(to->viewNumber != kViewBirdsEye);
    // The figure of the skeletal window becomes the top figure, which WindowFigure and the segment
    // list of the Info panel rely on.
    to->editState->topFigure = from.figure;
    ClearPointSelection(&to->editState->selection);
    to->editState->editFlags &= ~CURRENT_AUTO_SELECTED;
    // The display copy may belong to another frame or set of deformations, so it is marked stale
    // before the first draw.
    segment->dirty |= kDirtyDisplayStale;
    HandOver(from, *to);
    ShowSwitched(*to);
    DiscardOld(from);
    return 0;
}

// ---- the shared state of an entry ---------------------------------------------------------

void ClearSpinePointCells(const ActionEntry* entry) {
    // Only the point in each cell is dropped, and the cells stay with their windows. A cell shared
    // by two windows is cleared twice, which does no harm.
    ForEachModelActionWindow([entry](MuscleWindow& w) {
        if (w.spineCell != nullptr && w.actionState != nullptr &&
            w.actionState->actionEntry == entry)
            w.spineCell->point = nullptr;
        return true;
    });
}

void MuscleWindow::ResetChannelEditors(std::int16_t ownerKind) {
    RefreshStateChannelWindows(actionState, ownerKind);
}

// Closes the channel windows that show a motion of this segment. The channel sets of its muscle
// records and spine points are gathered first, and each open channel window is then compared with
// them by address.
void CloseSegmentMotionChannels(const Segment* segment) {
    std::vector<const ChannelSet*> sets;
    for (const MuscleBinding* b = segment->muscles; b != nullptr; b = b->next)
        if (b->record != nullptr)
            for (const MuscleRecord* r = b->record->records; r != nullptr; r = r->next)
                sets.insert(sets.end(), {r->bias, r->translate});
    // The slot points to the place that holds the channel set, so it is followed once to get the
    // set itself.
    for (const SpinePoint* p = segment->spineChain; p != nullptr; p = p->next)
        if (p->slot != nullptr)
            sets.push_back(*p->slot);
    ForEachWindow(kKindChannel, nullptr, &sets, [](Window* object, void* argument) -> int {
        const auto* shown = static_cast<const std::vector<const ChannelSet*>*>(argument);
        const ChannelSet* set = static_cast<ChannelWindow*>(object)->Set();
        // The list may contain null entries from records without a set, so a window showing no set
        // is ruled out before the search.
        if (set != nullptr && std::find(shown->begin(), shown->end(), set) != shown->end())
            object->OnClose();
        return 1;
    });
}
