/*
 * Maps a project to and from its database row and normalises the text a user types for it. The
 * column list, decode and values all follow one order, so a new column has to be added at the same
 * position in all three. Status is stored as a word, with storedValue and allStatuses defining the
 * possible ones.
 */
#include "store/project.h"

#include "store/db/codec.h"
#include "store/db/rowreader.h"
#include <QRegularExpression>

const QStringList &Project::columnNames()
{
    // Allocated once and never destroyed, so the reference stays valid even while other static
    // objects are being torn down at exit.
    static const QStringList &columns = *new QStringList {
        QStringLiteral("id"),
        QStringLiteral("name"),
        QStringLiteral("need"),
        QStringLiteral("status"),
        QStringLiteral("createdAt"),
        QStringLiteral("isSample"),
        QStringLiteral("isEvent"),
        QStringLiteral("audience"),
    };
    return columns;
}

Project Project::decode(const db::Row &row)
{
    // Every field is given, in the order of the columns (the order the
    // reader takes them in), so no default (such as the current time) is
    // computed for a value that is read anyway.
    db::RowReader column(row, columnNames(), tableName);
    return Project {
        .id = column.optionalInteger(),
        .name = column.text(),
        .need = column.text(),
        .status = column.enumeration(allStatuses()),
        .createdAt = column.date(),
        .isSample = column.boolean(),
        .isEvent = column.boolean(),
        .audience = column.text(),
    };
}

db::Arguments Project::values() const
{
    return {
        db::optionalIntegerValue(id),
        name,
        need,
        storedValue(status),
        db::dateValue(createdAt),
        db::booleanValue(isSample),
        db::booleanValue(isEvent),
        audience,
    };
}

QString storedValue(Project::Status status)
{
    // These words are what existing rows contain, so changing one would leave stored projects with
    // a status that no longer matches.
    switch (status) {
    case Project::Status::active:
        return QStringLiteral("active");
    case Project::Status::done:
        return QStringLiteral("done");
    }
    return QString();
}

const QList<Project::Status> &Project::allStatuses()
{
    // A new status must be added here as well as to storedValue, because decode takes its
    // candidates from this list.
    static const QList<Status> &values = *new QList<Status> { Status::active, Status::done };
    return values;
}

QString tidyProjectText(const QString &text)
{
    // With Unicode properties on, \s also matches spaces such as the no-break space.
    static const QRegularExpression whiteSpace(
        QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    QString tidied = text.trimmed();
    tidied.replace(whiteSpace, QStringLiteral(" "));
    // One full stop at most is removed: "  Find a   designer.. " becomes "Find a designer.".
    if (tidied.endsWith(QLatin1Char('.')))
        tidied.chop(1);
    return tidied;
}
