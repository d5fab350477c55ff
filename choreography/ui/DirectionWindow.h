#pragma once
// The document window of the choreography. For now it shows the empty scene of a new
// choreography, asks to save a changed scene before it goes, and answers New and Open, also
// as a temporary object without a window when no document window is open.

#include "app/DocumentView.h"

#include <cstdint>

// The templates of the camera view and of the direction views 0 to 5.
extern ::TemplateImage CameraTemplateImage;
extern ::TemplateImage DirectionTemplateImages[6];

class DirectionWindow : public DocumentView {
public:
    DirectionWindow();

    void OnCommand(WinMessage* message) override;
    // Ctrl+L opens the Script dialog; Esc ends help mode, else returns to the edit tool.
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

    // Makes the MDI child at the placement; false when it was not made.
    bool Create(int left, int top, int width, int height, int showCommand);
    void UpdateTitle();
};

// The first open direction window, or null.
DirectionWindow* FindDirectionWindow();

// Result codes: 0 done, 106 the window was not made, 107 out of memory, 109 cannot load.
std::int16_t NewChoreography();
std::int16_t OpenChoreography();
// False when the scene could not be written.
bool SaveChoreography();
