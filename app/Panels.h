#pragma once
// The floating Tools, Info and Attributes panels over the frame, at most one of each. Their
// controls are the active document window's, described in its PanelSpecs and filled by it;
// the panels forward their commands and keys to it.

#include "app/DocumentView.h"
#include "app/Window.h"
#include "platform/WinTypes.h"

class ToolsPanel : public Window {
public:
    void OnKeyDown(std::uint16_t virtualKey) override;
    void OnCommand(WinMessage* message) override;
    void OnClose() override;
};

class InfoPanel : public Window {
public:
    void OnKeyDown(std::uint16_t virtualKey) override;
    void OnCommand(WinMessage* message) override;
    void OnClose() override;
};

class AttributesPanel : public Window {
public:
    void OnKeyDown(std::uint16_t virtualKey) override;
    void OnCommand(WinMessage* message) override;
    // The owner-drawn swatches: DrawAttributeSwatch.
    void OnDrawItem(WinMessage* message) override;
    void OnClose() override;
    void ShowControlHelp(win::HWND parent, std::uint16_t controlId) override;
};

// The draw-item message of an Attributes panel swatch: on a whole-item redraw the active
// document window's colour for the swatch's id in a sunken frame; nothing for another id.
void DrawAttributeSwatch(const WinMessage* message);

// 0 while the panel is closed.
win::HWND ToolsPanelWindow();
win::HWND InfoPanelWindow();
win::HWND AttributesPanelWindow();
// The Constraints window of the character windows, 0 while it is closed.
win::HWND ConstraintsPanelWindow();

// Makes the pop-up window of a registered floating panel object, owned by the frame, of the
// client size with a caption over it, in the program font, and the controls of its table.
// False, with the object unregistered, when the window cannot be made.
bool CreateFloatingWindow(Window* object, const char* title, win::DWORD style, int x, int y,
                          int width, int clientHeight, ControlSpec* controls);

void CloseToolsPanel();
void CloseInfoPanel();
void CloseAttributesPanel();
