#pragma once
// The Sculpt window: the modelling member of the model-window family, in which one
// segment's spline model is edited. Several may show one segment (New Window, Quad View);
// they share its edit state and keep each other current.
//
// A Sculpt window is opened on a segment of a figure of the scene, or rebuilt from the
// window block of a choreography file or from a snapshot, which name the figure and the
// segment by their indexes.
//
// Its menu items, tools, fields and keys all end in OnCommand; the mouse goes to the routine
// of the current mode. The three are tables (below), so that help mode and the flattened
// model's refusal reach every command alike.

#include "sculpt/BiasDrag.h"
#include "sculpt/PointDrag.h"
#include "sculpt/Transforms.h"
#include "sculpt/ui/ModelWindow.h"

#include <cstdint>
#include <cstdio>
#include <span>

struct WindowStateRecord;

// The mouse modes of the Sculpt window beside those of PointDrag.h.
inline constexpr std::int16_t kModeAlpha = 3;
inline constexpr std::int16_t kModeGamma = 5;
inline constexpr std::int16_t kModeGroupRect = 6;
inline constexpr std::int16_t kModeGlueDecal = 8;
inline constexpr std::int16_t kModeMagnitude = 10;
inline constexpr std::int16_t kModePan = 14;
inline constexpr std::int16_t kModePivot = 18;
inline constexpr std::int16_t kModeRenderArea = 19;
inline constexpr std::int16_t kModePreview = 20;
inline constexpr std::int16_t kModeSizeDecal = 23;
inline constexpr std::int16_t kModeExtrudeAlong = 32;
inline constexpr std::int16_t kModeCentreOfGravity = 34;
inline constexpr std::int16_t kModeGroupOutline = 36;

// MouseKeyState: a press made in a model window is being dragged.
inline constexpr std::uint16_t kMouseDragging = 0x10;

class SculptWindow : public ModelWindow {
public:
    SculptWindow();

    void OnButtonDown() override;
    void OnButtonUp() override;
    void OnMouseMove() override;
    void OnKeyDown(std::uint16_t virtualKey) override;
    void OnCommand(WinMessage* message) override;
    void GetModeHelp(String* help) override;
    int Draw(int hint) override;
    void Cleanup() override;
    int Undo() override;
    int RecordUndo(int kind) override;
    int PrepareFrame(int hint, int force) override;
    void SetModified(bool changed) override;
    void FillButtonBar() override;
    void FillToolsPanel() override;
    void FillInfoPanel() override;
    void ShowPanels() override;
    void RefreshPanels() override;
    void HidePanels() override;
    void WriteState(std::FILE* file) override;
    void CaptureState(WindowStateRecord* record) override;

    // Every Sculpt window of the segment titled again, after the model's name changed.
    void RetitleWindows();

    // ---- the Segment menu ---------------------------------------------------------------

    // False only when the user cancels, or the save asked for failed.
    bool AskSaveChanges();
    bool SaveSegmentAs();
    // True when the whole file was written.
    bool ExportSegment();
    bool ExportSelectedPoints();
    bool ImportSegment();
    bool RevertSegment();
    void ClearSegment();
    void ClearSurfaceMap();
    void ClearPatchColors();

    // ---- the text tool ------------------------------------------------------------------

    // The text appended to the segment as splines, in the saved font from the installed
    // fonts; false, with message 516 and nothing added, when the font cannot be made.
    bool ImportTextAsSplines(const char* text);

    // ---- the tables ---------------------------------------------------------------------

    // What a command is asked with: its id, the notification code, and whether it runs as
    // the right-button variant (a right click on its button, the right button or Shift).
    struct Command {
        std::uint16_t id;
        std::uint16_t code;
        bool right;
    };
    // Rows of the command table: the command's id and its action. Edit first and then Edit
    // are the dispatcher's, by the flags.
    static constexpr std::uint8_t kEditFirst = 0x1;
    static constexpr std::uint8_t kEditAfter = 0x2;
    struct CommandRow {
        std::uint16_t id;
        std::uint8_t flags;
        void (*run)(SculptWindow& window, const Command& command);
    };
    static std::span<const CommandRow> CommandTable();
    // The row of the id, or null.
    static const CommandRow* FindCommand(std::uint16_t id);
    static bool HasCommand(std::uint16_t id);

    // How a key acts, plainly and with Ctrl: a command it runs, a tool button it presses (and
    // runs), a button it toggles (and runs), or one pressed, run and released.
    enum class KeyAction : std::uint8_t { kNothing, kRun, kPress, kToggle, kPressRelease };
    struct KeyRow {
        std::uint16_t key;
        KeyAction plain;
        std::uint16_t plainId;
        KeyAction ctrl;
        std::uint16_t ctrlId;
    };
    static std::span<const KeyRow> KeyTable();

    // The mouse modes: the cursor and status text each is entered with, and the routines of
    // the press, the move and the release (none: nothing happens).
    using ModeRoutine = void (SculptWindow::*)();
    struct ModeRow {
        std::int16_t mode;
        const char* cursor;       // null: the window's own cursor goes
        std::uint16_t statusText; // 0: a blank
        ModeRoutine down;
        ModeRoutine move;
        ModeRoutine up;
    };
    static std::span<const ModeRow> ModeTable();

private:
    void RunCommand(std::uint16_t command, std::uint16_t code);
    // Presses the Edit tool and enters the edit mode.
    void EnterEditMode();
    // Releases the other tools, gives the windows the cursor and enters the mode.
    void EnterMode(std::uint16_t tool, std::int16_t mode, const char* cursor, bool allWindows);
    // Shows message 289 and returns to the edit mode when the segment is flattened and the
    // command edits it.
    bool RefusedWhileFlattened(std::uint16_t command, std::uint16_t code);
    void ForwardToDirectionWindow(std::uint16_t command);
    // Segment > Revert follows whether the model's file exists.
    void UpdateRevertItem();
    void PressTool(std::uint16_t id);
    void ToggleTool(std::uint16_t id);
    void RunKey(KeyAction action, std::uint16_t id);
    bool SpecialKey(std::uint16_t virtualKey);
    void ReturnKey();
    void ArrowKey(std::uint16_t virtualKey);

    // The commands that take more than a line.
    void ViewListChanged();
    void GroupListChanged();
    void AddTool(bool right);
    void GroupTool(bool right);
    void HideTool(bool right);
    void PivotTool(bool right);
    void ExtrudeTool(bool right);
    void AxisTool(std::uint16_t tool, std::int16_t mode, std::uint32_t axes, const char* cursor);
    void BiasTool(std::uint16_t tool, std::int16_t mode, bool right);
    void ZoomTool(bool right);
    void PreviewTool(bool right);
    void LatheTool();
    // The font dialog, then the text it was confirmed with as splines.
    void TextTool();
    void ColorTool(bool right);
    void GlueDecalTool();
    void SizeDecalTool(bool right);
    void DecalListChanged();
    void MaterialListChanged();
    // Message 84, and the Decal List when the user wants it; then the edit mode.
    void AskForDecalList();
    bool PrepareOverlay();
    bool PrepareGluing();
    // A preview into the window when its pick ids are not the picture's; false when it fails.
    bool FillPickBuffer();
    void SwitchToGlueMode();
    void GlueHere();
    void DecalStepKey(int delta);
    void GlueReturnKey();
    void GlueArrowKey(std::uint16_t virtualKey);
    void ImportCommand();
    void RevertCommand();
    void FlattenCommand();
    void FlipCommand(int axis);
    void PasteCommand();
    void SaveCommand(bool saveAs);
    void ToggleLimit(std::uint32_t bit);
    void ScaleField(std::uint16_t id, int axis);
    void RotateField(std::uint16_t id, int axis);
    void ShowPointsAgain();

    // The mouse modes' routines.
    const ModeRow* CurrentModeRow() const;
    void EditButtonDown();
    void EditMouseMove();
    void EditButtonUp();
    void AddButtonDown();
    void PermanentAddButtonDown();
    void PointDragMove();
    void PointDragUp();
    void BiasButtonDown();
    void BiasMouseMove();
    void BiasButtonUp();
    void GroupRectDown();
    void OutlineDown();
    void PasteButtonDown();
    void PivotButtonDown();
    void PivotMouseMove();
    void RubberBandDown();
    void RubberBandMove();
    void RubberBandUp();
    void RotateButtonDown();
    void RotateMouseMove();
    void RotateButtonUp();
    void ScaleButtonDown();
    void ScaleMouseMove();
    void ScaleButtonUp();
    // One extrusion step of the extrude mode, shown in the Info panel.
    void ExtrudeOnce();
    void ExtrudeButtonDown();
    void ExtrudeAlongButtonDown();
    void OriginButtonDown();
    void OriginMouseMove();
    void OriginButtonUp();
    // A redraw during a drag that took the release off the queue ends the drag there.
    void EndDragIfReleased();
    void GlueButtonDown();
    void GlueMouseMove();
    void SizeOverlayMove();
    void SizeButtonDown();
    void SizeDragMove();
    void SizeButtonUp();
    // Whether a size drag just ended in glue mode; cleared by asking.
    static bool TakeGlueContinues();

    PointDragState pointDrag;
    BiasDragState biasDrag;
    TransformDrag transformDrag;
    bool transformStarted = false;

    static const CommandRow kCommands[];
    static const KeyRow kKeys[];
    static const ModeRow kModes[];
};

// Result codes: 0, 106 the window was not made, 107 out of memory.
inline constexpr std::int16_t kResultWindowNotCreated = 106;
inline constexpr std::int16_t kResultOutOfMemory = 107;

// A window object in the registry, its window still to be made; null without memory.
SculptWindow* RegisterSculptWindow();
// A new Sculpt window on the segment, zoomed to fit.
std::int16_t OpenSculptWindow(Segment* segment);
// A new Sculpt window on the segment in the view, still to be zoomed; false when it could not
// be made.
bool OpenSculptWindowInView(Segment* segment, std::uint16_t view);
// Gives the registered window its segment and edit state (made and set up when the segment
// has none) and its MDI child. False when the edit state or the child cannot be made.
bool CreateSculptWindow(SculptWindow* window, Segment* segment, int x, int y, int width, int height,
                        int showMode);
// "SCULPTURE: [view] name": the view's name (none for the camera and light views) and the
// model's base name.
void SetSculptTitle(ModelWindow& window);

// The window of the block's remaining lines (the kind line was read), or of the record;
// null, without a message, when a line is short, the figure or segment does not exist, a
// name differs (snapshots), the model cannot be loaded or the window cannot be made.
SculptWindow* RestoreSculptWindow(std::FILE* file);
SculptWindow* RestoreSculptWindowFromRecord(const WindowStateRecord* record);
