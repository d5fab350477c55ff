#pragma once
// The document window of the choreography. Every open scene has at least one; each shows the
// one scene in a view of its own. It makes, opens, saves and clears the scene, asks to save a
// changed scene before it goes, keeps its view in the choreography file's window block and in
// snapshots, draws the scene, adds figures to it (F6) and opens character windows on them
// (F2). New and Open are also answered by a temporary object without a window when no
// document window is open.

#include "app/DocumentView.h"

#include <cstdint>
#include <cstdio>

class Figure;
struct WindowStateRecord;

// The templates of the camera view and of the direction views 0 to 5.
extern ::TemplateImage CameraTemplateImage;
extern ::TemplateImage DirectionTemplateImages[6];
// Set while a file is opened and cleared by a direction window its window block reopens.
extern bool NoDirectionWindowRestored;
// The kind of the last recorded undo step: 1 points moved, 3 a point added.
extern std::int16_t PendingUndoKind;

// The button bar's control table: the file tools, Preview and Render.
ControlSpec* DirectionButtonBarTable();

class DirectionWindow : public DocumentView {
public:
    DirectionWindow();

    // A tool button's right click runs as its right action.
    void OnCommand(WinMessage* message) override;
    // The render and preview tools mark their area with a rubber band; at the button-up the
    // area is rendered or previewed and the window returns to the edit tool.
    void OnButtonDown() override;
    void OnMouseMove() override;
    void OnButtonUp() override;
    // Ctrl+L opens the Script dialog, Ctrl+H the snapshots, Ctrl+P the preferences, Ctrl and a
    // digit recalls that snapshot; Esc ends help mode, else returns to the edit tool; F2 edits
    // the selected figure, F6 adds a figure.
    void OnKeyDown(std::uint16_t virtualKey) override;
    void OnSize() override;
    void ClearDocument() override;
    // The save prompt of a changed scene; false when the user cancels or a save that was
    // asked for failed, so that nothing is lost.
    bool CanClose() override;
    void OnClose() override;
    void GetModeHelp(String* help) override;
    int Draw(int hint) override;
    int Undo() override;
    int RecordUndo(int kind) override;
    float* CurrentFramePtr() override;
    void InvalidateModel() override;
    int PrepareFrame(int frame, int force) override;
    void SetModified(bool changed) override;
    bool ShowsSameData(Window* other) override;
    ::TemplateImage* TemplateImage() override;
    win::LONG_PTR PreferencesDialog(WinMessage* message) override;
    float StartFrame() override;
    float EndFrame() override;
    // Runs the render command over the scene's range and plays a movie it made.
    void Render() override;
    // The scene at CurrentFrame for the frame driver: the z-buffer's background and figures
    // into the back buffer, or the figures placed for the ray tracer with its tree built (or,
    // without build, moved). 0 when the figures could not be posed or the tree not built.
    int DrawFrame(int build) override;
    void ShowPanels() override;
    void RefreshPanels() override;
    void HidePanels() override;
    void WriteState(std::FILE* file) override;
    // The channel editors the direction windows opened belong to all of them.
    bool OwnsChannelWindow(View* channelWindow) override;
    void CaptureState(WindowStateRecord* record) override;

    // The figure dialog: the figure it adds becomes the selected figure.
    void AddFigure();
    // A character window on the selected figure.
    void EditSelectedFigure();

    // Makes the MDI child at the placement; false when it was not made.
    bool Create(int left, int top, int width, int height, int showCommand);
    // "DIRECTION: [view] name".
    void UpdateTitle();
    // Top view at zoom 0.25, the standard angles and Bird's Eye angles, no perspective.
    void SetDefaultView();

    // Bit 0: the Add tool stays on (chosen with the right button).
    std::uint32_t addMode = 0;

private:
    void RunCommand(std::uint16_t command);
    bool buttonHeld = false;
};

// The first open direction window, or null.
DirectionWindow* FindDirectionWindow();
// The scene's commands of the other document windows go to the direction window; without
// one open, an object of its class answers them, as the frame's start menu does.
void SendDirectionCommand(std::uint16_t command);
void RetitleDirectionWindows();

// A new direction window object in the registry, its window not made yet; null when out of
// memory.
DirectionWindow* RegisterDirectionWindow();

// Result codes: 0 done, 106 the window was not made, 107 out of memory, 109 cannot load, 111
// no file chosen.
std::int16_t NewChoreography();
std::int16_t OpenChoreography();
std::int16_t NewDirectionWindow();
// False when the scene could not be written; the old file stays then.
bool SaveChoreography();
bool SaveChoreographyAs();

// Frees the scene and everything loaded for it: images, materials, actions, fixed points,
// the path point selection, the snapshots, the paste buffer, figures, lights, paths and sets.
void ClearScene();
// The templates forgotten, the scene cleared and the selection emptied, unchanged, frame 1.
void ResetScene(DirectionWindow* window);
// Saves every changed figure of the list with its models and actions; false when one could
// not be saved (all are tried).
bool SaveChangedFigures(Figure* first);

// The window block's lines after the kind line, and a snapshot record: the window made from
// them, or null.
DirectionWindow* RestoreDirectionWindow(std::FILE* file);
DirectionWindow* RestoreDirectionWindowFromRecord(const WindowStateRecord* record);
