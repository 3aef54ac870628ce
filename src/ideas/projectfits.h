#pragma once

#include "ideas/dayssince.h"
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

#include <vector>

// People who could help with the user's projects, and people worth inviting
// to the user's events.
class ProjectFits
{
public:
    ProjectFits() = delete;

    struct Found
    {
        QHash<qint64, QList<ProjectFit>> fits;
        QHash<qint64, QList<Contact>> asked;
        QHash<qint64, QList<ProjectFit>> invites;
        QHash<qint64, QList<Contact>> invited;
    };

    struct Pass
    {
        QList<ProjectFit> fits;
        QList<Contact> done;
    };

    // One person's reading of one pass over a project, apart from the moment: whether they are
    // done, fit (the fit without what the days since the last touch add) or neither.
    struct Reading
    {
        enum class Outcome : quint8 { none, done, fit };
        qint64 id = 0;
        quint64 made = 0; // the making of the digest it was read from
        Outcome outcome = Outcome::none;
        int fit = -1; // where the fit is in the pass's fits
    };

    // What one pass kept for the next run: its inputs, and every person's reading in id order.
    struct KeptPass
    {
        Project project;
        QString text;
        bool hasRealPeople = false;
        QHash<QString, IdeaMark> marks;
        QSet<QString> allTags;
        std::vector<Reading> readings;
        std::vector<ProjectFit> fits;
    };

    // The passes of one sequence of runs, for the next: a person whose digest is the last run's
    // keeps their reading of a pass whose project, text, marks and tags are the last run's too;
    // only the moment is read again.
    struct Kept
    {
        QMutex mutex; // runs of one sequence take turns
        QHash<QString, KeptPass> passes; // by prefix and project id
    };

    static Found find(const QList<PersonDigest> &people, const QList<Project> &projects,
        const QHash<qint64, QDateTime> &lastTouch, const QHash<QString, IdeaMark> &marks,
        const DaysSince &daysSince, Kept *kept = nullptr);
    // `shared` holds each person's record once for all the projects' fits, made on first use.
    static Pass forProject(const SharedRecord<Project> &project, const QString &text,
        const QSet<QString> &allTags, const QList<PersonDigest> &people,
        const QHash<QString, IdeaMark> &marks, bool hasRealPeople, const DaysSince &daysSince,
        const QHash<qint64, QDateTime> &lastTouch, const QString &prefix,
        std::vector<SharedRecord<Contact>> &shared, KeptPass *kept = nullptr);
};
