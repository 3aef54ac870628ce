/*
 * Builds the keep-warm board from one network snapshot, a run's ideas, the upcoming meetings and
 * the pending hand-offs, then answers lookups on it. Assembly first gathers who is in a meeting,
 * part of a hand-off or in a new job, because the going-cold and follow-up sections use those sets
 * to leave people out. The finished board reads as one row of entries: the sections before the
 * introductions, the introductions, and the sections after them. KeepWarmOrder holds that row, and
 * choosing the next selection moves along it by index. Introductions are made on demand, so
 * lookups compare pairs of contact ids first and make an idea only for a pair that fits.
 */
#include "keepwarm/board/keepwarmboard.h"

#include "history/automatichistory.h"
#include "ideas/matcher.h"
#include "ideas/touchfacts.h"
#include "keepwarm/linkedinreminder.h"
#include "platform/clock.h"
#include "store/store.h"

#include <QCoreApplication>
#include <QSet>

#include <algorithm>
#include <memory>

namespace {

// The texts a person reads, translated under this name.
struct KeepWarmBoardTexts
{
    Q_DECLARE_TR_FUNCTIONS(KeepWarmBoardTexts)
};

// How many of the newest finds are looked at for a person with a new job, and the match score a
// find needs to go along with the congratulation.
constexpr qsizetype jobFindCandidates = 20;
constexpr qint64 jobFindMinimumScore = 8;
// How many of each project's best fits may give a person their project hint.
constexpr qsizetype fitsPerProject = 5;

// The board entry a hand-off started from the board carries in its place.
std::optional<KeepWarmItem> itemOfParts(const Handoffs::Place &place)
{
    using Kind = KeepWarmItem::Kind;
    // The session number of the place holds the entry's Kind, and the Kind decides whether the
    // payload is read from the text, the uuid or the number. A number that matches no Kind runs
    // past the switch and gives no entry.
    switch (Kind(place.session())) {
    case Kind::review:
        return KeepWarmItem::review(place.text());
    case Kind::waiting:
        return KeepWarmItem::waiting(place.uuid());
    case Kind::meeting:
        return KeepWarmItem::meeting(place.text());
    case Kind::cold:
        return KeepWarmItem::cold(place.number());
    case Kind::followUp:
        return KeepWarmItem::followUp(place.text());
    case Kind::jobChange:
        return KeepWarmItem::jobChange(place.text());
    case Kind::found:
        return KeepWarmItem::found(place.number());
    case Kind::linkedIn:
        return KeepWarmItem::linkedIn();
    case Kind::intro:
        return KeepWarmItem::intro(place.text());
    case Kind::project:
        return KeepWarmItem::project(place.number());
    case Kind::healthy:
        return KeepWarmItem::healthy(place.number());
    }
    return std::nullopt;
}

// The item a pending hand-off holds back from its section: the entry it was started from, or the
// introduction one side of which is being asked.
std::optional<KeepWarmItem> waitingItem(const Handoffs::Place &place)
{
    switch (place.kind()) {
    case Handoffs::Place::Kind::keepWarm:
        return itemOfParts(place);
    case Handoffs::Place::Kind::introAsk:
        return KeepWarmItem::intro(place.text());
    // These places hold nothing back: a pending hand-off from one of them leaves the sections as
    // they are, though its people still count as waiting.
    case Handoffs::Place::Kind::share:
    case Handoffs::Place::Kind::fit:
    case Handoffs::Place::Kind::contact:
        break;
    }
    return std::nullopt;
}

// An id of -1 stands for "no id", so a set or hash keyed this way puts everyone without an id
// under the same key.
qint64 idOr(const std::optional<qint64> &id)
{
    return id.value_or(-1);
}

// The engine's introductions with a few left out, by position, without making any of them: a run
// can hold a million.
class IntrosWithout : public IntroList::Source
{
public:
    IntrosWithout(IntroList all, QList<qsizetype> leftOut)
        : m_all(std::move(all))
        , m_leftOut(std::move(leftOut))
    {
        // position() walks these once and stops at the first one that lies beyond its target, so
        // they must be in ascending order.
        std::sort(m_leftOut.begin(), m_leftOut.end());
    }

    // Holds only while the left-out positions are distinct and inside the list. introsWithout()
    // ensures both: it looks up distinct keys, and one position has one key.
    qsizetype size() const override { return m_all.size() - m_leftOut.size(); }
    IntroIdea at(qsizetype index) const override { return m_all.at(position(index)); }
    bool names(qsizetype index, qint64 contactId) const override
    {
        return m_all.names(position(index), contactId);
    }
    std::pair<std::optional<qint64>, std::optional<qint64>> people(qsizetype index) const override
    {
        return m_all.people(position(index));
    }

private:
    // Turns an index of the shortened list into one of the full list by stepping over each
    // left-out position at or before it. With 2 and 5 left out, index 1 stays 1, index 2 becomes
    // 3, and index 4 becomes 5 and then 6, because the first step moves it onto the second gap.
    qsizetype position(qsizetype index) const
    {
        qsizetype at = index;
        for (const qsizetype gone : m_leftOut) {
            if (gone > at)
                break;
            ++at;
        }
        return at;
    }

    IntroList m_all;
    QList<qsizetype> m_leftOut;
};

// Where the introduction with this key stands in the list; nothing when it is not there. A key
// names the two people, so only ideas naming both are made to compare keys.
std::optional<qsizetype> positionOfIntro(const IntroList &intros, const QString &key)
{
    static const QString prefix = QStringLiteral("intro:"); // untranslated: a key
    const QStringView ids = QStringView(key).mid(prefix.size());
    // The search starts at 1 so that a minus sign in front of the first id is not taken for the
    // separator: "-1-7" splits into -1 and 7.
    const qsizetype dash = ids.indexOf(QLatin1Char('-'), 1);
    bool firstOk = false;
    bool secondOk = false;
    const qint64 first = dash < 0 ? 0 : ids.left(dash).toLongLong(&firstOk);
    const qint64 second = dash < 0 ? 0 : ids.mid(dash + 1).toLongLong(&secondOk);
    // A key that does not split into two numbers still gets an answer, but the slow way: the loop
    // then makes each idea to compare its key.
    const bool namesTwo = key.startsWith(prefix) && firstOk && secondOk;
    for (qsizetype i = 0; i < intros.size(); ++i) {
        if (namesTwo) {
            const auto [a, b] = intros.people(i);
            // The pair is accepted in either order, since this is only a filter; the key
            // comparison below decides.
            if (!((a == first && b == second) || (a == second && b == first)))
                continue;
        }
        if (intros.at(i).key == key)
            return i;
    }
    return std::nullopt;
}

// Gives back the run's own list when nothing has to go, which keeps it shared and lets two orders
// compare equal without a walk. A waiting introduction that the run no longer contains is simply
// not found and leaves nothing out.
IntroList introsWithout(const IntroList &intros, const QSet<KeepWarmItem> &waitingItems)
{
    QList<qsizetype> leftOut;
    for (const KeepWarmItem &item : waitingItems) {
        if (item.kind() != KeepWarmItem::Kind::intro)
            continue;
        if (const auto at = positionOfIntro(intros, item.text()))
            leftOut.append(*at);
    }
    if (leftOut.isEmpty())
        return intros;
    return IntroList(std::make_shared<IntrosWithout>(intros, leftOut));
}

// For each job change, one of the newest finds not yet sent to the person that fits them well.
// Each find is ranked once for all the people with a new job: a person's score does not depend on
// who else is ranked with them.
QHash<qint64, RecentFind> findsForJobChanges(
    const Network &network, const QList<JobChangeIdea> &jobChanges, const QDateTime &now)
{
    QHash<qint64, RecentFind> finds;
    if (jobChanges.isEmpty())
        return finds;
    QList<Contact> people;
    Matcher::Options options;
    options.now = now;
    for (const JobChangeIdea &change : jobChanges) {
        // The conversations double as the record of who has been seen, so a person with two job
        // changes is ranked once. That is why a text is inserted here even when it is empty.
        if (!change.contact.id || options.conversations.contains(*change.contact.id))
            continue;
        people.append(change.contact);
        // The ranking of a person reads only that person's conversation.
        options.conversations.insert(
            *change.contact.id, TouchFacts::conversationText(network, change.contact.id));
    }
    // Empty conversations can go only now, after the loop above has finished using their keys to
    // spot repeated people.
    for (auto it = options.conversations.begin(); it != options.conversations.end();) {
        if (it->isEmpty())
            it = options.conversations.erase(it);
        else
            ++it;
    }

    const QList<RecentFind> recent = recentFinds(network, {});
    const qsizetype candidates = std::min(recent.size(), jobFindCandidates);
    // candidate position → contact id → score.
    QList<QHash<qint64, qint64>> scores(candidates);
    for (qsizetype i = 0; i < candidates; ++i) {
        const RecentFind &find = recent.at(i);
        // A find without a link is passed over. Its score table stays empty, so each lookup below
        // reads 0 for it and it is not chosen.
        if (find.link.isEmpty())
            continue;
        QList<Contact> notSentTo;
        for (const Contact &person : std::as_const(people)) {
            // Reading the id without a check is sound because the loop above let only contacts
            // with an id into the list.
            if (!find.people.contains(*person.id))
                notSentTo.append(person);
        }
        for (const MatchResult &result : Matcher::rank(notSentTo, find.content, QString(), {}, {}, options)) {
            if (result.contact.id)
                scores[i].insert(*result.contact.id, result.score);
        }
    }
    for (const JobChangeIdea &change : jobChanges) {
        if (!change.contact.id || finds.contains(*change.contact.id))
            continue;
        // The first candidate in list order that reaches the minimum wins, not the best one: with
        // scores of 5, 9 and 30 the person gets the second find. Someone with no candidate at 8 or
        // more gets no entry.
        for (qsizetype i = 0; i < candidates; ++i) {
            if (scores.at(i).value(*change.contact.id, 0) >= jobFindMinimumScore) {
                finds.insert(*change.contact.id, recent.at(i));
                break;
            }
        }
    }
    return finds;
}

} // namespace

// The order of the steps matters. The meeting, waiting and job-change sets must be complete before
// the statuses are sorted into sections, and the going-cold set must be complete before the
// follow-ups are filtered. Changing a section's filter can therefore make a person appear twice or
// vanish from the sections after it.
KeepWarmBoard assembleKeepWarmBoard(const Network &network, const Ideas &ideas,
    const QList<UpcomingMeeting> &upcoming, const QList<Handoffs::Handoff> &pending, bool linkedInDue,
    const QDateTime &now)
{
    KeepWarmBoard board;
    board.network = network;
    board.ideas = ideas;
    board.linkedInDue = linkedInDue;

    // Everyone's state names them by position: a copy of each person came to tens of megabytes at
    // 50,000 people. The briefs look up only the people in the meetings.
    const QList<PlacedTouchStatus> statuses = placedTouchStatuses(network, now);
    board.briefs = MeetingBrief::make(upcoming, network, ideas, std::nullopt, now);

    QSet<qint64> meetingPeople;
    for (const MeetingBrief &brief : std::as_const(board.briefs)) {
        for (const MeetingBrief::Person &person : brief.people) {
            if (person.contact.id)
                meetingPeople.insert(*person.contact.id);
        }
    }

    board.reviews = ReviewBatch::pending(network.suggestions);

    board.waiting = pending;
    QSet<qint64> waitingPeople;
    QSet<KeepWarmItem> waitingItems;
    for (const Handoffs::Handoff &handoff : pending) {
        for (const qint64 id : handoff.contactIds)
            waitingPeople.insert(id);
        if (const auto item = waitingItem(handoff.place))
            waitingItems.insert(*item);
    }

    QSet<qint64> jobPeople;
    for (const JobChangeIdea &change : JobChangeIdea::all(network, now)) {
        // A job change whose hand-off is pending leaves the section and does not enter the set
        // below either, so it no longer keeps its person out of the going-cold section by itself;
        // the hand-off's own contact ids do that.
        if (waitingItems.contains(change.item()))
            continue;
        board.jobChanges.append(change);
        jobPeople.insert(idOr(change.contact.id));
    }

    // The sections name the snapshot's people by position, as the statuses do.
    board.healthy = TouchStatusList(network.contacts);
    // Two going-cold lists are kept: this one has everyone going cold who is not in a meeting
    // brief, and the shorter one below is the section itself. The summary needs the longer list to
    // count people with a new job.
    board.allCold = TouchStatusList(network.contacts);
    board.cold = TouchStatusList(network.contacts);
    QSet<qint64> coldPeople;
    for (const PlacedTouchStatus &status : statuses) {
        // Statuses are made of the snapshot's people, all with an id.
        const qint64 id = idOr(network.contacts.at(status.person).id);
        if (!status.isGoingCold()) {
            board.healthy.appendAt(status);
            continue;
        }
        // Someone going cold who is in an upcoming meeting lands in neither the healthy nor the
        // going-cold lists, because the meeting's brief already shows them.
        if (meetingPeople.contains(id))
            continue;
        board.allCold.appendAt(status);
        coldPeople.insert(id);
        // People waiting on a hand-off or listed with a new job are left out of the section only.
        // They stay in the longer list and in the going-cold set, so their follow-ups are still
        // held back below.
        if (!waitingPeople.contains(id) && !waitingItems.contains(KeepWarmItem::cold(id))
            && !jobPeople.contains(id))
            board.cold.appendAt(status);
    }
    // The lists grew by appending, to as much as twice their size, and the board is kept until the
    // next snapshot or run.
    board.healthy.squeeze();
    board.allCold.squeeze();
    board.cold.squeeze();

    // Follow-ups of people going cold are kept by contact id rather than listed in their own
    // section. When a person has several, the first in the run's order is kept.
    for (const FollowUp &followUp : ideas.followUps) {
        if (followUp.contact.id && coldPeople.contains(*followUp.contact.id)
            && !board.coldFollowUp.contains(*followUp.contact.id))
            board.coldFollowUp.insert(*followUp.contact.id, followUp);
    }

    const QSet<qint64> shownElsewhere = coldPeople + meetingPeople + waitingPeople;
    for (const FollowUp &followUp : ideas.followUps) {
        if (shownElsewhere.contains(idOr(followUp.contact.id))
            || waitingItems.contains(KeepWarmItem::followUp(followUp.key)))
            continue;
        board.followUps.append(followUp);
    }
    // Most often none is shown elsewhere: then the section is the run's own list, shared.
    if (board.followUps.size() == ideas.followUps.size())
        board.followUps = ideas.followUps;

    board.intros = introsWithout(ideas.intros, waitingItems);
    board.finding
        = ideas.stillComing ? KeepWarmBoard::Finding::introsAndFits : KeepWarmBoard::Finding::nothing;
    // Uses the filtered job changes, so no find is worked out for one that is already being handed
    // off.
    board.jobFinds = findsForJobChanges(network, board.jobChanges, now);

    for (const Project &project : network.projects) {
        if (project.status == Project::Status::active)
            board.projects.append(project);
    }

    board.lastNote = TouchFacts::latestUserNotes(network.historyByContact);

    // A hash gives its keys in no fixed order. Sorting them makes the hint stable: someone among
    // the best fits of projects 3 and 7 gets the one for project 3 each time.
    QList<qint64> projectIds = ideas.fits.keys();
    std::sort(projectIds.begin(), projectIds.end());
    for (const qint64 projectId : std::as_const(projectIds)) {
        const FitList fits = ideas.fits.value(projectId);
        for (qsizetype i = 0; i < std::min(fits.size(), fitsPerProject); ++i) {
            // The contact id is read first, so the fit itself is made only for a person who has no
            // hint yet.
            const qint64 key = idOr(fits.contactId(i));
            if (!board.fitByContact.contains(key))
                board.fitByContact.insert(key, fits.at(i));
        }
    }
    return board;
}

// Gathers the current state of the store, the history, the hand-offs and the reminder into a
// board. The snapshot and the ideas are held by shared pointers for the length of the call, so the
// references passed on stay valid even if the store moves to newer ones.
KeepWarmBoard KeepWarmBoard::current(const Store &store, const AutomaticHistory &history,
    const Handoffs &handoffs, const LinkedInReminder &reminder)
{
    const std::shared_ptr<const Network> network = store.network();
    const std::shared_ptr<const Ideas> ideas = store.ideas();
    const bool linkedInDue = reminder.isDue(*network, Clock::now());
    const QDateTime now = Clock::now();
    KeepWarmBoard board = assembleKeepWarmBoard(
        *network, ideas ? *ideas : Ideas(), history.upcoming(), handoffs.pending(), linkedInDue, now);
    // Without feed fits in the store, the section of finds keeps its default.
    if (const std::shared_ptr<const FeedFits> fits = store.feedFits())
        board.found = FeedFit::forGoingCold(*network, *fits, now);
    // Replaces the value set during assembly. Missing ideas were passed there as an empty Ideas,
    // which cannot be told apart from a run that found nothing; the pointer still can.
    board.finding = findingOf(store, ideas);
    return board;
}

// With no ideas yet, either the first run is under way and everything is still to come, or nothing
// is being looked for. Once ideas exist, only introductions and fits can still be outstanding.
KeepWarmBoard::Finding KeepWarmBoard::findingOf(const Store &store, const std::shared_ptr<const Ideas> &ideas)
{
    if (!ideas)
        return store.isWorkingOutFirstIdeas() ? Finding::everything : Finding::nothing;
    return ideas->stillComing ? Finding::introsAndFits : Finding::nothing;
}

// The order in which the sections are appended is the order in which selection moves through the
// board. Introductions are kept as their list instead of being turned into entries, so building an
// order makes none of them. Projects and people without an id get no entry, as they could not be
// found again by one.
KeepWarmOrder::KeepWarmOrder(const KeepWarmBoard &board)
    : intros(board.intros)
{
    for (const ReviewBatch &batch : board.reviews)
        before.append(KeepWarmItem::review(batch.id));
    for (const Handoffs::Handoff &handoff : board.waiting)
        before.append(KeepWarmItem::waiting(handoff.id));
    for (const MeetingBrief &brief : board.briefs)
        before.append(KeepWarmItem::meeting(brief.meeting.id));
    for (qsizetype i = 0; i < board.cold.size(); ++i) {
        if (const std::optional<qint64> id = board.cold.idAt(i))
            before.append(KeepWarmItem::cold(*id));
    }
    for (const FollowUp &followUp : board.followUps)
        before.append(KeepWarmItem::followUp(followUp.key));
    for (const JobChangeIdea &change : board.jobChanges)
        before.append(change.item());
    if (board.linkedInDue)
        before.append(KeepWarmItem::linkedIn());
    for (const FeedFit &fit : board.found)
        before.append(KeepWarmItem::found(fit.itemId()));
    for (const Project &project : board.projects) {
        if (project.id)
            after.append(KeepWarmItem::project(*project.id));
    }
    for (qsizetype i = 0; i < board.healthy.size(); ++i) {
        if (const std::optional<qint64> id = board.healthy.idAt(i))
            after.append(KeepWarmItem::healthy(*id));
    }
}

// The index must lie within the order; it is not checked here. With 4 entries before and 3
// introductions, index 5 becomes 1 and is the second introduction, while index 8 becomes 4, is
// past the introductions, and reads position 1 of the entries after them.
KeepWarmItem KeepWarmOrder::at(qsizetype index) const
{
    if (index < before.size())
        return before.at(index);
    index -= before.size();
    if (index < intros.size())
        return KeepWarmItem::intro(intros.at(index).key);
    return after.at(index - intros.size());
}

// The reverse of at(): each part's position is shifted by the sizes of the parts ahead of it.
// Introductions are looked up by key in their own list, since neither of the other two lists
// contains one.
std::optional<qsizetype> KeepWarmOrder::indexOf(const KeepWarmItem &item) const
{
    if (item.kind() == KeepWarmItem::Kind::intro) {
        if (const auto at = positionOfIntro(intros, item.text()))
            return before.size() + *at;
        return std::nullopt;
    }
    if (const qsizetype at = before.indexOf(item); at >= 0)
        return at;
    if (const qsizetype at = after.indexOf(item); at >= 0)
        return before.size() + intros.size() + at;
    return std::nullopt;
}

bool operator==(const KeepWarmOrder &x, const KeepWarmOrder &y)
{
    // The cheap differences come first, and the equal sizes established here let the loop below
    // read both lists with one index.
    if (x.before != y.before || x.after != y.after || x.intros.size() != y.intros.size())
        return false;
    if (x.intros.isSharedWith(y.intros))
        return true;
    // An introduction's key names its two people, so the same pairs in the same order are the
    // same entries; comparing the pairs makes none of the ideas.
    for (qsizetype i = 0; i < x.intros.size(); ++i) {
        if (x.intros.people(i) != y.intros.people(i))
            return false;
    }
    return true;
}

KeepWarmOrder KeepWarmBoard::order() const
{
    return KeepWarmOrder(*this);
}

// Writes out the whole order as entries, which makes each introduction to read its key. Where
// positions or single entries are enough, order() avoids that cost.
QList<KeepWarmItem> KeepWarmBoard::items() const
{
    const KeepWarmOrder order(*this);
    QList<KeepWarmItem> items = order.before;
    items.reserve(order.size());
    for (const IntroIdea &intro : intros)
        items.append(KeepWarmItem::intro(intro.key));
    items.append(order.after);
    return items;
}

// Picks what to select when an entry goes away: the one after it, or the one before it if it was
// last. Of three entries, leaving index 1 gives index 2, leaving index 2 gives index 1, and
// leaving a sole entry gives nothing. It must be asked while the entry is still on this board,
// because an unknown entry yields the first one.
std::optional<KeepWarmItem> KeepWarmBoard::nextSelection(const KeepWarmItem &leaving) const
{
    const KeepWarmOrder order(*this);
    const qsizetype count = order.size();
    if (count == 0)
        return std::nullopt;
    const std::optional<qsizetype> i = order.indexOf(leaving);
    if (!i)
        return order.at(0);
    if (*i + 1 < count)
        return order.at(*i + 1);
    if (*i > 0)
        return order.at(*i - 1);
    return std::nullopt;
}

// The going-cold count appears even when it is 0; the other parts appear only when they have
// something to count. Three people going cold and one review read "3 going cold · 1 to review".
QString KeepWarmBoard::summary() const
{
    QStringList parts;
    parts.append(KeepWarmBoardTexts::tr("%n going cold", nullptr, int(cold.size())));

    // A set, so a person who is overdue and attends two of the meetings is counted once.
    QSet<qint64> meetingOverdue;
    for (const MeetingBrief &brief : briefs) {
        for (const MeetingBrief::Person &person : brief.people) {
            if (person.overdueBy && person.contact.id)
                meetingOverdue.insert(*person.contact.id);
        }
    }
    if (!meetingOverdue.isEmpty())
        parts.append(KeepWarmBoardTexts::tr("%n you’re meeting soon", nullptr, int(meetingOverdue.size())));

    if (!waiting.isEmpty())
        parts.append(KeepWarmBoardTexts::tr("%n waiting on your Send", nullptr, int(waiting.size())));
    if (!reviews.isEmpty())
        parts.append(KeepWarmBoardTexts::tr("%n to review", nullptr, int(reviews.size())));

    // Counted over the longer going-cold list, because people with a new job were kept out of the
    // section's own list and would always come to 0 there.
    QSet<qint64> jobPeople;
    for (const JobChangeIdea &change : jobChanges)
        jobPeople.insert(idOr(change.contact.id));
    qsizetype withNewJob = 0;
    for (qsizetype i = 0; i < allCold.size(); ++i) {
        if (jobPeople.contains(idOr(allCold.idAt(i))))
            ++withNewJob;
    }
    if (withNewJob > 0)
        parts.append(KeepWarmBoardTexts::tr("%n with a new job", nullptr, int(withNewJob)));

    return parts.join(QStringLiteral(" · "));
}

std::optional<ProjectFit> KeepWarmBoard::fit(const QString &key) const
{
    // "ask:<project id>:<contact id>" or "invite:…": only that project's list is looked through.
    const QStringList parts = key.split(u':');
    if (parts.size() != 3)
        return std::nullopt;
    const QHash<qint64, FitList> *table = parts.first() == QLatin1String("ask") ? &ideas.fits
        : parts.first() == QLatin1String("invite")                              ? &ideas.invites
                                                                                : nullptr;
    if (!table)
        return std::nullopt;
    // A project part that is not a number converts to 0 and is looked up as such; the comparison
    // of the whole key at the end turns away a fit reached that way.
    const auto fits = table->constFind(parts.at(1).toLongLong());
    if (fits == table->cend())
        return std::nullopt;
    // The key names the person: only their fit is made.
    bool isNumber = false;
    const qint64 contactId = parts.at(2).toLongLong(&isNumber);
    if (!isNumber)
        return std::nullopt;
    const QList<ProjectFit> mine = fits->fitsOf(contactId);
    if (mine.isEmpty())
        return std::nullopt;
    ProjectFit fit = mine.first();
    // The parts were only parsed as numbers, so the full key is compared before the fit counts as
    // the one asked for.
    if (fit.key() != key)
        return std::nullopt;
    return fit;
}

// Searches the sections in a fixed order and returns the first copy found, falling back to the
// snapshot. Job changes, statuses and follow-ups come first as they are cheap to check;
// introductions and project fits follow.
std::optional<Contact> KeepWarmBoard::person(qint64 id) const
{
    const auto is = [id](const Contact &contact) { return contact.id && *contact.id == id; };
    for (const JobChangeIdea &change : jobChanges) {
        if (is(change.contact))
            return change.contact;
    }
    for (const TouchStatusList *list : { &cold, &healthy }) {
        if (const qsizetype at = list->indexOfPerson(id); at >= 0)
            return list->at(at).contact;
    }
    for (const FollowUp &followUp : followUps) {
        if (is(followUp.contact))
            return followUp.contact;
    }
    for (qsizetype i = 0; i < intros.size(); ++i) {
        const auto [a, b] = intros.people(i);
        // Only the pair of ids has been read so far. The idea is made just below, for a pair that
        // names this person.
        if (a != id && b != id)
            continue;
        const IntroIdea intro = intros.at(i);
        if (intro.a && is(*intro.a))
            return *intro.a;
        if (intro.b && is(*intro.b))
            return *intro.b;
    }
    for (const FitList &fits : ideas.fits) {
        const QList<ProjectFit> mine = fits.fitsOf(id);
        if (!mine.isEmpty())
            return mine.first().contact.get();
    }
    // People shown only in the going-cold list held back, a meeting brief or a hand-off.
    return network.contact(id);
}

// Finds the board entry that a hand-off's place leads to. Unlike the lookup used to hold entries
// back, this one also resolves a project fit, to the entry of its project, and only while that fit
// is among the board's ideas. For the other kinds the entry is built from the place alone, so it
// may not be on the board.
std::optional<KeepWarmItem> keepWarmItem(const Handoffs::Place &place, const KeepWarmBoard &board)
{
    switch (place.kind()) {
    case Handoffs::Place::Kind::keepWarm:
        return itemOfParts(place);
    case Handoffs::Place::Kind::fit:
        if (const auto fit = board.fit(place.text()))
            return KeepWarmItem::project(idOr(fit->project->id));
        return std::nullopt;
    case Handoffs::Place::Kind::introAsk:
        return KeepWarmItem::intro(place.text());
    case Handoffs::Place::Kind::share:
    case Handoffs::Place::Kind::contact:
        break;
    }
    return std::nullopt;
}
