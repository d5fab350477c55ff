#pragma once
// The system control classes: each window of them shows a Qt widget and keeps its state in
// the record. What the user does to the widget reaches the parent as a notification sent
// from the message loop, never from inside Qt's handler; what the program does through
// messages changes the widget with its signals blocked.
// Private to the layer.

#include "platform/Controls.h"
#include "platform/WindowRecord.h"

#include <QFont>

#include <memory>
#include <string>

namespace win::detail {

struct ControlState {
    virtual ~ControlState() = default;
    HFONT font = nullptr;
};

template <typename T> T* StateOf(HWND window) {
    WindowRecord* record = Lookup(window);
    return record != nullptr ? dynamic_cast<T*>(record->control.get()) : nullptr;
}

template <typename T> T* ContentOf(HWND window) {
    WindowRecord* record = Lookup(window);
    return record != nullptr ? qobject_cast<T*>(record->content.data()) : nullptr;
}

void RegisterControlClasses();
// The "meter" progress bar (platform/MeterBar.h).
void RegisterMeterClass();
LRESULT StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ListBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ComboBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ScrollBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// WM_COMMAND with the control's id and the code, to its parent: at once, or from the message
// loop for what the user did inside Qt's handling.
void SendNotification(HWND control, WORD code);
void PostNotification(HWND control, WORD code);

// Puts the widget in the control's client area and gives it the layer's font.
void InstallControlWidget(HWND control, QWidget* widget, std::shared_ptr<ControlState> state);
// What every control does with a message it has no use of its own for: fonts, enabling,
// text, and input handed to its widget. Answers as the message requires.
LRESULT DefaultControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The Qt font of a GDI font, for a widget.
QFont WidgetFont(HFONT font);
// The window text that WM_CREATE's CREATESTRUCT gives.
std::string CreateText(LPARAM createStruct);
// The average character width and height of a font, from which dialog units are measured.
QSize BaseUnitsOf(HFONT font);

bool IsInputMessage(UINT message);
bool IsKeyMessage(UINT message);

} // namespace win::detail
