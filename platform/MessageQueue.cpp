#include "platform/MessageQueue.h"

#include "platform/Activation.h"
#include "platform/KeyMap.h"
#include "platform/MdiClient.h"
#include "platform/SystemInfo.h"
#include "platform/WindowRecord.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QKeyEvent>

#include <algorithm>
#include <deque>
#include <vector>

namespace win::detail {

namespace {

using Entry = std::shared_ptr<QueuedMessage>;

struct Queue {
    std::deque<Entry> posted;
    std::deque<Entry> input;
    // The last messages taken, so that TranslateMessage and DispatchMessage find the Qt
    // event behind the MSG they are given.
    std::deque<Entry> taken;
    std::deque<std::function<void()>> notifications;
    std::vector<Entry> dispatching;
    bool quitPending = false;
    int quitCode = 0;
    bool waiting = false;
    int replaying = 0;
    POINT mouse{};
    HWND underMouse = nullptr;
};

constexpr std::size_t kTakenKept = 32;

Queue& TheQueue() {
    static Queue queue;
    return queue;
}

void WakeWaitingLoop() {
    if (!TheQueue().waiting)
        return;
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->wakeUp();
}

bool IsMouseMessage(UINT message) {
    return message >= WM_MOUSEFIRST && message <= WM_MOUSELAST;
}

bool IsButtonDown(UINT message) {
    return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
           message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK ||
           message == WM_MBUTTONDBLCLK || message == WM_NCLBUTTONDOWN ||
           message == WM_NCRBUTTONDOWN;
}

bool WindowMatches(HWND filter, HWND window) {
    if (filter == nullptr)
        return true;
    if (filter == reinterpret_cast<HWND>(-1))
        return window == nullptr;
    return window == filter || IsChild(filter, window);
}

bool RangeMatches(UINT first, UINT last, UINT message) {
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

bool SameMessage(const MSG& a, const MSG& b) {
    return a.hwnd == b.hwnd && a.message == b.message && a.wParam == b.wParam &&
           a.lParam == b.lParam && a.time == b.time;
}

void RememberTaken(Entry entry) {
    Queue& queue = TheQueue();
    queue.taken.push_back(std::move(entry));
    if (queue.taken.size() > kTakenKept)
        queue.taken.pop_front();
}

Entry FindTaken(const MSG& msg) {
    auto& taken = TheQueue().taken;
    for (auto it = taken.rbegin(); it != taken.rend(); ++it) {
        if (SameMessage((*it)->msg, msg))
            return *it;
    }
    return nullptr;
}

// What taking a mouse message does before the program sees it: the window under the mouse
// chooses the cursor, and a press activates the MDI child it lands in.
void OnInputTaken(const Entry& entry) {
    const MSG& msg = entry->msg;
    bool clientMouse = IsMouseMessage(msg.message);
    if (!clientMouse && msg.message != WM_NCLBUTTONDOWN && msg.message != WM_NCRBUTTONDOWN)
        return;
    if (clientMouse)
        TheQueue().underMouse = msg.hwnd;
    if (GetCapture() == nullptr) {
        WORD hit = clientMouse ? HTCLIENT : static_cast<WORD>(msg.wParam);
        SendMessage(msg.hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(msg.hwnd),
                    MAKELPARAM(hit, static_cast<WORD>(msg.message)));
    }
    if (IsButtonDown(msg.message) && IsWindow(msg.hwnd))
        ActivateMdiChildOnPress(msg.hwnd);
}

// The first message of `list` that the filter accepts, with its taking done; null when
// there is none. Messages for windows that are gone are dropped on the way.
Entry Take(std::deque<Entry>& list, HWND window, UINT first, UINT last, bool remove) {
    for (std::size_t i = 0; i < list.size();) {
        Entry entry = list[i];
        if (entry->msg.hwnd != nullptr && !IsWindow(entry->msg.hwnd)) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (!WindowMatches(window, entry->msg.hwnd) ||
            !RangeMatches(first, last, entry->msg.message)) {
            ++i;
            continue;
        }
        if (entry->fromInput && !entry->taken) {
            entry->taken = true;
            OnInputTaken(entry);
            // The cursor and activation messages may have changed the queue or the window.
            auto still = std::find(list.begin(), list.end(), entry);
            if (still == list.end()) {
                i = 0;
                continue;
            }
            if (entry->msg.hwnd != nullptr && !IsWindow(entry->msg.hwnd)) {
                list.erase(still);
                i = 0;
                continue;
            }
        }
        if (remove) {
            auto position = std::find(list.begin(), list.end(), entry);
            if (position != list.end())
                list.erase(position);
            if (entry->fromInput)
                RecordTakenInput(*entry);
            RememberTaken(entry);
        }
        return entry;
    }
    return nullptr;
}

HWND FindWindowToPaint(HWND filter) {
    for (HWND window : AllWindows()) {
        const WindowRecord* record = Lookup(window);
        if (record != nullptr && !record->update.isEmpty() && IsShown(window) &&
            WindowMatches(filter, window))
            return window;
    }
    return nullptr;
}

MSG MakeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG msg{window, message, wParam, lParam, MessageTime(), TheQueue().mouse};
    return msg;
}

} // namespace

void EnqueueInput(std::shared_ptr<QueuedMessage> message) {
    message->fromInput = true;
    TheQueue().input.push_back(std::move(message));
    WakeWaitingLoop();
}

void NotifyFromLoop(std::function<void()> notification) {
    TheQueue().notifications.push_back(std::move(notification));
    WakeWaitingLoop();
}

void DeliverNotifications() {
    auto& notifications = TheQueue().notifications;
    while (!notifications.empty()) {
        std::function<void()> next = std::move(notifications.front());
        notifications.pop_front();
        next();
    }
}

void DropMessagesFor(HWND window) {
    auto drop = [window](std::deque<Entry>& list) {
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [window](const Entry& e) { return e->msg.hwnd == window; }),
                   list.end());
    };
    Queue& queue = TheQueue();
    drop(queue.posted);
    drop(queue.input);
    if (queue.underMouse == window)
        queue.underMouse = nullptr;
}

void ResetQueue() {
    Queue& queue = TheQueue();
    queue.posted.clear();
    queue.input.clear();
    queue.taken.clear();
    queue.notifications.clear();
    queue.quitPending = false;
    queue.quitCode = 0;
    queue.underMouse = nullptr;
}

bool ReplayOriginalEvent(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Queue& queue = TheQueue();
    if (queue.dispatching.empty())
        return false;
    Entry entry = queue.dispatching.back();
    const MSG& msg = entry->msg;
    if (msg.hwnd != window || msg.message != message || msg.wParam != wParam ||
        msg.lParam != lParam || entry->event == nullptr || entry->receiver == nullptr)
        return false;
    std::unique_ptr<QEvent> event = std::move(entry->event);
    ++queue.replaying;
    QCoreApplication::sendEvent(entry->receiver, event.get());
    --queue.replaying;
    return true;
}

bool IsReplaying() {
    return TheQueue().replaying > 0;
}

void SetMousePosition(POINT screenPosition) {
    TheQueue().mouse = screenPosition;
}

POINT MousePosition() {
    return TheQueue().mouse;
}

HWND WindowUnderMouse() {
    Queue& queue = TheQueue();
    if (!IsWindow(queue.underMouse))
        queue.underMouse = nullptr;
    return queue.underMouse;
}

DWORD MessageTime() {
    return GetTickCount();
}

} // namespace win::detail

namespace win {

using namespace detail;

BOOL PeekMessage(MSG* message, HWND window, UINT firstMessage, UINT lastMessage, UINT remove) {
    QCoreApplication::processEvents();
    DeliverNotifications();
    Queue& queue = TheQueue();
    bool removing = (remove & PM_REMOVE) != 0;
    Entry entry = Take(queue.posted, window, firstMessage, lastMessage, removing);
    if (entry == nullptr)
        entry = Take(queue.input, window, firstMessage, lastMessage, removing);
    if (entry != nullptr) {
        if (message != nullptr)
            *message = entry->msg;
        return TRUE;
    }
    if (queue.quitPending) {
        if (message != nullptr)
            *message = MakeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(queue.quitCode), 0);
        if (removing)
            queue.quitPending = false;
        return TRUE;
    }
    if (RangeMatches(firstMessage, lastMessage, WM_PAINT)) {
        if (HWND paint = FindWindowToPaint(window); paint != nullptr) {
            if (message != nullptr)
                *message = MakeMessage(paint, WM_PAINT, 0, 0);
            return TRUE;
        }
    }
    return FALSE;
}

BOOL GetMessage(MSG* message, HWND window, UINT firstMessage, UINT lastMessage) {
    MSG local{};
    MSG* out = message != nullptr ? message : &local;
    for (;;) {
        if (PeekMessage(out, window, firstMessage, lastMessage, PM_REMOVE))
            return out->message == WM_QUIT ? FALSE : TRUE;
        Queue& queue = TheQueue();
        queue.waiting = true;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        queue.waiting = false;
        // No Qt event loop runs, so what Qt deletes later is deleted here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window != nullptr && !IsWindow(window))
        return FALSE;
    auto entry = std::make_shared<QueuedMessage>();
    entry->msg = MakeMessage(window, message, wParam, lParam);
    TheQueue().posted.push_back(std::move(entry));
    WakeWaitingLoop();
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    Queue& queue = TheQueue();
    queue.quitPending = true;
    queue.quitCode = exitCode;
    WakeWaitingLoop();
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const WindowRecord* record = Lookup(window);
    if (record == nullptr || record->procedure == nullptr)
        return 0;
    return record->procedure(window, message, wParam, lParam);
}

BOOL TranslateMessage(const MSG* message) {
    if (message == nullptr)
        return FALSE;
    UINT kind = message->message;
    if (kind != WM_KEYDOWN && kind != WM_SYSKEYDOWN)
        return kind == WM_KEYUP || kind == WM_SYSKEYUP;
    InputState state = CurrentInputState();
    QString text;
    if (Entry entry = FindTaken(*message); entry != nullptr) {
        state = entry->state;
        if (entry->event != nullptr && (entry->event->type() == QEvent::KeyPress ||
                                        entry->event->type() == QEvent::KeyRelease))
            text = static_cast<QKeyEvent*>(entry->event.get())->text();
    }
    int character = CharacterForKey(static_cast<UINT>(message->wParam), state, text);
    if (character < 0)
        return TRUE;
    // The character comes next, ahead of anything posted before it.
    auto entry = std::make_shared<QueuedMessage>();
    entry->msg = *message;
    entry->msg.message = kind == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    entry->msg.wParam = static_cast<WPARAM>(character);
    TheQueue().posted.push_front(std::move(entry));
    return TRUE;
}

LRESULT DispatchMessage(const MSG* message) {
    if (message == nullptr || message->hwnd == nullptr)
        return 0;
    const WindowRecord* record = Lookup(message->hwnd);
    if (record == nullptr || record->procedure == nullptr)
        return 0;
    WNDPROC procedure = record->procedure;
    Queue& queue = TheQueue();
    Entry entry = FindTaken(*message);
    if (entry == nullptr) {
        entry = std::make_shared<QueuedMessage>();
        entry->msg = *message;
    }
    queue.dispatching.push_back(entry);
    LRESULT result = procedure(message->hwnd, message->message, message->wParam, message->lParam);
    queue.dispatching.pop_back();
    return result;
}

} // namespace win
