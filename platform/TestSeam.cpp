#include "platform/TestSeam.h"

#include "platform/HostWidgets.h"
#include "platform/KeyMap.h"
#include "platform/Message.h"
#include "platform/MessageQueue.h"
#include "platform/Program.h"
#include "platform/ProgramText.h"
#include "platform/Rects.h"
#include "platform/Window.h"
#include "platform/WindowRecord.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWindow>

namespace win::seam {

namespace {

using namespace win::detail;

// Every dispatch loop ends, even over a window that never validates its paint.
constexpr int kMostDispatched = 10000;
// Far enough apart that separate clicks never make a double click.
constexpr int kClickSeparation = 5000;

struct MouseState {
    Qt::MouseButtons held;
    int timestamp = 1;
};

MouseState& Mouse() {
    static MouseState state;
    return state;
}

Qt::MouseButton QtButton(Button button) {
    switch (button) {
    case Button::Right:
        return Qt::RightButton;
    case Button::Middle:
        return Qt::MiddleButton;
    default:
        return Qt::LeftButton;
    }
}

Qt::KeyboardModifiers QtModifiers(unsigned modifiers) {
    Qt::KeyboardModifiers result;
    if (modifiers & kShift)
        result |= Qt::ShiftModifier;
    if (modifiers & kControl)
        result |= Qt::ControlModifier;
    if (modifiers & kAlt)
        result |= Qt::AltModifier;
    return result;
}

// Sends one mouse event to the Qt window that shows `widget`, at a point of `widget`.
void SendMouse(QWidget* widget, const QPoint& at, QEvent::Type type, Qt::MouseButton button,
               unsigned modifiers) {
    if (widget == nullptr)
        return;
    QWidget* top = widget->window();
    QWindow* window = top->windowHandle();
    if (window == nullptr)
        return;
    MouseState& mouse = Mouse();
    if (type == QEvent::MouseButtonPress)
        mouse.held |= button;
    else if (type == QEvent::MouseButtonRelease)
        mouse.held &= ~button;
    QPoint local = widget->mapTo(top, at);
    qt_handleMouseEvent(window, local, window->mapToGlobal(local), mouse.held, button, type,
                        QtModifiers(modifiers), ++mouse.timestamp);
    QApplication::processEvents();
}

void SendButton(HWND window, int x, int y, Button button, unsigned modifiers, bool press) {
    SendMouse(ClientWidgetOf(window), QPoint(x, y),
              press ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, QtButton(button),
              modifiers);
    if (!press)
        Mouse().timestamp += kClickSeparation;
}

QWindow* KeyWindow() {
    if (QWindow* focus = QGuiApplication::focusWindow())
        return focus;
    const WindowRecord* active = Lookup(GetActiveWindow());
    return active != nullptr && active->host != nullptr ? active->host->windowHandle() : nullptr;
}

void SendKey(UINT virtualKey, unsigned modifiers, QTest::KeyAction action) {
    QWindow* window = KeyWindow();
    int key = QtKeyFromVirtualKey(virtualKey);
    if (window == nullptr || key == 0)
        return;
    // The text a keyboard types: capitals with Shift.
    char text = QTest::keyToAscii(static_cast<Qt::Key>(key));
    if ((modifiers & kShift) && text >= 'a' && text <= 'z')
        text = static_cast<char>(text - 'a' + 'A');
    QTest::sendKeyEvent(action, window, static_cast<Qt::Key>(key), text, QtModifiers(modifiers));
    QApplication::processEvents();
}

LRESULT EditProbeProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        SetWindowContent(window, new QLineEdit);
        return 0;
    }
    bool input = (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
                 (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST);
    if (input) {
        if (message == WM_LBUTTONDOWN)
            SetFocus(window);
        if (ReplayOriginalEvent(window, message, wParam, lParam))
            return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

QMenuBar* MenuBarOf(HWND window) {
    const WindowRecord* record = Lookup(window);
    auto* main = record != nullptr ? qobject_cast<QMainWindow*>(record->host.data()) : nullptr;
    return main != nullptr ? qobject_cast<QMenuBar*>(main->menuWidget()) : nullptr;
}

} // namespace

void MoveMouse(HWND window, int x, int y, unsigned modifiers) {
    SendMouse(ClientWidgetOf(window), QPoint(x, y), QEvent::MouseMove, Qt::NoButton, modifiers);
}

void PressButton(HWND window, int x, int y, Button button, unsigned modifiers) {
    SendButton(window, x, y, button, modifiers, true);
}

void ReleaseButton(HWND window, int x, int y, Button button, unsigned modifiers) {
    SendButton(window, x, y, button, modifiers, false);
}

void Click(HWND window, int x, int y, Button button, unsigned modifiers) {
    PressButton(window, x, y, button, modifiers);
    ReleaseButton(window, x, y, button, modifiers);
}

void DoubleClick(HWND window, int x, int y, Button button, unsigned modifiers) {
    QWidget* client = ClientWidgetOf(window);
    Qt::MouseButton qtButton = QtButton(button);
    SendMouse(client, QPoint(x, y), QEvent::MouseButtonPress, qtButton, modifiers);
    SendMouse(client, QPoint(x, y), QEvent::MouseButtonRelease, qtButton, modifiers);
    SendMouse(client, QPoint(x, y), QEvent::MouseButtonPress, qtButton, modifiers);
    SendButton(window, x, y, button, modifiers, false);
}

void ClickCaption(HWND mdiChild) {
    const WindowRecord* record = Lookup(mdiChild);
    auto* sub = record != nullptr ? qobject_cast<QMdiSubWindow*>(record->host.data()) : nullptr;
    if (sub == nullptr)
        return;
    // Left of the title bar's buttons.
    QPoint at(sub->width() / 4, sub->contentsMargins().top() / 2);
    SendMouse(sub, at, QEvent::MouseButtonPress, Qt::LeftButton, 0);
    SendMouse(sub, at, QEvent::MouseButtonRelease, Qt::LeftButton, 0);
    Mouse().timestamp += kClickSeparation;
}

void PressKey(UINT virtualKey, unsigned modifiers) {
    SendKey(virtualKey, modifiers, QTest::Press);
}

void ReleaseKey(UINT virtualKey, unsigned modifiers) {
    SendKey(virtualKey, modifiers, QTest::Release);
}

void TypeKey(UINT virtualKey, unsigned modifiers) {
    SendKey(virtualKey, modifiers, QTest::Click);
}

bool ChooseMenuItem(HWND window, int popupPosition, UINT command) {
    QMenuBar* bar = MenuBarOf(window);
    if (bar == nullptr || popupPosition < 0 || popupPosition >= bar->actions().size())
        return false;
    QAction* title = bar->actions().at(popupPosition);
    QPoint titleCentre = bar->actionGeometry(title).center();
    SendMouse(bar, titleCentre, QEvent::MouseButtonPress, Qt::LeftButton, 0);
    SendMouse(bar, titleCentre, QEvent::MouseButtonRelease, Qt::LeftButton, 0);
    Mouse().timestamp += kClickSeparation;
    QMenu* popup = title->menu();
    if (popup == nullptr || !popup->isVisible())
        return false;
    for (QAction* item : popup->actions()) {
        if (item->isSeparator() || item->menu() != nullptr || !item->data().isValid() ||
            item->data().toUInt() != command)
            continue;
        QPoint centre = popup->actionGeometry(item).center();
        SendMouse(popup, centre, QEvent::MouseMove, Qt::NoButton, 0);
        SendMouse(popup, centre, QEvent::MouseButtonPress, Qt::LeftButton, 0);
        SendMouse(popup, centre, QEvent::MouseButtonRelease, Qt::LeftButton, 0);
        Mouse().timestamp += kClickSeparation;
        return true;
    }
    popup->close();
    return false;
}

RECT ShownClientRect(HWND window) {
    QWidget* client = ClientWidgetOf(window);
    if (client == nullptr)
        return {0, 0, 0, 0};
    return ToRect(QRect(client->mapToGlobal(QPoint(0, 0)), client->size()));
}

ATOM RegisterEditProbeClass(LPCSTR className) {
    WNDCLASS probe{};
    probe.lpfnWndProc = EditProbeProcedure;
    probe.hInstance = ProgramInstance();
    probe.lpszClassName = className;
    return RegisterClass(&probe);
}

std::string EditProbeText(HWND probe) {
    const WindowRecord* record = Lookup(probe);
    auto* edit = record != nullptr ? qobject_cast<QLineEdit*>(record->content.data()) : nullptr;
    return edit != nullptr ? FromQtText(edit->text()) : std::string();
}

int DispatchPending() {
    MSG message{};
    int dispatched = 0;
    while (dispatched < kMostDispatched && PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        TranslateMessage(&message);
        DispatchMessage(&message);
        ++dispatched;
    }
    return dispatched;
}

} // namespace win::seam
