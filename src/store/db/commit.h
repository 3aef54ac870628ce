#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace db {

// What a committed write changed, handed to commit observers.
struct Commit
{
    // Every table a statement of the transaction may have written, and every
    // table a row was written in; lower-case names.
    QStringList changedTables;
    // The rowids the update hook reported for each table of the main
    // database (inserted, updated and deleted rows alike), lower-case names.
    // Rows that a foreign key's cascade or a trigger deleted may be missing,
    // so a reader that keeps rows of a parent table must assume its
    // children's rows went with a deleted parent row.
    QHash<QString, QSet<qint64>> changedRows;
    // A table, index, trigger or view was made, changed or dropped, or whole
    // tables were replaced without their rows being named: what any reader
    // keeps may no longer fit the data.
    bool schemaChanged = false;
    // The writer's count of commits, this one included; merged changes keep the latest. A
    // reader that brings a value up to date with these changes holds every commit up to it.
    quint64 sequence = 0;

    // Adds a later commit's changes to these.
    void merge(const Commit &later);
    bool isEmpty() const { return changedTables.isEmpty() && !schemaChanged; }
};

} // namespace db
