/*
 * Runs the life of the one choreography scene and the windows that view it. New and Open first
 * close the document windows, reset the scene, then fill it and make a window; Save writes changed
 * figures and actions before the scene file. The scene record, selection, frame and change flags
 * are shared by all direction windows, while view number, pan and zoom belong to each. Edits
 * report through SetModified, which CanClose and OnClose rely on to decide whether to ask before
 * the last window takes the scene with it. A window object is registered before Create gives it a
 * real window.
 */
#include "choreography/ui/DirectionWindow.h"

#include "app/AboutBox.h"
#include "app/BusyCursor.h"
#include "app/ButtonBar.h"
#include "app/Controls.h"
#include "app/CustomCursor.h"
#include "app/DialogLibrary.h"
#include "app/DrawButton.h"
#include "app/FileDialogs.h"
#include "app/Help.h"
#include "app/MdiManagement.h"
#include "app/MessageBoxes.h"
#include "app/Notifications.h"
#include "app/Polls.h"
#include "app/Panels.h"
#include "app/ProgramHandles.h"
#include "app/ViewDrawScope.h"
#include "app/WindowHelp.h"
#include "base/ErrorLog.h"
#include "base/Ini.h"
#include "base/StringTable.h"
#include "base/ViewState.h"
#include "action/SkeletalEdit.h"
#include "choreography/ActionScript.h"
#include "choreography/Choreography.h"
#include "choreography/ChoreographyFile.h"
#include "choreography/DirectionPrefs.h"
#include "choreography/DirectionView.h"
#include "choreography/FixedPoints.h"
#include "choreography/Light.h"
#include "choreography/Path.h"
#include "choreography/PathEditing.h"
#include "choreography/PathSelection.h"
#include "choreography/RenderFrame.h"
#include "choreography/SceneDrawing.h"
#include "choreography/SceneObjects.h"
#include "choreography/ScenePose.h"
#include "choreography/WindowBlocks.h"
#include "choreography/WindowState.h"
#include "action/ui/ChannelWindow.h"
#include "choreography/ui/AddCharacterDialog.h"
#include "choreography/ui/DirectionAttributes.h"
#include "choreography/ui/DirectionChannel.h"
#include "choreography/ui/DirectionFiles.h"
#include "choreography/ui/DirectionPointFields.h"
#include "choreography/ui/FixControlPointDialog.h"
#include "choreography/ui/RenderDriver.h"
#include "choreography/ui/ScriptDialog.h"
#include "choreography/ui/Snapshots.h"
#include "figure/AttributeFile.h"
#include "figure/Figure.h"
#include "figure/FigureFile.h"
#include "figure/SegmentEdit.h"
#include "figure/SurfacePasteBuffer.h"
#include "figure/ui/CharacterWindow.h"
#include "geometry/ControlPoint.h"
#include "geometry/Tangents.h"
#include "material/ImageCache.h"
#include "material/MaterialRegistry.h"
#include "render/ParticleEmitterList.h"
#include "render/RenderOptions.h"
#include "render/ui/RenderCommand.h"

#include "platform/Gdi.h"
#include "platform/Keyboard.h"
#include "platform/Window.h"

#include <cstdio>
#include <iterator>

::TemplateImage CameraTemplateImage;
::TemplateImage DirectionTemplateImages[6];
// OpenChoreography sets this before reading a file and tests it afterwards, to decide whether its
// own object must become the window.
bool NoDirectionWindowRestored = false;

namespace {

constexpr std::int16_t kToolsPanelWidth = 62;
constexpr std::int16_t kToolsPanelHeight = 168;
constexpr std::int16_t kInfoPanelWidth = 107;
constexpr std::int16_t kInfoPanelHeight = 211;
constexpr std::int16_t kAttributesPanelWidth = 188;
constexpr std::int16_t kAttributesPanelHeight = 427;
constexpr std::int16_t kHideToolsText = 260;
constexpr std::int16_t kShowToolsText = 261;
constexpr std::int16_t kHideInfoText = 262;
constexpr std::int16_t kShowInfoText = 263;
constexpr std::int16_t kHideAttributesText = 510;
constexpr std::int16_t kShowAttributesText = 511;
constexpr std::uint16_t kToolsPanelCommand = 1978;
constexpr std::uint16_t kInfoPanelCommand = 1976;
constexpr std::uint16_t kAttributesPanelCommand = 1634;

constexpr std::uint16_t kRenderTool = 10721;
constexpr std::uint16_t kUnrecognizableFile = 269;
constexpr std::uint16_t kDirectionTitle = 302;
// The view number is added to this, so view 2 takes its name from string 310.
constexpr std::uint16_t kFirstViewName = 308;
constexpr std::uint16_t kTroubleSaving = 193;
constexpr std::uint16_t kChoreographyPromptStart = 247;
constexpr std::uint16_t kChangedPromptEnd = 271;

// The tool mode is added to this, so the edit mode 11 takes its help from string 411.
constexpr std::uint16_t kModeHelpStart = 400;
constexpr std::uint16_t kLowMemoryMessage = 3;

constexpr std::int16_t kResultWindowNotCreated = 106;
constexpr std::int16_t kResultOutOfMemory = 107;
constexpr std::int16_t kResultCannotLoad = 109;
constexpr std::int16_t kResultNoFile = 111;
constexpr std::int16_t kToolModeEdit = 11;
constexpr float kNewZoom = 0.25f;
constexpr std::uint8_t kChoreographyFresh = 0x8;

// Runs after ResetScene and before the default objects are made. The render range covers the whole
// length: with 30 frames it goes from 1 to 30, since frames count from 1.
void NewChoreographyDefaults(DirectionWindow* window) {
    window->SetDefaultView();
    ToolMode = kToolModeEdit;
    ChoreographyRecord* scene = GetChoreography();
    SelectedLight = nullptr;
    SelectedFigure = nullptr;
    CameraPosition = Vector3{0.0f, 1000.0f, -1000.0f};
    DirectionDisplayFlags |= kDirectionAxisLimits;
    std::int16_t frames = 30;
    ReadIniShort("DIRECTION", "DefaultFrames", 30, &frames);
    scene->Length = frames;
    scene->RenderStart = 1.0f;
    scene->RenderEnd = static_cast<float>(frames);
    CurrentFrame = 1.0f;
    DirectionFrame = 1.0f;
}

// The first path, light and figure of the scene are the selected ones.
void SelectFirstSceneItems() {
    // The selections are simply the heads of the scene's lists, so a scene without figures leaves
    // SelectedFigure null.
    ChoreographyRecord* scene = GetChoreography();
    SelectedFigure = scene->Figures;
    SelectedLight = scene->Lights;
    SelectedPath = scene->Paths;
    DirectionDisplayFlags |= kDirectionAxisLimits;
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

// ClearScene calls this before it frees anything, because these windows hold on to figures and
// segments that are about to go.
void CloseFigureWindows() {
    for (const std::uint16_t kind :
         {kKindSpine, kKindMuscle, kKindSculpt, kKindSkeletal, kKindCharacter})
        ForEachDocumentWindow(kind, nullptr, nullptr, CloseFigureWindow);
}

// Returns 1 to go on and 0 to stop at the first match. An object can be registered before Create
// has made its window, and such an object is passed over.
int FindFirstDirection(Window* object, void* found) {
    if (!win::IsWindow(object->window)) {
        return 1;
    }
    *static_cast<DirectionWindow**>(found) = static_cast<DirectionWindow*>(object);
    return 0;
}

} // namespace

// Changes are kept in two places, a bit for the scene and marks on its figures, so a changed
// figure alone is enough to bring up the save prompt.
bool SceneChanged() {
    return (ChoreographyChanged & kChoreographyModified) != 0 ||
           AnyFigureChanged(GetChoreography()->Figures);
}

void ForgetSceneChanges() {
    // Clears the one bit and keeps the others, such as the pending repose.
    ChoreographyChanged &= static_cast<std::uint8_t>(~kChoreographyModified);
    ClearFiguresChanged(GetChoreography()->Figures);
}

DirectionWindow::DirectionWindow() {
    kind = kKindDirection;
    std::snprintf(menuName, sizeof menuName, "%s", "MenuDirect");
    windowMenuIndex = 2;
    // The controls are made afresh each time the panels show; see ShowPanels.
    toolsPanel = PanelSpec{nullptr,           kToolsPanelWidth,  kToolsPanelHeight,
                           kHideToolsText,    kShowToolsText,    kToolsPanelCommand,
                           kToolsPanelCommand};
    infoPanel = PanelSpec{nullptr,          kInfoPanelWidth,  kInfoPanelHeight,
                          kHideInfoText,    kShowInfoText,    kInfoPanelCommand,
                          kInfoPanelCommand};
    attributesPanel = PanelSpec{nullptr,
                                kAttributesPanelWidth,
                                kAttributesPanelHeight,
                                kHideAttributesText,
                                kShowAttributesText,
                                kAttributesPanelCommand,
                                kAttributesPanelCommand};
}

// The scene is shared, so this empties it for every direction window and not just for this one.
void DirectionWindow::ClearDocument() {
    ClearScene();
}

// A No answer leaves the change marks in place; OnClose drops them afterwards through
// ForgetSceneChanges.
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
    // While another direction window still shows the scene nothing can be lost, so this one goes
    // without a question. Only the last one asks and clears the scene.
    if (!IsOnlyOfKind()) {
        DestroyMdiChild(window);
        return;
    }
    SnoozeCursor();
    if (!CanClose()) {
        WakeUpCursor();
        return;
    }
    // Must come before ClearDocument, because it walks the scene's figures to clear their marks.
    ForgetSceneChanges();
    // The editors of the scene's sets go with its last window, before the sets do.
    CloseChannelWindows();
    ClearDocument();
    WakeUpCursor();
    DestroyMdiChild(window);
    // The remaining document windows close only once the user has agreed and the scene is gone; a
    // Cancel above returns before any window is touched.
    CloseAllDocumentWindows();
}

void DirectionWindow::OnSize() {
    DocumentView::OnSize();
    LayoutCameraFrame(*this, cameraFrame, ToolMode);
}

void DirectionWindow::GetModeHelp(String* help) {
    // Only the listed modes have a help string. Any other mode gets a single space, so a mode
    // added elsewhere shows no help until it is listed here too.
    switch (ToolMode) {
    case 1:
    case 2:
    case 3:
    case 5:
    case 9:
    case 10:
    case 11:
    case 14:
    case 19:
    case 20:
    case 25:
    case 26:
        *help = ResString(static_cast<std::uint16_t>(kModeHelpStart + ToolMode));
        return;
    default:
        *help = String(" ");
        return;
    }
}

int DirectionWindow::Draw(int) {
    ChoreographyRecord* scene = GetChoreography();
    // A minimized window or a scene without a camera counts as drawn, so the caller sees 1 and not
    // a failure.
    if ((sizeFlags & kSizeMinimized) != 0 || scene->Camera == nullptr) {
        return 1;
    }
    // CurrentFrame is shared working state, so the direction windows' own frame is put into it
    // before anything is posed.
    CurrentFrame = DirectionFrame;
    FillClient(0);
    // The picture goes on after the fill and before the scene, so that it lies behind the paths
    // and figures.
    DrawTemplateImage();
    // The drawing below takes its canvas and context from this scope, which therefore has to live
    // until the drawing is done.
    ViewDrawScope scope(*this);
    SceneDrawing drawing{*this, cameraFrame, scope.Context().canvas, scope.Context(), *scene};
    drawing.selectedLight = SelectedLight;
    drawing.aborted = UserAborted;
    drawing.busy = [](bool on) { on ? SnoozeCursor() : WakeUpCursor(); };
    const bool drawn = DrawDirectionScene(drawing);
    // Running out of memory while posing is reported here, apart from the result, which only says
    // whether the scene was drawn.
    if (drawing.poseResult == kPoseOutOfMemory) {
        MessageBoxById(kProductCaption, kLowMemoryMessage, kBoxInformation);
    }
    return drawn ? 1 : 0;
}

int DirectionWindow::RecordUndo(int kind) {
    RecordPathUndo(static_cast<std::int16_t>(kind));
    return 1;
}

int DirectionWindow::Undo() {
    // When there was nothing to undo the scene is not marked as changed and no window is redrawn.
    if (UndoPathEdit(*GetChoreography())) {
        SetModified(true);
        RefreshSiblingViews(0);
        RefreshPointFields();
    }
    return 1;
}

float* DirectionWindow::CurrentFramePtr() {
    // One frame serves all direction windows, so a caller that writes through this pointer moves
    // every one of them.
    return &DirectionFrame;
}

void DirectionWindow::InvalidateModel() {
    // Only sets a flag; no figure is posed here.
    ChoreographyChanged |= kChoreographyRepose;
}

int DirectionWindow::PrepareFrame(int, int) {
    CurrentFrame = DirectionFrame;
    return 1;
}

// Clearing touches only the modified bit. Setting it also drops the fresh mark and works out the
// scene's length again, rounded to the nearest frame, so 45.6 becomes 46. Edits that change timing
// should go through here, or Length goes stale.
void DirectionWindow::SetModified(bool changed) {
    if (!changed) {
        ChoreographyChanged &= static_cast<std::uint8_t>(~kChoreographyModified);
        return;
    }
    ChoreographyChanged |= kChoreographyModified;
    ChoreographyChanged &= static_cast<std::uint8_t>(~kChoreographyFresh);
    GetChoreography()->Length = static_cast<std::int16_t>(std::lround(ComputeChoreographyLength()));
}

bool DirectionWindow::OwnsChannelWindow(View* channelWindow) {
    // The cast is unchecked: the caller must pass a channel window and no other kind of view.
    return static_cast<ChannelWindow*>(channelWindow)->OwnerKind() == kKindDirection;
}

bool DirectionWindow::AttributeSwatchColour(std::uint16_t id, std::uint32_t* colour) {
    return DirectionSwatchColour(id, colour);
}

bool DirectionWindow::ShowsSameData(Window*) {
    // All direction windows show the same scene, so the other window is not looked at.
    return true;
}

::TemplateImage* DirectionWindow::TemplateImage() {
    if (viewNumber == kViewCamera) {
        return &CameraTemplateImage;
    }
    // The array has places for views 0 to 5 only; a higher view number gets null, meaning no
    // picture.
    return viewNumber <= kViewBottom ? &DirectionTemplateImages[viewNumber] : nullptr;
}

int DirectionWindow::DrawFrame(int build) {
    ChoreographyRecord& scene = *GetChoreography();
    // Marks the figures for posing again, since the frame driver has moved CurrentFrame since the
    // last picture.
    InvalidateModel();
    SetupDirectionView(*this, scene, SelectedLight);
    const std::uint16_t options = RenderOptionsInUse(ToolMode);
    // With neither the z-buffer nor the ray tracer in use there is nothing to prepare, and that
    // counts as success.
    if ((options & (kRenderZBuffer | kRenderRayTrace)) == 0)
        return 1;
    // The background is drawn before the figures are posed and drawn over it.
    if ((options & kRenderZBuffer) != 0)
        DrawZBufferBackground(this);
    ViewDrawScope scope(*this);
    const std::int16_t result = PoseSceneForRender(scene, scope.Context(), build != 0);
    if (result == kPoseOutOfMemory)
        MessageBoxById(kProductCaption, kLowMemoryMessage, kBoxInformation);
    // Any nonzero pose result fails the frame, but only running out of memory shows a message.
    if (result != 0)
        return 0;
    if ((options & kRenderRayTrace) != 0)
        UpdateParticlesToFrame(scene, scene.Figures, CurrentFrame);
    return 1;
}

void DirectionWindow::Render() {
    const bool rendered = RenderAnimation(this);
    // The tool button is released whether or not the render succeeded.
    UncheckButton(ButtonBarWindow(), kRenderTool);
    // The tests run left to right, so playing is tried only after a finished render to AVI or
    // QuickTime, and the message appears only when that playing fails.
    if (rendered && (OutputFormat == kOutputAvi || OutputFormat == kOutputQt) &&
        !PlayRenderedAnimation(GetChoreography()->OutputName, OutputFormat))
        MessageBoxById(kProductCaption, kUnrecognizableFile, kBoxExclamation);
    PendingUndoKind = 0;
}

float DirectionWindow::StartFrame() {
    return GetChoreography()->RenderStart;
}

float DirectionWindow::EndFrame() {
    return GetChoreography()->RenderEnd;
}

// The callers here register the object first and take it out of the registry again when this
// returns false. The child is made with a blank title, which UpdateTitle then fills from the view
// and the scene's name.
bool DirectionWindow::Create(int left, int top, int width, int height, int showCommand) {
    kind = kKindDirection;
    SelectItemsOnSelectedPath(*GetChoreography());
    const win::HWND child =
        CreateMdiChild(DirectClassName(), "", left, top, width, height, showCommand);
    if (child == nullptr) {
        return false;
    }
    SelectPenColor(win::RGB(255, 255, 255));
    UpdateTitle();
    return true;
}

void DirectionWindow::SetDefaultView() {
    // Each view number remembers its own zoom, so all of them are reset; otherwise switching views
    // would bring back an old one.
    for (float& saved : savedZoom) {
        saved = kNewZoom;
    }
    birdsEyeAngles = Vector3{30.0f, 0.0f, 30.0f};
    viewNumber = kViewTop;
    focalLength = 0.0f;
    SetViewRotation(kViewTop);
    panX = 0.0f;
    panY = 0.0f;
    verticalScale = 1.0f;
    zoom = kNewZoom;
    // The grid spacing is shared, so giving one window its default view sets the spacing to 200
    // for all direction windows.
    DirectionGridSpacing = 200.0f;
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
    // The result stays null when no registered direction window has a real window yet.
    ForEachWindow(kKindDirection, nullptr, &found, FindFirstDirection);
    return found;
}

void SendDirectionCommand(std::uint16_t command) {
    if (DirectionWindow* direction = FindDirectionWindow(); direction != nullptr) {
        direction->SendCommand(command);
        return;
    }
    // This object is never registered and has no window, and it is destroyed when the function
    // returns, so a command run through it must not keep a pointer to it.
    DirectionWindow temporary;
    temporary.SendCommand(command);
}

void RetitleDirectionWindows() {
    ForEachWindow(kKindDirection, nullptr, nullptr, [](Window* object, void*) {
        // UpdateTitle sets the text of a real window, so objects still waiting for Create are
        // skipped; they get their title there.
        if (win::IsWindow(object->window)) {
            static_cast<DirectionWindow*>(object)->UpdateTitle();
        }
        return 1;
    });
}

void ClearScene() {
    SnoozeCursor();
    // No window may be left showing a figure that goes.
    CloseFigureWindows();
    FreeImageCache();
    FreeAllMaterials();
    ClearSceneRecord();
    // Buffered surfaces point at the scene's materials.
    ClearSurfacePasteBuffer();
    ClearSegmentPasteBuffer();
    WakeUpCursor();
}

void ResetScene(DirectionWindow* window) {
    for (::TemplateImage* picture :
         {&DirectionTemplateImages[0], &DirectionTemplateImages[1], &DirectionTemplateImages[2],
          &DirectionTemplateImages[3], &DirectionTemplateImages[4], &DirectionTemplateImages[5],
          &CameraTemplateImage}) {
        // The memory DC goes before the bitmap, because GDI does not delete a bitmap that is still
        // selected into a DC.
        picture->ReleaseMemoryDc();
        FreeImageDib(&picture->bitmap);
        picture->fileName = String();
    }
    window->ClearDocument();
    LogMemoryTotal();
    // These pointers led into the scene just cleared and would dangle if they were kept.
    DirectionDisplayFlags &= ~kDirectionCurrentPointMarked;
    CurrentPathPoint = nullptr;
    SelectedFigure = nullptr;
    SelectedPath = nullptr;
    // Clearing the mark skips the length calculation, which only a real change runs.
    window->SetModified(false);
    DefaultSurface.color[0] = 0.3f;
    DefaultSurface.color[1] = 0.2f;
    DefaultSurface.color[2] = 1.0f;
    for (float& ambiance : DefaultSurface.ambiance) {
        ambiance = 0.2f;
    }
    DirectionFrame = 1.0f;
}

bool SaveChangedFigures(Figure* first) {
    bool saved = true;
    // A failure is remembered but does not stop the loop, so one figure that cannot be written
    // does not keep the others from being saved.
    for (Figure* f = first; f != nullptr; f = f->nextFigure) {
        if (IsFigureChanged(f) && !SaveFigure(f)) {
            saved = false;
        }
        // Every changed action of the script, as the skeletal window's Save writes it: the
        // figure's own and those of its sub-figures beside their files.
        ForEachScriptEntry(f->actionScript, [&](ActionEntry* e) {
            // Tests the cheap conditions first: SaveAction runs only for an entry that is changed
            // and is not a tween.
            if ((e->flags & kActionEntryChanged) != 0 && !e->IsTween() && !SaveAction(f, e)) {
                saved = false;
            }
        });
    }
    return saved;
}

// The object is visible to window walks as soon as it is linked to its node, before it has a
// window, which is why the walks here test IsWindow. The caller must go on to Create or unregister
// it.
DirectionWindow* RegisterDirectionWindow() {
    WindowNode* node = RegisterWindow();
    if (node == nullptr) {
        return nullptr;
    }
    auto* window = new DirectionWindow;
    if (window == nullptr) {
        RemoveWindowNode(node);
        return nullptr;
    }
    node->object = window;
    return window;
}

std::int16_t NewChoreography() {
    CloseAllDocumentWindows();
    DirectionWindow* window = RegisterDirectionWindow();
    if (window == nullptr) {
        return kResultOutOfMemory;
    }
    ResetScene(window);
    GetChoreography()->FileName = String("");
    NewChoreographyDefaults(window);
    if (CreateDefaultSceneObjects()) {
        // Making the default objects is not an edit by the user, so the new scene starts out
        // unchanged.
        window->SetModified(false);
        SetRenderChoreography(GetChoreography());
    } else {
        // The view stays empty without a camera; nothing is said.
        window->ClearDocument();
    }
    if (!window->Create(win::CW_USEDEFAULT, win::CW_USEDEFAULT, win::CW_USEDEFAULT,
                        win::CW_USEDEFAULT, NewMdiChildShowMode())) {
        // The scene stays as it was set up; only the object without a window is removed.
        UnregisterWindow(window);
        return kResultWindowNotCreated;
    }
    win::SetFocus(FrameWindow());
    SetCursorByName("WakeUp");
    return 0;
}

std::int16_t OpenChoreography() {
    String name;
    // The file is chosen before anything is closed, so cancelling returns 111 and leaves the open
    // scene untouched.
    if (PromptOpenFileNameFromFrame(kOpenChoreographyTitle, kChoreographyFilter, &name, "cho",
                                    "CHO") == 0) {
        return kResultNoFile;
    }
    CloseAllDocumentWindows();
    // Not registered yet: at first this object only serves to read the file, whose window block
    // may create direction windows of its own.
    auto* window = new DirectionWindow;
    if (window == nullptr) {
        return kResultOutOfMemory;
    }
    ResetScene(window);
    SnoozeCursor();
    GetChoreography()->FileName = name;
    window->InvalidateModel();
    SetRenderChoreography(GetChoreography());
    // Must be set before the read, because a window restored from the file clears it.
    NoDirectionWindowRestored = true;
    if (!OpenChoreographyIntoWindow(window)) {
        // Nothing of a file that cannot be read stays: not the windows its block made, nor
        // half of its scene.
        CloseAllDocumentWindows();
        ResetScene(window);
        GetChoreography()->FileName = String("");
        WakeUpCursor();
        delete window;
        return kResultCannotLoad;
    }
    EnsureFigureChannelSets(GetChoreography()->Figures);
    // Comes after the channel sets are completed, so that loading does not leave the scene marked
    // as changed.
    window->SetModified(false);
    // No window came from the file, so the reading object is registered and given the default
    // view. Otherwise the restored windows keep their own views and the object is deleted.
    if (NoDirectionWindowRestored) {
        WindowNode* node = RegisterWindow();
        if (node == nullptr) {
            delete window;
            WakeUpCursor();
            return kResultOutOfMemory;
        }
        // The object read the file; now it becomes the window.
        node->object = window;
        SelectFirstSceneItems();
        window->SetDefaultView();
        if (!window->Create(win::CW_USEDEFAULT, win::CW_USEDEFAULT, win::CW_USEDEFAULT,
                            win::CW_USEDEFAULT, NewMdiChildShowMode())) {
            UnregisterWindow(window);
            WakeUpCursor();
            return kResultWindowNotCreated;
        }
    } else {
        delete window;
        // Only the selection is set here; calling SetDefaultView as well would be pointless on an
        // object already deleted.
        SelectFirstSceneItems();
    }
    win::SetFocus(FrameWindow());
    WakeUpCursor();
    SetCursorByName("WakeUp");
    return 0;
}

// Opens one more view on the current scene. Unlike NewChoreography it neither closes windows nor
// resets the scene.
std::int16_t NewDirectionWindow() {
    DirectionWindow* window = RegisterDirectionWindow();
    if (window == nullptr) {
        return kResultOutOfMemory;
    }
    window->SetDefaultView();
    if (!window->Create(win::CW_USEDEFAULT, win::CW_USEDEFAULT, win::CW_USEDEFAULT,
                        win::CW_USEDEFAULT, NewMdiChildShowMode())) {
        UnregisterWindow(window);
        return kResultWindowNotCreated;
    }
    return 0;
}

bool SaveChoreography() {
    SaveActiveActionWindow();
    // An unnamed scene must get a name first. If none is given the function returns false before
    // any figure or scene file is written here.
    if (GetChoreography()->FileName.Length() == 0) {
        if (!NameNewChoreography()) {
            return false;
        }
        RetitleDirectionWindows();
    }
    const String name = GetChoreography()->FileName;
    SnoozeCursor();
    bool saved = true;
    if (AnyFigureChanged(GetChoreography()->Figures)) {
        saved = SaveChangedFigures(GetChoreography()->Figures);
    }
    // The write stands on the left of the && so that it runs even when a figure failed. The result
    // is still false then, so the scene keeps its modified mark and CanClose keeps the window
    // open.
    saved = WriteChoreographyFile(name) && saved;
    WakeUpCursor();
    if (saved) {
        // A save can also run with no direction window open, and then the modified bit is cleared
        // directly.
        if (DirectionWindow* direction = FindDirectionWindow(); direction != nullptr) {
            direction->SetModified(false);
        } else {
            ChoreographyChanged &= static_cast<std::uint8_t>(~kChoreographyModified);
        }
    }
    return saved;
}

bool SaveChoreographyAs() {
    SaveActiveActionWindow();
    if (!SaveChoreographyAsFile()) {
        return false;
    }
    // Every title carries the scene's file name, so all direction windows are retitled and not
    // just the active one.
    RetitleDirectionWindows();
    if (DirectionWindow* direction = FindDirectionWindow(); direction != nullptr) {
        direction->SetModified(false);
    }
    return true;
}
