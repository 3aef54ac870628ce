#pragma once

// The running application's Keep Warm board, kept so that every reader (the list and detail pane,
// the tray, the sidebar, the command bar, the launcher badge) shares one build. The board is made
// again only when something it is made from changed: the store's snapshot or ideas, the upcoming
// meetings, the pending hand-offs, the LinkedIn reminder's settings, or the time passing a moment
// that moves someone between sections (a person going cold, a hand-off a day old, a meeting
// ending, a job change leaving its window, local midnight). Until the board is first read it is
// made on that read. From then on a change starts a build on a pool thread from the inputs of that
// moment, and boardChanged() tells readers once it is handed over (once per turn of the event loop);
// a read before that waits for it. Main thread only.

#include "keepwarm/board/keepwarmboard.h"

#include <QDateTime>
#include <QFuture>
#include <QObject>
#include <QPointer>

#include <optional>

class AutomaticHistory;
class Handoffs;
class LinkedInReminder;
class QTimer;
class Store;
class SystemEvents;

class KeepWarmBoardSource : public QObject
{
    Q_OBJECT

public:
    // Follows the four objects, which must outlive this one.
    KeepWarmBoardSource(Store &store, AutomaticHistory &history, Handoffs &handoffs,
        LinkedInReminder &reminder, QObject *parent = nullptr);
    ~KeepWarmBoardSource() override;

    // The board for the data as it is now, built only when the last one is out of date. Cheap to
    // copy and keep: it never changes under its holder.
    KeepWarmBoard board();
    // The board last handed over, while a newer one is being made (boardChanged tells when it is
    // handed over); otherwise as board(). For views that draw again on boardChanged and may also
    // redraw on the store's own signals: they never make or wait for a board on the main thread.
    KeepWarmBoard latestBoard();

    // Follows the computer's time: a new day, a wake or a clock set tells readers to read again
    // when the board built before is out of date (its own timer counts steady time, which a clock
    // set or a sleep leaves behind).
    void watch(SystemEvents &events);

    // Counts the changes of what the board is made from.
    quint64 generation() const { return m_generation; }
    // How many boards were built so far.
    quint64 builds() const { return m_builds; }
    // The moment the board last built stops being right even if no data changes; nothing before
    // the first build.
    std::optional<QDateTime> validUntil() const;

Q_SIGNALS:
    // What the board is made from changed: readers read it again.
    void boardChanged();

private:
    struct Inputs;
    // A board with the moments it was made for.
    struct Built
    {
        KeepWarmBoard board;
        QDateTime validUntil;
        QDateTime builtAt;
        quint64 generation = 0;
    };

    void inputsChanged();
    void tellReaders();
    std::optional<Inputs> inputs(const QDateTime &now) const;
    static Built build(const Inputs &inputs);
    void install(Built built);
    void startBuild();
    bool isCurrent(const QDateTime &now) const;
    void armExpiry(const QDateTime &now);
    void expiryDue();

    QPointer<Store> m_store;
    QPointer<AutomaticHistory> m_history;
    QPointer<Handoffs> m_handoffs;
    QPointer<LinkedInReminder> m_reminder;

    std::optional<KeepWarmBoard> m_board;
    quint64 m_generation = 0;
    quint64 m_builtGeneration = 0;
    quint64 m_builds = 0;
    QDateTime m_builtAt;
    QDateTime m_validUntil;
    bool m_changeQueued = false;
    bool m_startQueued = false;
    // The build on a pool thread under way (invalid when none is) and the generation it is made of.
    QFuture<Built> m_building;
    quint64 m_buildingGeneration = 0;
    QTimer *m_expiry = nullptr;
};

// The moment a board built at `now` stops being right without any change of data: the first of
// local midnight, a person in good shape going cold, a pending hand-off turning a day old, a
// meeting ending and a job change leaving its window.
QDateTime keepWarmBoardValidUntil(
    const KeepWarmBoard &board, const QList<UpcomingMeeting> &upcoming, const QDateTime &now);
