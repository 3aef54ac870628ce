#include "ideas/ideaengine.h"

#include "ideas/dayssince.h"
#include "ideas/digestcache.h"
#include "ideas/followups.h"
#include "ideas/introideas.h"
#include "ideas/persondigest.h"
#include "ideas/projectfits.h"
#include "ideas/rankindex.h"
#include "keepwarm/stablesorted.h"
#include "platform/clock.h"
#include "store/network.h"

#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

struct RunInputs
{
    QList<Contact> contacts;
    QList<Project> projects;
    QHash<qint64, QDateTime> lastTouch;
};

RunInputs prepare(const Network &network)
{
    RunInputs inputs;
    // The people with ids in id order (the snapshot holds them in name order); ties keep the
    // snapshot's order. Only places are sorted, and each record is copied once.
    std::vector<const Contact *> order;
    order.reserve(size_t(network.contacts.size()));
    for (const Contact &contact : network.contacts) {
        if (contact.id)
            order.push_back(&contact);
    }
    std::stable_sort(
        order.begin(), order.end(), [](const Contact *a, const Contact *b) { return *a->id < *b->id; });
    if (order.size() == size_t(network.contacts.size())
        && std::equal(order.cbegin(), order.cend(), network.contacts.cbegin(),
            [](const Contact *a, const Contact &b) { return a == &b; })) {
        inputs.contacts = network.contacts;
    } else {
        inputs.contacts.reserve(qsizetype(order.size()));
        for (const Contact *contact : order)
            inputs.contacts.append(*contact);
    }
    inputs.projects = stableSorted(network.projects,
        [](const Project &a, const Project &b) { return a.id.value_or(0) < b.id.value_or(0); });

    // The newest logged or observed touch of each person; the order the touches are read in
    // leaves the newest the same.
    inputs.lastTouch.reserve(network.historyByContact.size());
    for (auto it = network.historyByContact.cbegin(); it != network.historyByContact.cend(); ++it) {
        for (const Interaction &touch : it.value()) {
            auto found = inputs.lastTouch.find(touch.contactId);
            if (found == inputs.lastTouch.end())
                inputs.lastTouch.insert(touch.contactId, touch.date);
            else if (touch.date > found.value())
                found.value() = touch.date;
        }
    }
    for (auto it = network.observedByContact.cbegin(); it != network.observedByContact.cend(); ++it) {
        for (const ObservedTouch &touch : it.value()) {
            auto found = inputs.lastTouch.find(it.key());
            if (found == inputs.lastTouch.end())
                inputs.lastTouch.insert(it.key(), touch.date);
            else if (touch.date > found.value())
                found.value() = touch.date;
        }
    }
    return inputs;
}

// The time-bound part of a run: the project fits and the follow-ups, which
// read the run's moment.
void findFollowUps(Ideas &ideas, const QList<PersonDigest> &people, const RunInputs &inputs,
    const Network &network, const DaysSince &daysSince, DigestCache *cache)
{
    ideas.followUps = FollowUps::find(
        people, inputs.lastTouch, network.ideaMarks, daysSince, cache ? &cache->followUps() : nullptr);
}

void findProjectIdeas(Ideas &ideas, const QList<PersonDigest> &people, const RunInputs &inputs,
    const Network &network, const DaysSince &daysSince, DigestCache *cache)
{
    ProjectFits::Found projectIdeas = ProjectFits::find(people, inputs.projects, inputs.lastTouch,
        network.ideaMarks, daysSince, cache ? &cache->fits() : nullptr);
    ideas.fits = std::move(projectIdeas.fits);
    ideas.asked = std::move(projectIdeas.asked);
    ideas.invites = std::move(projectIdeas.invites);
    ideas.invited = std::move(projectIdeas.invited);
}

void findDated(Ideas &ideas, const QList<PersonDigest> &people, const RunInputs &inputs,
    const Network &network, const QDateTime &now, DigestCache *cache)
{
    const DaysSince daysSince { now };
    findProjectIdeas(ideas, people, inputs, network, daysSince, cache);
    findFollowUps(ideas, people, inputs, network, daysSince, cache);
}

QList<PersonDigest> digestsOf(const RunInputs &inputs, const Network &network, DigestCache *cache)
{
    if (cache)
        return cache->people(inputs.contacts, network.historyByContact, network.noteReadings);
    return PersonDigest::ofNetwork(inputs.contacts, network.historyByContact, network.noteReadings);
}

std::optional<Ideas> run(const Network &network, const QDateTime &now, int limit,
    const std::atomic_bool *cancelled, DigestCache *cache, const IdeaEngine::Early &early = {})
{
    const auto stop = [cancelled] { return cancelled && cancelled->load(std::memory_order_relaxed); };
    const RunInputs inputs = prepare(network);
    const QList<PersonDigest> people = digestsOf(inputs, network, cache);
    if (stop())
        return std::nullopt;
    Ideas ideas;
    if (cache) {
        ideas.ranking = RankIndex::of(network, cache->ranking().get(), people);
        cache->keepRanking(ideas.ranking);
    } else {
        ideas.ranking = RankIndex::of(network);
    }
    const DaysSince daysSince { now };
    findFollowUps(ideas, people, inputs, network, daysSince, cache);
    if (stop())
        return std::nullopt;
    if (early) {
        // The follow-ups need only the digests; the introductions and project fits take most of
        // a run from nothing.
        Ideas first;
        first.followUps = ideas.followUps;
        first.ranking = ideas.ranking;
        first.stillComing = true;
        early(std::make_shared<const Ideas>(std::move(first)));
    }
    findProjectIdeas(ideas, people, inputs, network, daysSince, cache);
    if (stop())
        return std::nullopt;
    ideas.intros
        = IntroIdeas::find(people, network.ideaMarks, limit, cache ? &cache->intros() : nullptr, cancelled);
    if (stop())
        return std::nullopt;
    return ideas;
}

// The parts of a snapshot the engine reads. Snapshots share the tables a
// write left alone, so a table held by the same shared data as the last
// run's is the same table: the run's inputs have the same generation.
struct Generation
{
    QList<Contact> contacts;
    QList<Project> projects;
    QHash<qint64, QList<Interaction>> history;
    QHash<qint64, QList<ObservedTouch>> observed;
    QHash<QString, IdeaMark> marks;
    QHash<QString, NoteReading> readings;

    static Generation of(const Network &network)
    {
        return { network.contacts, network.projects, network.historyByContact, network.observedByContact,
            network.ideaMarks, network.noteReadings };
    }

    bool sameAs(const Network &network) const
    {
        return contacts.isSharedWith(network.contacts) && projects.isSharedWith(network.projects)
            && history.isSharedWith(network.historyByContact)
            && observed.isSharedWith(network.observedByContact) && marks.isSharedWith(network.ideaMarks)
            && readings.isSharedWith(network.noteReadings);
    }
};

// What the Store's hook remembers between runs: the inputs of the ideas it
// last published.
struct HookState
{
    QMutex mutex;
    std::optional<Generation> generation;
    std::shared_ptr<const Ideas> ideas;
    // The digests of the last run, for the next.
    DigestCache digests;
};

// A run from nothing allocates and frees hundreds of megabytes at 10,000
// people on the engine's threads; glibc keeps what was freed in its
// per-thread arenas unless asked to hand it back. A run that kept the last
// run's work frees far less, and the next such run takes it again, so it
// spares itself the walk through the arenas (tens of milliseconds).
void giveBackFreedMemory(DigestCache *cache)
{
    if (cache && !cache->intros().lastWasFull())
        return;
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace

Ideas IdeaEngine::ideas(const Network &network, const QDateTime &now, int limit, DigestCache *cache)
{
    Ideas ideas = *run(network, now, limit, nullptr, cache);
    giveBackFreedMemory(cache);
    return ideas;
}

std::shared_ptr<const Ideas> IdeaEngine::recompute(const std::shared_ptr<const Network> &network,
    const QDateTime &now, const std::atomic_bool &cancelled, DigestCache *cache, const Early &early)
{
    if (!network)
        return std::make_shared<const Ideas>();
    auto ideas = run(*network, now, 20, &cancelled, cache, early);
    giveBackFreedMemory(cache);
    if (!ideas)
        return nullptr;
    return std::make_shared<const Ideas>(std::move(*ideas));
}

Recompute IdeaEngine::storeRecompute()
{
    auto state = std::make_shared<HookState>();
    return [state](std::shared_ptr<const Network> network, const Derived &previous, const RecomputeRun &run) {
        const std::atomic_bool &cancelled = run.cancelled();
        Derived derived = previous;
        if (!network) {
            if (!previous.ideas || !(*previous.ideas == Ideas()))
                derived.ideas = std::make_shared<const Ideas>();
            return derived;
        }
        std::optional<Generation> known;
        {
            QMutexLocker lock(&state->mutex);
            if (previous.ideas && previous.ideas == state->ideas)
                known = state->generation;
        }
        const QDateTime now = Clock::now();
        if (known && known->sameAs(*network)) {
            // Nothing the engine reads has changed: the introductions stand,
            // and only what the moment decides is read again.
            const RunInputs inputs = prepare(*network);
            const QList<PersonDigest> people = digestsOf(inputs, *network, &state->digests);
            Ideas dated;
            findDated(dated, people, inputs, *network, now, &state->digests);
            if (cancelled.load(std::memory_order_relaxed))
                return derived;
            const Ideas &before = *previous.ideas;
            if (dated.followUps == before.followUps && dated.fits == before.fits
                && dated.asked == before.asked && dated.invites == before.invites
                && dated.invited == before.invited)
                return derived;
            dated.intros = before.intros;
            dated.ranking = before.ranking;
            derived.ideas = std::make_shared<const Ideas>(std::move(dated));
        } else {
            // A run with nothing complete to show (the first, or one after an engine was
            // replaced) hands the follow-ups over first; a run after a change keeps showing the
            // last ideas until its own are done.
            const bool nothingShown = !known || !previous.ideas || previous.ideas->stillComing;
            Early early;
            if (nothingShown && run.takesEarly()) {
                early = [&run, feedFits = previous.feedFits](std::shared_ptr<const Ideas> first) {
                    run.publishEarly(Derived { std::move(first), feedFits });
                };
            }
            auto ideas = recompute(network, now, cancelled, &state->digests, early);
            if (!ideas)
                return derived;
            derived.ideas = std::move(ideas);
        }
        QMutexLocker lock(&state->mutex);
        state->generation = Generation::of(*network);
        state->ideas = derived.ideas;
        return derived;
    };
}

PersonLines IdeaEngine::storePersonLines()
{
    return [](const Ideas &ideas, qint64 contactId) { return ideas.lines(contactId); };
}
