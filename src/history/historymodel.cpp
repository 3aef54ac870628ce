/*
 * Builds one row for each interaction of the chosen contact and edits the shown list step by step
 * into the new one. A store change runs refresh, which hands the current snapshot to setNetwork;
 * that makes the rows, and apply matches them by id against m_rows while telling the views about
 * each change. Choosing another contact empties the list first and then takes the same path. Apart
 * from that reset, m_rows changes only in apply.
 */
#include "history/historymodel.h"

#include "platform/clock.h"
#include "store/outsidetext.h"
#include "store/store.h"

#include <QSet>

QString HistoryModel::emptyText()
{
    return tr("Nothing logged yet.");
}

HistoryModel::HistoryModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

void HistoryModel::setStore(Store *store)
{
    if (m_store == store)
        return;
    // Without this the former store's signals would go on refreshing the model next to the new
    // one's.
    if (m_store)
        disconnect(m_store, nullptr, this, nullptr);
    m_store = store;
    if (m_store)
        connect(m_store, &Store::networkChanged, this, &HistoryModel::refresh);
    refresh();
}

void HistoryModel::setContactId(std::optional<qint64> contactId)
{
    if (m_contactId == contactId)
        return;
    m_contactId = contactId;
    // Another person's rows share nothing with these: start the list afresh.
    beginResetModel();
    m_rows.clear();
    endResetModel();
    // Without a store this does nothing, so the list stays empty until setNetwork is called.
    refresh();
}

void HistoryModel::refresh()
{
    if (m_store)
        setNetwork(*m_store->network());
}

void HistoryModel::setNetwork(const Network &network)
{
    QList<HistoryEntry> rows;
    // With no contact chosen the rows stay empty, and apply then removes whatever is still listed.
    if (m_contactId) {
        // One reading of the clock serves the whole list, so the rows' ages agree with each other.
        const QDateTime now = Clock::now();
        const QList<Interaction> history = network.historyByContact.value(*m_contactId);
        rows.reserve(history.size());
        for (const Interaction &touch : history)
            rows.append(HistoryEntry::make(touch, network, now));
    }
    apply(rows);
}

int HistoryModel::rowOf(qint64 id) const
{
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row).id() == id)
            return row;
    }
    return -1;
}

void HistoryModel::apply(const QList<HistoryEntry> &rows)
{
    QSet<qint64> wanted;
    for (const HistoryEntry &row : rows)
        wanted.insert(row.id());
    // Rows gone from the snapshot leave first, from the end so the indexes stay right.
    for (int row = int(m_rows.size()) - 1; row >= 0; --row) {
        if (wanted.contains(m_rows.at(row).id()))
            continue;
        beginRemoveRows(QModelIndex(), row, row);
        m_rows.removeAt(row);
        endRemoveRows();
    }
    // Then each place is made to hold its row: kept, moved up from further down, or new.
    for (int at = 0; at < rows.size(); ++at) {
        // At this point the rows before `at` already match the new list. Example: ids 1, 2, 3 are
        // to become 4, 3, 1. The first loop removed 2; here 4 is inserted at 0, 3 moves from row 2
        // to row 1, and 1 is then already in place at row 2.
        const HistoryEntry &next = rows.at(at);
        if (at < m_rows.size() && m_rows.at(at).id() == next.id()) {
            // The whole entry is compared, so a row whose age text alone changed is still
            // announced, while an equal one causes no repaint.
            if (!(m_rows.at(at) == next)) {
                m_rows[at] = next;
                Q_EMIT dataChanged(index(at), index(at));
            }
            continue;
        }
        int from = -1;
        for (int row = at + 1; row < m_rows.size(); ++row) {
            if (m_rows.at(row).id() == next.id()) {
                from = row;
                break;
            }
        }
        if (from >= 0) {
            // The row moves towards the start, so `at` is the right target both for Qt's move call
            // and for the list. A move towards the end would need a destination one higher here
            // than in QList::move.
            beginMoveRows(QModelIndex(), from, from, QModelIndex(), at);
            m_rows.move(from, at);
            endMoveRows();
            if (!(m_rows.at(at) == next)) {
                m_rows[at] = next;
                Q_EMIT dataChanged(index(at), index(at));
            }
            continue;
        }
        beginInsertRows(QModelIndex(), at, at);
        m_rows.insert(at, next);
        endInsertRows();
    }
}

int HistoryModel::rowCount(const QModelIndex &parent) const
{
    // A flat list has no children, so a valid parent has to report zero rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant HistoryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const HistoryEntry &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case LabelRole:
        return row.label;
    case Qt::ToolTipRole:
        return row.dateHelp;
    case Qt::AccessibleTextRole: {
        QStringList parts;
        // Empty parts are skipped so that no stray commas are read out: a label "Call" and an age
        // "2d" alone give "Call, 2d". The note is limited to its first 500 UTF-16 units here,
        // while NoteRole returns it whole.
        for (const QString &part : { row.label, row.loggedBy, row.replied ? row.replied->title : QString(),
                 row.age, isolatedOutsideText(row.entry.note.left(500)) }) {
            if (!part.isEmpty())
                parts.append(part);
        }
        return parts.join(QStringLiteral(", "));
    }
    case IdRole:
        return row.id();
    case SymbolRole:
        return row.symbol;
    case AgeRole:
        return row.age;
    case NoteRole:
        return row.entry.note;
    case LoggedByRole:
        return row.loggedBy;
    case RepliedRole:
        return row.replied ? row.replied->title : QString();
    default:
        return {};
    }
}

QHash<int, QByteArray> HistoryModel::roleNames() const
{
    // Starting from the base names keeps Qt's standard roles reachable beside the model's own.
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(IdRole, "id");
    names.insert(LabelRole, "label");
    names.insert(SymbolRole, "symbol");
    names.insert(AgeRole, "age");
    names.insert(NoteRole, "note");
    names.insert(LoggedByRole, "loggedBy");
    names.insert(RepliedRole, "replied");
    return names;
}

#include "moc_historymodel.cpp"
