#pragma once
// The template settings dialog "DlgTemplateSettings": one row per view number that can show
// a template picture, the picture's file and its sequence settings. Browsing the list makes
// each row's view number current, so that the window's own template operations act on it;
// the view number the window had comes back when the dialog ends.

#include "platform/WinTypes.h"

#include <cstdint>

class DocumentView;

// The window's view number when the dialog opened.
extern std::uint16_t SavedTemplateViewNumber;

// The five sequence boxes and the four play-mode buttons.
void EnableTemplateSequenceControls(win::HWND dialog, bool on);
// The row of the current view number: the name of the string, a tab, and the template's file
// name without its directories, or "NO TEMPLATE".
void AddTemplateListEntry(DocumentView* view, win::HWND dialog, std::uint16_t nameId);
void SetupTemplateList(DocumentView* view, win::HWND dialog);
void FillTemplateFields(DocumentView* view, win::HWND dialog);
// Rows for views 0 to 5, and the camera's in the direction and skeletal windows; the row of
// the current view number is selected.
void FillTemplateList(DocumentView* view, win::HWND dialog);
