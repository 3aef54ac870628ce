#pragma once

// Bound "IN (…)" lists for the store's statements: one "?" per value, the
// values as arguments, never spliced into the SQL.

#include "store/db/database.h"

#include <QList>
#include <QString>

class SqlList
{
public:
    // "?,?,…" with count marks.
    static QString placeholders(qsizetype count);
    static db::Arguments arguments(const QList<qint64> &ids);
};
