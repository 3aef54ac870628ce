#pragma once

// A person's history as a list: one row per logged touch, newest first as the snapshot keeps them,
// keyed by the touch's id. A new snapshot updates, inserts, moves and removes rows by id, so the
// view keeps its hover, selection and scroll. Observed touches (from the chat history or the
// calendar) never appear here. Main thread only.

#include "history/historyentry.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>

#include <optional>

class Store;

class HistoryModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        LabelRole,
        SymbolRole,
        AgeRole,
        NoteRole,
        LoggedByRole,
        RepliedRole,
    };

    // What the history says while the person has no logged touch.
    static QString emptyText(); // "Nothing logged yet."

    explicit HistoryModel(QObject *parent = nullptr);

    // Follows the store's snapshots; without a store the model holds what setNetwork gave it.
    void setStore(Store *store);
    // The person whose history is listed; nothing lists nobody.
    void setContactId(std::optional<qint64> contactId);
    std::optional<qint64> contactId() const { return m_contactId; }
    // Works the rows out again from this snapshot at the current time.
    void setNetwork(const Network &network);
    void refresh();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    const HistoryEntry &entry(int row) const { return m_rows.at(row); }
    const QList<HistoryEntry> &entries() const { return m_rows; }
    // The row of the touch with this id, or -1.
    int rowOf(qint64 id) const;

private:
    void apply(const QList<HistoryEntry> &rows);

    QPointer<Store> m_store;
    std::optional<qint64> m_contactId;
    QList<HistoryEntry> m_rows;
};
