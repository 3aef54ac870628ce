#pragma once

// The widget feed keeps "widgets.json" current while Velka runs: two seconds after the store's
// data or ideas change, and once an hour besides, it builds the snapshot from the Keep Warm board
// and writes it when it differs from the one it wrote last. While no widget is placed it removes
// the file instead, so no names lie outside the encrypted store without a reason. Time comes from
// the Clock: the timers only wake the feed, the clock decides whether a write is due. Main thread.

#include "keepwarm/board/keepwarmboard.h"
#include "store/network.h"
#include "surfaces/widgetsnapshot.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QTimer;
class Store;
class WidgetHost;

class WidgetFeed : public QObject
{
    Q_OBJECT

public:
    using BoardMaker = std::function<KeepWarmBoard()>;

    static constexpr qint64 settleMilliseconds = 2000;
    static constexpr qint64 hourMilliseconds = qint64(3600) * 1000;

    // The snapshot goes to `file` (none: there is no place for it, and nothing is written or
    // removed). The feed owns `host`; without one no widget counts as placed.
    WidgetFeed(std::optional<QString> file, WidgetHost *host, QObject *parent = nullptr);
    ~WidgetFeed() override;

    // The application's feed: the file in the data folder and the widget program's name on the
    // session bus.
    static WidgetFeed &shared();

    // Follows the store (replacing any earlier one), schedules the first write and starts the
    // hourly one. The board for a write comes from `makeBoard`.
    void start(Store &store, BoardMaker makeBoard);
    // Everything is being removed: no write again, and the file goes now.
    void stop();

    // Deletes the file in the data folder, ignoring any error.
    static void removeSnapshotFile();
    static void removeSnapshotFile(const std::optional<QString> &file);

    // Replaces the waiting write by one two seconds from now.
    void scheduleWrite();
    // Builds the snapshot and writes it, removes the file, or leaves it as it is.
    void writeSnapshot();

    // The snapshot for this board and network at `now`. Pure.
    static WidgetSnapshot makeSnapshot(
        const KeepWarmBoard &board, const Network &network, const QDateTime &now);
    // The strength word of an introduction's score.
    static QString strength(int score);

    // What the last successful write put into the file.
    const std::optional<WidgetSnapshot> &written() const { return m_written; }
    // When the waiting write is due, if one waits.
    std::optional<QDateTime> pendingAt() const { return m_pendingAt; }

Q_SIGNALS:
    // A new snapshot is in the file: what the widgets show changed.
    void snapshotWritten();

private:
    void pendingDue();
    void hourlyDue();

    std::optional<QString> m_file;
    WidgetHost *m_host = nullptr;
    QPointer<Store> m_store;
    BoardMaker m_makeBoard;
    std::optional<WidgetSnapshot> m_written;
    bool m_stopped = false;
    std::optional<QDateTime> m_pendingAt;
    QTimer *m_pending = nullptr;
    std::optional<QDateTime> m_hourlyAt;
    QTimer *m_hourly = nullptr;
    QList<QMetaObject::Connection> m_storeConnections;
};
