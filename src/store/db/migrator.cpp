/*
 * Brings a database's schema up to date by running the registered steps that its bookkeeping table
 * does not list yet. Registering only fills a list in memory; migrating then works on the writer
 * connection outside any transaction, because it opens and ends one transaction per step itself.
 * Each identifier is inserted in the same transaction as the step's own changes, so a step is
 * either applied and recorded or neither.
 */
#include "store/db/migrator.h"

#include <sqlite3.h>

#include <QCoreApplication>

namespace {

// The texts a person reads, translated under this name.
struct MigratorTexts
{
    Q_DECLARE_TR_FUNCTIONS(MigratorTexts)
};

} // namespace

namespace db {

namespace {

void createBookkeeping(Connection &connection)
{
    if (connection.tableExists(Migrator::tableName()))
        return;
    connection.execute(
        QStringLiteral("CREATE TABLE IF NOT EXISTS \"%1\" (identifier TEXT NOT NULL PRIMARY KEY)")
            .arg(Migrator::tableName()));
}

void rollback(Connection &connection)
{
    // Autocommit is off only inside an open transaction. If BEGIN itself failed, or SQLite has
    // already rolled back on its own, there is nothing to undo and ROLLBACK would only raise
    // another error.
    if (!sqlite3_get_autocommit(connection.handle())) {
        try {
            connection.execute(QStringLiteral("ROLLBACK"));
        } catch (const DatabaseError &) {
            // The migration's own error is the one to report.
        }
    }
}

} // namespace

void Migrator::registerMigration(const QString &identifier, Migration migration)
{
    for (const Entry &entry : std::as_const(m_migrations)) {
        if (entry.identifier == identifier)
            throw DatabaseError(
                SQLITE_MISUSE, MigratorTexts::tr("The migration “%1” is registered twice.").arg(identifier));
    }
    m_migrations.append({ identifier, std::move(migration) });
}

QStringList Migrator::identifiers() const
{
    QStringList identifiers;
    for (const Entry &entry : m_migrations)
        identifiers.append(entry.identifier);
    return identifiers;
}

// The TEXT primary key does not replace the rowid, so this order is the order of insertion, not
// the alphabetical one.
QStringList Migrator::appliedIdentifiers(Connection &connection)
{
    if (!connection.tableExists(tableName()))
        return {};
    QStringList applied;
    const QList<Row> rows = connection.fetchAll(
        QStringLiteral("SELECT identifier FROM \"%1\" ORDER BY rowid").arg(tableName()));
    for (const Row &row : rows)
        applied.append(row.text(u"identifier"));
    return applied;
}

bool Migrator::hasCompletedMigrations(DatabaseWriter &writer) const
{
    const QStringList applied
        = writer.read<QStringList>([](Connection &connection) { return appliedIdentifiers(connection); });
    // Identifiers the database holds beyond the registered ones do not matter: with a and b
    // registered, a, b and c recorded gives true, a alone gives false. With nothing registered the
    // answer is true.
    for (const Entry &entry : m_migrations) {
        if (!applied.contains(entry.identifier))
            return false;
    }
    return true;
}

void Migrator::migrate(DatabaseWriter &writer) const
{
    writer.writeWithoutTransaction([this](Connection &connection) {
        createBookkeeping(connection);
        const QStringList applied = appliedIdentifiers(connection);

        for (const Entry &entry : m_migrations) {
            if (applied.contains(entry.identifier))
                continue;

            // Foreign keys are off while a migration reshapes tables (so a
            // dropped or rebuilt table cascades nothing) and checked as a
            // whole before the migration commits. The pragma only takes
            // effect outside a transaction.
            connection.execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
            try {
                connection.execute(QStringLiteral("BEGIN IMMEDIATE"));
                entry.migration(connection);
                const QList<Row> violations = connection.fetchAll(QStringLiteral("PRAGMA foreign_key_check"));
                if (!violations.isEmpty()) {
                    const Row &first = violations.first();
                    throw DatabaseError(SQLITE_CONSTRAINT_FOREIGNKEY,
                        MigratorTexts::tr("FOREIGN KEY constraint failed in table %1 (migration “%2”)")
                            .arg(first.value(0).toString(), entry.identifier));
                }
                connection.execute(
                    QStringLiteral("INSERT INTO \"%1\" (identifier) VALUES (?1)").arg(tableName()),
                    { entry.identifier });
                connection.execute(QStringLiteral("COMMIT"));
            } catch (...) {
                // The rollback has to come first, since switching enforcement back on inside the
                // open transaction would have no effect.
                rollback(connection);
                connection.execute(QStringLiteral("PRAGMA foreign_keys = ON"));
                throw;
            }
            connection.execute(QStringLiteral("PRAGMA foreign_keys = ON"));
        }
    });
}

} // namespace db
