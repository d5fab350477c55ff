// The LISTBOX and COMBOBOX classes, on a Qt list widget and a Qt combo box. Each item keeps
// the program's bytes and its item data beside the text Qt shows.

#include "platform/ControlClasses.h"
#include "platform/Keyboard.h"
#include "platform/Message.h"
#include "platform/ProgramText.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cstring>
#include <optional>

namespace win::detail {

namespace {

// Holds the item's original bytes. Text, lengths and searches read these rather than the text Qt
// shows, so the program gets back exactly what it gave, whatever the conversion to Qt text did.
constexpr int kBytesRole = Qt::UserRole;
constexpr int kDataRole = Qt::UserRole + 1;
// In the quarter-character units of SetTabStops: 32 units are eight average characters, or 64
// pixels for a font 8 pixels wide.
constexpr int kDefaultTabStop = 32;
// Pixels that a closed combo box is higher than its selection field.
constexpr int kComboFrame = 6;
constexpr int kTextInset = 3;

// Upper-cases one byte of Windows-1252 text: 0xE9 becomes 0xC9. 0xF7 is left alone because it is
// the division sign, not a letter, and 0xFF because its capital does not lie 0x20 below it.
unsigned char Fold(char c) {
    auto u = static_cast<unsigned char>(c);
    if ((u >= 'a' && u <= 'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7))
        return static_cast<unsigned char>(u - 0x20);
    return u;
}

// Sorting and searching ignore letter case, as the system's do.
int CompareNoCase(const std::string& a, const std::string& b) {
    // The common length is compared first, so a text sorts before a longer one that begins with
    // it: "ab" comes before "ABC". The folded bytes are unsigned, which puts accented letters
    // after the plain ones.
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (Fold(a[i]) != Fold(b[i]))
            return Fold(a[i]) < Fold(b[i]) ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// An empty prefix matches every text. The size test comes first so that a text shorter than the
// prefix can't match on its own length.
bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() &&
           CompareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

// A null parameter reads as an empty string; any other must point to text that ends in a zero
// byte.
std::string TextParam(LPARAM lParam) {
    return lParam != 0 ? std::string(reinterpret_cast<LPCSTR>(lParam)) : std::string();
}

// The items of either control, through the Qt model they live in.
struct Items {
    // Borrowed from the control. The struct is built afresh for each message and must not outlive
    // the widget.
    QAbstractItemModel* model;

    int Count() const { return model->rowCount(); }
    std::string Text(int row) const {
        return model->index(row, 0).data(kBytesRole).toByteArray().toStdString();
    }
    LPARAM Data(int row) const {
        return static_cast<LPARAM>(model->index(row, 0).data(kDataRole).toLongLong());
    }
    // Const because only the model changes, not this view of it.
    void SetData(int row, LPARAM data) const {
        model->setData(model->index(row, 0), QVariant::fromValue<qlonglong>(data), kDataRole);
    }
    // The parameter is narrowed to int before the tests, so -1 passed as a WPARAM counts as
    // negative and is refused instead of looking like a huge row.
    bool Valid(WPARAM row) const {
        return static_cast<int>(row) >= 0 && static_cast<int>(row) < Count();
    }

    // Scans past items that compare equal, so equal texts stay in the order they were added: with
    // "apple" and "pear" present, "Apple" goes to row 1. The result is right only while the items
    // are already in order.
    int SortedPosition(const std::string& text) const {
        int row = 0;
        while (row < Count() && CompareNoCase(Text(row), text) <= 0)
            ++row;
        return row;
    }
    // From the item after `start` (-1: from the first), around the end, once.
    LRESULT Find(WPARAM start, const std::string& text, bool exact) const {
        int count = Count();
        if (count == 0)
            return LB_ERR;
        // Going through the signed type keeps a start of -1 negative.
        int first = static_cast<int>(static_cast<std::intptr_t>(start));
        // With 5 items and a start of 3 the rows tried are 4, 0, 1, 2, 3, so the start item itself
        // comes last. A start of 4 gives 5, which the remainder below turns into row 0. A start
        // out of range searches from the top.
        first = (first < 0 || first >= count) ? 0 : first + 1;
        for (int i = 0; i < count; ++i) {
            int row = (first + i) % count;
            std::string item = Text(row);
            if (exact ? CompareNoCase(item, text) == 0 : StartsWithNoCase(item, text))
                return row;
        }
        return LB_ERR;
    }
    // The buffer must have room for the text and its zero byte; no size comes with the message, so
    // the program asks for the length first. The result leaves out the zero byte, and a null
    // buffer just gets the length.
    LRESULT CopyText(WPARAM row, LPARAM buffer) const {
        if (!Valid(row))
            return LB_ERR;
        std::string text = Text(static_cast<int>(row));
        if (buffer != 0) {
            char* out = reinterpret_cast<char*>(buffer);
            std::memcpy(out, text.data(), text.size());
            out[text.size()] = 0;
        }
        return static_cast<LRESULT>(text.size());
    }
};

// The messages list boxes and combo boxes share, under their own numbers.
struct ItemMessages {
    // The two tables below fill these by position, so a change of order here has to be made there
    // as well.
    UINT add, insert, remove, count, text, textLength, data, setData, find, findExact;
    // The style bit, not a message number, that makes `add` sort.
    DWORD sorted;
};
constexpr ItemMessages kListItems{
    LB_ADDSTRING,   LB_INSERTSTRING, LB_DELETESTRING, LB_GETCOUNT,        LB_GETTEXT, LB_GETTEXTLEN,
    LB_GETITEMDATA, LB_SETITEMDATA,  LB_FINDSTRING,   LB_FINDSTRINGEXACT, LBS_SORT};
constexpr ItemMessages kComboItems{CB_ADDSTRING,       CB_INSERTSTRING, CB_DELETESTRING,
                                   CB_GETCOUNT,        CB_GETLBTEXT,    CB_GETLBTEXTLEN,
                                   CB_GETITEMDATA,     CB_SETITEMDATA,  CB_FINDSTRING,
                                   CB_FINDSTRINGEXACT, CBS_SORT};

// Answers the shared messages; nothing for the others. `insert` and `remove` change the
// control's own items.
template <typename Insert, typename Remove>
std::optional<LRESULT> ItemMessage(const ItemMessages& ids, const Items& items, DWORD style,
                                   UINT message, WPARAM wParam, LPARAM lParam, Insert insert,
                                   Remove remove) {
    // Signed, since a negative row means "at the end" for an insertion.
    int row = static_cast<int>(static_cast<std::intptr_t>(wParam));
    if (message == ids.add) {
        std::string text = TextParam(lParam);
        // Sorting applies to `add` alone; `insert` puts the item where the program says, even in a
        // sorted control.
        return insert((style & ids.sorted) ? items.SortedPosition(text) : items.Count(), text);
    }
    if (message == ids.insert) {
        // A row equal to the count is allowed and appends. The LB_ERR answers here serve combo
        // boxes too, because CB_ERR has the same value, -1.
        if (row > items.Count())
            return LB_ERR;
        return insert(row < 0 ? items.Count() : row, TextParam(lParam));
    }
    if (message == ids.remove) {
        if (!items.Valid(wParam))
            return LB_ERR;
        // The answer is the number of items left, so the removal has to come before the count.
        remove(row);
        return items.Count();
    }
    if (message == ids.count)
        return items.Count();
    if (message == ids.text)
        return items.CopyText(wParam, lParam);
    if (message == ids.textLength)
        return items.Valid(wParam) ? static_cast<LRESULT>(items.Text(row).size()) : LB_ERR;
    if (message == ids.data)
        return items.Valid(wParam) ? items.Data(row) : LB_ERR;
    if (message == ids.setData) {
        if (!items.Valid(wParam))
            return LB_ERR;
        items.SetData(row, lParam);
        return LB_OKAY;
    }
    if (message == ids.find)
        return items.Find(wParam, TextParam(lParam), false);
    if (message == ids.findExact)
        return items.Find(wParam, TextParam(lParam), true);
    // An empty optional rather than 0, because 0 is a real answer, such as row 0 or an empty
    // list's count.
    return std::nullopt;
}

// Item data starts at 0, so a program that asks before setting any reads 0.
void FillItem(QListWidgetItem* item, const std::string& text) {
    item->setText(ToQtText(text));
    item->setData(kBytesRole, QByteArray::fromStdString(text));
    item->setData(kDataRole, QVariant::fromValue<qlonglong>(0));
}

// Draws an item's text with its tabs at the list's tab stops.
class TabStopDelegate : public QStyledItemDelegate {
public:
    explicit TabStopDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

    // Off unless the list has LBS_USETABSTOPS; combo boxes leave it off and so draw through the
    // base class.
    bool useTabs = false;
    // In pixels from the text's start; past the last, every `step`.
    std::vector<int> stops;
    // Pixels between the stops that follow the last given one, or between all stops when none are
    // given.
    int step = 64;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QString text = index.data().toString();
        if (!useTabs || !text.contains(u'\t')) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // The style draws the item with its text removed, which leaves the background, the
        // selection and the focus mark. The pieces between the tabs are then drawn over it one by
        // one.
        QStyleOptionViewItem plain = option;
        initStyleOption(&plain, index);
        plain.text.clear();
        const QWidget* widget = option.widget;
        QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &plain, painter, widget);
        // The view goes on to use this painter for other items, so the font and pen set here are
        // undone at the end.
        painter->save();
        painter->setFont(option.font);
        bool selected = option.state & QStyle::State_Selected;
        painter->setPen(
            option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        QFontMetrics metrics(option.font);
        int left = option.rect.left() + kTextInset;
        int x = 0;
        const QStringList parts = text.split(u'\t');
        // The tab before a piece moves x to the next stop. With one stop at 64 and a step of 64, a
        // first piece 14 pixels wide puts the second at 64, and one 70 pixels wide puts it at 128.
        for (int i = 0; i < parts.size(); ++i) {
            if (i > 0)
                x = NextStop(x);
            painter->drawText(
                QRect(left + x, option.rect.top(), option.rect.width() - x, option.rect.height()),
                Qt::AlignLeft | Qt::AlignVCenter, parts[i]);
            x += metrics.horizontalAdvance(parts[i]);
        }
        painter->restore();
    }

    // A height set by the program replaces the one Qt works out from the font; the width stays
    // Qt's.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (itemHeight > 0)
            size.setHeight(itemHeight);
        return size;
    }

    // 0 means the program has set no height.
    int itemHeight = 0;

private:
    // The stop must lie beyond x, so a tab that begins exactly on a stop moves on to the next one.
    int NextStop(int x) const {
        for (int stop : stops) {
            if (stop > x)
                return stop;
        }
        // No stop lies beyond x here, the last included, so x - base is not negative. With a last
        // stop of 100 and a step of 60, x = 100 gives 160 and x = 170 gives 220. The spacing is at
        // least 1 because it is a divisor.
        int base = stops.empty() ? 0 : stops.back();
        int spacing = std::max(1, step);
        return base + ((x - base) / spacing + 1) * spacing;
    }
};

// LISTBOX.

struct ListBoxState : ControlState {
    // Owned by the list widget as its Qt child; the state only points to it.
    TabStopDelegate* delegate = nullptr;
};

QListWidget* List(HWND window) {
    return ContentOf<QListWidget>(window);
}

// A window without a record reads as style 0, so each style test on it comes out as "not set".
DWORD StyleOf(HWND window) {
    const WindowRecord* record = Lookup(window);
    return record != nullptr ? record->style : 0;
}

bool MultipleSelection(HWND window) {
    return (StyleOf(window) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
}

// Fills in `state.delegate` as well, which SetTabStops needs later. With both multiple-selection
// styles given, LBS_MULTIPLESEL wins.
QListWidget* MakeList(HWND window, DWORD style, ListBoxState& state) {
    auto* list = new QListWidget;
    list->setSelectionMode((style & LBS_MULTIPLESEL)   ? QAbstractItemView::MultiSelection
                           : (style & LBS_EXTENDEDSEL) ? QAbstractItemView::ExtendedSelection
                                                       : QAbstractItemView::SingleSelection);
    list->setFrameShape((style & WS_BORDER) ? QFrame::StyledPanel : QFrame::NoFrame);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded
                                                          : Qt::ScrollBarAlwaysOff);
    // Lets the view measure one item and use that height for the others, which keeps long lists
    // quick.
    list->setUniformItemSizes(true);
    state.delegate = new TabStopDelegate(list);
    state.delegate->useTabs = (style & LBS_USETABSTOPS) != 0;
    list->setItemDelegate(state.delegate);
    // Without LBS_NOTIFY nothing is connected, so the parent hears nothing. The handlers capture
    // the window handle and post, so the program's code does not run inside Qt's signal.
    if (style & LBS_NOTIFY) {
        QObject::connect(list, &QListWidget::itemSelectionChanged, list,
                         [window] { PostNotification(window, LBN_SELCHANGE); });
        QObject::connect(list, &QListWidget::itemDoubleClicked, list,
                         [window] { PostNotification(window, LBN_DBLCLK); });
    }
    return list;
}

// Tab stops are in quarters of the font's average character width.
void SetTabStops(HWND window, WPARAM count, LPARAM stops) {
    auto* state = StateOf<ListBoxState>(window);
    if (state == nullptr)
        return;
    // The average character width despite its name; the division by four is in `pixels`. It is
    // done last, as 2 units of a 7-pixel width are 3 pixels but would be 2 if the width were
    // divided first.
    int quarter = BaseUnitsOf(state->font).width();
    auto pixels = [quarter](int units) { return units * quarter / 4; };
    state->delegate->stops.clear();
    const auto* given = reinterpret_cast<const int*>(stops);
    if (count == 0 || given == nullptr) {
        state->delegate->step = pixels(kDefaultTabStop);
    } else if (count == 1) {
        state->delegate->step = pixels(given[0]);
    } else {
        // Stops at 20, 60 and 120 units with a width of 8 become 40, 120 and 240 pixels. The last
        // gap then repeats, so the next stop is at 360.
        for (WPARAM i = 0; i < count; ++i)
            state->delegate->stops.push_back(pixels(given[i]));
        state->delegate->step = pixels(given[count - 1] - (count > 1 ? given[count - 2] : 0));
    }
    // The view can't tell that the delegate's fields changed, so it is asked to repaint.
    if (QListWidget* list = List(window))
        list->viewport()->update();
}

LRESULT Insert(HWND window, int row, const std::string& text) {
    QListWidget* list = List(window);
    if (list == nullptr)
        return LB_ERR;
    // ListMessage already blocks the signals when it calls this. The inner blocker puts back the
    // state it found, so they stay blocked until the outer one ends.
    QSignalBlocker block(list);
    // Made without a parent; the list owns the item once it is inserted.
    auto* item = new QListWidgetItem;
    FillItem(item, text);
    list->insertItem(row, item);
    return row;
}

// Goes by the selection, not by Qt's current row, because a row can be current without being
// selected.
LRESULT SelectedRow(QListWidget* list) {
    QModelIndexList rows = list->selectionModel()->selectedRows();
    return rows.isEmpty() ? LB_ERR : rows.first().row();
}

// `handled` tells ListBoxProc whether the result counts. A message in the range but without a list
// widget is still handled, with LB_ERR; one in the range that no case knows is given back through
// `default`.
LRESULT ListMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
    *handled = message >= LB_ADDSTRING && message <= LB_FINDSTRINGEXACT;
    if (!*handled)
        return 0;
    QListWidget* list = List(window);
    if (list == nullptr)
        return LB_ERR;
    Items items{list->model()};
    // Notifications are for what the user does. Without the blocker a selection set by the program
    // would come back to it as LBN_SELCHANGE.
    QSignalBlocker block(list);
    std::optional<LRESULT> shared = ItemMessage(
        kListItems, items, StyleOf(window), message, wParam, lParam,
        [window](int row, const std::string& text) { return Insert(window, row, text); },
        [list](int row) { delete list->takeItem(row); });
    if (shared)
        return *shared;
    switch (message) {
    case LB_RESETCONTENT:
        list->clear();
        return 0;
    case LB_SETCURSEL:
        if (MultipleSelection(window))
            return LB_ERR;
        // Row -1 is the usual way to clear the selection. It takes this path too and is answered
        // with LB_ERR although the clearing worked.
        if (!items.Valid(wParam)) {
            list->clearSelection();
            return LB_ERR;
        }
        list->setCurrentRow(static_cast<int>(wParam), QItemSelectionModel::ClearAndSelect);
        return static_cast<LRESULT>(wParam);
    case LB_GETCURSEL:
        // With multiple selection this is the row that has the focus, selected or not; otherwise
        // it is the selected row, or LB_ERR without one.
        return MultipleSelection(window) ? list->currentRow() : SelectedRow(list);
    case LB_SETSEL: {
        if (!MultipleSelection(window))
            return LB_ERR;
        // Here the row is in lParam and wParam is the new state, the other way round from most
        // list messages. Row -1 means every item.
        int row = static_cast<int>(lParam);
        if (row == -1) {
            for (int i = 0; i < items.Count(); ++i)
                list->item(i)->setSelected(wParam != 0);
            return LB_OKAY;
        }
        if (!items.Valid(static_cast<WPARAM>(row)))
            return LB_ERR;
        list->item(row)->setSelected(wParam != 0);
        return LB_OKAY;
    }
    case LB_GETSEL:
        return items.Valid(wParam) ? (list->item(static_cast<int>(wParam))->isSelected() ? 1 : 0)
                                   : LB_ERR;
    case LB_GETSELCOUNT:
        return MultipleSelection(window)
                   ? static_cast<LRESULT>(list->selectionModel()->selectedRows().size())
                   : LB_ERR;
    case LB_GETSELITEMS: {
        if (!MultipleSelection(window))
            return LB_ERR;
        auto* out = reinterpret_cast<int*>(lParam);
        int written = 0;
        // wParam is the number of ints the program's array holds. Rows are written in ascending
        // order and the loop stops when the array is full, so the result can be less than the
        // number selected.
        for (int i = 0; i < items.Count() && written < static_cast<int>(wParam); ++i) {
            if (list->item(i)->isSelected())
                out[written++] = i;
        }
        return written;
    }
    case LB_SELECTSTRING: {
        LRESULT row = items.Find(wParam, TextParam(lParam), false);
        if (row != LB_ERR && !MultipleSelection(window))
            list->setCurrentRow(static_cast<int>(row), QItemSelectionModel::ClearAndSelect);
        return row;
    }
    case LB_SETTABSTOPS:
        SetTabStops(window, wParam, lParam);
        return TRUE;
    case LB_GETTOPINDEX: {
        // The item under the top left corner of the visible part is the top one; an empty list
        // answers 0.
        QModelIndex top = list->indexAt(QPoint(0, 0));
        return top.isValid() ? top.row() : 0;
    }
    case LB_SETTOPINDEX:
        if (!items.Valid(wParam))
            return LB_ERR;
        list->scrollToItem(list->item(static_cast<int>(wParam)), QAbstractItemView::PositionAtTop);
        return LB_OKAY;
    default:
        *handled = false;
        return 0;
    }
}

// COMBOBOX.

struct ComboBoxState : ControlState {
    TabStopDelegate* delegate = nullptr;
    // Height in pixels of the selection field without its frame; CB_SETITEMHEIGHT with -1 changes
    // it.
    int fieldHeight = 0;
    // The height the window was created with, which covers the field and the open list.
    int droppedHeight = 0;
};

QComboBox* Combo(HWND window) {
    return ContentOf<QComboBox>(window);
}

bool IsDropList(HWND window) {
    // The low two bits are one number, not two flags: CBS_DROPDOWNLIST is 3, which contains the
    // bits of both CBS_SIMPLE and CBS_DROPDOWN. Hence the comparison of the masked value.
    return (StyleOf(window) & 0x3) == CBS_DROPDOWNLIST;
}

// A closed combo box is as high as its selection field; its window rectangle does not hold
// the list, which opens below it.
void FitClosedHeight(HWND window) {
    auto* state = StateOf<ComboBoxState>(window);
    const WindowRecord* record = Lookup(window);
    QComboBox* combo = Combo(window);
    if (state == nullptr || record == nullptr || combo == nullptr ||
        (record->style & 0x3) == CBS_SIMPLE)
        return;
    int itemHeight = state->delegate->itemHeight > 0 ? state->delegate->itemHeight
                                                     : QFontMetrics(combo->font()).height() + 2;
    // The list's share of the creation height gives its rows: 120 high with a field of 18 and
    // items of 16 leaves 102, so 6 rows. At least one row is shown.
    combo->setMaxVisibleItems(
        std::max(1, (state->droppedHeight - state->fieldHeight) / itemHeight));
    RECT rect = record->rect;
    int height = state->fieldHeight + kComboFrame;
    // The window is moved only when its height is wrong, so a repeated call changes nothing.
    if (rect.bottom - rect.top != height)
        MoveWindow(window, rect.left, rect.top, rect.right - rect.left, height, TRUE);
}

QComboBox* MakeCombo(HWND window, DWORD style, ComboBoxState& state) {
    auto* combo = new QComboBox;
    bool editable = (style & 0x3) != CBS_DROPDOWNLIST;
    combo->setEditable(editable);
    // Otherwise Qt would add typed text as an item on Enter, and that item would lack the
    // program's bytes and item data.
    combo->setInsertPolicy(QComboBox::NoInsert);
    state.delegate = new TabStopDelegate(combo);
    combo->setItemDelegate(state.delegate);
    // `activated` comes from the user's choice, not from setCurrentIndex, and `textEdited` below
    // likewise from typing, not from setText. Selections and texts set by the program are
    // therefore not reported.
    QObject::connect(combo, &QComboBox::activated, combo,
                     [window] { PostNotification(window, CBN_SELCHANGE); });
    if (editable && combo->lineEdit() != nullptr)
        QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, combo,
                         [window] { PostNotification(window, CBN_EDITCHANGE); });
    return combo;
}

// The combo box has no item object to fill beforehand, so the row is inserted first and its bytes
// and item data are set afterwards, as FillItem does for lists.
LRESULT InsertComboItem(QComboBox* combo, int row, const std::string& text) {
    combo->insertItem(row, ToQtText(text));
    combo->setItemData(row, QByteArray::fromStdString(text), kBytesRole);
    combo->setItemData(row, QVariant::fromValue<qlonglong>(0), kDataRole);
    // An item added to a drop-down list does not select itself.
    if (combo->count() == 1)
        combo->setCurrentIndex(-1);
    return row;
}

// Row -1 clears the selection, and returning it gives CB_ERR.
LRESULT SelectComboRow(QComboBox* combo, int row) {
    combo->setCurrentIndex(row);
    return row;
}

// Works as ListMessage does, but needs the state as well as the widget, since the heights live
// there.
LRESULT ComboMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
    *handled = message >= CB_LIMITTEXT && message <= CB_FINDSTRINGEXACT;
    if (!*handled)
        return 0;
    QComboBox* combo = Combo(window);
    auto* state = StateOf<ComboBoxState>(window);
    if (combo == nullptr || state == nullptr)
        return CB_ERR;
    Items items{combo->model()};
    QSignalBlocker block(combo);
    std::optional<LRESULT> shared = ItemMessage(
        kComboItems, items, StyleOf(window), message, wParam, lParam,
        [combo](int row, const std::string& text) { return InsertComboItem(combo, row, text); },
        [combo](int row) { combo->removeItem(row); });
    if (shared)
        return *shared;
    switch (message) {
    case CB_RESETCONTENT:
        combo->clear();
        return CB_OKAY;
    case CB_GETCURSEL:
        return combo->currentIndex() >= 0 ? combo->currentIndex() : CB_ERR;
    case CB_SETCURSEL:
        if (!items.Valid(wParam)) {
            SelectComboRow(combo, -1);
            return CB_ERR;
        }
        return SelectComboRow(combo, static_cast<int>(wParam));
    case CB_SELECTSTRING: {
        // Find answers LB_ERR, which equals CB_ERR, so the comparison below holds.
        LRESULT row = items.Find(wParam, TextParam(lParam), false);
        return row == CB_ERR ? CB_ERR : SelectComboRow(combo, static_cast<int>(row));
    }
    case CB_SETITEMHEIGHT:
        if (static_cast<int>(lParam) <= 0)
            return CB_ERR;
        // -1 addresses the selection field. Any row number sets the one height that all items
        // share.
        if (static_cast<std::intptr_t>(wParam) == -1)
            state->fieldHeight = static_cast<int>(lParam);
        else
            state->delegate->itemHeight = static_cast<int>(lParam);
        // Both heights count in the number of visible rows, and the field's also in the window's
        // height.
        FitClosedHeight(window);
        return CB_OKAY;
    case CB_GETITEMHEIGHT:
        if (static_cast<std::intptr_t>(wParam) == -1)
            return state->fieldHeight;
        return state->delegate->itemHeight > 0 ? state->delegate->itemHeight
                                               : QFontMetrics(combo->font()).height() + 2;
    case CB_SHOWDROPDOWN:
        if (wParam)
            combo->showPopup();
        else
            combo->hidePopup();
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return combo->view() != nullptr && combo->view()->isVisible() ? TRUE : FALSE;
    case CB_LIMITTEXT:
        // A limit of 0 means the largest one, 32767, which is also Qt's default. A drop-down list
        // has no line edit and nothing to limit.
        if (combo->lineEdit() != nullptr)
            combo->lineEdit()->setMaxLength(wParam == 0 ? 32767 : static_cast<int>(wParam));
        return TRUE;
    default:
        *handled = false;
        return 0;
    }
}

// An editable box answers with what stands in its field, typed or chosen. A drop-down list answers
// with the selected item's original bytes, or an empty text without a selection.
std::string ComboText(HWND window) {
    QComboBox* combo = Combo(window);
    if (combo == nullptr)
        return {};
    if (!IsDropList(window) && combo->lineEdit() != nullptr)
        return FromQtText(combo->lineEdit()->text());
    Items items{combo->model()};
    return combo->currentIndex() >= 0 ? items.Text(combo->currentIndex()) : std::string();
}

bool ForTheDialog(UINT message, WPARAM key) {
    return (message == WM_KEYDOWN || message == WM_KEYUP) &&
           (key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE);
}

// What list boxes and combo boxes do alike with the focus and the user's input: they take
// the focus when clicked and leave Tab, Enter and Esc to the dialog.
LRESULT FocusAndInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam, WORD gotFocus,
                      WORD lostFocus, bool notify) {
    // Cases that `break` go on to DefaultControlProc; those that return end here.
    switch (message) {
    case WM_GETDLGCODE:
        // Claims the arrows and characters but not Tab, so the dialog can still move the focus
        // with it.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
        if (notify)
            SendNotification(window, gotFocus);
        return 0;
    case WM_KILLFOCUS:
        if (notify)
            SendNotification(window, lostFocus);
        return 0;
    case WM_LBUTTONDOWN:
        // The focus is taken before the click goes on to the default procedure.
        SetFocus(window);
        break;
    default:
        // Releases of the three dialog keys are dropped along with the presses, so the control
        // never sees half a keystroke.
        if (ForTheDialog(message, wParam) || message == WM_CHAR)
            return 0;
        break;
    }
    return DefaultControlProc(window, message, wParam, lParam);
}

} // namespace

LRESULT ListBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    bool handled = false;
    // The control's own messages go first; `handled` is false for the rest, such as creation, font
    // and focus.
    LRESULT result = ListMessage(window, message, wParam, lParam, &handled);
    if (handled)
        return result;
    switch (message) {
    case WM_CREATE: {
        auto state = std::make_shared<ListBoxState>();
        QListWidget* list = MakeList(window, Lookup(window)->style, *state);
        InstallControlWidget(window, list, state);
        // Finds the state and the list through the window, so it has to follow
        // InstallControlWidget.
        SetTabStops(window, 0, 0);
        return 0;
    }
    case WM_SETFONT:
        // The font is taken over first because tab stops are measured in its character width. The
        // stops then go back to the default.
        DefaultControlProc(window, message, wParam, lParam);
        SetTabStops(window, 0, 0);
        return 0;
    default:
        return FocusAndInput(window, message, wParam, lParam, LBN_SETFOCUS, LBN_KILLFOCUS,
                             (StyleOf(window) & LBS_NOTIFY) != 0);
    }
}

LRESULT ComboBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    bool handled = false;
    LRESULT result = ComboMessage(window, message, wParam, lParam, &handled);
    if (handled)
        return result;
    switch (message) {
    case WM_CREATE: {
        const WindowRecord* record = Lookup(window);
        auto state = std::make_shared<ComboBoxState>();
        QComboBox* combo = MakeCombo(window, record->style, *state);
        // Has to be read before FitClosedHeight shrinks the window to its closed height, after
        // which the list's share is lost.
        state->droppedHeight = record->rect.bottom - record->rect.top;
        InstallControlWidget(window, combo, state);
        // FitClosedHeight works from this height, so it is set first.
        state->fieldHeight = QFontMetrics(combo->font()).height() + 2;
        FitClosedHeight(window);
        return 0;
    }
    case WM_SETTEXT:
        // Stores the text in the window's record, from which the field is then filled.
        DefWindowProc(window, message, wParam, lParam);
        if (QComboBox* combo = Combo(window); combo != nullptr && combo->lineEdit() != nullptr) {
            QSignalBlocker block(combo);
            combo->lineEdit()->setText(ToQtText(Lookup(window)->text));
        }
        return TRUE;
    case WM_GETTEXT:
        // Asks the control rather than the record, because the user's typing and choices change
        // only the control.
        return CopyTextOut(ComboText(window), wParam, lParam);
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(ComboText(window).size());
    default:
        return FocusAndInput(window, message, wParam, lParam, CBN_SETFOCUS, CBN_KILLFOCUS, true);
    }
}

} // namespace win::detail
