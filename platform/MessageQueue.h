#pragma once
// The queue behind GetMessage and PeekMessage, as the rest of the layer feeds it.
// Private to the layer.

#include "platform/Message.h"

#include <QEvent>
#include <QPointer>

#include <functional>
#include <memory>

namespace win::detail {

// The modifier keys and mouse buttons as they were when an input message was made.
struct InputState {
    bool shift = false;
    bool control = false;
    bool alt = false;
    bool leftButton = false;
    bool rightButton = false;
    bool middleButton = false;
};

struct QueuedMessage {
    MSG msg{};
    bool fromInput = false;
    InputState state;
    // The Qt event the message was made from, and the widget it was meant for when that
    // widget shows a window's content: the window's default procedure hands it on.
    std::unique_ptr<QEvent> event;
    QPointer<QObject> receiver;
    bool taken = false;
};

// Adds a message made from the user's input, behind the other input.
void EnqueueInput(std::shared_ptr<QueuedMessage> message);

// Runs `notification` from the message loop, outside Qt's event handling: what the user
// does to Qt's own widgets (sizing, activating, closing, menus) reaches the window
// procedures this way, so that no procedure ever runs inside a Qt handler.
void NotifyFromLoop(std::function<void()> notification);
void DeliverNotifications();

void DropMessagesFor(HWND window);
void ResetQueue();

// Hands the Qt event of the input message being dispatched to its widget, once: the
// default procedure of a window with content calls it. False when the message did not
// come from a Qt event for that window, or was handed on already.
bool ReplayOriginalEvent(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// True while a replayed event is being delivered; the input filter lets it through.
bool IsReplaying();

void SetMousePosition(POINT screenPosition);
POINT MousePosition();
// The window of the last client-area mouse message taken, where SetCursor shows.
HWND WindowUnderMouse();

DWORD MessageTime();

} // namespace win::detail
