#pragma once

// The Sources page's listed feed items as a list model keyed by item id. Each refresh moves,
// inserts, removes and updates rows by id, so the selection, hover and scroll survive a new
// snapshot, a new map of fits or an icon arriving. Main thread.

#include "ideas/matchresult.h"
#include "sources/sourceitemrowlook.h"
#include "store/feeditem.h"
#include "store/feedsource.h"

#include <QAbstractListModel>
#include <QImage>
#include <QList>

#include <optional>

class SourceItemModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        IconRole, // QImage: the source's site icon, null while there is none
    };

    struct Row
    {
        FeedItem item;
        SourceItemRowLook look;
        QImage icon;

        qint64 id() const { return item.id.value_or(-1); }
    };

    explicit SourceItemModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    void refresh(const QList<Row> &rows);
    const Row &row(int position) const { return m_rows.at(position); }
    // The position of the item's row, or -1.
    int positionOf(qint64 id) const;

private:
    QList<Row> m_rows;
};
