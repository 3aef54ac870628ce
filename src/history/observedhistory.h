#pragma once

// The one rule by which a phone number or e-mail address seen outside Velka's own data (a Messages
// handle, a calendar attendee) is matched to a person, and by which people named in a meeting's
// title are found. From these come the "last talked" dates the automatic history stores. Pure
// functions without state, safe on any thread; unusable input gives nothing, never an error.

#include "history/messagesrow.h"
#include "history/observedmeeting.h"
#include "store/contact.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace ObservedHistory {

// Phone key → person, normalised address → person; a later person wins a shared key.
struct HandleMaps
{
    QHash<QString, qint64> byPhone;
    QHash<QString, qint64> byEmail;
};

// The handle maps plus one pattern of each findable person's full name, in the order of the people.
struct MeetingIndex
{
    HandleMaps maps;
    QList<std::pair<qint64, QString>> namePatterns;

    // Each pattern's name as the plain lowercased text it matches, and where the names can be looked
    // up in a title (by the hash of their text, for each length a name has); made by meetingIndex. An
    // index built by hand without them is searched pattern by pattern.
    QStringList names;
    QHash<size_t, QList<int>> byName;
    QList<qsizetype> nameLengths;
};

// The matching form of a phone number: the last 10 of its ASCII digits, when there are at least 7.
// Numbers differing only before their last ten digits share a key, across countries too.
std::optional<QString> phoneKey(const QString &text);
// The matching form of an address: trimmed of spaces and tabs, lowercased, every "mailto:" taken
// out. It counts as an address only when it holds "@".
QString normalisedAddress(const QString &text);

HandleMaps index(const QList<Contact> &people);
// The person a handle belongs to: by address when it holds "@", else by phone key.
std::optional<qint64> contactID(const QString &handle, const HandleMaps &maps);
// The latest date per person over the rows whose handles resolve to someone.
QHash<qint64, QDateTime> latestByPerson(const QList<MessagesHistory::Row> &rows, const HandleMaps &maps);

MeetingIndex meetingIndex(const QList<Contact> &people);
// The people of a meeting: its attendees first, in their order, then the people named in its title,
// in the order of the patterns; no one twice.
QList<qint64> peopleInMeeting(const QString &title, const QStringList &attendees, const MeetingIndex &index);
// The latest end per person among the meetings that ended at or before now.
QHash<qint64, QDateTime> latestMeetings(
    const QList<Meeting> &meetings, const QList<Contact> &people, const QDateTime &now);

} // namespace ObservedHistory
