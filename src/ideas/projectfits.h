#pragma once

#include "ideas/dayssince.h"
#include "ideas/fitlist.h"
#include "ideas/persondigest.h"
#include "ideas/projectfit.h"
#include "store/ideamark.h"
#include "store/project.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>

#include <memory>
#include <vector>

// People who could help with the user's projects, and people worth inviting
// to the user's events.
class ProjectFits
{
public:
    ProjectFits() = delete;

    struct Found
    {
        QHash<qint64, FitList> fits;
        QHash<qint64, QList<Contact>> asked;
        QHash<qint64, FitList> invites;
        QHash<qint64, QList<Contact>> invited;
    };

    struct Pass
    {
        FitList fits;
        QList<Contact> done;
    };

    // What one pass kept for the next run: its inputs, the words its fits' reasons point into,
    // its fits as found (best first, before the moment's points), and where each of the last run's
    // people stood in it.
    struct KeptPass
    {
        Project project;
        QString text;
        bool hasRealPeople = false;
        QHash<QString, IdeaMark> marks;
        QSet<QString> allTags;
        std::shared_ptr<const FitReasons::Words> words;
        // Per person of the last run, in its people's order: a place in `fits`, or none or done.
        std::vector<qint32> places;
        FitList fits; // shared with the run's ideas
    };
    static constexpr qint32 noFit = -1;
    static constexpr qint32 doneFit = -2;

    // The passes of one sequence of runs, for the next: a person whose digest is the last run's
    // keeps their place in a pass whose project, text, marks and tags are the last run's too;
    // only the moment is read again.
    struct Kept
    {
        QMutex mutex; // runs of one sequence take turns
        // The last run's people in id order, and the making of each one's digest.
        std::vector<qint64> ids;
        std::vector<quint64> made;
        // The records the last run's fits name, by the same places.
        std::shared_ptr<const std::vector<SharedRecord<Contact>>> records;
        QHash<QString, KeptPass> passes; // by prefix and project id
    };

    static Found find(const QList<PersonDigest> &people, const QList<Project> &projects,
        const QHash<qint64, QDateTime> &lastTouch, const QHash<QString, IdeaMark> &marks,
        const DaysSince &daysSince, Kept *kept = nullptr);
    // `records` holds each person's record once for all the projects' fits, made on first use
    // (taken from `lastRecords` when their digest is the last run's); `before` gives each person's
    // place among the last run's people when their digest is the last run's.
    static Pass forProject(const SharedRecord<Project> &project, const QString &text,
        const QSet<QString> &allTags, const QList<PersonDigest> &people,
        const QHash<QString, IdeaMark> &marks, bool hasRealPeople, const DaysSince &daysSince,
        const QHash<qint64, QDateTime> &lastTouch, ProjectFit::Kind kind,
        const std::shared_ptr<std::vector<SharedRecord<Contact>>> &records, KeptPass *kept = nullptr,
        const std::vector<qint32> &before = {},
        const std::vector<SharedRecord<Contact>> *lastRecords = nullptr);
};
