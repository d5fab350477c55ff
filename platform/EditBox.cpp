// The EDIT class, on a Qt line edit. Characters are typed from WM_CHAR, so that a subclass
// that keeps a character back keeps it from the box; the keys that only move the caret or
// the selection are handed to the line edit from WM_KEYDOWN.

#include "platform/ControlClasses.h"
#include "platform/Keyboard.h"
#include "platform/Message.h"
#include "platform/MessageQueue.h"
#include "platform/ProgramText.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>

namespace win::detail {

namespace {

constexpr int kLargestLimit = 32767;
// What the line edit keeps on each side of the text: its frame, when it has one, and the
// room inside it.
constexpr int kFrameWidth = 2;
constexpr int kInnerMargin = 2;

struct EditState : ControlState {};

QLineEdit* Edit(HWND window) {
    return ContentOf<QLineEdit>(window);
}

DWORD StyleOf(HWND window) {
    const WindowRecord* record = Lookup(window);
    return record != nullptr ? record->style : 0;
}

QLineEdit* MakeEdit(DWORD style, const std::string& text) {
    auto* edit = new QLineEdit;
    edit->setFrame((style & WS_BORDER) != 0);
    // A box without a border shows its text from edge to edge, as the narrow number fields
    // of the panels need.
    if (!edit->hasFrame())
        edit->setTextMargins(-kInnerMargin, 0, -kInnerMargin, 0);
    edit->setAlignment((style & ES_CENTER)  ? Qt::AlignHCenter
                       : (style & ES_RIGHT) ? Qt::AlignRight
                                            : Qt::AlignLeft);
    edit->setEchoMode((style & ES_PASSWORD) ? QLineEdit::Password : QLineEdit::Normal);
    edit->setReadOnly((style & ES_READONLY) != 0);
    edit->setMaxLength(kLargestLimit);
    edit->setText(ToQtText(text));
    return edit;
}

std::string TextOf(HWND window) {
    QLineEdit* edit = Edit(window);
    return edit != nullptr ? FromQtText(edit->text()) : std::string();
}

// The width the line edit lays its text into.
int TextRoom(const QLineEdit* edit) {
    const QMargins margins = edit->textMargins();
    return edit->contentsRect().width() - (edit->hasFrame() ? 2 * kFrameWidth : 0) -
           2 * kInnerMargin - margins.left() - margins.right();
}

// Without automatic scrolling the box takes no more than it shows.
bool Fits(HWND window, const QString& text) {
    QLineEdit* edit = Edit(window);
    if (edit == nullptr || (StyleOf(window) & ES_AUTOHSCROLL))
        return true;
    QFontMetrics metrics(edit->font());
    return metrics.horizontalAdvance(text) <= TextRoom(edit);
}

// Runs an edit of the program's or the user's, and tells the parent when the text changed.
template <typename Change> void Modify(HWND window, Change change) {
    QLineEdit* edit = Edit(window);
    if (edit == nullptr || edit->isReadOnly())
        return;
    QString before = edit->text();
    {
        QSignalBlocker block(edit);
        change(edit);
        if (!Fits(window, edit->text()))
            edit->setText(before);
    }
    if (edit->text() != before) {
        edit->setModified(true);
        SendNotification(window, EN_CHANGE);
    }
}

void TypeCharacter(HWND window, WPARAM character) {
    switch (character) {
    case 0x08:
        Modify(window, [](QLineEdit* edit) { edit->backspace(); });
        return;
    case 0x03:
        if (QLineEdit* edit = Edit(window))
            edit->copy();
        return;
    case 0x16:
        Modify(window, [](QLineEdit* edit) { edit->paste(); });
        return;
    case 0x18:
        Modify(window, [](QLineEdit* edit) { edit->cut(); });
        return;
    case 0x1A:
        Modify(window, [](QLineEdit* edit) { edit->undo(); });
        return;
    default:
        break;
    }
    if (character < 0x20 || character == 0x7F || character > 0xFF)
        return;
    QString typed = ToQtText(std::string(1, static_cast<char>(character)));
    DWORD style = StyleOf(window);
    if (style & ES_UPPERCASE)
        typed = typed.toUpper();
    else if (style & ES_LOWERCASE)
        typed = typed.toLower();
    Modify(window, [&typed](QLineEdit* edit) { edit->insert(typed); });
}

bool MovesOnly(WPARAM key) {
    switch (key) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END:
    case VK_SHIFT:
    case VK_CONTROL:
        return true;
    default:
        return false;
    }
}

LRESULT GetSelection(HWND window, WPARAM startOut, LPARAM endOut) {
    QLineEdit* edit = Edit(window);
    if (edit == nullptr)
        return 0;
    int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    int end = edit->hasSelectedText() ? edit->selectionEnd() : edit->cursorPosition();
    if (auto* s = reinterpret_cast<DWORD*>(startOut))
        *s = static_cast<DWORD>(start);
    if (auto* e = reinterpret_cast<DWORD*>(endOut))
        *e = static_cast<DWORD>(end);
    return MAKELONG(static_cast<WORD>(start), static_cast<WORD>(end));
}

void SetSelection(HWND window, WPARAM startParam, LPARAM endParam) {
    QLineEdit* edit = Edit(window);
    if (edit == nullptr)
        return;
    auto start = static_cast<int>(static_cast<std::intptr_t>(startParam));
    auto end = static_cast<int>(endParam);
    int length = static_cast<int>(edit->text().size());
    if (start < 0) {
        edit->deselect();
        return;
    }
    if (end < 0 || end > length)
        end = length;
    start = std::min(start, length);
    edit->setSelection(start, end - start);
}

} // namespace

LRESULT EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        const WindowRecord* record = Lookup(window);
        InstallControlWidget(window, MakeEdit(record->style, CreateText(lParam)),
                             std::make_shared<EditState>());
        if (QLineEdit* edit = Edit(window)) {
            // Only a middle-button paste changes the text from inside Qt.
            QObject::connect(edit, &QLineEdit::textEdited, edit,
                             [window] { PostNotification(window, EN_CHANGE); });
        }
        return 0;
    }
    case WM_SETTEXT: {
        DefWindowProc(window, message, wParam, lParam);
        if (QLineEdit* edit = Edit(window)) {
            QSignalBlocker block(edit);
            edit->setText(ToQtText(Lookup(window)->text));
            edit->setModified(false);
        }
        SendNotification(window, EN_CHANGE);
        return TRUE;
    }
    case WM_GETTEXT:
        return CopyTextOut(TextOf(window), wParam, lParam);
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(TextOf(window).size());
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case EM_GETSEL:
        return GetSelection(window, wParam, lParam);
    case EM_SETSEL:
        SetSelection(window, wParam, lParam);
        return 0;
    case EM_LIMITTEXT:
        if (QLineEdit* edit = Edit(window))
            edit->setMaxLength(wParam == 0 || wParam > kLargestLimit ? kLargestLimit
                                                                     : static_cast<int>(wParam));
        return 0;
    case EM_REPLACESEL: {
        QString text = ToQtText(lParam != 0 ? reinterpret_cast<LPCSTR>(lParam) : "");
        Modify(window, [&text](QLineEdit* edit) { edit->insert(text); });
        return 0;
    }
    case EM_GETMODIFY:
        return Edit(window) != nullptr && Edit(window)->isModified() ? TRUE : FALSE;
    case EM_SETMODIFY:
        if (QLineEdit* edit = Edit(window))
            edit->setModified(wParam != 0);
        return 0;
    case EM_SETREADONLY:
        if (QLineEdit* edit = Edit(window))
            edit->setReadOnly(wParam != 0);
        return TRUE;
    case WM_SETFOCUS:
        SendNotification(window, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        SendNotification(window, EN_KILLFOCUS);
        return 0;
    case WM_CHAR:
        TypeCharacter(window, wParam);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_DELETE) {
            Modify(window, [](QLineEdit* edit) { edit->del(); });
            return 0;
        }
        if (MovesOnly(wParam))
            ReplayOriginalEvent(window, message, wParam, lParam);
        return 0;
    case WM_KEYUP:
        return 0;
    case WM_LBUTTONDOWN:
        SetFocus(window);
        break;
    default:
        break;
    }
    return DefaultControlProc(window, message, wParam, lParam);
}

} // namespace win::detail
