/*
 * Holds the sources as model rows and brings them in line with each new snapshot by single remove,
 * move, insert and change steps. The constructor loads the store's current sources and then again
 * at each networkChanged, both through setSources(). The row texts come from ManageSourcesModel.
 */
#include "sources/sourcelistmodel.h"

#include "sources/managesourcesmodel.h"
#include "store/network.h"
#include "store/store.h"

#include <QSet>

SourceListModel::SourceListModel(Store *store, QObject *parent)
    : QAbstractListModel(parent)
    , m_store(store)
{
    if (!store)
        return;
    // m_store is a QPointer, which turns null once the store is destroyed, so it is tested before
    // each use.
    connect(store, &Store::networkChanged, this, [this] {
        if (m_store)
            setSources(m_store->network()->feedSources);
    });
    setSources(store->network()->feedSources);
}

int SourceListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_sources.size());
}

QVariant SourceListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const FeedSource &source = m_sources.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return ManageSourcesModel::rowTitle(source);
    case DetailRole:
        return ManageSourcesModel::rowDetail(source);
    case Qt::AccessibleTextRole:
        return ManageSourcesModel::rowTitle(source) + QStringLiteral(", ")
            + ManageSourcesModel::rowDetail(source);
    case IdRole:
        return source.id ? QVariant(*source.id) : QVariant();
    default:
        return {};
    }
}

QHash<int, QByteArray> SourceListModel::roleNames() const
{
    return { { TitleRole, "title" }, { DetailRole, "detail" }, { IdRole, "sourceId" } };
}

void SourceListModel::setSources(const QList<FeedSource> &sources)
{
    QSet<std::optional<qint64>> kept;
    for (const FeedSource &source : sources)
        kept.insert(source.id);
    // Runs from the last row up, so removing a row doesn't shift those still to be checked.
    for (int row = int(m_sources.size()) - 1; row >= 0; --row) {
        if (kept.contains(m_sources.at(row).id))
            continue;
        beginRemoveRows({}, row, row);
        m_sources.removeAt(row);
        endRemoveRows();
    }
    // What is left keeps the snapshot's order, so each new source goes in where it stands.
    for (int row = 0; row < sources.size(); ++row) {
        // The rows above this one already match the snapshot, so the search below starts here.
        // With A, B, C held and A, C, B wanted, row 1 finds C at 2 and moves it up, and row 2 then
        // matches.
        const FeedSource &source = sources.at(row);
        if (row < m_sources.size() && m_sources.at(row).id == source.id) {
            if (!(m_sources.at(row) == source)) {
                m_sources[row] = source;
                Q_EMIT dataChanged(index(row), index(row));
            }
            continue;
        }
        const auto stays = std::find_if(m_sources.cbegin() + row, m_sources.cend(),
            [&source](const FeedSource &held) { return held.id == source.id; });
        if (stays != m_sources.cend()) {
            // Moved within the list: taken out and put in where it stands now.
            const int from = int(stays - m_sources.cbegin());
            // from is greater than row here, since the row itself was ruled out above. Views must
            // hear of the move before the list changes, and an upward move needs no correction of
            // the target row.
            beginMoveRows({}, from, from, {}, row);
            m_sources.move(from, row);
            endMoveRows();
            if (!(m_sources.at(row) == source)) {
                m_sources[row] = source;
                Q_EMIT dataChanged(index(row), index(row));
            }
            continue;
        }
        beginInsertRows({}, row, row);
        m_sources.insert(row, source);
        endInsertRows();
    }
}

#include "moc_sourcelistmodel.cpp"
