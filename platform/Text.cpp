// Text on DCs: metrics, TextOut and DrawText.

#include "platform/GdiObjects.h"
#include "platform/ProgramText.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cstring>

namespace win {

namespace {

using namespace detail;

// Tab stops are this many average character widths apart.
constexpr int kTabCharacters = 8;

// A DC with no font selected draws and measures with the layer's own font.
QFont FontOfDc(const DcData& dc) {
    return dc.font != nullptr ? dc.font->font : FontOf(LayerFont())->font;
}

// A negative length means text up to its terminating zero. Otherwise the text ends at the length
// or at a zero before it: "abc" with length 10 gives 3 bytes. The view points into the caller's
// memory.
std::string_view TextOf(LPCSTR text, int length) {
    if (text == nullptr)
        return {};
    return length < 0 ? std::string_view(text)
                      : std::string_view(text, strnlen(text, static_cast<std::size_t>(length)));
}

QString ExpandTabs(const QString& line, const QFontMetrics& metrics) {
    if (!line.contains(u'\t'))
        return line;
    int stop = metrics.averageCharWidth() * kTabCharacters;
    QString out;
    for (QChar c : line) {
        if (c != u'\t') {
            out += c;
            continue;
        }
        int width = metrics.horizontalAdvance(out);
        // A tab always moves on, even from a stop: with stops 48 apart, a width of 20 goes to 48
        // and one of 48 goes to 96. Whole spaces fill the gap, so the text may end slightly past
        // the stop.
        int next = (width / stop + 1) * stop;
        while (metrics.horizontalAdvance(out) < next)
            out += u' ';
    }
    return out;
}

// Puts as many words on a line as fit. With characters 10 wide and a width of 50, "aaa bb cc"
// gives "aaa" and "bb cc". A word wider than the box stays whole on its own line, and an empty
// line gives one empty line, so blank lines keep their height.
QStringList WrapLine(const QString& line, const QFontMetrics& metrics, int width) {
    QStringList lines;
    QString current;
    for (const QString& word : line.split(u' ')) {
        QString candidate = current.isEmpty() ? word : current + u' ' + word;
        if (!current.isEmpty() && metrics.horizontalAdvance(candidate) > width) {
            lines << current;
            current = word;
        } else {
            current = candidate;
        }
    }
    lines << current;
    return lines;
}

void DrawLines(DcData& dc, const QStringList& lines, const QRect& box, UINT format,
               const QFont& font, bool clipToBox) {
    DrawTarget target = TargetOf(dc);
    if (!target)
        return;
    QFontMetrics metrics(font);
    int lineHeight = metrics.ascent() + metrics.descent();
    int totalHeight = lineHeight * static_cast<int>(lines.size());
    int y = box.top();
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            y = box.top() + (box.height() - totalHeight) / 2;
        else if (format & DT_BOTTOM)
            y = box.top() + box.height() - totalHeight;
    }
    // The target's visible parts are joined first; the box can then only narrow them.
    QRegion clip;
    for (const QRect& r : target.clip)
        clip += r;
    if (clipToBox)
        clip &= box;
    QPainter painter(target.image);
    painter.setClipRegion(clip);
    painter.setFont(font);
    QColor text = QColor::fromRgb(PixelOf(dc, target, dc.textColour));
    QRect drawn;
    for (const QString& line : lines) {
        int width = metrics.horizontalAdvance(line);
        int x = box.left();
        if (format & DT_CENTER)
            x = box.left() + (box.width() - width) / 2;
        else if (format & DT_RIGHT)
            x = box.left() + box.width() - width;
        QRect cell(x, y, width, lineHeight);
        // The background is filled behind the line's own cell, not across the whole box.
        if (dc.bkMode == OPAQUE)
            painter.fillRect(cell, QColor::fromRgb(PixelOf(dc, target, dc.bkColour)));
        painter.setPen(text);
        // Qt places text by its baseline, so the ascent is added to the line's top.
        painter.drawText(x, y + metrics.ascent(), line);
        drawn |= cell;
        y += lineHeight;
    }
    // Painting must end before the image is passed on to be shown.
    painter.end();
    // Glyphs can reach a little past their measured cell, so the area shown is 2 pixels larger on
    // each side.
    ShowDrawn(target, drawn.adjusted(-2, -2, 2, 2));
}

} // namespace

BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics) {
    DcData* data = FindDc(dc);
    if (data == nullptr || metrics == nullptr)
        return FALSE;
    QFont font = FontOfDc(*data);
    QFontMetrics m(font);
    *metrics = TEXTMETRIC{};
    metrics->tmAscent = m.ascent();
    metrics->tmDescent = m.descent();
    metrics->tmHeight = m.ascent() + m.descent();
    // The part of the height beyond the font's pixel size: a height of 19 at size 16 gives 3.
    metrics->tmInternalLeading = std::max(0, metrics->tmHeight - font.pixelSize());
    metrics->tmExternalLeading = std::max(0, m.leading());
    metrics->tmAveCharWidth = m.averageCharWidth();
    metrics->tmMaxCharWidth = m.maxWidth();
    metrics->tmWeight = font.bold() ? FW_BOLD : FW_NORMAL;
    metrics->tmDigitizedAspectX = 96;
    metrics->tmDigitizedAspectY = 96;
    metrics->tmFirstChar = 0x20;
    metrics->tmLastChar = 0xFF;
    metrics->tmDefaultChar = '?';
    metrics->tmBreakChar = ' ';
    metrics->tmItalic = font.italic() ? 1 : 0;
    metrics->tmUnderlined = font.underline() ? 1 : 0;
    metrics->tmStruckOut = font.strikeOut() ? 1 : 0;
    metrics->tmPitchAndFamily = 0x06;
    metrics->tmCharSet = ANSI_CHARSET;
    return TRUE;
}

BOOL GetTextExtentPoint32(HDC dc, LPCSTR text, int length, SIZE* size) {
    DcData* data = FindDc(dc);
    if (data == nullptr || size == nullptr || text == nullptr)
        return FALSE;
    QFontMetrics m(FontOfDc(*data));
    size->cx = m.horizontalAdvance(ToQtText(TextOf(text, length)));
    size->cy = m.ascent() + m.descent();
    return TRUE;
}

BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int length) {
    DcData* data = FindDc(dc);
    if (data == nullptr || text == nullptr)
        return FALSE;
    QFont font = FontOfDc(*data);
    QString line = ToQtText(TextOf(text, length));
    QFontMetrics m(font);
    // The box is measured from the text itself, so (x, y) is the top left corner of the text, and
    // nothing is clipped to it.
    QRect box(x, y, m.horizontalAdvance(line), m.ascent() + m.descent());
    DrawLines(*data, {line}, box, DT_LEFT | DT_TOP, font, false);
    return TRUE;
}

int DrawText(HDC dc, LPCSTR text, int length, RECT* rect, UINT format) {
    DcData* data = FindDc(dc);
    if (data == nullptr || text == nullptr || rect == nullptr)
        return 0;
    QFont font = FontOfDc(*data);
    QFontMetrics m(font);
    std::string_view bytes = TextOf(text, length);
    QString all = ToQtText((format & DT_NOPREFIX) ? std::string(bytes) : WithoutMnemonics(bytes));
    // A RECT's right and bottom lie just outside it, while QRect's corners are inside: 0 to 100
    // becomes 0 to 99, still 100 wide.
    QRect box(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1));
    QStringList lines;
    if (format & DT_SINGLELINE) {
        all.replace(u'\r', u' ').replace(u'\n', u' ');
        lines << all;
    } else {
        for (const QString& line : all.split(u'\n')) {
            QString plain = line;
            if (plain.endsWith(u'\r'))
                plain.chop(1);
            if (format & DT_WORDBREAK)
                lines << WrapLine(plain, m, box.width());
            else
                lines << plain;
        }
    }
    // Tabs are expanded after wrapping, so the stops count from the start of each wrapped line.
    if (format & DT_EXPANDTABS) {
        for (QString& line : lines)
            line = ExpandTabs(line, m);
    }
    int lineHeight = m.ascent() + m.descent();
    int height = lineHeight * static_cast<int>(lines.size());
    // Only measures: the left and top stay, nothing is drawn, and the right edge passed in has
    // already served as the wrapping width.
    if (format & DT_CALCRECT) {
        int width = 0;
        for (const QString& line : lines)
            width = std::max(width, m.horizontalAdvance(line));
        rect->right = rect->left + width;
        rect->bottom = rect->top + height;
        return height;
    }
    // The height returned covers all lines, also those the box clips away.
    DrawLines(*data, lines, box, format, font, !(format & DT_NOCLIP));
    return height;
}

} // namespace win
