#pragma once

// The rules every part of the program shares for circle names. A circle has no record of its own:
// it is a name carried in the circles list of each of its people, so these rules decide how a
// typed name is cleaned, when two names are one circle, which spelling wins and in which order
// circles are listed. Pure functions; safe on any thread.

#include "store/contact.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class Circles
{
public:
    struct Summary
    {
        QString name;
        QList<Contact> members;

        friend bool operator==(const Summary &, const Summary &) = default;
    };

    // A circle's name and how many people it holds.
    struct Count
    {
        QString name;
        qsizetype members = 0;
    };

    Circles() = delete;

    // Trimmed, every inner run of white space made one space. A name holding any other control
    // character cleans to empty: such a name could break the line-based texts that store circle
    // names (the sidebar pins), so it never becomes a circle.
    static QString cleaned(const QString &name);
    // The cleaned form, lower-cased with the full Unicode mapping and in canonical composition;
    // two names are one circle when their keys are equal.
    static QString key(const QString &name);
    // The first known name with the same key, exactly as stored; else the cleaned name.
    static QString canonicalName(const QString &name, const QStringList &known);
    // list with the circle appended in its canonical form; unchanged when that form is empty or the
    // list already holds a name with its key.
    static QStringList adding(const QString &name, const QStringList &list, const QStringList &known);
    // Every circle of the people with its members, by name in the user's locale (numbers by value,
    // case aside), so the order never changes with the number of members; spellings that compare
    // equal come most members first.
    static QList<Summary> summaries(const QList<Contact> &people);
    // The same circles in the same order with the number of their members, for a list that shows
    // only that (no person is copied).
    static QList<Count> counts(const QList<Contact> &people);
    // The circles' names in the order of summaries(), without gathering their members.
    static QStringList names(const QList<Contact> &people);
    // Makes the people who met the user at the same event a circle: person id → the person's new
    // circle list, only for people whose list changed. With a set of ids, only groups that hold
    // one of those people count.
    static QHash<qint64, QStringList> addEventCircles(
        const QList<Contact> &people, const std::optional<QSet<qint64>> &ids = std::nullopt);
};
