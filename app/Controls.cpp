// Controls by window and id, the control table behind them, and window placement.

#include "app/Controls.h"

#include "app/Palette.h"
#include "platform/Controls.h"
#include "platform/Dialog.h"
#include "platform/Gdi.h"
#include "platform/Message.h"
#include "platform/SystemInfo.h"
#include "platform/Window.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// One flag for the whole program, not one per window. SetButtonCheck reads it, and while it is on
// the controls of a control table keep their checked state.
bool helpMode = false;

// Matched against the program palette by value.

bool IsDrawn(const ControlSpec* spec) {
    // A null entry answers false, so a caller may read the entry's fields once this has answered
    // true. The system's own classes such as "EDIT" answer true here as well, which is why
    // EnableControl also asks IsSystemControl.
    return spec != nullptr && std::strcmp(spec->className, "BUTTON") != 0;
}

// A control of one of the system's classes: the system keeps its enabled state.
bool IsSystemControl(const ControlSpec* spec) {
    static const char* const kSystemClasses[] = {"EDIT", "STATIC", "SCROLLBAR", "LISTBOX",
                                                 "COMBOBOX"};
    // The entry is read without a null test, so the caller has to rule null out first, as
    // EnableControl does through IsDrawn.
    for (const char* name : kSystemClasses) {
        if (std::strcmp(spec->className, name) == 0) {
            return true;
        }
    }
    return false;
}

// Invalidated without erasing, so a drawn control paints over itself without flicker.
void RepaintNow(win::HWND control) {
    win::InvalidateRect(control, nullptr, win::FALSE);
    // UpdateWindow has the control painted at once, so its new state is on screen before the
    // caller goes on, not only when the message queue has run empty.
    win::UpdateWindow(control);
}

bool HasTabStop(const ControlSpec* spec) {
    return (spec->style & kStyleTabStop) != 0;
}

// The control may be any child of the window that has the table; the entry's own control is looked
// up among its siblings. A null entry passes through as null, and PreviousTabControl relies on
// that when it found no tab stop.
win::HWND ControlOfSpec(win::HWND control, const ControlSpec* spec) {
    return spec != nullptr ? win::GetDlgItem(win::GetParent(control), spec->id) : nullptr;
}

} // namespace

bool IsHelpMode() {
    return helpMode;
}

void SetHelpModeFlag(bool on) {
    helpMode = on;
}

win::HWND GetControl(win::HWND window, std::uint16_t id) {
    return window != nullptr ? win::GetDlgItem(window, id) : nullptr;
}

bool IsControlEnabled(win::HWND window, std::uint16_t id) {
    const win::HWND control = GetControl(window, id);
    return control != nullptr && win::IsWindowEnabled(control);
}

void EnableControl(win::HWND window, std::uint16_t id, bool enable) {
    const win::HWND control = GetControl(window, id);
    if (control == nullptr) {
        return;
    }
    // A control without an entry leaves this null. IsDrawn must be asked first below, because it
    // turns null away before IsSystemControl or the flag changes would read it.
    ControlSpec* spec = FindOwnControl(window, id);
    // A field or slider of a panel is no drawn control: only the system can disable it.
    if (!IsDrawn(spec) || IsSystemControl(spec)) {
        win::EnableWindow(control, enable ? win::TRUE : win::FALSE);
        return;
    }
    if (enable) {
        // Only the one bit changes and the checked state survives: flags of 0x105 become 0x005.
        // The cast is there because ~ works on an int.
        spec->flags &= static_cast<std::uint16_t>(~kControlDisabled);
    } else {
        spec->flags |= kControlDisabled;
    }
    RepaintNow(control);
}

void ShowControl(win::HWND window, std::uint16_t id) {
    ShowControlIf(window, id, true);
}

void HideControl(win::HWND window, std::uint16_t id) {
    ShowControlIf(window, id, false);
}

void ShowControlIf(win::HWND window, std::uint16_t id, bool show) {
    if (const win::HWND control = GetControl(window, id)) {
        win::ShowWindow(control, show ? win::SW_SHOW : win::SW_HIDE);
    }
}

void InvalidateControl(win::HWND window, std::uint16_t id, bool erase) {
    if (const win::HWND control = GetControl(window, id)) {
        win::InvalidateRect(control, nullptr, erase ? win::TRUE : win::FALSE);
    }
}

void FocusControl(win::HWND window, std::uint16_t id) {
    if (const win::HWND control = GetControl(window, id)) {
        win::SetFocus(control);
    }
}

void SetControlText(win::HWND window, std::uint16_t id, const char* text) {
    if (const win::HWND control = GetControl(window, id)) {
        win::SetWindowText(control, text != nullptr ? text : "");
    }
}

void SetWindowTextString(win::HWND window, const String& text) {
    if (window != nullptr) {
        win::SetWindowText(window, text.CStr() != nullptr ? text.CStr() : "");
    }
}

int GetWindowTextString(win::HWND window, String* text) {
    // One character more than the length, for the NUL that GetWindowText writes: "abc" needs 4.
    // The length is held at 0 or above, since a negative one would turn into a huge size in the
    // cast.
    std::string read(static_cast<std::size_t>(std::max(0, win::GetWindowTextLength(window))) + 1,
                     '\0');
    // The length asked for before is only an upper bound, so the text is cut to what was really
    // copied, and that count is the answer.
    const int count =
        std::max(0, win::GetWindowText(window, read.data(), static_cast<int>(read.size())));
    read.resize(static_cast<std::size_t>(count));
    text->Assign(String(read.c_str()));
    return count;
}

void DrawColorSwatch(win::HWND window, std::uint16_t id, win::COLORREF colour) {
    const win::HWND control = GetControl(window, id);
    if (control == nullptr) {
        return;
    }
    win::RECT client{};
    win::GetClientRect(control, &client);
    // The context of the control has the same origin as its client rectangle, so the rectangle can
    // be passed on unchanged. The swatch is drawn at once, outside the control's own painting, and
    // must be drawn again after the control repaints.
    const win::HDC dc = win::GetDC(control);
    if (dc == nullptr) {
        return;
    }
    DrawColorSwatchInto(dc, client, colour);
    win::ReleaseDC(control, dc);
}

void DrawColorSwatchInto(win::HDC dc, const win::RECT& client, win::COLORREF colour) {
    const win::HPEN grey = win::CreatePen(win::PS_SOLID, 1, win::PALETTERGB(0x80, 0x80, 0x80));
    const win::HPEN white = win::CreatePen(win::PS_SOLID, 1, win::PALETTERGB(0xFF, 0xFF, 0xFF));
    const win::HGDIOBJ oldPen = win::SelectObject(dc, grey);
    // In a rectangle of 0, 0, 20, 10 the grey line runs from (0, 9) up to (0, 0) and right to (19,
    // 0), the shaded top and left of a sunken frame.
    win::MoveToEx(dc, client.left, client.bottom - 1, nullptr);
    win::LineTo(dc, client.left, client.top);
    win::LineTo(dc, client.right - 1, client.top);
    win::SelectObject(dc, white);
    // LineTo leaves out its end point and moves the pen position there. So white starts on the
    // corner (19, 0), goes down to (19, 9) and back left, and stops short of (0, 9), which stays
    // grey.
    win::LineTo(dc, client.right - 1, client.bottom - 1);
    win::LineTo(dc, client.left, client.bottom - 1);
    // A pen that is still selected into a context cannot be deleted, so the old one goes back
    // first.
    win::SelectObject(dc, oldPen);
    win::DeleteObject(grey);
    win::DeleteObject(white);

    // Filling leaves out the right and bottom edges, so the frame stays whole.
    const win::RECT inside{client.left + 1, client.top + 1, client.right - 1, client.bottom - 1};
    const win::HBRUSH brush = win::CreateSolidBrush(PaletteRelative(colour));
    win::FillRect(dc, &inside, brush);
    win::DeleteObject(brush);
}

// The answer points into the window object's own table, so a change of an entry's flags through it
// is the change of the control's state. The caller must not free it.
ControlSpec* GetOwnControlList(win::HWND window) {
    Window* object = FindWindowObject(window);
    return object != nullptr ? object->controlTable : nullptr;
}

ControlSpec* FindOwnControl(win::HWND window, std::uint16_t id) {
    for (ControlSpec* spec = GetOwnControlList(window); spec != nullptr; spec = spec->next) {
        // Should an id stand in the table twice, the first entry answers for both.
        if (spec->id == id) {
            return spec;
        }
    }
    return nullptr;
}

ControlSpec* FindControlSpecOfWindow(win::HWND control) {
    if (control == nullptr) {
        return nullptr;
    }
    // The table belongs to the parent, so a control is found only through the window it sits in
    // directly. The id is cut to 16 bits to match the table: -1 is looked up as 65535.
    return FindOwnControl(win::GetParent(control),
                          static_cast<std::uint16_t>(win::GetDlgCtrlID(control)));
}

void LayoutControls(win::HWND window) {
    win::RECT client{};
    if (!win::GetClientRect(window, &client)) {
        return;
    }
    for (ControlSpec* spec = GetOwnControlList(window); spec != nullptr; spec = spec->next) {
        // A control anchored to neither edge keeps its place, so there is nothing to move.
        if ((spec->flags & (kControlFromRight | kControlFromBottom)) == 0) {
            continue;
        }
        const win::HWND control = win::GetDlgItem(window, spec->id);
        if (control == nullptr) {
            continue;
        }
        // For an anchored control x is the distance from the right edge to its left side: with x
        // 80 it stands at 220 in a client area 300 wide and at 320 when that grows to 400. The
        // entry itself is never changed, so repeated sizing adds up no error. Each direction has
        // its own flag.
        const int x = (spec->flags & kControlFromRight) ? client.right - spec->x : spec->x;
        const int y = (spec->flags & kControlFromBottom) ? client.bottom - spec->y : spec->y;
        win::MoveWindow(control, x, y, spec->width, spec->height, win::TRUE);
        RepaintNow(control);
    }
}

// Tab order is table order. The search runs from the entry behind the control to the end, then
// from the start up to the control. With tab stops on the first and third of three entries, the
// third leads to the first.
win::HWND NextTabControl(win::HWND control) {
    const ControlSpec* own = FindControlSpecOfWindow(control);
    if (own == nullptr) {
        return nullptr;
    }
    for (const ControlSpec* spec = own->next; spec != nullptr; spec = spec->next) {
        if (HasTabStop(spec)) {
            return ControlOfSpec(control, spec);
        }
    }
    // This needs no null test: the control's own entry was found in this same list, so the walk
    // meets it before the end. Stopping there also keeps the control from being its own successor.
    for (const ControlSpec* spec = GetOwnControlList(win::GetParent(control)); spec != own;
         spec = spec->next) {
        if (HasTabStop(spec)) {
            return ControlOfSpec(control, spec);
        }
    }
    return nullptr;
}

// The table is linked forward only, so going back means walking forward and remembering the last
// tab stop seen before the control.
win::HWND PreviousTabControl(win::HWND control) {
    const ControlSpec* own = FindControlSpecOfWindow(control);
    if (own == nullptr) {
        return nullptr;
    }
    const ControlSpec* before = nullptr;
    for (const ControlSpec* spec = GetOwnControlList(win::GetParent(control)); spec != own;
         spec = spec->next) {
        if (HasTabStop(spec)) {
            before = spec;
        }
    }
    if (before != nullptr) {
        return ControlOfSpec(control, before);
    }
    // No tab stop lies before the control, so the search wraps around: the last one behind it is
    // the answer. If there is none either, the null entry becomes a null window.
    const ControlSpec* after = nullptr;
    for (const ControlSpec* spec = own->next; spec != nullptr; spec = spec->next) {
        if (HasTabStop(spec)) {
            after = spec;
        }
    }
    return ControlOfSpec(control, after);
}

void MoveWindowTo(win::HWND window, std::int16_t x, std::int16_t y, std::int16_t width,
                  std::int16_t height) {
    win::MoveWindow(window, x, y, width, height, win::TRUE);
}

void MinimizeWindow(win::HWND window) {
    win::ShowWindow(window, win::SW_SHOWMINIMIZED);
}

void RestoreWindow(win::HWND window) {
    win::ShowWindow(window, win::SW_RESTORE);
}

std::int16_t GetCaptionHeight() {
    return static_cast<std::int16_t>(win::GetSystemMetrics(win::SM_CYCAPTION));
}

void GetScreenSize(std::int16_t* width, std::int16_t* height) {
    *width = static_cast<std::int16_t>(win::GetSystemMetrics(win::SM_CXFULLSCREEN));
    *height = static_cast<std::int16_t>(win::GetSystemMetrics(win::SM_CYFULLSCREEN));
}

void GetClientBounds(win::HWND window, std::int16_t* left, std::int16_t* top, std::int16_t* right,
                     std::int16_t* bottom) {
    // Starts as zeros, so a failed call answers four zeros and not stray values. On success left
    // and top are 0, and right and bottom are the width and height.
    win::RECT client{};
    win::GetClientRect(window, &client);
    *left = static_cast<std::int16_t>(client.left);
    *top = static_cast<std::int16_t>(client.top);
    *right = static_cast<std::int16_t>(client.right);
    *bottom = static_cast<std::int16_t>(client.bottom);
}

// ---- buttons ------------------------------------------------------------------------

namespace {

// Neither help mode nor the kind of button is tested here; SetButtonCheck does that before it
// calls.
void SetDrawnChecked(win::HWND window, ControlSpec* spec, bool checked) {
    if (checked) {
        spec->flags |= kControlPressed;
    } else {
        spec->flags &= static_cast<std::uint16_t>(~kControlPressed);
    }
    RepaintNow(win::GetDlgItem(window, spec->id));
}

// Both bits must be set, 0x20004 together. The group bit alone, on some other kind of control,
// starts no radio group.
bool StartsRadioGroup(const ControlSpec* spec) {
    return (spec->style & (kStyleGroup | kStyleRadio)) == (kStyleGroup | kStyleRadio);
}

} // namespace

// There are three ways through: a control without an entry goes straight to the system, one with
// an entry must first be checkable and outside help mode, and then a drawn one keeps the state in
// its flags while a "BUTTON" is sent the message.
int SetButtonCheck(win::HWND window, std::uint16_t id, int state) {
    ControlSpec* spec = FindOwnControl(window, id);
    if (spec == nullptr) {
        return static_cast<int>(win::SendDlgItemMessage(window, id, win::BM_SETCHECK,
                                                        static_cast<win::WPARAM>(state), 0));
    }
    if ((spec->style & kStyleCheckable) == 0 || IsHelpMode()) {
        return 0;
    }
    if (!IsDrawn(spec)) {
        return static_cast<int>(win::SendDlgItemMessage(window, id, win::BM_SETCHECK,
                                                        static_cast<win::WPARAM>(state), 0));
    }
    SetDrawnChecked(window, spec, state != 0);
    // Only checking releases the others; unchecking a radio button leaves its group with none
    // checked. A style of 2 is checkable but lacks the radio bit 4, so a check box never touches
    // its neighbours.
    if ((spec->style & kStyleRadio) && state != 0) {
        UncheckRadioGroupOthers(window, spec);
    }
    return 1;
}

// A drawn button answers 1 or 0 from its flags. A system button, or one without an entry, answers
// for itself, and a three-state one may answer 2.
int GetButtonCheck(win::HWND window, std::uint16_t id) {
    const ControlSpec* spec = FindOwnControl(window, id);
    if (IsDrawn(spec)) {
        return (spec->flags & kControlPressed) ? 1 : 0;
    }
    return static_cast<int>(win::SendDlgItemMessage(window, id, win::BM_GETCHECK, 0, 0));
}

void CheckButton(win::HWND window, std::uint16_t id) {
    if (win::IsWindow(window)) {
        SetButtonCheck(window, id, 1);
    }
}

void UncheckButton(win::HWND window, std::uint16_t id) {
    if (win::IsWindow(window)) {
        SetButtonCheck(window, id, 0);
    }
}

void ToggleButton(win::HWND window, std::uint16_t id) {
    if (win::IsWindow(window)) {
        // Any state but 0 counts as checked, so a system button in its third state is unchecked by
        // a toggle.
        SetButtonCheck(window, id, GetButtonCheck(window, id) ? 0 : 1);
    }
}

void CheckRadioGroup(win::HWND window, std::uint16_t firstId, std::uint16_t lastId,
                     std::uint16_t checkedId) {
    if (FindOwnControl(window, lastId) == nullptr) {
        win::CheckRadioButton(window, firstId, lastId, checkedId);
        return;
    }
    // If the first id has no entry, the loop does not run and nothing changes.
    ControlSpec* spec = FindOwnControl(window, firstId);
    for (; spec != nullptr; spec = spec->next) {
        const std::uint16_t id = spec->id;
        // With ids 10, 11 and 12 and 11 to be checked, the calls get 0, 1 and 0. Entries in
        // between that are not checkable are passed over by SetButtonCheck.
        SetButtonCheck(window, id, id == checkedId ? 1 : 0);
        if (id == lastId) {
            break;
        }
    }
}

void UncheckRadioGroupOthers(win::HWND window, const ControlSpec* spec) {
    ControlSpec* first = nullptr;
    // Finds the group by remembering the latest group start up to and including the entry. In a
    // table of start A, B, start C, D the entry B gives A, since the walk stops before C.
    for (ControlSpec* entry = GetOwnControlList(window); entry != nullptr; entry = entry->next) {
        if (StartsRadioGroup(entry)) {
            first = entry;
        }
        if (entry == spec) {
            break;
        }
    }
    if (first == nullptr) {
        return;
    }
    for (ControlSpec* member = first; member != nullptr; member = member->next) {
        // The next group start ends this group. The first member is a start too, so it has to be
        // excepted or the loop would end at once.
        if (member != first && StartsRadioGroup(member)) {
            break;
        }
        // Labels and other controls may stand among the radio buttons; without the radio bit they
        // are left alone.
        if (member != spec && (member->style & kStyleRadio)) {
            SetDrawnChecked(window, member, false);
        }
    }
}

// The button to keep is only left as it is, not pressed; that is up to the caller. The others go
// through SetButtonCheck, so in help mode none is released.
void UncheckStickyButtons(win::HWND window, std::uint16_t keepId) {
    for (const ControlSpec* spec = GetOwnControlList(window); spec != nullptr; spec = spec->next) {
        if ((spec->style & kStyleSticky) && spec->id != keepId) {
            UncheckButton(window, spec->id);
        }
    }
}
