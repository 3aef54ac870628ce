/*
 * Flattens the bar's sections into one list, each header followed by copies of its rows, and works
 * it out again whenever the bar changes. The copies serve the texts and ids, but the current and
 * hovered rows are asked of the bar at each call, so they cannot go stale here.
 */
#include "commands/views/commandrowmodel.h"

CommandRowModel::CommandRowModel(CommandBar *bar, QObject *parent)
    : QAbstractListModel(parent)
    , m_bar(bar)
{
    connect(bar, &CommandBar::changed, this, &CommandRowModel::update);
    update();
}

void CommandRowModel::update()
{
    QList<Entry> entries;
    for (const CommandBar::Section &section : m_bar->sections()) {
        entries.append(Entry { section.title, std::nullopt });
        for (const VelkaCommand &row : section.rows)
            entries.append(Entry { QString(), row });
    }
    // The "#" sets header keys apart from row ids: a section "People" has the key "#People".
    const auto key
        = [](const Entry &e) { return e.command ? e.command->id : QStringLiteral("#") + e.header; };
    bool sameKeys = entries.size() == m_entries.size();
    for (qsizetype i = 0; sameKeys && i < entries.size(); ++i)
        sameKeys = key(entries.at(i)) == key(m_entries.at(i));
    // Added, removed or reordered rows need a reset. If a row merely has a new detail, the keys
    // agree and the entries are replaced in place.
    if (!sameKeys) {
        beginResetModel();
        m_entries = entries;
        endResetModel();
        return;
    }
    m_entries = entries;
    // Two empty lists also count as the same and have no first or last row to report.
    if (!m_entries.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_entries.size()) - 1));
}

int CommandRowModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant CommandRowModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const Entry &e = m_entries.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        if (!e.command)
            return e.header;
        // The detail is joined on only when the row would draw it, so not beside overdue days:
        // "Ana" with "Design" reads "Ana, Design".
        return e.command->detail && !e.command->detail->isEmpty() && !e.command->overdueDays
            ? e.command->title + QStringLiteral(", ") + *e.command->detail
            : e.command->title;
    case IdRole:
        return e.command ? e.command->id : QString();
    case IsHeaderRole:
        return !e.command;
    case IsCurrentRole: {
        const std::optional<VelkaCommand> current = m_bar->current();
        return e.command && current && current->id == e.command->id;
    }
    case IsHoveredRole:
        return e.command && m_bar->hovered() == e.command->id;
    default:
        return {};
    }
}

Qt::ItemFlags CommandRowModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Rows are enabled but not selectable, as the bar keeps the current row.
    return m_entries.at(index.row()).command ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

int CommandRowModel::rowOf(const QString &id) const
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).command && m_entries.at(i).command->id == id)
            return int(i);
    }
    return -1;
}

#include "moc_commandrowmodel.cpp"
