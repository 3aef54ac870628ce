/*
 * Saves, deletes and restores finds. saveFind() works on the caller's connection, while deleting
 * and putting back each start their own write.
 */
#include "store/savedfindwrites.h"

#include "platform/graphemes.h"
#include "store/linkforms.h"

#include <QRegularExpression>

SavedFindWrites::SavedFindWrites(std::shared_ptr<db::DatabaseWriter> writer)
    : m_writer(std::move(writer))
{ }

QString SavedFindWrites::savedFindKey(const QString &content, const QString &link)
{
    if (!link.isEmpty())
        return LinkForms::findKey(link);
    static const QRegularExpression space(
        QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    // The cut to 120 graphemes comes before spaces are collapsed, so extra spaces use up part of
    // it. "  Hello \n World" gives "hello world".
    return graphemePrefix(content, 120).toLower().split(space, Qt::SkipEmptyParts).join(QLatin1Char(' '));
}

SavedFind SavedFindWrites::saveFind(db::Connection &connection, const QString &key, const QDateTime &time,
    const QString &content, const QString &link)
{
    const QList<SavedFind> finds = Table<SavedFind>::fetchAll(connection);
    for (SavedFind find : finds) {
        // The key isn't a stored column, so it is worked out anew for each find. On a match only
        // the time changes; the stored content and link stay.
        if (savedFindKey(find.content, find.link) != key)
            continue;
        find.savedAt = time;
        Table<SavedFind>::update(connection, find);
        return find;
    }
    SavedFind find;
    find.content = content;
    find.link = link;
    find.savedAt = time;
    Table<SavedFind>::insert(connection, find);
    return find;
}

QFuture<bool> SavedFindWrites::deleteSavedFind(qint64 id) const
{
    return m_writer->asyncWrite<bool>(
        [id](db::Connection &connection) { return Table<SavedFind>::deleteOne(connection, id); });
}

QFuture<void> SavedFindWrites::putBackSavedFind(const SavedFind &find) const
{
    return m_writer->asyncWrite<void>([find](db::Connection &connection) {
        SavedFind copy = find;
        Table<SavedFind>::insert(connection, copy);
    });
}
