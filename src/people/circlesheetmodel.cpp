/*
 * Serves search results as checkable rows and works out, from a circle name and the stored people,
 * who belongs to the circle already and which ticked people are still to be added. A new name or
 * new people go through refreshMembers(), which caches the member ids that data(), setData() and
 * flags() read. Results come in separately and leave ticks and members alone. The notice and
 * button texts are computed on demand, so a view reads them again on stateChanged(). Until
 * setPeople() has run, no circle is known and nobody counts as a member.
 */
#include "people/circlesheetmodel.h"

#include "people/circles.h"

namespace {

// A contact without an id becomes -1; refreshMembers() skips such people when it collects the
// members.
qint64 idOf(const Contact &contact)
{
    return contact.id.value_or(-1);
}

} // namespace

CircleSheetModel::CircleSheetModel(const QString &requestName, const QSet<qint64> &picked, QObject *parent)
    : QAbstractListModel(parent)
    , m_requestName(requestName)
    , m_name(requestName)
    , m_picked(picked)
{ }

void CircleSheetModel::setPeople(const QList<Contact> &people)
{
    m_people = people;
    m_known = Circles::names(people);
    // Runs last: it spells the name by m_known and reads the members from m_people.
    refreshMembers();
}

void CircleSheetModel::setResults(const QList<Contact> &results)
{
    beginResetModel();
    m_results = results;
    endResetModel();
}

QString CircleSheetModel::title() const
{
    return isNewCircle() ? tr("New Circle") : tr("Add People to %1").arg(m_requestName);
}

void CircleSheetModel::setName(const QString &name)
{
    // Adding to a named circle keeps its name.
    if (!isNewCircle() || name == m_name)
        return;
    m_name = name;
    refreshMembers();
}

QString CircleSheetModel::circleName() const
{
    if (Circles::cleaned(m_name).isEmpty())
        return QString();
    return Circles::canonicalName(m_name, m_known);
}

bool CircleSheetModel::exists() const
{
    const QString name = circleName();
    // An exact comparison is enough, since circleName() already returns the known spelling.
    return !name.isEmpty() && m_known.contains(name);
}

QString CircleSheetModel::existsNotice() const
{
    return exists() ? tr("%1 already exists — the people you pick join it.").arg(circleName()) : QString();
}

QString CircleSheetModel::primaryTitle() const
{
    return exists() ? tr("Add to %1").arg(circleName()) : tr("Create Circle");
}

bool CircleSheetModel::canCommit() const
{
    return !circleName().isEmpty() && !m_picked.isEmpty();
}

QString CircleSheetModel::pickedText() const
{
    return tr("%n picked", nullptr, int(m_picked.size()));
}

void CircleSheetModel::setPicked(qint64 id, bool on)
{
    if (on == m_picked.contains(id))
        return;
    if (on)
        m_picked.insert(id);
    else
        m_picked.remove(id);
    // A ticked person need not be among the current results. Then there is no row to repaint, but
    // the count has changed, so stateChanged() follows either way.
    if (const QModelIndex index = indexOf(id); index.isValid())
        Q_EMIT dataChanged(index, index, { Qt::CheckStateRole });
    Q_EMIT stateChanged();
}

bool CircleSheetModel::isMember(qint64 id) const
{
    return m_members.contains(id);
}

QList<qint64> CircleSheetModel::newcomers() const
{
    const QString circle = circleName();
    QList<qint64> ids;
    for (const Contact &person : m_people) {
        // m_picked can hold members, handed to the constructor or ticked before the name was
        // typed, so they are filtered out here.
        if (person.id && m_picked.contains(*person.id) && !person.circles.contains(circle))
            ids.append(*person.id);
    }
    return ids;
}

QString CircleSheetModel::undoName(const QString &circle)
{
    return tr("Add to %1").arg(circle);
}

void CircleSheetModel::refreshMembers()
{
    const QString circle = circleName();
    QSet<qint64> members;
    if (!circle.isEmpty()) {
        for (const Contact &person : m_people) {
            if (person.id && person.circles.contains(circle))
                members.insert(*person.id);
        }
    }
    if (members != m_members) {
        // Stored before dataChanged(), because a view may call data() while it handles the signal.
        m_members = members;
        // An empty list has no first or last row to name. With 3 results the range runs from row 0
        // to row 2.
        if (!m_results.isEmpty())
            Q_EMIT dataChanged(
                index(0), index(int(m_results.size()) - 1), { Qt::CheckStateRole, MemberRole });
    }
    // Emitted even when the members stay the same: a new name can still change the notice and the
    // button text.
    Q_EMIT stateChanged();
}

int CircleSheetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_results.size());
}

QVariant CircleSheetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_results.size())
        return {};
    const Contact &person = m_results.at(index.row());
    const qint64 id = idOf(person);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return person.fullName();
    case Qt::CheckStateRole:
        return (isMember(id) || m_picked.contains(id)) ? Qt::Checked : Qt::Unchecked;
    case IdRole:
        return id;
    case MetLineRole:
        return person.metLine();
    case MemberRole:
        return isMember(id);
    case ContactRole:
        return QVariant::fromValue(person);
    default:
        return {};
    }
}

bool CircleSheetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::CheckStateRole || index.row() >= m_results.size())
        return false;
    const qint64 id = idOf(m_results.at(index.row()));
    // A member always shows ticked and cannot be unticked.
    if (isMember(id))
        return false;
    // Any state other than Qt::Checked unticks. setPicked() emits the dataChanged() that a
    // successful setData() owes the view.
    setPicked(id, value.value<int>() == Qt::Checked);
    return true;
}

Qt::ItemFlags CircleSheetModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const qint64 id = idOf(m_results.at(index.row()));
    // Left without the enabled and checkable flags, in step with setData() refusing a member.
    if (isMember(id))
        return Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemNeverHasChildren;
}

QModelIndex CircleSheetModel::indexOf(qint64 id) const
{
    for (int row = 0; row < m_results.size(); ++row) {
        if (idOf(m_results.at(row)) == id)
            return index(row);
    }
    return {};
}

#include "moc_circlesheetmodel.cpp"
