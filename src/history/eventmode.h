#pragma once

// Event mode: the calendar event the user is at right now becomes the default "where you met" for
// people added during it. Among the events under way it picks at most one (a gathering, or a long
// or all-day event with a place, never an out-of-office or a flight), asks once per event whether
// to use it and under which name, and keeps the answer in the database setting "eventMode:" and the
// event's id: no row is undecided, an empty text declined, any other text the name to use.
//
// The object holds the events under way (handed in by the automatic history after each calendar
// read), follows the calendar switch of this computer and the store's snapshot, and draws the
// banner's view-model. Main thread only; the rules themselves are pure static functions.

#include "history/calendarevent.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class Defaults;
class Store;

class EventMode : public QObject
{
    Q_OBJECT

public:
    // The user's answer for one event, as the setting stores it.
    struct Choice
    {
        enum class Kind { undecided, declined, named };
        Kind kind = Kind::undecided;
        // The name to use; only for a named choice.
        QString name;

        static Choice undecided() { return {}; }
        static Choice declined() { return { Kind::declined, {} }; }
        static Choice named(const QString &name) { return { Kind::named, name }; }
        friend bool operator==(const Choice &, const Choice &) = default;
    };

    // The event in use and the name chosen for it.
    struct Current
    {
        CalendarEvent event;
        QString name;
        friend bool operator==(const Current &, const Current &) = default;
    };

    // What the banner shows.
    struct Banner
    {
        enum class State { hidden, prompt, named };
        State state = State::hidden;
        CalendarEvent event;
        // The title without a trailing year: what the name field shows until the user types.
        QString suggestedName;
        // prompt: "At … today?"; named: "Event mode: …".
        QString label;
        // The name in use (named only).
        QString name;
        // The tip over the named row, with the event's end time in the user's locale.
        QString help;
        friend bool operator==(const Banner &, const Banner &) = default;
    };

    // What recording a choice needs of its place: the undo stack and where failures are shown.
    struct Context
    {
        // Registers one step whose undo runs `undo` and whose redo runs `redo`, alternately and
        // without end, under `name`. Empty: the choice is written and cannot be undone.
        std::function<void(const QString &name, std::function<void()> redo, std::function<void()> undo)>
            registerUndo;
        // Shows the sentence of a write that failed.
        std::function<void(const QString &sentence)> failed;
    };

    explicit EventMode(Store *store, Defaults *defaults, QObject *parent = nullptr);

    // The event to use at `now` among `events`: the latest-starting one that qualifies (equal
    // starts: the one listed first), or none.
    static std::optional<CalendarEvent> pick(const QList<CalendarEvent> &events, const QDateTime &now);
    static bool qualifies(const CalendarEvent &event, const QDateTime &now);
    // The title without a trailing year or two-digit number, runs of white space made one space.
    static QString suggestedName(const QString &title);
    // "eventMode:" and the event's id.
    static QString settingKey(const CalendarEvent &event);
    static Choice chosenName(const CalendarEvent &event, const QHash<QString, QString> &settings);
    // The undo name of a choice: "Use " and the name, or "Turn Off Event Mode".
    static QString undoName(const QString &storedValue);
    // What Use It records: the typed name when there is one, else the suggested name; none when
    // that is blank.
    static std::optional<QString> useItName(const std::optional<QString> &naming, const CalendarEvent &event);
    // The banner for an event in use (or none) and its stored choice.
    static Banner banner(const std::optional<CalendarEvent> &event, const Choice &choice);

    // The events under way at the last calendar read.
    QList<CalendarEvent> happening() const { return m_happening; }
    void setHappening(const QList<CalendarEvent> &events);

    // The event to use now: none while the calendar source is switched off.
    std::optional<CalendarEvent> current() const;
    // The event in use and its name, only when the user named it.
    std::optional<Current> currentMode() const;
    // The banner now.
    Banner banner() const;

    // Records the choice for `event`: named by `name` trimmed, declined when that is empty or there
    // is none. The undo step is registered once the write committed; then `committed` runs. A
    // failure is logged and shown, and leaves the setting as it was.
    void choose(const CalendarEvent &event, const std::optional<QString> &name, const Context &context,
        std::function<void()> committed = {});

Q_SIGNALS:
    // The events under way, the calendar switch or the stored choices changed: draw again.
    void changed();

private:
    QHash<QString, QString> settings() const;

    QPointer<Store> m_store;
    QPointer<Defaults> m_defaults;
    QList<CalendarEvent> m_happening;
};
