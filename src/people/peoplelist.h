#pragma once

#include "store/contact.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

struct Network;

// What the people list shows for one snapshot: the people matching the search (in the snapshot's
// name order), limited to the circle on show, with the count line, the window title, the empty state
// and the texts of its toolbar. Free of widgets; the list view only draws what this gives.
class PeopleList
{
public:
    // The overlay when there is nothing to list.
    enum class EmptyState {
        none,
        searchUnavailable, // the query found nobody
        noOneInCircle, // "No One in …", with "Add People…"
        noContactsYet, // "No Contacts Yet", with "Import Contacts…" and "Add Someone"
    };

    struct Inputs
    {
        // The circle whose members are listed; none lists everyone.
        std::optional<QString> circle;
        // The search text as typed.
        QString query;
        // Whether the store has its first snapshot: before, the count line says the people are
        // loading and no empty state shows.
        bool loaded = true;
    };

    struct View
    {
        QList<Contact> people;
        // Everyone, or the circle's members, whatever the query.
        qsizetype total = 0;
        QString countLine;
        QString title;
        EmptyState empty = EmptyState::none;
        QString emptyTitle;
        QString emptyDescription;
        QString newContactHelp;
    };

    PeopleList() = delete;

    // `results` are the people the search found for the query, in the snapshot's order (everyone for
    // a blank query).
    static View compute(const Network &network, const QList<Contact> &results, const Inputs &inputs);
    // The count line while the first snapshot is read (never "0 people" then).
    static QString loadingLine();

    // The second line of a row: the work line, else the met line, else empty.
    static QString contextLine(const Contact &contact);
    // The ids a drag from this person's row carries: the whole selection when the person is
    // selected, else the person alone; nobody for a person without an id.
    static QList<qint64> dragIds(const Contact &contact, const QSet<qint64> &selected);
    // The drag badge's text: the only person's full name, else the count and " people".
    static QString badgeText(const QList<Contact> &people);

    // What the delete key asks: one person, or several, or nothing.
    struct DeleteRequest
    {
        std::optional<Contact> one;
        std::optional<QList<Contact>> several;
    };
    static DeleteRequest deleteRequest(const Network &network, const QSet<qint64> &selected);
};
