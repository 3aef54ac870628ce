#pragma once

// An ordered list of named schema migrations. The database keeps the
// identifiers it has applied in its own table ("migration_applied"), so each
// migration runs exactly once per database, in registration order.

#include "store/db/database.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace db {

class Migrator
{
public:
    using Migration = std::function<void(Connection &)>;

    // Adds a migration after those already registered. Identifiers must be
    // unique; registering one twice throws DatabaseError (SQLITE_MISUSE).
    void registerMigration(const QString &identifier, Migration migration);

    // Runs every registered migration the database has not applied yet, in
    // order. Each runs in its own transaction with foreign-key enforcement
    // suspended; before commit the foreign keys are checked and any violation
    // fails the migration (SQLITE_CONSTRAINT_FOREIGNKEY). The identifier is
    // recorded in the same transaction. The first failure is thrown; the
    // migrations before it stay applied.
    void migrate(DatabaseWriter &writer) const;

    // The registered identifiers, in order.
    QStringList identifiers() const;

    // The identifiers recorded in the database (empty for a new database).
    static QStringList appliedIdentifiers(Connection &connection);

    // Whether every registered migration is recorded in the database.
    bool hasCompletedMigrations(DatabaseWriter &writer) const;

    static QString tableName() { return QStringLiteral("migration_applied"); }

private:
    struct Entry
    {
        QString identifier;
        Migration migration;
    };
    QList<Entry> m_migrations;
};

} // namespace db
