#pragma once

// The monthly reminder to bring the LinkedIn connections in again: it decides when the Keep Warm
// board shows its LinkedIn row, and words when they were last brought in.
//
// Whether the reminder is wanted ("linkedin.reminder", off when absent) and until when it is put off
// ("linkedin.reminder.snoozedUntil", a UTC date-time text) live in the computer's settings, so they
// survive restarts; the date of the last LinkedIn import is the database setting
// "import.linkedin.lastAt", written by the import. A settings file edited by hand never switches the
// reminder on or holds it back by accident: a value of another kind reads as absent, and so does a
// snooze date further ahead than one snooze can put it.
//
// Main thread only.

#include "platform/clock.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

class Defaults;
struct Network;

class LinkedInReminder : public QObject
{
    Q_OBJECT

public:
    // The reminder period, also the length of a snooze: 30 days.
    static constexpr qint64 periodSeconds = 2'592'000;

    static const QString onKey;
    static const QString snoozedUntilKey;
    static const QString lastImportKey;

    // The application's one reminder (made at start-up over the standard settings); without the
    // application, one made on first use.
    static LinkedInReminder &shared();

    // Reads both values from `defaults` now and follows later changes of their keys, so a settings
    // row bound to the key and this object always agree. `defaults` must outlive this object.
    explicit LinkedInReminder(Defaults &defaults, QObject *parent = nullptr);
    // Over the standard settings.
    LinkedInReminder();

    bool isOn() const { return m_isOn; }
    // Stores the value on every call; notifies only when it changes.
    void setOn(bool on);
    std::optional<QDateTime> snoozedUntil() const { return m_snoozedUntil; }

    // Whether the board shows the LinkedIn row: on, not put off past now, and the last import at
    // least 30 days old (inclusive) or never made.
    bool isDue(const Network &network, const QDateTime &now = Clock::now()) const;
    // Puts the row off for 30 days from now and stores the date.
    void snooze(const QDateTime &now = Clock::now());

    // The date of the last LinkedIn import; nothing when the setting is missing or is not a date-time
    // such as 2025-03-01T09:30:00Z.
    static std::optional<QDateTime> lastImportedAt(const Network &network);
    // "Not brought in yet", or "Last brought in " and how long ago ("today", "3d ago" …).
    static QString lastBroughtInLabel(const Network &network, const QDateTime &now = Clock::now());
    // LinkedIn's page where a copy of one's data is requested.
    static QUrl exportPageURL();

Q_SIGNALS:
    void isOnChanged(bool on);
    void snoozedUntilChanged();

private:
    void readOn();
    void readSnoozedUntil();
    void setSnoozedUntil(const std::optional<QDateTime> &until);

    Defaults &m_defaults;
    bool m_isOn = false;
    std::optional<QDateTime> m_snoozedUntil;
};
