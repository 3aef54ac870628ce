#pragma once

#include "ideas/dayssince.h"
#include "ideas/persondigest.h"
#include "ideas/projectfit.h"
#include "store/ideamark.h"
#include "store/project.h"

#include <QDateTime>
#include <QHash>
#include <QList>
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

    static Found find(const QList<PersonDigest> &people, const QList<Project> &projects,
        const QHash<qint64, QDateTime> &lastTouch, const QHash<QString, IdeaMark> &marks,
        const DaysSince &daysSince);
    // `shared` holds each person's record once for all the projects' fits, made on first use.
    static Pass forProject(const SharedRecord<Project> &project, const QString &text,
        const QSet<QString> &allTags, const QList<PersonDigest> &people,
        const QHash<QString, IdeaMark> &marks, bool hasRealPeople, const DaysSince &daysSince,
        const QHash<qint64, QDateTime> &lastTouch, const QString &prefix,
        std::vector<SharedRecord<Contact>> &shared);
};
