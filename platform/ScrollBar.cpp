// The SCROLLBAR class, on a Qt scroll bar. The bar tells its parent what the user asked for
// and moves only when the program sets its position; the thumb follows a drag meanwhile.

#include "platform/ControlClasses.h"
#include "platform/Message.h"
#include "platform/MessageQueue.h"

#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <utility>
#include <vector>

namespace win::detail {

namespace {

struct ScrollBarState : ControlState {
    int minimum = 0;
    int maximum = 100;
    int position = 0;
};

QScrollBar* Bar(HWND window) {
    return ContentOf<QScrollBar>(window);
}

// The bar as the program last set it; a thumb the user drags stays under the mouse until it
// is let go.
void Show(HWND window) {
    QScrollBar* bar = Bar(window);
    auto* state = StateOf<ScrollBarState>(window);
    if (bar == nullptr || state == nullptr)
        return;
    QSignalBlocker block(bar);
    bar->setRange(state->minimum, state->maximum);
    bar->setPageStep(std::max(1, (state->maximum - state->minimum) / 10));
    if (bar->isSliderDown())
        return;
    bar->setValue(state->position);
    bar->setSliderPosition(state->position);
}

void Tell(HWND window, WORD code, int position) {
    const WindowRecord* record = Lookup(window);
    if (record == nullptr || !record->IsChild())
        return;
    UINT message = (record->style & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
    SendMessage(record->parent, message, MAKEWPARAM(code, static_cast<WORD>(position)),
                reinterpret_cast<LPARAM>(window));
}

// Tells the parent from the message loop, then shows the position the program left.
void TellFromLoop(HWND window, std::vector<std::pair<WORD, int>> codes) {
    NotifyFromLoop([window, codes] {
        for (const auto& [code, position] : codes)
            Tell(window, code, position);
        Show(window);
    });
}

WORD CodeOf(int action) {
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        return SB_LINEUP;
    case QAbstractSlider::SliderSingleStepAdd:
        return SB_LINEDOWN;
    case QAbstractSlider::SliderPageStepSub:
        return SB_PAGEUP;
    case QAbstractSlider::SliderPageStepAdd:
        return SB_PAGEDOWN;
    case QAbstractSlider::SliderToMinimum:
        return SB_TOP;
    case QAbstractSlider::SliderToMaximum:
        return SB_BOTTOM;
    default:
        return SB_THUMBTRACK;
    }
}

QScrollBar* MakeBar(HWND window, DWORD style) {
    auto* bar = new QScrollBar((style & SBS_VERT) ? Qt::Vertical : Qt::Horizontal);
    bar->setTracking(false);
    // Without tracking the bar reports no action while its thumb is dragged, only the moves.
    QObject::connect(bar, &QAbstractSlider::sliderMoved, bar, [window](int position) {
        TellFromLoop(window, {{SB_THUMBTRACK, position}});
    });
    // The move the bar triggers as it is let go comes after the release's own messages: the
    // moves and the release have told it already.
    QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [window](int action) {
        if (action == QAbstractSlider::SliderMove || action == QAbstractSlider::SliderNoAction)
            return;
        TellFromLoop(window, {{CodeOf(action), 0}, {SB_ENDSCROLL, 0}});
    });
    QObject::connect(bar, &QAbstractSlider::sliderReleased, bar, [window, bar] {
        TellFromLoop(window, {{SB_THUMBPOSITION, bar->sliderPosition()}, {SB_ENDSCROLL, 0}});
    });
    return bar;
}

} // namespace

LRESULT ScrollBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* state = StateOf<ScrollBarState>(window);
    switch (message) {
    case WM_CREATE:
        InstallControlWidget(window, MakeBar(window, Lookup(window)->style),
                             std::make_shared<ScrollBarState>());
        Show(window);
        return 0;
    case SBM_SETPOS: {
        if (state == nullptr)
            return 0;
        int previous = state->position;
        state->position = std::clamp(static_cast<int>(static_cast<std::intptr_t>(wParam)),
                                     state->minimum, std::max(state->minimum, state->maximum));
        Show(window);
        return previous;
    }
    case SBM_GETPOS:
        return state != nullptr ? state->position : 0;
    case SBM_SETRANGE:
        if (state == nullptr)
            return 0;
        state->minimum = static_cast<int>(static_cast<std::intptr_t>(wParam));
        state->maximum = static_cast<int>(lParam);
        state->position =
            std::clamp(state->position, state->minimum, std::max(state->minimum, state->maximum));
        Show(window);
        return 0;
    case SBM_GETRANGE:
        if (state != nullptr) {
            if (auto* low = reinterpret_cast<int*>(wParam))
                *low = state->minimum;
            if (auto* high = reinterpret_cast<int*>(lParam))
                *high = state->maximum;
        }
        return 0;
    default:
        return DefaultControlProc(window, message, wParam, lParam);
    }
}

} // namespace win::detail

namespace win {

int SetScrollPos(HWND window, int bar, int position, BOOL) {
    if (bar != SB_CTL)
        return 0;
    return static_cast<int>(SendMessage(window, SBM_SETPOS, static_cast<WPARAM>(position), 0));
}

int GetScrollPos(HWND window, int bar) {
    return bar == SB_CTL ? static_cast<int>(SendMessage(window, SBM_GETPOS, 0, 0)) : 0;
}

BOOL SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL) {
    if (bar != SB_CTL || !IsWindow(window))
        return FALSE;
    SendMessage(window, SBM_SETRANGE, static_cast<WPARAM>(minimum), maximum);
    return TRUE;
}

BOOL GetScrollRange(HWND window, int bar, int* minimum, int* maximum) {
    if (bar != SB_CTL || !IsWindow(window))
        return FALSE;
    SendMessage(window, SBM_GETRANGE, reinterpret_cast<WPARAM>(minimum),
                reinterpret_cast<LPARAM>(maximum));
    return TRUE;
}

} // namespace win
