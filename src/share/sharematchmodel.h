#pragma once

// The rows of the match list as a list model keyed by person id, for the share page's list view
// and its delegate. Each refresh takes the match list's state and moves, inserts, removes and
// updates rows by id, so selection, hover, scroll and focus survive a new snapshot. Main thread.

#include "share/sharerows.h"

#include <QAbstractListModel>
#include <QList>

#include <optional>

class ShareMatchModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        FirstNameRole,
        ReasonsRole,
        ScoreRole,
        MessageRole,
        SelectedRole,
        HoveredRole,
        SentRole,
        // The status of the hand-off waiting for the person ("In Email"), empty without one.
        WaitingRole,
        NoticeRole,
        PersonalRole,
        CanRewordRole,
        LastTouchRole,
    };

    explicit ShareMatchModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Takes the rows of a new state.
    void refresh(const QList<ShareRows::Row> &rows);
    const ShareRows::Row &row(int position) const { return m_rows.at(position); }
    // The row at `position` when there is one there and it names a person.
    std::optional<ShareRows::Row> personRow(int position) const;
    // The position of the person's row, or -1.
    int positionOf(qint64 id) const;

private:
    QList<ShareRows::Row> m_rows;
};
