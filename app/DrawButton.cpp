/*
 * Draws bitmap-faced buttons and turns mouse presses on them into WM_COMMAND messages for the
 * parent. Whether a button is checked lives in its ControlSpec, looked up from the window each
 * time; the press under way lives in the one shared press record. Going down captures the mouse
 * and flips the checked state, moving shows the flipped or the earlier state, and going up inside
 * posts the command. Release outside or loss of the capture puts the earlier state back. The
 * command's code is 0 for the left mouse button and 1 for the right.
 */
#include "app/DrawButton.h"

#include "app/Controls.h"
#include "app/CustomCursor.h"
#include "app/DrawingOperations.h"
#include "app/ProgramHandles.h"
#include "platform/Dialog.h"
#include "platform/Gdi.h"
#include "platform/Message.h"
#include "platform/Resources.h"
#include "platform/Window.h"

#include <cstdint>
#include <cstdio>

namespace {

enum class PressKind { None, Right, Left };

// One press at a time: only one button can hold the mouse capture.
struct PressState {
    // The other fields have meaning only while this is not None.
    PressKind kind = PressKind::None;
    bool inside = false;
    // The state to go back to if the press comes to nothing.
    bool checkedBefore = false;
    win::HWND window = nullptr;
};

PressState press;

bool IsChecked(const ControlSpec* spec) {
    return (spec->flags & kControlPressed) != 0;
}

void SetChecked(ControlSpec* spec, bool checked) {
    if (checked) {
        spec->flags |= kControlPressed;
    } else {
        // The complement is computed as an int, hence the cast back to the 16 bits of flags.
        spec->flags &= static_cast<std::uint16_t>(~kControlPressed);
    }
}

// UpdateWindow has the button painted at once instead of when the message queue runs empty.
void RepaintNow(win::HWND window) {
    win::InvalidateRect(window, nullptr, win::FALSE);
    win::UpdateWindow(window);
}

// Posted rather than sent, so the parent acts only after the button has finished handling the
// mouse.
void PostCommand(win::HWND window, const ControlSpec* spec, win::WORD code) {
    win::PostMessage(win::GetParent(window), win::WM_COMMAND, win::MAKEWPARAM(spec->id, code),
                     reinterpret_cast<win::LPARAM>(window));
}

// The coordinates are signed, because a captured mouse can be left of or above the window. The
// right and bottom edges are outside: a client 24 wide takes x from 0 to 23.
bool IsInsideClient(win::HWND window, win::LPARAM lParam) {
    win::RECT client{};
    win::GetClientRect(window, &client);
    const int x = win::GET_X_LPARAM(lParam);
    const int y = win::GET_Y_LPARAM(lParam);
    return x >= client.left && x < client.right && y >= client.top && y < client.bottom;
}

// A press that lost the mouse (a message box opened, the focus went elsewhere) is over: the
// button shows what it showed before, and no command goes out.
void CancelPress() {
    // Copied out first, because the record is cleared before the repaint and no press is then
    // under way if messages come in.
    const win::HWND window = press.window;
    const bool checkedBefore = press.checkedBefore;
    press = PressState{};
    if (ControlSpec* spec = FindControlSpecOfWindow(window)) {
        SetChecked(spec, checkedBefore);
        RepaintNow(window);
    }
}

bool PressLostCapture() {
    return press.kind != PressKind::None && win::GetCapture() != press.window;
}

void ButtonDown(win::HWND window, PressKind kind) {
    ControlSpec* spec = FindControlSpecOfWindow(window);
    if (spec == nullptr) {
        return;
    }
    const win::WORD code = kind == PressKind::Right ? 1 : 0;
    // In help mode the command goes out on the way down, without capture or change of face. The
    // test stands before the disabled one, so disabled buttons post it too.
    if (IsHelpMode()) {
        PostCommand(window, spec, code);
        return;
    }
    if (PressLostCapture()) {
        CancelPress();
    }
    // The second mouse button going down during a press is ignored.
    if (press.kind != PressKind::None || (spec->flags & kControlDisabled)) {
        return;
    }
    // A radio button that is already checked must stay so; a press would flip it off, so the
    // command is posted at once and no press begins.
    if ((spec->style & kStyleRadio) && IsChecked(spec)) {
        PostCommand(window, spec, code);
        return;
    }
    win::SetCapture(window);
    press.window = window;
    press.inside = true;
    press.checkedBefore = IsChecked(spec);
    SetChecked(spec, !press.checkedBefore);
    win::InvalidateRect(window, nullptr, win::FALSE);
    // Set last, so that a capture message arriving while the press is being set up cancels
    // nothing.
    press.kind = kind;
}

void MouseMove(win::HWND window, win::LPARAM lParam) {
    if (press.kind == PressKind::None || window != press.window) {
        return;
    }
    ControlSpec* spec = FindControlSpecOfWindow(window);
    if (spec == nullptr) {
        return;
    }
    const bool inside = IsInsideClient(window, lParam);
    // An unchecked button shows checked while the mouse is inside, unchecked once it is dragged
    // out and checked again on return. The repaint waits for a crossing of the edge.
    SetChecked(spec, inside ? !press.checkedBefore : press.checkedBefore);
    if (inside != press.inside) {
        press.inside = inside;
        win::InvalidateRect(window, nullptr, win::FALSE);
    }
}

void ButtonUp(win::HWND window, PressKind kind) {
    if (PressLostCapture()) {
        CancelPress();
        return;
    }
    // Only the mouse button that began the press can end it.
    if (press.kind != kind || window != press.window) {
        return;
    }
    const PressState ended = press;
    // Cleared before the capture goes, so that losing it does not cancel this click.
    press = PressState{};
    win::ReleaseCapture();
    ControlSpec* spec = FindControlSpecOfWindow(window);
    if (spec == nullptr) {
        return;
    }
    if (ended.inside) {
        // The flags are settled before the command is posted, so the parent's handler finds the
        // final state. A button neither radio nor momentary simply keeps the flipped state.
        ReleaseDrawButton(window, spec);
        PostCommand(window, spec, kind == PressKind::Right ? 1 : 0);
    } else {
        SetChecked(spec, ended.checkedBefore);
        RepaintNow(window);
    }
}

} // namespace

// The instance handle makes the name particular to this module. The text stays in a static buffer,
// which the caller must not free; even the longest int needs only 27 of its 40 bytes.
const char* DrawButtonClassName() {
    static char name[40];
    std::snprintf(name, sizeof name, "DrawButtonClass%d",
                  static_cast<int>(reinterpret_cast<std::uintptr_t>(AppInstance())));
    return name;
}

bool IsDrawButtonPressed() {
    return press.kind != PressKind::None;
}

void DrawDrawButton(win::HWND window, const ControlSpec* spec) {
    std::uint16_t face = spec->bitmapOrValue;
    // Disabled wins over checked: a button that is both shows the disabled face.
    if (spec->flags & kControlDisabled) {
        face = static_cast<std::uint16_t>(face + kDisabledFaceOffset);
    } else if (IsChecked(spec)) {
        face = static_cast<std::uint16_t>(face + kCheckedFaceOffset);
    }
    // Takes its own DC rather than that of BeginPaint, so it does not depend on being called from
    // WM_PAINT.
    const win::HDC dc = win::GetDC(window);
    if (dc == nullptr) {
        return;
    }
    win::RECT client{};
    win::GetClientRect(window, &client);
    if (const win::HBITMAP bitmap = win::LoadBitmap(AppInstance(), win::MAKEINTRESOURCE(face))) {
        const win::HDC memory = win::CreateCompatibleDC(dc);
        const win::HGDIOBJ old = win::SelectObject(memory, bitmap);
        win::BitBlt(dc, 0, 0, client.right + 1, client.bottom + 1, memory, 0, 0, win::SRCCOPY);
        // The bitmap must be out of the DC before it can be deleted.
        win::SelectObject(memory, old);
        win::DeleteDC(memory);
        win::DeleteObject(bitmap);
    }
    // Text goes over the face, and is drawn even when the bitmap could not be loaded.
    if (spec->text[0] != '\0') {
        const win::HGDIOBJ oldFont =
            ProgramFont() != nullptr ? win::SelectObject(dc, ProgramFont()) : nullptr;
        DrawControlText(dc, client.left, client.top, client.right, client.bottom, spec->text,
                        spec->flags);
        if (oldFont != nullptr) {
            win::SelectObject(dc, oldFont);
        }
    }
    win::ReleaseDC(window, dc);
}

void ReleaseDrawButton(win::HWND window, ControlSpec* spec) {
    if (spec->style & kStyleRadio) {
        UncheckRadioGroupOthers(win::GetParent(window), spec);
    }
    if (spec->style & kStyleMomentary) {
        SetChecked(spec, false);
        RepaintNow(window);
    }
}

win::LRESULT DrawButton(win::HWND window, win::UINT message, win::WPARAM wParam,
                        win::LPARAM lParam) {
    switch (message) {
    case win::WM_PAINT: {
        win::PAINTSTRUCT paint{};
        // Begun and ended even without a spec; otherwise the area would stay invalid and WM_PAINT
        // would keep coming.
        win::BeginPaint(window, &paint);
        if (const ControlSpec* spec = FindControlSpecOfWindow(window)) {
            DrawDrawButton(window, spec);
        }
        win::EndPaint(window, &paint);
        return 0;
    }
    case win::WM_SETCURSOR:
        if (const win::HCURSOR cursor = GetCustomCursor()) {
            ShowCursorHandle(cursor);
            // TRUE stops the default handling, which would set the class cursor over the custom
            // one.
            return win::TRUE;
        }
        break;
    case win::WM_KEYDOWN:
    case win::WM_KEYUP:
        // Keys do nothing to the button itself; the parent gets them unchanged.
        win::PostMessage(win::GetParent(window), message, wParam, lParam);
        return 0;
    case win::WM_LBUTTONDOWN:
        ButtonDown(window, PressKind::Left);
        return 0;
    case win::WM_RBUTTONDOWN:
        ButtonDown(window, PressKind::Right);
        return 0;
    case win::WM_MOUSEMOVE:
        MouseMove(window, lParam);
        return 0;
    case win::WM_LBUTTONUP:
        ButtonUp(window, PressKind::Left);
        return 0;
    case win::WM_RBUTTONUP:
        ButtonUp(window, PressKind::Right);
        return 0;
    case win::WM_CAPTURECHANGED:
        if (press.kind != PressKind::None && window == press.window) {
            CancelPress();
        }
        return 0;
    default:
        break;
    }
    return win::DefWindowProc(window, message, wParam, lParam);
}
