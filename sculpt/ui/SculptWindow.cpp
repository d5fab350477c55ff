#include "sculpt/ui/SculptWindow.h"

#include "sculpt/ui/DecalOverlay.h"
#include "sculpt/ui/SculptControls.h"
#include "sculpt/ui/SegmentList.h"

#include "app/ButtonBar.h"
#include "app/Controls.h"
#include "app/MdiManagement.h"
#include "app/MessageBoxes.h"
#include "app/PanelPlacement.h"
#include "app/Panels.h"
#include "app/ProgramHandles.h"
#include "base/Files.h"
#include "base/StringTable.h"
#include "choreography/ui/DirectionWindow.h"
#include "figure/Figure.h"
#include "geometry/ControlPoint.h"
#include "geometry/DocumentLines.h"
#include "geometry/Segment.h"
#include "sculpt/DisplaySplines.h"
#include "sculpt/EditState.h"
#include "sculpt/ModelView.h"
#include "sculpt/SculptPrefs.h"
#include "sculpt/Undo.h"

#include "platform/Window.h"

#include <cstdio>
#include <initializer_list>

namespace {

constexpr std::uint16_t kSculptureTitle = 305;
constexpr std::uint16_t kFirstViewName = 308;
constexpr std::uint16_t kUnableToOpenTwinView = 521;
constexpr std::uint16_t kUnableToOpenQuadView = 522;
constexpr std::uint16_t kRevertCommand = 1146;
constexpr std::uint16_t kToolPanelCommand = 1978;
constexpr std::uint16_t kInfoPanelCommand = 1976;
constexpr std::int16_t kHideToolPanelText = 260;
constexpr std::int16_t kShowToolPanelText = 261;
constexpr std::int16_t kHideInfoPanelText = 262;
constexpr std::int16_t kShowInfoPanelText = 263;
constexpr std::int16_t kToolsPanelWidth = 62;
constexpr std::int16_t kToolsPanelHeight = 270;
constexpr std::int16_t kInfoPanelWidth = 107;
constexpr std::int16_t kInfoPanelHeight = 417;
constexpr int kWindowMenuPosition = 3;
constexpr win::COLORREF kSculptPen = 0xFFFFFF;
constexpr int kRopCopy = 13;
// While set the window does not draw: a layout of several windows is being made.
constexpr std::uint16_t kDrawingSuppressed = 0x1;
constexpr std::uint8_t kDeformationShown = 0x60;
constexpr std::uint8_t kDeformationBits = 0x70;

constexpr std::uint16_t kLimitButtons[] = {10273, 10274, 10275, 10288, 10289,
                                           10290, 10295, 10296, 10297};

// The Tools panel's mode buttons and the modes they stand for.
struct ModeButton {
    std::uint16_t id;
    std::int16_t modes[2];
};
constexpr ModeButton kModeButtons[] = {
    {10251, {11, 11}}, {10252, {1, 2}},   {10256, {6, 36}}, {10267, {22, 22}}, {10268, {21, 21}},
    {10260, {31, 31}}, {10258, {18, 18}}, {10264, {8, 8}},  {10265, {23, 23}},
};

bool HasControl(win::HWND panel, std::uint16_t id) {
    return panel != nullptr && GetControl(panel, id) != nullptr;
}

void SetButton(win::HWND panel, std::uint16_t id, bool pressed) {
    if (HasControl(panel, id))
        SetButtonCheck(panel, id, pressed ? 1 : 0);
}

int DrawIfSame(Window* object, void* argument) {
    auto* window = static_cast<SculptWindow*>(argument);
    if (window->ShowsSameData(object))
        object->Draw(0);
    return 1;
}

int RetitleIfSame(Window* object, void* argument) {
    auto* window = static_cast<SculptWindow*>(argument);
    if (window->ShowsSameData(object))
        SetSculptTitle(*static_cast<ModelWindow*>(object));
    return 1;
}

// Every document window but a direction window that is the only one of its kind.
int CloseForLayout(Window* object, void*) {
    if (object->kind == kKindDirection && object->IsOnlyOfKind())
        return 1;
    object->OnClose();
    return 1;
}

int FitAfterLayout(Window* object, void*) {
    auto* window = static_cast<ModelWindow*>(object);
    window->sizeFlags &= static_cast<std::uint16_t>(~kDrawingSuppressed);
    ZoomToFit(*window, *window->segment);
    window->SetPickBufferValid(false);
    win::InvalidateRect(window->window, nullptr, win::TRUE);
    return 1;
}

// A window object registered for a new Sculpt window, its view reset; null without memory.
SculptWindow* NewSculptWindow() {
    SculptWindow* window = RegisterSculptWindow();
    if (window != nullptr)
        window->ResetView();
    return window;
}

} // namespace

SculptWindow* RegisterSculptWindow() {
    return RegisterWindowObject<SculptWindow>();
}

SculptWindow::SculptWindow() {
    kind = kKindSculpt;
}

// ---- creation -------------------------------------------------------------------------

std::int16_t OpenSculptWindow(Segment* segment) {
    SculptWindow* window = NewSculptWindow();
    if (window == nullptr)
        return kResultOutOfMemory;
    if (!CreateSculptWindow(window, segment, win::CW_USEDEFAULT, win::CW_USEDEFAULT,
                            win::CW_USEDEFAULT, win::CW_USEDEFAULT, NewMdiChildShowMode())) {
        UnregisterWindow(window);
        return kResultWindowNotCreated;
    }
    ZoomToFit(*window, *segment);
    window->SetPickBufferValid(false);
    win::InvalidateRect(window->window, nullptr, win::TRUE);
    return 0;
}

bool OpenSculptWindowInView(Segment* segment, std::uint16_t view) {
    SculptWindow* window = NewSculptWindow();
    if (window == nullptr)
        return false;
    if (!CreateSculptWindow(window, segment, win::CW_USEDEFAULT, win::CW_USEDEFAULT,
                            win::CW_USEDEFAULT, win::CW_USEDEFAULT, 0)) {
        UnregisterWindow(window);
        return false;
    }
    window->sizeFlags |= kDrawingSuppressed;
    window->viewNumber = view;
    window->SetViewRotation(view);
    window->SetGridView(view != kViewBirdsEye);
    SetSculptTitle(*window);
    return true;
}

bool CreateSculptWindow(SculptWindow* window, Segment* segment, int x, int y, int width, int height,
                        int showMode) {
    window->kind = kKindSculpt;
    std::snprintf(window->menuName, sizeof window->menuName, "%s", "MenuSculpt");
    window->windowMenuIndex = kWindowMenuPosition;
    window->buttonBar = PanelSpec{SculptButtonBarControls(), 0, 0, 0, 0, 0, 0};
    window->toolsPanel = PanelSpec{
        SculptToolsPanelControls(), kToolsPanelWidth,  kToolsPanelHeight, kHideToolPanelText,
        kShowToolPanelText,         kToolPanelCommand, kToolPanelCommand};
    window->infoPanel = PanelSpec{SculptInfoPanelControls(), kInfoPanelWidth,    kInfoPanelHeight,
                                  kHideInfoPanelText,        kShowInfoPanelText, kInfoPanelCommand,
                                  kInfoPanelCommand};
    window->attributesPanel = PanelSpec{};
    window->segment = segment;
    bool made = false;
    window->editState = ShareEditState(*segment, &made);
    if (window->editState == nullptr)
        return false;
    if (made)
        window->InitEditDefaults();
    window->deformFlags &= static_cast<std::uint16_t>(~kModeDeformSpine);
    if (CreateMdiChild(SculptClassName(), "", x, y, width, height, showMode) == nullptr)
        return false;
    window->InvalidateModel();
    window->SelectPenColor(kSculptPen);
    window->SetRop2(kRopCopy);
    SetSculptTitle(*window);
    return true;
}

void SetSculptTitle(ModelWindow& window) {
    String title = ResString(kSculptureTitle);
    title.Append(": [");
    if (window.viewNumber <= kViewBirdsEye)
        title.Append(ResString(static_cast<std::uint16_t>(kFirstViewName + window.viewNumber)));
    title.Append("] ");
    title.Append(window.segment->fileName.BaseName());
    if (window.window != nullptr)
        window.SetTitle(title);
}

void SculptWindow::RetitleWindows() {
    ForEachWindow(kKindSculpt, nullptr, this, RetitleIfSame);
}

// ---- painting and frames --------------------------------------------------------------

int SculptWindow::Draw(int hint) {
    if ((sizeFlags & kDrawingSuppressed) != 0)
        return 1;
    FillClient(0);
    DrawTemplateImage();
    PrepareFrame(0, hint);
    DrawGrid();
    DrawPivot(kPivotDraw);
    const bool finished =
        (editState->editFlags & FLATTEN_MODE) != 0 ? FlattenDisplay() : DrawSplines();
    DrawCurrentSpan();
    return finished ? 1 : 0;
}

int SculptWindow::PrepareFrame(int, int force) {
    Segment& model = *segment;
    const bool rebuild = force != 0 || (model.dirty & kDirtyDisplayStale) != 0 ||
                         (model.flags2 & kDeformationShown) != 0 ||
                         (editState->editFlags & DISPLAY_FLATTENED) != 0;
    if (rebuild) {
        model.dirty &= ~kDirtyDisplayStale;
        model.flags2 &= static_cast<std::uint8_t>(~kDeformationBits);
        editState->editFlags &= ~DISPLAY_FLATTENED;
        if (model.baseSplines != nullptr)
            SyncDisplaySplines(*model.baseSplines, model.displaySplines);
        UpdateSplines(model.displaySplines);
    }
    // A model window shows the model unposed.
    model.posedMatrix = IdentityMatrix;
    SetCurrentMatrix(viewMatrix);
    CurrentFrame = 1.0f;
    return rebuild ? 1 : 0;
}

void SculptWindow::SetModified(bool changed) {
    if (!changed) {
        segment->dirty &= ~kDirtyModel;
        return;
    }
    segment->dirty |= kDirtyModel | kDirtyPatches;
    if (segment->figure != nullptr)
        segment->figure->changeBits |= kFigureRepose;
    InvalidateModel();
    SetPickBufferValid(false);
}

void SculptWindow::Cleanup() {
    FreePickIds();
    if (IsOnlyOfKind())
        FreeDecalBitmaps();
}

int SculptWindow::Undo() {
    const std::int16_t kind = editState->undoKind;
    EditContext context = Context();
    if (!::Undo(context))
        return 0;
    // The step is drawn again in this window only; the segment's other windows would go on
    // showing what was undone. The pivot's cross is already put back in every window.
    if (kind != kUndoNothing && kind != kUndoPivot) {
        ForEachWindow(this->kind, this, this, DrawIfSame);
        SetCurrentMatrix(viewMatrix);
    }
    // The Info panel shows the current point as it is again, not as the step left it.
    const ControlPoint* current = editState->currentPoint;
    ShowPointPosition(current != nullptr ? current->position : nullptr);
    ShowCurrentPoint();
    return 1;
}

int SculptWindow::RecordUndo(int kind) {
    EditContext context = Context();
    return ::RecordUndo(context, static_cast<std::int16_t>(kind)) ? 1 : 0;
}

// ---- panels -----------------------------------------------------------------------------

void SculptWindow::FillButtonBar() {
    const win::HWND bar = ButtonBarWindow();
    if (HasControl(bar, kViewList)) {
        ComboReset(bar, kViewList);
        for (std::uint16_t view = kViewFront; view <= kViewBirdsEye; ++view)
            ComboAddString(bar, kViewList,
                           ResString(static_cast<std::uint16_t>(kFirstViewName + view)));
        ComboSetSelection(bar, kViewList, viewNumber <= kViewBirdsEye ? viewNumber : -1);
    }
    FillGroupList(kGroupList);
    SelectGroupInList(kGroupList, editState->currentGroupName);
    FillDecalList();
    FillMaterialList();
}

void SculptWindow::FillToolsPanel() {
    const win::HWND panel = ToolsPanelWindow();
    for (const ModeButton& button : kModeButtons)
        SetButton(panel, button.id, ToolMode == button.modes[0] || ToolMode == button.modes[1]);
    SetButton(panel, kHideTool, (editState->editFlags & POINTS_HIDDEN) != 0);
}

void SculptWindow::FillInfoPanel() {
    const ControlPoint* current = editState->currentPoint;
    ShowPointPosition(current != nullptr ? current->position : nullptr);
    ShowCurrentPoint();
    feedback.ShowScaleFields(1.0f, 1.0f, 1.0f);
    feedback.ShowRotateFields(0.0f, 0.0f, 0.0f);
    for (int i = 0; i < 9; ++i)
        SetButton(InfoPanelWindow(), kLimitButtons[i], (SculptFlags & (1u << i)) != 0);
    FillSegmentList(*this);
}

void SculptWindow::ShowPanels() {
    CreateButtonBar();
    if (ToolsPanelVisible())
        CreateToolsPanel();
    if (InfoPanelVisible())
        CreateInfoPanel();
    UpdateRevertItem();
}

void SculptWindow::RefreshPanels() {
    FillButtonBar();
    FillToolsPanel();
    FillInfoPanel();
    UpdateRevertItem();
}

void SculptWindow::HidePanels() {
    SetToolsPanelVisible(ToolsPanelWindow() != nullptr);
    SetInfoPanelVisible(InfoPanelWindow() != nullptr);
    CloseToolsPanel();
    CloseInfoPanel();
    CloseButtonBar();
}

void SculptWindow::UpdateRevertItem() {
    const String name = ResolvedName(segment->fileName);
    if (name.CStr() != nullptr && FileExists(name.CStr()))
        EnableMenuCommand(FrameWindow(), kRevertCommand);
    else
        DisableMenuCommand(FrameWindow(), kRevertCommand);
}

// ---- layouts ----------------------------------------------------------------------------

namespace {

// This window in its view and new windows of its kind on the segment in theirs, tiled; every other
// document window is asked to close first. False when a new window could not be opened; the
// ones that opened stay.
bool LayOut(ModelWindow& window, std::uint16_t view, std::initializer_list<std::uint16_t> views) {
    window.sizeFlags |= kDrawingSuppressed;
    ForEachDocumentWindow(0, &window, nullptr, CloseForLayout);
    DirectionWindow* direction = FindDirectionWindow();
    window.SetView(view);
    bool opened = true;
    for (const std::uint16_t other : views)
        opened = window.OpenLayoutWindow(other) && opened;
    if (win::IsIconic(window.window) || win::IsZoomed(window.window))
        win::ShowWindow(window.window, win::SW_RESTORE);
    if (direction != nullptr)
        win::ShowWindow(direction->window, win::SW_MINIMIZE);
    TileMdiChildrenVertically();
    ForEachWindow(window.kind, nullptr, nullptr, FitAfterLayout);
    return opened;
}

} // namespace

void ModelWindow::QuadView() {
    if (!LayOut(*this, kViewRight, {kViewBirdsEye, kViewFront, kViewTop}))
        MessageBoxById(kProductCaption, kUnableToOpenQuadView, kBoxExclamation);
}

void ModelWindow::TwinView() {
    if (!LayOut(*this, kViewTop, {kViewFront}))
        MessageBoxById(kProductCaption, kUnableToOpenTwinView, kBoxExclamation);
}
