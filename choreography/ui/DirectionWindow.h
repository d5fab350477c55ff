#pragma once
// The document window of the choreography. For now it holds the scene of a new choreography,
// adds figures to it (F6) and opens character windows on them (F2), asks to save a changed
// scene before it goes, and answers New and Open, also as a temporary object without a
// window when no document window is open.

#include "app/DocumentView.h"

#include <cstdint>

// The templates of the camera view and of the direction views 0 to 5.
extern ::TemplateImage CameraTemplateImage;
extern ::TemplateImage DirectionTemplateImages[6];

class DirectionWindow : public DocumentView {
public:
    DirectionWindow();

    void OnCommand(WinMessage* message) override;
    // Ctrl+L opens the Script dialog; Esc ends help mode, else returns to the edit tool; F2
    // edits the selected figure, F6 adds a figure.
    void OnKeyDown(std::uint16_t virtualKey) override;
    void ClearDocument() override;
    // The save prompt of a changed scene; false only when the user cancels or a save that
    // was asked for failed.
    bool CanClose() override;
    void OnClose() override;
    int Draw(int hint) override;
    float* CurrentFramePtr() override;
    void InvalidateModel() override;
    int PrepareFrame(int frame, int force) override;
    void SetModified(bool changed) override;
    bool ShowsSameData(Window* other) override;
    ::TemplateImage* TemplateImage() override;
    float StartFrame() override;
    float EndFrame() override;
    void ShowPanels() override;
    void RefreshPanels() override;
    void HidePanels() override;

    // The figure dialog: the figure it adds becomes the selected figure.
    void AddFigure();
    // A character window on the selected figure.
    void EditSelectedFigure();

    // Makes the MDI child at the placement; false when it was not made.
    bool Create(int left, int top, int width, int height, int showCommand);
    void UpdateTitle();
};

// The first open direction window, or null.
DirectionWindow* FindDirectionWindow();
// The scene's commands of the other document windows go to the direction window; without
// one open, an object of its class answers them, as the frame's start menu does.
void SendDirectionCommand(std::uint16_t command);

// Result codes: 0 done, 106 the window was not made, 107 out of memory, 109 cannot load.
std::int16_t NewChoreography();
std::int16_t OpenChoreography();
// False when the scene could not be written.
bool SaveChoreography();
