/*
 * Replaces the window procedures of edit, button, list and combo controls and keeps, for each
 * control, the one it had. Buttons, lists and combos share one handler that gives keys and focus
 * to the parent. Edit boxes note their text on gaining the focus, mark typing, and post a commit
 * when the focus leaves with the text changed. What a handler does not take goes through PassOn to
 * the kept procedure.
 */
#include "app/ControlSubclass.h"

#include "app/Controls.h"
#include "app/CustomCursor.h"
#include "app/Notifications.h"

#include "base/String.h"
#include "platform/Controls.h"
#include "platform/Dialog.h"
#include "platform/Keyboard.h"
#include "platform/Message.h"
#include "platform/Window.h"

#include <unordered_map>

namespace {

constexpr win::WPARAM kTabCharacter = 0x09;
constexpr win::WPARAM kEnterCharacter = 0x0D;
constexpr win::WPARAM kEscapeCharacter = 0x1B;

// The procedure each subclassed control had before, by control.
std::unordered_map<win::HWND, win::WNDPROC>& Replaced() {
    static std::unordered_map<win::HWND, win::WNDPROC> replaced;
    return replaced;
}

// The edit subclass's state, shared by every edit box: only the focused one types.
bool shiftHeld = false;
// Set by each key press or character, even one that alters nothing, so it is just a first filter;
// CommitIfChanged still compares the texts.
bool typed = false;
String savedText;

void Install(win::HWND control, win::WNDPROC procedure) {
    if (control == nullptr) {
        return;
    }
    const auto previous = reinterpret_cast<win::WNDPROC>(win::SetWindowLongPtr(
        control, win::GWLP_WNDPROC, reinterpret_cast<win::LONG_PTR>(procedure)));
    // Subclassing twice must not make the subclass its own predecessor.
    if (previous != nullptr && previous != procedure) {
        Replaced()[control] = previous;
    }
}

win::LRESULT PassOn(win::HWND control, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
    auto found = Replaced().find(control);
    if (found == Replaced().end()) {
        return win::DefWindowProc(control, message, wParam, lParam);
    }
    // Copied out before the entry goes, because the old procedure must still get WM_NCDESTROY. The
    // entry has to go then, since Windows may give the same handle value to a later control.
    const win::WNDPROC previous = found->second;
    if (message == win::WM_NCDESTROY) {
        Replaced().erase(found);
    }
    return win::CallWindowProc(previous, control, message, wParam, lParam);
}

// Has the shape of a control's own notification: id in the low word, code in the high word, handle
// in lParam. It is posted, so the parent acts on it after the current message is done.
void PostToParent(win::HWND control, std::uint16_t code) {
    win::PostMessage(win::GetParent(control), win::WM_COMMAND,
                     win::MAKEWPARAM(static_cast<win::WORD>(win::GetDlgCtrlID(control)), code),
                     reinterpret_cast<win::LPARAM>(control));
}

bool IsClick(win::UINT message) {
    return message == win::WM_LBUTTONDOWN || message == win::WM_RBUTTONDOWN;
}

bool IsDoubleClickMessage(win::UINT message) {
    return message == win::WM_LBUTTONDBLCLK || message == win::WM_RBUTTONDBLCLK;
}

// In help mode a click is the request for the control's help topic and nothing else.
bool TakeHelpClick(win::HWND control, win::UINT message) {
    if (!IsHelpMode()) {
        return false;
    }
    if (IsClick(message)) {
        PostToParent(control, ClickedCode);
        win::SetFocus(win::GetParent(control));
        return true;
    }
    // The first press of a double click has already asked for help, so the second is swallowed
    // without another request.
    return IsDoubleClickMessage(message);
}

// SetFocus runs the focus handlers at once, while a posted key waits in the queue. Whatever those
// handlers post therefore lands behind the key with PostFirst and ahead of it with FocusFirst.
enum class KeyOrder { PostFirst, FocusFirst };

win::LRESULT KeylessControlProc(win::HWND control, win::UINT message, win::WPARAM wParam,
                                win::LPARAM lParam, KeyOrder order) {
    switch (message) {
    case win::WM_SETCURSOR:
        if (const win::HCURSOR cursor = GetCustomCursor()) {
            ShowCursorHandle(cursor);
            // TRUE ends the cursor handling here; passing the message on would let the control's
            // class cursor replace the custom one.
            return win::TRUE;
        }
        break;
    case win::WM_KEYDOWN:
    // Alt combinations arrive as WM_SYSKEYDOWN and WM_SYSKEYUP and are not taken here.
    case win::WM_KEYUP: {
        const win::HWND parent = win::GetParent(control);
        if (order == KeyOrder::PostFirst) {
            win::PostMessage(parent, message, wParam, lParam);
            win::SetFocus(parent);
        } else {
            win::SetFocus(parent);
            win::PostMessage(parent, message, wParam, lParam);
        }
        return 0;
    }
    default:
        if (TakeHelpClick(control, message)) {
            return 0;
        }
        break;
    }
    return PassOn(control, message, wParam, lParam);
}

void MoveToTabStop(win::HWND edit) {
    const win::HWND next = shiftHeld ? PreviousTabControl(edit) : NextTabControl(edit);
    if (next == nullptr) {
        return;
    }
    // The focus change runs this box's WM_KILLFOCUS, and so its commit, before the call returns.
    // If the next control is an edit box, savedText already holds that box's text afterwards.
    win::SetFocus(next);
    win::PostMessage(next, win::EM_SETSEL, 0, -1);
}

// A change of letter case alone is no change.
void CommitIfChanged(win::HWND edit) {
    if (!typed) {
        return;
    }
    // Cleared even if the text proves unchanged, so leaving the box again without typing skips the
    // comparison.
    typed = false;
    String text;
    GetWindowTextString(edit, &text);
    if (!text.Equals(savedText)) {
        PostToParent(edit, EditCommitCode);
    }
}

// Tab, Enter and Esc are taken; every other character types.
bool TakeCharacter(win::HWND edit, win::WPARAM character) {
    switch (character) {
    case kTabCharacter:
        MoveToTabStop(edit);
        return true;
    case kEnterCharacter:
        // Losing the focus is what commits the text; Enter needs no commit of its own.
        win::SetFocus(win::GetParent(edit));
        return true;
    case kEscapeCharacter:
        // The text must go back before the focus moves: CommitIfChanged then finds it equal to
        // savedText and posts nothing.
        SetWindowTextString(edit, savedText);
        win::SetFocus(win::GetParent(edit));
        return true;
    default:
        return false;
    }
}

} // namespace

void SubclassEdit(win::HWND control) {
    Install(control, EditSubclassProc);
}

void SubclassButton(win::HWND control) {
    Install(control, ButtonSubclassProc);
}

void SubclassListBox(win::HWND control) {
    Install(control, ListBoxSubclassProc);
}

void SubclassComboBox(win::HWND control) {
    Install(control, ComboBoxSubclassProc);
}

win::LRESULT EditSubclassProc(win::HWND control, win::UINT message, win::WPARAM wParam,
                              win::LPARAM lParam) {
    switch (message) {
    case win::WM_SETFOCUS:
        GetWindowTextString(control, &savedText);
        break;
    case win::WM_KEYDOWN:
        if (wParam == win::VK_SHIFT) {
            shiftHeld = true;
        }
        // Needed besides WM_CHAR because keys such as Delete change the text without producing a
        // character.
        typed = true;
        break;
    case win::WM_KEYUP:
        if (wParam == win::VK_SHIFT) {
            shiftHeld = false;
        }
        break;
    case win::WM_CHAR:
        typed = true;
        if (TakeCharacter(control, wParam)) {
            return 0;
        }
        break;
    case win::WM_KILLFOCUS:
        // Runs before the old procedure sees the message, while savedText still belongs to this
        // box.
        CommitIfChanged(control);
        break;
    default:
        if (TakeHelpClick(control, message)) {
            return 0;
        }
        break;
    }
    return PassOn(control, message, wParam, lParam);
}

win::LRESULT ButtonSubclassProc(win::HWND control, win::UINT message, win::WPARAM wParam,
                                win::LPARAM lParam) {
    return KeylessControlProc(control, message, wParam, lParam, KeyOrder::PostFirst);
}

win::LRESULT ListBoxSubclassProc(win::HWND control, win::UINT message, win::WPARAM wParam,
                                 win::LPARAM lParam) {
    return KeylessControlProc(control, message, wParam, lParam, KeyOrder::FocusFirst);
}

win::LRESULT ComboBoxSubclassProc(win::HWND control, win::UINT message, win::WPARAM wParam,
                                  win::LPARAM lParam) {
    return KeylessControlProc(control, message, wParam, lParam, KeyOrder::FocusFirst);
}
