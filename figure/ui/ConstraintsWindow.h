#pragma once
// The Constraints window: a small floating tool window over the frame that shows and edits
// the joint limits and the COG angles of the active character window's selected segment.
// Its mode buttons enter the joint-limit drags. Its controls act on the active character
// window, which handles their commands, and so do the keys pressed in it.
//
// Where it stands and whether it is to be shown when a character window shows its panels
// are kept with the other panels' placement (ConstraintsPanelPlacement).

#include "app/Window.h"

#include <cstdint>

class CharacterWindow;

class ConstraintsWindow : public Window {
public:
    ConstraintsWindow();
    void OnKeyDown(std::uint16_t virtualKey) override;
    void OnCommand(WinMessage* message) override;
    // Remembers where the window stands and forgets it.
    void OnClose() override;
};

// The open window; null while it is closed.
extern ConstraintsWindow* ConstraintsWindowObject;

// Opens the window at its remembered place, pulled onto the screen, or centred, and fills it
// from the window. Nothing is shown when it cannot be made.
void CreateConstraintsWindow(CharacterWindow& window);
void ToggleConstraintsWindow(CharacterWindow& window);
// Closes the window when it is open.
void CloseConstraintsWindow();
// Shows the selected segment's limits and COG angles (0.00 without one), the mode button of
// the current mouse mode and the COG axis buttons; nothing while the window is closed.
void RefreshConstraints(CharacterWindow& window);
// One field as written, or refreshed from the segment; nothing while the window is closed.
void ShowConstraintsField(std::uint16_t id, float value);
// The field's value, 0.0 while the window is closed or the text is no number.
float ReadConstraintsField(std::uint16_t id);
