/*
 * Checks that database rows turn into typed records correctly, and that bad values are refused
 * with an exact message. A small record type lists its column names once and then reads the values
 * in that same order, while the reader finds where each column sits in the actual result. The
 * tests feed it results with other column orders, other letter cases, missing columns and broken
 * values. Decoding is tried both while a statement is running and later from copied rows. Each
 * test starts from the same three rows in a new in-memory database.
 */
#include "store/db/codec.h"
#include "store/db/database.h"
#include "store/db/rowreader.h"
#include "support/testmain.h"

#include <QTest>
#include <QTimeZone>

namespace tst_rowreader {

using namespace db;

namespace {

// A new value needs a text in storedValue() and a place in the list inside Visit::decode().
enum class Mood { calm, busy, away };

// The spellings match those in the mood column of the rows inserted by init().
QString storedValue(Mood mood)
{
    // Without a default branch the compiler can warn when an enumerator has no text.
    switch (mood) {
    case Mood::calm:
        return QStringLiteral("calm");
    case Mood::busy:
        return QStringLiteral("busy");
    case Mood::away:
        return QStringLiteral("away");
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return QString();
}

// A record read column by column, as the stored records are.
struct Visit
{
    // Both a NULL and a column missing from the result give nothing here, as for the end date.
    std::optional<qint64> id;
    qint64 count = 0;
    QString note;
    bool seen = false;
    QDateTime at;
    std::optional<QDateTime> until;
    QStringList tags;
    Mood mood = Mood::calm;

    // Also appears in error messages, as in "visit.mood".
    static inline const QString tableName = QStringLiteral("visit");
    // The order must match the order of reads in decode(), not the order in the table or in a
    // query. The list is static, so it is built once and the returned reference stays valid.
    static const QStringList &columnNames()
    {
        static const QStringList columns { QStringLiteral("id"), QStringLiteral("count"),
            QStringLiteral("note"), QStringLiteral("seen"), QStringLiteral("at"), QStringLiteral("until"),
            QStringLiteral("tags"), QStringLiteral("mood") };
        return columns;
    }
    // The read calls name no column: each takes the next name from columnNames(), so adding or
    // moving a field means changing both places alike.
    static Visit decode(const Row &row)
    {
        static const QList<Mood> moods { Mood::calm, Mood::busy, Mood::away };
        RowReader column(row, columnNames(), tableName);
        // Braced initialisers run from left to right, which makes these reads happen in the
        // written order. With ordinary function arguments that order would not be guaranteed.
        return Visit {
            .id = column.optionalInteger(),
            .count = column.integer(),
            .note = column.text(),
            .seen = column.boolean(),
            .at = column.date(),
            .until = column.optionalDate(),
            .tags = column.stringList(),
            .mood = column.enumeration(moods),
        };
    }
};

// What reading one row threw, or an empty text when it read.
QString failure(const std::function<void()> &read)
{
    // Only a DecodingError becomes text. Any other exception, such as one from a faulty statement,
    // passes through and is not mistaken for the expected failure.
    try {
        read();
    } catch (const DecodingError &error) {
        return error.message();
    }
    return QString();
}

} // namespace

class TestRowReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each table row, so a change
    // made by one row does not reach the next.
    void init();
    void readsEveryKindOfColumn();
    void findsColumnsByNameInAnyOrder();
    void eachStatementPlacesItsOwnColumns();
    void readsACopiedRow();
    void failsAsStrictlyAsNamedAccess_data();
    void failsAsStrictlyAsNamedAccess();

private:
    // Replaced by init() before each test, so nothing stored through it carries over.
    std::shared_ptr<DatabaseQueue> m_queue;
};

void TestRowReader::init()
{
    m_queue = DatabaseQueue::inMemory();
    m_queue->write<void>([](Connection &c) {
        c.execute(QStringLiteral("CREATE TABLE visit (id INTEGER PRIMARY KEY, count INTEGER, note TEXT, "
                                 "seen BOOLEAN, at DATETIME, until DATETIME, tags TEXT, mood TEXT)"));
        // The rows cover the edges: a NULL end date, an empty tag list and an empty note, a time
        // without seconds, a negative count, letters outside ASCII, a leap day, and a truth value
        // of 5.
        c.execute(QStringLiteral(
            "INSERT INTO visit VALUES "
            "(1, 3, 'first', 1, '2026-03-01 14:05:09.250', NULL, '[]', 'calm'), "
            "(2, 0, '', 0, '2026-03-02 08:00', '2026-03-04 10:00:00.000', '[\"a\",\"b c\"]', 'away'), "
            "(3, -7, 'drei – ünï', 5, '2024-02-29 23:59:59.999', NULL, '[\"ü\"]', 'busy')"));
    });
}

void TestRowReader::readsEveryKindOfColumn()
{
    const QList<Visit> visits = m_queue->read<QList<Visit>>(
        [](Connection &c) { return c.fetchAll<Visit>(QStringLiteral("SELECT * FROM visit ORDER BY id")); });
    // Checked first because at() must not be called with an index outside the list.
    QCOMPARE(visits.size(), 3);
    QCOMPARE(visits.at(0).id, 1);
    QCOMPARE(visits.at(0).count, 3);
    QCOMPARE(visits.at(0).note, QStringLiteral("first"));
    QVERIFY(visits.at(0).seen);
    QCOMPARE(visits.at(0).at, QDateTime(QDate(2026, 3, 1), QTime(14, 5, 9, 250), QTimeZone::utc()));
    QCOMPARE(visits.at(0).until, std::nullopt);
    QCOMPARE(visits.at(0).tags, QStringList());
    QCOMPARE(visits.at(0).mood, Mood::calm);

    // An empty and a null QString compare equal, so this does not tell which of the two was read.
    QCOMPARE(visits.at(1).note, QString());
    QVERIFY(!visits.at(1).seen);
    // The stored time is only "08:00"; missing seconds read as zero, and the date is taken as UTC.
    QCOMPARE(visits.at(1).at, QDateTime(QDate(2026, 3, 2), QTime(8, 0), QTimeZone::utc()));
    QCOMPARE(visits.at(1).until, QDateTime(QDate(2026, 3, 4), QTime(10, 0), QTimeZone::utc()));
    QCOMPARE(visits.at(1).tags, (QStringList { QStringLiteral("a"), QStringLiteral("b c") }));
    QCOMPARE(visits.at(1).mood, Mood::away);

    QCOMPARE(visits.at(2).count, -7);
    QCOMPARE(visits.at(2).note, QStringLiteral("drei – ünï"));
    // The stored value is 5: a nonzero integer other than 1 reads as true.
    QVERIFY(visits.at(2).seen);
    QCOMPARE(visits.at(2).at, QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999), QTimeZone::utc()));
    QCOMPARE(visits.at(2).tags, QStringList { QStringLiteral("ü") });
    QCOMPARE(visits.at(2).mood, Mood::busy);
}

void TestRowReader::findsColumnsByNameInAnyOrder()
{
    const QList<Visit> all = m_queue->read<QList<Visit>>(
        [](Connection &c) { return c.fetchAll<Visit>(QStringLiteral("SELECT * FROM visit ORDER BY id")); });
    // Reversed, in other cases, and without the optional columns: the id and
    // the end date are then nothing.
    const QList<Visit> turned = m_queue->read<QList<Visit>>([](Connection &c) {
        // Here mood is in place 0 and count in place 5, while columnNames() has them at 7 and 1,
        // so reading by plain position would mix them up.
        return c.fetchAll<Visit>(
            QStringLiteral("SELECT MOOD, tags, At, SEEN, note, count FROM visit ORDER BY id"));
    });
    QCOMPARE(turned.size(), all.size());
    for (qsizetype i = 0; i < all.size(); ++i) {
        QCOMPARE(turned.at(i).id, std::nullopt);
        QCOMPARE(turned.at(i).until, std::nullopt);
        QCOMPARE(turned.at(i).count, all.at(i).count);
        QCOMPARE(turned.at(i).note, all.at(i).note);
        QCOMPARE(turned.at(i).seen, all.at(i).seen);
        QCOMPARE(turned.at(i).at, all.at(i).at);
        QCOMPARE(turned.at(i).tags, all.at(i).tags);
        QCOMPARE(turned.at(i).mood, all.at(i).mood);
    }
}

void TestRowReader::eachStatementPlacesItsOwnColumns()
{
    // Two statements of different column orders read one after the other
    // on one connection: the places worked out for the first are not used
    // for the second.
    const auto [first, second] = m_queue->read<std::pair<QList<Visit>, QList<Visit>>>([](Connection &c) {
        // Both statements run inside one read and thus on the same connection. C++ does not fix
        // which argument is evaluated first, but the check holds either way.
        return std::pair(c.fetchAll<Visit>(QStringLiteral("SELECT * FROM visit ORDER BY id")),
            c.fetchAll<Visit>(QStringLiteral(
                "SELECT mood, tags, until, at, seen, note, count, id FROM visit ORDER BY id")));
    });
    QCOMPARE(second.size(), first.size());
    for (qsizetype i = 0; i < first.size(); ++i) {
        QCOMPARE(second.at(i).id, first.at(i).id);
        QCOMPARE(second.at(i).note, first.at(i).note);
        QCOMPARE(second.at(i).until, first.at(i).until);
        QCOMPARE(second.at(i).mood, first.at(i).mood);
    }
}

void TestRowReader::readsACopiedRow()
{
    // A copy holds its own values once the statement has moved on.
    const QList<Row> rows = m_queue->read<QList<Row>>(
        [](Connection &c) { return c.fetchAll(QStringLiteral("SELECT * FROM visit ORDER BY id")); });
    QCOMPARE(rows.size(), 3);
    // Index 1 is the row with id 2, thanks to ORDER BY.
    const Visit second = Visit::decode(rows.at(1));
    QCOMPARE(second.id, 2);
    QCOMPARE(second.until, QDateTime(QDate(2026, 3, 4), QTime(10, 0), QTimeZone::utc()));
    QCOMPARE(second.tags, (QStringList { QStringLiteral("a"), QStringLiteral("b c") }));
    QCOMPARE(second.mood, Mood::away);
    const Visit third = Visit::decode(rows.at(2));
    QCOMPARE(third.note, QStringLiteral("drei – ünï"));
    QCOMPARE(third.mood, Mood::busy);
}

// The changes have no WHERE clause, so all three rows break in the same way and it does not matter
// which one is decoded first.
void TestRowReader::failsAsStrictlyAsNamedAccess_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("message");
    QTest::newRow("NULL in a required column") << QStringLiteral("UPDATE visit SET count = NULL")
                                               << QStringLiteral("The column “count” holds NULL.");
    // SQLite keeps text in an INTEGER column when it does not look like a number, so the wrong
    // type really is stored.
    QTest::newRow("text for an integer") << QStringLiteral("UPDATE visit SET count = 'three'")
                                         << QStringLiteral("The column “count” does not hold an integer.");
    // The byte is the letter A, yet a blob is still refused: SQLite does not convert it for a TEXT
    // column, and neither does the reader.
    QTest::newRow("bytes for text") << QStringLiteral("UPDATE visit SET note = x'41'")
                                    << QStringLiteral("The column “note” does not hold text.");
    // The message speaks of an integer because truth values are read as integers; 0.5 is neither
    // rounded nor taken as true.
    QTest::newRow("a number for a truth value") << QStringLiteral(
        "UPDATE visit SET seen = 0.5") << QStringLiteral("The column “seen” does not hold an integer.");
    QTest::newRow("not a date") << QStringLiteral("UPDATE visit SET at = 'soon'")
                                << QStringLiteral("“soon” is not a date.");
    // The format is right but the day does not exist. An optional column forgives NULL, not a
    // malformed value.
    QTest::newRow("no such day") << QStringLiteral("UPDATE visit SET until = '2026-02-30 10:00:00.000'")
                                 << QStringLiteral("“2026-02-30 10:00:00.000” is not a date.");
    // Stored enumeration texts are matched with their case, unlike column names.
    QTest::newRow("an unknown raw value") << QStringLiteral("UPDATE visit SET mood = 'Calm'")
                                          << QStringLiteral("Could not read visit.mood from \"Calm\"");
    // The whole text must match; starting with "calm" is not enough.
    QTest::newRow("a raw value with more after it") << QStringLiteral(
        "UPDATE visit SET mood = 'calmer'") << QStringLiteral("Could not read visit.mood from \"calmer\"");
}

void TestRowReader::failsAsStrictlyAsNamedAccess()
{
    QFETCH(QString, change);
    QFETCH(QString, message);
    m_queue->write<void>([&](Connection &c) { c.execute(change); });
    // Live, and from a copy: the same sentence.
    const QString live = failure([&] {
        // Decoding happens inside the read here, so the error has to travel out through the queue
        // to reach failure().
        m_queue->read<QList<Visit>>(
            [](Connection &c) { return c.fetchAll<Visit>(QStringLiteral("SELECT * FROM visit")); });
    });
    QCOMPARE(live, message);
    // Fetching plain rows stays outside failure(), since bad values matter only once decode()
    // reads them.
    const QList<Row> rows = m_queue->read<QList<Row>>(
        [](Connection &c) { return c.fetchAll(QStringLiteral("SELECT * FROM visit ORDER BY id")); });
    QCOMPARE(failure([&] { Visit::decode(rows.at(1)); }), message);
}

VELKA_TEST_GUILESS_MAIN(TestRowReader)
} // namespace tst_rowreader
#include "tst_rowreader.moc"
