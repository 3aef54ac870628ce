#pragma once

// The velka-widgets program: the widgets the user placed, each a window of its own, all showing
// the snapshot Velka keeps in "widgets.json". They read the file again whenever it changes and
// at least hourly. While a widget is placed the program owns its name on the session bus, which
// tells Velka to keep the file; when the last widget is taken away the program ends.

#include "widgets/placements.h"
#include "widgets/snapshotprovider.h"

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <optional>

class QFileSystemWatcher;
class QTimer;
class WidgetWindow;

class WidgetsProgram : public QObject
{
    Q_OBJECT

public:
    // Reads the snapshot from `snapshotFile`, remembers the widgets in `placements`, owns the
    // name on `bus`.
    WidgetsProgram(std::optional<QString> snapshotFile, Placements placements, QDBusConnection bus,
        QObject *parent = nullptr);
    ~WidgetsProgram() override;

    static QString alreadyRunningText(); // "velka-widgets is already running."

    // Shows the remembered widgets (the Going Cold widget when none is remembered) and takes the
    // name; false when another copy holds it.
    bool start();

    QList<WidgetWindow *> windows() const;
    void add(WidgetKind kind, WidgetFamily family);
    void remove(WidgetWindow *window);
    // Reads the file again and shows what it holds.
    void reload();

    // How a click opens Velka (the desktop's URL handler unless a test says otherwise).
    void setOpener(std::function<void(const QUrl &)> opener) { m_opener = std::move(opener); }

Q_SIGNALS:
    // The last widget went: the program ends.
    void allRemoved();

private:
    WidgetWindow *show(const Placement &placement);
    void remember();
    void watchFile();
    void hourlyDue();

    SnapshotProvider m_provider;
    std::optional<QString> m_snapshotFile;
    Placements m_placements;
    QDBusConnection m_bus;
    bool m_ownsName = false;
    QList<QPointer<WidgetWindow>> m_windows;
    QFileSystemWatcher *m_watcher = nullptr;
    QTimer *m_hourly = nullptr;
    std::function<void(const QUrl &)> m_opener;
};
