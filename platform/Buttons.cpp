// The BUTTON class: push buttons, check boxes, radio buttons, group boxes and buttons the
// parent draws.

#include "platform/ControlClasses.h"
#include "platform/Keyboard.h"
#include "platform/Message.h"
#include "platform/ProgramText.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include <algorithm>
#include <type_traits>

namespace win::detail {

namespace {

struct ButtonState : ControlState {
    DWORD kind = BS_PUSHBUTTON;
    // An owner-drawn button held down, and whether the mouse is over it.
    bool pressed = false;
    bool inside = false;
};

// A check box or radio button that changes its own state only when it is an automatic one;
// the others only tell the parent of the click. An automatic radio button clicked is checked,
// even when it was already: it never unchecks itself.
template <typename Base> class ProgramButton : public Base {
public:
    explicit ProgramButton(bool automatic) : automatic_(automatic) {}

protected:
    void nextCheckState() override {
        if (!automatic_)
            return;
        if constexpr (std::is_same_v<Base, QRadioButton>)
            Base::setChecked(true);
        else
            Base::nextCheckState();
    }

private:
    bool automatic_;
};

bool IsCheckBox(DWORD kind) {
    return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE ||
           kind == BS_AUTO3STATE;
}

bool IsRadio(DWORD kind) {
    return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
}

DWORD KindOf(HWND window) {
    const WindowRecord* record = Lookup(window);
    return record != nullptr ? record->style & BS_TYPEMASK : BS_PUSHBUTTON;
}

// The siblings from the group's first (the last one at or before the button with WS_GROUP)
// up to the next that starts a group.
std::vector<HWND> GroupOf(HWND button) {
    const WindowRecord* record = Lookup(button);
    const WindowRecord* parent = record != nullptr ? Lookup(record->parent) : nullptr;
    if (parent == nullptr)
        return {button};
    const std::vector<HWND>& siblings = parent->children;
    auto at = std::find(siblings.begin(), siblings.end(), button);
    if (at == siblings.end())
        return {button};
    auto first = at;
    while (first != siblings.begin() && !(Lookup(*first)->style & WS_GROUP))
        --first;
    std::vector<HWND> group{*first};
    for (auto it = first + 1; it != siblings.end() && !(Lookup(*it)->style & WS_GROUP); ++it)
        group.push_back(*it);
    return group;
}

void UncheckOtherAutoRadios(HWND button) {
    for (HWND other : GroupOf(button)) {
        if (other == button || KindOf(other) != BS_AUTORADIOBUTTON)
            continue;
        if (auto* radio = ContentOf<QAbstractButton>(other)) {
            QSignalBlocker block(radio);
            radio->setChecked(false);
        }
    }
}

QAbstractButton* MakeButton(HWND window, DWORD kind, DWORD style, const QString& text) {
    QAbstractButton* button = nullptr;
    if (IsCheckBox(kind)) {
        auto* box = new ProgramButton<QCheckBox>(kind == BS_AUTOCHECKBOX || kind == BS_AUTO3STATE);
        box->setTristate(kind == BS_3STATE || kind == BS_AUTO3STATE);
        button = box;
    } else if (IsRadio(kind)) {
        auto* radio = new ProgramButton<QRadioButton>(kind == BS_AUTORADIOBUTTON);
        radio->setAutoExclusive(false);
        button = radio;
    } else {
        auto* push = new QPushButton;
        push->setAutoDefault(false);
        push->setDefault(kind == BS_DEFPUSHBUTTON);
        button = push;
    }
    if (style & BS_LEFTTEXT)
        button->setLayoutDirection(Qt::RightToLeft);
    button->setText(text);
    QObject::connect(button, &QAbstractButton::clicked, button, [window, kind](bool checked) {
        if (kind == BS_AUTORADIOBUTTON && checked)
            UncheckOtherAutoRadios(window);
        PostNotification(window, BN_CLICKED);
    });
    return button;
}

QWidget* MakeGroupBox(WindowRecord& record, const QString& text) {
    auto* box = new QGroupBox(text);
    // It frames the controls over it and takes none of their clicks.
    for (QWidget* widget : {record.host.data(), record.client.data()}) {
        if (widget != nullptr)
            widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (record.host != nullptr)
        record.host->lower();
    return box;
}

void Redraw(HWND window) {
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
}

LRESULT PaintOwnerDrawn(HWND window, ButtonState& state) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    const WindowRecord* record = Lookup(window);
    if (dc != nullptr && record != nullptr) {
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_BUTTON;
        item.CtlID = static_cast<UINT>(record->id);
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = (state.pressed && state.inside ? ODS_SELECTED : 0) |
                         (record->IsEnabled() ? 0 : ODS_DISABLED) |
                         (GetFocus() == window ? ODS_FOCUS : 0);
        item.hwndItem = window;
        item.hDC = dc;
        GetClientRect(window, &item.rcItem);
        SendMessage(record->parent, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
    }
    EndPaint(window, &paint);
    return 0;
}

LRESULT OwnerDrawnInput(HWND window, ButtonState& state, UINT message, LPARAM lParam) {
    RECT client;
    GetClientRect(window, &client);
    int x = GET_X_LPARAM(lParam);
    int y = GET_Y_LPARAM(lParam);
    bool inside = x >= 0 && y >= 0 && x < client.right && y < client.bottom;
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        SetFocus(window);
        SetCapture(window);
        state.pressed = true;
        state.inside = true;
        Redraw(window);
        return 0;
    case WM_MOUSEMOVE:
        if (state.pressed && inside != state.inside) {
            state.inside = inside;
            Redraw(window);
        }
        return 0;
    case WM_LBUTTONUP:
        if (!state.pressed)
            return 0;
        ReleaseCapture();
        state.pressed = false;
        Redraw(window);
        if (inside)
            SendNotification(window, BN_CLICKED);
        return 0;
    default:
        return 0;
    }
}

LRESULT SetCheck(HWND window, WPARAM check) {
    auto* button = ContentOf<QAbstractButton>(window);
    if (button == nullptr || !button->isCheckable())
        return 0;
    QSignalBlocker block(button);
    if (auto* box = qobject_cast<QCheckBox*>(button))
        box->setCheckState(check == BST_INDETERMINATE && box->isTristate() ? Qt::PartiallyChecked
                           : check != BST_UNCHECKED                        ? Qt::Checked
                                                                           : Qt::Unchecked);
    else
        button->setChecked(check != BST_UNCHECKED);
    return 0;
}

LRESULT GetCheck(HWND window) {
    auto* button = ContentOf<QAbstractButton>(window);
    if (button == nullptr)
        return BST_UNCHECKED;
    if (auto* box = qobject_cast<QCheckBox*>(button))
        return box->checkState() == Qt::PartiallyChecked ? BST_INDETERMINATE
               : box->checkState() == Qt::Checked        ? BST_CHECKED
                                                         : BST_UNCHECKED;
    return button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

// What a click does: an automatic button changes as the user's click would change it.
void Click(HWND window) {
    DWORD kind = KindOf(window);
    if (kind == BS_AUTOCHECKBOX)
        SetCheck(window, GetCheck(window) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
    if (kind == BS_AUTORADIOBUTTON) {
        SetCheck(window, BST_CHECKED);
        UncheckOtherAutoRadios(window);
    }
    SendNotification(window, BN_CLICKED);
}

LRESULT DialogCode(DWORD kind) {
    switch (kind) {
    case BS_DEFPUSHBUTTON:
        return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_PUSHBUTTON:
    case BS_OWNERDRAW:
        return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX:
        return DLGC_STATIC;
    default:
        return DLGC_BUTTON;
    }
}

} // namespace

LRESULT ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* state = StateOf<ButtonState>(window);
    switch (message) {
    case WM_CREATE: {
        WindowRecord* record = Lookup(window);
        auto made = std::make_shared<ButtonState>();
        made->kind = record->style & BS_TYPEMASK;
        QString text = ToQtText(CreateText(lParam));
        if (made->kind == BS_OWNERDRAW) {
            record->control = made;
            InvalidateRect(window, nullptr, TRUE);
        } else if (made->kind == BS_GROUPBOX) {
            InstallControlWidget(window, MakeGroupBox(*record, text), made);
        } else {
            InstallControlWidget(window, MakeButton(window, made->kind, record->style, text), made);
        }
        return 0;
    }
    case WM_SETTEXT: {
        DefWindowProc(window, message, wParam, lParam);
        const WindowRecord* record = Lookup(window);
        QString text = record != nullptr ? ToQtText(record->text) : QString();
        if (auto* button = ContentOf<QAbstractButton>(window))
            button->setText(text);
        else if (auto* box = ContentOf<QGroupBox>(window))
            box->setTitle(text);
        else
            InvalidateRect(window, nullptr, FALSE);
        return TRUE;
    }
    case BM_GETCHECK:
        return GetCheck(window);
    case BM_SETCHECK:
        return SetCheck(window, wParam);
    case BM_GETSTATE: {
        auto* button = ContentOf<QAbstractButton>(window);
        bool down = button != nullptr ? button->isDown() : state != nullptr && state->pressed;
        return GetCheck(window) | (down ? BST_PUSHED : 0) | (GetFocus() == window ? BST_FOCUS : 0);
    }
    case BM_SETSTATE:
        if (auto* button = ContentOf<QAbstractButton>(window))
            button->setDown(wParam != 0);
        return 0;
    case BM_SETSTYLE: {
        WindowRecord* record = Lookup(window);
        DWORD kind = static_cast<DWORD>(wParam) & BS_TYPEMASK;
        if (record != nullptr && (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON) &&
            (record->style & BS_TYPEMASK) <= BS_DEFPUSHBUTTON) {
            record->style = (record->style & ~BS_TYPEMASK) | kind;
            if (auto* push = ContentOf<QPushButton>(window))
                push->setDefault(kind == BS_DEFPUSHBUTTON);
        }
        return 0;
    }
    case BM_CLICK:
        Click(window);
        return 0;
    case WM_GETDLGCODE:
        return DialogCode(KindOf(window));
    case WM_PAINT:
        if (state != nullptr && state->kind == BS_OWNERDRAW)
            return PaintOwnerDrawn(window, *state);
        break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
        if (state != nullptr && state->kind == BS_OWNERDRAW)
            InvalidateRect(window, nullptr, FALSE);
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (state != nullptr && state->kind == BS_GROUPBOX)
            return 0;
        if (state != nullptr && state->kind == BS_OWNERDRAW)
            return OwnerDrawnInput(window, *state, message, lParam);
        SetFocus(window);
        break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        if (state != nullptr && state->kind == BS_OWNERDRAW)
            return OwnerDrawnInput(window, *state, message, lParam);
        break;
    case WM_KEYDOWN:
    case WM_KEYUP:
        // Tab, Enter and Esc are the dialog's.
        if (wParam == VK_TAB || wParam == VK_RETURN || wParam == VK_ESCAPE)
            return 0;
        break;
    default:
        break;
    }
    return DefaultControlProc(window, message, wParam, lParam);
}

} // namespace win::detail
