/*
 * Makes writes fail by creating one BEFORE trigger for each pair of table and event, and lets them
 * through again by dropping it. The two sides are tied only by the trigger name, so allow() has to
 * be given pairs that refuse() has made.
 */
#include "support/refusedwrites.h"

namespace RefusedWrites {

QStringList allEvents()
{
    return { QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE") };
}

QString diskRefused()
{
    return QStringLiteral("The disk refused the change.");
}

void refuse(
    db::Connection &connection, const QStringList &tables, const QStringList &events, const QString &sentence)
{
    QString quoted = sentence;
    // A doubled quote stays inside the SQL literal: can't becomes can''t.
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    for (const QString &table : tables) {
        for (const QString &event : events) {
            connection.execute(QStringLiteral("CREATE TRIGGER \"refuse_%1_%2\" BEFORE %2 ON \"%1\" BEGIN "
                                              "SELECT RAISE(ABORT, '%3'); END")
                                   .arg(table, event, quoted));
        }
    }
}

void allow(db::Connection &connection, const QStringList &tables, const QStringList &events)
{
    for (const QString &table : tables) {
        for (const QString &event : events)
            connection.execute(QStringLiteral("DROP TRIGGER \"refuse_%1_%2\"").arg(table, event));
    }
}

} // namespace RefusedWrites
