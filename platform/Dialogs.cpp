// Modal dialogs from templates, their keys, and the calls on their controls.

#include "platform/Dialogs.h"

#include "platform/CompiledResources.h"
#include "platform/ControlClasses.h"
#include "platform/Cursor.h"
#include "platform/FileDialogs.h"
#include "platform/GdiObjects.h"
#include "platform/Keyboard.h"
#include "platform/MessageBox.h"
#include "platform/ModalLoop.h"
#include "platform/NonClient.h"
#include "platform/Placement.h"
#include "platform/Rects.h"
#include "platform/WindowClass.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace win::detail {

namespace {

// Builds dialog windows from compiled templates and runs them. The modal and modeless entry points
// share CreateDialogWindow; the modal one goes on to RunDialog, which stays in a message loop,
// while the modeless one returns the window to the caller. Each dialog's window record holds a
// shared DialogState with the caller's procedure, the font units, the default button id, the ended
// flag and the result. A message goes to the caller's procedure first and to DefDlgProc when that
// answers 0. EndDialog only marks the state and wakes the loop; RunDialog then destroys the window
// and reads the result.
const char* const kDialogClass = "#32770";

// The pointer is borrowed and does not keep the state alive. Code that must outlast the window
// copies the shared_ptr instead, as DialogWindowProc and RunDialog do.
DialogState* DialogStateOf(HWND dialog) {
    WindowRecord* record = Lookup(dialog);
    return record != nullptr ? record->dialog.get() : nullptr;
}

// Rounds to the nearest whole number, halves away from zero: 7 * 6 / 4 is 10.5 and gives (42 + 2)
// / 4 = 11, and -7 gives -11. The product is 64 bits wide so it cannot overflow, and the
// denominator must be positive.
int MulDiv(int value, int numerator, int denominator) {
    long long product = static_cast<long long>(value) * numerator;
    long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator
                                         : -((-product + half) / denominator));
}

// Size is scaled apart from position, so controls of equal template size get equal pixel size
// wherever they stand. With units 6 wide, x 7 and width 50 give left 11 and right 11 + 75 = 86.
RECT UnitsToPixels(const QSize& units, int x, int y, int width, int height) {
    int left = MulDiv(x, units.width(), 4);
    int top = MulDiv(y, units.height(), 8);
    return {left, top, left + MulDiv(width, units.width(), 4),
            top + MulDiv(height, units.height(), 8)};
}

LRESULT DialogWindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowRecord* record = Lookup(dialog);
    // The copy keeps the state alive if the procedure destroys its own dialog. Until
    // CreateDialogWindow has attached a state, messages go straight to DefDlgProc.
    std::shared_ptr<DialogState> state = record != nullptr ? record->dialog : nullptr;
    if (state != nullptr && state->procedure != nullptr) {
        LONG_PTR handled = state->procedure(dialog, message, wParam, lParam);
        if (handled != 0)
            return handled;
    }
    // The procedure may have destroyed the dialog while answering 0, and then there is no window
    // left for the default processing.
    if (!IsWindow(dialog))
        return 0;
    return DefDlgProc(dialog, message, wParam, lParam);
}

// Returns a copy, so a change to the dialog's children cannot upset a caller's iteration. Handles
// in it can go stale, which is why the users look each one up again.
std::vector<HWND> ChildrenOf(HWND dialog) {
    const WindowRecord* record = Lookup(dialog);
    return record != nullptr ? record->children : std::vector<HWND>{};
}

bool CanTakeTab(HWND control) {
    const WindowRecord* record = Lookup(control);
    return record != nullptr && (record->style & WS_TABSTOP) && record->IsVisible() &&
           record->IsEnabled();
}

bool IsFor(HWND dialog, HWND window) {
    return window == dialog || IsChild(dialog, window);
}

// The message goes along so that the control can decide by the key. With no focused control the
// answer is 0, which leaves the key to the dialog.
LRESULT DialogCode(HWND control, MSG* message) {
    return control != nullptr ? SendMessage(control, WM_GETDLGCODE, message->wParam,
                                            reinterpret_cast<LPARAM>(message))
                              : 0;
}

// A disabled button beeps and sends nothing. A missing button still sends its command, with a null
// handle, so Esc reports IDCANCEL in a dialog that has no such button.
void Press(HWND dialog, int id) {
    HWND button = GetDlgItem(dialog, id);
    if (button != nullptr && !IsWindowEnabled(button)) {
        MessageBeep(0);
        return;
    }
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                reinterpret_cast<LPARAM>(button));
}

// True means the dialog used the key up; false lets IsDialogMessage translate and dispatch it to
// the control.
bool DialogKey(HWND dialog, MSG* message) {
    HWND focus = GetFocus();
    // A focus outside this dialog counts as none, so its control is neither asked for its wishes
    // nor pressed.
    if (!IsFor(dialog, focus))
        focus = nullptr;
    LRESULT code = DialogCode(focus, message);
    if (code & DLGC_WANTALLKEYS)
        return false;
    switch (message->wParam) {
    case VK_TAB: {
        if (code & DLGC_WANTTAB)
            return false;
        // The high bit of the key state says that Shift is down.
        bool back = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
        HWND next = GetNextDlgTabItem(dialog, focus, back ? TRUE : FALSE);
        if (next != nullptr) {
            SetFocus(next);
            if (SendMessage(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
                SendMessage(next, EM_SETSEL, 0, -1);
        }
        return true;
    }
    case VK_RETURN: {
        // The id is asked for by message, so the dialog procedure can give its own answer. Only
        // the low word is the id; the default answer carries DC_HASDEFID in the high word.
        int id = LOWORD(static_cast<std::uintptr_t>(SendMessage(dialog, DM_GETDEFID, 0, 0)));
        // A focused push button wins over the default one, so Enter presses what the user has
        // tabbed to.
        if (focus != nullptr && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
            id = GetDlgCtrlID(focus);
        Press(dialog, id);
        return true;
    }
    case VK_ESCAPE:
        Press(dialog, IDCANCEL);
        return true;
    default:
        return false;
    }
}

// Returns null if the window or one of its controls cannot be made, and then leaves no half-built
// dialog behind. WM_INITDIALOG is left to the callers.
HWND CreateDialogWindow(HINSTANCE instance, const ResourceDialog& dialogTemplate,
                        const std::string& name, HWND owner, DLGPROC procedure) {
    auto state = std::make_shared<DialogState>();
    state->font = LayerFont();
    state->units = BaseUnitsOf(state->font);
    state->name = name;
    // The window starts hidden whatever the template says, so it is not seen before its controls
    // exist and WM_INITDIALOG has run. It is always a popup, never a child.
    DWORD style = (dialogTemplate.style & ~(WS_VISIBLE | WS_CHILD)) | WS_POPUP;
    RECT client = UnitsToPixels(state->units, dialogTemplate.x, dialogTemplate.y,
                                dialogTemplate.width, dialogTemplate.height);
    // The template position counts from the owner's client area, or from the screen origin when
    // there is no owner.
    POINT origin{0, 0};
    if (owner != nullptr)
        ClientToScreen(owner, &origin);
    client = {client.left + origin.x, client.top + origin.y, client.right + origin.x,
              client.bottom + origin.y};
    // The template size is that of the client area, so the frame is added around it.
    RECT window = WindowRectAroundClient(client, style, false);
    // Centring replaces the position and keeps the size: a window 300 wide in a work area from 0
    // to 1024 gets left (1024 - 300) / 2 = 362.
    if (dialogTemplate.style & DS_CENTER) {
        RECT area = WorkArea();
        int width = Width(window);
        int height = Height(window);
        window.left = area.left + (Width(area) - width) / 2;
        window.top = area.top + (Height(area) - height) / 2;
        window.right = window.left + width;
        window.bottom = window.top + height;
    }
    HWND dialog =
        CreateWindowEx(0, kDialogClass, dialogTemplate.caption, style, window.left, window.top,
                       Width(window), Height(window), owner, nullptr, instance, nullptr);
    WindowRecord* record = Lookup(dialog);
    if (record == nullptr)
        return nullptr;
    // The state is attached before the controls are made, so whatever they send the dialog during
    // creation already reaches the procedure.
    record->dialog = state;
    state->procedure = procedure;
    for (std::size_t i = 0; i < dialogTemplate.controlCount; ++i) {
        const ResourceControl& c = dialogTemplate.controls[i];
        RECT place = UnitsToPixels(state->units, c.x, c.y, c.width, c.height);
        // For a child window the menu argument carries the control id, which GetDlgItem later
        // searches for. WS_VISIBLE is added to each control, so one that should start hidden must
        // be hidden by the procedure.
        HWND control = CreateWindowEx(0, c.className, c.text, c.style | WS_CHILD | WS_VISIBLE,
                                      place.left, place.top, Width(place), Height(place), dialog,
                                      reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(c.id)),
                                      instance, nullptr);
        if (control == nullptr) {
            DestroyWindow(dialog);
            return nullptr;
        }
        SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(state->font), FALSE);
        bool button =
            std::strcmp(c.className, "BUTTON") == 0 || std::strcmp(c.className, "Button") == 0;
        // The mask isolates the button kind from the other style bits. Once a default push button
        // has set an id other than IDOK, later ones no longer change it.
        if (button && (c.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON && state->defaultId == IDOK)
            state->defaultId = c.id;
    }
    // Messages sent while the controls were made may have led the procedure to destroy the dialog.
    return IsWindow(dialog) ? dialog : nullptr;
}

} // namespace

// Must run before the first dialog is made, since CreateDialogWindow names this class. The
// background is a system colour index plus one, the Win32 convention that keeps index 0 apart from
// a null brush.
void RegisterDialogClass() {
    WNDCLASS dialog{};
    dialog.style = CS_SAVEBITS;
    dialog.lpfnWndProc = DialogWindowProc;
    dialog.hCursor = LoadCursor(nullptr, IDC_ARROW);
    dialog.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_BTNFACE + 1));
    dialog.lpszClassName = kDialogClass;
    RegisterSystemClass(dialog);
}

// The name alone is not enough: the system flag tells this class from one an application registers
// under the same name.
bool IsDialogClass(const ClassRecord& windowClass) {
    return windowClass.system && windowClass.name == kDialogClass;
}

const ResourceDialog* FindDialogTemplate(LPCSTR name) {
    const ResourceEntry* entry = FindCompiledResource(ResourceKind::Dialog, name);
    return entry != nullptr ? static_cast<const ResourceDialog*>(entry->data) : nullptr;
}

// A numeric resource name is a number stored in the pointer and must not be read as text, so that
// test comes before the conversion. MAKEINTRESOURCE(101) gives "101".
std::string DescribeName(LPCSTR name) {
    if (name == nullptr)
        return "(none)";
    if (IS_INTRESOURCE(name))
        return std::to_string(reinterpret_cast<std::uintptr_t>(name));
    return name;
}

LONG_PTR RunDialog(HINSTANCE instance, const ResourceDialog& dialogTemplate,
                   const std::string& name, HWND owner, DLGPROC procedure, LPARAM initParam) {
    HWND dialog = CreateDialogWindow(instance, dialogTemplate, name, owner, procedure);
    if (dialog == nullptr)
        return -1;
    // Holding the state here lets the result be read after the window and its record are gone.
    std::shared_ptr<DialogState> state = Lookup(dialog)->dialog;
    ModalScope modal(Lookup(dialog)->host);
    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    LRESULT focusFirst =
        SendMessage(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), initParam);
    // Remembers whether the owner was enabled, so that an owner already disabled, say by an outer
    // dialog, is not enabled when this one ends.
    bool ownerEnabled = owner != nullptr && IsWindowEnabled(owner);
    if (ownerEnabled)
        EnableWindow(owner, FALSE);
    // The procedure may have ended or destroyed the dialog during WM_INITDIALOG. It is then never
    // shown, and the loop's end condition already holds.
    if (IsWindow(dialog) && !state->ended) {
        ShowWindow(dialog, SW_SHOW);
        // As with Tab, a box given the focus has its text selected, so typing replaces it.
        if (focusFirst && IsWindow(first)) {
            SetFocus(first);
            if (SendMessage(first, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
                SendMessage(first, EM_SETSEL, 0, -1);
        }
    }
    std::optional<DialogScript> script;
    if (AnswersScripted())
        script = TakeDialogScript();
    // The loop also ends when the window is destroyed without EndDialog, since nothing would set
    // the ended flag then.
    LoopEnd end = RunModalLoop(
        dialog, [dialog, state] { return state->ended || !IsWindow(dialog); },
        script ? &*script : nullptr);
    // The script ran out with the dialog still open, so the caller gets -1, the same value as for
    // a dialog that could not be made.
    if (end == LoopEnd::ScriptUsedUp) {
        NoteUnanswered("dialog " + name);
        state->result = -1;
    }
    // The owner is enabled before the dialog goes, so it can already take input when the window
    // disappears.
    if (ownerEnabled)
        EnableWindow(owner, TRUE);
    DestroyWindow(dialog);
    return state->result;
}

// Climbs from the window itself through its parents, so a dialog answers its own handle. The climb
// stops at the first window that is not a child, so the owner of a popup is not searched.
HWND DialogOf(HWND window) {
    for (const WindowRecord* record = Lookup(window); record != nullptr;
         record = record->IsChild() ? Lookup(record->parent) : nullptr) {
        if (record->dialog != nullptr)
            return record->handle;
    }
    return nullptr;
}

} // namespace win::detail

namespace win {

using namespace detail;

LONG_PTR DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure,
                        LPARAM initParam) {
    const ResourceDialog* dialogTemplate = FindDialogTemplate(templateName);
    if (dialogTemplate == nullptr)
        return -1;
    return RunDialog(instance, *dialogTemplate, DescribeName(templateName), owner, procedure,
                     initParam);
}

LONG_PTR DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure) {
    return DialogBoxParam(instance, templateName, owner, procedure, 0);
}

HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure,
                       LPARAM initParam) {
    const ResourceDialog* dialogTemplate = FindDialogTemplate(templateName);
    if (dialogTemplate == nullptr)
        return nullptr;
    HWND dialog = CreateDialogWindow(instance, *dialogTemplate, DescribeName(templateName), owner,
                                     procedure);
    if (dialog == nullptr)
        return nullptr;
    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    LRESULT focusFirst =
        SendMessage(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), initParam);
    // The procedure may have destroyed the dialog during WM_INITDIALOG, and the caller must not
    // get a dead handle.
    if (!IsWindow(dialog))
        return nullptr;
    // The template is asked because the window was made without WS_VISIBLE. When the template
    // lacks it, the caller shows the dialog, and no focus is set here.
    if (dialogTemplate->style & WS_VISIBLE) {
        ShowWindow(dialog, SW_SHOW);
        if (focusFirst && IsWindow(first))
            SetFocus(first);
    }
    return dialog;
}

HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure) {
    return CreateDialogParam(instance, templateName, owner, procedure, 0);
}

// The window stays alive until RunDialog leaves its loop, so the procedure can go on using it
// after this call. A second call replaces the result. A modeless dialog is only marked, and its
// caller still has to destroy it.
BOOL EndDialog(HWND dialog, LONG_PTR result) {
    DialogState* state = DialogStateOf(dialog);
    if (state == nullptr)
        return FALSE;
    state->ended = true;
    state->result = result;
    // A loop waiting in GetMessage looks again.
    WakeModalLoop();
    return TRUE;
}

// TRUE means the message is finished with, dispatch included, so the caller must not dispatch it
// again.
BOOL IsDialogMessage(HWND dialog, MSG* message) {
    if (message == nullptr || !IsWindow(dialog) || !IsFor(dialog, message->hwnd))
        return FALSE;
    if (message->message == WM_KEYDOWN && DialogKey(dialog, message))
        return TRUE;
    TranslateMessage(message);
    DispatchMessage(message);
    return TRUE;
}

LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    DialogState* state = DialogStateOf(dialog);
    switch (message) {
    // Closing only sends the IDCANCEL command; the window stays until the procedure acts on it.
    case WM_CLOSE:
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                    reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
        return 0;
    case DM_GETDEFID:
        // The high word marks the answer as valid, so that default id 0 differs from no answer. Id
        // 1 gives 0x534B0001.
        return state != nullptr ? MAKELONG(static_cast<WORD>(state->defaultId), DC_HASDEFID) : 0;
    case DM_SETDEFID: {
        if (state == nullptr)
            return FALSE;
        // The old button loses its default look before the new one gains it, so two are not marked
        // at once. The new id is kept even when no control has it.
        if (HWND old = GetDlgItem(dialog, state->defaultId))
            SendMessage(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        state->defaultId = static_cast<int>(wParam);
        if (HWND now = GetDlgItem(dialog, state->defaultId))
            SendMessage(now, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        return TRUE;
    }
    default:
        return DefWindowProc(dialog, message, wParam, lParam);
    }
}

// Only the low 16 bits are compared, as WM_COMMAND carries no more, so -1 finds a control with id
// 65535. Direct children alone are searched, and the first of duplicate ids wins.
HWND GetDlgItem(HWND dialog, int id) {
    for (HWND child : ChildrenOf(dialog)) {
        const WindowRecord* record = Lookup(child);
        if (record != nullptr && static_cast<WORD>(record->id) == static_cast<WORD>(id))
            return child;
    }
    return nullptr;
}

// A window that is not a child answers 0, as does an unknown handle.
int GetDlgCtrlID(HWND control) {
    const WindowRecord* record = Lookup(control);
    return record != nullptr && record->IsChild() ? static_cast<int>(record->id) : 0;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND control = GetDlgItem(dialog, id);
    return control != nullptr ? SendMessage(control, message, wParam, lParam) : 0;
}

BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text) {
    HWND control = GetDlgItem(dialog, id);
    return control != nullptr ? SetWindowText(control, text) : FALSE;
}

UINT GetDlgItemText(HWND dialog, int id, LPSTR buffer, int bufferSize) {
    HWND control = GetDlgItem(dialog, id);
    // A missing control leaves an empty string, so callers such as GetDlgItemInt can read the
    // buffer regardless.
    if (control == nullptr) {
        if (buffer != nullptr && bufferSize > 0)
            buffer[0] = 0;
        return 0;
    }
    return static_cast<UINT>(GetWindowText(control, buffer, bufferSize));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    // The longest text, "-2147483648", takes 12 bytes with its terminator. The same bits print as
    // "-1" when signed and "4294967295" when not.
    char text[16];
    if (isSigned)
        std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    else
        std::snprintf(text, sizeof text, "%u", value);
    return SetDlgItemText(dialog, id, text);
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    char text[32];
    GetDlgItemText(dialog, id, text, sizeof text);
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    // The whole text must be a number: "12a" and an empty text fail, while leading spaces pass
    // because strtol skips them. "-5" fails when unsigned.
    bool ok = end != text && *end == 0 && (isSigned || value >= 0);
    if (translated != nullptr)
        *translated = ok ? TRUE : FALSE;
    // Failure also answers 0, so only `translated` tells it from a real 0.
    return ok ? static_cast<UINT>(value) : 0;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND control = GetDlgItem(dialog, id);
    if (control == nullptr)
        return FALSE;
    SendMessage(control, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    return static_cast<UINT>(SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0));
}

// Ids in the range without a control are skipped. Other controls in the range get the message too,
// so a group needs a run of ids to itself. A `checkId` outside the range unchecks the whole group.
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
    for (int id = firstId; id <= lastId; ++id)
        SendDlgItemMessage(dialog, id, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
    return TRUE;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> stops;
    for (HWND child : ChildrenOf(dialog)) {
        // The starting control stays in the list even when it is no tab stop, because its place
        // decides which stop comes next.
        if (CanTakeTab(child) || child == control)
            stops.push_back(child);
    }
    if (stops.empty())
        return nullptr;
    auto at = std::find(stops.begin(), stops.end(), control);
    // A null or foreign control starts the round: the first stop going forward, the last going
    // back.
    if (at == stops.end())
        return previous ? stops.back() : stops.front();
    std::size_t index = static_cast<std::size_t>(at - stops.begin());
    std::size_t count = stops.size();
    // The final step comes back to the starting control, so a lone tab stop answers itself.
    for (std::size_t step = 1; step <= count; ++step) {
        // Adding the count first keeps the unsigned subtraction from wrapping: from index 0 of 3,
        // one step back is (0 + 3 - 1) % 3 = 2.
        std::size_t next = previous ? (index + count - step) % count : (index + step) % count;
        if (CanTakeTab(stops[next]))
            return stops[next];
    }
    return nullptr;
}

// Converts in place with the units stored when the dialog was made, so it fails for a window that
// is no dialog.
BOOL MapDialogRect(HWND dialog, RECT* rect) {
    DialogState* state = DialogStateOf(dialog);
    if (state == nullptr || rect == nullptr)
        return FALSE;
    *rect = UnitsToPixels(state->units, rect->left, rect->top, rect->right - rect->left,
                          rect->bottom - rect->top);
    return TRUE;
}

LONG GetDialogBaseUnits() {
    QSize units = BaseUnitsOf(LayerFont());
    return MAKELONG(static_cast<WORD>(units.width()), static_cast<WORD>(units.height()));
}

BOOL DlgDirSelectEx(HWND dialog, LPSTR buffer, int bufferSize, int listId) {
    if (buffer == nullptr || bufferSize <= 0)
        return FALSE;
    // Cleared first, so each later failure leaves an empty string. That tells a failure from a
    // file name, which also answers FALSE.
    buffer[0] = 0;
    HWND list = GetDlgItem(dialog, listId);
    LRESULT row = list != nullptr ? SendMessage(list, LB_GETCURSEL, 0, 0) : LB_ERR;
    if (row == LB_ERR)
        return FALSE;
    // LB_ERR is negative, so the length is held at 0 or above before it becomes a size.
    std::string text(static_cast<std::size_t>(std::max<LRESULT>(
                         0, SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0))),
                     '\0');
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text.data()));
    bool directory = false;
    std::string path;
    // Asked before the text is parsed, because such a row has a full path that its text need not
    // show.
    if (DirectoryListEntry(list, static_cast<int>(row), &path)) {
        text = path + "\\";
        directory = true;
    } else if (text.size() >= 5 && text.rfind("[-", 0) == 0 &&
               text.compare(text.size() - 2, 2, "-]") == 0) {
        // A drive row: "[-c-]" gives "c:". It is tested before the plain brackets, which would
        // turn it into "-c-\".
        text = text.substr(2, text.size() - 4) + ":";
        directory = true;
    } else if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
        text = text.substr(1, text.size() - 2) + "\\";
        directory = true;
    } else if (text.find('.') == std::string::npos) {
        text += '.';
    }
    // One byte is kept for the terminator. A longer name is cut without notice, and the answer
    // still tells directory from file.
    std::size_t count = std::min(text.size(), static_cast<std::size_t>(bufferSize - 1));
    std::memcpy(buffer, text.data(), count);
    buffer[count] = 0;
    return directory ? TRUE : FALSE;
}

} // namespace win
