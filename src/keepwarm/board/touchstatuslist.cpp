/*
 * Keeps each status as a small entry that points to its person by position in m_people, so many
 * entries can share one list of people. The list is either given its people up front and filled
 * through appendAt, or takes in one person with each append. Full statuses are put together only
 * on reading. Positions go in unchecked, so each must fit m_people by the time it is read.
 */
#include "keepwarm/board/touchstatuslist.h"

#include <algorithm>

TouchStatusList::TouchStatusList(std::initializer_list<TouchStatus> statuses)
{
    for (const TouchStatus &status : statuses)
        append(status);
}

TouchStatusList::TouchStatusList(const QList<TouchStatus> &statuses)
{
    for (const TouchStatus &status : statuses)
        append(status);
}

TouchStatusList::TouchStatusList(QList<Contact> people)
    : m_people(std::move(people))
{ }

TouchStatus TouchStatusList::at(qsizetype index) const
{
    const Entry &entry = m_entries.at(index);
    return { m_people.at(entry.person), entry.lastTouch, entry.daysSince, entry.overdueBy };
}

std::optional<qint64> TouchStatusList::idAt(qsizetype index) const
{
    return m_people.at(m_entries.at(index).person).id;
}

const Contact &TouchStatusList::personAt(qsizetype index) const
{
    return m_people.at(m_entries.at(index).person);
}

qsizetype TouchStatusList::indexOfPerson(qint64 id) const
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        // A person without an id matches no number here.
        if (idAt(i) == id)
            return i;
    }
    return -1;
}

qsizetype TouchStatusList::indexOf(const TouchStatus &status) const
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const Entry &entry = m_entries.at(i);
        // The numbers and date go first, so the costlier comparison of whole contacts runs only
        // when they agree.
        if (entry.overdueBy == status.overdueBy && entry.daysSince == status.daysSince
            && entry.lastTouch == status.lastTouch && m_people.at(entry.person) == status.contact)
            return i;
    }
    return -1;
}

QList<TouchStatus> TouchStatusList::mid(qsizetype position, qsizetype length) const
{
    const qsizetype from = std::clamp<qsizetype>(position, 0, size());
    // A negative length means up to the end. With 10 entries, mid(8, 5) gives entries 8 and 9, and
    // mid(12, 3) gives none.
    const qsizetype to = length < 0 ? size() : std::min(size(), from + length);
    QList<TouchStatus> statuses;
    statuses.reserve(to - from);
    for (qsizetype i = from; i < to; ++i)
        statuses.append(at(i));
    return statuses;
}

void TouchStatusList::append(const TouchStatus &status)
{
    m_people.append(status.contact);
    appendAt(m_people.size() - 1, status);
}

void TouchStatusList::appendAt(qsizetype position, const TouchStatus &status)
{
    m_entries.append({ position, status.lastTouch, status.daysSince, status.overdueBy });
}

void TouchStatusList::appendAt(const PlacedTouchStatus &status)
{
    m_entries.append({ status.person, status.lastTouch, status.daysSince, status.overdueBy });
}

void TouchStatusList::removeLast()
{
    // The person stays in m_people, so the positions other entries hold remain right. The list
    // must not be empty.
    m_entries.removeLast();
}

void TouchStatusList::clear()
{
    m_entries.clear();
    m_people.clear();
}

void TouchStatusList::squeeze()
{
    m_entries.squeeze();
}

bool operator==(const TouchStatusList &x, const TouchStatusList &y)
{
    if (x.size() != y.size())
        return false;
    for (qsizetype i = 0; i < x.size(); ++i) {
        // Compares the statuses read out, not positions, so lists with differently ordered people
        // can be equal.
        if (x.at(i) != y.at(i))
            return false;
    }
    return true;
}
