#pragma once

#include "ideas/fitlist.h"
#include "ideas/followup.h"
#include "ideas/introidea.h"
#include "ideas/introlist.h"
#include "ideas/projectfit.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>

#include <memory>
#include <optional>

class RankIndex;

// The result of one run of the idea engine: every introduction, follow-up and
// project idea of the network at that moment. The Store publishes it only
// when it differs from the last one.
struct Ideas
{
    IntroList intros; // best first
    QList<FollowUp> followUps;
    // project id → the people who could help, best first.
    QHash<qint64, FitList> fits;
    // project id → the people already asked for help.
    QHash<qint64, QList<Contact>> asked;
    // project id → the people to invite to the event, best first.
    QHash<qint64, FitList> invites;
    // project id → the people already invited.
    QHash<qint64, QList<Contact>> invited;
    // The snapshot's people made ready for ranking them for a find, made
    // beside the digests; not part of the ideas, so equality leaves it out.
    std::shared_ptr<const RankIndex> ranking;
    // A run from nothing hands over its follow-ups (and the ranking index) before it has found
    // the introductions and the project ideas. While true, intros, fits, asked, invites and
    // invited are empty because they are still coming, not because there are none; the run's
    // complete ideas replace these.
    bool stillComing = false;

    // The ideas that concern one person.
    struct ForContact
    {
        std::optional<FollowUp> followUp;
        QList<IntroIdea> intros;
        QList<ProjectFit> fits; // across projects in ascending project id

        friend bool operator==(const ForContact &, const ForContact &) = default;
    };

    ForContact forContact(std::optional<qint64> contactId) const;
    // The same for several people at once, with one look at the introductions; a person with no
    // idea gets an empty entry. With introsEach, each person keeps only their first that many
    // introductions: a run can hold hundreds per person, and each one kept is written out.
    QHash<qint64, ForContact> forContacts(const QSet<qint64> &contactIds, qsizetype introsEach = -1) const;
    // idea key → a one-line text, for the person's introductions and fits.
    QMap<QString, QString> lines(std::optional<qint64> contactId) const;

    friend bool operator==(const Ideas &, const Ideas &);
};
