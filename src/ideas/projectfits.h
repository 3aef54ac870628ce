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

    // How many of each pass's best fits a run keeps (what the pages and rows show, and room for
    // the runs after a change to take people out), and the fewest a run after a change may keep
    // before it reads everyone again.
    static constexpr qsizetype bestKept = 128;
    static constexpr qsizetype bestKeptAtLeast = 32;

    struct Pass
    {
        FitList fits;
        QList<Contact> done;
        std::vector<quint8> fitting; // by place: whether the person fits, when asked for
    };

    // The people an event's asks leave out: those its invitations hold.
    struct LeftOut
    {
        std::shared_ptr<const FitList::Pass> by;
        const std::vector<quint8> *fitting = nullptr; // by the run's places
    };

    // What one pass kept for the next run: its inputs, its words, its best fits (with the count
    // of all) and the places of those already asked or invited, both among the last run's people,
    // and for an event's invitations who fitted, by the same places.
    struct KeptPass
    {
        Project project;
        QString text;
        QSet<QString> allTags;
        std::shared_ptr<const FitReasons::Words> words;
        FitList fits; // shared with the run's ideas
        std::vector<quint32> done; // in people order
        std::vector<quint8> fitting;
    };

    // The passes of one sequence of runs, for the next: a person whose digest is the last run's
    // keeps their score in a pass whose project, text, marks and tags are the last run's too, and
    // the pass's order is kept: only the changed people are read and placed again, and what the
    // moment adds is read again for everyone.
    struct Kept
    {
        QMutex mutex; // runs of one sequence take turns
        // The last run's people in id order, and the making of each one's digest.
        std::vector<qint64> ids;
        std::vector<quint64> made;
        // What the last run's passes shared: its people and what the moment gave each.
        std::shared_ptr<const FitList::Run> run;
        QHash<QString, KeptPass> passes; // by prefix and project id
    };

    // How this run's people stand to the last run's: where each of the last run's people is now
    // when their digest and the points the moment gives them are unchanged (or -1), the places of
    // the others, who are read again (ascending), and the last run's places of those not kept.
    struct Since
    {
        std::shared_ptr<const FitList::Run> last;
        std::vector<qint32> now;
        std::vector<qsizetype> changed;
        std::vector<quint32> gone;
    };

    // Who among the run's people holds each word the run's projects look for, gathered once for
    // every pass that reads everyone.
    struct Holders;

    static Found find(const QList<PersonDigest> &people, const QList<Project> &projects,
        const QHash<qint64, QDateTime> &lastTouch, const QHash<QString, IdeaMark> &marks,
        const DaysSince &daysSince, Kept *kept = nullptr);
    // One pass over the run's people; with `kept` and `since`, what the last run found is kept
    // where its inputs are unchanged. With `leftOut`, the people it names are no fits unless
    // picked; with `keepFitting`, the pass says who fits.
    static Pass forProject(const SharedRecord<Project> &project, const QString &text,
        const QSet<QString> &allTags, const std::shared_ptr<const FitList::Run> &run,
        const QHash<QString, IdeaMark> &marks, bool hasRealPeople, ProjectFit::Kind kind,
        KeptPass *kept = nullptr, const Since *since = nullptr, Holders *holders = nullptr,
        const LeftOut *leftOut = nullptr, bool keepFitting = false);
};
