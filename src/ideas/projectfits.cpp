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

constexpr qint32 noFit = -1;
constexpr qint32 doneFit = -2;

// One person's outcome in a pass: no fit, already asked (or invited), or a fit's score before
// what the moment adds.
struct Outcome
{
    qint32 score = noFit;
    bool picked = false;
};

// A fit while a pass places it.
struct Placed
{
    quint32 person = 0;
    qint32 score = 0;
    bool picked = false;
};

// Best first: picked before the rest, then by score, people order kept among equals.
bool comesBefore(const Placed &a, const Placed &b)
{
    if (a.picked != b.picked)
        return a.picked;
    if (a.score != b.score)
        return a.score > b.score;
    return a.person < b.person;
}

// The fits in the order comesBefore() gives. A pass finds them in people order and scores span a
// few dozen points, so a counting sort by (picked, score) keeps people order among equals without
// comparing a pass's tens of thousands of fits with one another.
void placeInOrder(std::vector<Placed> &fits)
{
    if (fits.size() < 2)
        return;
    qint32 low = fits.front().score;
    qint32 high = low;
    bool inPeopleOrder = true;
    for (size_t at = 0; at < fits.size(); ++at) {
        low = std::min(low, fits[at].score);
        high = std::max(high, fits[at].score);
        if (at > 0 && fits[at - 1].person >= fits[at].person)
            inPeopleOrder = false;
    }
    const qint64 span = qint64(high) - low + 1;
    if (!inPeopleOrder || span > 4096) {
        std::sort(fits.begin(), fits.end(), comesBefore);
        return;
    }
    // Picked fits take the first span of slots, the others the second; higher scores first in each.
    const auto slot
        = [high, span](const Placed &fit) { return size_t((fit.picked ? 0 : span) + (high - fit.score)); };
    std::vector<size_t> starts(size_t(2 * span) + 1, 0);
    for (const Placed &fit : fits)
        ++starts[slot(fit) + 1];
    for (size_t at = 1; at < starts.size(); ++at)
        starts[at] += starts[at - 1];
    std::vector<Placed> out(fits.size());
    for (const Placed &fit : fits)
        out[starts[slot(fit)]++] = fit;
    fits = std::move(out);
}

std::vector<Placed> merged(const std::vector<Placed> &a, const std::vector<Placed> &b)
{
    std::vector<Placed> out;
    out.reserve(a.size() + b.size());
    std::merge(a.cbegin(), a.cend(), b.cbegin(), b.cend(), std::back_inserter(out), comesBefore);
    return out;
}

// The fits in their order from the fits in the order of their scores before the moment: the
// moment adds the same points to everyone it adds any to, so the two groups keep their order and
// are merged.
std::vector<Placed> withMoment(
    const std::vector<Placed> &unmoved, const std::vector<FitList::Moment> &moments)
{
    std::vector<Placed> none;
    std::vector<Placed> due;
    for (Placed fit : unmoved) {
        const int points = moments[fit.person].points();
        if (points == 0) {
            none.push_back(fit);
        } else {
            fit.score += points;
            due.push_back(fit);
        }
    }
    return due.empty() ? none : merged(none, due);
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
QHash<qint64, const IdeaMark *> marksOf(
    const QHash<QString, IdeaMark> &marks, ProjectFit::Kind kind, qint64 projectId)
{
    const QString prefix = ProjectFit::makeKey(kind, projectId, 0).chopped(1);
    QHash<qint64, const IdeaMark *> result;
    for (auto it = marks.cbegin(); it != marks.cend(); ++it) {
        const QString &key = it.key();
        if (!key.startsWith(prefix))
            continue;
        bool ok = false;
        const qint64 contactId = QStringView(key).sliced(prefix.size()).toLongLong(&ok);
        if (ok && ProjectFit::makeKey(kind, projectId, contactId) == key)
            result.insert(contactId, &it.value());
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

    bool gathered = false;
    const WordTable *table = nullptr;
    std::vector<qint32> slots; // by word id: the word's place in the lists below, or -1
    // By slot, the places of the people who hold the word, ascending.
    std::vector<std::vector<quint32>> tags, inferred, role, note;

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
        for (qsizetype index = 0; index < people->size(); ++index) {
            const PersonDigest &person = (*people)[index];
            if (person.words.get() != table)
                continue;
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
        // Whether the moment gives everyone who stayed the points it gave them in the last run.
        since->samePoints = kept->run && kept->run->moments.size() == since->now.size();
        for (size_t place = 0; since->samePoints && place < since->now.size(); ++place) {
            const qint32 now = since->now[place];
            if (now >= 0 && kept->run->moments[place].points() != run->moments[size_t(now)].points())
                since->samePoints = false;
        }
    }
    Holders holders;
    holders.people = &run->people;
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
        Pass asks = forProject(sharedProject, askText, allTags, run, marks, hasRealPeople,
            ProjectFit::Kind::ask, keptPass(QStringLiteral("ask:")), changes, &holders);
        result.asked.insert(id, asks.done);
        if (project.isEvent) {
            const Pass invites
                = forProject(sharedProject, inviteTextOf(project), allTags, run, marks, hasRealPeople,
                    ProjectFit::Kind::invite, keptPass(QStringLiteral("invite:")), changes, &holders);
            result.invites.insert(id, invites.fits);
            result.invited.insert(id, invites.done);
            QSet<qint64> invitees;
            for (qsizetype index = 0; index < invites.fits.size(); ++index)
                invitees.insert(invites.fits.contactId(index).value_or(0));
            asks.fits = asks.fits.filtered([&invitees](const Contact &contact, bool picked) {
                return picked || !invitees.contains(contact.id.value_or(0));
            });
        }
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
    const Since *since, Holders *holders)
{
    const Project &project = sharedProject.get();
    const QList<PersonDigest> &people = run->people;
    Pass pass;
    const bool sameWords = kept && kept->words && kept->text == text && kept->allTags == allTags;
    const FitList::Pass *last = kept ? kept->fits.pass().get() : nullptr;
    const bool sameInputs = sameWords && since && last && last->run == since->last && kept->project == project
        && kept->hasRealPeople == hasRealPeople && (kept->marks.isSharedWith(marks) || kept->marks == marks);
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
    const OrderedMap &concepts = words->concepts;
    const TextReading::Wanted &wanted = shared->wanted;
    // The marks on this pass's fits by person, read once instead of a key made for everyone.
    const QHash<qint64, const IdeaMark *> passMarks = marksOf(marks, kind, *project.id);

    const auto read = [&](qsizetype index, const HeldWords *held) {
        const PersonDigest &person = people[index];
        Outcome out;
        const auto mark = passMarks.constFind(person.id);
        const bool marked = mark != passMarks.cend();
        if (marked && mark.value()->state == IdeaMark::State::done) {
            out.score = doneFit;
            return out;
        }
        if (marked && mark.value()->state == IdeaMark::State::picked) {
            out.picked = true;
        } else {
            if (project.isSample && !person.contact.isSample)
                return out;
            if (!project.isSample && person.contact.isSample && hasRealPeople)
                return out;
            if (marked)
                return out;
        }
        const int score = held ? scoreOf(*held) : TextReading::score(concepts, wanted, person);
        if (score >= 7 || out.picked)
            out.score = score;
        return out;
    };

    // Each person to read is read on the engine's threads into their own slot; the fits are then
    // placed in people order.
    const qsizetype toRead = sameInputs ? qsizetype(since->changed.size()) : people.size();
    const auto personAt = [&](qsizetype k) { return sameInputs ? since->changed[size_t(k)] : k; };
    std::vector<Outcome> outcomes(static_cast<size_t>(toRead));
    // A pass that reads everyone (or most) walks the lists of the people who hold its words, in
    // stretches of people, instead of looking each word up in each person's sets.
    const bool byHolders = holders && !sameInputs && concepts.count() <= bitsInHeld
        && qsizetype(wanted.words.size()) <= bitsInHeld;
    if (byHolders)
        holders->gather();
    const auto listsHold = [&](const std::vector<WordTable::Id> &ids) {
        return std::all_of(ids.cbegin(), ids.cend(),
            [&](WordTable::Id id) { return id == WordTable::none || holders->of(holders->note, id); });
    };
    if (byHolders && holders->table && !people.isEmpty() && holders->table == people.first().words.get()
        && listsHold(wanted.concepts) && listsHold(wanted.words)) {
        constexpr qsizetype stretch = 2048;
        const qsizetype stretches = (toRead + stretch - 1) / stretch;
        parallelFor(stretches, [&](qsizetype s) {
            const auto begin = quint32(s * stretch);
            const auto end = quint32(std::min(toRead, (s + 1) * stretch));
            std::vector<HeldWords> held(end - begin);
            const auto mark = [&](const std::vector<quint32> *list, quint32 HeldWords::*field, quint32 bit) {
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
            for (quint32 index = begin; index < end; ++index) {
                // A person of another table is in no list: their own sets are read.
                const bool listed = people[index].words.get() == holders->table;
                outcomes[index] = read(index, listed ? &held[index - begin] : nullptr);
            }
        });
    } else {
        parallelFor(toRead, [&](qsizetype k) { outcomes[size_t(k)] = read(personAt(k), nullptr); });
    }

    std::vector<Placed> fresh;
    std::vector<quint32> done;
    for (qsizetype k = 0; k < toRead; ++k) {
        const Outcome &out = outcomes[size_t(k)];
        const auto person = quint32(personAt(k));
        if (out.score == doneFit)
            done.push_back(person);
        else if (out.score != noFit)
            fresh.push_back({ person, out.score, out.picked });
    }
    outcomes = {};

    std::vector<Placed> ordered;
    if (sameInputs) {
        const std::vector<FitList::Entry> &entries = kept->fits.entries();
        const qsizetype lastPicked = kept->fits.picked();
        if (since->samePoints) {
            // The moment gives everyone who stayed the points it gave them last time: the last
            // run's fits of unchanged people keep their order as they are, and the people read
            // again are merged in.
            std::vector<Placed> stayed;
            stayed.reserve(entries.size());
            for (size_t at = 0; at < entries.size(); ++at) {
                const qint32 now = since->now[entries[at].person];
                if (now >= 0)
                    stayed.push_back({ quint32(now), entries[at].score, qsizetype(at) < lastPicked });
            }
            for (Placed &fit : fresh)
                fit.score += run->moments[fit.person].points();
            placeInOrder(fresh);
            ordered = merged(stayed, fresh);
        } else {
            // The last run's moment is taken off the scores of unchanged people, which leaves two
            // groups in order; they and the people read again are merged before this moment's
            // points are added.
            const std::vector<FitList::Moment> &lastMoments = last->run->moments;
            std::vector<Placed> wasDue;
            std::vector<Placed> wasNot;
            for (size_t at = 0; at < entries.size(); ++at) {
                const FitList::Entry &entry = entries[at];
                const qint32 now = since->now[entry.person];
                if (now < 0)
                    continue;
                const int points = lastMoments[entry.person].points();
                (points ? wasDue : wasNot)
                    .push_back({ quint32(now), entry.score - points, qsizetype(at) < lastPicked });
            }
            placeInOrder(fresh);
            ordered = withMoment(merged(merged(wasNot, wasDue), fresh), run->moments);
        }
        std::vector<quint32> stayed;
        for (const quint32 place : kept->done) {
            if (since->now[place] >= 0)
                stayed.push_back(quint32(since->now[place]));
        }
        std::vector<quint32> all;
        std::merge(stayed.cbegin(), stayed.cend(), done.cbegin(), done.cend(), std::back_inserter(all));
        done = std::move(all);
    } else {
        // Ordering the scores with what the moment adds is the same as merging the two groups:
        // the order is one total order either way.
        for (Placed &fit : fresh)
            fit.score += run->moments[fit.person].points();
        placeInOrder(fresh);
        ordered = std::move(fresh);
    }
    fresh = {};

    std::vector<FitList::Entry> entries;
    entries.reserve(ordered.size());
    qsizetype picked = 0;
    for (const Placed &fit : ordered) {
        entries.push_back({ fit.person, fit.score });
        picked += fit.picked ? 1 : 0;
    }
    pass.fits = FitList(std::move(shared), std::move(entries), picked);
    for (const quint32 place : done)
        pass.done.append(people[qsizetype(place)].contact);
    if (kept) {
        kept->project = project;
        kept->text = text;
        kept->hasRealPeople = hasRealPeople;
        kept->marks = marks;
        kept->allTags = allTags;
        kept->words = std::move(words);
        kept->fits = pass.fits;
        kept->done = std::move(done);
    }
    return pass;
}
