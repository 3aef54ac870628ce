#pragma once

#include "window/destination.h"
#include "window/sidebarentry.h"

#include <QAbstractListModel>
#include <QList>

#include <optional>

// The sidebar's lines as a list model keyed by `SidebarEntry::key`. A new set of lines updates the
// model in place: lines that stay keep their row (moved when their place changes), so selection,
// hover, scroll and editors survive a new snapshot. It also holds the drag target: the line that
// people dragged over would join.
class SidebarModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        KeyRole = Qt::UserRole + 1,
        KindRole,
        DropTargetRole, // true on the line whose place is the drag target
    };

    explicit SidebarModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Replaces the lines, keeping every line whose key stays.
    void setEntries(const QList<SidebarEntry> &entries);
    const QList<SidebarEntry> &entries() const { return m_entries; }
    const SidebarEntry &entry(int row) const { return m_entries.at(row); }
    // The line with `key`, or none.
    std::optional<SidebarEntry> entry(const QString &key) const;
    int rowOf(const QString &key) const;
    QModelIndex indexOf(const QString &key) const;
    // The row of the first place line showing `destination`, or -1.
    int rowOf(const Destination &destination) const;
    QStringList keys() const;

    std::optional<Destination> dropTarget() const { return m_dropTarget; }
    void setDropTarget(const std::optional<Destination> &target);

private:
    QList<SidebarEntry> m_entries;
    std::optional<Destination> m_dropTarget;
};
