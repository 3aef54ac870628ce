/*
 * Holds the match rows and brings them in line with each new list by small steps instead of a
 * reset, so views keep their place. refresh() first removes surplus rows, then walks the new list
 * from the top, keeping, moving up or inserting one row per place, and signals changed content
 * separately. Rows are recognised by person id alone; their other fields only decide whether
 * dataChanged goes out.
 */
#include "share/sharematchmodel.h"

#include "store/callname.h"

namespace {

qint64 keyOf(const ShareRows::Row &row)
{
    // Rows that name no person all share the key -1, which is why refresh() counts keys instead of
    // treating them as unique.
    return row.id().value_or(-1);
}

// Decides whether a row that kept its key needs dataChanged; a difference in a field not compared
// here does not bring a repaint.
bool sameShown(const ShareRows::Row &a, const ShareRows::Row &b)
{
    const auto waitingId = [](const ShareRows::Row &row) { return row.waiting ? row.waiting->id : QUuid(); };
    return a.match == b.match && a.message == b.message && a.lastTouch == b.lastTouch
        && a.isSelected == b.isSelected && a.isHovered == b.isHovered && a.isSent == b.isSent
        && waitingId(a) == waitingId(b) && a.canReword == b.canReword && a.notice == b.notice
        && a.isPersonal == b.isPersonal && a.hook == b.hook;
}

} // namespace

ShareMatchModel::ShareMatchModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

int ShareMatchModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a row has no children, so a valid parent gives 0.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ShareMatchModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ShareRows::Row &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case FirstNameRole:
        return callName(row.match.contact);
    case IdRole:
        return keyOf(row);
    case ReasonsRole:
        return row.match.reasons;
    case ScoreRole:
        return row.match.score;
    case MessageRole:
        return row.message;
    case SelectedRole:
        return row.isSelected;
    case HoveredRole:
        return row.isHovered;
    case SentRole:
        return row.isSent;
    case WaitingRole:
        return row.waiting ? row.waiting->status : QString();
    case NoticeRole:
        return row.notice.value_or(QString());
    case PersonalRole:
        return row.isPersonal;
    case CanRewordRole:
        return row.canReword;
    case LastTouchRole:
        // Without a touch the value is an invalid QVariant, which a delegate can tell from a real
        // one.
        return row.lastTouch ? QVariant(*row.lastTouch) : QVariant();
    default:
        return {};
    }
}

QHash<int, QByteArray> ShareMatchModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(IdRole, "personId");
    names.insert(FirstNameRole, "firstName");
    names.insert(ReasonsRole, "reasons");
    names.insert(ScoreRole, "score");
    names.insert(MessageRole, "message");
    names.insert(SelectedRole, "selected");
    names.insert(HoveredRole, "hovered");
    names.insert(SentRole, "sent");
    names.insert(WaitingRole, "waiting");
    names.insert(NoticeRole, "notice");
    names.insert(PersonalRole, "personal");
    names.insert(CanRewordRole, "canReword");
    names.insert(LastTouchRole, "lastTouch");
    return names;
}

int ShareMatchModel::positionOf(qint64 id) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (keyOf(m_rows.at(i)) == id)
            return i;
    }
    return -1;
}

void ShareMatchModel::refresh(const QList<ShareRows::Row> &rows)
{
    // How often each key is wanted, so that repeated keys keep as many rows as the new list has.
    QHash<qint64, int> wanted;
    for (const ShareRows::Row &row : rows)
        wanted[keyOf(row)] += 1;
    // Rows of people no longer listed go first, from the bottom up.
    QHash<qint64, int> kept;
    for (const ShareRows::Row &row : std::as_const(m_rows))
        kept[keyOf(row)] += 1;
    // Going from the bottom, a removal does not shift the rows still to be visited. With two rows
    // of key -1 and one wanted, the lower one goes and the upper one stays.
    for (int i = int(m_rows.size()) - 1; i >= 0; --i) {
        const qint64 key = keyOf(m_rows.at(i));
        if (kept.value(key) <= wanted.value(key))
            continue;
        kept[key] -= 1;
        beginRemoveRows(QModelIndex(), i, i);
        m_rows.removeAt(i);
        endRemoveRows();
    }
    // Then every place in turn gets its person: moved up from further down, or inserted.
    for (int target = 0; target < rows.size(); ++target) {
        // For example A, B, C becoming C, A, D: B is already removed, C moves from 1 to 0, A is
        // then in place at 1, and D is inserted at 2. No row is left over at the end, since the
        // removals left no key more often than it is wanted.
        const qint64 key = keyOf(rows.at(target));
        // The places before this one are settled, so the person is looked for from here on.
        int at = -1;
        for (int i = target; i < m_rows.size() && at < 0; ++i) {
            if (keyOf(m_rows.at(i)) == key)
                at = i;
        }
        if (at == target) {
            if (!sameShown(m_rows.at(target), rows.at(target))) {
                m_rows[target] = rows.at(target);
                Q_EMIT dataChanged(index(target), index(target));
            }
            continue;
        }
        if (at > target) {
            // Moves only ever go up, so the destination given to Qt and the index after the move
            // are the same; a move down would need the destination one higher.
            beginMoveRows(QModelIndex(), at, at, QModelIndex(), target);
            m_rows.move(at, target);
            endMoveRows();
            if (!sameShown(m_rows.at(target), rows.at(target))) {
                m_rows[target] = rows.at(target);
                Q_EMIT dataChanged(index(target), index(target));
            }
            continue;
        }
        beginInsertRows(QModelIndex(), target, target);
        // No row from here on has this key, so the person is new to the list. The insert has to
        // stand between the begin and end calls for views to keep their indexes right.
        m_rows.insert(target, rows.at(target));
        endInsertRows();
    }
}

std::optional<ShareRows::Row> ShareMatchModel::personRow(int position) const
{
    if (position < 0 || position >= m_rows.size() || !m_rows.at(position).id())
        return std::nullopt;
    return m_rows.at(position);
}

#include "moc_sharematchmodel.cpp"
