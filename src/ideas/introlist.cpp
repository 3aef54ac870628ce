/*
 * Serves introductions by position from a shared constant source, so copying a list copies only a
 * pointer. Ideas already made are held in MadeIdeas, while other sources may make each one when it
 * is read. Both constructors drop an empty source, so an empty list has none and its size is zero.
 */
#include "ideas/introlist.h"

#include <QHash>

namespace {

// Ideas made beforehand, held as they are.
class MadeIdeas final : public IntroList::Source
{
public:
    explicit MadeIdeas(QList<IntroIdea> ideas)
        : m_ideas(std::move(ideas))
    { }
    qsizetype size() const override { return m_ideas.size(); }
    IntroIdea at(qsizetype index) const override { return m_ideas.at(index); }
    bool names(qsizetype index, qint64 contactId) const override
    {
        const IntroIdea &idea = m_ideas.at(index);
        // A missing person, or one whose record has no id, matches nobody.
        return (idea.a && idea.a->id == contactId) || (idea.b && idea.b->id == contactId);
    }
    std::pair<std::optional<qint64>, std::optional<qint64>> people(qsizetype index) const override
    {
        const IntroIdea &idea = m_ideas.at(index);
        return { idea.a ? idea.a->id : std::nullopt, idea.b ? idea.b->id : std::nullopt };
    }

private:
    QList<IntroIdea> m_ideas;
};

} // namespace

// This fallback makes the whole idea just to read two ids; MadeIdeas overrides it to read them
// from the idea it holds.
std::pair<std::optional<qint64>, std::optional<qint64>> IntroList::Source::people(qsizetype index) const
{
    const IntroIdea idea = at(index);
    return { idea.a ? idea.a->id : std::nullopt, idea.b ? idea.b->id : std::nullopt };
}

// An idea is kept while at least one wanted person in it has room, and counts only towards those
// who do. With perPerson 1 and people 1 and 2 wanted, the ideas 1-3 and 1-2 are both kept: the
// first fills person 1, the second still has room for person 2.
QList<qsizetype> IntroList::Source::naming(const QSet<qint64> &contactIds, qsizetype perPerson) const
{
    QList<qsizetype> positions;
    if (contactIds.isEmpty() || perPerson == 0)
        return positions;
    QHash<qint64, qsizetype> counts;
    const auto hasRoom = [&](const std::optional<qint64> &id) {
        return id && contactIds.contains(*id) && (perPerson < 0 || counts.value(*id) < perPerson);
    };
    for (qsizetype i = 0; i < size(); ++i) {
        const auto [a, b] = people(i);
        const bool namesA = hasRoom(a);
        // An idea with the same id on both sides counts once for that person.
        const bool namesB = b != a && hasRoom(b);
        if (!namesA && !namesB)
            continue;
        positions.append(i);
        if (namesA)
            ++counts[*a];
        if (namesB)
            ++counts[*b];
    }
    return positions;
}

IntroList::IntroList(QList<IntroIdea> ideas)
{
    if (!ideas.isEmpty())
        m_source = std::make_shared<const MadeIdeas>(std::move(ideas));
}

IntroList::IntroList(std::shared_ptr<const Source> source)
{
    if (source && source->size() > 0)
        m_source = std::move(source);
}

IntroIdea IntroList::at(qsizetype index) const
{
    // The check runs only in debug builds, so callers must keep the index within size(); an empty
    // list has no source to read.
    Q_ASSERT(m_source && index >= 0 && index < m_source->size());
    return m_source->at(index);
}

bool IntroList::names(qsizetype index, std::optional<qint64> contactId) const
{
    return contactId && m_source->names(index, *contactId);
}

QList<IntroIdea> IntroList::toList() const
{
    QList<IntroIdea> ideas;
    ideas.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        ideas.append(at(i));
    return ideas;
}

// The list gets a new source instead of changing the old one, so copies taken earlier keep their
// ideas.
void IntroList::append(const IntroIdea &idea)
{
    QList<IntroIdea> ideas = toList();
    ideas.append(idea);
    *this = IntroList(std::move(ideas));
}

bool operator==(const IntroList &x, const IntroList &y)
{
    // Copies of one list, and two empty lists, are equal without making an idea. Other lists of
    // equal size are made and compared position by position, so order matters.
    if (x.m_source == y.m_source)
        return true;
    if (x.size() != y.size())
        return false;
    for (qsizetype i = 0; i < x.size(); ++i) {
        if (!(x.at(i) == y.at(i)))
            return false;
    }
    return true;
}
