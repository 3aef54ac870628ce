/*
 * Folds a later commit into an earlier one: tables and rowids become unions, a set schema flag
 * stays set, and the higher sequence wins.
 */
#include "store/db/commit.h"

#include <algorithm>

namespace db {

void Commit::merge(const Commit &later)
{
    for (const QString &table : later.changedTables) {
        if (!changedTables.contains(table))
            changedTables.append(table);
    }
    for (auto it = later.changedRows.cbegin(); it != later.changedRows.cend(); ++it)
        changedRows[it.key()].unite(it.value());
    schemaChanged = schemaChanged || later.schemaChanged;
    sequence = std::max(sequence, later.sequence);
}

} // namespace db
