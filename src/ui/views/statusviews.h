#pragma once

#include "store/observedtouch.h"

#include <QDateTime>
#include <QString>
#include <QWidget>

#include <functional>

// The two status lines of the settings window's Keep Warm tab. Both are pure views of the status
// value they are given: the window builds them again whenever its service reports a new status.

// What automatic history is doing for one source (Messages or Calendar).
struct HistoryState
{
    enum class Kind { updated, failed, off, needsAccess, working };
    Kind kind = Kind::off;
    qint64 count = 0; // updated: people for whom the source found a date
    QDateTime updatedAt; // updated
    QString message; // failed
};

class HistoryStatus : public QWidget
{
    Q_OBJECT

public:
    // Neither source has an access right to grant on this system, so a source waiting for access
    // shows nothing, as one that is off.
    HistoryStatus(const HistoryState &state, ObservedTouch::Source source, const QDateTime &now,
        QWidget *parent = nullptr);

Q_SIGNALS:
    // "Update Now".
    void refreshRequested();
};

// What the note reader is doing.
struct NoteReaderState
{
    enum class Kind { unavailable, reading, upToDate, off, waiting };
    Kind kind = Kind::off;
    QString reason; // unavailable
    qint64 done = 0; // reading
    qint64 of = 0; // reading
    qint64 notes = 0; // upToDate
};

class NoteReaderStatus : public QWidget
{
    Q_OBJECT

public:
    explicit NoteReaderStatus(const NoteReaderState &state, QWidget *parent = nullptr);
};
