#pragma once
// The document window of the choreography. Every open scene has at least one; each shows the
// one scene in a view of its own. It makes, opens, saves and clears the scene, asks to save a
// changed scene before it goes, keeps its view in the choreography file's window block and in
// snapshots, and draws the scene. Its commands, keys and mouse edit the scene's paths and put
// the camera, lights and figures on them, change the view, step the frame, render, and
// import, export and stretch the scene. New and Open are also answered by a temporary object
// without a window when no document window is open.

#include "app/DocumentView.h"
#include "choreography/PathEditing.h"

#include <cstdint>
#include <cstdio>
#include <initializer_list>

class Figure;
struct WindowStateRecord;

// The templates of the camera view and of the direction views 0 to 5.
extern ::TemplateImage CameraTemplateImage;
extern ::TemplateImage DirectionTemplateImages[6];
// Set while a file is opened and cleared by a direction window its window block reopens.
extern bool NoDirectionWindowRestored;

class DirectionWindow : public DocumentView {
public:
    DirectionWindow();

    // The menu's commands and the panels' tools; a tool button's right click, or Shift, runs
    // as its right action. In help mode every command shows its help instead.
    void OnCommand(WinMessage* message) override;
    // By the tool mode: path points added, picked, dragged and joined, bias dragged, the view
    // zoomed, panned and turned, and the render or preview area marked. Every mode but the
    // permanent add lasts one drag.
    void OnButtonDown() override;
    void OnMouseMove() override;
    void OnButtonUp() override;
    // Most keys check a tool's button and send its command; Shift gives a tool its right
    // action, Ctrl the menu's shortcuts.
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
    // The selected path points peaked or smoothed.
    void PeakSelection() override;
    void SmoothSelection() override;
    float* CurrentFramePtr() override;
    void InvalidateModel() override;
    int PrepareFrame(int frame, int force) override;
    void SetModified(bool changed) override;
    bool ShowsSameData(Window* other) override;
    bool AttributeSwatchColour(std::uint16_t id, std::uint32_t* colour) override;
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
    // The view list, the render range and the frame.
    void FillButtonBar() override;
    // Edit, Add and Hide show the mode and the hidden points; Peak or Smooth the current point.
    void FillToolsPanel() override;
    // The selected path's name, the current point's place and bias, the axis limits and the
    // bias mode.
    void FillInfoPanel() override;
    // The item types, and the kept item's page with its values.
    void FillAttributesPanel() override;
    // The button bar, then the Tools, Info and Attributes panels that were open.
    void ShowPanels() override;
    void RefreshPanels() override;
    // Remembers which panels were open for the next time, then closes them.
    void HidePanels() override;
    // A channel window changed the scene: the frame field follows.
    void ChannelChanged() override;
    // The turn switched to the Bird's Eye view: the view list and the title follow.
    void ViewChanged(std::uint16_t view) override;
    // The turn's pivot: the mean depth of the path points in the window.
    float MeanVisibleSegmentDepth(int mode) override;
    // The box's centre becomes the view's centre, with no shift.
    void ZoomIntoBox(NavigationDrag& drag) override;
    // In the camera view the picture keeps under the frame as the view pans.
    void PanChanged() override;
    bool MovesTemplateWithCtrl() override;
    void WriteState(std::FILE* file) override;
    // The channel editors the direction windows opened belong to all of them.
    bool OwnsChannelWindow(View* channelWindow) override;
    void CaptureState(WindowStateRecord* record) override;

    // The figure dialog: the figure it adds goes on the selected path and becomes the
    // selected figure. "First Add A Path" without one.
    void AddFigureToPath();
    // After the question and the figure's own save prompt, the selected figure and every
    // window on it go.
    void RemoveFigure();
    // A character window on the selected figure.
    void EditSelectedFigure();

    // Another view number, keeping each number's pan and zoom: the view list, the title and a
    // camera view's frame follow, and the window is drawn.
    void SetDirectionView(std::uint16_t view);
    // Every other document window closed, this one in the Top view beside a new one in the
    // Front view (Twin), or in the Right view with new ones in the Camera, Front and Top views
    // (Quad), tiled and fitted.
    void OpenTwinView();
    void OpenQuadView();
    void ToggleGrid();
    // The frame tools and the frame field: the frame changes and every direction window shows
    // it.
    void StepFrame(std::uint16_t command);
    // The Edit tool checked and chosen.
    void BackToEdit();

    // Makes the MDI child at the placement; false when it was not made.
    bool Create(int left, int top, int width, int height, int showCommand);
    // "DIRECTION: [view] name".
    void UpdateTitle();
    // Top view at zoom 0.25, the standard angles and Bird's Eye angles, no perspective.
    void SetDefaultView();

    // Bit 0: the Add tool stays on (chosen with the right button).
    std::uint32_t addMode = 0;

private:
    void RunCommand(std::uint16_t command, std::uint16_t code);
    bool RunMenuCommand(std::uint16_t command);
    bool RunToolCommand(std::uint16_t command, std::uint16_t code);
    bool RunSceneItemCommand(std::uint16_t command);
    bool RunInfoCommand(std::uint16_t command, std::uint16_t code);
    void EnterMode(std::uint16_t button, std::int16_t mode, const char* cursor);
    // Fitted to the paths or the camera's frame, and back to the edit tool.
    void ZoomToFit();
    void OpenMultipleViews(std::uint16_t ownView, std::initializer_list<std::uint16_t> views,
                           std::uint16_t failure);
    bool SpecialKey(std::uint16_t virtualKey);
    bool ModifiedKey(std::uint16_t virtualKey);
    void AddPointButtonDown(bool permanent);
    void EditButtonDown();
    void EndAddMode(bool applyFixedPoints);
    void DragStep();
    bool buttonHeld = false;
    PathPointDrag pointDrag;
    PathBiasDrag biasDrag;
};

// The path edits' exclusive-or drawing in every open direction window; the view matrix current
// before is current again afterwards.
class DirectionWindowsFeedback final : public PathFeedback {
public:
    void XorMarker(const ControlPoint* point, int style) override;
    void XorSpan(const ControlPoint* start) override;
};

// Every open direction window drawn again.
void RedrawDirectionWindows();

// The scene or one of its figures has changes to save.
bool SceneChanged();
// The scene ends: nothing is asked about its changes again.
void ForgetSceneChanges();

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
