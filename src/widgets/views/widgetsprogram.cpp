/*
 * Keeps the placed widget windows, the saved placements and the displayed snapshot in step.
 * start() claims the bus name, turns the loaded placements into windows, then sets up the file
 * watch and the hourly timer, which both lead to reload(). Signals from a window come back here: a
 * drop, an addition or a removal changes the window list or a position, and remember() then saves
 * the whole list anew. m_windows holds guarded pointers, so code that needs live windows goes
 * through windows().
 */
#include "widgets/views/widgetsprogram.h"

#include "surfaces/widgetsbus.h"
#include "widgets/views/widgetwindow.h"

#include <QDBusConnectionInterface>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

QString WidgetsProgram::alreadyRunningText()
{
    return tr("velka-widgets is already running.");
}

// The provider copies the path before it is moved into m_snapshotFile. Members are initialised in
// the order the class declares them, so m_provider must stay declared first or it would copy a
// moved-from path.
WidgetsProgram::WidgetsProgram(
    std::optional<QString> snapshotFile, Placements placements, QDBusConnection bus, QObject *parent)
    : QObject(parent)
    , m_provider(snapshotFile)
    , m_snapshotFile(std::move(snapshotFile))
    , m_placements(std::move(placements))
    , m_bus(std::move(bus))
    , m_watcher(new QFileSystemWatcher(this))
    , m_hourly(new QTimer(this))
    , m_opener([](const QUrl &link) { QDesktopServices::openUrl(link); })
{
    // The file is replaced, not written in place: its folder tells of each new one.
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &WidgetsProgram::reload);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &WidgetsProgram::reload);
    m_hourly->setObjectName(QStringLiteral("widgetsHourly"));
    connect(m_hourly, &QTimer::timeout, this, &WidgetsProgram::hourlyDue);
}

WidgetsProgram::~WidgetsProgram()
{
    // The windows have no parent, so nothing else deletes them at shutdown. A window that is
    // already gone has left a null pointer, and deleting null does nothing.
    for (const QPointer<WidgetWindow> &window : std::as_const(m_windows))
        delete window.data();
    if (m_ownsName)
        m_bus.unregisterService(QString::fromLatin1(widgetsBusName));
}

bool WidgetsProgram::start()
{
    // Without a connected bus the program still runs, but then nothing keeps a second copy from
    // starting.
    QDBusConnectionInterface *bus = m_bus.isConnected() ? m_bus.interface() : nullptr;
    if (bus) {
        const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply
            = bus->registerService(QString::fromLatin1(widgetsBusName),
                QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
        if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered)
            return false;
        m_ownsName = true;
    }
    // Read only once the name is settled, so a second copy leaves before it shows a window or
    // saves over the placements.
    QList<Placement> remembered = m_placements.load();
    if (remembered.isEmpty()) {
        // A first start places the Going Cold widget near the top right of the screen.
        const QScreen *screen = QGuiApplication::primaryScreen();
        const QRect free = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
        // On the 1024 by 768 fallback right() is 1023, so the widget lands at x = 1023 - 170 - 24
        // = 829 and y = 24.
        remembered.append({ WidgetKind::goingCold, WidgetFamily::small,
            QPoint(free.right() - WidgetWindow::sizeOf(WidgetFamily::small).width() - 24, free.top() + 24) });
    }
    for (const Placement &placement : std::as_const(remembered))
        show(placement);
    // Saved at once, so the default widget of a first start is remembered even if it is never
    // moved.
    remember();
    watchFile();
    reload();
    m_hourly->start(int(SnapshotProvider::reloadSeconds * 1000));
    return true;
}

QList<WidgetWindow *> WidgetsProgram::windows() const
{
    QList<WidgetWindow *> shown;
    for (const QPointer<WidgetWindow> &window : m_windows) {
        if (window)
            shown.append(window.data());
    }
    return shown;
}

WidgetWindow *WidgetsProgram::show(const Placement &placement)
{
    auto *window = new WidgetWindow(placement.kind, placement.family);
    // close() then also destroys the window, but through a deferred delete, so it outlives the
    // signal that asked for its removal.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->move(placement.position);
    connect(window, &WidgetWindow::openRequested, this, [this](const QUrl &link) { m_opener(link); });
    connect(window, &WidgetWindow::moved, this, &WidgetsProgram::remember);
    connect(window, &WidgetWindow::addRequested, this, &WidgetsProgram::add);
    connect(window, &WidgetWindow::removeRequested, this, [this, window] { remove(window); });
    window->setEntry(m_provider.timeline().entry);
    window->show();
    m_windows.append(window);
    return window;
}

void WidgetsProgram::add(WidgetKind kind, WidgetFamily family)
{
    // Beside the newest widget, so the new one is seen at once.
    QPoint position(24, 24);
    const QList<WidgetWindow *> shown = windows();
    // With the newest widget at (829, 24) and 170 high, the new one goes to (829, 206), leaving a
    // gap of 12 pixels.
    if (!shown.isEmpty())
        position = shown.constLast()->pos() + QPoint(0, shown.constLast()->height() + 12);
    show({ kind, family, position });
    remember();
}

void WidgetsProgram::remove(WidgetWindow *window)
{
    // Taken off the list before close(): the window is destroyed later, and remember() would
    // otherwise still find it and save it again.
    m_windows.removeAll(window);
    window->close();
    remember();
    if (windows().isEmpty()) {
        // The name is given up before the signal, not at exit. The flag is cleared only on
        // success, so the destructor tries again after a failure.
        if (m_ownsName && m_bus.unregisterService(QString::fromLatin1(widgetsBusName)))
            m_ownsName = false;
        Q_EMIT allRemoved();
    }
}

void WidgetsProgram::remember()
{
    QList<Placement> placements;
    for (WidgetWindow *window : windows())
        placements.append({ window->kind(), window->family(), window->pos() });
    m_placements.save(placements);
}

void WidgetsProgram::watchFile()
{
    if (!m_snapshotFile)
        return;
    const QString folder = QFileInfo(*m_snapshotFile).absolutePath();
    if (!m_watcher->directories().contains(folder) && QFileInfo(folder).isDir())
        m_watcher->addPath(folder);
    // The watcher forgets a file that was removed or replaced, so this is called before each
    // reload. Paths already watched or not there yet are skipped, which makes repeated calls
    // harmless.
    if (!m_watcher->files().contains(*m_snapshotFile) && QFileInfo::exists(*m_snapshotFile))
        m_watcher->addPath(*m_snapshotFile);
}

void WidgetsProgram::reload()
{
    watchFile(); // a replaced file is watched afresh
    // One reading serves every window, so they cannot show different snapshots after a reload.
    const SnapshotEntry entry = m_provider.timeline().entry;
    for (WidgetWindow *window : windows())
        window->setEntry(entry);
}

void WidgetsProgram::hourlyDue()
{
    reload();
    m_hourly->start(int(SnapshotProvider::reloadSeconds * 1000));
}

#include "moc_widgetsprogram.cpp"
