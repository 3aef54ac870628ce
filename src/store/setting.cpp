#include "store/setting.h"

#include "store/recordsql.h"

const QStringList &Setting::columnNames()
{
    static const QStringList columns {
        QStringLiteral("key"),
        QStringLiteral("value"),
    };
    return columns;
}

Setting Setting::decode(const db::Row &row)
{
    // Every field is given, in order, so no default (such as the current
    // time) is computed for a value that is read anyway.
    return Setting {
        .key = row.text(QStringLiteral("key")),
        .value = row.text(QStringLiteral("value")),
    };
}

db::Arguments Setting::values() const
{
    return {
        key,
        value,
    };
}
