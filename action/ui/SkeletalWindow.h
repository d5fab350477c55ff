#pragma once
// The skeletal window: the document window in which the user poses a figure frame by frame
// and so makes an action. Every pose change keys the skeletal channels of the touched
// segment at the current frame. It is a character window of kind 6 on the figure's edit
// state, and it shares the action edit state of its (figure, action entry) pair with every
// other skeletal, muscle and spine window on that entry; the figure's inverse kinematics is
// shared by all of them.
//
// A skeletal window is opened on an entry of a figure's action script (the Script dialog's
// Edit and a new action, New Window, Twin and Quad View), or rebuilt from a choreography
// file's window block or from a snapshot.

#include "action/SkeletalDrags.h"
#include "figure/ui/CharacterWindow.h"

#include <cstdint>
#include <cstdio>

class Figure;
class Segment;
struct ActionEditState;
struct ActionEntry;
struct WindowStateRecord;

// The skeletal window's mouse modes besides the character window's.
inline constexpr std::int16_t kModeMarkWheel = 4;
inline constexpr std::int16_t kModeSkeletalEdit = 11;
inline constexpr std::int16_t kModeMarkStride = 24;

// The controls of its button bar, Tools panel and Info panel.
namespace skeletal {
inline constexpr std::uint16_t kNewTool = 10701;
inline constexpr std::uint16_t kOpenTool = 10702;
inline constexpr std::uint16_t kSaveTool = 10703;
inline constexpr std::uint16_t kZoomTool = 10611;
inline constexpr std::uint16_t kMoveTool = 10612;
inline constexpr std::uint16_t kTurnTool = 10613;
inline constexpr std::uint16_t kViewList = 10614;
inline constexpr std::uint16_t kPreviewTool = 10620;
inline constexpr std::uint16_t kRenderTool = 10621;
inline constexpr std::uint16_t kPlayTool = 10010;
inline constexpr std::uint16_t kSkeletalViewTool = 10001;
inline constexpr std::uint16_t kMuscleViewTool = 10002;
inline constexpr std::uint16_t kSpineViewTool = 10003;
inline constexpr std::uint16_t kRenderStartField = 10625;
inline constexpr std::uint16_t kRenderEndField = 10626;
inline constexpr std::uint16_t kPreviousKeyTool = 10631;
inline constexpr std::uint16_t kPreviousFrameTool = 10632;
inline constexpr std::uint16_t kFrameField = 10633;
inline constexpr std::uint16_t kNextFrameTool = 10634;
inline constexpr std::uint16_t kNextKeyTool = 10635;

inline constexpr std::uint16_t kEditTool = 10650;
inline constexpr std::uint16_t kAnchorTool = 10651;
inline constexpr std::uint16_t kStrideTool = 10652;
inline constexpr std::uint16_t kWheelTool = 10653;
inline constexpr std::uint16_t kEditSegmentTool = 10654;
inline constexpr std::uint16_t kLockTool = 10655;
inline constexpr std::uint16_t kChannelTool = 10656;
inline constexpr std::uint16_t kScaleTool = 10657;
inline constexpr std::uint16_t kRotateTool = 10658;
inline constexpr std::uint16_t kTranslateTool = 10659;

inline constexpr std::uint16_t kTranslateAxisX = 10660;
inline constexpr std::uint16_t kTranslateFieldX = 10663;
inline constexpr std::uint16_t kScaleAxisX = 10670;
inline constexpr std::uint16_t kScaleFieldX = 10673;
inline constexpr std::uint16_t kRotateAxisLatitude = 10680;
inline constexpr std::uint16_t kLatitudeField = 10683;
inline constexpr std::uint16_t kRollField = 10684;
inline constexpr std::uint16_t kLongitudeField = 10685;
inline constexpr std::uint16_t kSegmentList = 10690;
inline constexpr std::uint16_t kVisibilityButton = 10695;
inline constexpr std::uint16_t kBoundButton = 10696;
inline constexpr std::uint16_t kVectorButton = 10697;
inline constexpr std::uint16_t kCurvedButton = 10698;
inline constexpr SegmentInfoIds kSkeletalInfoIds = {
    kTranslateAxisX,   kScaleAxisX,  kRotateAxisLatitude, kSegmentList,
    kVisibilityButton, kBoundButton, kVectorButton,       kCurvedButton};
} // namespace skeletal

// Made the first time they are asked for; every skeletal window shares them.
ControlSpec* SkeletalButtonBarTable();
ControlSpec* SkeletalToolsTable();
ControlSpec* SkeletalInfoTable();

class SkeletalWindow : public CharacterWindow {
public:
    SkeletalWindow();

    void OnButtonDown() override;
    void OnButtonUp() override;
    void OnMouseMove() override;
    void OnKeyDown(std::uint16_t virtualKey) override;
    void OnCommand(WinMessage* message) override;
    void GetModeHelp(String* help) override;
    int Draw(int force) override;
    void Cleanup() override;
    int Undo() override;
    int RecordUndo(int kind) override;
    float* CurrentFramePtr() override;
    void InvalidateModel() override;
    int PrepareFrame(int hint, int force) override;
    void SetModified(bool changed) override;
    ActionEntry* CurrentAction() override;
    void ChannelChanged() override;
    ActionEditState* ActionState() override;
    bool ShowsSameData(Window* other) override;
    // The channel editors this window's action edit state opened.
    bool OwnsChannelWindow(View* channelWindow) override;
    win::LONG_PTR PreferencesDialog(WinMessage* message) override;
    void FillButtonBar() override;
    void FillToolsPanel() override;
    void FillInfoPanel() override;
    void Render() override;
    float StartFrame() override;
    float EndFrame() override;
    void ShowPanels() override;
    void RefreshPanels() override;
    void HidePanels() override;
    void WriteState(std::FILE* file) override;
    void CaptureState(WindowStateRecord* record) override;
    void ViewChanged(std::uint16_t view) override;
    void SelectionChanged() override;
    int UpdateView(Segment* segment, int hint, int colourMode) override;

    // The translate, scale and rotate boxes of the Info panel from the selected segment's
    // pose at the current frame ("%.2f"; 0 with nothing selected).
    void ShowValueBoxes();
    // Draws or hides the skeleton in this window.
    void DrawSkeletonHere(int mode);
    // The same in every skeletal window of the figure.
    void DrawSkeletonEverywhere(int mode);
    void DrawChainEverywhere(int mode);
    // The selected segment's branch erased (hint 1 colour 2) or drawn again in every
    // skeletal window of the figure.
    void HideSegment(Segment* segment);
    void ShowSegment(Segment* segment);
    // Every window of the figure drawn anew.
    void RedrawFigureWindows();

    // The figure (or sub-figure) that holds the selected segment, and the shared state.
    Figure* selectedFigure = nullptr;
    ActionEditState* actionState = nullptr;
    // A copy the render command draws frames with: no skeleton, no stride marks.
    bool renderCopy = false;

protected:
    bool OpenLayoutWindow(std::uint16_t view) override;

private:
    void RunCommand(std::uint16_t command, std::uint16_t code);
    bool RunMenuCommand(std::uint16_t command);
    bool RunActionCommand(std::uint16_t command);
    bool RunToolCommand(std::uint16_t command, std::uint16_t code);
    bool RunPanelCommand(std::uint16_t command, std::uint16_t code);
    void BackToEdit();
    void EnterMode(std::uint16_t button, std::int16_t mode, const char* cursor);
    bool RequireAxes(std::uint32_t axes);
    void PressButton(std::uint16_t id);
    void PressOnce(std::uint16_t id);
    void ToggleButtonAndRun(std::uint16_t id);

    // The frame commands.
    void SetFrame(float frame);
    void StepToKey(bool next);
    void TakeRenderRange();
    void TakeTranslateBoxes(std::uint16_t id);
    void TakeScaleBox(std::uint16_t id);
    void TakeRotateBoxes(std::uint16_t id);
    // After keys changed: channel editors, SetModified, sibling views.
    void KeysChanged();
    void CopyFrame();
    void PasteFrame();
    void DeleteFrameKeys();
    void OpenFrame();
    void InsertOrDeleteFrames(bool insert);
    void SaveActionAs();
    void ResetChannelEditors(std::int16_t ownerKind);
    void SwitchToModelView(bool muscle);
    void OpenChannelEditor();
    void ShowRenderFields();
    void ShowFrameField();

    // The mouse.
    void FollowMouse();
    void HandleButtonDown();
    void HandleDragLoop(IkHandle* handle);
    void HandleMouseMove();
    void HandleButtonUp();
    void ToggleHandleLockAtMouse();
    void TranslateButtonDown();
    void TranslateMouseMove();
    void RotateButtonDown();
    void RotateMouseMove();
    void ScaleButtonDown();
    void ScaleMouseMove();
    void EndKeyedDrag();
    void MarkButtonDown();
    void MarkMouseMove();
    void MarkButtonUp();
    void NudgeSelected(int dx, int dy);
    // One message of a drag's loop, taken off the queue and handled; waits for one when none
    // is there. False when the program is to end.
    bool DispatchOneMessage();

    bool buttonHeld = false;
    HandleDrag handleDrag;
    SkeletalTranslate translateDrag;
    RotateDrag rotateDrag;
    ScaleDrag scaleDrag;
    // The segment whose branch is drawn again at the end of a handle drag.
    Segment* pendingSegment = nullptr;
    bool endMark = false;
    std::int32_t lastRedraw = 0;
    bool modelsShown = false;
};

// Result codes: 0, 106 the window was not made, 107 out of memory.
inline constexpr std::int16_t kSkeletalWindowNotCreated = 106;
inline constexpr std::int16_t kSkeletalOutOfMemory = 107;

// A window object in the registry, its window still to be made; null without memory.
SkeletalWindow* RegisterSkeletalWindow();
// A new skeletal window on the figure and the entry of its script, zoomed to fit.
std::int16_t OpenSkeletalWindow(Figure* figure, ActionEntry* entry);
// The same in the view, drawing held back and not yet fitted; null when it was not made.
SkeletalWindow* OpenSkeletalWindowWithView(Figure* figure, ActionEntry* entry, float frame,
                                           std::uint16_t view);
// Gives the window its figure, the figure's edit state (made when it has none), the entry's
// action edit state (shared when another window edits the entry), the figure's inverse
// kinematics and its MDI child. False when memory runs out or the child is not made.
bool InitSkeletalWindow(SkeletalWindow* window, Figure* figure, int x, int y, int width,
                        int height, int showMode, ActionEntry* entry, float frame);
// The same without the MDI child, for a window that takes over another's.
bool PrepareSkeletalWindow(SkeletalWindow* window, Figure* figure, ActionEntry* entry, float frame);
// The skeletal window's pen: cyan, red being the low byte.
inline constexpr win::COLORREF kSkeletalPenColour = 0xFFFF00;
// "SKELETAL: [figure] view action": the figure file's and the action file's base names and
// the view's name (none for a view without one).
void SetSkeletalTitle(SkeletalWindow& window);
// Every skeletal window of the window's state titled again.
void RetitleActionWindows(SkeletalWindow& window);
// Closes every skeletal, muscle and spine window on the entry.
void CloseActionWindows(const ActionEntry* entry);
// The channel editors of the window's action edit state, of the owner kind (0: any), let go
// of their current key and selection and are drawn again.
void RefreshActionChannelWindows(SkeletalWindow& window, std::int16_t ownerKind);
// The same for the editors of any window of the action state.
void RefreshStateChannelWindows(const ActionEditState* state, std::int16_t ownerKind);

// The window of the block's remaining lines (the kind line was read), or of the record; null
// when a line is short, the figure or its entry does not exist, their names differ
// (snapshots) or the window cannot be made.
SkeletalWindow* RestoreSkeletalWindow(std::FILE* file);
SkeletalWindow* RestoreSkeletalWindowFromRecord(const WindowStateRecord* record);
