/*
 * Turns a test's calls into Qt input events and reads back what the widgets show. Mouse calls end
 * in SendMouse and key calls in SendKey; both run Qt's event loop once before returning, so what
 * the input queued is there for DispatchPending to take. Mouse calls share one state, the held
 * buttons and a made-up clock, and that clock decides what Qt counts as a double click. Handles
 * are resolved to widgets first, and one without the widget needed gives no action or an empty
 * answer. The scripting calls only pass their arguments on to the layer.
 */
#include "platform/TestSeam.h"

#include "platform/HostWidgets.h"
#include "platform/KeyMap.h"
#include "platform/Keyboard.h"
#include "platform/Message.h"
#include "platform/MessageQueue.h"
#include "platform/Program.h"
#include "platform/ProgramText.h"
#include "platform/Rects.h"
#include "platform/Window.h"
#include "platform/WindowManager.h"
#include "platform/WindowRecord.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTest>
#include <QWindow>

namespace win::seam {

using namespace win::detail;

namespace {

// Every dispatch loop ends, even over a window that never validates its paint.
constexpr int kMostDispatched = 10000;
// Far enough apart that separate clicks never make a double click.
constexpr int kClickSeparation = 5000;

// The buttons now down and the time of the last event in milliseconds. Time moves only when this
// code adds to it, so click timing doesn't depend on how fast a test runs.
struct MouseState {
    Qt::MouseButtons held;
    int timestamp = 1;
};

// One state for the whole process, as there is one pointer. A button pressed without a release
// stays held in later moves, over other windows too.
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
    // Callers pass ClientWidgetOf's answer unchecked, so a window without a client widget ends
    // here.
    if (widget == nullptr)
        return;
    QWidget* top = widget->window();
    QWindow* window = top->windowHandle();
    // Qt gives a top-level widget its QWindow only when the native window is created; before that
    // there is nothing to hand the event to.
    if (window == nullptr)
        return;
    // Qt expects the button state as it is after the event, so `held` changes first: a press
    // already includes its button, a release no longer does.
    MouseState& mouse = Mouse();
    if (type == QEvent::MouseButtonPress)
        mouse.held |= button;
    else if (type == QEvent::MouseButtonRelease)
        mouse.held &= ~button;
    // The event goes to the top-level window in that window's coordinates, and Qt itself picks the
    // widget under the point. A child or a neighbour lying over `widget` therefore gets the event,
    // as it would from a user.
    QPoint local = widget->mapTo(top, at);
    // Each event is 1 ms later than the one before, so a press, release and press in a row stay
    // within the double-click time.
    qt_handleMouseEvent(window, local, window->mapToGlobal(local), mouse.held, button, type,
                        QtModifiers(modifiers), ++mouse.timestamp);
    QApplication::processEvents();
}

// After a release the clock jumps, so that the next press begins a new click. From a fresh state a
// click presses at 2 and releases at 3; the clock then stands at 5003 and the next press comes at
// 5004.
void SendButton(HWND window, int x, int y, Button button, unsigned modifiers, bool press) {
    SendMouse(ClientWidgetOf(window), QPoint(x, y),
              press ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, QtButton(button),
              modifiers);
    if (!press)
        Mouse().timestamp += kClickSeparation;
}

// When Qt has no focus window, keys go to the host of the layer's active window. The answer is
// null when that has no host or no native window yet.
QWindow* KeyWindow() {
    if (QWindow* focus = QGuiApplication::focusWindow())
        return focus;
    const WindowRecord* active = Lookup(GetActiveWindow());
    return active != nullptr && active->host != nullptr ? active->host->windowHandle() : nullptr;
}

void SendKey(UINT virtualKey, unsigned modifiers, QTest::KeyAction action) {
    QWindow* window = KeyWindow();
    // The numeric pad's digits are the digits with the keypad flag.
    const bool keypad = virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD0 + 9;
    // VK_NUMPAD0 + 5 becomes Key_5; the keypad modifier added below is what tells it from the 5 of
    // the main row.
    int key = keypad ? Qt::Key_0 + static_cast<int>(virtualKey - VK_NUMPAD0)
                     : QtKeyFromVirtualKey(virtualKey);
    // A key of 0 means that the virtual key has no Qt counterpart, and nothing is sent.
    if (window == nullptr || key == 0)
        return;
    // The text a keyboard types: capitals with Shift.
    char text = QTest::keyToAscii(static_cast<Qt::Key>(key));
    // keyToAscii answers letters in lower case. Only letters are raised here: Shift with the 1 key
    // still carries the text "1".
    if ((modifiers & kShift) && text >= 'a' && text <= 'z')
        text = static_cast<char>(text - 'a' + 'A');
    Qt::KeyboardModifiers qtModifiers = QtModifiers(modifiers);
    if (keypad)
        qtModifiers |= Qt::KeypadModifier;
    QTest::sendKeyEvent(action, window, static_cast<Qt::Key>(key), text, qtModifiers);
    QApplication::processEvents();
}

// Asks for menuWidget() because QMainWindow::menuBar() would create an empty bar in a window that
// has none.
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

// The first three events go straight to SendMouse, so the clock doesn't jump between the two
// presses and Qt sees them 2 ms apart. Only the last release goes through SendButton, which adds
// the gap that keeps a following click separate.
void DoubleClick(HWND window, int x, int y, Button button, unsigned modifiers) {
    QWidget* client = ClientWidgetOf(window);
    Qt::MouseButton qtButton = QtButton(button);
    SendMouse(client, QPoint(x, y), QEvent::MouseButtonPress, qtButton, modifiers);
    SendMouse(client, QPoint(x, y), QEvent::MouseButtonRelease, qtButton, modifiers);
    SendMouse(client, QPoint(x, y), QEvent::MouseButtonPress, qtButton, modifiers);
    SendButton(window, x, y, button, modifiers, false);
}

// The click is sent to the subwindow itself, as its title bar lies outside the client widget. The
// top contents margin is the title bar's height: a subwindow 400 wide with a margin of 24 is
// clicked at (100, 12).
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

// Works through the bar and the popup by mouse, so the menu opens and closes as it does for a
// user. Only the popup's own items are searched, not its submenus. True means that the item was
// found and clicked; a disabled item answers true too.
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
    // A title without a popup, or one whose popup didn't open on the click, has no item to choose.
    if (popup == nullptr || !popup->isVisible())
        return false;
    // An item without data must be skipped before the comparison, as an invalid QVariant converts
    // to 0 and would match a command of 0.
    for (QAction* item : popup->actions()) {
        if (item->isSeparator() || item->menu() != nullptr || !item->data().isValid() ||
            item->data().toUInt() != command)
            continue;
        QPoint centre = popup->actionGeometry(item).center();
        // The popup is a window of its own, so these points are in its coordinates. The move comes
        // first so that the item is highlighted before the press.
        SendMouse(popup, centre, QEvent::MouseMove, Qt::NoButton, 0);
        SendMouse(popup, centre, QEvent::MouseButtonPress, Qt::LeftButton, 0);
        SendMouse(popup, centre, QEvent::MouseButtonRelease, Qt::LeftButton, 0);
        Mouse().timestamp += kClickSeparation;
        return true;
    }
    // An open popup takes the mouse, so leaving it up would swallow the test's next click.
    popup->close();
    return false;
}

RECT ShownClientRect(HWND window) {
    QWidget* client = ClientWidgetOf(window);
    if (client == nullptr)
        return {0, 0, 0, 0};
    return ToRect(QRect(client->mapToGlobal(QPoint(0, 0)), client->size()));
}

// The limit counts messages: a window that keeps asking for paint stops the loop after 10000 of
// them instead of hanging the test.
int DispatchPending() {
    MSG message{};
    int dispatched = 0;
    while (dispatched < kMostDispatched && PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
        // The quit message is posted again with its exit code, so the program's own loop still
        // finds it. The loop must end here, or it would take the same message again at once. It
        // isn't counted.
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

void ScriptAnswers(bool on) {
    SetAnswersScripted(on);
}

void AnswerMessageBox(int button) {
    AddMessageBoxAnswer(button);
}

void AnswerDialog(std::vector<DialogStep> steps) {
    AddDialogScript(DialogScript(steps.begin(), steps.end()));
}

void AnswerColorDialog(std::optional<COLORREF> colour) {
    AddColourAnswer(colour);
}

std::vector<ShownMessageBox> TakeShownMessageBoxes() {
    // The qualifier is needed: the plain name would find this function itself and recurse without
    // end. The same holds for the two functions below.
    return detail::TakeShownMessageBoxes();
}

std::vector<std::string> TakeUnanswered() {
    return detail::TakeUnanswered();
}

std::vector<std::vector<std::string>> TakeStartedPrograms() {
    return detail::TakeStartedPrograms();
}

void ForgetAnswers() {
    ForgetScriptedAnswers();
}

void PretendWindowManager(std::optional<bool> present) {
    OverrideWindowManager(present);
}

// Reads the hints back from the Qt widget. A child window, or one without a host, answers the
// defaults.
WindowHints HintsOf(HWND window) {
    const WindowRecord* record = Lookup(window);
    QWidget* host = record != nullptr ? record->host.data() : nullptr;
    if (host == nullptr || !host->isWindow())
        return {};
    WindowHints hints;
    const Qt::WindowFlags flags = host->windowFlags();
    hints.dialog = host->windowType() == Qt::Dialog;
    hints.tool = host->windowType() == Qt::Tool;
    // The widget's Qt parent is what it is kept above; the lookup turns that widget back into the
    // program window it belongs to.
    hints.transientFor = FindWidgetOwner(host->parentWidget()).window;
    hints.windowModal = host->windowModality() == Qt::WindowModal;
    // Qt has no flag for a fixed size: equal limits, such as 300 x 200 for both, leave nothing to
    // size.
    hints.fixedSize = host->minimumSize() == host->maximumSize();
    hints.minimizeButton = (flags & Qt::WindowMinimizeButtonHint) != 0;
    hints.maximizeButton = (flags & Qt::WindowMaximizeButtonHint) != 0;
    return hints;
}

void ActivateAsWindowManager(HWND window) {
    const WindowRecord* record = Lookup(window);
    if (record == nullptr || record->host == nullptr)
        return;
    record->host->activateWindow();
    QApplication::processEvents();
}

// The new state replaces the old one whole, so maximized and minimized are never set together. Any
// command but those two, SW_RESTORE among them, gives the normal state.
void ShowAsWindowManager(HWND window, int command) {
    const WindowRecord* record = Lookup(window);
    if (record == nullptr || record->host == nullptr)
        return;
    Qt::WindowStates state = Qt::WindowNoState;
    if (command == SW_MAXIMIZE)
        state = Qt::WindowMaximized;
    else if (command == SW_MINIMIZE)
        state = Qt::WindowMinimized;
    record->host->setWindowState(state);
    QApplication::processEvents();
}

HWND QtActiveWindow() {
    QWidget* active = QApplication::activeWindow();
    WidgetOwner owner = FindWidgetOwner(active);
    // The owner found may be tagged on another widget than the one asked about. Only a match with
    // the active widget itself counts.
    return owner.tagged == active ? owner.window : nullptr;
}

// isHidden() tells of the widget's own state, so a child still counts as shown while its parent is
// hidden; isVisible() would not.
bool ShownByQt(HWND window) {
    const WindowRecord* record = Lookup(window);
    return record != nullptr && record->host != nullptr && !record->host->isHidden();
}

// The title bar's height is measured once and serves both the grip and the later search for the
// button, since the drag moves the subwindow without changing it.
void DragCaptionThenClickMaximize(HWND mdiChild, int dx, int dy) {
    const WindowRecord* record = Lookup(mdiChild);
    auto* sub = record != nullptr ? qobject_cast<QMdiSubWindow*>(record->host.data()) : nullptr;
    if (sub == nullptr)
        return;
    const int titleHeight = sub->contentsMargins().top();
    // The drag's points are fixed in the top-level window, as the subwindow moves under them.
    QWidget* top = sub->window();
    const QPoint grip = sub->mapTo(top, QPoint(sub->width() / 4, titleHeight / 2));
    SendMouse(top, grip, QEvent::MouseMove, Qt::NoButton, 0);
    SendMouse(top, grip, QEvent::MouseButtonPress, Qt::LeftButton, 0);
    constexpr int kSteps = 4;
    // Multiplying before dividing makes the last step land exactly on the target: for dx = 10 the
    // offsets are 2, 5, 7 and 10.
    for (int step = 1; step <= kSteps; ++step)
        SendMouse(top, grip + QPoint(dx * step / kSteps, dy * step / kSteps), QEvent::MouseMove,
                  Qt::NoButton, 0);
    SendMouse(top, grip + QPoint(dx, dy), QEvent::MouseButtonRelease, Qt::LeftButton, 0);
    Mouse().timestamp += kClickSeparation;
    // The maximize button of the title bar, where the style draws it.
    QStyleOptionTitleBar title;
    // The style places the button from these fields. The flags and the state must be the
    // subwindow's own, as they decide which buttons the title bar has and where.
    title.initFrom(sub);
    title.subControls = QStyle::SC_All;
    title.titleBarFlags = sub->windowFlags();
    title.titleBarState = sub->windowState();
    title.rect = QRect(0, 0, sub->width(), titleHeight);
    // The rectangle is in the subwindow's coordinates, so it holds wherever the drag has left the
    // window.
    QPoint button =
        sub->style()
            ->subControlRect(QStyle::CC_TitleBar, &title, QStyle::SC_TitleBarMaxButton, sub)
            .center();
    SendMouse(sub, button, QEvent::MouseMove, Qt::NoButton, 0);
    SendMouse(sub, button, QEvent::MouseButtonPress, Qt::LeftButton, 0);
    SendMouse(sub, button, QEvent::MouseButtonRelease, Qt::LeftButton, 0);
    Mouse().timestamp += kClickSeparation;
}

namespace {

// Needs an image of 32-bit pixels, read as 0xAARRGGBB. COLORREF keeps red in the low byte, so
// 0xFFFF8000 becomes 0x000080FF; alpha is dropped.
Picture PictureOf(const QImage& surface) {
    Picture picture;
    picture.width = surface.width();
    picture.height = surface.height();
    for (int y = 0; y < surface.height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(surface.constScanLine(y));
        for (int x = 0; x < surface.width(); ++x)
            picture.pixels.push_back(RGB(static_cast<BYTE>(row[x] >> 16),
                                         static_cast<BYTE>(row[x] >> 8),
                                         static_cast<BYTE>(row[x])));
    }
    return picture;
}

} // namespace

Picture ReadSurface(HWND window) {
    const WindowRecord* record = Lookup(window);
    if (record == nullptr || record->surface.isNull())
        return {};
    return PictureOf(record->surface);
}

// The picture must hold width * height pixels, as At() doesn't check its range. An empty picture
// makes a null image, which Qt doesn't save, so the answer is false.
bool SavePicture(const Picture& picture, const std::string& path) {
    QImage image(picture.width, picture.height, QImage::Format_RGB32);
    for (int y = 0; y < picture.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < picture.width; ++x) {
            const COLORREF c = picture.At(x, y);
            // The reverse of PictureOf: red goes back to bits 16 to 23, and the unused top byte is
            // filled.
            row[x] = 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
        }
    }
    return image.save(QString::fromStdString(path), "PNG");
}

Picture ShownPicture(HWND window) {
    QWidget* client = ClientWidgetOf(window);
    if (client == nullptr)
        return {};
    // The conversion gives PictureOf the 32-bit pixels it needs. On a display with a device pixel
    // ratio of 2 the picture is twice the client's width and height.
    return PictureOf(client->grab().toImage().convertToFormat(QImage::Format_RGB32));
}

RECT ShownWindowRect(HWND window) {
    const WindowRecord* record = Lookup(window);
    if (record == nullptr || record->host == nullptr)
        return {0, 0, 0, 0};
    return ToRect(record->host->geometry());
}

// A null content widget fails each cast and ends at the empty answer, as does a widget of another
// kind. The text is the widget's own, so the "&" of a mnemonic is still in it.
std::string ShownText(HWND control) {
    const WindowRecord* record = Lookup(control);
    QWidget* content = record != nullptr ? record->content.data() : nullptr;
    if (auto* label = qobject_cast<QLabel*>(content))
        return FromQtText(label->text());
    if (auto* button = qobject_cast<QAbstractButton*>(content))
        return FromQtText(button->text());
    if (auto* box = qobject_cast<QGroupBox*>(content))
        return FromQtText(box->title());
    if (auto* edit = qobject_cast<QLineEdit*>(content))
        return FromQtText(edit->text());
    if (auto* combo = qobject_cast<QComboBox*>(content))
        return FromQtText(combo->currentText());
    return {};
}

bool ShownEnabled(HWND control) {
    const WindowRecord* record = Lookup(control);
    // Qt counts a widget as disabled when a parent is, so this can be false for a control that
    // wasn't disabled itself.
    return record != nullptr && record->content != nullptr && record->content->isEnabled();
}

void ChooseListItem(HWND listBox, int index) {
    const WindowRecord* record = Lookup(listBox);
    auto* list = record != nullptr ? qobject_cast<QListWidget*>(record->content.data()) : nullptr;
    if (list == nullptr || list->item(index) == nullptr)
        return;
    // Scrolling must come first: the rectangle of an item out of view lies outside the viewport,
    // and the click would miss it.
    list->scrollToItem(list->item(index));
    QPoint centre = list->visualItemRect(list->item(index)).center();
    SendMouse(list->viewport(), centre, QEvent::MouseButtonPress, Qt::LeftButton, 0);
    SendMouse(list->viewport(), centre, QEvent::MouseButtonRelease, Qt::LeftButton, 0);
    Mouse().timestamp += kClickSeparation;
}

void ChooseComboItem(HWND comboBox, int index) {
    const WindowRecord* record = Lookup(comboBox);
    auto* combo = record != nullptr ? qobject_cast<QComboBox*>(record->content.data()) : nullptr;
    if (combo == nullptr || index < 0 || index >= combo->count())
        return;
    // Setting the index doesn't emit activated(), which Qt keeps for a user's choice, so it is
    // emitted by hand. It is sent even when the item was already the current one.
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

} // namespace win::seam
