#include "choreography/ui/DirectionWindow.h"

#include "app/AboutBox.h"
#include "app/BusyCursor.h"
#include "app/ButtonBar.h"
#include "app/CustomCursor.h"
#include "app/DialogLibrary.h"
#include "app/Help.h"
#include "app/MdiManagement.h"
#include "app/MessageBoxes.h"
#include "app/ProgramHandles.h"
#include "app/WindowHelp.h"
#include "base/Ini.h"
#include "base/StringTable.h"
#include "base/ViewState.h"
#include "choreography/Choreography.h"
#include "choreography/FixedPoints.h"
#include "choreography/SceneObjects.h"
#include "choreography/ui/AddCharacterDialog.h"
#include "choreography/ui/FixControlPointDialog.h"
#include "choreography/ui/ScriptDialog.h"
#include "figure/Figure.h"
#include "figure/SegmentEdit.h"
#include "figure/SurfacePasteBuffer.h"
#include "figure/ui/CharacterWindow.h"

#include "platform/Gdi.h"
#include "platform/Keyboard.h"
#include "platform/Window.h"

#include <cstdio>

::TemplateImage CameraTemplateImage;
::TemplateImage DirectionTemplateImages[6];

namespace {

constexpr std::uint16_t kNewCommand = 1998;
constexpr std::uint16_t kNewButton = 10701;
constexpr std::uint16_t kOpenCommand = 1996;
constexpr std::uint16_t kOpenButton = 10702;
constexpr std::uint16_t kSaveCommand = 1994;
constexpr std::uint16_t kSaveButton = 10703;
constexpr std::uint16_t kSaveAsCommand = 1992;
constexpr std::uint16_t kGlobalCommand = 1968;
constexpr std::uint16_t kExitCommand = 1990;
constexpr std::uint16_t kCloseCommand = 1632;
constexpr std::uint16_t kCloseAllCommand = 1988;
constexpr std::uint16_t kTileCommand = 1986;
constexpr std::uint16_t kTileVerticallyCommand = 1985;
constexpr std::uint16_t kCascadeCommand = 1984;
constexpr std::uint16_t kArrangeIconsCommand = 1982;
constexpr std::uint16_t kContentsCommand = 1974;
constexpr std::uint16_t kUsingHelpCommand = 1972;
constexpr std::uint16_t kAboutCommand = 1980;
constexpr std::uint16_t kHelpModeCommand = 9987;
constexpr std::uint16_t kEditTool = 10750;
constexpr std::uint16_t kEditFigureTool = 10760;
constexpr std::uint16_t kFigureTool = 10774;
constexpr std::uint16_t kScriptCommand = 1626;
constexpr std::uint16_t kFixPointTool = 10757;
constexpr std::uint16_t kNoFigures = 519;

constexpr std::uint16_t kDirectionTitle = 302;
constexpr std::uint16_t kFirstViewName = 308;
constexpr std::uint16_t kTroubleOpening = 192;
constexpr std::uint16_t kTroubleSaving = 193;
constexpr std::uint16_t kChoreographyPromptStart = 247;
constexpr std::uint16_t kChangedPromptEnd = 271;
constexpr std::uint16_t kCantOpenFigureWindow = 134;
constexpr std::uint16_t kNoFigureSelected = 245;

constexpr std::int16_t kResultWindowNotCreated = 106;
constexpr std::int16_t kResultCannotLoad = 109;
constexpr std::int16_t kToolModeEdit = 11;
constexpr std::uint8_t kChoreographyFresh = 0x8;
constexpr float kNewZoom = 0.25f;
constexpr std::uint8_t kTrackNormally = 1;
constexpr std::uint16_t kF2 = win::VK_F1 + 1;

bool SceneChanged() {
    return (ChoreographyChanged & kChoreographyModified) != 0 ||
           AnyFigureChanged(GetChoreography()->Figures);
}

// The scene ends with its last direction window: nothing is asked again afterwards.
void ForgetSceneChanges() {
    ChoreographyChanged &= static_cast<std::uint8_t>(~kChoreographyModified);
    ClearFiguresChanged(GetChoreography()->Figures);
}

void ResetScene(DirectionWindow* window) {
    for (::TemplateImage& picture : DirectionTemplateImages) {
        picture.ReleaseMemoryDc();
        FreeImageDib(&picture.bitmap);
        picture.fileName = String();
    }
    CameraTemplateImage.ReleaseMemoryDc();
    FreeImageDib(&CameraTemplateImage.bitmap);
    CameraTemplateImage.fileName = String();
    window->ClearDocument();
    window->SetModified(false);
    DirectionFrame = 1.0f;
}

void NewChoreographyDefaults(DirectionWindow* window) {
    for (float& saved : window->savedZoom) {
        saved = kNewZoom;
    }
    ToolMode = kToolModeEdit;
    window->angles = Vector3{90.0f, 0.0f, 0.0f};
    window->birdsEyeAngles = Vector3{30.0f, 0.0f, 30.0f};
    window->SetViewRotation(kViewTop);
    window->viewNumber = kViewTop;
    window->focalLength = 0.0f;
    window->panX = 0.0f;
    window->panY = 0.0f;
    window->verticalScale = 1.0f;
    window->zoom = kNewZoom;
    ChoreographyRecord* scene = GetChoreography();
    std::int16_t frames = 30;
    ReadIniShort("DIRECTION", "DefaultFrames", 30, &frames);
    scene->Length = frames;
    scene->RenderStart = 1.0f;
    scene->RenderEnd = static_cast<float>(frames);
    CurrentFrame = 1.0f;
    DirectionFrame = 1.0f;
}

// Yes, No or Cancel on the changed scene.
std::int16_t ConfirmSaveChoreography() {
    String text = ResString(kChoreographyPromptStart);
    text.Append(GetChoreography()->FileName.BaseName());
    text.Append(ResString(kChangedPromptEnd));
    return MessageBoxText(kProductCaption, text, kBoxYesNoCancel);
}

// The windows that show the scene's figures and their segments go before the figures do.
int CloseFigureWindow(Window* object, void*) {
    object->OnClose();
    return 1;
}

void CloseFigureWindows() {
    for (const std::uint16_t kind :
         {kKindSpine, kKindMuscle, kKindSculpt, kKindSkeletal, kKindCharacter})
        ForEachDocumentWindow(kind, nullptr, nullptr, CloseFigureWindow);
}

int FindFirstDirection(Window* object, void* found) {
    if (!win::IsWindow(object->window)) {
        return 1;
    }
    *static_cast<DirectionWindow**>(found) = static_cast<DirectionWindow*>(object);
    return 0;
}

void ShowHelp(bool (*show)(std::uint16_t)) {
    if (!show(kHelpFileNameId)) {
        ShowHelpFailure();
    }
}

} // namespace

DirectionWindow::DirectionWindow() {
    kind = kKindDirection;
    std::snprintf(menuName, sizeof menuName, "%s", "MenuDirect");
    windowMenuIndex = 2;
}

void DirectionWindow::OnCommand(WinMessage* message) {
    const auto command = static_cast<std::uint16_t>(message->wParam & 0xFFFF);
    if (ToolMode == kToolModeHelp) {
        ShowCommandHelp(command);
        return;
    }
    switch (command) {
    case kNewCommand:
    case kNewButton:
        if (SceneChanged() && !CanClose()) {
            return;
        }
        ForgetSceneChanges();
        ChoreographyChanged |= kChoreographyFresh;
        NewChoreography();
        return;
    case kOpenCommand:
    case kOpenButton:
        if (SceneChanged() && !CanClose()) {
            return;
        }
        OpenChoreography();
        return;
    case kSaveCommand:
    case kSaveButton:
    case kSaveAsCommand:
        // A save that fails leaves the scene as changed as it was: an untouched one is not
        // asked about later.
        if (!SaveChoreography()) {
            MessageBoxById(kProductCaption, kTroubleSaving, kBoxInformation);
        }
        return;
    case kGlobalCommand:
        RunDialog(FrameWindow(), GlobalSettingsDlgProc, "DlgGlobalSettings");
        return;
    case kExitCommand:
        CloseFrameWindow();
        return;
    case kCloseCommand:
        OnClose();
        return;
    case kCloseAllCommand:
        if (SceneChanged() && !CanClose()) {
            return;
        }
        ForgetSceneChanges();
        CloseAllDocumentWindows();
        return;
    case kTileCommand:
        TileMdiChildrenHorizontally();
        return;
    case kTileVerticallyCommand:
        TileMdiChildrenVertically();
        return;
    case kCascadeCommand:
        CascadeMdiChildren();
        return;
    case kArrangeIconsCommand:
        ArrangeMdiIcons();
        return;
    case kContentsCommand:
        ShowHelp(ShowHelpContents);
        return;
    case kUsingHelpCommand:
        ShowHelp(ShowHelpOnHelp);
        return;
    case kAboutCommand:
        ShowAboutBox();
        return;
    case kHelpModeCommand:
        EnterHelpMode();
        return;
    case kEditTool:
        SetCursorByName("WakeUp");
        ToolMode = kToolModeEdit;
        return;
    case kEditFigureTool:
        EditSelectedFigure();
        return;
    case kFigureTool:
        AddFigure();
        return;
    case kScriptCommand:
        if (GetChoreography()->Figures == nullptr) {
            MessageBoxById(kProductCaption, kNoFigures, kBoxInformation);
            return;
        }
        RunDialog(FrameWindow(), ActionListDlgProc, "DlgActionList");
        SetModified(true);
        return;
    case kFixPointTool:
        if (SelectedPath == nullptr || CurrentPathPoint == nullptr) {
            return;
        }
        if (RunDialog(FrameWindow(), FixControlPointDlgProc, "DlgFrameFixCP") == 1) {
            ApplyFixedControlPoints();
            SetModified(true);
        }
        return;
    default:
        return;
    }
}

// Paths come with the scene's paths: until then a figure joins the scene on none.
void DirectionWindow::AddFigure() {
    Figure* figure = RunAddCharacterDialog(this);
    if (figure == nullptr)
        return;
    SelectedFigure = figure;
    figure->trackingMode = kTrackNormally;
    Draw(0);
    SetModified(true);
}

void DirectionWindow::EditSelectedFigure() {
    if (SelectedFigure == nullptr) {
        MessageBoxById(kProductCaption, kNoFigureSelected, kBoxInformation);
        return;
    }
    if (OpenCharacterWindow(SelectedFigure, CurrentFrame) != 0)
        MessageBoxById(kProductCaption, kCantOpenFigureWindow, kBoxInformation);
}

void DirectionWindow::OnKeyDown(std::uint16_t virtualKey) {
    if (virtualKey == 'L' && (MouseKeyState & kMouseCtrl) != 0) {
        SendCommand(kScriptCommand);
        return;
    }
    switch (virtualKey) {
    case win::VK_ESCAPE:
        if (ToolMode == kToolModeHelp) {
            LeaveHelpMode();
            return;
        }
        SendCommand(kEditTool);
        return;
    case kF2:
        SendCommand(kEditFigureTool);
        return;
    case win::VK_F6:
        SendCommand(kFigureTool);
        return;
    default:
        return;
    }
}

// The scene's lights and paths are freed here (ClearSceneRecord) once this window reads and
// writes scenes; until then the code that puts them in the scene frees them.
void DirectionWindow::ClearDocument() {
    // No window may be left showing a figure that goes.
    CloseFigureWindows();
    FreeSceneFigures(&GetChoreography()->Figures);
    SelectedFigure = nullptr;
    // Buffered surfaces point at the scene's materials.
    ClearSurfacePasteBuffer();
    ClearSegmentPasteBuffer();
}

bool DirectionWindow::CanClose() {
    if (!SceneChanged()) {
        return true;
    }
    const std::int16_t answer = ConfirmSaveChoreography();
    if (answer == kAnswerCancel) {
        return false;
    }
    if (answer == kAnswerNo) {
        return true;
    }
    // Closing after a failed save would lose the changes the user just asked to keep.
    if (!SaveChoreography()) {
        MessageBoxById(kProductCaption, kTroubleSaving, kBoxInformation);
        return false;
    }
    return true;
}

void DirectionWindow::OnClose() {
    if (!IsOnlyOfKind()) {
        DestroyMdiChild(window);
        return;
    }
    SnoozeCursor();
    if (!CanClose()) {
        WakeUpCursor();
        return;
    }
    ForgetSceneChanges();
    ClearDocument();
    WakeUpCursor();
    DestroyMdiChild(window);
    CloseAllDocumentWindows();
}

int DirectionWindow::Draw(int) {
    FillClient(0);
    return 1;
}

float* DirectionWindow::CurrentFramePtr() {
    return &DirectionFrame;
}

void DirectionWindow::InvalidateModel() {
    ChoreographyChanged |= kChoreographyRepose;
}

int DirectionWindow::PrepareFrame(int, int) {
    CurrentFrame = DirectionFrame;
    return 1;
}

void DirectionWindow::SetModified(bool changed) {
    if (!changed) {
        ChoreographyChanged &= static_cast<std::uint8_t>(~kChoreographyModified);
        return;
    }
    ChoreographyChanged |= kChoreographyModified;
    ChoreographyChanged &= static_cast<std::uint8_t>(~kChoreographyFresh);
}

bool DirectionWindow::ShowsSameData(Window*) {
    return true;
}

::TemplateImage* DirectionWindow::TemplateImage() {
    if (viewNumber == kViewCamera) {
        return &CameraTemplateImage;
    }
    return viewNumber <= kViewBottom ? &DirectionTemplateImages[viewNumber] : nullptr;
}

float DirectionWindow::StartFrame() {
    return GetChoreography()->RenderStart;
}

float DirectionWindow::EndFrame() {
    return GetChoreography()->RenderEnd;
}

// The direction window's tools and panels come with its commands; until then it shows an
// empty button bar of its own and no panels.
void DirectionWindow::ShowPanels() {
    CreateButtonBar();
}

void DirectionWindow::RefreshPanels() {
    FillButtonBar();
}

void DirectionWindow::HidePanels() {
    CloseButtonBar();
}

bool DirectionWindow::Create(int left, int top, int width, int height, int showCommand) {
    kind = kKindDirection;
    const win::HWND child =
        CreateMdiChild(DirectClassName(), "", left, top, width, height, showCommand);
    if (child == nullptr) {
        return false;
    }
    SelectPenColor(win::RGB(255, 255, 255));
    UpdateTitle();
    return true;
}

void DirectionWindow::UpdateTitle() {
    String title = ResString(kDirectionTitle);
    title.Append(": [");
    title.Append(ResString(static_cast<std::uint16_t>(kFirstViewName + viewNumber)));
    title.Append("]");
    // A new scene has no name yet, and its title ends at the view.
    if (const String name = GetChoreography()->FileName.BaseName(); name.Length() > 0) {
        title.Append(" ");
        title.Append(name);
    }
    SetTitle(title);
}

DirectionWindow* FindDirectionWindow() {
    DirectionWindow* found = nullptr;
    ForEachWindow(kKindDirection, nullptr, &found, FindFirstDirection);
    return found;
}

void SendDirectionCommand(std::uint16_t command) {
    if (DirectionWindow* direction = FindDirectionWindow(); direction != nullptr) {
        direction->SendCommand(command);
        return;
    }
    DirectionWindow temporary;
    temporary.SendCommand(command);
}

std::int16_t NewChoreography() {
    CloseAllDocumentWindows();
    WindowNode* node = RegisterWindow();
    if (node == nullptr) {
        return kResultWindowNotCreated;
    }
    auto* window = new DirectionWindow;
    if (window == nullptr) {
        RemoveWindowNode(node);
        return kResultWindowNotCreated;
    }
    node->object = window;
    ResetScene(window);
    NewChoreographyDefaults(window);
    window->SetModified(false);
    if (!window->Create(win::CW_USEDEFAULT, win::CW_USEDEFAULT, win::CW_USEDEFAULT,
                        win::CW_USEDEFAULT, NewMdiChildShowMode())) {
        UnregisterWindow(window);
        return kResultWindowNotCreated;
    }
    win::SetFocus(FrameWindow());
    SetCursorByName("WakeUp");
    return 0;
}

// Choreography files cannot be read yet: the user hears so, and the open scene stays as it
// is.
std::int16_t OpenChoreography() {
    MessageBoxById(kProductCaption, kTroubleOpening, kBoxInformation);
    return kResultCannotLoad;
}

// The choreography file cannot be written yet.
bool SaveChoreography() {
    return false;
}
