#include "ideas/projectfits.h"

#include "ideas/enginepool.h"
#include "ideas/textreading.h"

#include <QMutexLocker>
#include <QSet>

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>
#include <optional>
#include <vector>

namespace {

using Placed = FitList::Placed;

std::vector<Placed> merged(const std::vector<Placed> &a, const std::vector<Placed> &b)
{
    std::vector<Placed> out;
    out.reserve(a.size() + b.size());
    std::merge(a.cbegin(), a.cend(), b.cbegin(), b.cend(), std::back_inserter(out), FitList::comesBefore);
    return out;
}

// The first `n` fits in the order comesBefore() gives, from fits among which those of one score
// (and of the user's picking or not) come in people order: a count of the scores finds the lowest
// score kept, and only the fits kept are ordered.
void keepBest(std::vector<Placed> &fits, qsizetype n)
{
    if (qsizetype(fits.size()) <= n) {
        std::sort(fits.begin(), fits.end(), FitList::comesBefore);
        return;
    }
    qint32 high = 0;
    qsizetype pickedCount = 0;
    for (const Placed &fit : fits) {
        if (fit.picked)
            ++pickedCount;
        else
            high = std::max(high, fit.score);
    }
    std::vector<Placed> kept;
    kept.reserve(size_t(n) + size_t(pickedCount));
    const qsizetype others = n - pickedCount;
    if (others <= 0) {
        std::copy_if(fits.cbegin(), fits.cend(), std::back_inserter(kept),
            [](const Placed &fit) { return fit.picked; });
    } else {
        std::vector<qsizetype> counts(size_t(high) + 1, 0);
        for (const Placed &fit : fits) {
            if (!fit.picked && fit.score >= 0)
                ++counts[size_t(fit.score)];
        }
        qint32 lowest = high;
        qsizetype above = 0; // fits scored above `lowest`
        while (lowest > 0 && above + counts[size_t(lowest)] < others) {
            above += counts[size_t(lowest)];
            --lowest;
        }
        qsizetype atLowest = others - above;
        for (const Placed &fit : fits) {
            if (fit.picked || fit.score > lowest)
                kept.push_back(fit);
            else if (fit.score == lowest && atLowest > 0) {
                kept.push_back(fit);
                --atLowest;
            }
        }
    }
    std::sort(kept.begin(), kept.end(), FitList::comesBefore);
    if (qsizetype(kept.size()) > n)
        kept.resize(size_t(n));
    fits = std::move(kept);
}

QString askTextOf(const Project &project)
{
    return project.isEvent && !project.need.isEmpty() ? project.need : project.name + u' ' + project.need;
}

QString inviteTextOf(const Project &project)
{
    return project.name + u' ' + project.audience;
}

// Which of a pass's words (concepts first, then keywords, by their place) one person holds, one
// bit a word: a pass with more words than bits reads each person's sets instead.
struct HeldWords
{
    quint32 tags = 0;
    quint32 inferred = 0;
    quint32 role = 0;
    quint32 note = 0;
};
constexpr qsizetype bitsInHeld = 32;

// The offer score of TextReading::score() from the words a person holds.
int scoreOf(const HeldWords &held)
{
    int score = 10 * std::popcount(held.tags) + 7 * std::popcount(held.inferred & ~held.tags);
    int matched = 0;
    for (quint32 left = held.role | held.note; left != 0; left &= left - 1) {
        const quint32 bit = left & (~left + 1);
        if (held.role & bit) {
            score += 4;
            ++matched;
        } else if (matched < 3) {
            score += 3;
            ++matched;
        }
    }
    return score;
}

// The marks on one pass's fits ("ask:<project id>:<contact id>"), by contact id. A key is taken
// only when it is the very text the pass would look up.
QHash<qint64, IdeaMark::State> marksOf(
    const QHash<QString, IdeaMark> &marks, ProjectFit::Kind kind, qint64 projectId)
{
    const QString prefix = ProjectFit::makeKey(kind, projectId, 0).chopped(1);
    QHash<qint64, IdeaMark::State> result;
    for (auto it = marks.cbegin(); it != marks.cend(); ++it) {
        const QString &key = it.key();
        if (!key.startsWith(prefix))
            continue;
        bool ok = false;
        const qint64 contactId = QStringView(key).sliced(prefix.size()).toLongLong(&ok);
        if (ok && ProjectFit::makeKey(kind, projectId, contactId) == key)
            result.insert(contactId, it.value().state);
    }
    return result;
}

} // namespace

struct ProjectFits::Holders
{
    // What the lists are gathered from, when a pass first asks for them.
    const QList<PersonDigest> *people = nullptr;
    const QList<Project> *projects = nullptr;
    const QSet<QString> *allTags = nullptr;

    const std::vector<FitList::Moment> *moments = nullptr;

    bool gathered = false;
    const WordTable *table = nullptr;
    std::vector<qint32> slots; // by word id: the word's place in the lists below, or -1
    // By slot, the places of the people who hold the word, ascending.
    std::vector<std::vector<quint32>> tags, inferred, role, note;
    // By place, what a pass reads of everyone who is not marked, kept small so that a pass over
    // 50,000 people does not walk their digests: whether they are in the lists (of the table),
    // whether they are a sample person, and the points the moment gives them.
    std::vector<quint8> listed, sample, points;

    // Gathers the lists once: one walk over every person's words for all the projects' words.
    void gather()
    {
        if (gathered)
            return;
        gathered = true;
        table = people->isEmpty() ? nullptr : people->first().words.get();
        if (!table)
            return;
        slots.assign(size_t(table->size()), -1);
        qint32 count = 0;
        const auto want = [&](const QString &word) {
            const WordTable::Id id = table->id(word);
            if (id != WordTable::none && slots[id] < 0)
                slots[id] = count++;
        };
        const auto wantText = [&](const QString &text) {
            for (const QString &key : TextReading::concepts(text, *allTags).keys)
                want(key);
            for (const QString &word : TextReading::keywords(text).items)
                want(word);
        };
        for (const Project &project : *projects) {
            if (project.status != Project::Status::active || !project.id)
                continue;
            wantText(askTextOf(project));
            if (project.isEvent)
                wantText(inviteTextOf(project));
        }
        for (auto *lists : { &tags, &inferred, &role, &note })
            lists->resize(size_t(count));
        listed.assign(size_t(people->size()), 0);
        sample.assign(size_t(people->size()), 0);
        points.assign(size_t(people->size()), 0);
        for (qsizetype index = 0; index < people->size(); ++index) {
            const PersonDigest &person = (*people)[index];
            sample[size_t(index)] = person.contact.isSample ? 1 : 0;
            points[size_t(index)] = quint8((*moments)[size_t(index)].points());
            if (person.words.get() != table)
                continue;
            listed[size_t(index)] = 1;
            const auto hold = [&](const WordSet &set, std::vector<std::vector<quint32>> &lists) {
                for (const WordTable::Id id : set) {
                    if (id < slots.size() && slots[id] >= 0)
                        lists[size_t(slots[id])].push_back(quint32(index));
                }
            };
            hold(person.tagWords, tags);
            hold(person.inferred, inferred);
            hold(person.roleWords, role);
            hold(person.noteWords, note);
        }
    }

    const std::vector<quint32> *of(const std::vector<std::vector<quint32>> &lists, WordTable::Id id) const
    {
        if (id == WordTable::none || id >= slots.size() || slots[id] < 0)
            return nullptr;
        return &lists[size_t(slots[id])];
    }
};

ProjectFits::Found ProjectFits::find(const QList<PersonDigest> &people, const QList<Project> &projects,
    const QHash<qint64, QDateTime> &lastTouch, const QHash<QString, IdeaMark> &marks,
    const DaysSince &daysSince, Kept *kept)
{
    QSet<QString> allTags;
    bool hasRealPeople = false;
    for (const PersonDigest &person : people) {
        for (const QString &tag : person.tags)
            allTags.insert(tag);
        if (!person.contact.isSample)
            hasRealPeople = true;
    }
    // What the moment adds to each person's fits, read once for all the passes: points and a
    // reason for a person overdue a touch.
    auto run = std::make_shared<FitList::Run>();
    run->people = people;
    run->moments.resize(size_t(people.size()));
    // Lists look a person up by id when the people come in id order (as a run's do).
    run->inIdOrder = std::all_of(people.cbegin(), people.cend(),
        [](const PersonDigest &person) { return person.contact.id == person.id; });
    for (qsizetype index = 1; run->inIdOrder && index < people.size(); ++index)
        run->inIdOrder = people[index - 1].id < people[index].id;
    for (qsizetype index = 0; index < people.size(); ++index) {
        const PersonDigest &person = people[index];
        if (person.contact.cadenceDays < 1)
            continue;
        const auto touched = lastTouch.constFind(person.id);
        const QDateTime last = touched != lastTouch.cend() ? touched.value() : person.contact.createdAt;
        const double days = daysSince(last);
        if (days > double(person.contact.cadenceDays)) {
            FitList::Moment &moment = run->moments[size_t(index)];
            if (touched == lastTouch.cend()) {
                moment.moment = FitReasons::Moment::neverContacted;
            } else {
                moment.moment = FitReasons::Moment::overdue;
                moment.days = qint32(qint64(std::floor(days)));
            }
        }
    }

    Found result;
    std::optional<QMutexLocker<QMutex>> lock;
    std::optional<Since> since;
    if (kept) {
        lock.emplace(&kept->mutex);
        // Only the passes this run makes are kept: a kept pass names its places by the last
        // run's people.
        QSet<QString> current;
        for (const Project &project : projects) {
            if (project.status == Project::Status::active && project.id) {
                current.insert(QStringLiteral("ask:") + QString::number(*project.id));
                if (project.isEvent)
                    current.insert(QStringLiteral("invite:") + QString::number(*project.id));
            }
        }
        kept->passes.removeIf([&current](const auto &pass) { return !current.contains(pass.key()); });
        // Where each of the last run's people (in id order, as these are) stands now when their
        // digest is the one the last run read.
        since.emplace();
        since->last = kept->run;
        since->now.assign(kept->ids.size(), -1);
        for (qsizetype index = 0; index < people.size(); ++index) {
            const PersonDigest &person = people[index];
            const auto found = std::lower_bound(kept->ids.cbegin(), kept->ids.cend(), person.id);
            const auto at = found - kept->ids.cbegin();
            if (person.made != 0 && found != kept->ids.cend() && *found == person.id
                && kept->made[size_t(at)] == person.made)
                since->now[size_t(at)] = qint32(index);
            else
                since->changed.push_back(index);
        }
        // A person who stayed but whom the moment gives other points than last time is read
        // again too, so everyone kept stands where they stood.
        if (kept->run && kept->run->moments.size() == since->now.size()) {
            for (size_t place = 0; place < since->now.size(); ++place) {
                const qint32 now = since->now[place];
                if (now >= 0 && kept->run->moments[place].points() != run->moments[size_t(now)].points()) {
                    since->now[place] = -1;
                    since->changed.push_back(now);
                }
            }
            std::sort(since->changed.begin(), since->changed.end());
        }
        for (size_t place = 0; place < since->now.size(); ++place) {
            if (since->now[place] < 0)
                since->gone.push_back(quint32(place));
        }
    }
    Holders holders;
    holders.people = &run->people;
    holders.moments = &run->moments;
    holders.projects = &projects;
    holders.allTags = &allTags;
    for (const Project &project : projects) {
        if (project.status != Project::Status::active || !project.id)
            continue;
        const qint64 id = *project.id;
        const SharedRecord<Project> sharedProject(project);
        const QString askText = askTextOf(project);
        const auto keptPass = [kept, id](const QString &prefix) {
            return kept ? &kept->passes[prefix + QString::number(id)] : nullptr;
        };
        const Since *changes = since ? &*since : nullptr;
        // An event's asks leave out the people to invite, so its invitations are found first.
        Pass invites;
        std::optional<LeftOut> leftOut;
        if (project.isEvent) {
            invites = forProject(sharedProject, inviteTextOf(project), allTags, run, marks, hasRealPeople,
                ProjectFit::Kind::invite, keptPass(QStringLiteral("invite:")), changes, &holders, nullptr,
                true);
            result.invites.insert(id, invites.fits);
            result.invited.insert(id, invites.done);
            leftOut = LeftOut { invites.fits.pass(), &invites.fitting };
        }
        const Pass asks
            = forProject(sharedProject, askText, allTags, run, marks, hasRealPeople, ProjectFit::Kind::ask,
                keptPass(QStringLiteral("ask:")), changes, &holders, leftOut ? &*leftOut : nullptr);
        result.asked.insert(id, asks.done);
        result.fits.insert(id, asks.fits);
    }
    if (kept) {
        kept->run = run;
        kept->ids.resize(size_t(people.size()));
        kept->made.resize(size_t(people.size()));
        for (qsizetype index = 0; index < people.size(); ++index) {
            kept->ids[size_t(index)] = people[index].id;
            kept->made[size_t(index)] = people[index].made;
        }
    }
    return result;
}

ProjectFits::Pass ProjectFits::forProject(const SharedRecord<Project> &sharedProject, const QString &text,
    const QSet<QString> &allTags, const std::shared_ptr<const FitList::Run> &run,
    const QHash<QString, IdeaMark> &marks, bool hasRealPeople, ProjectFit::Kind kind, KeptPass *kept,
    const Since *since, Holders *holders, const LeftOut *leftOut, bool keepFitting)
{
    const Project &project = sharedProject.get();
    const QList<PersonDigest> &people = run->people;
    const bool sameWords = kept && kept->words && kept->text == text && kept->allTags == allTags;
    std::shared_ptr<const FitReasons::Words> words;
    if (sameWords) {
        words = kept->words;
    } else {
        auto made = std::make_shared<FitReasons::Words>();
        made->concepts = TextReading::concepts(text, allTags);
        made->keywords = TextReading::keywords(text).items;
        words = std::move(made);
    }
    auto shared = std::make_shared<FitList::Pass>();
    shared->project = sharedProject;
    shared->kind = kind;
    shared->words = words;
    // The run's digests share one table of words, so the pass's words are looked up once.
    shared->wanted = TextReading::wanted(
        words->concepts, words->keywords, people.isEmpty() ? nullptr : people.first().words.get());
    shared->run = run;
    // The marks on this pass's fits by person, read once instead of a key made for everyone.
    shared->marks = marksOf(marks, kind, *project.id);
    shared->hasRealPeople = hasRealPeople;
    if (leftOut)
        shared->leftOutBy = leftOut->by;
    const OrderedMap &concepts = words->concepts;
    const TextReading::Wanted &wanted = shared->wanted;

    // One person's outcome, from the words they hold when a walk of the holders read them.
    const auto outcomeAt = [&](qsizetype place, const HeldWords *held) {
        FitList::Outcome out = held
            ? shared->read(place, [held] { return scoreOf(*held); })
            : shared->read(place, [&] { return TextReading::score(concepts, wanted, people[place]); });
        if (leftOut && out.fits() && !out.picked) {
            const bool invited = leftOut->fitting && size_t(place) < leftOut->fitting->size()
                ? (*leftOut->fitting)[size_t(place)] != 0
                : leftOut->by->outcome(place).fits();
            if (invited)
                out.score = FitList::noFit;
        }
        return out;
    };
    const auto placedOf = [&](qsizetype place, const FitList::Outcome &out) {
        return Placed { quint32(place), out.score + run->moments[size_t(place)].points(), out.picked };
    };

    std::vector<FitList::Entry> best;
    qsizetype count = 0;
    qsizetype picked = 0;
    std::vector<quint32> done;
    std::vector<quint8> fitting;
    const auto keep = [&](const std::vector<Placed> &ordered, qsizetype upTo) {
        best.clear();
        best.reserve(size_t(upTo));
        for (qsizetype at = 0; at < upTo; ++at)
            best.push_back({ ordered[size_t(at)].person, ordered[size_t(at)].score });
    };

    // After a change, with the same inputs, only the people read again are placed among the last
    // run's best; the count loses the last run's fits among those not kept and gains the new.
    const FitList::Pass *last = kept ? kept->fits.pass().get() : nullptr;
    const bool sameInputs = sameWords && since && last && last->run == since->last && kept->project == project
        && last->readsAs(*shared) && (!keepFitting || kept->fitting.size() == since->now.size());
    const auto fromKept = [&]() -> bool {
        const std::vector<FitList::Entry> &lastBest = kept->fits.best();
        const qsizetype lastPicked = kept->fits.picked();
        const bool lastWhole = kept->fits.size() == qsizetype(lastBest.size());
        std::vector<Placed> stayed;
        stayed.reserve(lastBest.size());
        for (size_t at = 0; at < lastBest.size(); ++at) {
            const qint32 now = since->now[lastBest[at].person];
            if (now >= 0)
                stayed.push_back({ quint32(now), lastBest[at].score, qsizetype(at) < lastPicked });
        }
        if (!lastWhole && stayed.empty())
            return false;
        count = kept->fits.size();
        picked = lastPicked;
        for (const quint32 place : since->gone) {
            const FitList::Outcome out = last->outcome(place);
            if (out.fits()) {
                --count;
                picked -= out.picked ? 1 : 0;
            }
        }
        std::vector<FitList::Outcome> outcomes(since->changed.size());
        parallelFor(qsizetype(outcomes.size()),
            [&](qsizetype k) { outcomes[size_t(k)] = outcomeAt(since->changed[size_t(k)], nullptr); });
        std::vector<Placed> fresh;
        std::vector<quint32> doneNow;
        if (keepFitting) {
            fitting.assign(size_t(people.size()), 0);
            for (size_t place = 0; place < since->now.size(); ++place) {
                if (since->now[place] >= 0)
                    fitting[size_t(since->now[place])] = kept->fitting[place];
            }
        }
        for (size_t k = 0; k < outcomes.size(); ++k) {
            const qsizetype place = since->changed[k];
            const FitList::Outcome &out = outcomes[k];
            if (out.score == FitList::doneFit) {
                doneNow.push_back(quint32(place));
            } else if (out.fits()) {
                fresh.push_back(placedOf(place, out));
                ++count;
                picked += out.picked ? 1 : 0;
                if (keepFitting)
                    fitting[size_t(place)] = 1;
            }
        }
        FitList::placeInOrder(fresh);
        // Past the last of the kept best, a fit the last run did not keep may come first: only
        // the people read again who come before it are known to stand where they are placed.
        qsizetype known = qsizetype(stayed.size() + fresh.size());
        if (!lastWhole) {
            const Placed &bound = stayed.back();
            known = qsizetype(stayed.size())
                + std::count_if(fresh.cbegin(), fresh.cend(),
                    [&bound](const Placed &fit) { return FitList::comesBefore(fit, bound); });
            if (known < std::min(count, bestKeptAtLeast))
                return false;
        }
        keep(merged(stayed, fresh), std::min(known, bestKept));
        std::vector<quint32> doneStayed;
        for (const quint32 place : kept->done) {
            if (since->now[place] >= 0)
                doneStayed.push_back(quint32(since->now[place]));
        }
        std::merge(doneStayed.cbegin(), doneStayed.cend(), doneNow.cbegin(), doneNow.cend(),
            std::back_inserter(done));
        return true;
    };

    if (!sameInputs || !fromKept()) {
        // Everyone is read, in stretches of people on the engine's threads; each stretch keeps
        // its own best, and the best of those are the pass's.
        count = 0;
        picked = 0;
        done.clear();
        fitting.assign(keepFitting ? size_t(people.size()) : 0, 0);
        // A pass walks the lists of the people who hold its words instead of looking each word up
        // in each person's sets.
        const bool byHolders
            = holders && concepts.count() <= bitsInHeld && qsizetype(wanted.words.size()) <= bitsInHeld;
        if (byHolders)
            holders->gather();
        const auto listsHold = [&](const std::vector<WordTable::Id> &ids) {
            return std::all_of(ids.cbegin(), ids.cend(),
                [&](WordTable::Id id) { return id == WordTable::none || holders->of(holders->note, id); });
        };
        const bool walkHolders = byHolders && holders->table && !people.isEmpty()
            && holders->table == people.first().words.get() && listsHold(wanted.concepts)
            && listsHold(wanted.words);
        // With the people in id order, the few marked people are found by place and read in
        // full; everyone else is read from the holders' small lists.
        const std::vector<quint8> *leftOutFitting
            = leftOut && leftOut->fitting && leftOut->fitting->size() == size_t(people.size())
            ? leftOut->fitting
            : nullptr;
        std::vector<quint32> markedPlaces;
        const bool quick = walkHolders && run->inIdOrder && holders->listed.size() == size_t(people.size())
            && (!leftOut || leftOutFitting);
        if (quick) {
            for (auto it = shared->marks.cbegin(); it != shared->marks.cend(); ++it) {
                const auto at = std::lower_bound(people.cbegin(), people.cend(), it.key(),
                    [](const PersonDigest &person, qint64 id) { return person.id < id; });
                if (at != people.cend() && at->id == it.key())
                    markedPlaces.push_back(quint32(at - people.cbegin()));
            }
            std::sort(markedPlaces.begin(), markedPlaces.end());
        }
        struct Stretch
        {
            std::vector<Placed> best;
            qsizetype count = 0;
            qsizetype picked = 0;
            std::vector<quint32> done;
        };
        constexpr qsizetype stretch = 2048;
        const qsizetype total = people.size();
        std::vector<Stretch> stretches(size_t((total + stretch - 1) / stretch));
        parallelFor(qsizetype(stretches.size()), [&](qsizetype s) {
            const auto begin = quint32(s * stretch);
            const auto end = quint32(std::min(total, (s + 1) * stretch));
            std::vector<HeldWords> held(walkHolders ? end - begin : 0);
            if (walkHolders) {
                const auto mark
                    = [&](const std::vector<quint32> *list, quint32 HeldWords::*field, quint32 bit) {
                          if (!list)
                              return;
                          for (auto at = std::lower_bound(list->cbegin(), list->cend(), begin);
                               at != list->cend() && *at < end; ++at)
                              held[*at - begin].*field |= bit;
                      };
                for (size_t i = 0; i < wanted.concepts.size(); ++i) {
                    const quint32 bit = quint32(1) << i;
                    mark(holders->of(holders->tags, wanted.concepts[i]), &HeldWords::tags, bit);
                    mark(holders->of(holders->inferred, wanted.concepts[i]), &HeldWords::inferred, bit);
                }
                for (size_t i = 0; i < wanted.words.size(); ++i) {
                    const quint32 bit = quint32(1) << i;
                    mark(holders->of(holders->role, wanted.words[i]), &HeldWords::role, bit);
                    mark(holders->of(holders->note, wanted.words[i]), &HeldWords::note, bit);
                }
            }
            Stretch &part = stretches[size_t(s)];
            std::vector<Placed> fits;
            auto mark = std::lower_bound(markedPlaces.cbegin(), markedPlaces.cend(), begin);
            for (quint32 place = begin; place < end; ++place) {
                const bool marked = mark != markedPlaces.cend() && *mark == place;
                if (marked)
                    ++mark;
                if (quick && !marked && holders->listed[place]) {
                    // Neither marked nor of another table: what read() decides, from the small
                    // lists alone.
                    const bool sampled = holders->sample[place] != 0;
                    if (project.isSample ? !sampled : sampled && hasRealPeople)
                        continue;
                    const int score = scoreOf(held[place - begin]);
                    if (score < 7 || (leftOutFitting && (*leftOutFitting)[place]))
                        continue;
                    fits.push_back({ place, score + holders->points[place], false });
                    ++part.count;
                    if (keepFitting)
                        fitting[place] = 1;
                    continue;
                }
                // A person of another table is in no list: their own sets are read.
                const bool listed = walkHolders && people[place].words.get() == holders->table;
                const FitList::Outcome out = outcomeAt(place, listed ? &held[place - begin] : nullptr);
                if (out.score == FitList::doneFit) {
                    part.done.push_back(place);
                } else if (out.fits()) {
                    fits.push_back(placedOf(place, out));
                    ++part.count;
                    part.picked += out.picked ? 1 : 0;
                    if (keepFitting)
                        fitting[place] = 1;
                }
            }
            keepBest(fits, bestKept);
            part.best = std::move(fits);
        });
        std::vector<Placed> all;
        for (Stretch &part : stretches) {
            count += part.count;
            picked += part.picked;
            all.insert(all.end(), part.best.cbegin(), part.best.cend());
            done.insert(done.end(), part.done.cbegin(), part.done.cend());
        }
        // Each stretch's best come in order and the stretches in people order.
        keepBest(all, bestKept);
        keep(all, qsizetype(all.size()));
    }

    Pass pass;
    pass.fits = FitList(std::move(shared), std::move(best), count, picked);
    for (const quint32 place : done)
        pass.done.append(people[qsizetype(place)].contact);
    if (kept) {
        kept->project = project;
        kept->text = text;
        kept->allTags = allTags;
        kept->words = std::move(words);
        kept->fits = pass.fits;
        kept->done = std::move(done);
        kept->fitting = keepFitting ? fitting : std::vector<quint8>();
    }
    pass.fitting = std::move(fitting);
    return pass;
}
