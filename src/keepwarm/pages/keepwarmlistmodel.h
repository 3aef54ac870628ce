#pragma once

#include "keepwarm/pages/boardlist.h"

#include <QAbstractListModel>

#include <optional>

// The Keep Warm list's lines as a list model keyed by each line's identity: a new board moves,
// adds and removes rows by key instead of resetting, so the selection, hover and scroll survive it.
// Only rows that stand for a board item can be selected.
class KeepWarmListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { KeyRole = Qt::UserRole + 1, KindRole, SectionRole };

    explicit KeepWarmListModel(QObject *parent = nullptr);

    void setList(const BoardList &list);
    const BoardList &list() const { return m_list; }
    const BoardList::Line &line(int row) const { return m_list.lines.at(row); }

    // The row of the item, or -1.
    int rowOf(const KeepWarmItem &item) const;
    std::optional<KeepWarmItem> itemAt(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    BoardList m_list;
};
