#include "shell/views/settingswindow.h"

#include "shell/views/aiappssettingstab.h"
#include "shell/views/datasettingstab.h"
#include "shell/views/generalsettingstab.h"
#include "shell/views/keepwarmsettingstab.h"
#include "ui/textsize.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWindow>

SettingsWindow::SettingsWindow(
    Workspace &workspace, SettingsTab tab, Defaults &defaults, MCPListener *aiApps, QWidget *parent)
    : QWidget(parent)
    , m_workspace(workspace)
{
    setObjectName(QStringLiteral("settings"));
    // The desktop adds " — Velka" to every window title.
    setWindowTitle(tr("Settings"));

    m_tabs = new QTabWidget(this);
    m_general = new GeneralSettingsTab(defaults);
    m_keepWarm = new KeepWarmSettingsTab(defaults);
    m_aiApps = new AIAppsSettingsTab(aiApps);
    m_data = new DataSettingsTab(workspace, defaults);
    connect(m_data, &DataSettingsTab::removeAllDataRequested, this, &SettingsWindow::removeAllDataRequested);
    addPage(m_general, tr("General"));
    addPage(m_keepWarm, tr("Keep Warm"));
    addPage(m_aiApps, tr("AI Apps"));
    addPage(m_data, tr("Your Data"));
    connect(m_keepWarm, &KeepWarmSettingsTab::refreshHistoryRequested, this,
        &SettingsWindow::refreshHistoryRequested);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(m_tabs, &QTabWidget::currentChanged, this, &SettingsWindow::fitShownTab);
    setTab(tab);

    connect(&m_workspace, &Workspace::settingsTabChanged, this, &SettingsWindow::applyRequestedTab);
    applyRequestedTab();
    fitShownTab();
    // Text of another size makes every page taller or shorter.
    connect(&TextSize::shared(), &TextSize::scaleChanged, this,
        [this] { QMetaObject::invokeMethod(this, &SettingsWindow::fitShownTab, Qt::QueuedConnection); });
}

SettingsTab SettingsWindow::tab() const
{
    return SettingsTab(m_tabs->currentIndex());
}

void SettingsWindow::setTab(SettingsTab tab)
{
    m_tabs->setCurrentIndex(int(tab));
}

void SettingsWindow::applyRequestedTab()
{
    const std::optional<SettingsTab> requested = m_workspace.settingsTab();
    if (!requested)
        return;
    setTab(*requested);
    m_workspace.setSettingsTab(std::nullopt);
}

void SettingsWindow::setHistoryStatus(ObservedTouch::Source source, const HistoryState &state)
{
    m_keepWarm->setHistoryStatus(source, state);
}

void SettingsWindow::setNoteReaderStatus(const NoteReaderState &state)
{
    m_keepWarm->setNoteReaderStatus(state);
}

void SettingsWindow::setNotificationsBlocked(bool blocked)
{
    m_keepWarm->setNotificationsBlocked(blocked);
    fitShownTab();
}

void SettingsWindow::attachHistory(AutomaticHistory &history)
{
    m_keepWarm->attachHistory(history);
}

void SettingsWindow::attachNoteReader(NoteReader &reader)
{
    m_keepWarm->attachNoteReader(reader);
}

void SettingsWindow::attachHotKey(GlobalHotKey &hotKey)
{
    m_general->attachHotKey(hotKey);
}

void SettingsWindow::addPage(SettingsPage *page, const QString &title)
{
    m_pages.append(page);
    connect(page, &SettingsPage::contentResized, this, &SettingsWindow::fitShownTab);
    auto *area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setWidgetResizable(true);
    area->setWidget(page);
    // The form keeps the window's background, not the scroll area's.
    area->viewport()->setAutoFillBackground(false);
    page->setAutoFillBackground(false);
    m_tabs->addTab(area, title);
}

QWidget *SettingsWindow::page(SettingsTab tab) const
{
    return m_pages.value(int(tab));
}

QScrollArea *SettingsWindow::scrollArea(SettingsTab tab) const
{
    return qobject_cast<QScrollArea *>(m_tabs->widget(int(tab)));
}

int SettingsWindow::availableHeight() const
{
    const QScreen *shown = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!shown)
        return QWIDGETSIZE_MAX;
    // The frame's title bar comes on top of the window, once the window manager has drawn it.
    const int decorations = isVisible() ? std::max(0, frameGeometry().height() - height()) : 0;
    return shown->availableGeometry().height() - decorations;
}

void SettingsWindow::fitShownTab()
{
    // The window is as tall as the page it shows, and no taller than its screen: beyond that the
    // page scrolls.
    for (QWidget *page : std::as_const(m_pages))
        page->setFixedWidth(SettingsPage::scaledFormWidth());
    const int current = m_tabs->currentIndex();
    if (current < 0 || current >= m_pages.size())
        return;
    int tallest = 0;
    int widest = 0;
    for (int i = 0; i < m_tabs->count(); ++i) {
        tallest = qMax(tallest, m_tabs->widget(i)->sizeHint().height());
        widest = qMax(widest, m_tabs->widget(i)->sizeHint().width());
    }
    m_tabs->setMinimumSize(0, 0);
    m_tabs->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // Wrapped texts need the height they take at the form's width, not at their preferred width.
    const QWidget *page = m_pages.at(current);
    const int content = page->hasHeightForWidth() ? page->heightForWidth(SettingsPage::scaledFormWidth())
                                                  : page->sizeHint().height();
    const int frame = m_tabs->sizeHint().height() - tallest;
    const QMargins margins = layout()->contentsMargins();
    const int room = availableHeight() - margins.top() - margins.bottom() - frame;
    const bool scrolls = content > room;
    const int scrollBar = scrolls ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) : 0;
    // A page's hint is its texts' preferred width, not its fixed width, and the tab widget would
    // take the widest one: size it to the form (and the scroll bar beside it) instead.
    const int sideFrame = m_tabs->sizeHint().width() - widest;
    m_tabs->setFixedWidth(
        qMax(sideFrame + SettingsPage::scaledFormWidth() + scrollBar, m_tabs->tabBar()->sizeHint().width()));
    m_tabs->setFixedHeight(frame + (scrolls ? qMax(room, 0) : content));
    // A page that grew keeps the open window on its screen.
    if (isVisible() && screen()) {
        layout()->activate();
        const QRect frameNow = frameGeometry();
        const QRect inside = placement(frameNow.size(), frameNow, screen()->availableGeometry());
        if (inside.topLeft() != frameNow.topLeft())
            move(pos() + inside.topLeft() - frameNow.topLeft());
    }
}

QRect SettingsWindow::placement(const QSize &frameSize, const QRect &over, const QRect &available)
{
    QRect placed(QPoint(0, 0), frameSize);
    placed.moveCenter(over.center());
    // Inside the screen; a window larger than it keeps its top-left corner (and its title) there.
    placed.moveRight(std::min(placed.right(), available.right()));
    placed.moveBottom(std::min(placed.bottom(), available.bottom()));
    placed.moveLeft(std::max(placed.left(), available.left()));
    placed.moveTop(std::max(placed.top(), available.top()));
    return placed;
}

void SettingsWindow::placeOver(const QWidget *window)
{
    m_placeOver = window;
    m_placeOnceFramed = !isVisible();
    place(window);
}

void SettingsWindow::place(const QWidget *window)
{
    const bool overWindow = window && window->isVisible();
    QScreen *target = overWindow ? QGuiApplication::screenAt(window->frameGeometry().center()) : nullptr;
    if (!target && window)
        target = window->screen();
    if (!target)
        target = QGuiApplication::primaryScreen();
    if (!target)
        return;
    if (screen() != target && windowHandle())
        windowHandle()->setScreen(target);
    fitShownTab();
    adjustSize();
    const QRect available = target->availableGeometry();
    const QRect over = overWindow ? window->frameGeometry() : available;
    const QSize decorations = isVisible() ? frameGeometry().size() - size() : QSize(0, 0);
    const QRect placed = placement(size() + decorations, over, available);
    move(placed.topLeft());
}

void SettingsWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The screen is known now: fit the page to it. The window manager's frame is known only once
    // the window is exposed.
    if (QWindow *handle = windowHandle()) {
        handle->removeEventFilter(this);
        handle->installEventFilter(this);
    }
    QMetaObject::invokeMethod(this, &SettingsWindow::fitShownTab, Qt::QueuedConnection);
}

bool SettingsWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Expose && m_placeOnceFramed && watched == windowHandle()
        && windowHandle()->isExposed()) {
        // Framed now: its title bar counts in the height the page may take and in the centring,
        // so the window fits its screen's available area and stays whole on it.
        m_placeOnceFramed = false;
        QMetaObject::invokeMethod(
            this, [this] { place(m_placeOver.data()); }, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

#include "moc_settingswindow.cpp"
