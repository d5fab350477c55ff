#include "platform/NonClient.h"

#include "platform/Window.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>

#include <algorithm>

namespace win::detail {

namespace {

NonClientMetrics& MutableMetrics() {
    static NonClientMetrics metrics;
    return metrics;
}

} // namespace

void MeasureNonClientMetrics() {
    NonClientMetrics& metrics = MutableMetrics();
    QMdiArea area;
    QMdiSubWindow* sample = area.addSubWindow(new QWidget);
    sample->resize(200, 150);
    QMargins margins = sample->contentsMargins();
    if (margins.left() > 0 && margins.top() > margins.left()) {
        metrics.sizingFrame = margins.left();
        metrics.caption = margins.top() - margins.left();
    }
    QMenuBar bar;
    bar.addAction("File");
    metrics.menuBar = std::max(1, bar.sizeHint().height());
}

const NonClientMetrics& Metrics() {
    return MutableMetrics();
}

Insets NonClientInsets(DWORD style, bool hasMenuBar) {
    const NonClientMetrics& metrics = Metrics();
    int frame = 0;
    if (style & WS_THICKFRAME)
        frame = metrics.sizingFrame;
    else if (style & WS_DLGFRAME)
        frame = metrics.dialogFrame;
    else if (style & WS_BORDER)
        frame = metrics.border;
    Insets insets{frame, frame, frame, frame};
    if ((style & WS_CAPTION) == WS_CAPTION)
        insets.top += metrics.caption;
    if (hasMenuBar && !(style & WS_CHILD))
        insets.top += metrics.menuBar;
    return insets;
}

RECT ClientRectInWindow(const RECT& windowRect, DWORD style, bool hasMenuBar) {
    Insets insets = NonClientInsets(style, hasMenuBar);
    RECT client{windowRect.left + insets.left, windowRect.top + insets.top,
                windowRect.right - insets.right, windowRect.bottom - insets.bottom};
    client.right = std::max(client.left, client.right);
    client.bottom = std::max(client.top, client.bottom);
    return client;
}

RECT WindowRectAroundClient(const RECT& clientRect, DWORD style, bool hasMenuBar) {
    Insets insets = NonClientInsets(style, hasMenuBar);
    return {clientRect.left - insets.left, clientRect.top - insets.top,
            clientRect.right + insets.right, clientRect.bottom + insets.bottom};
}

} // namespace win::detail
