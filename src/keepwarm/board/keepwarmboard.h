#pragma once

// The assembled Keep Warm board: one value, built from the data of the moment, that holds every
// list the Keep Warm screen shows (suggested updates to review, hand-offs waiting on the user's Send, meeting
// briefs, people going cold, follow-ups, job changes, the LinkedIn reminder, introductions, projects, people
// in good shape) and the lookups its rows and pages need. Which section wins when a person or an idea
// qualifies for several is decided once, here. The board owns copies of all it holds (the lists
// are implicitly shared, so copies are cheap; the people sections name people of the snapshot
// by position) and is never written back.

#include "history/handoffs.h"
#include "history/meetingbrief.h"
#include "history/upcomingmeeting.h"
#include "ideas/followup.h"
#include "ideas/ideas.h"
#include "ideas/introlist.h"
#include "ideas/projectfit.h"
#include "keepwarm/board/touchstatuslist.h"
#include "keepwarm/jobchangeidea.h"
#include "keepwarm/keepwarmitem.h"
#include "keepwarm/touchstatus.h"
#include "notes/reviewbatch.h"
#include "share/recentfinds.h"
#include "sources/feedfit.h"
#include "store/contact.h"
#include "store/interaction.h"
#include "store/network.h"
#include "store/project.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class AutomaticHistory;
class LinkedInReminder;
class Store;
struct KeepWarmBoard;

// A board's entries in display order with the introductions left as the board holds them: a run
// can hold a million, so they are made only where needed. Cheap to keep beside a view.
struct KeepWarmOrder
{
    QList<KeepWarmItem> before;
    IntroList intros;
    QList<KeepWarmItem> after;

    KeepWarmOrder() = default;
    explicit KeepWarmOrder(const KeepWarmBoard &board);

    qsizetype size() const { return before.size() + intros.size() + after.size(); }
    bool isEmpty() const { return size() == 0; }
    KeepWarmItem at(qsizetype index) const;
    std::optional<qsizetype> indexOf(const KeepWarmItem &item) const;
    bool contains(const KeepWarmItem &item) const { return indexOf(item).has_value(); }

    // The same entries in the same order.
    friend bool operator==(const KeepWarmOrder &x, const KeepWarmOrder &y);
};

struct KeepWarmBoard
{
    // What the idea engine is still finding for this launch's first ideas, said on the board
    // while it comes: everything before the first ideas, then the introductions and project fits
    // once the follow-ups are in.
    enum class Finding { nothing, everything, introsAndFits };

    // The suggested updates waiting for review, one batch per reading.
    QList<ReviewBatch> reviews;
    // Every pending hand-off, whatever its place.
    QList<Handoffs::Handoff> waiting;
    QList<MeetingBrief> briefs;
    // People going cold the board offers to reach out to.
    TouchStatusList cold;
    // Everyone going cold who is not in a meeting brief, those held back from `cold` included.
    TouchStatusList allCold;
    // People in good shape, meeting soon or waiting on a hand-off or not.
    TouchStatusList healthy;
    // Follow-ups shown in their own section.
    QList<FollowUp> followUps;
    // contact id → the first follow-up of each person of `allCold` who has one.
    QHash<qint64, FollowUp> coldFollowUp;
    QList<JobChangeIdea> jobChanges;
    // contact id → for a person with a shown job change, a recent find that fits them.
    QHash<qint64, RecentFind> jobFinds;
    // Feed items of the last days that fit someone strongly or someone going cold, best first.
    QList<FeedFit> found;
    bool linkedInDue = false;
    // The engine's introductions without those being asked about.
    IntroList intros;
    // The active projects, in stored order.
    QList<Project> projects;
    // The idea engine's output the board was built from.
    Ideas ideas;
    Finding finding = Finding::nothing;
    // contact id → the person's newest note the user wrote.
    QHash<qint64, Interaction> lastNote;
    // contact id → one project fit, for the project hint on that person's rows.
    QHash<qint64, ProjectFit> fitByContact;
    // The snapshot the board was built from, for finding people by id.
    Network network;

    // The board's entries in display order, every introduction written out: for small boards.
    QList<KeepWarmItem> items() const;
    // The same order without writing out the introductions.
    KeepWarmOrder order() const;
    // What to select once `leaving` is gone: its neighbour after it, else before it; the first
    // item when it is not on the board; nothing on an empty board or when it was the only item.
    std::optional<KeepWarmItem> nextSelection(const KeepWarmItem &leaving) const;
    // The one-line summary: "3 going cold · 1 you’re meeting soon · …".
    QString summary() const;
    // The project fit (help or invitation) with this key.
    std::optional<ProjectFit> fit(const QString &key) const;
    // The person with this id as the board's sections hold them; a person the sections do not
    // show is found in the snapshot.
    std::optional<Contact> person(qint64 id) const;

    // What the store's engine is still finding when the board holds `ideas`.
    static Finding findingOf(const Store &store, const std::shared_ptr<const Ideas> &ideas);

    // The board for the running application's data at the current time: the store's snapshot and
    // ideas, the upcoming meetings, the pending hand-offs and the LinkedIn reminder.
    static KeepWarmBoard current(const Store &store, const AutomaticHistory &history,
        const Handoffs &handoffs, const LinkedInReminder &reminder);
};

// The board for these inputs at `now`. Pure.
KeepWarmBoard assembleKeepWarmBoard(const Network &network, const Ideas &ideas,
    const QList<UpcomingMeeting> &upcoming, const QList<Handoffs::Handoff> &pending, bool linkedInDue,
    const QDateTime &now);

// The board entry a pending hand-off belongs to: the entry it was started from, the project of
// the fit it asks about, or the introduction it asks about; nothing for a share or a person's page,
// nor for a fit the board no longer has.
std::optional<KeepWarmItem> keepWarmItem(const Handoffs::Place &place, const KeepWarmBoard &board);
