#pragma once
// The Qt widgets that show a window. A top-level window is a QMainWindow whose menu bar is
// the window's menu and whose central widget is the client widget; an MDI child is a
// QMdiSubWindow around its client widget; any other child is a frame widget, which draws
// the border, around its client widget, inside its parent's client widget.
// Private to the layer.

#include "platform/WindowRecord.h"

#include <QWidget>

#include <optional>

namespace win::detail {

class ClientWidget : public QWidget {
public:
    ClientWidget(HWND window, QWidget* parent);

    // A Qt widget that fills the client area (the MDI area of an MDI client).
    void SetContent(QWidget* content);
    // Something was drawn on the window's surface in `area`: it shows at the next paint.
    void ShowDrawn(const QRect& area);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    HWND window_;
    QPointer<QWidget> content_;
    // What was asked to be shown since the last paint, as one rectangle.
    QRect pending_;
};

// Makes the widgets of a new window, hidden.
void BuildHostWidgets(WindowRecord& record);
// Puts a Qt widget in the window's client area, filling it: the window's input is made from
// the widget's events, and the window's procedure hands them on to it (ReplayOriginalEvent).
void SetWindowContent(HWND window, QWidget* content);
void DiscardHostWidgets(WindowRecord& record);

// Shows the record's placement, state and visibility.
void ApplyGeometry(WindowRecord& record);
void ApplyVisibility(WindowRecord& record);
// Whether the window's widgets show: a visible window, unless it is a minimized top-level
// window and no window manager keeps its icon.
bool WidgetsShown(const WindowRecord& record);
void ApplyTitle(const WindowRecord& record);
// The menu bar's widget appears or goes with the window's menu.
void ApplyMenuBarVisibility(WindowRecord& record);

struct QtPlacement {
    RECT rect;
    ShowState state;
};
// Where Qt shows a top-level window or MDI child now; nothing for other windows, which only
// the layer moves, and for hidden ones.
std::optional<QtPlacement> ReadQtPlacement(const WindowRecord& record);

// The colour a class background paints with, when the layer knows it.
std::optional<QColor> BackgroundColor(HBRUSH brush);

} // namespace win::detail
