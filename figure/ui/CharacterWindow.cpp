/*
 * Runs the MDI window that shows one figure from one of several views, and keeps the windows on
 * the same figure in step. Opening goes from registering the object through ResetView and
 * InitCharacterWindow to FitAndShow, which lets drawing begin. The windows of a figure share the
 * figure's change bits and its edit state, which holds the selection and its parent's placement;
 * the current frame and the current matrix are global. An edit only sets a change bit, and the
 * next Draw or UpdateView does the posing and clears it. Twin and quad layouts hold drawing back
 * until the windows have been tiled.
 */
#include "figure/ui/CharacterWindow.h"

#include "app/BusyCursor.h"
#include "app/ButtonBar.h"
#include "app/Controls.h"
#include "app/MdiManagement.h"
#include "app/MessageBoxes.h"
#include "app/PanelPlacement.h"
#include "app/Panels.h"
#include "app/ProgramHandles.h"
#include "app/ViewDrawScope.h"
#include "base/StringTable.h"
#include "choreography/Choreography.h"
#include "choreography/ui/DirectionWindow.h"
#include "figure/Figure.h"
#include "figure/FigureDrawing.h"
#include "figure/FigureEditState.h"
#include "figure/FigureExtents.h"
#include "figure/FigureFile.h"
#include "figure/SkinFinding.h"
#include "figure/ui/CharacterPanels.h"
#include "figure/ui/ConstraintsWindow.h"
#include "geometry/Segment.h"
#include "geometry/Skin.h"
#include "render/RenderOptions.h"
#include "render/RenderTree.h"

#include "platform/Window.h"

#include <algorithm>
#include <initializer_list>
#include <cstdio>

// The six template pictures of a figure's views 0 to 5, kept in its edit state.
struct FigureEditStateTemplates : PoolRecord {
    ::TemplateImage images[kViewBirdsEye];
};

namespace {

constexpr std::uint16_t kCharacterTitle = 303;
// The view names are consecutive strings from here on, so view 2 takes its name from string 310.
constexpr std::uint16_t kFirstViewName = 308;
constexpr std::uint16_t kUnableToOpenTwinView = 521;
constexpr std::uint16_t kUnableToOpenQuadView = 522;
constexpr std::uint16_t kToolPanelCommand = 1978;
constexpr std::uint16_t kInfoPanelCommand = 1976;
constexpr std::uint16_t kAttributesPanelCommand = 1634;
constexpr std::int16_t kHideToolPanelText = 260;
constexpr std::int16_t kShowToolPanelText = 261;
constexpr std::int16_t kHideInfoPanelText = 262;
constexpr std::int16_t kShowInfoPanelText = 263;
constexpr std::int16_t kHideAttributesPanelText = 510;
constexpr std::int16_t kShowAttributesPanelText = 511;
constexpr std::int16_t kToolsPanelWidth = 62;
constexpr std::int16_t kToolsPanelHeight = 155;
constexpr std::int16_t kInfoPanelWidth = 107;
constexpr std::int16_t kInfoPanelHeight = 319;
constexpr std::int16_t kAttributesPanelWidth = 188;
constexpr std::int16_t kAttributesPanelHeight = 455;
constexpr int kWindowMenuPosition = 3;
// Cyan: red is the low byte.
constexpr win::COLORREF kCharacterPen = 0xFFFF00;
constexpr Vector3 kStartBirdsEyeAngles{30.0f, 0.0f, 30.0f};
// Tested as one bit in DrawFrame, but stored as the whole set of render options in FindSkin.
constexpr std::uint16_t kRayTraceBit = 0x10;
constexpr std::uint16_t kNoSegmentSelected = 136;
constexpr std::uint16_t kAlreadySkinned = 137;
constexpr std::uint16_t kCantFindSkin = 140;

// This and ReleaseTemplates are handed to the figure code as hooks, so that it can make and free
// the pictures without knowing their type, which is defined in this source file.
FigureEditStateTemplates* MakeTemplates() {
    return new FigureEditStateTemplates;
}

void ReleaseTemplates(FigureEditStateTemplates* images) {
    delete images;
}

// The methods below serve skeletal windows too, and pass this answer on wherever posing, zooming
// or placing differs between the two kinds.
bool IsSkeletal(const Window& window) {
    return window.kind == kKindSkeletal;
}

// Every character window of the caller's figure, each with its own matrix current; the
// caller's matrix is current afterwards.
template <class Step> void InEveryWindowOfFigure(CharacterWindow& caller, Step step) {
    // The window walk takes a plain function and one untyped pointer, so the caller and the step
    // travel in this record. It lives on the stack, which is enough because it is used only during
    // the walk.
    struct Visit {
        CharacterWindow* caller;
        Step* step;
    } visit{&caller, &step};
    ForEachWindow(caller.kind, nullptr, &visit, [](Window* object, void* argument) -> int {
        const auto* v = static_cast<Visit*>(argument);
        // Windows of another class, windows that have no device context and windows on another
        // figure are passed over.
        auto* other = dynamic_cast<CharacterWindow*>(object);
        if (other == nullptr || other->dc == nullptr || !v->caller->ShowsSameData(other))
            return 1;
        // The current matrix is global, so it must be set for each window before the step draws
        // there.
        SetCurrentMatrix(other->viewMatrix);
        (*v->step)(*other);
        return 1;
    });
    SetCurrentMatrix(caller.viewMatrix);
}

// Every document window but a direction window that is the only one of its kind.
int CloseOtherDocumentWindow(Window* object, void*) {
    if (object->kind == kKindDirection && object->IsOnlyOfKind())
        return 1;
    object->OnClose();
    return 1;
}

int FitAfterLayout(Window* object, void*) {
    // The cast lets the walk meet windows of other classes without harm; they are left as they
    // are.
    if (auto* window = dynamic_cast<CharacterWindow*>(object))
        FitAndShow(*window);
    return 1;
}

int RetitleIfSame(Window* object, void* argument) {
    // The pointer arrives untyped, so callers have to pass exactly a CharacterWindow pointer, as
    // RetitleFigureWindows does.
    auto* window = static_cast<CharacterWindow*>(argument);
    if (auto* other = dynamic_cast<CharacterWindow*>(object);
        other != nullptr && window->ShowsSameData(other))
        SetCharacterTitle(*other);
    return 1;
}

// Keeps a figure out of the list after it for the build of its render tree, and puts the
// link back however the build ends.
class FigureAlone {
public:
    // The link is saved before the body clears it. The figure must outlive this object, since the
    // destructor writes to it.
    explicit FigureAlone(Figure* figure) : figure(figure), next(figure->nextFigure) {
        figure->nextFigure = nullptr;
    }
    ~FigureAlone() { figure->nextFigure = next; }
    // Not copyable, because the destructor of a copy would put the link back while the first
    // object still needs it cut.
    FigureAlone(const FigureAlone&) = delete;
    FigureAlone& operator=(const FigureAlone&) = delete;

private:
    Figure* figure;
    Figure* next;
};

std::int16_t DrawWithScope(CharacterWindow& window, Segment* parent, Segment* segment,
                           const Matrix4x3& parentMatrix, int hint, MarkerMode mode,
                           Segment* highlight, const Vector3& parentScale) {
    // The scope has to be open for the whole drawing, since the drawing record uses its context.
    // It closes on return, after the result has been taken; a result other than 0 means that
    // drawing stopped early.
    ViewDrawScope scope(window);
    FigureDrawing drawing{scope.Context(), window.kind, CurrentFrame, hint, mode, highlight};
    return DrawFigure(drawing, parent, segment, parentMatrix, parentScale);
}

} // namespace

void FitAndShow(CharacterWindow& window) {
    // The flag must go first: while it is set, Draw returns at once and the repaint requested
    // below would show nothing.
    window.sizeFlags &= static_cast<std::uint16_t>(~kCharacterDrawingSuppressed);
    ZoomToFitFigure(window, window.figure, IsSkeletal(window), CurrentFrame);
    win::InvalidateRect(window.window, nullptr, win::TRUE);
}

CharacterWindow* RegisterCharacterWindow() {
    return RegisterWindowObject<CharacterWindow>();
}

CharacterWindow::CharacterWindow() {
    kind = kKindCharacter;
    // Set by each window that is constructed, always to the same two functions, so repeating it
    // changes nothing. This puts the hooks in place before InitCharacterWindow can make an edit
    // state.
    SetFigureTemplateHooks(MakeTemplates, ReleaseTemplates);
}

// ---- creation -------------------------------------------------------------------------

std::int16_t OpenCharacterWindow(Figure* figure, float frame) {
    // Returns 0 on success, or one code for a failed registration and another for a window that
    // could not be created.
    CharacterWindow* window = RegisterCharacterWindow();
    if (window == nullptr)
        return kCharacterOutOfMemory;
    window->ResetView();
    if (!InitCharacterWindow(window, figure, frame, win::CW_USEDEFAULT, win::CW_USEDEFAULT,
                             win::CW_USEDEFAULT, win::CW_USEDEFAULT, NewMdiChildShowMode())) {
        // The object is already registered when creation fails, so it has to be taken out again
        // here. An edit state made on the way stays with the figure.
        UnregisterWindow(window);
        return kCharacterWindowNotCreated;
    }
    FitAndShow(*window);
    return 0;
}

CharacterWindow* OpenCharacterWindowWithView(Figure* figure, float frame, std::uint16_t view) {
    CharacterWindow* window = RegisterCharacterWindow();
    if (window == nullptr)
        return nullptr;
    window->ResetView();
    if (!InitCharacterWindow(window, figure, frame, win::CW_USEDEFAULT, win::CW_USEDEFAULT,
                             win::CW_USEDEFAULT, win::CW_USEDEFAULT, 0)) {
        UnregisterWindow(window);
        return nullptr;
    }
    // Set before SetView, whose Draw then returns without painting. The window stays blank until
    // FitAndShow clears the flag, which LayOutViews brings about once the final sizes are known.
    window->sizeFlags |= kCharacterDrawingSuppressed;
    window->SetView(view);
    return window;
}

bool InitCharacterWindow(CharacterWindow* window, Figure* figure, float, int x, int y, int width,
                         int height, int showMode) {
    InstallCharacterFigureWindows();
    window->kind = kKindCharacter;
    std::snprintf(window->menuName, sizeof window->menuName, "%s", "MenuCharact");
    window->windowMenuIndex = kWindowMenuPosition;
    window->buttonBar = PanelSpec{CharacterButtonBarTable(), 0, 0, 0, 0, 0, 0};
    // Panel specs are filled by position: table, width, height, the texts for hiding and showing,
    // then the command twice. The button bar above has no size, texts or command of its own.
    window->toolsPanel = PanelSpec{CharacterToolsTable(), kToolsPanelWidth, kToolsPanelHeight,
                                   kHideToolPanelText,    kShowToolPanelText, kToolPanelCommand,
                                   kToolPanelCommand};
    window->infoPanel = PanelSpec{CharacterInfoTable(), kInfoPanelWidth,    kInfoPanelHeight,
                                  kHideInfoPanelText,   kShowInfoPanelText, kInfoPanelCommand,
                                  kInfoPanelCommand};
    window->attributesPanel = PanelSpec{CharacterAttributesTable(),
                                        kAttributesPanelWidth,
                                        kAttributesPanelHeight,
                                        kHideAttributesPanelText,
                                        kShowAttributesPanelText,
                                        kAttributesPanelCommand,
                                        kAttributesPanelCommand};
    window->figure = figure;
    window->editFigure = figure;
    // The first window on a figure makes the edit state; later ones find it and share its
    // selection. With nothing selected the root is chosen, and the pose is brought up to date for
    // that choice.
    if (figure->editState == nullptr) {
        auto* state = new FigureEditState;
        if (state == nullptr)
            return false;
        figure->editState = state;
        if (state->selected == nullptr)
            state->selected = figure->root;
        UpdateFigurePose(figure, CurrentFrame, false);
    }
    // Figure and edit state are set before the window is created, because Windows sends messages
    // to a new window before the creating call returns.
    window->editState = figure->editState;
    if (CreateMdiChild(CharactClassName(), "", x, y, width, height, showMode) == nullptr)
        return false;
    // The window is created with an empty title, as SetCharacterTitle sets one only when there is
    // a window handle.
    SetCharacterTitle(*window);
    window->SelectPenColor(kCharacterPen);
    return true;
}

void SetCharacterTitle(CharacterWindow& window) {
    // Builds the title from a fixed text, the view name in brackets and the file's base name. A
    // view number above kViewBirdsEye has no name here and leaves the brackets empty.
    String title = ResString(kCharacterTitle);
    title.Append(": [");
    if (window.viewNumber <= kViewBirdsEye)
        title.Append(ResString(static_cast<std::uint16_t>(kFirstViewName + window.viewNumber)));
    title.Append("] ");
    title.Append(window.figure->fileName.BaseName());
    if (window.window != nullptr)
        window.SetTitle(title);
}

void RetitleFigureWindows(CharacterWindow& window) {
    // The walk covers windows of the plain character kind only, whatever the kind of the window
    // passed in.
    ForEachWindow(kKindCharacter, nullptr, &window, RetitleIfSame);
}

void InvalidateView(CharacterWindow& window) {
    window.RefreshSiblingViews(0);
}

// ---- views ------------------------------------------------------------------------------

void CharacterWindow::ResetView() {
    viewNumber = kViewFront;
    std::fill(std::begin(savedZoom), std::end(savedZoom), 1.0f);
    std::fill(std::begin(savedPanX), std::end(savedPanX), 1.0f);
    std::fill(std::begin(savedPanY), std::end(savedPanY), 1.0f);
    angles = Vector3{};
    MatrixFromEuler(viewMatrix, Origin, angles);
    // For a pure rotation the transpose is the inverse, so no general inversion is needed. The
    // view matrix has to be built first.
    TransposeRotation(viewMatrix, inverseViewMatrix);
    zoom = 1.0f;
    panX = 0.0f;
    panY = 0.0f;
    focalLength = 0.0f;
    verticalScale = 1.0f;
    birdsEyeAngles = kStartBirdsEyeAngles;
}

void CharacterWindow::SetView(std::uint16_t view) {
    // Pan, scale and rotation are settled before the list, the title and the drawing, which depend
    // on them or on the view number.
    SwapViewPanScale(view);
    SetViewRotation(view);
    ViewChanged(view);
    Draw(0);
    // Draw poses with the skeletal argument false, so a skeletal window needs this further call to
    // get the pose of its own kind.
    UpdateFigurePose(figure, CurrentFrame, IsSkeletal(*this));
}

void CharacterWindow::ViewChanged(std::uint16_t view) {
    // The button bar serves whichever window is active, so a window in the background must not
    // change the selection in its list. An index of -1 leaves a combo box with nothing selected.
    const win::HWND bar = ButtonBarWindow();
    if (bar != nullptr && GetControl(bar, kViewList) != nullptr &&
        ActiveWindowObject() == this)
        ComboSetSelection(bar, kViewList, view <= kViewBirdsEye ? view : -1);
    SetCharacterTitle(*this);
}

void CharacterWindow::ApplyViewSettings(win::HWND dialog, bool anglesChanged) {
    DocumentView::ApplyViewSettings(dialog, anglesChanged);
    UpdateFigurePose(figure, CurrentFrame, IsSkeletal(*this));
}

float CharacterWindow::MeanVisibleSegmentDepth(int mode) {
    // The leading colons are needed because the member of the same name hides the free function.
    // The kind is taken from the mode argument, not from this window.
    return ::MeanVisibleSegmentDepth(*this, figure, mode == kKindSkeletal, CurrentFrame);
}

// ---- the document -----------------------------------------------------------------------

int CharacterWindow::RecordUndo(int) {
    return 1;
}

void CharacterWindow::InvalidateModel() {
    // Only marks the figure. The posing waits for the next Draw or UpdateView, so many edits in a
    // row cost one pass. The bit belongs to the figure, so the first window to draw does the work
    // for the others.
    figure->changeBits |= kFigureRepose;
}

int CharacterWindow::PrepareFrame(int, int) {
    // A figure is shown at frame 1 whatever frame is asked for; Draw sets the same value.
    CurrentFrame = 1.0f;
    return 0;
}

void CharacterWindow::SetModified(bool changed) {
    if (!changed) {
        // Only the mark for unsaved changes is cleared; a pose that is still due stays due. The
        // cast is there because the complement is computed as an int.
        figure->changeBits &= static_cast<std::uint8_t>(~kFigureFileChanged);
        return;
    }
    InvalidateModel();
    figure->changeBits |= kFigureFileChanged | kFigureRepose;
}

bool CharacterWindow::ShowsSameData(Window* other) {
    // Compares the figure objects, so two figures loaded from the same file count as different
    // data.
    const auto* window = dynamic_cast<CharacterWindow*>(other);
    return window != nullptr && window->figure == figure;
}

::TemplateImage* CharacterWindow::TemplateImage() {
    // The camera picture is global and not part of the edit state, so it is dealt with before the
    // range test below can reject its view number.
    if (viewNumber == kViewCamera)
        return &CameraTemplateImage;
    // Only views 0 to 5 have a picture, so this test also keeps the index within the array.
    // Without an edit state or pictures the answer is null.
    if (viewNumber >= kViewBirdsEye || editState == nullptr || editState->templateImages == nullptr)
        return nullptr;
    return &editState->templateImages->images[viewNumber];
}

// ---- painting ---------------------------------------------------------------------------

int CharacterWindow::Draw(int force) {
    // A suppressed window reports 1, the same as a finished drawing, so callers do not take it for
    // an interruption.
    if ((sizeFlags & kCharacterDrawingSuppressed) != 0)
        return 1;
    FillClient(0);
    DrawTemplateImage();
    {
        // This scope ends before the figure is drawn, since DrawWithScope opens one of its own on
        // the same window.
        ViewDrawScope scope(*this);
        SetCurrentMatrix(viewMatrix);
        DrawAxisCross(scope.Context());
    }
    if (figure->root == nullptr)
        return 1;
    CurrentFrame = 1.0f;
    SetCurrentMatrix(viewMatrix);
    // Posing is costly, so it is done only when forced or when the figure or the edit state is
    // marked stale. Otherwise the models are drawn as they were last posed.
    if (force != 0 || (figure->changeBits & kFigureRepose) != 0 ||
        (editState->flags & kPoseStale) != 0) {
        SnoozeCursor();
        editState->flags &= ~kPoseStale;
        // Models are loaded before they are posed. The root has no parent, hence the null, the
        // identity matrices and the unit scale.
        LoadFigureModels(nullptr, figure->root);
        PoseFigureModels(nullptr, IdentityMatrix, figure->root, IdentityMatrix, UnitScale,
                         CurrentFrame, false);
        figure->changeBits &= static_cast<std::uint8_t>(~kFigureRepose);
        UpdateFigurePose(figure, CurrentFrame, false);
        WakeUpCursor();
    }
    const std::int16_t stopped = DrawWithScope(*this, nullptr, figure->root, IdentityMatrix,
                                               kHintOwnMode, MarkerMode::kDraw,
                                               editState->selected, UnitScale);
    // The sense is turned round here: DrawFigure gives 0 when it ran to the end, while Draw gives
    // 1. UpdateView hands back the DrawFigure value unchanged, so the two results must not be
    // mixed up.
    return stopped == 0 ? 1 : 0;
}

int CharacterWindow::UpdateView(Segment* segment, int hint, int colourMode) {
    // Whichever window comes first clears the shared marks, so in a broadcast the pose is brought
    // up to date once and not again for each window.
    if ((editState->flags & kPoseStale) != 0 || (figure->changeBits & kFigureRepose) != 0) {
        editState->flags &= ~kPoseStale;
        figure->changeBits &= static_cast<std::uint8_t>(~kFigureRepose);
        UpdateFigurePose(figure, CurrentFrame, false);
    }
    if (editState->selected == nullptr)
        return 0;
    // Only this hint loads and poses the models again, starting at the selected segment from its
    // parent's stored placement. With another hint the existing points are drawn.
    if (hint == kHintOwnMode) {
        LoadFigureModels(editState->parent, editState->selected);
        PoseFigureModels(editState->parent, editState->parentChangeMatrix, editState->selected,
                         editState->parentMatrix, editState->parentScale, CurrentFrame, false);
    }
    SetCurrentMatrix(viewMatrix);
    const MarkerMode mode = colourMode == 2 ? MarkerMode::kErase : MarkerMode::kDraw;
    // What is drawn starts at the selected segment; the segment argument only says which one to
    // highlight.
    return DrawWithScope(*this, editState->parent, editState->selected, editState->parentMatrix,
                         hint, mode, segment, editState->parentScale);
}

void CharacterWindow::BroadcastUpdate(int hint, int colourMode, Segment* segment) {
    // The arguments change places on the way: UpdateView takes the segment first. Its results are
    // dropped, so one stopped window does not keep the rest from updating.
    InEveryWindowOfFigure(*this, [&](CharacterWindow& w) { w.UpdateView(segment, hint, colourMode); });
}

void CharacterWindow::NotifyUpdate(int hint, int colourMode, Segment* segment) {
    BroadcastUpdate(hint, colourMode, segment);
}

void EraseJointMarker(CharacterWindow& window) {
    FigureEditState* state = window.editState;
    Segment* selected = state->selected;
    if (selected == nullptr)
        return;
    // The marker's place is not stored but worked out again from the edit state. It is therefore
    // hit only while the edit state still describes the pose in which the marker was drawn.
    SegmentPlacement placement;
    // Filled by position, with the change matrix last, whereas PoseFigureModels takes it before
    // the segment.
    const PoseParent parent{state->parent, state->parentMatrix, state->parentScale,
                            state->parentChangeMatrix};
    BeginSegmentPose(selected, parent, CurrentFrame, CurrentFrame, IsSkeletal(window), placement);
    FinishSegmentPose(selected, placement);
    ViewDrawScope scope(window);
    DrawJointMarker(window, scope.Context().canvas, placement.placed, placement.posed,
                    MarkerMode::kErase);
}

void CharacterWindow::EraseJointMarkers() {
    InEveryWindowOfFigure(*this, [](CharacterWindow& w) {
        // EraseJointMarker reads the parent's placement from the edit state, so the pose is
        // refreshed first, according to the kind of the window being visited.
        UpdateFigurePose(w.figure, CurrentFrame, IsSkeletal(w));
        EraseJointMarker(w);
    });
}

void DrawPointMarkerInAll(CharacterWindow& window, const Vector3& point, MarkerMode mode) {
    // The point is the same for all windows; each one's own view matrix, made current by the walk,
    // puts it in the right place there.
    InEveryWindowOfFigure(window, [&](CharacterWindow& w) {
        ViewDrawScope scope(w);
        DrawPointMarker(w, scope.Context().canvas, point, mode);
    });
}

// ---- render frames ----------------------------------------------------------------------

int CharacterWindow::DrawFrame(int first) {
    figure->changeBits |= kFigureRepose;
    Segment* selected = editState->selected;
    // UpdateView draws from the selected segment down, so selecting the root for a moment makes it
    // draw the whole figure. The user's selection has to come back on each way out.
    editState->selected = figure->root;
    auto restore = [&] {
        editState->selected = selected;
        // The pose was computed with the root selected, so it is refreshed once the old selection
        // is back.
        UpdateFigurePose(figure, CurrentFrame, IsSkeletal(*this));
    };
    // Here a value other than 0 means the drawing was stopped, and the frame is reported as failed
    // with 0.
    if (UpdateView(nullptr, kHintOwnMode, 1) != 0) {
        restore();
        return 0;
    }
    int result = 1;
    if ((RenderOptionsInUse(ToolMode) & kRayTraceBit) != 0) {
        // The first frame builds the render tree; later frames keep it and only bring its bounds
        // up to date, so a first frame has to come before them.
        if (first != 0) {
            FigureAlone alone(figure);
            if (BuildRenderTree(figure, nullptr) != 0)
                result = 0;
        } else {
            UpdateRenderTreeBounds();
        }
    }
    restore();
    return result;
}

// ---- selection --------------------------------------------------------------------------

void CharacterWindow::SelectionChanged() {
    // The pose is updated first, as the panels filled below show the newly selected segment. They
    // belong to the active window, which need not be this one.
    UpdateFigurePose(figure, CurrentFrame, IsSkeletal(*this));
    auto* active = dynamic_cast<CharacterWindow*>(ActiveWindowObject());
    if (active == nullptr)
        return;
    active->FillInfoPanel();
    RefreshConstraints(*active);
    active->FillAttributesPanel();
}

// ---- panels -----------------------------------------------------------------------------

void CharacterWindow::ShowPanels() {
    CreateButtonBar();
    // Opens just the panels that were recorded as visible, which HidePanels does before it closes
    // them.
    if (ToolsPanelVisible())
        CreateToolsPanel();
    if (InfoPanelVisible())
        CreateInfoPanel();
    if (AttributesPanelVisible())
        CreateAttributesPanel();
    if (ConstraintsPanelVisible())
        CreateConstraintsWindow(*this);
}

void CharacterWindow::RefreshPanels() {
    FillButtonBar();
    FillToolsPanel();
    FillInfoPanel();
    FillAttributesPanel();
    RefreshConstraints(*this);
}

void CharacterWindow::HidePanels() {
    // Visibility is read from the windows that exist now, so all four records must be made before
    // the first panel is closed. Otherwise each panel would be remembered as hidden.
    SetToolsPanelVisible(ToolsPanelWindow() != nullptr);
    SetInfoPanelVisible(InfoPanelWindow() != nullptr);
    SetAttributesPanelVisible(AttributesPanelWindow() != nullptr);
    SetConstraintsPanelVisible(ConstraintsWindowObject != nullptr);
    CloseToolsPanel();
    CloseInfoPanel();
    CloseAttributesPanel();
    CloseButtonBar();
    CloseConstraintsWindow();
}

// ---- skins ------------------------------------------------------------------------------

void CharacterWindow::FindSkin() {
    Segment* selected = editState->selected;
    UpdateFigurePose(figure, CurrentFrame, false);
    // Read after the pose update, which brings the edit state in line with the selection. The root
    // has no parent and so ends with the same message as an empty selection.
    Segment* parent = editState->parent;
    if (selected == nullptr || parent == nullptr) {
        MessageBoxById(kProductCaption, kNoSegmentSelected, kBoxInformation);
        return;
    }
    if (HasSkinPairs(selected)) {
        MessageBoxById(kProductCaption, kAlreadySkinned, kBoxInformation);
        return;
    }
    // The figure drawn as the ray tracer draws it: every display copy then holds its posed
    // points, with nothing shown.
    SnoozeCursor();
    {
        ViewDrawScope scope(*this);
        scope.Context().busy = true;
        scope.Context().renderOptions = kRayTraceBit;
        // With the identity as current matrix this window's view rotation stays out of the
        // computed points. The view matrix is put back before the scope closes.
        SetCurrentMatrix(IdentityMatrix);
        FigureDrawing drawing{scope.Context(), kind,        CurrentFrame, kHintOwnMode,
                              MarkerMode::kDraw, selected};
        DrawFigure(drawing, nullptr, figure->root, IdentityMatrix, UnitScale);
        SetCurrentMatrix(viewMatrix);
    }
    SkinPair* pairs = FindSkinPairs(parent, selected);
    if (pairs != nullptr) {
        // The segment takes over the pairs, and this must come before the splines are built, since
        // that call is given only the two segments.
        selected->skins = pairs;
        BuildSkinSplines(parent, selected);
        WakeUpCursor();
        figure->changeBits |= kFigureSkinChanged;
        InvalidateModel();
        InvalidateView(*this);
    } else {
        MessageBoxById(kProductCaption, kCantFindSkin, kBoxInformation);
        WakeUpCursor();
        // A failed search also asks for a new pose, because the drawing above has already
        // rewritten the display copies.
        InvalidateModel();
    }
    ToolMode = kModeCharacterEdit;
}

// ---- twin and quad views ----------------------------------------------------------------

void CharacterWindow::LayOutViews(std::uint16_t ownView,
                                  std::initializer_list<std::uint16_t> newViews,
                                  std::uint16_t failure) {
    // Holds this window's drawing back while its view and size change. FitAfterLayout clears the
    // flag at the end.
    sizeFlags |= kCharacterDrawingSuppressed;
    ForEachDocumentWindow(0, this, nullptr, CloseOtherDocumentWindow);
    SetView(ownView);
    bool opened = true;
    // The opening call stands before the && so that it runs even after a failure. If the first of
    // three views cannot be opened, the other two are still tried, and the result stays false.
    for (const std::uint16_t view : newViews)
        opened = OpenLayoutWindow(view) && opened;
    // An iconic or maximized window would not take its place in the tiling, so it is restored
    // first. A remaining direction window is minimized to leave the room to the figure views.
    if (win::IsIconic(window) || win::IsZoomed(window))
        win::ShowWindow(window, win::SW_RESTORE);
    if (DirectionWindow* direction = FindDirectionWindow(); direction != nullptr)
        win::ShowWindow(direction->window, win::SW_MINIMIZE);
    TileMdiChildrenVertically();
    // Comes after tiling because the zoom has to fit the final window sizes. The walk goes by
    // kind, so it includes this window as well as the new ones.
    ForEachWindow(kind, nullptr, nullptr, FitAfterLayout);
    // Reported last and only once; the views that did open stay in the layout.
    if (!opened)
        MessageBoxById(kProductCaption, failure, kBoxExclamation);
}

bool CharacterWindow::OpenLayoutWindow(std::uint16_t view) {
    return OpenCharacterWindowWithView(figure, CurrentFrame, view) != nullptr;
}

void CharacterWindow::TwinView() {
    LayOutViews(kViewTop, {kViewFront}, kUnableToOpenTwinView);
}

void CharacterWindow::QuadView() {
    // This window becomes the right view and three new ones are opened, which makes four in all.
    LayOutViews(kViewRight, {kViewBirdsEye, kViewFront, kViewTop}, kUnableToOpenQuadView);
}
