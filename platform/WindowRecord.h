#pragma once
// The layer's record of each window and the table that maps handles to records.
//
// A record pointer is good only until the next call into a window procedure: the procedure
// may destroy any window. Code that sends a message looks the handle up again afterwards.
// Private to the layer.

#include "platform/Gdi.h"
#include "platform/Window.h"

#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace win::detail {

struct ClassRecord {
    std::string name;
    std::string menuName;
    WNDCLASS info{};
    bool system = false;
    int windowCount = 0;
};

enum class HostKind { TopLevel, Child, MdiChild };
enum class ShowState { Normal, Minimized, Maximized };

struct MdiClientState;
struct ControlState;
struct DialogState;

// Which part of a window a widget shows: the frame around it (title bars, menu bar,
// borders), its client area, or a Qt widget that fills the client area and gets the
// window's input replayed to it.
enum class WidgetPart { NonClient, Client, Content };

struct WindowRecord {
    HWND handle = nullptr;
    std::shared_ptr<ClassRecord> windowClass;
    WNDPROC procedure = nullptr;
    HINSTANCE instance = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = nullptr;
    HWND owner = nullptr;
    UINT_PTR id = 0;
    HMENU menu = nullptr;
    LONG_PTR userData = 0;
    std::string text;

    ShowState state = ShowState::Normal;
    // The window rectangle, in the parent's client coordinates (the screen's for a
    // top-level window), and the rectangle it returns to when restored.
    RECT rect{};
    RECT normalRect{};
    POINT minPosition{-1, -1};
    POINT maxPosition{-1, -1};
    POINT minTrackSize{1, 1};

    // What WM_SIZE and WM_MOVE last told the procedure, so that only changes are sent.
    bool notified = false;
    ShowState notifiedState = ShowState::Normal;
    int notifiedWidth = 0;
    int notifiedHeight = 0;
    POINT notifiedOrigin{};

    QRegion update;
    bool erase = false;
    // What the window shows of its drawing, the size of its client area once drawn on.
    QImage surface;
    HDC ownDc = nullptr;

    HostKind hostKind = HostKind::Child;
    QPointer<QWidget> host;
    QPointer<QWidget> client;
    QPointer<QWidget> content;
    // Set while the layer moves the widgets itself, so that their events are not taken
    // for the user's doing.
    bool applyingGeometry = false;

    std::shared_ptr<MdiClientState> mdi;
    // The state of a control of the layer's own classes, and of a dialog.
    std::shared_ptr<ControlState> control;
    std::shared_ptr<DialogState> dialog;
    std::vector<HWND> children;
    bool destroying = false;

    bool IsChild() const { return (style & WS_CHILD) != 0; }
    bool IsVisible() const { return (style & WS_VISIBLE) != 0; }
    bool IsEnabled() const { return (style & WS_DISABLED) == 0; }
};

WindowRecord* Lookup(HWND window);
HWND AddWindow(std::unique_ptr<WindowRecord> record);
void RemoveWindow(HWND window);
// The top-level windows in the order they were made.
const std::vector<HWND>& TopLevelWindows();
// Every window, parents before their children.
std::vector<HWND> AllWindows();

// The top-level window that holds a window (the window itself when it is one).
HWND TopLevelOf(HWND window);
// Whether input to the window is refused: it or a window holding it is disabled.
bool IsInputBlocked(HWND window);
bool IsShown(HWND window);

void TagWidget(QWidget* widget, HWND window, WidgetPart part);
struct WidgetOwner {
    HWND window = nullptr;
    WidgetPart part = WidgetPart::NonClient;
    QWidget* tagged = nullptr;
};
// The window a widget belongs to: the nearest tagged widget at or above it, within its
// own Qt window. Nothing for widgets of other Qt windows, such as menu popups.
WidgetOwner FindWidgetOwner(QObject* object);

QWidget* ClientWidgetOf(HWND window);

} // namespace win::detail
