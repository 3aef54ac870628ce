/*
 * Builds matching marks and values for an SQL list: three ids give "?,?,?" and three arguments in
 * the same order, none an empty string.
 */
#include "store/sqllist.h"

#include <QStringList>

QString SqlList::placeholders(qsizetype count)
{
    QStringList marks;
    marks.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        marks.append(QStringLiteral("?"));
    return marks.join(QLatin1Char(','));
}

db::Arguments SqlList::arguments(const QList<qint64> &ids)
{
    db::Arguments arguments;
    arguments.reserve(ids.size());
    for (qint64 id : ids)
        arguments.append(id);
    return arguments;
}
