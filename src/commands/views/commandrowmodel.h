#pragma once

#include "commands/bar/commandbar.h"

#include <QAbstractListModel>

// The command bar's visible list as one list of section headers and rows, keyed by the rows' ids:
// a list of the same rows only repaints, so hover and scrolling survive a refresh.
class CommandRowModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { IdRole = Qt::UserRole + 1, IsHeaderRole, IsCurrentRole, IsHoveredRole };

    struct Entry
    {
        // A header has a title and no row.
        QString header;
        std::optional<VelkaCommand> command;
    };

    explicit CommandRowModel(CommandBar *bar, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    const Entry &entry(int row) const { return m_entries.at(row); }
    CommandBar *bar() const { return m_bar; }
    // The list row of the command with this id, or -1.
    int rowOf(const QString &id) const;

private:
    void update();

    CommandBar *m_bar;
    QList<Entry> m_entries;
};
