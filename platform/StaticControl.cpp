// The STATIC class: text, icons, and the rectangles and frames that decorate dialogs.

#include "platform/ControlClasses.h"
#include "platform/Icons.h"
#include "platform/Message.h"
#include "platform/ProgramText.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>

namespace win::detail {

namespace {

struct StaticState : ControlState {
    DWORD kind = SS_LEFT;
};

// The filled rectangles and frames of SS_BLACKRECT to SS_WHITEFRAME.
class StaticShape : public QWidget {
public:
    // With `frame` set only the outline is painted, and the inside keeps what lies behind it.
    StaticShape(QColor colour, bool frame) : colour_(colour), frame_(frame) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (frame_) {
            painter.setPen(colour_);
            // A one-pixel pen draws a rectangle's right and bottom edges just past its size, so a
            // 100 by 20 widget needs a 99 by 19 rectangle to keep them visible.
            painter.drawRect(rect().adjusted(0, 0, -1, -1));
        } else {
            painter.fillRect(rect(), colour_);
        }
    }

private:
    QColor colour_;
    bool frame_;
};

// Mnemonics are taken out while the text is still in the program's bytes; with SS_NOPREFIX each
// '&' is shown as it stands.
QString ShownText(const std::string& text, DWORD style) {
    return ToQtText((style & SS_NOPREFIX) ? text : WithoutMnemonics(text));
}

QWidget* MakeWidget(HWND window, DWORD style, const std::string& text) {
    // The low five bits hold one kind, not separate flags, so they are compared as a number;
    // SS_NOPREFIX and SS_SUNKEN lie above them and are tested as bits.
    DWORD kind = style & 0x1F;
    switch (kind) {
    case SS_BLACKRECT:
        return new StaticShape(QColor(0, 0, 0), false);
    case SS_GRAYRECT:
        return new StaticShape(QColor(128, 128, 128), false);
    case SS_WHITERECT:
        return new StaticShape(QColor(255, 255, 255), false);
    case SS_BLACKFRAME:
        return new StaticShape(QColor(0, 0, 0), true);
    case SS_GRAYFRAME:
        return new StaticShape(QColor(128, 128, 128), true);
    case SS_WHITEFRAME:
        return new StaticShape(QColor(255, 255, 255), true);
    default:
        break;
    }
    auto* label = new QLabel;
    // Otherwise QLabel would guess the format, and text that looks like HTML would be rendered as
    // markup.
    label->setTextFormat(Qt::PlainText);
    if (style & SS_SUNKEN)
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    if (kind == SS_ICON) {
        const WindowRecord* record = Lookup(window);
        // For an icon the window text is the name of the icon resource and is not shown.
        QImage icon =
            IconImage(LoadIcon(record != nullptr ? record->instance : nullptr, text.c_str()));
        label->setPixmap(QPixmap::fromImage(icon));
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return label;
    }
    Qt::Alignment horizontal = kind == SS_CENTER  ? Qt::AlignHCenter
                               : kind == SS_RIGHT ? Qt::AlignRight
                                                  : Qt::AlignLeft;
    label->setAlignment(horizontal | Qt::AlignTop);
    // Kinds other than these three are left aligned and not wrapped.
    label->setWordWrap(kind == SS_LEFT || kind == SS_CENTER || kind == SS_RIGHT);
    label->setText(ShownText(text, style));
    return label;
}

} // namespace

// Builds the widget on WM_CREATE and refills its label on WM_SETTEXT; the kind is fixed at
// creation by the widget that was made.
LRESULT StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        const WindowRecord* record = Lookup(window);
        auto state = std::make_shared<StaticState>();
        state->kind = record->style & 0x1F;
        InstallControlWidget(window, MakeWidget(window, record->style, CreateText(lParam)), state);
        return 0;
    }
    case WM_SETTEXT: {
        // The default handling goes first, because the label is then filled from the window
        // record's text and not from lParam.
        DefWindowProc(window, message, wParam, lParam);
        const WindowRecord* record = Lookup(window);
        // An icon's label is left alone, since setting text on a QLabel would replace its picture.
        if (auto* label = ContentOf<QLabel>(window);
            label != nullptr && record != nullptr && (record->style & 0x1F) != SS_ICON)
            label->setText(ShownText(record->text, record->style));
        return TRUE;
    }
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    default:
        return DefaultControlProc(window, message, wParam, lParam);
    }
}

} // namespace win::detail
