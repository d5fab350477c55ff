#pragma once
// The spine window: the muscle window's twin in which the user animates a segment's spine for
// one action. One spline of the model is the spine; each of its control points is a spine
// point with translate, scale and rotate channels, and every other point of the model follows
// the spine point nearest to it. The window shows the display copy with the muscle motion and
// the spine's bend at its frame.
//
// It is window kind 8, a muscle window in everything it does not do otherwise: its own
// controls, commands, keys, mouse and panels, and an undo that only redraws. The spine point
// cell it shares with the muscle windows of the segment and entry holds its current spine
// point, chosen by an edit click.

#include "action/SpineEdit.h"
#include "action/ui/MuscleWindow.h"

#include <cstdint>
#include <cstdio>

struct SpinePoint;

namespace spine {
inline constexpr std::uint16_t kZoomTool = 10411;
inline constexpr std::uint16_t kMoveTool = 10412;
inline constexpr std::uint16_t kTurnTool = 10413;
inline constexpr std::uint16_t kViewList = 10414;
inline constexpr std::uint16_t kPreviewTool = 10420;
inline constexpr std::uint16_t kRenderTool = 10421;
inline constexpr std::uint16_t kRenderStartField = 10425;
inline constexpr std::uint16_t kRenderEndField = 10426;
inline constexpr std::uint16_t kPreviousKeyTool = 10431;
inline constexpr std::uint16_t kPreviousFrameTool = 10432;
inline constexpr std::uint16_t kFrameField = 10433;
inline constexpr std::uint16_t kNextFrameTool = 10434;
inline constexpr std::uint16_t kNextKeyTool = 10435;
inline constexpr std::uint16_t kEditTool = 10450;
inline constexpr std::uint16_t kMakeSpineTool = 10451;
inline constexpr std::uint16_t kTranslateTool = 10452;
inline constexpr std::uint16_t kScaleTool = 10453;
inline constexpr std::uint16_t kRotateTool = 10454;
inline constexpr std::uint16_t kEditSegmentTool = 10455;
inline constexpr std::uint16_t kChannelTool = 10457;
inline constexpr std::uint16_t kTranslateLimitX = 10463;
inline constexpr std::uint16_t kPositionFieldX = 10466;
inline constexpr std::uint16_t kScaleLimitX = 10478;
inline constexpr std::uint16_t kScaleFieldX = 10481;
inline constexpr std::uint16_t kRotateLimitX = 10485;
inline constexpr std::uint16_t kRotateFieldX = 10488;
inline constexpr std::uint16_t kSegmentList = 10491;

// Menu commands of "MenuSpine".
inline constexpr std::uint16_t kUndoCommand = 1310;
inline constexpr std::uint16_t kCutCommand = 1311;
inline constexpr std::uint16_t kCopyCommand = 1312;
inline constexpr std::uint16_t kPasteCommand = 1314;
inline constexpr std::uint16_t kDeleteCommand = 1316;
inline constexpr std::uint16_t kClearCommand = 1330;
inline constexpr std::uint16_t kSaveCommand = 1334;
inline constexpr std::uint16_t kOpenFrameCommand = 1335;
inline constexpr std::uint16_t kSaveFrameCommand = 1336;
inline constexpr std::uint16_t kNewWindowCommand = 1340;
inline constexpr std::uint16_t kCloseCommand = 1342;
} // namespace spine

// The spine window's mouse mode of the Translate tool.
inline constexpr std::int16_t kModeSpineTranslate = 12;

ControlSpec* SpineButtonBarTable();
ControlSpec* SpineToolsTable();
ControlSpec* SpineInfoTable();

class SpineWindow : public MuscleWindow {
public:
    SpineWindow();

    void OnButtonDown() override;
    void OnButtonUp() override;
    void OnMouseMove() override;
    void GetModeHelp(String* help) override;
    int Undo() override;
    int RecordUndo(int kind) override;
    void FillButtonBar() override;
    void FillToolsPanel() override;
    void FillInfoPanel() override;
    void ShowPointPosition(const Vector3* position) override;
    void ShowTransformBoxes() override;
    const ActionModelControls& Controls() const override;

    // The current spine point of the cell: its spine link, null when there is none.
    SpinePoint* CurrentSpinePoint() const;
    // Makes the current point's spline the spine; true when it is.
    bool MakeSpine();

    void SetFrame(float frame) override;
    // RefreshSiblingViews with a rebuild, then every skeletal, muscle and spine window of the
    // action state that shows other data.
    void RedrawActionWindows();

protected:
    void RunKindCommand(std::uint16_t command, std::uint16_t code) override;
    void ArrowKey(int dx, int dy) override;

private:
    void RunSpineCommand(std::uint16_t command, std::uint16_t code);
    bool RequireSpine();
    bool RequireSpinePoint();
    void SaveSpine();
    void ClearSpine();
    void OpenSpineChannel();
    void StepToKey(bool next);
    void KeysChanged();
    void InsertOrDeleteFrames(bool insert);
    void TypedValue(std::uint16_t id);
    void TransformTool(std::uint16_t tool, std::int16_t mode, std::uint32_t axes,
                       const char* cursor);

    void EditDown();
    void TranslateDown();
    void TranslateMove();
    void ScaleDown();
    void ScaleMove();
    void RotateDown();
    void RotateMove();
    void KeyedDragUp();

    bool keyedDrag = false;
};

// A new spine window object in the registry; null without memory.
SpineWindow* RegisterSpineWindow();
// A new spine window on the segment for the entry, zoomed to fit: 0, 106 or 107.
std::int16_t OpenSpineWindow(Segment* segment, ActionEntry* entry);
// The same, in the view for Twin and Quad View, drawing held back.
bool OpenSpineViewWindow(Segment* segment, ActionEntry* entry, float frame, std::uint16_t view);
bool InitSpineWindow(SpineWindow* window, Segment* segment, ActionEntry* entry, float frame, int x,
                     int y, int width, int height, int showMode);
SpineWindow* RestoreSpineWindow(std::FILE* file);
SpineWindow* RestoreSpineWindowFromRecord(const WindowStateRecord* record);
void SaveSpineWindowState(SpineWindow& window, std::FILE* file);
// Every spine window showing the window's data titled again.
void RetitleSpineWindows(MuscleWindow& window);
