#include "platform/Monitors.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>

#include <cstdint>

namespace win {

namespace {

// Screens are numbered from 1 in Qt's order.
HMONITOR HandleOf(qsizetype index) {
    return reinterpret_cast<HMONITOR>(static_cast<std::uintptr_t>(index + 1));
}

} // namespace

HMONITOR MonitorFromRect(const RECT* rect, DWORD flags) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    const QRect wanted(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1));
    qsizetype best = -1;
    long long bestArea = 0;
    for (qsizetype i = 0; i < screens.size(); ++i) {
        const QRect shared = screens[i]->geometry().intersected(wanted);
        const long long area = shared.isEmpty() ? 0 : 1LL * shared.width() * shared.height();
        if (area > bestArea) {
            best = i;
            bestArea = area;
        }
    }
    if (best >= 0)
        return HandleOf(best);
    if (flags == MONITOR_DEFAULTTOPRIMARY && !screens.isEmpty())
        return HandleOf(screens.indexOf(QGuiApplication::primaryScreen()));
    return nullptr;
}

} // namespace win
