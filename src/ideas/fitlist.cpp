#include "ideas/fitlist.h"

#include <algorithm>

FitList::FitList(QList<ProjectFit> fits)
    : m_fits(std::move(fits))
{ }

FitList::FitList(std::shared_ptr<const Pass> pass, std::vector<Entry> entries)
    : m_pass(std::move(pass))
    , m_entries(std::make_shared<const std::vector<Entry>>(std::move(entries)))
{ }

qsizetype FitList::size() const
{
    return m_pass ? qsizetype(m_entries->size()) : m_fits.size();
}

const FitList::Entry *FitList::entry(qsizetype index) const
{
    return m_pass ? &(*m_entries)[size_t(index)] : nullptr;
}

FitReasons FitList::reasons(const Entry &entry) const
{
    FitReasons why(m_pass->table, entry.first, entry.count);
    why.setMoment(entry.moment, entry.days);
    return why;
}

ProjectFit FitList::at(qsizetype index) const
{
    if (!m_pass)
        return m_fits.at(index);
    const Entry &made = (*m_entries)[size_t(index)];
    ProjectFit fit;
    fit.project = m_pass->project;
    fit.contact = (*m_pass->people)[made.person];
    fit.why = reasons(made);
    fit.score = made.score;
    fit.kind = m_pass->kind;
    fit.picked = made.picked;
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
    return (*m_pass->people)[(*m_entries)[size_t(index)].person].get();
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
    if (!x.m_pass || !y.m_pass) {
        for (qsizetype index = 0; index < x.size(); ++index) {
            if (!(x.at(index) == y.at(index)))
                return false;
        }
        return true;
    }
    if (x.m_entries == y.m_entries && x.m_pass == y.m_pass)
        return true;
    const FitList::Pass &a = *x.m_pass;
    const FitList::Pass &b = *y.m_pass;
    if (a.kind != b.kind || !(a.project == b.project))
        return false;
    const bool sameTable = a.table == b.table;
    const bool sameWords = sameTable || a.table->words == b.table->words
        || (a.table->words && b.table->words && *a.table->words == *b.table->words);
    const bool samePeople = a.people == b.people;
    for (size_t index = 0; index < x.m_entries->size(); ++index) {
        const FitList::Entry &p = (*x.m_entries)[index];
        const FitList::Entry &q = (*y.m_entries)[index];
        if (p.score != q.score || p.picked != q.picked || p.moment != q.moment || p.days != q.days
            || p.count != q.count || (p.count > 0 && !sameWords))
            return false;
        if (!(samePeople && p.person == q.person) && !((*a.people)[p.person] == (*b.people)[q.person]))
            return false;
        if (!(sameTable && p.first == q.first)
            && !std::equal(a.table->codes.cbegin() + p.first, a.table->codes.cbegin() + p.first + p.count,
                b.table->codes.cbegin() + q.first))
            return false;
    }
    return true;
}
