#pragma once
// The character window: the document window that shows one figure of the scene and edits
// its segment tree and rest pose. Every character window of a figure shares the figure's
// edit state, so a selection or an edit made in one shows in all; they keep each other
// current by drawing and erasing the selected branch in each other (BroadcastUpdate) or by
// drawing each other anew (InvalidateView).
//
// A character window is opened on a figure of the scene (the direction window's Edit
// figure, New Window, Twin and Quad View), or rebuilt from the window block of a
// choreography file or from a snapshot, which name the figure by its depth-first index in
// the scene's figure tree.

#include "app/DocumentView.h"
#include "figure/CharacterTools.h"
#include "figure/JointLimitAdjust.h"
#include "figure/Posing.h"
#include "figure/ui/PanelTables.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>

class Figure;
class Segment;
struct FigureEditState;
struct WindowStateRecord;

// The character window's mouse modes besides the framework's.
inline constexpr std::int16_t kModeCharacterEdit = 11;
inline constexpr std::int16_t kModeTranslate = 12;
inline constexpr std::int16_t kModeMove = 14;
inline constexpr std::int16_t kModePasteSegment = 17;
inline constexpr std::int16_t kModeRotateCog = 18;

// The axis group of a committed value field: 0 translate, 1 scale, 2 rotate.
using TakeInfoField = std::function<void(int group, std::uint16_t id)>;

// MouseKeyState: a button went down in a character window and is still held.
inline constexpr std::uint16_t kMouseHeldInCharacter = 0x10;

class CharacterWindow : public DocumentView {
public:
    CharacterWindow();

    void OnButtonDown() override;
    void OnButtonUp() override;
    void OnMouseMove() override;
    void OnKeyDown(std::uint16_t virtualKey) override;
    void OnCommand(WinMessage* message) override;
    void GetModeHelp(String* help) override;
    int Draw(int force) override;
    int RecordUndo(int kind) override;
    void InvalidateModel() override;
    int PrepareFrame(int hint, int force) override;
    void SetModified(bool changed) override;
    bool ShowsSameData(Window* other) override;
    ::TemplateImage* TemplateImage() override;
    void ApplyViewSettings(win::HWND dialog, bool anglesChanged) override;
    void FillButtonBar() override;
    void FillToolsPanel() override;
    void FillInfoPanel() override;
    // Sets the sliders' ranges of an open Attributes panel and fills it.
    void FillAttributesPanel() override;
    bool AttributeSwatchColour(std::uint16_t id, std::uint32_t* colour) override;
    int DrawFrame(int first) override;
    void ShowPanels() override;
    void RefreshPanels() override;
    void HidePanels() override;
    void WriteState(std::FILE* file) override;
    void CaptureState(WindowStateRecord* record) override;
    void ViewChanged(std::uint16_t view) override;
    float MeanVisibleSegmentDepth(int mode) override;

    // The window's own operations, after the document view's.
    // The pose is made again and the Info panel of an active character window follows the
    // edit state's selection.
    virtual void SelectionChanged();
    // Draws the edit state's selected branch in this window with the hint (1 each segment in
    // its own mode, after the branch's models are loaded and posed again; 2 the model boxes)
    // in the colour mode (1 its colours, 2 black: erased), the segment highlighted. Nonzero
    // when the drawing stopped.
    virtual int UpdateView(Segment* segment, int hint, int colourMode);

    // The Attributes panel's slider value held in its range and stored in the first layer's
    // surface, its field and the swatch following; the figure's attributes are changed.
    void SetSurfaceSlider(std::uint16_t sliderId, float value);
    // The panel's controls; false for an id that is none of them. Nothing happens without a
    // selected segment.
    bool RunAttributesCommand(std::uint16_t command, std::uint16_t code, win::LPARAM lParam);

    // View 0 at zoom 1, parallel, every saved view reset, the Bird's Eye angles 30, 0, 30.
    void ResetView();
    void SetView(std::uint16_t view);
    // UpdateView in this window and every other character window of the figure; this
    // window's matrix is current afterwards.
    void BroadcastUpdate(int hint, int colourMode, Segment* segment);
    void NotifyUpdate(int hint, int colourMode, Segment* segment);
    // Erases the selected segment's joint marker in every character window of the figure.
    void EraseJointMarkers();

    // Pairs the touching end points of the selected segment's model and its parent's as the
    // segment's skin and builds it; the tool mode is the edit mode afterwards.
    void FindSkin();

    // The Info panel's segment list: the segment at that place of the list is selected.
    void SelectSegmentByIndex(int index);
    // ] and [: the next and previous segment in tree order.
    void SelectNextSegment();
    void SelectPrevSegment();

    // The figure of the scene the window shows and the figure whose tree it edits: always
    // the same figure. The edit state is the figure's.
    Figure* figure = nullptr;
    Figure* editFigure = nullptr;
    FigureEditState* editState = nullptr;

protected:
    // The menu commands every figure window has: the help, the layouts and arrangements of
    // the windows, the snapshots, view and template settings, the global preferences, the
    // panels, the choreography's file commands (sent to the direction window) and Exit.
    // False for any other command.
    bool RunDocumentMenuCommand(std::uint16_t command);
    // Those and the figure's own menu commands; false for an id that is none of them.
    bool RunMenuCommand(std::uint16_t command);
    // Twin View and Quad View: every other document window but a lone direction window
    // (minimized) is closed, this window turns to Top (Twin) or Right (Quad) and windows of
    // the window's kind on the figure open in the other views, all tiled and fitted; the
    // message when a window could not be made.
    void TwinView();
    void QuadView();
    // A window of this kind on the same document in the view, for Twin and Quad View, drawing
    // held back until the layout is done; false when it could not be made.
    virtual bool OpenLayoutWindow(std::uint16_t view);
    // The Info panel's axis buttons toggle their CharacterFlags bits, a committed value
    // field goes to take, the segment list selects and the display buttons act on the
    // figure. False for an id that is none of them.
    bool RunSegmentInfoControl(std::uint16_t command, std::uint16_t code,
                               const SegmentInfoIds& ids, const TakeInfoField& take);

private:
    void RunCommand(std::uint16_t command, std::uint16_t code);
    bool RunToolCommand(std::uint16_t command, std::uint16_t code);
    bool RunPanelField(std::uint16_t command, std::uint16_t code);
    // Checks the edit button and returns to the edit mode.
    void BackToEdit();
    // Releases the other tools and enters the mode with its cursor.
    void EnterMode(std::uint16_t button, std::int16_t mode, const char* cursor);
    // Shows "No Segment Selected" when nothing is selected.
    bool RequireSelection(std::int16_t boxType);
    void ForwardToDirectionWindow(std::uint16_t command);
    void PressButton(win::HWND panel, std::uint16_t id);
    void ToggleButtonAndRun(win::HWND panel, std::uint16_t id);
    void Nudge(int dx, int dy);
    void EditSelectedSegment();
    void StartPaste();
    void LayOutViews(std::uint16_t ownView, std::initializer_list<std::uint16_t> newViews,
                     std::uint16_t failure);

    // The typed values of the Info panel.
    void TakePositionFields();
    void TakeScaleField(std::uint16_t id);
    void TakeRotationField(std::uint16_t id);
    void TakeCogField(std::uint16_t id);
    void TakeJointLimitField(std::uint16_t id);
    void ShowPositionFields();
    void ShowScaleFields();
    void ShowRotationFields();
    void ShowCogFields();
    void FillSegmentList();

    // The mouse.
    void FollowMouse();
    void PickButtonDown();
    void TranslateButtonDown();
    void TranslateMouseMove();
    void ScaleButtonDown();
    void ScaleMouseMove();
    void RotateButtonDown();
    void RotateMouseMove();
    void CogButtonDown();
    void CogMouseMove();
    void CogButtonUp();
    void LimitButtonDown();
    void LimitMouseMove();
    void LimitButtonUp();
    // The drags' erase and draw of the selected branch in every window of the figure.
    void BeginBranchDrag();
    void EraseBranchBoxes();
    void DrawBranchBoxes();
    void EndBranchDrag();
    // The joint marker of the COG tool, in this window only.
    void DrawCogHandle(MarkerMode mode);

    // A button went down in this window and has not come up.
    bool buttonHeld = false;
    // One drag at a time; each tool keeps its own start values.
    TranslateDrag translateDrag;
    ScaleDrag scaleDrag;
    RotateDrag rotateDrag;
    JointLimitDrag limitDrag;
    // The COG tool's handle as last drawn, and the base matrix the drag started from.
    Matrix4x3 cogBone = IdentityMatrix;
    Matrix4x3 cogFrame = IdentityMatrix;
    Matrix4x3 cogStartBase = IdentityMatrix;
};

// While set the window does not draw: a layout of several windows is being made.
inline constexpr std::uint16_t kCharacterDrawingSuppressed = 0x1;

// Result codes: 0, 106 the window was not made, 107 out of memory.
inline constexpr std::int16_t kCharacterWindowNotCreated = 106;
inline constexpr std::int16_t kCharacterOutOfMemory = 107;

// A window object in the registry, its window still to be made; null without memory.
CharacterWindow* RegisterCharacterWindow();
// A new character window on the figure, zoomed to fit it.
std::int16_t OpenCharacterWindow(Figure* figure, float frame);
// A new character window on the figure in the view, drawing held back and not yet fitted;
// null when it could not be made.
CharacterWindow* OpenCharacterWindowWithView(Figure* figure, float frame, std::uint16_t view);
// Gives the window its figure and the figure's edit state (made, selecting the root, when
// the figure has none) and its MDI child. False when the edit state or the child cannot be
// made.
bool InitCharacterWindow(CharacterWindow* window, Figure* figure, float frame, int x, int y,
                         int width, int height, int showMode);
// Drawing goes on again, the view fitted to the figure and drawn.
void FitAndShow(CharacterWindow& window);
// "CHARACTER: [view] name": the view's name (none for the camera and light views) and the
// figure file's base name.
void SetCharacterTitle(CharacterWindow& window);
// Every character window of the figure titled again, after the figure's name changed.
void RetitleFigureWindows(CharacterWindow& window);
// The window and every other character window of its figure drawn anew.
void InvalidateView(CharacterWindow& window);
// The selected segment's joint marker erased in the window.
void EraseJointMarker(CharacterWindow& window);
// A point marker in every character window of the window's figure; this window's matrix is
// current afterwards.
void DrawPointMarkerInAll(CharacterWindow& window, const Vector3& point, MarkerMode mode);

// The window of the block's remaining lines (the kind line was read), or of the record;
// null, without a message, when a line is short, the figure does not exist, its name differs
// (snapshots) or the window cannot be made. A figure that cannot be finished loading says
// "Low Memory".
CharacterWindow* RestoreCharacterWindow(std::FILE* file);
// The figure of a restored window ready to be shown: the window's, its load finished (a
// figure that cannot be says "Low Memory" and gives false) and its sub-figures loaded.
bool PrepareRestoredFigure(CharacterWindow& window, Figure* figure);
CharacterWindow* RestoreCharacterWindowFromRecord(const WindowStateRecord* record);

// The figure code's window interface, answered by the character windows; installed when the
// first character window opens.
void InstallCharacterFigureWindows();
