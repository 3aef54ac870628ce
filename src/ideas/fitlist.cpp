/*
 * Answers questions about one project's ranked fits by deciding people again against a shared pass
 * instead of storing each fit whole. With a pass, an index goes through entry() to a place and
 * score, and made() turns those into a full fit; without one, the ready fits are read directly and
 * m_best stays null. Pass::outcome() is the decision behind the full ordering, the lookups by
 * contact and the comparison of runs, so their answers agree. Copies share the pass, the best
 * entries and the full ordering, which is built late under a once flag.
 */
#include "ideas/fitlist.h"

#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <mutex>
#include <utility>

namespace {

// best() returns a reference, so a list without a pass needs an empty vector that outlives the
// call.
const std::vector<FitList::Entry> noEntries;

// The people of two runs told apart by id: each pair holds a person's places in the one run and
// the other (or -1), for everyone whose digest or moment is not the same in both. Both runs hold
// their people in id order.
using Differing = std::vector<std::pair<qint32, qint32>>;

// Walks both runs in step, like a merge, so it takes one pass over each but relies on ids rising
// in both. With ids 1, 3 against 1, 2, 3 and equal digests and moments, the result is the single
// pair (-1, 1).
Differing differingPeople(const FitList::Run &a, const FitList::Run &b)
{
    Differing out;
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.people.size() || j < b.people.size()) {
        if (j == b.people.size() || (i < a.people.size() && a.people[i].id < b.people[j].id)) {
            out.emplace_back(qint32(i++), -1);
        } else if (i == a.people.size() || b.people[j].id < a.people[i].id) {
            out.emplace_back(-1, qint32(j++));
        } else {
            const PersonDigest &one = a.people[i];
            const PersonDigest &other = b.people[j];
            // A digest whose made is 0 counts as different even from another 0, so such a person
            // is decided again rather than assumed equal.
            if (one.made == 0 || one.made != other.made || !(a.moments[size_t(i)] == b.moments[size_t(j)]))
                out.emplace_back(qint32(i), qint32(j));
            ++i;
            ++j;
        }
    }
    return out;
}

// Lists of two runs are compared pass by pass: the people who differ are found once for the pair.
std::shared_ptr<const Differing> differingOf(
    const std::shared_ptr<const FitList::Run> &a, const std::shared_ptr<const FitList::Run> &b)
{
    // Remembers just the latest pair, in the order given: asking for (b, a) after (a, b) works the
    // walk out again. The weak pointers keep the cache from holding old runs in memory, and an
    // expired one locks to null, so a new run at a reused address is not mistaken for the old.
    struct Last
    {
        QMutex mutex;
        std::weak_ptr<const FitList::Run> a;
        std::weak_ptr<const FitList::Run> b;
        std::shared_ptr<const Differing> differing;
    };
    static Last last;
    // Held during the walk too, so threads comparing lists of the same two runs wait for one
    // result instead of each computing it.
    QMutexLocker lock(&last.mutex);
    if (last.differing && last.a.lock() == a && last.b.lock() == b)
        return last.differing;
    last.a = a;
    last.b = b;
    last.differing = std::make_shared<const Differing>(differingPeople(*a, *b));
    return last.differing;
}

} // namespace

// Held through a shared pointer because a once flag cannot be copied, and so that the work done
// through one copy of a list serves the others.
struct FitList::Complete
{
    std::once_flag once;
    std::vector<Entry> entries;
};

FitList::Outcome FitList::Pass::outcome(qsizetype place) const
{
    const PersonDigest &person = run->people[place];
    Outcome out = read(place, [&] { return TextReading::score(words->concepts, wanted, person); });
    // The other pass is asked last, and just for a fit it could remove. It is given the same
    // place, so both passes must number the people alike. A done outcome stays done, as it does
    // not count as a fit.
    if (leftOutBy && out.fits() && !out.picked && leftOutBy->outcome(place).fits())
        out.score = noFit;
    return out;
}

bool FitList::Pass::readsAs(const Pass &other) const
{
    // The wanted ids are not compared, as they belong to a run's own table of words; the words
    // themselves are compared below.
    if (kind != other.kind || !(project == other.project) || hasRealPeople != other.hasRealPeople
        || marks != other.marks || bool(leftOutBy) != bool(other.leftOutBy))
        return false;
    // Shared words settle this by pointer; otherwise both must be present and equal in value.
    if (words != other.words && !(words && other.words && *words == *other.words))
        return false;
    return !leftOutBy || leftOutBy == other.leftOutBy || leftOutBy->readsAs(*other.leftOutBy);
}

void FitList::placeInOrder(std::vector<Placed> &fits)
{
    if (fits.size() < 2)
        return;
    // A pass finds its fits in people order and scores span a few dozen points, so a counting sort
    // by (picked, score) keeps people order among equals without comparing tens of thousands of
    // fits with one another.
    qint32 low = fits.front().score;
    qint32 high = low;
    bool inPeopleOrder = true;
    for (size_t at = 0; at < fits.size(); ++at) {
        low = std::min(low, fits[at].score);
        high = std::max(high, fits[at].score);
        if (at > 0 && fits[at - 1].person >= fits[at].person)
            inPeopleOrder = false;
    }
    // Widened before subtracting so that far apart scores cannot overflow. The limit of 4096
    // bounds the slot table, and fits out of people order need the full comparison because
    // counting keeps whatever order they came in.
    const qint64 span = qint64(high) - low + 1;
    if (!inPeopleOrder || span > 4096) {
        std::sort(fits.begin(), fits.end(), comesBefore);
        return;
    }
    // Picked fits take the first span of slots, the others the second; higher scores first in each.
    const auto slot
        = [high, span](const Placed &fit) { return size_t((fit.picked ? 0 : span) + (high - fit.score)); };
    // With scores from 7 to 12 the span is 6: a picked 12 gets slot 0, an unpicked 12 slot 6 and
    // an unpicked 7 slot 11. Counts go one slot higher, hence the extra element, so the running
    // sum leaves in each slot the number of fits before it.
    std::vector<size_t> starts(size_t(2 * span) + 1, 0);
    for (const Placed &fit : fits)
        ++starts[slot(fit) + 1];
    for (size_t at = 1; at < starts.size(); ++at)
        starts[at] += starts[at - 1];
    // Each slot's start moves on as it is used, so equal fits land in the order they were read.
    std::vector<Placed> out(fits.size());
    for (const Placed &fit : fits)
        out[starts[slot(fit)]++] = fit;
    fits = std::move(out);
}

// m_count is declared before m_fits and so is set first, while the argument still holds its fits.
FitList::FitList(QList<ProjectFit> fits)
    : m_count(fits.size())
    , m_fits(std::move(fits))
{ }

// The best entries must be the exact start of the full order, and count must match what the pass
// finds, since entry() uses one index for both vectors. The count is raised to the number of best
// entries if it is lower.
FitList::FitList(std::shared_ptr<const Pass> pass, std::vector<Entry> best, qsizetype count, qsizetype picked)
    : m_pass(std::move(pass))
    , m_best(std::make_shared<const std::vector<Entry>>(std::move(best)))
    , m_count(std::max(count, qsizetype(m_best->size())))
    , m_picked(picked)
{
    // Without a Complete, entries() takes the best entries as the whole list.
    if (m_count > qsizetype(m_best->size()))
        m_complete = std::make_shared<Complete>();
}

qsizetype FitList::size() const
{
    return m_count;
}

const std::vector<FitList::Entry> &FitList::best() const
{
    return m_pass ? *m_best : noEntries;
}

const std::vector<FitList::Entry> &FitList::entries() const
{
    if (!m_complete)
        return *m_best;
    // Concurrent readers wait here until the first has filled the entries. Moment points are added
    // after the outcome, so they affect the order but never whether someone fits.
    std::call_once(m_complete->once, [this] {
        const Pass &pass = *m_pass;
        const Run &run = *pass.run;
        std::vector<Placed> fits;
        fits.reserve(size_t(m_count));
        for (qsizetype place = 0; place < run.people.size(); ++place) {
            const Outcome out = pass.outcome(place);
            if (out.fits())
                fits.push_back(
                    { quint32(place), out.score + run.moments[size_t(place)].points(), out.picked });
        }
        placeInOrder(fits);
        std::vector<Entry> &entries = m_complete->entries;
        entries.reserve(fits.size());
        for (const Placed &fit : fits)
            entries.push_back({ fit.person, fit.score });
    });
    return m_complete->entries;
}

// With 20 best entries out of 300, index 19 is read at once, while index 20 makes entries() decide
// everyone in the run. The index is not checked.
const FitList::Entry &FitList::entry(qsizetype index) const
{
    return index < qsizetype(m_best->size()) ? (*m_best)[size_t(index)] : entries()[size_t(index)];
}

// The score is taken as given, moment points included, and must not have them added again; the
// reasons are read afresh and then get the moment.
ProjectFit FitList::made(const Entry &made, bool picked) const
{
    const Run &run = *m_pass->run;
    const PersonDigest &person = run.people[made.person];
    // The reasons as the run read them: the same digest against the same words.
    const FitReasons::Words &words = *m_pass->words;
    ProjectFit fit;
    fit.project = m_pass->project;
    fit.contact = person.contact;
    fit.why = FitReasons::read(
        m_pass->words, TextReading::offer(words.concepts, words.keywords, m_pass->wanted, person));
    const Moment &moment = run.moments[made.person];
    fit.why.setMoment(moment.moment, moment.days);
    fit.score = made.score;
    fit.kind = m_pass->kind;
    fit.picked = picked;
    return fit;
}

ProjectFit FitList::at(qsizetype index) const
{
    if (!m_pass)
        return m_fits.at(index);
    // An entry does not store whether it was picked; picked fits come first, so its index tells.
    return made(entry(index), index < m_picked);
}

QList<ProjectFit> FitList::written(qsizetype count) const
{
    const qsizetype n = count < 0 ? size() : std::min(count, size());
    if (!m_pass)
        return m_fits.first(n);
    QList<ProjectFit> fits;
    fits.reserve(n);
    for (qsizetype index = 0; index < n; ++index)
        fits.append(at(index));
    return fits;
}

const Contact &FitList::contact(qsizetype index) const
{
    if (!m_pass)
        return m_fits.at(index).contact.get();
    // The reference points into the run's people, which the pass keeps alive. No fit is made, but
    // an index past the best still works out the full order.
    return m_pass->run->people[entry(index).person].contact;
}

// Needs a pass, so callers deal with ready fits first. The binary search goes by the digest's id,
// and each hit must also match the contact's own id; without id order everyone is looked at.
std::vector<quint32> FitList::placesOf(qint64 contactId) const
{
    std::vector<quint32> places;
    const QList<PersonDigest> &people = m_pass->run->people;
    const auto is = [contactId](const PersonDigest &person) { return person.contact.id == contactId; };
    if (m_pass->run->inIdOrder) {
        auto at = std::lower_bound(people.cbegin(), people.cend(), contactId,
            [](const PersonDigest &person, qint64 id) { return person.id < id; });
        for (; at != people.cend() && at->id == contactId; ++at) {
            if (is(*at))
                places.push_back(quint32(at - people.cbegin()));
        }
        return places;
    }
    for (qsizetype place = 0; place < people.size(); ++place) {
        if (is(people[place]))
            places.push_back(quint32(place));
    }
    return places;
}

QList<ProjectFit> FitList::fitsOf(qint64 contactId) const
{
    QList<ProjectFit> result;
    if (!m_pass) {
        for (const ProjectFit &fit : m_fits) {
            if (fit.contact->id == contactId)
                result.append(fit);
        }
        return result;
    }
    std::vector<Placed> fits;
    for (const quint32 place : placesOf(contactId)) {
        const Outcome out = m_pass->outcome(place);
        if (out.fits())
            fits.push_back({ place, out.score + m_pass->run->moments[place].points(), out.picked });
    }
    // The same order as the whole list, so several fits of one person come out as they stand
    // there.
    std::sort(fits.begin(), fits.end(), comesBefore);
    for (const Placed &fit : fits)
        result.append(made({ fit.person, fit.score }, fit.picked));
    return result;
}

bool FitList::contains(qint64 contactId) const
{
    if (!m_pass) {
        return std::any_of(m_fits.cbegin(), m_fits.cend(),
            [contactId](const ProjectFit &fit) { return fit.contact->id == contactId; });
    }
    const std::vector<quint32> places = placesOf(contactId);
    return std::any_of(
        places.cbegin(), places.cend(), [this](quint32 place) { return m_pass->outcome(place).fits(); });
}

qsizetype FitList::indexOf(qint64 contactId) const
{
    if (!m_pass) {
        for (qsizetype index = 0; index < size(); ++index) {
            if (contact(index).id == contactId)
                return index;
        }
        return -1;
    }
    // Settles the common miss from the person's digest, so that someone without a fit does not
    // cause the full order to be built.
    if (!contains(contactId))
        return -1;
    const std::vector<quint32> places = placesOf(contactId);
    const auto find = [&places](const std::vector<Entry> &entries) -> qsizetype {
        for (size_t index = 0; index < entries.size(); ++index) {
            if (std::find(places.cbegin(), places.cend(), entries[index].person) != places.cend())
                return qsizetype(index);
        }
        return -1;
    };
    const qsizetype inBest = find(*m_best);
    return inBest >= 0 ? inBest : find(entries());
}

bool operator==(const FitList &x, const FitList &y)
{
    if (x.size() != y.size())
        return false;
    // The costly way: makes every pair of fits until two differ, and may build the full order of
    // both lists.
    const auto eachFit = [&x, &y] {
        for (qsizetype index = 0; index < x.size(); ++index) {
            if (!(x.at(index) == y.at(index)))
                return false;
        }
        return true;
    };
    if (!x.m_pass || !y.m_pass)
        return eachFit();
    if (x.m_best == y.m_best && x.m_pass == y.m_pass)
        return x.m_picked == y.m_picked;
    const FitList::Pass &a = *x.m_pass;
    const FitList::Pass &b = *y.m_pass;
    if (x.m_picked != y.m_picked || a.kind != b.kind || !(a.project == b.project))
        return false;
    // The best fits first: most lists that differ differ there.
    const size_t both = std::min(x.m_best->size(), y.m_best->size());
    for (size_t index = 0; index < both; ++index) {
        const FitList::Entry &e = (*x.m_best)[index];
        const FitList::Entry &f = (*y.m_best)[index];
        // Ids are compared rather than places, because one person more in a run shifts the places
        // of those after.
        if (e.score != f.score || a.run->people[e.person].id != b.run->people[f.person].id)
            return false;
    }
    // The shortcut below needs passes that decide alike and runs that can be walked by id;
    // otherwise the fits themselves are compared.
    if (!a.readsAs(b) || !a.run->inIdOrder || !b.run->inIdOrder)
        return eachFit();
    if (a.run == b.run)
        return true;
    // Passes that read alike decide a person of the same digest and moment alike, and both runs
    // place their people in id order: the lists are the same when everyone who differs between
    // the runs has the same fit in both, or none.
    const std::shared_ptr<const Differing> differing = differingOf(a.run, b.run);
    for (const auto &[i, j] : *differing) {
        // A person absent from one run gets the default outcome, no fit, so they matter just when
        // they fit in the other.
        const FitList::Outcome one = i >= 0 ? a.outcome(i) : FitList::Outcome();
        const FitList::Outcome other = j >= 0 ? b.outcome(j) : FitList::Outcome();
        if (one.fits() != other.fits())
            return false;
        if (!one.fits())
            continue;
        // Both sides fit here, so neither place is -1 and the conversion to unsigned holds. The
        // fits are made whole because a changed digest can keep its score yet alter the contact or
        // the reasons.
        const FitList::Entry e { quint32(i), one.score + a.run->moments[size_t(i)].points() };
        const FitList::Entry f { quint32(j), other.score + b.run->moments[size_t(j)].points() };
        if (one.picked != other.picked || !(x.made(e, one.picked) == y.made(f, other.picked)))
            return false;
    }
    return true;
}
