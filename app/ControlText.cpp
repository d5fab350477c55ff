// Edit boxes, list and combo boxes and scroll bars by dialog and id.

#include "app/Controls.h"

#include "base/CLocale.h"
#include "base/ErrorLog.h"
#include "platform/Controls.h"
#include "platform/Dialog.h"
#include "platform/Message.h"
#include "platform/Window.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// What the value readers scan: the edit boxes of the program hold short numbers.
constexpr int kValueTextSize = 256;

// A null dialog and an id without a control both give null, so callers need one test for the two
// cases.
win::HWND DialogControl(win::HWND dialog, std::uint16_t id) {
    return dialog != nullptr ? win::GetDlgItem(dialog, id) : nullptr;
}

// Turns a String whose CStr() is null into empty text, so the window calls get a real pointer.
const char* TextOf(const String& text) {
    return text.CStr() != nullptr ? text.CStr() : "";
}

void SetFormattedText(win::HWND edit, const String& text) {
    win::SetWindowText(edit, TextOf(text));
    // Paints now instead of waiting for the message loop, so the value shows even during a long
    // operation.
    win::UpdateWindow(edit);
}

// The text read for scanning, and its length.
int ReadValueText(win::HWND edit, char (&text)[kValueTextSize]) {
    // Reads at most 255 characters plus the terminator; longer text is cut.
    return win::GetWindowText(edit, text, kValueTextSize);
}

win::LRESULT SendToControl(win::HWND dialog, std::uint16_t id, win::UINT message,
                           win::WPARAM wParam, win::LPARAM lParam) {
    return dialog != nullptr ? win::SendDlgItemMessage(dialog, id, message, wParam, lParam) : 0;
}

win::LPARAM TextParam(const String& text) {
    return reinterpret_cast<win::LPARAM>(TextOf(text));
}

// A list index or count, -1 when there is no control to ask.
std::int16_t IndexAnswer(win::HWND dialog, std::uint16_t id, win::UINT message) {
    // Tested here and not left to SendToControl, whose 0 for a null dialog would read as the first
    // item or an empty list.
    if (dialog == nullptr || win::GetDlgItem(dialog, id) == nullptr) {
        return -1;
    }
    // The control's own error answer of -1 survives the narrowing to 16 bits, so callers see one
    // value for no selection and no control.
    return static_cast<std::int16_t>(win::SendDlgItemMessage(dialog, id, message, 0, 0));
}

} // namespace

// ---- edit boxes ---------------------------------------------------------------------

int SetEditBoxText(win::HWND dialog, std::uint16_t id, const String& text) {
    const win::HWND edit = DialogControl(dialog, id);
    if (edit == nullptr) {
        // "%hd" shows ids above 32767 as negative: 40000 is logged as -25536.
        DebugTrace(CLocaleString("Bad parent window in SetEditBoxText, ID = %hd\n",
                                 static_cast<short>(id)));
        return 0;
    }
    const win::BOOL result = win::SetWindowText(edit, TextOf(text));
    win::UpdateWindow(edit);
    return result;
}

void SetEditBoxValueShort(win::HWND dialog, std::uint16_t id, const char* format,
                          std::int16_t value) {
    const win::HWND edit = DialogControl(dialog, id);
    if (edit == nullptr) {
        DebugTrace(CLocaleString("Bad parent window in SetEditBoxValue 1, ID = %d\n", id));
        return;
    }
    // The caller's format must suit a 16-bit value; "%d" with -5 shows -5.
    SetFormattedText(edit, CLocaleString(format, value));
}

void SetEditBoxValueLong(win::HWND dialog, std::uint16_t id, const char* format,
                         std::int32_t value) {
    const win::HWND edit = DialogControl(dialog, id);
    if (edit == nullptr) {
        DebugTrace(CLocaleString("Bad parent window in SetEditBoxValue 2, ID = %d\n", id));
        return;
    }
    // The formats say "%ld", which takes a long.
    SetFormattedText(edit, CLocaleString(format, static_cast<long>(value)));
}

void SetEditBoxValueFloat(win::HWND dialog, std::uint16_t id, const char* format, float value) {
    const win::HWND edit = DialogControl(dialog, id);
    if (edit == nullptr) {
        DebugTrace(CLocaleString("Bad parent window in SetEditBoxValue 3, ID = %d\n", id));
        return;
    }
    // The floating formats take a double: "%.2f" with 1.5 shows 1.50.
    SetFormattedText(edit, CLocaleString(format, static_cast<double>(value)));
}

int GetEditBoxText(win::HWND dialog, std::uint16_t id, char* buffer, int size) {
    const win::HWND edit = DialogControl(dialog, id);
    if (edit == nullptr) {
        DebugTrace(CLocaleString("Bad parent window in GetEditBoxText, ID = %d\n", id));
        // Leaves an empty string behind, so a caller that ignores the count does not read old
        // contents.
        if (buffer != nullptr && size > 0) {
            buffer[0] = 0;
        }
        return 0;
    }
    return win::GetWindowText(edit, buffer, size);
}

int GetEditBoxString(win::HWND dialog, std::uint16_t id, String* text) {
    const win::HWND edit = DialogControl(dialog, id);
    if (edit == nullptr) {
        DebugTrace(CLocaleString("Bad parent window in GetEditBoxText, ID = %d\n", id));
        // Emptied for the same reason as the buffer in GetEditBoxText.
        text->Assign(String());
        return 0;
    }
    return GetWindowTextString(edit, text);
}

// Returns the length of the text, not whether a number was found: "abc" gives 3 and leaves *value
// as it was. Callers that need a default must set it beforehand.
int GetEditBoxValueFloat(win::HWND dialog, std::uint16_t id, float* value) {
    const win::HWND edit = DialogControl(dialog, id);
    if (edit == nullptr) {
        DebugTrace(CLocaleString("Bad parent window in GetEditBoxValue 1, ID = %d\n", id));
        return 0;
    }
    char text[kValueTextSize];
    const int count = ReadValueText(edit, text);
    CLocaleScan(text, "%g", value);
    return count;
}

int GetEditBoxValueLong(win::HWND dialog, std::uint16_t id, std::int32_t* value) {
    const win::HWND edit = DialogControl(dialog, id);
    if (edit == nullptr) {
        DebugTrace(CLocaleString("Bad parent window in GetEditBoxValue 2, ID = %d\n", id));
        return 0;
    }
    char text[kValueTextSize];
    const int count = ReadValueText(edit, text);
    // "%ld" writes a whole long, which can be wider than the 32-bit target, so it scans into a
    // real long first. *value changes just when a number was read: "12ab" stores 12, "ab" stores
    // nothing.
    long scanned = 0;
    if (CLocaleScan(text, "%ld", &scanned) == 1) {
        *value = static_cast<std::int32_t>(scanned);
    }
    return count;
}

int GetEditBoxValueShort(win::HWND dialog, std::uint16_t id, std::int16_t* value) {
    const win::HWND edit = DialogControl(dialog, id);
    if (edit == nullptr) {
        DebugTrace(CLocaleString("Bad parent window in GetEditBoxValue 3, ID = %d\n", id));
        return 0;
    }
    char text[kValueTextSize];
    const int count = ReadValueText(edit, text);
    // "%hd" writes 16 bits, so it can scan straight into *value. An empty box returns 0 and leaves
    // *value alone.
    CLocaleScan(text, "%hd", value);
    return count;
}

void SelectAllEditText(win::HWND dialog, std::uint16_t id) {
    // From 0 to -1 means the whole text.
    SendToControl(dialog, id, win::EM_SETSEL, 0, -1);
}

// The limit holds for what the user types, not for text set by the program. A count of 0 means the
// control's own maximum, not an empty box.
void LimitEditText(win::HWND dialog, std::uint16_t id, int count) {
    SendToControl(dialog, id, win::EM_LIMITTEXT, static_cast<win::WPARAM>(count), 0);
}

// ---- list boxes ---------------------------------------------------------------------

int ListAddString(win::HWND dialog, std::uint16_t id, const String& text) {
    // In a sorted list the index returned is where the text landed, not the end. A null dialog
    // gives 0, which looks like the first index.
    return static_cast<int>(SendToControl(dialog, id, win::LB_ADDSTRING, 0, TextParam(text)));
}

// Returns the number of items left, and later items move down by one: deleting index 1 of 4
// returns 3, and the old item 2 is now 1. Delete several from the highest index down.
int ListDeleteString(win::HWND dialog, std::uint16_t id, int index) {
    return static_cast<int>(
        SendToControl(dialog, id, win::LB_DELETESTRING, static_cast<win::WPARAM>(index), 0));
}

void ListReset(win::HWND dialog, std::uint16_t id) {
    SendToControl(dialog, id, win::LB_RESETCONTENT, 0, 0);
}

// An index of -1 clears the selection; the control answers -1 then as well, although nothing
// failed.
int ListSetSelection(win::HWND dialog, std::uint16_t id, int index) {
    return static_cast<int>(
        SendToControl(dialog, id, win::LB_SETCURSEL, static_cast<win::WPARAM>(index), 0));
}

std::int16_t ListGetSelection(win::HWND dialog, std::uint16_t id) {
    return IndexAnswer(dialog, id, win::LB_GETCURSEL);
}

// The stops are in dialog units, in rising order, and take effect just in a list created with the
// tab stop style.
void ListSetTabStops(win::HWND dialog, std::uint16_t id, int count, const int* stops) {
    SendToControl(dialog, id, win::LB_SETTABSTOPS, static_cast<win::WPARAM>(count),
                  reinterpret_cast<win::LPARAM>(stops));
}

// Meant for multiple-selection lists; a single-selection list answers -1.
std::int16_t ListGetSelCount(win::HWND dialog, std::uint16_t id) {
    return IndexAnswer(dialog, id, win::LB_GETSELCOUNT);
}

// ---- combo boxes --------------------------------------------------------------------

int ComboAddString(win::HWND dialog, std::uint16_t id, const String& text) {
    return static_cast<int>(SendToControl(dialog, id, win::CB_ADDSTRING, 0, TextParam(text)));
}

// Returns the number of items left, as ListDeleteString does.
int ComboDeleteString(win::HWND dialog, std::uint16_t id, int index) {
    return static_cast<int>(
        SendToControl(dialog, id, win::CB_DELETESTRING, static_cast<win::WPARAM>(index), 0));
}

void ComboReset(win::HWND dialog, std::uint16_t id) {
    SendToControl(dialog, id, win::CB_RESETCONTENT, 0, 0);
}

// An index of -1 clears the selection and the text shown in the box.
int ComboSetSelection(win::HWND dialog, std::uint16_t id, int index) {
    return static_cast<int>(
        SendToControl(dialog, id, win::CB_SETCURSEL, static_cast<win::WPARAM>(index), 0));
}

std::int16_t ComboGetSelection(win::HWND dialog, std::uint16_t id) {
    return IndexAnswer(dialog, id, win::CB_GETCURSEL);
}

// The -1 starts the search at the top. It matches the start of an item without regard to case, so
// "wal" selects the first of "Waltz" and "Walk" in the list. With no match it returns -1 and the
// selection stays.
int ComboSelectString(win::HWND dialog, std::uint16_t id, const String& text) {
    return static_cast<int>(SendToControl(dialog, id, win::CB_SELECTSTRING,
                                          static_cast<win::WPARAM>(-1), TextParam(text)));
}

std::int16_t ComboGetCount(win::HWND dialog, std::uint16_t id) {
    return IndexAnswer(dialog, id, win::CB_GETCOUNT);
}

std::int16_t ComboGetSelectedText(win::HWND dialog, std::uint16_t id, String* text) {
    if (dialog == nullptr || win::GetDlgItem(dialog, id) == nullptr) {
        // With no control, *text keeps what it had.
        return 0;
    }
    const auto index = static_cast<win::WPARAM>(SendToControl(dialog, id, win::CB_GETCURSEL, 0, 0));
    // With nothing selected the index is -1, the length query fails, and its negative answer is
    // returned with *text untouched.
    const win::LRESULT length = SendToControl(dialog, id, win::CB_GETLBTEXTLEN, index, 0);
    if (length < 0) {
        return static_cast<std::int16_t>(length);
    }
    // The control writes a terminator after the text: "Waltz" has length 5 and needs 6 characters
    // of room.
    std::string read(static_cast<std::size_t>(length) + 1, '\0');
    const win::LRESULT result = SendToControl(dialog, id, win::CB_GETLBTEXT, index,
                                              reinterpret_cast<win::LPARAM>(read.data()));
    if (result >= 0) {
        // Cuts off the terminator. The minimum keeps the size within what was allocated, whatever
        // count the control reports.
        read.resize(std::min(static_cast<std::size_t>(result), read.size() - 1));
        text->Assign(String(read.c_str()));
    }
    return static_cast<std::int16_t>(result);
}

std::int16_t ComboGetSelectedTextBuffer(win::HWND dialog, std::uint16_t id, char* buffer,
                                        int size) {
    if (buffer == nullptr || size <= 0) {
        return 0;
    }
    // Set first, so that each failing path below leaves an empty string.
    buffer[0] = 0;
    String text;
    const std::int16_t result = ComboGetSelectedText(dialog, id, &text);
    if (result <= 0) {
        return result;
    }
    // Keeps one place for the terminator: with size 4, "Waltz" becomes "Wal" and the result is 3.
    const int count = std::min(text.Length(), size - 1);
    std::memcpy(buffer, text.CStr(), static_cast<std::size_t>(count));
    buffer[count] = 0;
    return static_cast<std::int16_t>(count);
}

// ---- scroll bars --------------------------------------------------------------------

void SetScrollBarRange(win::HWND dialog, std::uint16_t id, int minimum, int maximum, bool redraw) {
    if (const win::HWND bar = DialogControl(dialog, id)) {
        // SB_CTL says the handle is itself a scroll bar control, not a window with bars on its
        // edges.
        win::SetScrollRange(bar, win::SB_CTL, minimum, maximum, redraw ? win::TRUE : win::FALSE);
    }
}

void SetScrollBarPos(win::HWND dialog, std::uint16_t id, int position, bool redraw) {
    if (const win::HWND bar = DialogControl(dialog, id)) {
        // Windows holds the position within the current range, so set the range first when both
        // change.
        win::SetScrollPos(bar, win::SB_CTL, position, redraw ? win::TRUE : win::FALSE);
    }
}

int GetScrollBarPos(win::HWND dialog, std::uint16_t id) {
    const win::HWND bar = DialogControl(dialog, id);
    // The 0 for a missing bar cannot be told from a real position of 0.
    return bar != nullptr ? win::GetScrollPos(bar, win::SB_CTL) : 0;
}

void GetScrollBarRange(win::HWND dialog, std::uint16_t id, int* minimum, int* maximum) {
    // A missing bar reaches the other function as null and is caught there.
    GetWindowScrollRange(DialogControl(dialog, id), minimum, maximum);
}

void GetWindowScrollRange(win::HWND scrollBar, int* minimum, int* maximum) {
    // Without a bar both outputs stay as they were, so callers should give them starting values.
    if (scrollBar != nullptr) {
        win::GetScrollRange(scrollBar, win::SB_CTL, minimum, maximum);
    }
}
