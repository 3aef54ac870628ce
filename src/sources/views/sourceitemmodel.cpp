/*
 * Brings a held list of rows into step with a freshly built one by editing it in place instead of
 * resetting the model, so the persistent indexes of attached views stay with their ids. refresh()
 * does the editing in three passes, each change wrapped in the begin and end calls that views rely
 * on. The reading side, data() and positionOf(), works straight from the same m_rows.
 */
#include "sources/views/sourceitemmodel.h"

namespace {

// Icons are compared by cache key, not by pixels: copies of one QImage share the key, so the test
// is cheap. An equal picture loaded anew counts as changed and costs only a repaint.
bool sameShown(const SourceItemModel::Row &a, const SourceItemModel::Row &b)
{
    return a.item == b.item && a.look == b.look && a.icon.cacheKey() == b.icon.cacheKey();
}

} // namespace

SourceItemModel::SourceItemModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

int SourceItemModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant SourceItemModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return row.look.title;
    case Qt::ToolTipRole:
        return row.look.tooltip.isEmpty() ? QVariant() : QVariant(row.look.tooltip);
    case Qt::AccessibleTextRole: {
        QStringList parts { row.look.title };
        for (const QString &part : { row.look.summary, row.look.sourceLine, row.look.fitsText }) {
            if (!part.isEmpty())
                parts.append(part);
        }
        return parts.join(QStringLiteral(", "));
    }
    case IdRole:
        return row.id();
    case IconRole:
        return row.icon;
    default:
        return {};
    }
}

int SourceItemModel::positionOf(qint64 id) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).id() == id)
            return i;
    }
    return -1;
}

// From ids 1, 2, 3 to 3, 1, 4: row 2 is removed, leaving 1, 3; then 3 moves from place 1 to 0, 1
// already fits, and 4 is inserted at place 2.
void SourceItemModel::refresh(const QList<Row> &rows)
{
    QSet<qint64> wanted;
    for (const Row &row : rows)
        wanted.insert(row.id());
    // Rows of items no longer listed go first, from the bottom up.
    for (int i = int(m_rows.size()) - 1; i >= 0; --i) {
        if (wanted.contains(m_rows.at(i).id()))
            continue;
        beginRemoveRows(QModelIndex(), i, i);
        m_rows.removeAt(i);
        endRemoveRows();
    }
    // Then every place in turn gets its item: moved up from further down, or inserted.
    for (int target = 0; target < rows.size(); ++target) {
        const qint64 key = rows.at(target).id();
        int at = -1;
        // Places before target are already settled, so the search starts there and a match can
        // only lie at target or below it.
        for (int i = target; i < m_rows.size() && at < 0; ++i) {
            if (m_rows.at(i).id() == key)
                at = i;
        }
        if (at < 0) {
            beginInsertRows(QModelIndex(), target, target);
            m_rows.insert(target, rows.at(target));
            endInsertRows();
            continue;
        }
        if (at > target) {
            // Rows only ever move up, so the destination is the same number for beginMoveRows(),
            // which counts places before the move, and for QList::move().
            beginMoveRows(QModelIndex(), at, at, QModelIndex(), target);
            m_rows.move(at, target);
            endMoveRows();
        }
        if (!sameShown(m_rows.at(target), rows.at(target))) {
            m_rows[target] = rows.at(target);
            Q_EMIT dataChanged(index(target), index(target));
        }
    }
    // Duplicated ids (never stored, but a stray one must not leave rows behind).
    if (m_rows.size() > rows.size()) {
        beginRemoveRows(QModelIndex(), int(rows.size()), int(m_rows.size()) - 1);
        m_rows.resize(rows.size());
        endRemoveRows();
    }
}

#include "moc_sourceitemmodel.cpp"
