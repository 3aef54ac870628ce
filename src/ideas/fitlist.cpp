#include "ideas/fitlist.h"

#include <algorithm>

namespace {

const std::vector<FitList::Entry> noEntries;

} // namespace

FitList::FitList(QList<ProjectFit> fits)
    : m_fits(std::move(fits))
{ }

FitList::FitList(std::shared_ptr<const Pass> pass, std::vector<Entry> entries, qsizetype picked)
    : m_pass(std::move(pass))
    , m_entries(std::make_shared<const std::vector<Entry>>(std::move(entries)))
    , m_picked(picked)
{ }

qsizetype FitList::size() const
{
    return m_pass ? qsizetype(m_entries->size()) : m_fits.size();
}

const std::vector<FitList::Entry> &FitList::entries() const
{
    return m_pass ? *m_entries : noEntries;
}

ProjectFit FitList::at(qsizetype index) const
{
    if (!m_pass)
        return m_fits.at(index);
    const Entry &made = (*m_entries)[size_t(index)];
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
    fit.picked = index < m_picked;
    return fit;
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
    return m_pass->run->people[(*m_entries)[size_t(index)].person].contact;
}

qsizetype FitList::indexOf(qint64 contactId) const
{
    for (qsizetype index = 0; index < size(); ++index) {
        if (contact(index).id == contactId)
            return index;
    }
    return -1;
}

bool operator==(const FitList &x, const FitList &y)
{
    if (x.size() != y.size())
        return false;
    const auto eachFit = [&x, &y] {
        for (qsizetype index = 0; index < x.size(); ++index) {
            if (!(x.at(index) == y.at(index)))
                return false;
        }
        return true;
    };
    if (!x.m_pass || !y.m_pass)
        return eachFit();
    if (x.m_entries == y.m_entries && x.m_pass == y.m_pass)
        return x.m_picked == y.m_picked;
    const FitList::Pass &a = *x.m_pass;
    const FitList::Pass &b = *y.m_pass;
    if (x.m_picked != y.m_picked || a.kind != b.kind || !(a.project == b.project))
        return false;
    const bool sameWords = a.words == b.words || *a.words == *b.words;
    const FitList::Run &p = *a.run;
    const FitList::Run &q = *b.run;
    // Digests of one making read the same words the same way, so only the moment and the record
    // are compared; a list of another making (a run without a cache) is compared fit by fit.
    bool sameReadings = sameWords;
    for (size_t index = 0; index < x.m_entries->size(); ++index) {
        const FitList::Entry &e = (*x.m_entries)[index];
        const FitList::Entry &f = (*y.m_entries)[index];
        if (e.score != f.score)
            return false;
        const PersonDigest &one = p.people[e.person];
        const PersonDigest &other = q.people[f.person];
        const FitList::Moment &m = p.moments[e.person];
        const FitList::Moment &n = q.moments[f.person];
        if (m.moment != n.moment || m.days != n.days)
            return false;
        const bool sameDigest
            = (&p == &q && e.person == f.person) || (one.made != 0 && one.made == other.made);
        if (!sameDigest) {
            if (!(one.contact == other.contact))
                return false;
            sameReadings = false;
        }
    }
    return sameReadings || eachFit();
}
