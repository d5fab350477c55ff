#include "platform/HostWidgets.h"

#include "platform/Dialogs.h"
#include "platform/GdiObjects.h"
#include "platform/Icons.h"
#include "platform/MdiClient.h"
#include "platform/ModalLoop.h"
#include "platform/NonClient.h"
#include "platform/Placement.h"
#include "platform/ProgramText.h"
#include "platform/Rects.h"
#include "platform/WindowManager.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>

namespace win::detail {

namespace {

// Draws a child window's border; the frames of top-level windows and MDI children are
// drawn by the window manager and by QMdiSubWindow.
class ChildFrameWidget : public QWidget {
public:
    ChildFrameWidget(HWND window, QWidget* parent) : QWidget(parent), window_(window) {}

protected:
    void paintEvent(QPaintEvent*) override {
        const WindowRecord* record = Lookup(window_);
        // A control's Qt widget draws its own frame.
        if (record == nullptr || (record->control != nullptr && record->content != nullptr))
            return;
        Insets insets = NonClientInsets(record->style, false);
        if (insets.left == 0)
            return;
        QPainter painter(this);
        QColor colour = (record->style & (WS_THICKFRAME | WS_DLGFRAME)) ? QColor(192, 192, 192)
                                                                        : QColor(0, 0, 0);
        QRegion frame = QRegion(rect()) - QRegion(rect().adjusted(insets.left, insets.top,
                                                                  -insets.right, -insets.bottom));
        for (const QRect& part : frame)
            painter.fillRect(part, colour);
    }

private:
    HWND window_;
};

Qt::WindowStates QtState(ShowState state) {
    switch (state) {
    case ShowState::Minimized:
        return Qt::WindowMinimized;
    case ShowState::Maximized:
        return Qt::WindowMaximized;
    default:
        return Qt::WindowNoState;
    }
}

ShowState StateOf(Qt::WindowStates states) {
    if (states & Qt::WindowMinimized)
        return ShowState::Minimized;
    if (states & Qt::WindowMaximized)
        return ShowState::Maximized;
    return ShowState::Normal;
}

// An owned window is a transient window of its owner, so that a window manager keeps it
// above the owner and minimizes it with it: a dialog as a dialog, any other (the panels) as
// a tool window.
Qt::WindowFlags TopLevelFlags(const WindowRecord& record) {
    Qt::WindowFlags type = Qt::Window;
    if (record.owner != nullptr)
        type = record.windowClass != nullptr && IsDialogClass(*record.windowClass) ? Qt::Dialog
                                                                                   : Qt::Tool;
    const DWORD style = record.style;
    if ((style & WS_CAPTION) != WS_CAPTION)
        return type | Qt::FramelessWindowHint;
    Qt::WindowFlags flags = type | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (style & WS_SYSMENU)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (style & WS_MINIMIZEBOX)
        flags |= Qt::WindowMinimizeButtonHint;
    if (style & WS_MAXIMIZEBOX)
        flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

int MenuBarHeight(QMainWindow* main, int width) {
    QWidget* bar = main->menuWidget();
    if (bar == nullptr || !bar->isVisibleTo(main))
        return 0;
    int height = bar->hasHeightForWidth() ? bar->heightForWidth(width) : -1;
    return height > 0 ? height : bar->sizeHint().height();
}

// A window manager shows the states itself and keeps the normal geometry it finds when it
// maximizes a window, to give it back on Restore; without one the layer shows the maximized
// rectangle itself and leaves a minimized window unmapped (WidgetsShown).
void ApplyTopLevelGeometry(const WindowRecord& record, QMainWindow* main, const RECT& client) {
    const int bar = MenuBarHeight(main, Width(client));
    const QRect wanted(client.left, client.top - bar, Width(client), Height(client) + bar);
    // Without a sizing border the window keeps its size: a window manager then offers
    // neither sizing nor a maximize button.
    if (!(record.style & WS_THICKFRAME))
        main->setFixedSize(wanted.size());
    if (!HasWindowManager()) {
        if (main->windowState() != Qt::WindowNoState)
            main->setWindowState(Qt::WindowNoState);
        if (record.state != ShowState::Minimized)
            main->setGeometry(wanted);
        return;
    }
    if (main->windowState() != QtState(record.state)) {
        if (record.state == ShowState::Maximized) {
            RECT normal = ClientRectInWindow(record.normalRect, record.style, HasMenuBar(record));
            main->setGeometry(normal.left, normal.top - bar, Width(normal), Height(normal) + bar);
        }
        main->setWindowState(QtState(record.state));
    }
    if (record.state == ShowState::Normal)
        main->setGeometry(wanted);
}

void BuildTopLevel(WindowRecord& record) {
    auto* main = new QMainWindow(TransientParentFor(record.owner), TopLevelFlags(record));
    if (record.windowClass != nullptr) {
        QImage icon = IconImage(record.windowClass->info.hIcon);
        if (!icon.isNull()) {
            main->setWindowIcon(QIcon(QPixmap::fromImage(icon)));
            // Windows of classes without an icon show the program's.
            if (QApplication::windowIcon().availableSizes().isEmpty())
                QApplication::setWindowIcon(main->windowIcon());
        }
    }
    auto* client = new ClientWidget(record.handle, main);
    main->setCentralWidget(client);
    main->setFocusPolicy(Qt::NoFocus);
    TagWidget(main, record.handle, WidgetPart::NonClient);
    record.host = main;
    record.client = client;
}

void BuildChild(WindowRecord& record) {
    auto* frame = new ChildFrameWidget(record.handle, ClientWidgetOf(record.parent));
    auto* client = new ClientWidget(record.handle, frame);
    TagWidget(frame, record.handle, WidgetPart::NonClient);
    record.host = frame;
    record.client = client;
}

void BuildMdiChild(WindowRecord& record) {
    QMdiArea* area = MdiAreaOf(record.parent);
    auto* sub = new QMdiSubWindow;
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    if (record.windowClass != nullptr) {
        QImage icon = IconImage(record.windowClass->info.hIcon);
        if (!icon.isNull())
            sub->setWindowIcon(QIcon(QPixmap::fromImage(icon)));
    }
    sub->setFocusPolicy(Qt::NoFocus);
    auto* client = new ClientWidget(record.handle, nullptr);
    sub->setWidget(client);
    // The program's accelerators decide what Ctrl+F4 and the rest do.
    if (QMenu* menu = sub->systemMenu()) {
        for (QAction* action : menu->actions())
            action->setShortcuts({});
    }
    TagWidget(sub, record.handle, WidgetPart::NonClient);
    record.host = sub;
    record.client = client;
    if (area != nullptr)
        area->addSubWindow(sub);
}

} // namespace

ClientWidget::ClientWidget(HWND window, QWidget* parent) : QWidget(parent), window_(window) {
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    TagWidget(this, window, WidgetPart::Client);
}

void ClientWidget::SetContent(QWidget* content) {
    content_ = content;
    if (content != nullptr)
        content->setGeometry(rect());
}

// A render plots one pixel at a time. Each handed to update() on its own grows the pending
// region by a rectangle, and merging them costs more with every one: on a busy machine,
// where paints come seldom, a frame took minutes. The paint draws the bounding rectangle
// anyway, so one growing rectangle is asked for instead.
void ClientWidget::ShowDrawn(const QRect& area) {
    if (pending_.contains(area))
        return;
    pending_ |= area;
    update(pending_);
}

void ClientWidget::paintEvent(QPaintEvent* event) {
    pending_ = QRect();
    const WindowRecord* record = Lookup(window_);
    if (record == nullptr || record->windowClass == nullptr)
        return;
    QPainter painter(this);
    QRegion uncovered = event->region();
    if (!record->surface.isNull()) {
        QRect shown = event->rect() & record->surface.rect();
        painter.drawImage(shown, record->surface, shown);
        uncovered -= record->surface.rect();
    }
    if (std::optional<QColor> colour = BackgroundColor(record->windowClass->info.hbrBackground)) {
        for (const QRect& part : uncovered)
            painter.fillRect(part, *colour);
    }
}

void ClientWidget::resizeEvent(QResizeEvent*) {
    if (content_ != nullptr)
        content_->setGeometry(rect());
}

void BuildHostWidgets(WindowRecord& record) {
    switch (record.hostKind) {
    case HostKind::TopLevel:
        BuildTopLevel(record);
        break;
    case HostKind::Child:
        BuildChild(record);
        break;
    case HostKind::MdiChild:
        BuildMdiChild(record);
        break;
    }
    record.host->setVisible(false);
    ApplyTitle(record);
}

void SetWindowContent(HWND window, QWidget* content) {
    WindowRecord* record = Lookup(window);
    if (record == nullptr || record->client == nullptr || content == nullptr)
        return;
    content->setParent(record->client);
    content->setFocusPolicy(Qt::NoFocus);
    content->setMouseTracking(true);
    TagWidget(content, window, WidgetPart::Content);
    record->content = content;
    static_cast<ClientWidget*>(record->client.data())->SetContent(content);
    content->show();
}

// Windows of Qt's own that are transient for a window that goes (the help viewer opened
// from a dialog) pass to the window it was transient for, where they stay as they were.
void KeepTransientsOf(QWidget* host) {
    for (QWidget* child : host->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow() || child->property("zentorWindow").isValid())
            continue;
        const QRect frame = child->frameGeometry();
        const bool shown = child->isVisible();
        child->setParent(host->parentWidget(), child->windowFlags());
        child->move(frame.topLeft());
        if (shown)
            child->show();
    }
}

void DiscardHostWidgets(WindowRecord& record) {
    QWidget* host = record.host.data();
    record.host = nullptr;
    record.client = nullptr;
    record.content = nullptr;
    if (host == nullptr)
        return;
    if (record.hostKind == HostKind::MdiChild)
        RemoveMdiSubWindow(record.parent, host);
    if (record.hostKind == HostKind::TopLevel)
        KeepTransientsOf(host);
    delete host;
}

void ApplyGeometry(WindowRecord& record) {
    if (record.host == nullptr)
        return;
    record.applyingGeometry = true;
    QWidget* host = record.host;
    RECT client = ClientRectInWindow(record.rect, record.style, HasMenuBar(record));
    switch (record.hostKind) {
    case HostKind::TopLevel:
        ApplyTopLevelGeometry(record, static_cast<QMainWindow*>(host), client);
        break;
    case HostKind::MdiChild: {
        MdiChangeScope scope(record.parent);
        auto* sub = static_cast<QMdiSubWindow*>(host);
        if (sub->windowState() != QtState(record.state))
            sub->setWindowState(QtState(record.state));
        if (record.state == ShowState::Normal) {
            QMargins m = sub->contentsMargins();
            sub->setGeometry(client.left - m.left(), client.top - m.top(),
                             Width(client) + m.left() + m.right(),
                             Height(client) + m.top() + m.bottom());
        } else if (record.state == ShowState::Minimized) {
            sub->move(record.rect.left, record.rect.top);
        }
        break;
    }
    case HostKind::Child:
        host->setGeometry(record.rect.left, record.rect.top, Width(record.rect),
                          Height(record.rect));
        if (record.client != nullptr)
            record.client->setGeometry(client.left - record.rect.left, client.top - record.rect.top,
                                       Width(client), Height(client));
        break;
    }
    record.applyingGeometry = false;
    if (record.hostKind == HostKind::TopLevel)
        ApplyVisibility(record);
}

void ApplyVisibility(WindowRecord& record) {
    const bool shown = WidgetsShown(record);
    if (record.host == nullptr || record.host->isHidden() != shown)
        return;
    std::optional<MdiChangeScope> scope;
    if (record.hostKind == HostKind::MdiChild)
        scope.emplace(record.parent);
    const bool applying = record.applyingGeometry;
    record.applyingGeometry = true;
    record.host->setVisible(shown);
    record.applyingGeometry = applying;
}

void ApplyTitle(const WindowRecord& record) {
    if (record.host != nullptr && record.hostKind != HostKind::Child)
        record.host->setWindowTitle(ToQtText(record.text));
}

void ApplyMenuBarVisibility(WindowRecord& record) {
    auto* main = qobject_cast<QMainWindow*>(record.host.data());
    if (main == nullptr)
        return;
    bool wanted = record.menu != nullptr;
    if (!wanted && main->menuWidget() == nullptr)
        return;
    record.applyingGeometry = true;
    main->menuBar()->setVisible(wanted);
    record.applyingGeometry = false;
}

bool WidgetsShown(const WindowRecord& record) {
    if (!record.IsVisible())
        return false;
    return record.hostKind != HostKind::TopLevel || record.state != ShowState::Minimized ||
           HasWindowManager();
}

std::optional<QtPlacement> ReadQtPlacement(const WindowRecord& record) {
    QWidget* host = record.host.data();
    QWidget* client = record.client.data();
    if (host == nullptr || client == nullptr || !host->isVisible() ||
        record.hostKind == HostKind::Child)
        return std::nullopt;
    // Without a window manager the layer alone gives top-level windows their states.
    ShowState state = record.hostKind == HostKind::TopLevel && !HasWindowManager()
                          ? record.state
                          : StateOf(host->windowState());
    if (state == ShowState::Minimized) {
        RECT rect = record.hostKind == HostKind::MdiChild ? ToRect(host->geometry()) : record.rect;
        return QtPlacement{rect, state};
    }
    QPoint origin = record.hostKind == HostKind::TopLevel
                        ? client->mapToGlobal(QPoint(0, 0))
                        : client->mapTo(host->parentWidget(), QPoint(0, 0));
    RECT clientRect = ToRect(QRect(origin, client->size()));
    return QtPlacement{WindowRectAroundClient(clientRect, record.style, HasMenuBar(record)), state};
}

std::optional<QColor> BackgroundColor(HBRUSH brush) {
    return BrushColour(brush);
}

} // namespace win::detail
