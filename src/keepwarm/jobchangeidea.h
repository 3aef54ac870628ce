#pragma once

// Job changes seen when people are imported again, turned into the Keep Warm board's "New jobs"
// ideas; and the rule by which an import decides that an update of a person is a job change at all.
// Everything here is a pure function of values.

#include "keepwarm/keepwarmitem.h"
#include "store/contact.h"
#include "store/profilechange.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

struct Network;

struct JobChangeIdea
{
    ProfileChange change;
    Contact contact;

    // How long a change stays an idea: 60 days.
    static constexpr qint64 windowSeconds = 5'184'000;

    // The ideas to show, newest change first: per person only the newest change of the last 60 days,
    // and none when that change is unsaved, carries a mark under its job key (whatever the mark's
    // state) or its person is gone from the snapshot; an older change never stands in for it.
    static QList<JobChangeIdea> all(const Network &network, const QDateTime &now);

    // "job:" and the change's id in decimal, -1 for a change without one. Also the key of the idea's
    // mark and the payload of its board item.
    static QString idFor(const ProfileChange &change);
    QString id() const { return idFor(change); }
    KeepWarmItem item() const { return KeepWarmItem::jobChange(id()); }

    // The congratulation line: the template at seed modulo the list's length, counted from zero,
    // with the first "{first}", "{company}" and "{role}" filled in as stored. With a find's link, the
    // line goes on to mention it. The seed is never negative. A change that names no new company
    // (nothing but whitespace) is congratulated on the new title or role, never on "the move to ",
    // and without the line that would name an empty role.
    QString draft(qint64 seed, const std::optional<QString> &findLink = std::nullopt) const;
    // What the congratulation is on: "the move to " and the new company for a move to a company
    // that is named, else "the new title". English, as the history note it goes into is: the
    // automatic notes are told from the user's own by their words.
    QString congratulationPhrase() const;

    // Every field of the change, then every field of the person.
    friend bool operator==(const JobChangeIdea &, const JobChangeIdea &) = default;
};

size_t qHash(const JobChangeIdea &idea, size_t seed = 0);

// Whether the change is a move to another company rather than a new title at the same one: never
// when the old company is empty; otherwise when the two differ once normalised.
bool movedCompany(const ProfileChange &change);

// The comparable form of a company name: the organisation before any units after a semicolon, as
// lower-cased words of letters and digits, without the company words ("inc", "llc", "the", "gmbh" …),
// joined by single spaces. "Acme, Inc.", "ACME inc" and "Acme;Sales" all give "acme".
QString normalizedCompany(const QString &text);

// Trimmed at both ends, every inner run of whitespace made one space.
QString collapsedWhitespace(const QString &text);

// The new work of a person an import brings in again.
struct NewWork
{
    QString company;
    QString role;
    friend bool operator==(const NewWork &, const NewWork &) = default;
};

// Whether updating `stored` to `updated` (the same person with the import's company and role) is a
// job change, and then the company and role to record as the new ones; nothing otherwise. First
// information about a person is no job change, and neither is a role where there was none at the
// same company. Companies compare by normalizedCompany(), titles folded for case, spacing and
// punctuation; the answer has whitespace collapsed.
std::optional<NewWork> isJobChange(const Contact &stored, const Contact &updated);

// The texts that are not empty (nothing trimmed), in order, joined by " · ".
QString joinNonEmpty(const QString &first, const QString &second);
