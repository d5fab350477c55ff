#pragma once
// The help the status bar shows for the tool mode, the control or the menu item under the
// cursor: a title (a tool's keyboard shortcut) and a text.

#include "base/String.h"
#include "platform/WinTypes.h"

#include <cstdint>

// The status bar's items.
constexpr std::uint16_t kStatusHelpTitle = 10050;
constexpr std::uint16_t kStatusHelpText = 10051;

// Menu items with ids from here up to, not including, kMenuHelpEnd have a help string.
constexpr std::int16_t kMenuHelpFirst = 1001;
constexpr std::int16_t kMenuHelpEnd = 9999;
// Decoration without an id, and so without help.
constexpr std::uint16_t kNoControlId = 65535;

// The status bar's window, which its creator stores; 0 while there is none.
extern win::HWND StatusBarWindow;
// Whose help is shown: a window for its mode help, a control, or the status bar once cleared.
extern win::HWND LastHelpSource;
extern std::int16_t LastHelpMode;

bool IsMenuHelpId(std::int16_t id);
// A control's help string is the title, '|' and the text ("K|Peak all selected Control
// Points."); without a bar the title is a blank and the whole string the text.
void SplitStatusHelp(const char* help, String* title, String* text);
void SetStatusHelpItems(const String& title, const String& text);
// Both items blank, unless the status bar's own help is shown already.
void ClearStatusHelp();
// The help of the parent's control with the id, read from the string with another id.
void ShowControlHelpString(win::HWND parent, std::uint16_t controlId, std::uint16_t stringId);
