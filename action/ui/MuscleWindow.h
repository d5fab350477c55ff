#pragma once
// The muscle window: the model window in which the user animates one segment's model for one
// action. Any control point can be moved from rest and have its bias changed; each change is
// keyed at the window's frame into the point's muscle channels, and the window shows the
// segment's display copy deformed by the action at that frame.
//
// It is window kind 7 of the model-window family: views, drawing, selection, groups, pivot,
// pan, zoom and turn are the model window's; commands, keys, mouse, panels and undo are its
// own. It shares the segment's edit state with every model window of the segment, the action
// edit state with every skeletal, muscle and spine window of the action entry, and a spine
// point cell (the spine window's current spine point) with the muscle and spine windows of
// the same segment and entry.
//
// A skeletal, muscle or spine window turns into one of the others in place: a new object of
// the other class takes over the same MDI child, its state made before it takes over, and
// the old object goes.

#include "action/MuscleEdit.h"
#include "sculpt/ui/ModelWindow.h"

#include <cstdint>
#include <cstdio>

class SkeletalWindow;
class SpineWindow;
struct ActionEditState;
struct ActionEntry;
struct WindowStateRecord;

// The controls of the button bar, Tools and Info panels, by what they do; the muscle and spine
// windows number them apart.
struct ActionModelControls {
    std::uint16_t zoom, move, turn, viewList, preview, render;
    std::uint16_t renderStart, renderEnd, previousKey, previousFrame, frame, nextFrame, nextKey;
    std::uint16_t edit, scale, rotate, editSegment, channel;
    // Move X, Y, Z, scale X, Y, Z, rotate X, Y, Z, in SculptFlags bit order.
    std::uint16_t limits[9];
    std::uint16_t position[3];
    std::uint16_t scaleFields[3];
    std::uint16_t rotateFields[3];
    std::uint16_t segmentList;
};

namespace muscle {
inline constexpr std::uint16_t kNewTool = 10701;
inline constexpr std::uint16_t kOpenTool = 10702;
inline constexpr std::uint16_t kSaveTool = 10703;
inline constexpr std::uint16_t kPlayTool = 10010;
inline constexpr std::uint16_t kSkeletalViewTool = 10001;
inline constexpr std::uint16_t kMuscleViewTool = 10002;
inline constexpr std::uint16_t kSpineViewTool = 10003;
inline constexpr std::uint16_t kZoomTool = 10311;
inline constexpr std::uint16_t kMoveTool = 10312;
inline constexpr std::uint16_t kTurnTool = 10313;
inline constexpr std::uint16_t kViewList = 10314;
inline constexpr std::uint16_t kAddGroupTool = 10320;
inline constexpr std::uint16_t kRemoveGroupTool = 10321;
inline constexpr std::uint16_t kGroupList = 10322;
inline constexpr std::uint16_t kPreviewTool = 10330;
inline constexpr std::uint16_t kRenderTool = 10331;
inline constexpr std::uint16_t kRenderStartField = 10335;
inline constexpr std::uint16_t kRenderEndField = 10336;
inline constexpr std::uint16_t kPreviousKeyTool = 10341;
inline constexpr std::uint16_t kPreviousFrameTool = 10342;
inline constexpr std::uint16_t kFrameField = 10343;
inline constexpr std::uint16_t kNextFrameTool = 10344;
inline constexpr std::uint16_t kNextKeyTool = 10345;
inline constexpr std::uint16_t kEditTool = 10349;
inline constexpr std::uint16_t kPivotTool = 10350;
inline constexpr std::uint16_t kGroupTool = 10351;
inline constexpr std::uint16_t kHideTool = 10352;
inline constexpr std::uint16_t kScaleTool = 10353;
inline constexpr std::uint16_t kRotateTool = 10354;
inline constexpr std::uint16_t kEditSegmentTool = 10355;
inline constexpr std::uint16_t kChannelTool = 10357;
inline constexpr std::uint16_t kPreviousSplineTool = 10360;
inline constexpr std::uint16_t kPointNumberField = 10361;
inline constexpr std::uint16_t kNextSplineTool = 10362;
inline constexpr std::uint16_t kTranslateLimitX = 10363;
inline constexpr std::uint16_t kPositionFieldX = 10366;
inline constexpr std::uint16_t kAlphaTool = 10370;
inline constexpr std::uint16_t kGammaTool = 10371;
inline constexpr std::uint16_t kMagnitudeTool = 10372;
inline constexpr std::uint16_t kAlphaField = 10373;
inline constexpr std::uint16_t kGammaField = 10374;
inline constexpr std::uint16_t kMagnitudeField = 10375;
inline constexpr std::uint16_t kScaleLimitX = 10378;
inline constexpr std::uint16_t kScaleFieldX = 10381;
inline constexpr std::uint16_t kRotateLimitX = 10385;
inline constexpr std::uint16_t kRotateFieldX = 10388;
inline constexpr std::uint16_t kSegmentList = 10391;

// Menu commands of "MenuMuscle".
inline constexpr std::uint16_t kUndoCommand = 1212;
inline constexpr std::uint16_t kCutCommand = 1213;
inline constexpr std::uint16_t kCopyCommand = 1214;
inline constexpr std::uint16_t kPasteCommand = 1216;
inline constexpr std::uint16_t kDeleteCommand = 1218;
inline constexpr std::uint16_t kComplementPointCommand = 1220;
inline constexpr std::uint16_t kComplementSplineCommand = 1222;
inline constexpr std::uint16_t kGroupConnectedCommand = 1224;
inline constexpr std::uint16_t kComplementAllCommand = 1226;
inline constexpr std::uint16_t kDeselectAllCommand = 1228;
inline constexpr std::uint16_t kSelectAllCommand = 1230;
inline constexpr std::uint16_t kClearCommand = 1240;
inline constexpr std::uint16_t kSaveCommand = 1244;
inline constexpr std::uint16_t kOpenFrameCommand = 1246;
inline constexpr std::uint16_t kSaveFrameCommand = 1248;
inline constexpr std::uint16_t kNewWindowCommand = 1260;
inline constexpr std::uint16_t kCloseCommand = 1262;
} // namespace muscle

// Commands both windows share.
namespace action_window {
inline constexpr std::uint16_t kChannelPrefsCommand = 1700;
inline constexpr std::uint16_t kDeleteFramesCommand = 1952;
inline constexpr std::uint16_t kInsertFramesCommand = 1954;
inline constexpr std::uint16_t kSaveAsCommand = 1955;
inline constexpr std::uint16_t kSaveActionCommand = 1956;
inline constexpr std::uint16_t kRevertCommand = 1958;
inline constexpr std::uint16_t kClearActionCommand = 1960;
inline constexpr std::uint16_t kTutorialsCommand = 1962;
inline constexpr std::uint16_t kQuadViewCommand = 1963;
inline constexpr std::uint16_t kTwinViewCommand = 1964;
inline constexpr std::uint16_t kSnapshotCommand = 1965;
inline constexpr std::uint16_t kViewSettingsCommand = 1966;
inline constexpr std::uint16_t kGlobalCommand = 1968;
inline constexpr std::uint16_t kTemplateCommand = 1970;
inline constexpr std::uint16_t kUsingHelpCommand = 1972;
inline constexpr std::uint16_t kContentsCommand = 1974;
inline constexpr std::uint16_t kInfoPanelCommand = 1976;
inline constexpr std::uint16_t kToolPanelCommand = 1978;
inline constexpr std::uint16_t kAboutCommand = 1980;
inline constexpr std::uint16_t kCloseAllCommand = 1988;
inline constexpr std::uint16_t kExitCommand = 1990;
inline constexpr std::uint16_t kSaveChoreographyAsCommand = 1992;
inline constexpr std::uint16_t kSaveChoreographyCommand = 1994;
inline constexpr std::uint16_t kOpenChoreographyCommand = 1996;
inline constexpr std::uint16_t kNewChoreographyCommand = 1998;
inline constexpr std::uint16_t kHelpModeCommand = 9987;
} // namespace action_window

// The spine point cell: the current spine point of the muscle and spine windows of one
// segment and action entry, a display point of the segment on its spine, or null.
struct SpinePointCell : PoolRecord {
    ControlPoint* point = nullptr;
};

// Made the first time they are asked for; every muscle window shares them.
ControlSpec* MuscleButtonBarTable();
ControlSpec* MuscleToolsTable();
ControlSpec* MuscleInfoTable();

class MuscleWindow : public ModelWindow {
public:
    MuscleWindow();

    void OnButtonDown() override;
    void OnButtonUp() override;
    void OnMouseMove() override;
    void OnKeyDown(std::uint16_t virtualKey) override;
    void OnCommand(WinMessage* message) override;
    bool CanClose() override;
    void GetModeHelp(String* help) override;
    int Draw(int hint) override;
    void Cleanup() override;
    int Undo() override;
    int RecordUndo(int kind) override;
    float* CurrentFramePtr() override;
    int PrepareFrame(int hint, int force) override;
    void SetModified(bool changed) override;
    ActionEntry* CurrentAction() override;
    void ChannelChanged() override;
    ActionEditState* ActionState() override;
    bool ShowsSameData(Window* other) override;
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
    bool OwnsChannelWindow(View* channelWindow) override;
    void CaptureState(WindowStateRecord* record) override;
    void ShowPointPosition(const Vector3* position) override;
    void ViewChanged(std::uint16_t view) override;
    void ShowCurrentPoint() override;
    void ShowPointNumber(std::int32_t number) override;
    void ShowAlpha(float value) override;
    void ShowGamma(float value) override;
    void ShowMagnitude(float value) override;
    std::uint16_t HideButtonId() const override;
    std::uint16_t GroupListId() const override;
    bool OpenLayoutWindow(std::uint16_t view) override;

    // "MUSCLE: [view] model action" ("SPINE" for the spine window).
    void UpdateTitle();
    virtual const ActionModelControls& Controls() const;

    // Draws this window's siblings, the spine windows of its data and the skeletal windows of
    // its action (a spine window: only the skeletal ones); its own matrix is current after.
    void RefreshRelatedWindows();
    // The window as the other kind on the same MDI child: 0, or 107 with this window as it was
    // when memory runs out.
    std::int16_t SwitchToSkeletalWindow();
    std::int16_t SwitchToSpineWindow();
    std::int16_t SwitchToMuscleWindow();
    // The frame of the action state, shown in the frame box; the rest as a frame change does.
    virtual void SetFrame(float frame);
    // The frame and render range boxes.
    void ShowFrameFields();
    // The position, scale and rotate boxes of the Info panel as a frame change leaves them.
    virtual void ShowTransformBoxes();
    // The channel editors this window's action state owns, of the owner kind (0: any), let
    // go of their keys.
    void ResetChannelEditors(std::int16_t ownerKind);

    // The shared state: the action edit state and the spine point cell.
    ActionEditState* actionState = nullptr;
    SpinePointCell* spineCell = nullptr;
    // A copy the render command draws frames with.
    bool renderCopy = false;

protected:
    // The commands both windows run alike; false for any other.
    bool RunSharedCommand(std::uint16_t command, std::uint16_t code);
    void RunCommand(std::uint16_t command, std::uint16_t code);
    // The commands of this kind of window beside the shared ones.
    virtual void RunKindCommand(std::uint16_t command, std::uint16_t code);
    // One step of the arrow keys: right (dx 1), left, up (dy 1) or down on the screen.
    virtual void ArrowKey(int dx, int dy);
    // An action never saved is saved whole (true then): its motion files are written with it.
    bool SavedWholeAction();
    // Asks whether to abandon the action's changes; on Yes the segment's motion is read again.
    void Revert();
    // The tool's mode after the axis check: message 259 and Edit without an enabled axis.
    bool AxisEnabled(std::uint32_t axes);
    // Presses the Edit tool and runs it.
    void BackToEdit();
    void EnterMode(std::uint16_t tool, std::int16_t mode, const char* cursor, std::uint16_t kind);
    // Shows, toggles or presses a control as a key does.
    void PressButton(std::uint16_t id);
    void ToggleButtonAndRun(std::uint16_t id);
    void PressOnce(std::uint16_t id);
    // The frame box's value, the render range boxes.
    void TakeFrameField();
    void TakeRenderRange();
    // The segment of the figure at the list's index for this window and every other muscle
    // (spine) window of its data.
    void ChangeSegment(std::int16_t index);
    // The drag bit and the capture, and their end: back to Edit.
    void BeginPress();
    void EndPress();
    // The modes both windows drive alike: pan, the render areas, turn and zoom. False for any
    // other mode.
    enum class MouseStep { kDown, kMove, kUp };
    bool ViewModeStep(MouseStep step);
    // A redraw during a drag, which gives way to the next mouse message; a release the wait
    // took off the queue ends the drag there.
    void RedrawDuringDrag(int hint, bool siblings);

    // A press of the window's drag is held.
    bool pressed = false;
    // Insert or Delete Frames' question; the whole count, 0 when cancelled.
    bool AskFrameCount(bool insert, std::int16_t* count);

private:
    bool RunMuscleCommand(std::uint16_t command, std::uint16_t code);
    bool RunMusclePanelCommand(std::uint16_t command, std::uint16_t code);
    void SaveMuscle();
    void OpenMuscleChannel();
    void StepToKey(bool next);
    void DeleteKeys();
    void CopyFrame();
    void PasteFrame();
    void OpenFrame();
    void SaveFrame();
    void InsertOrDeleteFrames(bool insert);
    void ZoomTool(bool right);
    void BiasTool(std::uint16_t tool, std::int16_t mode, bool right);
    void AxisTool(std::uint16_t tool, std::int16_t mode, std::uint32_t axes, const char* cursor);
    void GroupListChanged();
    void TypedPointField(std::uint16_t id);
    void TypedPositions();
    void TypedScale();
    void TypedRotation();
    // A typed scale or rotation of the selected points from where they are, keyed.
    template <class Transform> void TypedTransform(Transform transform);
    bool SpecialKey(std::uint16_t virtualKey);
    void KeysChanged();

    // The mouse.
    void EditDown();
    void EditMove();
    void EditUp();
    void BiasDown();
    void BiasMove();
    void BiasUp();
    void ScaleDown();
    void ScaleMove();
    void RotateDown();
    void RotateMove();
    // The end of a scale or rotate drag: the moved points keyed.
    void TransformUp();
    void GroupDown();

    // A drag of the edit, bias, scale or rotate mode began, and changed something since.
    bool dragging = false;
    bool changed = false;
};

// Result codes: 0, 106 the window was not made, 107 out of memory.
inline constexpr std::int16_t kMuscleWindowNotCreated = 106;
inline constexpr std::int16_t kMuscleOutOfMemory = 107;

// A window object in the registry, its window still to be made; null without memory.
MuscleWindow* RegisterMuscleWindow();
// Sets the registered window up on the segment and the entry (the segment's edit state, the
// entry's action edit state at the frame when none edits it, the spine point cell) and makes
// its MDI child. False when memory runs out or the child is not made; what it took is given
// back by its Cleanup.
bool InitMuscleWindow(MuscleWindow* window, Segment* segment, ActionEntry* entry, float frame,
                      int x, int y, int width, int height, int showMode);
// The muscle or spine window's shared state for the segment and the entry: the segment's edit
// state (made and set up when it has none), the entry's action edit state (made at the frame
// when none edits it) and the spine point cell of the segment and entry, and its display
// flags. False when memory runs out; the window's Cleanup gives back what it took.
bool TakeModelWindowState(MuscleWindow& window, Segment* segment, ActionEntry* entry, float frame);
// A new muscle window on the segment for the entry, zoomed to fit.
std::int16_t OpenMuscleWindow(Segment* segment, ActionEntry* entry);
// The same for a muscle or spine window (the kind).
std::int16_t OpenModelWindow(std::uint16_t kind, Segment* segment, ActionEntry* entry);
// A new window of the kind in the view at the frame, its drawing held back; null when it could
// not be made.
MuscleWindow* OpenModelWindowInView(std::uint16_t kind, Segment* segment, ActionEntry* entry,
                                    float frame, std::uint16_t view);
// The segment's model loaded when it is not; false when it cannot be.
bool LoadWindowModel(Segment* segment);

// The window of the block's remaining lines (the kind line was read), or of the record; null
// when a line is short, the figure, segment or entry does not exist, their names differ
// (snapshots), the model cannot be loaded or the window cannot be made.
MuscleWindow* RestoreMuscleWindow(std::FILE* file);
MuscleWindow* RestoreMuscleWindowFromRecord(const WindowStateRecord* record);
// The muscle window's block (SaveSpineWindowState writes the spine window's).
void SaveMuscleWindowState(MuscleWindow& window, std::FILE* file);

// The spine point cell of every muscle and spine window of the entry is emptied.
void ClearSpinePointCells(const ActionEntry* entry);
// The skeletal window as a muscle or spine window on the segment, in place.
std::int16_t SwitchSkeletalToModelWindow(SkeletalWindow& window, Segment* segment, bool spine);
// The channel editors showing a muscle or spine set of the segment close.
void CloseSegmentMotionChannels(const Segment* segment);
// Draws every muscle and spine window of the action state but the one given with hint 1.
void RedrawModelWindowsOfState(const ActionEditState* state, const Window* except);
