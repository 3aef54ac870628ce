#include "store/setting.h"

#include "store/db/codec.h"
#include "store/db/rowreader.h"

const QStringList &Setting::columnNames()
{
    static const QStringList &columns = *new QStringList {
        QStringLiteral("key"),
        QStringLiteral("value"),
    };
    return columns;
}

Setting Setting::decode(const db::Row &row)
{
    // Every field is given, in the order of the columns (the order the
    // reader takes them in), so no default (such as the current time) is
    // computed for a value that is read anyway.
    db::RowReader column(row, columnNames(), tableName);
    return Setting {
        .key = column.text(),
        .value = column.text(),
    };
}

db::Arguments Setting::values() const
{
    return {
        key,
        value,
    };
}
