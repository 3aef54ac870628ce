/*
 * Builds the application's SQLite schema as an ordered table of named steps, from the first tables
 * to the record of pruned feed items. The exported function walks that table and registers each
 * step's name and function with a migrator, which it returns; no SQL runs during that walk. Each
 * step receives a connection and changes the schema the steps before it left, so order matters:
 * the city step replaces the full-text index made by the first one. Full-text tables are made
 * through one shared helper, which also creates the triggers that follow later writes.
 */
#include "store/migrations.h"

#include "store/db/codec.h"
#include "store/project.h"

#include <QRegularExpression>
#include <QStringList>

#include <functional>

namespace {

// An FTS5 table with external content kept in step with its content table by
// three triggers, and filled from the rows already there.
void createSyncedFullTextTable(
    db::Connection &connection, const QString &table, const QString &contentTable, const QStringList &columns)
{
    // The three lists are filled in the same order, so the nth value in a trigger belongs to the
    // nth index column.
    QStringList quoted;
    QStringList newValues;
    QStringList oldValues;
    for (const QString &column : columns) {
        quoted << QStringLiteral("\"%1\"").arg(column);
        newValues << QStringLiteral("new.\"%1\"").arg(column);
        oldValues << QStringLiteral("old.\"%1\"").arg(column);
    }
    const QString columnList = quoted.join(QStringLiteral(", "));
    // The content row's id becomes the index's rowid, matching content_rowid below, so a search
    // hit leads back to its row.
    const QString insertNew = QStringLiteral("INSERT INTO \"%1\"(\"rowid\", %2) VALUES (new.\"id\", %3);")
                                  .arg(table, columnList, newValues.join(QStringLiteral(", ")));
    // With external content the index keeps no copy of the text, so FTS5 can only remove a row's
    // words when it is told the old values. The table name appears twice because a command such as
    // 'delete' is written into the hidden column named after the table.
    const QString deleteOld
        = QStringLiteral("INSERT INTO \"%1\"(\"%1\", \"rowid\", %2) VALUES ('delete', old.\"id\", %3);")
              .arg(table, columnList, oldValues.join(QStringLiteral(", ")));

    // FTS5 reads the text back from the content table by these column names, so each must exist
    // there under the same name.
    connection.execute(QStringLiteral("CREATE VIRTUAL TABLE \"%1\" USING fts5(%2, content='%3', "
                                      "content_rowid='id', tokenize='unicode61')")
                           .arg(table, columnList, contentTable));
    // For interactionFTS this creates "__interactionFTS_ai", whose body inserts new."id" and
    // new."note". migrateCity drops triggers by names of this pattern, so the two must agree.
    connection.execute(QStringLiteral("CREATE TRIGGER \"__%1_ai\" AFTER INSERT ON \"%2\" BEGIN\n    %3\nEND")
                           .arg(table, contentTable, insertNew));
    connection.execute(QStringLiteral("CREATE TRIGGER \"__%1_ad\" AFTER DELETE ON \"%2\" BEGIN\n    %3\nEND")
                           .arg(table, contentTable, deleteOld));
    // The old words go out before the new ones come in under the same rowid; in the other order
    // the removal would work against an entry already holding the new text.
    connection.execute(
        QStringLiteral("CREATE TRIGGER \"__%1_au\" AFTER UPDATE ON \"%2\" BEGIN\n    %3\n    %4\nEND")
            .arg(table, contentTable, deleteOld, insertNew));
    // Triggers only see later writes, so rows stored earlier are indexed here. In v1 the content
    // table is still empty; in the city step it may hold people.
    connection.execute(QStringLiteral("INSERT INTO \"%1\"(\"%1\") VALUES ('rebuild')").arg(table));
}

// Kept as the first step needs it: the contact table has no city at that point, and the rebuild
// would fail on a column that does not exist.
const QStringList &contactFullTextColumnsV1()
{
    static const QStringList columns {
        QStringLiteral("firstName"),
        QStringLiteral("lastName"),
        QStringLiteral("company"),
        QStringLiteral("role"),
        QStringLiteral("metEvent"),
        QStringLiteral("metContext"),
        QStringLiteral("notes"),
        QStringLiteral("tags"),
        QStringLiteral("circles"),
    };
    return columns;
}

// The city sits between role and metEvent, so metEvent moves from column 4 to 5, counted from 0.
// That matters to a query that addresses index columns by number.
const QStringList &contactFullTextColumnsV11()
{
    static const QStringList columns {
        QStringLiteral("firstName"),
        QStringLiteral("lastName"),
        QStringLiteral("company"),
        QStringLiteral("role"),
        QStringLiteral("city"),
        QStringLiteral("metEvent"),
        QStringLiteral("metContext"),
        QStringLiteral("notes"),
        QStringLiteral("tags"),
        QStringLiteral("circles"),
    };
    return columns;
}

void migrateV1(db::Connection &connection)
{
    connection.execute(QStringLiteral(R"(
CREATE TABLE "contact" (
    "id" INTEGER PRIMARY KEY AUTOINCREMENT,
    "firstName" TEXT NOT NULL DEFAULT '',
    "lastName" TEXT NOT NULL DEFAULT '',
    "phone" TEXT NOT NULL DEFAULT '',
    "email" TEXT NOT NULL DEFAULT '',
    "company" TEXT NOT NULL DEFAULT '',
    "role" TEXT NOT NULL DEFAULT '',
    "metEvent" TEXT NOT NULL DEFAULT '',
    "metDate" TEXT NOT NULL DEFAULT '',
    "metContext" TEXT NOT NULL DEFAULT '',
    "notes" TEXT NOT NULL DEFAULT '',
    "tags" TEXT NOT NULL DEFAULT '[]',
    "circles" TEXT NOT NULL DEFAULT '[]',
    "links" TEXT NOT NULL DEFAULT '[]',
    "cadenceDays" INTEGER NOT NULL DEFAULT 90,
    "createdAt" DATETIME NOT NULL,
    "isSample" BOOLEAN NOT NULL DEFAULT 0
);
CREATE TABLE "interaction" (
    "id" INTEGER PRIMARY KEY AUTOINCREMENT,
    "contactId" INTEGER NOT NULL REFERENCES "contact"("id") ON DELETE CASCADE,
    "date" DATETIME NOT NULL,
    "kind" TEXT NOT NULL,
    "note" TEXT NOT NULL DEFAULT '',
    "link" TEXT NOT NULL DEFAULT ''
);
CREATE INDEX "index_interaction_on_contactId" ON "interaction"("contactId");
CREATE INDEX "interaction_on_date" ON "interaction"("date");
CREATE TABLE "project" (
    "id" INTEGER PRIMARY KEY AUTOINCREMENT,
    "name" TEXT NOT NULL,
    "need" TEXT NOT NULL DEFAULT '',
    "status" TEXT NOT NULL DEFAULT 'active',
    "createdAt" DATETIME NOT NULL,
    "isSample" BOOLEAN NOT NULL DEFAULT 0
);
CREATE TABLE "ideaMark" (
    "key" TEXT NOT NULL PRIMARY KEY,
    "state" TEXT NOT NULL,
    "at" DATETIME NOT NULL
);
CREATE TABLE "setting" (
    "key" TEXT NOT NULL PRIMARY KEY,
    "value" TEXT NOT NULL
);
)"));
    // Comes after the tables, since the rebuild reads from them at once.
    createSyncedFullTextTable(
        connection, QStringLiteral("contactFTS"), QStringLiteral("contact"), contactFullTextColumnsV1());
    createSyncedFullTextTable(connection, QStringLiteral("interactionFTS"), QStringLiteral("interaction"),
        { QStringLiteral("note") });
}

// The key is the pair, so a person has at most one row per source: a second date for the same
// person and source has to replace the first.
void migrateObservedTouch(db::Connection &connection)
{
    connection.execute(QStringLiteral(R"(
CREATE TABLE "observedTouch" (
    "contactId" INTEGER NOT NULL REFERENCES "contact"("id") ON DELETE CASCADE,
    "source" TEXT NOT NULL,
    "date" DATETIME NOT NULL,
    PRIMARY KEY ("contactId", "source")
);
)"));
}

// Rows are keyed by the hash alone and reference no person, so deleting a contact leaves them in
// place.
void migrateNoteReading(db::Connection &connection)
{
    connection.execute(QStringLiteral(R"(
CREATE TABLE "noteReading" (
    "textHash" TEXT NOT NULL PRIMARY KEY,
    "facts" TEXT NOT NULL DEFAULT '[]',
    "version" INTEGER NOT NULL,
    "refused" BOOLEAN NOT NULL DEFAULT 0,
    "readAt" DATETIME NOT NULL
);
)"));
}

void migrateInteractionSource(db::Connection &connection)
{
    // SQLite accepts a new NOT NULL column only with a default that is not null; interactions
    // already stored read as the empty text.
    connection.execute(
        QStringLiteral(R"(ALTER TABLE "interaction" ADD COLUMN "source" TEXT NOT NULL DEFAULT '')"));
}

// Projects made before events existed: a name that names a gathering marks
// the project as an event.
void migrateProjectEvents(db::Connection &connection)
{
    // Both columns must exist before the projects are read and written back below.
    connection.execute(QStringLiteral(R"(
ALTER TABLE "project" ADD COLUMN "isEvent" BOOLEAN NOT NULL DEFAULT 0;
ALTER TABLE "project" ADD COLUMN "audience" TEXT NOT NULL DEFAULT '';
)"));
    // untranslated: the words an event's name is read by
    static const QRegularExpression eventWords(
        QStringLiteral("\\b(meet-?ups?|dinners?|lunch(es)?|brunch(es)?|breakfasts?|conferences?|summits?|"
                       "gatherings?|happy hours?|workshops?|hackathons?|mixers?|retreats?|celebrations?|"
                       "bbqs?|barbecues?|cookouts?|festivals?|reunions?|demo days?|pitch nights?|"
                       "game nights?|potlucks?|salons?|book clubs?|open house)\\b"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);

    // The whole list is fetched first, so no row is updated while the table is still being read.
    const QList<Project> projects = connection.fetchAll<Project>(QStringLiteral("SELECT * FROM \"project\""));
    // Asked of the table itself after the change above, so the list holds the columns present at
    // this step, isEvent among them.
    const QStringList columns = db::tableColumns(connection, Project::tableName);
    for (Project project : projects) {
        // The words may stand anywhere in the name but must be whole: "Team Dinner" and "Spring
        // meet-up" match, "Dinnerware" and "Meeting" do not. Projects without a match keep the
        // default 0.
        if (!eventWords.match(project.name).hasMatch())
            continue;
        project.isEvent = true;
        Table<Project>::update(connection, project, columns);
    }
}

void migrateTouchClockFrom(db::Connection &connection)
{
    // Nullable and without a default, so people already stored hold NULL here.
    connection.execute(QStringLiteral(R"(ALTER TABLE "contact" ADD COLUMN "touchClockFrom" DATETIME)"));
}

// contactId may be NULL, so a suggestion can exist without a stored person; one that names a
// person is deleted with them.
void migrateSuggestion(db::Connection &connection)
{
    connection.execute(QStringLiteral(R"(
CREATE TABLE "suggestion" (
    "id" INTEGER PRIMARY KEY AUTOINCREMENT,
    "batch" TEXT NOT NULL,
    "source" TEXT NOT NULL DEFAULT '',
    "contactId" INTEGER REFERENCES "contact"("id") ON DELETE CASCADE,
    "about" TEXT NOT NULL DEFAULT '',
    "firstName" TEXT NOT NULL DEFAULT '',
    "lastName" TEXT NOT NULL DEFAULT '',
    "note" TEXT NOT NULL DEFAULT '',
    "role" TEXT NOT NULL DEFAULT '',
    "company" TEXT NOT NULL DEFAULT '',
    "metEvent" TEXT NOT NULL DEFAULT '',
    "excerpt" TEXT NOT NULL DEFAULT '',
    "kind" TEXT NOT NULL,
    "date" DATETIME NOT NULL,
    "addTags" TEXT NOT NULL DEFAULT '[]',
    "createdAt" DATETIME NOT NULL
);
CREATE INDEX "suggestion_on_batch" ON "suggestion"("batch");
)"));
}

// The interaction's id is itself the key, so an interaction has at most one outcome. Deleting a
// person removes their interactions, and through those the outcomes, when foreign keys are
// enforced.
void migrateShareOutcome(db::Connection &connection)
{
    connection.execute(QStringLiteral(R"(
CREATE TABLE "shareOutcome" (
    "interactionId" INTEGER PRIMARY KEY REFERENCES "interaction"("id") ON DELETE CASCADE,
    "source" TEXT NOT NULL,
    "date" DATETIME NOT NULL
);
)"));
}

// A person may have several changes. The index also lets the cascade find them without scanning
// the table.
void migrateProfileChange(db::Connection &connection)
{
    connection.execute(QStringLiteral(R"(
CREATE TABLE "profileChange" (
    "id" INTEGER PRIMARY KEY AUTOINCREMENT,
    "contactId" INTEGER NOT NULL REFERENCES "contact"("id") ON DELETE CASCADE,
    "oldCompany" TEXT NOT NULL DEFAULT '',
    "oldRole" TEXT NOT NULL DEFAULT '',
    "newCompany" TEXT NOT NULL DEFAULT '',
    "newRole" TEXT NOT NULL DEFAULT '',
    "date" DATETIME NOT NULL
);
CREATE INDEX "index_profileChange_on_contactId" ON "profileChange"("contactId");
)"));
}

void migrateSavedFind(db::Connection &connection)
{
    connection.execute(QStringLiteral(R"(
CREATE TABLE "savedFind" (
    "id" INTEGER PRIMARY KEY AUTOINCREMENT,
    "content" TEXT NOT NULL DEFAULT '',
    "link" TEXT NOT NULL DEFAULT '',
    "savedAt" DATETIME NOT NULL
);
)"));
}

// A guid is unique only within its source: sources 1 and 2 may both hold "a", but source 1 cannot
// hold it twice. feedSource comes first because the items reference it.
void migrateSources(db::Connection &connection)
{
    connection.execute(QStringLiteral(R"(
CREATE TABLE "feedSource" (
    "id" INTEGER PRIMARY KEY AUTOINCREMENT,
    "feedURL" TEXT NOT NULL UNIQUE,
    "siteURL" TEXT NOT NULL DEFAULT '',
    "title" TEXT NOT NULL DEFAULT '',
    "addedAt" DATETIME NOT NULL,
    "lastFetched" DATETIME,
    "problem" TEXT NOT NULL DEFAULT ''
);
CREATE TABLE "feedItem" (
    "id" INTEGER PRIMARY KEY AUTOINCREMENT,
    "sourceId" INTEGER NOT NULL REFERENCES "feedSource"("id") ON DELETE CASCADE,
    "guid" TEXT NOT NULL,
    "title" TEXT NOT NULL DEFAULT '',
    "summary" TEXT NOT NULL DEFAULT '',
    "link" TEXT NOT NULL DEFAULT '',
    "published" DATETIME,
    "fetchedAt" DATETIME NOT NULL,
    UNIQUE ("sourceId", "guid")
);
CREATE INDEX "index_feedItem_on_sourceId" ON "feedItem"("sourceId");
)"));
}

// What each source pruned: the guids (and links) of items dropped for age or for the cap, so an
// entry still in its feed is not stored again as new. Forgotten with the source.
void migrateFeedItemPruned(db::Connection &connection)
{
    // References the source and not the item, so a row here outlives the feedItem row it stands
    // for.
    connection.execute(QStringLiteral(R"(
CREATE TABLE "feedItemPruned" (
    "sourceId" INTEGER NOT NULL REFERENCES "feedSource"("id") ON DELETE CASCADE,
    "guid" TEXT NOT NULL,
    "link" TEXT NOT NULL DEFAULT '',
    PRIMARY KEY ("sourceId", "guid")
);
)"));
}

// Adds the city and puts it into the people's full-text index; the index is
// made again from every stored person.
void migrateCity(db::Connection &connection)
{
    // The column has to be there before the index is rebuilt, because the rebuild reads it from
    // contact.
    connection.execute(QStringLiteral(R"(ALTER TABLE "contact" ADD COLUMN "city" TEXT NOT NULL DEFAULT '')"));
    // These triggers belong to contact, so dropping contactFTS would not remove them. Left behind,
    // they would block the new triggers of the same names.
    connection.execute(QStringLiteral(R"(
DROP TRIGGER IF EXISTS "__contactFTS_ai";
DROP TRIGGER IF EXISTS "__contactFTS_ad";
DROP TRIGGER IF EXISTS "__contactFTS_au";
)"));
    // A virtual table cannot be given another column, hence the drop. Only the index is lost; the
    // text itself lives in contact.
    connection.execute(QStringLiteral(R"(DROP TABLE "contactFTS")"));
    createSyncedFullTextTable(
        connection, QStringLiteral("contactFTS"), QStringLiteral("contact"), contactFullTextColumnsV11());
}

struct Step
{
    const char *identifier;
    void (*migrate)(db::Connection &);
};

// Array order is the order of registration, and later steps rely on earlier ones: v12 references
// the feedSource table made in v10. Two identifiers begin with "v7", so only the whole text tells
// them apart.
const Step steps[] = {
    { "v1", migrateV1 },
    { "v2-observedTouch", migrateObservedTouch },
    { "v3-noteReading", migrateNoteReading },
    { "v4-interactionSource", migrateInteractionSource },
    { "v5-projectEvents", migrateProjectEvents },
    { "v6-touchClockFrom", migrateTouchClockFrom },
    { "v7-suggestion", migrateSuggestion },
    { "v7-shareOutcome", migrateShareOutcome },
    { "v8-profileChange", migrateProfileChange },
    { "v9-savedFind", migrateSavedFind },
    { "v10-sources", migrateSources },
    { "v11-city", migrateCity },
    { "v12-feedItemPruned", migrateFeedItemPruned },
};

} // namespace

// An upTo that equals no identifier, the empty default included, never stops the loop, so every
// step is registered.
db::Migrator schemaMigrator(const QString &upTo)
{
    db::Migrator migrator;
    for (const Step &step : steps) {
        const QString identifier = QString::fromLatin1(step.identifier);
        migrator.registerMigration(identifier, step.migrate);
        // Checked after registering, so the named step is included: "v3-noteReading" gives the
        // first three steps.
        if (identifier == upTo)
            break;
    }
    return migrator;
}
