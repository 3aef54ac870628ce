/*
 * Runs the application's schema migrations on SQLite databases and compares the outcome with a
 * written-out expectation: columns, tables, indexes, triggers, foreign keys and the full-text
 * indexes. Most tests start from migratedQueue(), a fresh in-memory database, then write with
 * execute() and read back through rows(), column() and searchIds(). Two tests stop the migrator at
 * an older step, insert data and migrate the rest, to see what later steps do with rows that
 * already exist. The final test works on a file, since it has to close a database and open it
 * again.
 */
#include "store/contact.h"
#include "store/db/database.h"
#include "store/db/migrator.h"
#include "store/fulltextsearch.h"
#include "store/migrations.h"
#include "store/project.h"
#include "support/testmain.h"

#include <QTemporaryDir>
#include <QTest>

namespace tst_migrations {

namespace {

// Passing an identifier stops after that step, which is itself included: "v4-interactionSource"
// leaves four applied migrations, as projectEventsBackFill checks. The default runs the full list.
// Each call makes a separate database, so tests cannot see each other's rows.
std::shared_ptr<db::DatabaseQueue> migratedQueue(const QString &upTo = {})
{
    auto queue = db::DatabaseQueue::inMemory();
    schemaMigrator(upTo).migrate(*queue);
    return queue;
}

// Arguments are bound to ?1, ?2 and so on. The lambda may hold sql and args by reference because
// the rows come back only after it has run.
QList<db::Row> rows(db::DatabaseWriter &writer, const QString &sql, const db::Arguments &args = {})
{
    return writer.read<QList<db::Row>>([&](db::Connection &c) { return c.fetchAll(sql, args); });
}

// Flattens one column to text so that a whole result can be compared with a literal list in one
// QCOMPARE. Numbers become text too, so the ids 1 and 3 are compared as "1" and "3".
QStringList column(const QList<db::Row> &rows, int index = 0)
{
    QStringList values;
    for (const db::Row &row : rows)
        values << row.value(index).toString();
    return values;
}

// Each call is its own write, so statements in a test take effect one after the other. A refused
// statement surfaces as db::DatabaseError, which uniqueConstraints() relies on.
void execute(db::DatabaseWriter &writer, const QString &sql, const db::Arguments &args = {})
{
    writer.write<void>([&](db::Connection &c) { c.execute(sql, args); });
}

// The ids returned belong to contacts, even when the word stands in an interaction's note:
// deletingAPersonCascades() finds contact 1, not interaction 10, by "zeppelin".
QSet<qint64> searchIds(db::DatabaseWriter &writer, const QString &text)
{
    // Text that yields no pattern gives an empty set, so a caller cannot tell it from a search
    // without hits.
    const std::optional<QString> pattern = FullTextSearch::prefixPattern(text);
    if (!pattern)
        return {};
    return writer.read<QSet<qint64>>([&](db::Connection &c) { return FullTextSearch::search(c, *pattern); });
}

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills a table first,
// and its namesake then runs once per row of it. There is no shared state: every test builds its
// own database.
class TestMigrations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void columns_data();
    void columns();
    void tablesIndexesAndTriggers();
    void foreignKeys_data();
    void foreignKeys();
    void idsAreNeverReused();
    void deletingAPersonCascades();
    void uniqueConstraints();
    void projectEventsBackFill_data();
    void projectEventsBackFill();
    void cityJoinsTheIndexOfExistingPeople();
    void reopeningAMigratedFileChangesNothing();
};

// Each column as "name type notnull default pk".
void TestMigrations::columns_data()
{
    // The list is in column order, and columns() compares it whole, so a migration that adds,
    // drops or reorders a column of a listed table has to be matched here.
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("expected");

    // "id INTEGER 0 - 1" reads: column id, type INTEGER, not marked NOT NULL, no default, first
    // column of the primary key. Defaults appear as SQL text, so '' with its quotes is an empty
    // string and differs from the dash. The city column stands last because a later migration adds
    // it to the existing table.
    QTest::newRow("contact") << "contact"
                             << QStringList {
                                    "id INTEGER 0 - 1",
                                    "firstName TEXT 1 '' 0",
                                    "lastName TEXT 1 '' 0",
                                    "phone TEXT 1 '' 0",
                                    "email TEXT 1 '' 0",
                                    "company TEXT 1 '' 0",
                                    "role TEXT 1 '' 0",
                                    "metEvent TEXT 1 '' 0",
                                    "metDate TEXT 1 '' 0",
                                    "metContext TEXT 1 '' 0",
                                    "notes TEXT 1 '' 0",
                                    "tags TEXT 1 '[]' 0",
                                    "circles TEXT 1 '[]' 0",
                                    "links TEXT 1 '[]' 0",
                                    "cadenceDays INTEGER 1 90 0",
                                    "createdAt DATETIME 1 - 0",
                                    "isSample BOOLEAN 1 0 0",
                                    "touchClockFrom DATETIME 0 - 0",
                                    "city TEXT 1 '' 0",
                                };
    // The columns contactId, date and kind are required and have no default, so an insert that
    // leaves one out fails; note, link and source may be omitted.
    QTest::newRow("interaction") << "interaction"
                                 << QStringList { "id INTEGER 0 - 1", "contactId INTEGER 1 - 0",
                                        "date DATETIME 1 - 0", "kind TEXT 1 - 0", "note TEXT 1 '' 0",
                                        "link TEXT 1 '' 0", "source TEXT 1 '' 0" };
    QTest::newRow("project") << "project"
                             << QStringList { "id INTEGER 0 - 1", "name TEXT 1 - 0", "need TEXT 1 '' 0",
                                    "status TEXT 1 'active' 0", "createdAt DATETIME 1 - 0",
                                    "isSample BOOLEAN 1 0 0", "isEvent BOOLEAN 1 0 0",
                                    "audience TEXT 1 '' 0" };
    // The 1 after TEXT matters for a text key: in an ordinary SQLite rowid table a primary key
    // that is not INTEGER would otherwise accept NULL.
    QTest::newRow("ideaMark") << "ideaMark"
                              << QStringList { "key TEXT 1 - 1", "state TEXT 1 - 0", "at DATETIME 1 - 0" };
    QTest::newRow("setting") << "setting" << QStringList { "key TEXT 1 - 1", "value TEXT 1 - 0" };
    // The trailing 1 and 2 are positions in a composite primary key, contactId first and source
    // second, which allows one row for each pair.
    QTest::newRow("observedTouch") << "observedTouch"
                                   << QStringList { "contactId INTEGER 1 - 1", "source TEXT 1 - 2",
                                          "date DATETIME 1 - 0" };
    QTest::newRow("noteReading") << "noteReading"
                                 << QStringList { "textHash TEXT 1 - 1", "facts TEXT 1 '[]' 0",
                                        "version INTEGER 1 - 0", "refused BOOLEAN 1 0 0",
                                        "readAt DATETIME 1 - 0" };
    // The contactId column is nullable here, unlike in the other tables that refer to a contact,
    // so a suggestion can exist without a person and is then untouched when people are deleted.
    QTest::newRow("suggestion") << "suggestion"
                                << QStringList {
                                       "id INTEGER 0 - 1",
                                       "batch TEXT 1 - 0",
                                       "source TEXT 1 '' 0",
                                       "contactId INTEGER 0 - 0",
                                       "about TEXT 1 '' 0",
                                       "firstName TEXT 1 '' 0",
                                       "lastName TEXT 1 '' 0",
                                       "note TEXT 1 '' 0",
                                       "role TEXT 1 '' 0",
                                       "company TEXT 1 '' 0",
                                       "metEvent TEXT 1 '' 0",
                                       "excerpt TEXT 1 '' 0",
                                       "kind TEXT 1 - 0",
                                       "date DATETIME 1 - 0",
                                       "addTags TEXT 1 '[]' 0",
                                       "createdAt DATETIME 1 - 0",
                                   };
    // The reference to the interaction is itself the primary key, which limits an interaction to
    // one outcome.
    QTest::newRow("shareOutcome") << "shareOutcome"
                                  << QStringList { "interactionId INTEGER 0 - 1", "source TEXT 1 - 0",
                                         "date DATETIME 1 - 0" };
    QTest::newRow("profileChange") << "profileChange"
                                   << QStringList { "id INTEGER 0 - 1", "contactId INTEGER 1 - 0",
                                          "oldCompany TEXT 1 '' 0", "oldRole TEXT 1 '' 0",
                                          "newCompany TEXT 1 '' 0", "newRole TEXT 1 '' 0",
                                          "date DATETIME 1 - 0" };
    QTest::newRow("savedFind") << "savedFind"
                               << QStringList { "id INTEGER 0 - 1", "content TEXT 1 '' 0", "link TEXT 1 '' 0",
                                      "savedAt DATETIME 1 - 0" };
    QTest::newRow("feedSource") << "feedSource"
                                << QStringList { "id INTEGER 0 - 1", "feedURL TEXT 1 - 0",
                                       "siteURL TEXT 1 '' 0", "title TEXT 1 '' 0", "addedAt DATETIME 1 - 0",
                                       "lastFetched DATETIME 0 - 0", "problem TEXT 1 '' 0" };
    // A feed item may lack a publication date but must have a fetch time, so there is a date to
    // fall back on when the list is ordered.
    QTest::newRow("feedItem") << "feedItem"
                              << QStringList { "id INTEGER 0 - 1", "sourceId INTEGER 1 - 0",
                                     "guid TEXT 1 - 0", "title TEXT 1 '' 0", "summary TEXT 1 '' 0",
                                     "link TEXT 1 '' 0", "published DATETIME 0 - 0",
                                     "fetchedAt DATETIME 1 - 0" };
}

void TestMigrations::columns()
{
    QFETCH(QString, table);
    QFETCH(QStringList, expected);
    auto queue = migratedQueue();
    QStringList actual;
    for (const db::Row &row : rows(*queue, "SELECT * FROM pragma_table_info(?1)", { table })) {
        // NULL here means that the column has no DEFAULT clause. The dash keeps that apart from a
        // default of '', which arrives as two quote characters.
        const QString dflt = row.isNull(u"dflt_value") ? QStringLiteral("-") : row.text(u"dflt_value");
        // The first arg() fills %1 and %2 together and each later one takes the lowest marker
        // left, so the order of the calls decides the order of the fields. The city column comes
        // out as "city TEXT 1 '' 0".
        actual << QStringLiteral("%1 %2 %3 %4 %5")
                      .arg(row.text(u"name"), row.text(u"type"))
                      .arg(row.integer(u"notnull"))
                      .arg(dflt)
                      .arg(row.integer(u"pk"));
    }
    QCOMPARE(actual, expected);

    const QString sql
        = rows(*queue, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1", { table })
              .value(0)
              .text(u"sql");
    // The rule checked is that a table has AUTOINCREMENT exactly when its first column is called
    // id. The space in the prefix makes it match the whole column name, so shareOutcome, which
    // begins with interactionId, must not have it.
    const bool rowIdTable = expected.first().startsWith("id ");
    QCOMPARE(sql.contains("AUTOINCREMENT"), rowIdTable);
}

// The lists are compared in full, so an object that is missing, renamed or unexpected fails the
// test, and a new migration that creates one must extend them.
void TestMigrations::tablesIndexesAndTriggers()
{
    auto queue = migratedQueue();
    // Left out are SQLite's own tables, such as the sqlite_sequence table that AUTOINCREMENT
    // brings, and the table in which the migrator keeps its records.
    QStringList tables = column(rows(*queue,
        "SELECT name FROM sqlite_master WHERE type = 'table' "
        "AND name NOT LIKE 'sqlite_%' AND name <> ?1 ORDER BY name",
        { db::Migrator::tableName() }));
    // Each FTS5 table brings shadow tables ending in _config, _data, _docsize and _idx. No
    // _content table is listed, as the indexed text is not stored a second time.
    QCOMPARE(tables,
        (QStringList { "contact", "contactFTS", "contactFTS_config", "contactFTS_data", "contactFTS_docsize",
            "contactFTS_idx", "feedItem", "feedItemPruned", "feedSource", "ideaMark", "interaction",
            "interactionFTS", "interactionFTS_config", "interactionFTS_data", "interactionFTS_docsize",
            "interactionFTS_idx", "noteReading", "observedTouch", "profileChange", "project", "savedFind",
            "setting", "shareOutcome", "suggestion" }));

    // Indexes that SQLite makes for PRIMARY KEY and UNIQUE constraints have NULL in sql and are
    // skipped here. Those constraints are covered by uniqueConstraints(), which tries to break
    // them.
    const QStringList indexes = column(rows(*queue,
        "SELECT name || ' ' || tbl_name FROM sqlite_master "
        "WHERE type = 'index' AND sql IS NOT NULL ORDER BY name"));
    QCOMPARE(indexes,
        (QStringList { "index_feedItem_on_sourceId feedItem", "index_interaction_on_contactId interaction",
            "index_profileChange_on_contactId profileChange", "interaction_on_date interaction",
            "suggestion_on_batch suggestion" }));
    // Every listed index must cover one column, in ascending order, without being unique, and its
    // name must end in that column's name.
    for (const QString &index : indexes) {
        const QString name = index.section(' ', 0, 0);
        // SQLite's extended listing also returns the rowid it appends to an index entry. Filtering
        // on key = 1 leaves the declared columns, so a size of 1 means a single-column index.
        const QList<db::Row> info
            = rows(*queue, "SELECT * FROM pragma_index_xinfo(?1) WHERE key = 1", { name });
        QCOMPARE(info.size(), 1);
        QCOMPARE(info.first().integer(u"desc"), 0);
        // For index_feedItem_on_sourceId the indexed column is sourceId, and the name does end in
        // "_on_sourceId".
        QVERIFY(name.endsWith("_on_" + info.first().text(u"name")));
        const QList<db::Row> list
            = rows(*queue, "SELECT \"unique\" FROM pragma_index_list(?1) WHERE name = ?2",
                { index.section(' ', 1, 1), name });
        QCOMPARE(list.first().integer(u"unique"), 0);
    }

    // FTS5 does not follow changes in an external content table by itself. The triggers on contact
    // and interaction have to carry each change over, or searches would miss new text and keep
    // matching old text.
    const QStringList triggers = column(rows(*queue,
        "SELECT name || ' ' || tbl_name FROM sqlite_master "
        "WHERE type = 'trigger' ORDER BY name"));
    QCOMPARE(triggers,
        (QStringList { "__contactFTS_ad contact", "__contactFTS_ai contact", "__contactFTS_au contact",
            "__interactionFTS_ad interaction", "__interactionFTS_ai interaction",
            "__interactionFTS_au interaction" }));

    // The tokenizer and the content table are options of the CREATE statement, so its text is the
    // place to check them. The text is printed on failure.
    const QString ftsSql
        = rows(*queue, "SELECT sql FROM sqlite_master WHERE name = 'contactFTS'").value(0).text(u"sql");
    QVERIFY2(ftsSql.contains("unicode61") && ftsSql.contains("content='contact'"), qPrintable(ftsSql));
    const QStringList ftsColumns = column(rows(*queue, "SELECT name FROM pragma_table_info('contactFTS')"));
    // The city column sits after role here although it is the last column of contact. The orders
    // may differ because FTS5 reads its content table by column name.
    QCOMPARE(ftsColumns,
        (QStringList { "firstName", "lastName", "company", "role", "city", "metEvent", "metContext", "notes",
            "tags", "circles" }));
    QCOMPARE(
        column(rows(*queue, "SELECT name FROM pragma_table_info('interactionFTS')")), QStringList { "note" });

    // What the database has recorded must equal what the migrator registers, in number and in
    // order.
    QCOMPARE(queue->read<QStringList>([](db::Connection &c) { return db::Migrator::appliedIdentifiers(c); }),
        schemaMigrator().identifiers());
}

void TestMigrations::foreignKeys_data()
{
    // An expected value reads: column, arrow, referenced table and column, action on delete,
    // action on update. An empty string states that the table has no foreign key.
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("expected");
    QTest::newRow("interaction") << "interaction"
                                 << "contactId→contact.id CASCADE NO ACTION";
    QTest::newRow("observedTouch") << "observedTouch"
                                   << "contactId→contact.id CASCADE NO ACTION";
    QTest::newRow("suggestion") << "suggestion"
                                << "contactId→contact.id CASCADE NO ACTION";
    QTest::newRow("shareOutcome") << "shareOutcome"
                                  << "interactionId→interaction.id CASCADE NO ACTION";
    QTest::newRow("profileChange") << "profileChange"
                                   << "contactId→contact.id CASCADE NO ACTION";
    QTest::newRow("feedItem") << "feedItem"
                              << "sourceId→feedSource.id CASCADE NO ACTION";
    // These two rows make sure that a contact and a saved find depend on no other row, so nothing
    // deleted elsewhere can take them along.
    QTest::newRow("contact") << "contact"
                             << "";
    QTest::newRow("savedFind") << "savedFind"
                               << "";
}

void TestMigrations::foreignKeys()
{
    QFETCH(QString, table);
    QFETCH(QString, expected);
    auto queue = migratedQueue();
    const QStringList keys = column(rows(*queue,
        "SELECT \"from\" || '→' || \"table\" || '.' || \"to\" || ' ' || on_delete "
        "|| ' ' || on_update FROM pragma_foreign_key_list(?1)",
        { table }));
    // Several keys would be joined by semicolons, so an extra one shows up as a mismatch, and a
    // table without keys yields the empty string.
    QCOMPARE(keys.join(';'), expected);
}

void TestMigrations::idsAreNeverReused()
{
    auto queue = migratedQueue();
    execute(*queue, "INSERT INTO contact (createdAt) VALUES ('2026-01-01 00:00:00.000')");
    execute(*queue, "INSERT INTO contact (createdAt) VALUES ('2026-01-01 00:00:00.000')");
    // The highest id has to be the one deleted. Without AUTOINCREMENT SQLite would take the
    // largest remaining id plus one and hand out 2 again; with it the next row gets 3.
    execute(*queue, "DELETE FROM contact WHERE id = 2");
    execute(*queue, "INSERT INTO contact (createdAt) VALUES ('2026-01-01 00:00:00.000')");
    QCOMPARE(column(rows(*queue, "SELECT id FROM contact ORDER BY id")), (QStringList { "1", "3" }));
}

// Person 1 gets a row in each dependent table and is then deleted. Person 2 and a suggestion
// without a person are there to show that the deletion goes no further than it should.
void TestMigrations::deletingAPersonCascades()
{
    auto queue = migratedQueue();
    const QString at = "2026-03-01 14:05:09.250";
    execute(*queue,
        "INSERT INTO contact (id, firstName, notes, createdAt) VALUES (1, 'Quentin', 'loves kayaks', ?1)",
        { at });
    execute(*queue, "INSERT INTO contact (id, firstName, createdAt) VALUES (2, 'Rosa', ?1)", { at });
    execute(*queue,
        "INSERT INTO interaction (id, contactId, date, kind, note) VALUES (10, 1, ?1, 'shared-link', "
        "'zeppelin article')",
        { at });
    execute(*queue,
        "INSERT INTO interaction (id, contactId, date, kind, note) VALUES (11, 2, ?1, 'text', 'hello')",
        { at });
    // This row does not name the person. It can only disappear in two steps: contact 1 takes
    // interaction 10 with it, and that takes the outcome.
    execute(
        *queue, "INSERT INTO shareOutcome (interactionId, source, date) VALUES (10, 'marked', ?1)", { at });
    execute(*queue, "INSERT INTO observedTouch (contactId, source, date) VALUES (1, 'messages', ?1)", { at });
    execute(*queue, "INSERT INTO profileChange (contactId, date) VALUES (1, ?1)", { at });
    execute(*queue,
        "INSERT INTO suggestion (batch, contactId, kind, date, createdAt) VALUES ('b', 1, 'text', ?1, ?1)",
        { at });
    // With no contactId this suggestion belongs to nobody and must outlive the deletion.
    execute(
        *queue, "INSERT INTO suggestion (batch, kind, date, createdAt) VALUES ('b', 'text', ?1, ?1)", { at });
    // The notes say "kayaks", so finding the person by "kayak" also shows that the search matches
    // prefixes. Both searches must succeed now, otherwise the empty results after the deletion
    // would prove nothing.
    QCOMPARE(searchIds(*queue, "kayak"), QSet<qint64> { 1 });
    QCOMPARE(searchIds(*queue, "zeppelin"), QSet<qint64> { 1 });

    execute(*queue, "DELETE FROM contact WHERE id = 1");

    for (const QString &table :
        QStringList { "interaction", "shareOutcome", "observedTouch", "profileChange" }) {
        // Table names cannot be bound, hence arg(). The outcome table has no contactId, so its row
        // is looked up by the interaction.
        QCOMPARE(rows(*queue,
                     QStringLiteral("SELECT count(*) FROM %1 WHERE %2")
                         .arg(table, table == "shareOutcome" ? "interactionId = 10" : "contactId = 1"))
                     .first()
                     .value(0)
                     .toInt(),
            0);
    }
    // Two suggestions went in; the one left is the one without a person. In the same way the
    // remaining interaction is the one of person 2.
    QCOMPARE(rows(*queue, "SELECT count(*) FROM suggestion").first().value(0).toInt(), 1);
    QCOMPARE(rows(*queue, "SELECT count(*) FROM interaction").first().value(0).toInt(), 1);
    QCOMPARE(searchIds(*queue, "kayak"), QSet<qint64> {});
    QCOMPARE(searchIds(*queue, "zeppelin"), QSet<qint64> {});
    // Asks the index directly as well, so that an entry left behind by a cascaded delete shows up
    // even if it no longer leads to a contact.
    QCOMPARE(
        rows(*queue, "SELECT rowid FROM interactionFTS WHERE interactionFTS MATCH 'zeppelin'").size(), 0);
    QCOMPARE(searchIds(*queue, "hello"), QSet<qint64> { 2 });

    // Deleting a feed source takes its items with it.
    execute(*queue, "INSERT INTO feedSource (id, feedURL, addedAt) VALUES (1, 'https://a.example/feed', ?1)",
        { at });
    execute(*queue, "INSERT INTO feedItem (sourceId, guid, fetchedAt) VALUES (1, 'g1', ?1)", { at });
    execute(*queue, "DELETE FROM feedSource");
    QCOMPARE(rows(*queue, "SELECT count(*) FROM feedItem").first().value(0).toInt(), 0);
}

void TestMigrations::uniqueConstraints()
{
    auto queue = migratedQueue();
    const QString at = "2026-03-01 14:05:09.250";
    execute(*queue, "INSERT INTO feedSource (id, feedURL, addedAt) VALUES (1, 'https://a.example/feed', ?1)",
        { at });
    // The second row gets a new id and fills the required columns, so the repeated feedURL is the
    // reason left for refusing it.
    QVERIFY_THROWS_EXCEPTION(db::DatabaseError,
        execute(*queue, "INSERT INTO feedSource (feedURL, addedAt) VALUES ('https://a.example/feed', ?1)",
            { at }));
    execute(*queue, "INSERT INTO feedItem (sourceId, guid, fetchedAt) VALUES (1, 'g1', ?1)", { at });
    // The same guid from the same source is refused, which keeps an item that is read again from
    // being stored twice. The count below confirms that the first row is still the single one.
    QVERIFY_THROWS_EXCEPTION(db::DatabaseError,
        execute(*queue, "INSERT INTO feedItem (sourceId, guid, fetchedAt) VALUES (1, 'g1', ?1)", { at }));
    QCOMPARE(rows(*queue, "SELECT count(*) FROM feedItem").first().value(0).toInt(), 1);
    // One observed touch per person and source; a contact row must exist.
    QVERIFY_THROWS_EXCEPTION(db::DatabaseError,
        execute(*queue, "INSERT INTO observedTouch (contactId, source, date) VALUES (99, 'messages', ?1)",
            { at }));
}

void TestMigrations::projectEventsBackFill_data()
{
    // The names cover whole-word matching: any letter case, plurals, a hyphen, and a year or
    // punctuation after the word.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("isEvent");
    QTest::newRow("team dinner") << "Team dinner" << true;
    QTest::newRow("demo day with a year") << "Demo Day 2026" << true;
    QTest::newRow("capital hackathon") << "HACKATHON" << true;
    QTest::newRow("meet-ups") << "Founder meet-ups" << true;
    QTest::newRow("meetup") << "Rust Meetup" << true;
    QTest::newRow("brunches") << "Sunday brunches" << true;
    QTest::newRow("happy hours") << "Friday happy hours" << true;
    QTest::newRow("open house") << "Studio open house" << true;
    QTest::newRow("bbq") << "Summer BBQ!" << true;
    // Both "Dinnerware" and "workshoppers" begin with an event word but run on into another word,
    // so a plain substring test would wrongly mark them.
    QTest::newRow("dinnerware") << "Dinnerware shop" << false;
    QTest::newRow("workshoppers") << "The workshoppers guild" << false;
    QTest::newRow("plain project") << "Hire a designer" << false;
    // The test gives every project the need "a happy hour venue". That "Launch" stays false shows
    // that the name alone decides.
    QTest::newRow("happy hour only in need") << "Launch" << false;
}

void TestMigrations::projectEventsBackFill()
{
    QFETCH(QString, name);
    QFETCH(bool, isEvent);
    // Stops before the steps under test, so that the project is already stored when they run. The
    // count of 4 guards this starting point.
    auto queue = migratedQueue("v4-interactionSource");
    QCOMPARE(queue->read<QStringList>([](db::Connection &c) { return db::Migrator::appliedIdentifiers(c); })
                 .size(),
        4);
    // The insert does not mention isEvent, so the value read later can only come from the
    // migrations.
    execute(*queue,
        "INSERT INTO project (name, need, status, createdAt) VALUES (?1, 'a happy hour venue', 'active', "
        "'2026-02-03 04:05:06.007')",
        { name });
    schemaMigrator().migrate(*queue);

    // Reading through the record type also checks that a row from the older schema can be decoded
    // after migrating.
    const QList<Project> projects
        = queue->read<QList<Project>>([](db::Connection &c) { return Table<Project>::fetchAll(c); });
    QCOMPARE(projects.size(), 1);
    QCOMPARE(projects.first().isEvent, isEvent);
    QCOMPARE(projects.first().name, name);
    QCOMPARE(projects.first().audience, QString());
    // The stored text 04:05:06.007 must come back as UTC with its 7 milliseconds, so the
    // migrations have left the creation time alone.
    QCOMPARE(projects.first().createdAt, QDateTime(QDate(2026, 2, 3), QTime(4, 5, 6, 7), Qt::UTC));
}

void TestMigrations::cityJoinsTheIndexOfExistingPeople()
{
    // The person is stored while the search index still lacks the city column, and the remaining
    // migrations then have to keep that person searchable.
    auto queue = migratedQueue("v10-sources");
    execute(*queue,
        "INSERT INTO contact (id, firstName, lastName, company, role, metEvent, metContext, notes, tags, "
        "circles, createdAt) VALUES (7, 'Ingrid', 'Oyelaran', 'Fjordworks', 'Cartographer', 'Tidecon', "
        "'ferry queue', 'collects barometers', '[\"sailing\"]', '[\"Crew\"]', '2026-01-01 00:00:00.000')");
    schemaMigrator().migrate(*queue);

    // One word from each of the nine text columns filled above. If the migration set up the new
    // index without filling it from the existing rows, all of these searches would come back
    // empty. The words from tags and circles are found inside JSON text, because the tokenizer
    // treats brackets and quotes as separators.
    for (const QString &word : QStringList { "ingrid", "oyelaran", "fjordworks", "cartographer", "tidecon",
             "ferry", "barometers", "sailing", "crew" })
        QCOMPARE(searchIds(*queue, word), QSet<qint64> { 7 });

    QCOMPARE(rows(*queue, "SELECT city FROM contact WHERE id = 7").first().text(u"city"), QString());
    // Nothing may match before the update, so the hit afterwards is due to the new city alone.
    QCOMPARE(searchIds(*queue, "reykjavik"), QSet<qint64> {});
    // The update reaches the index through the trigger on contact. The accented city is found by
    // "reykjavik" because the unicode61 tokenizer folds case and strips the accent.
    execute(*queue, "UPDATE contact SET city = 'Reykjavík' WHERE id = 7");
    QCOMPARE(searchIds(*queue, "reykjavik"), QSet<qint64> { 7 });
}

void TestMigrations::reopeningAMigratedFileChangesNothing()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath("velka.sqlite");
    // One configuration serves both opens, so the second one uses the same key as the first.
    db::Configuration config;
    config.key = QByteArray(32, '\x5a');

    QString schemaBefore;
    {
        auto pool = db::DatabasePool::open(path, config);
        schemaMigrator().migrate(*pool);
        execute(
            *pool, "INSERT INTO contact (firstName, createdAt) VALUES ('Ada', '2026-01-01 00:00:00.000')");
        // SQLite stores NULL as the sql of its automatic indexes, and joining NULL to text gives
        // NULL. Without ifnull() the type and name of those entries would be lost from the
        // comparison.
        schemaBefore
            = column(rows(*pool, "SELECT type || name || ifnull(sql, '') FROM sqlite_master ORDER BY name"))
                  .join('\n');
        // The first pool is closed before the path is opened again, so what the second pool sees
        // has been read from the file.
        pool->close();
    }
    auto pool = db::DatabasePool::open(path, config);
    // Asked before migrate() is called, so the answer rests on what the first session recorded in
    // the file.
    QVERIFY(schemaMigrator().hasCompletedMigrations(*pool));
    int commits = 0;
    // Registered after opening and before migrating, so it counts the commits made from here on. A
    // migrator that rewrote its records on every start would raise the count above 0.
    pool->addCommitObserver([&](const db::Commit &) { ++commits; });
    schemaMigrator().migrate(*pool);
    QCOMPARE(commits, 0);
    // Uses the same query as before, since the two texts are only comparable with the same fields
    // and order.
    QCOMPARE(column(rows(*pool, "SELECT type || name || ifnull(sql, '') FROM sqlite_master ORDER BY name"))
                 .join('\n'),
        schemaBefore);
    QCOMPARE(column(rows(*pool, "SELECT firstName FROM contact")), QStringList { "Ada" });
}

VELKA_TEST_GUILESS_MAIN(TestMigrations)
} // namespace tst_migrations
#include "tst_migrations.moc"
