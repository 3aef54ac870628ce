#pragma once

// The followed sources as a list keyed by id, in the snapshot's order (the order they were added).
// Each new snapshot is applied row by row: rows that are gone are removed, new ones inserted where
// they stand and changed ones updated, so the selection and the scroll position of the rows that
// stay are kept.

#include "store/feedsource.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>

class Store;

class SourceListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        TitleRole = Qt::UserRole + 1, // the first line: the title, else the feed's address
        DetailRole, // the second line: the problem, else the host
        IdRole,
    };

    // Follows the store's snapshots; without a store, setSources() fills it.
    explicit SourceListModel(Store *store = nullptr, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    const FeedSource &source(int row) const { return m_sources.at(row); }
    const QList<FeedSource> &sources() const { return m_sources; }
    void setSources(const QList<FeedSource> &sources);

private:
    QPointer<Store> m_store;
    QList<FeedSource> m_sources;
};
