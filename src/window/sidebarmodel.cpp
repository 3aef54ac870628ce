/*
 * Serves the sidebar's lines as a flat list model and turns each new snapshot into row removals,
 * moves, insertions and updates, so views keep their state for lines that stay. Lines are matched
 * by key, which must be unique within a snapshot. The drop target is held apart from the lines, as
 * a destination, so it survives a new snapshot and can mark more than one row.
 */
#include "window/sidebarmodel.h"

#include <QSet>

SidebarModel::SidebarModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

int SidebarModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

QVariant SidebarModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const SidebarEntry &line = m_entries.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return line.title;
    case Qt::ToolTipRole:
        return line.tooltip.isEmpty() ? QVariant() : QVariant(line.tooltip);
    case Qt::AccessibleDescriptionRole:
        // Headers report whether they are open, and only if they fold. For other lines a count
        // comes before the going-cold mark, and the tooltip is used when there is neither.
        if (line.kind == SidebarEntry::Kind::header)
            return line.collapsible ? (line.open ? tr("expanded") : tr("collapsed")) : QVariant();
        if (line.count)
            return line.countAccessibleText();
        if (!line.markHelp.isEmpty())
            return tr("going cold");
        return line.tooltip.isEmpty() ? QVariant() : QVariant(line.tooltip);
    case KeyRole:
        return line.key;
    case KindRole:
        return static_cast<int>(line.kind);
    case DropTargetRole:
        return m_dropTarget && line.destination && *line.destination == *m_dropTarget;
    default:
        return {};
    }
}

Qt::ItemFlags SidebarModel::flags(const QModelIndex &index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return Qt::NoItemFlags;
    const SidebarEntry &line = m_entries.at(index.row());
    // Only rows can be selected, and only those that accept people take drops. Headers and the
    // find controls stay enabled, while gaps and the no-match line do not react.
    switch (line.kind) {
    case SidebarEntry::Kind::row:
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable
            | (line.acceptsPeople ? Qt::ItemIsDropEnabled : Qt::NoItemFlags);
    case SidebarEntry::Kind::header:
    case SidebarEntry::Kind::showAllFinds:
    case SidebarEntry::Kind::findSearch:
        return Qt::ItemIsEnabled;
    default:
        return Qt::NoItemFlags;
    }
}

// For example, from A B C D to C A E: D and B are removed, leaving A C; C moves up to row 0, A is
// then in place, and E is inserted at row 2.
void SidebarModel::setEntries(const QList<SidebarEntry> &entries)
{
    // Lines that go away leave first, from the bottom up.
    QSet<QString> wanted;
    for (const SidebarEntry &line : entries)
        wanted.insert(line.key);
    // Going upwards, a removal does not shift the rows still to be checked.
    for (int row = static_cast<int>(m_entries.size()) - 1; row >= 0; --row) {
        if (wanted.contains(m_entries.at(row).key))
            continue;
        beginRemoveRows({}, row, row);
        m_entries.removeAt(row);
        endRemoveRows();
    }
    // Then, top to bottom, each wanted line is moved up from below, updated in place, or inserted.
    for (int row = 0; row < entries.size(); ++row) {
        const SidebarEntry &line = entries.at(row);
        int from = -1;
        // Rows above this one are already final, so the search starts here.
        for (int i = row; i < m_entries.size(); ++i) {
            if (m_entries.at(i).key == line.key) {
                from = i;
                break;
            }
        }
        if (from < 0) {
            beginInsertRows({}, row, row);
            m_entries.insert(row, line);
            endInsertRows();
            continue;
        }
        if (from != row) {
            // The line comes from further down, so the target row needs none of the adjustment Qt
            // asks for when moving down within the same parent.
            beginMoveRows({}, from, from, {}, row);
            m_entries.move(from, row);
            endMoveRows();
        }
        // Unchanged lines send no signal, which spares the views a repaint.
        if (!(m_entries.at(row) == line)) {
            m_entries[row] = line;
            const QModelIndex changed = index(row);
            Q_EMIT dataChanged(changed, changed);
        }
    }
}

// Returns a copy, which stays usable after the next setEntries.
std::optional<SidebarEntry> SidebarModel::entry(const QString &key) const
{
    const int row = rowOf(key);
    if (row < 0)
        return std::nullopt;
    return m_entries.at(row);
}

int SidebarModel::rowOf(const QString &key) const
{
    for (int row = 0; row < m_entries.size(); ++row) {
        if (m_entries.at(row).key == key)
            return row;
    }
    return -1;
}

QModelIndex SidebarModel::indexOf(const QString &key) const
{
    const int row = rowOf(key);
    return row < 0 ? QModelIndex() : index(row);
}

// Finds the topmost line when several lead to the same place. Lines without a destination do not
// match.
int SidebarModel::rowOf(const Destination &destination) const
{
    for (int row = 0; row < m_entries.size(); ++row) {
        if (m_entries.at(row).destination == destination)
            return row;
    }
    return -1;
}

QStringList SidebarModel::keys() const
{
    QStringList keys;
    for (const SidebarEntry &line : m_entries)
        keys.append(line.key);
    return keys;
}

void SidebarModel::setDropTarget(const std::optional<Destination> &target)
{
    if (target == m_dropTarget)
        return;
    const std::optional<Destination> before = m_dropTarget;
    m_dropTarget = target;
    // Both the old and the new target need repainting, and the loop runs to the end because
    // several lines may share a destination.
    for (int row = 0; row < m_entries.size(); ++row) {
        const std::optional<Destination> &place = m_entries.at(row).destination;
        if (place && ((before && *place == *before) || (target && *place == *target))) {
            const QModelIndex changed = index(row);
            Q_EMIT dataChanged(changed, changed, { DropTargetRole });
        }
    }
}

#include "moc_sidebarmodel.cpp"
