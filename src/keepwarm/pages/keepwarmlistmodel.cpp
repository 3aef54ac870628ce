/*
 * Feeds the board's lines to a Qt view and, when a new board arrives, turns the difference into
 * row removals and insertions matched by key. setList() first drops the rows that left, then
 * checks that the rest kept their order, then inserts the new ones and refreshes the contents. The
 * other methods read the stored list, so it must agree with the rows announced to the view at each
 * step.
 */
#include "keepwarm/pages/keepwarmlistmodel.h"

#include <QSet>

KeepWarmListModel::KeepWarmListModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

void KeepWarmListModel::setList(const BoardList &list)
{
    QSet<QString> incoming;
    for (const BoardList::Line &line : list.lines)
        incoming.insert(line.key);

    // Rows that left go first, from the end, in runs.
    for (int row = int(m_list.lines.size()) - 1; row >= 0;) {
        if (incoming.contains(m_list.lines.at(row).key)) {
            --row;
            continue;
        }
        int first = row;
        while (first > 0 && !incoming.contains(m_list.lines.at(first - 1).key))
            --first;
        beginRemoveRows({}, first, row);
        m_list.lines.remove(first, row - first + 1);
        endRemoveRows();
        row = first - 1;
    }

    // What stays must keep its order; a board that reorders what stays is shown afresh.
    QList<QString> staying;
    for (const BoardList::Line &line : list.lines) {
        for (const BoardList::Line &old : std::as_const(m_list.lines)) {
            if (old.key == line.key) {
                staying.append(line.key);
                break;
            }
        }
    }
    // A key that appears a different number of times in the two lists also makes the sizes differ
    // and ends in a reset.
    bool sameOrder = staying.size() == m_list.lines.size();
    for (qsizetype i = 0; sameOrder && i < staying.size(); ++i)
        sameOrder = staying.at(i) == m_list.lines.at(i).key;
    if (!sameOrder) {
        beginResetModel();
        m_list = list;
        endResetModel();
        return;
    }

    // New rows go in where the board puts them.
    for (int row = 0; row < list.lines.size(); ++row) {
        // Rows before this one already match the new list, so the row number is a valid place to
        // insert.
        if (row < m_list.lines.size() && m_list.lines.at(row).key == list.lines.at(row).key)
            continue;
        int last = row;
        QSet<QString> present;
        for (const BoardList::Line &line : std::as_const(m_list.lines))
            present.insert(line.key);
        // The run stops at a key the model already holds. From A D to A B C D, row 1 finds B,
        // takes in C, stops before D and inserts rows 1 to 2.
        while (last + 1 < list.lines.size() && !present.contains(list.lines.at(last + 1).key))
            ++last;
        beginInsertRows({}, row, last);
        for (int i = row; i <= last; ++i)
            m_list.lines.insert(i, list.lines.at(i));
        endInsertRows();
        row = last;
    }

    // Matching keys say nothing about changed titles or details, so the whole list is replaced and
    // the view told to reread every row. An empty list has no first or last index to announce.
    m_list = list;
    if (!m_list.lines.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_list.lines.size()) - 1));
}

int KeepWarmListModel::rowOf(const KeepWarmItem &item) const
{
    for (int row = 0; row < m_list.lines.size(); ++row) {
        if (m_list.lines.at(row).item == item)
            return row;
    }
    return -1;
}

std::optional<KeepWarmItem> KeepWarmListModel::itemAt(int row) const
{
    // An item missing from the list gives -1 from rowOf(), which comes out here as nothing.
    if (row < 0 || row >= m_list.lines.size())
        return std::nullopt;
    return m_list.lines.at(row).item;
}

int KeepWarmListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: only the invisible root has rows, and a row has no children.
    return parent.isValid() ? 0 : int(m_list.lines.size());
}

QVariant KeepWarmListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_list.lines.size())
        return {};
    const BoardList::Line &line = m_list.lines.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        if (line.kind == BoardList::Line::Kind::allWarm || line.kind == BoardList::Line::Kind::finding)
            return line.detail;
        if (line.kind == BoardList::Line::Kind::row && !line.detail.isEmpty())
            return tr("%1, %2").arg(line.title, line.detail);
        return line.title;
    case Qt::ToolTipRole:
        return line.toolTip.isEmpty() ? QVariant() : QVariant(line.toolTip);
    case KeyRole:
        return line.key;
    case KindRole:
        return int(line.kind);
    case SectionRole:
        return int(line.section);
    default:
        return {};
    }
}

Qt::ItemFlags KeepWarmListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || index.row() >= m_list.lines.size())
        return Qt::NoItemFlags;
    const BoardList::Line &line = m_list.lines.at(index.row());
    if (line.kind == BoardList::Line::Kind::row)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // These lines can be activated but not selected, so they never become the current item's row.
    if (line.kind == BoardList::Line::Kind::showAll || line.kind == BoardList::Line::Kind::projectsNote
        || line.newProjectAction)
        return Qt::ItemIsEnabled;
    return Qt::NoItemFlags;
}

#include "moc_keepwarmlistmodel.cpp"
