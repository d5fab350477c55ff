#pragma once
// The dialog and control library: dialogs, panels and document windows reach their controls
// by window handle and control id, never through raw messages.
//
// A control that the window's control table describes keeps its state in its ControlSpec
// when it is drawn by the program (any class but "BUTTON"): the checked state in
// kControlPressed, the disabled state in kControlDisabled. A null window or a missing
// control makes every operation a no-op that answers 0, or -1 where a list index is asked
// for; the edit-box family also tells the debug sink.

#include "app/Window.h"
#include "base/String.h"
#include "platform/Gdi.h"
#include "platform/WinTypes.h"

#include <cstdint>

// ControlSpec flag: a drawn control that takes no clicks.
constexpr std::uint16_t kControlDisabled = 0x100;

// ControlSpec style bits read here. The low three are a drawn button's kind: 1 to 3 a check
// box or toggle, 4 a radio button, none of them not checkable.
constexpr std::uint32_t kStyleCheckable = 0x7;
constexpr std::uint32_t kStyleRadio = 0x4;
// A tool button that stays down until another tool is chosen.
constexpr std::uint32_t kStyleSticky = 0x8;
constexpr std::uint32_t kStyleTabStop = 0x10000;
// With kStyleRadio: the first radio button of a group.
constexpr std::uint32_t kStyleGroup = 0x20000;

// While help mode lasts a click on a program-created control asks for its help instead.
bool IsHelpMode();
void SetHelpModeFlag(bool on);

// ---- controls by window and id ------------------------------------------------------

win::HWND GetControl(win::HWND window, std::uint16_t id);
bool IsControlEnabled(win::HWND window, std::uint16_t id);
void EnableControl(win::HWND window, std::uint16_t id, bool enable);
void ShowControl(win::HWND window, std::uint16_t id);
void HideControl(win::HWND window, std::uint16_t id);
void ShowControlIf(win::HWND window, std::uint16_t id, bool show);
void InvalidateControl(win::HWND window, std::uint16_t id, bool erase);
void FocusControl(win::HWND window, std::uint16_t id);
void SetControlText(win::HWND window, std::uint16_t id, const char* text);
void SetWindowTextString(win::HWND window, const String& text);
// The whole window text: an allocated empty text for an empty one; answers its length.
int GetWindowTextString(win::HWND window, String* text);
// A colour sample in a sunken frame, the frame left visible around it.
void DrawColorSwatch(win::HWND window, std::uint16_t id, win::COLORREF colour);
// The same into the rectangle of a device context.
void DrawColorSwatchInto(win::HDC dc, const win::RECT& client, win::COLORREF colour);

// The control table of the registered window object of the handle, or null.
ControlSpec* GetOwnControlList(win::HWND window);
ControlSpec* FindOwnControl(win::HWND window, std::uint16_t id);
// The entry of the control's parent's table with the control's id, or null.
ControlSpec* FindControlSpecOfWindow(win::HWND control);
// After a size change: the anchored controls move with the right or bottom edge.
void LayoutControls(win::HWND window);
// The next (or previous) control of the control's table with kStyleTabStop, wrapping
// around; null when no other one has it.
win::HWND NextTabControl(win::HWND control);
win::HWND PreviousTabControl(win::HWND control);

void MoveWindowTo(win::HWND window, std::int16_t x, std::int16_t y, std::int16_t width,
                  std::int16_t height);
void MinimizeWindow(win::HWND window);
void RestoreWindow(win::HWND window);
std::int16_t GetCaptionHeight();
// The full-screen work area.
void GetScreenSize(std::int16_t* width, std::int16_t* height);
void GetClientBounds(win::HWND window, std::int16_t* left, std::int16_t* top, std::int16_t* right,
                     std::int16_t* bottom);

// ---- buttons ------------------------------------------------------------------------

// 1 when a drawn button changed; the system's answer for a system button; 0 for a button
// that cannot be checked and for anything in help mode.
int SetButtonCheck(win::HWND window, std::uint16_t id, int state);
int GetButtonCheck(win::HWND window, std::uint16_t id);
void CheckButton(win::HWND window, std::uint16_t id);
void UncheckButton(win::HWND window, std::uint16_t id);
void ToggleButton(win::HWND window, std::uint16_t id);
// Checks the one of the ids from first to last, inclusive, and unchecks the others: in table
// order when the last id is in the control table, else by id as the system does.
void CheckRadioGroup(win::HWND window, std::uint16_t firstId, std::uint16_t lastId,
                     std::uint16_t checkedId);
// Releases the other radio buttons of the control's group.
void UncheckRadioGroupOthers(win::HWND window, const ControlSpec* spec);
// Releases every sticky tool button but the one with the id.
void UncheckStickyButtons(win::HWND window, std::uint16_t keepId);

// ---- edit boxes ---------------------------------------------------------------------

int SetEditBoxText(win::HWND dialog, std::uint16_t id, const String& text);
// The value in the caller's printf format.
void SetEditBoxValueShort(win::HWND dialog, std::uint16_t id, const char* format,
                          std::int16_t value);
void SetEditBoxValueLong(win::HWND dialog, std::uint16_t id, const char* format,
                         std::int32_t value);
void SetEditBoxValueFloat(win::HWND dialog, std::uint16_t id, const char* format, float value);
// At most size - 1 characters and the NUL; answers how many characters it wrote.
int GetEditBoxText(win::HWND dialog, std::uint16_t id, char* buffer, int size);
// The whole text, an allocated empty one for an empty box, null when the box is missing.
int GetEditBoxString(win::HWND dialog, std::uint16_t id, String* text);
// Scan the text; a text that does not scan leaves the value as it was. They answer the
// length of the text, not whether it scanned.
int GetEditBoxValueFloat(win::HWND dialog, std::uint16_t id, float* value);
int GetEditBoxValueLong(win::HWND dialog, std::uint16_t id, std::int32_t* value);
int GetEditBoxValueShort(win::HWND dialog, std::uint16_t id, std::int16_t* value);
void SelectAllEditText(win::HWND dialog, std::uint16_t id);
void LimitEditText(win::HWND dialog, std::uint16_t id, int count);

// ---- list and combo boxes -----------------------------------------------------------

int ListAddString(win::HWND dialog, std::uint16_t id, const String& text);
int ListDeleteString(win::HWND dialog, std::uint16_t id, int index);
void ListReset(win::HWND dialog, std::uint16_t id);
int ListSetSelection(win::HWND dialog, std::uint16_t id, int index);
std::int16_t ListGetSelection(win::HWND dialog, std::uint16_t id);
void ListSetTabStops(win::HWND dialog, std::uint16_t id, int count, const int* stops);
std::int16_t ListGetSelCount(win::HWND dialog, std::uint16_t id);

int ComboAddString(win::HWND dialog, std::uint16_t id, const String& text);
int ComboDeleteString(win::HWND dialog, std::uint16_t id, int index);
void ComboReset(win::HWND dialog, std::uint16_t id);
int ComboSetSelection(win::HWND dialog, std::uint16_t id, int index);
std::int16_t ComboGetSelection(win::HWND dialog, std::uint16_t id);
// The first item that begins with the text, from the start.
int ComboSelectString(win::HWND dialog, std::uint16_t id, const String& text);
std::int16_t ComboGetCount(win::HWND dialog, std::uint16_t id);
// The selected item's text, at most size - 1 characters and the NUL; answers how many
// characters it wrote, -1 when nothing is selected.
std::int16_t ComboGetSelectedTextBuffer(win::HWND dialog, std::uint16_t id, char* buffer, int size);
std::int16_t ComboGetSelectedText(win::HWND dialog, std::uint16_t id, String* text);

// ---- scroll bars --------------------------------------------------------------------

void SetScrollBarRange(win::HWND dialog, std::uint16_t id, int minimum, int maximum, bool redraw);
void SetScrollBarPos(win::HWND dialog, std::uint16_t id, int position, bool redraw);
int GetScrollBarPos(win::HWND dialog, std::uint16_t id);
void GetScrollBarRange(win::HWND dialog, std::uint16_t id, int* minimum, int* maximum);
void GetWindowScrollRange(win::HWND scrollBar, int* minimum, int* maximum);
