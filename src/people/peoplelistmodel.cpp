/*
 * Keeps a flat list of rows in step with successive lists of people. setPeople decides how much of
 * a new list to show at once, showPeople turns that much into row edits or a reset, and addPart
 * appends the rest from queued turns until m_coming is empty. m_rows maps a person's key to a row
 * and is what rowOf, indexOf and setDropTarget look up, so a change to m_people has to be followed
 * by a matching change to m_rows.
 */
#include "people/peoplelistmodel.h"

#include "people/peoplelist.h"

#include <QSet>

#include <algorithm>
#include <utility>

PeopleListModel::PeopleListModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

int PeopleListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a row has no children, so only the root reports a count.
    return parent.isValid() ? 0 : static_cast<int>(m_people.size());
}

QVariant PeopleListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Contact &contact = m_people.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return contact.fullName();
    case Qt::AccessibleDescriptionRole:
    case ContextLineRole:
        return PeopleList::contextLine(contact);
    case IdRole:
        return keyOf(contact);
    case DropTargetRole:
        // Without the first test a person without an id would equal an unset target, since two
        // empty optionals compare equal.
        return m_dropTarget && contact.id == m_dropTarget;
    default:
        return {};
    }
}

Qt::ItemFlags PeopleListModel::flags(const QModelIndex &index) const
{
    // The root index accepts drops as well, which covers the empty space around the rows.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

void PeopleListModel::reindex()
{
    m_rows.clear();
    m_rows.reserve(m_people.size());
    for (int row = 0; row < m_people.size(); ++row)
        m_rows.insert(keyOf(m_people.at(row)), row);
}

void PeopleListModel::setPeople(const QList<Contact> &people)
{
    // Drops the rest of the previous list. A part still queued then finds nothing to fill, or
    // carries on with the new list if that one is long too.
    m_coming.clear();
    // The rows kept at once reach the last row that stays; a long run of new rows after it comes in
    // parts.
    QHash<qint64, qsizetype> positions;
    positions.reserve(people.size());
    for (qsizetype i = 0; i < people.size(); ++i)
        positions.insert(keyOf(people.at(i)), i);
    // Fewer keys than people means a key occurs twice, for example two people without an id, both
    // -1. showPeople resets the model for such a list.
    if (positions.size() != people.size()) {
        showPeople(people);
        return;
    }
    // One past the furthest new position of a row already shown. With 10000 people and the last
    // kept one at position 2999, kept is 3000: 3000 rows show now, then parts end at 5000, 7000,
    // 9000 and 10000.
    qsizetype kept = 0;
    for (const Contact &contact : std::as_const(m_people)) {
        const auto at = positions.constFind(keyOf(contact));
        if (at != positions.cend())
            kept = std::max(kept, at.value() + 1);
    }
    if (people.size() - kept <= partRows) {
        showPeople(people);
        return;
    }
    // More than partRows people follow `kept` here, so the list is long enough for either length.
    showPeople(people.first(std::max<qsizetype>(kept, partRows)));
    m_coming = people;
    queuePart();
}

void PeopleListModel::fillAll()
{
    // The pending queued call, if there is one, does nothing afterwards because isFilling() is
    // false by then.
    if (isFilling())
        addPart(m_coming.size() - m_people.size());
}

void PeopleListModel::queuePart()
{
    if (m_partQueued)
        return;
    m_partQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before addPart, which queues the next turn itself and would otherwise be
            // turned away.
            m_partQueued = false;
            if (isFilling())
                addPart(partRows);
        },
        Qt::QueuedConnection);
}

void PeopleListModel::addPart(qsizetype rows)
{
    // Needs m_coming to be longer than m_people, or the inserted range would be empty. With 4000
    // rows shown of 5000, a part of 2000 is cut to rows 4000 to 4999.
    const qsizetype from = m_people.size();
    const qsizetype to = std::min(m_coming.size(), from + rows);
    beginInsertRows({}, int(from), int(to - 1));
    if (to == m_coming.size()) {
        // Whole: the rows share the list they came from.
        m_people = std::exchange(m_coming, {});
    } else {
        m_people.append(m_coming.mid(from, to - from));
    }
    // Done before endInsertRows, so that a slot answering the insertion can already look the new
    // rows up.
    for (qsizetype row = from; row < to; ++row)
        m_rows.insert(keyOf(m_people.at(row)), int(row));
    endInsertRows();
    Q_EMIT partAdded();
    if (isFilling())
        queuePart();
}

void PeopleListModel::showPeople(const QList<Contact> &people)
{
    QSet<qint64> wanted;
    wanted.reserve(people.size());
    for (const Contact &contact : people)
        wanted.insert(keyOf(contact));

    // Count the separate steps first: rows leaving in runs, rows arriving in runs.
    int removals = 0;
    bool inRun = false;
    for (const Contact &contact : std::as_const(m_people)) {
        const bool leaves = !wanted.contains(keyOf(contact));
        // Counts the first row of a run. With rows A B C D E and only A and D wanted, B C is one
        // run and E another, so removals is 2.
        removals += leaves && !inRun;
        inRun = leaves;
    }
    int insertions = 0;
    inRun = false;
    for (const Contact &contact : people) {
        const bool arrives = !m_rows.contains(keyOf(contact));
        insertions += arrives && !inRun;
        inRun = arrives;
    }
    // The stepwise path finds rows by key and so needs distinct keys; repeated ones take the
    // reset.
    if (removals > maxSteps || insertions > maxSteps || wanted.size() != people.size()) {
        beginResetModel();
        m_people = people;
        reindex();
        endResetModel();
        return;
    }

    // Rows that go leave first, a run at a time from the bottom up.
    for (int row = static_cast<int>(m_people.size()) - 1; row >= 0; --row) {
        if (wanted.contains(keyOf(m_people.at(row))))
            continue;
        int first = row;
        while (first > 0 && !wanted.contains(keyOf(m_people.at(first - 1))))
            --first;
        // Going from the bottom up leaves the numbers of the rows still to be checked unchanged.
        beginRemoveRows({}, first, row);
        m_people.remove(first, row - first + 1);
        endRemoveRows();
        row = first;
    }
    QSet<qint64> present;
    present.reserve(m_people.size());
    for (const Contact &contact : std::as_const(m_people))
        present.insert(keyOf(contact));

    // Then, top to bottom, each row is updated in place, moved up from below, or inserted with the
    // new rows that follow it.
    for (int row = 0; row < people.size(); ++row) {
        const qint64 key = keyOf(people.at(row));
        if (!present.contains(key)) {
            int last = row;
            while (last + 1 < people.size() && !present.contains(keyOf(people.at(last + 1))))
                ++last;
            // The gap is opened once for the whole run and then filled, so later rows shift once
            // rather than for each person.
            beginInsertRows({}, row, last);
            m_people.insert(row, last - row + 1, Contact());
            for (int i = row; i <= last; ++i)
                m_people[i] = people.at(i);
            endInsertRows();
            row = last;
            continue;
        }
        if (keyOf(m_people.at(row)) != key) {
            // Rows above this one are already final, so the wanted person is further down. For A B
            // C becoming C A B, C moves from 2 to 0 and A and B are then in place.
            int from = row + 1;
            while (keyOf(m_people.at(from)) != key)
                ++from;
            beginMoveRows({}, from, from, {}, row);
            m_people.move(from, row);
            endMoveRows();
        }
        if (!(m_people.at(row) == people.at(row))) {
            m_people[row] = people.at(row);
            const QModelIndex changed = index(row);
            Q_EMIT dataChanged(changed, changed);
        }
    }
    // The rows now hold what `people` holds, in its order: sharing its list rather than the copies
    // made on the way keeps one copy of everyone, the snapshot's.
    m_people = people;
    reindex();
}

int PeopleListModel::rowOf(qint64 id) const
{
    // Gives -1 for an unknown id, and also for someone whose row is still to come in a later part.
    return m_rows.value(id, -1);
}

QModelIndex PeopleListModel::indexOf(qint64 id) const
{
    const int row = rowOf(id);
    return row < 0 ? QModelIndex() : index(row);
}

QList<qint64> PeopleListModel::ids() const
{
    QList<qint64> ids;
    ids.reserve(m_people.size());
    for (const Contact &contact : m_people)
        ids.append(keyOf(contact));
    return ids;
}

void PeopleListModel::setDropTarget(const std::optional<qint64> &id)
{
    if (id == m_dropTarget)
        return;
    const std::optional<qint64> before = m_dropTarget;
    // Set before the signals, because views answer them by reading DropTargetRole again.
    m_dropTarget = id;
    for (const auto &changed : { before, id }) {
        if (!changed)
            continue;
        const QModelIndex at = indexOf(*changed);
        if (at.isValid())
            Q_EMIT dataChanged(at, at, { DropTargetRole });
    }
}

#include "moc_peoplelistmodel.cpp"
