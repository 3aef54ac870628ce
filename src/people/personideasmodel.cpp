/*
 * Holds one person's ideas as a flat list for a view. When a new list arrives it is turned into
 * the old one's successor by removals, inserts, moves and data changes, so a view can keep its
 * place on rows that stay. Rows are matched by a key made from the idea's target, so an idea whose
 * title changes keeps its row. Keys must be distinct within a list, or surplus rows could remain.
 */
#include "people/personideasmodel.h"

#include <QCoreApplication>
#include <QHash>

PersonIdeasModel::PersonIdeasModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

QString PersonIdeasModel::keyOf(const PersonPage::IdeaTarget &target)
{
    // The two numbers come first, so a colon inside target.key cannot make different targets look
    // alike: kind 2, project 15 and key "a:b" give "2:15:a:b".
    return QString::number(int(target.kind)) + u':' + QString::number(target.projectId) + u':' + target.key;
}

int PersonIdeasModel::rowOf(const PersonPage::IdeaTarget &target) const
{
    const QString key = keyOf(target);
    for (int row = 0; row < m_rows.size(); ++row) {
        if (keyOf(m_rows.at(row).target) == key)
            return row;
    }
    return -1;
}

void PersonIdeasModel::setIdeas(const QList<PersonPage::IdeaRow> &ideas)
{
    if (ideas == m_rows)
        return;
    // Another person's ideas (or a first page) share no row with these: one reset, not a row each.
    QHash<QString, int> wanted;
    wanted.reserve(ideas.size());
    for (int at = 0; at < ideas.size(); ++at)
        wanted.insert(keyOf(ideas.at(at).target), at);
    bool shared = false;
    for (const PersonPage::IdeaRow &row : std::as_const(m_rows)) {
        if (wanted.contains(keyOf(row.target))) {
            shared = true;
            break;
        }
    }
    // An empty old or new list shares no key either, so filling and clearing the page are resets
    // too.
    if (!shared) {
        beginResetModel();
        m_rows = ideas;
        endResetModel();
        return;
    }
    // Rows gone from the page leave first, from the end so the indexes stay right.
    for (int row = int(m_rows.size()) - 1; row >= 0; --row) {
        if (wanted.contains(keyOf(m_rows.at(row).target)))
            continue;
        beginRemoveRows(QModelIndex(), row, row);
        m_rows.removeAt(row);
        endRemoveRows();
    }
    // Then each place is made to hold its row: kept, moved up from further down, or new.
    for (int at = 0; at < ideas.size(); ++at) {
        // Places before this one are already final, so the search starts here. From A, B, C to C,
        // A: B has been removed, C moves from 1 to 0, and A is then in place.
        const PersonPage::IdeaRow &next = ideas.at(at);
        const QString key = keyOf(next.target);
        int from = -1;
        for (int row = at; row < m_rows.size(); ++row) {
            if (keyOf(m_rows.at(row).target) == key) {
                from = row;
                break;
            }
        }
        if (from < 0) {
            beginInsertRows(QModelIndex(), at, at);
            m_rows.insert(at, next);
            endInsertRows();
            continue;
        }
        if (from > at) {
            // Moves only go up, so the destination is simply the final row; a downward move would
            // need one more.
            beginMoveRows(QModelIndex(), from, from, QModelIndex(), at);
            m_rows.move(from, at);
            endMoveRows();
        }
        // The same target may carry a new title, score or detail.
        if (!(m_rows.at(at) == next)) {
            m_rows[at] = next;
            Q_EMIT dataChanged(index(at), index(at));
        }
    }
}

int PersonIdeasModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant PersonIdeasModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const PersonPage::IdeaRow &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return row.title;
    case Qt::ToolTipRole:
        return QCoreApplication::translate("PersonPageView", "Open in Keep Warm, with the message ready");
    case Qt::AccessibleTextRole:
        // One arg() call fills both places, so a "%2" within a title stays as text. The spoken
        // detail stops at 200 characters; DetailRole gives it whole.
        return QCoreApplication::translate("PersonPageView", "%1. %2").arg(row.title, row.detail.left(200));
    case KeyRole:
        return keyOf(row.target);
    case SymbolRole:
        return row.symbol;
    case ScoreRole:
        // An invalid QVariant keeps a missing score distinct from a score of zero.
        return row.score ? QVariant(*row.score) : QVariant();
    case DetailRole:
        return row.detail;
    default:
        return {};
    }
}

QHash<int, QByteArray> PersonIdeasModel::roleNames() const
{
    // Starting from the base names keeps the standard roles, such as display, reachable by name.
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(KeyRole, "key");
    names.insert(SymbolRole, "symbol");
    names.insert(TitleRole, "title");
    names.insert(ScoreRole, "score");
    names.insert(DetailRole, "detail");
    return names;
}

#include "moc_personideasmodel.cpp"
