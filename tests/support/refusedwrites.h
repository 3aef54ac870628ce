#pragma once

// Writes that fail: a trigger that makes SQLite abort every write of a kind to a table with a
// given sentence, the way a full or failing disk would, and its removal.

#include "store/db/database.h"

#include <QString>
#include <QStringList>

namespace RefusedWrites {

QStringList allEvents(); // INSERT, UPDATE and DELETE
QString diskRefused(); // "The disk refused the change."

// Run inside a write: from its commit on, every write of those kinds to each table fails.
void refuse(db::Connection &connection, const QStringList &tables, const QStringList &events = allEvents(),
    const QString &sentence = diskRefused());
void allow(db::Connection &connection, const QStringList &tables, const QStringList &events = allEvents());

} // namespace RefusedWrites
