/*
 * Checks the table of a contact's fields against the places that rely on it: the stored columns,
 * the record's own column list, the full-text index, tidying and the people search. The helpers
 * turn that table into column names, test rows and sample contacts, so a field added to it is
 * tested without a new test function. Two tests migrate a fresh database in a temporary folder and
 * compare column names; the other two run once per field on contacts held in memory.
 */
#include "store/contactfield.h"
#include "store/contacttidy.h"
#include "store/db/database.h"
#include "store/db/migrator.h"
#include "store/migrations.h"
#include "store/network.h"
#include "store/peoplesearch.h"
#include "support/testmain.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace tst_contactfield {

namespace {

QStringList columnsOf(db::DatabaseWriter &writer, const QString &table)
{
    QStringList names;
    writer.read<void>([&](db::Connection &c) {
        const QList<db::Row> rows
            = c.fetchAll(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), { table });
        for (const db::Row &row : rows)
            names.append(row.value(0).toString());
    });
    return names;
}

// Names come in the order of the field table, and the full-text test relies on that order.
QStringList fieldColumns(bool onlySearched)
{
    QStringList names;
    for (const ContactField &field : ContactField::all()) {
        if (!onlySearched || field.searched)
            names.append(field.column);
    }
    return names;
}

// One row per field of the table.
void addFieldRows()
{
    QTest::addColumn<int>("index");
    // The row carries the field's position, and the test looks the field up again in the same
    // table.
    for (int i = 0; i < int(ContactField::all().size()); ++i)
        QTest::newRow(qPrintable(ContactField::all().at(size_t(i)).column)) << i;
}

// A person holding `text` in the field, as its only entry when the field is a list.
Contact holding(const ContactField &field, const QString &text)
{
    Contact c;
    // Both members are pointers to members of Contact. A field without a text pointer must have a
    // list pointer, since that one is then followed unchecked.
    if (field.text)
        c.*field.text = text;
    else
        c.*field.list = QStringList { text };
    return c;
}

} // namespace

class TestContactField : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyColumnOfThePersonIsListed();
    void theFullTextIndexHoldsTheSearchedFields();
    void tidyingTrimsEveryText_data() { addFieldRows(); }
    void tidyingTrimsEveryText();
    void peopleSearchFindsTheSearchedFields_data() { addFieldRows(); }
    void peopleSearchFindsTheSearchedFields();
};

// A column added to the person's table must be listed as a field or as one of the other columns,
// or the places that go over every field would silently leave it out.
void TestContactField::everyColumnOfThePersonIsListed()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    db::Configuration config;
    config.key = QByteArray(32, '\x5a');
    auto pool = db::DatabasePool::open(folder.filePath(QStringLiteral("velka.sqlite")), config);
    schemaMigrator().migrate(*pool);

    const QStringList stored = columnsOf(*pool, Contact::tableName);
    QVERIFY(!stored.isEmpty());
    const QStringList fields = fieldColumns(false);
    // A set drops repeats, so equal sizes mean that no column is listed twice.
    QCOMPARE(QSet<QString>(fields.cbegin(), fields.cend()).size(), fields.size());
    for (const QString &column : stored) {
        if (!fields.contains(column) && !ContactField::otherColumns().contains(column))
            QFAIL(qPrintable(QStringLiteral("the column \"%1\" is not in the field table").arg(column)));
    }
    // The loop above names a stored column that nobody listed. This comparison also catches the
    // reverse, a listed column that the table does not have.
    QStringList listed = fields + ContactField::otherColumns();
    QStringList sortedStored = stored;
    listed.sort();
    sortedStored.sort();
    QCOMPARE(listed, sortedStored);
    // The record reads and writes the same columns.
    QStringList record = Contact::columnNames();
    record.sort();
    QCOMPARE(record, sortedStored);
    pool->close();
}

void TestContactField::theFullTextIndexHoldsTheSearchedFields()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    db::Configuration config;
    config.key = QByteArray(32, '\x5a');
    auto pool = db::DatabasePool::open(folder.filePath(QStringLiteral("velka.sqlite")), config);
    schemaMigrator().migrate(*pool);
    // Compared unsorted, so the index must hold the searched fields in the order of the field
    // table.
    QCOMPARE(columnsOf(*pool, QStringLiteral("contactFTS")), fieldColumns(true));
    pool->close();
}

void TestContactField::tidyingTrimsEveryText()
{
    QFETCH(int, index);
    const ContactField &field = ContactField::all().at(size_t(index));
    if (!field.text)
        QSKIP("a list has its own tidying rule");
    const Contact tidy = tidied(holding(field, QStringLiteral("  Kept text \n")));
    QCOMPARE(tidy.*field.text, QStringLiteral("Kept text"));
}

void TestContactField::peopleSearchFindsTheSearchedFields()
{
    QFETCH(int, index);
    const ContactField &field = ContactField::all().at(size_t(index));
    auto network = std::make_shared<Network>();
    Contact person = holding(field, QStringLiteral("Zebulonix"));
    person.id = 1;
    network->contacts.append(person);
    const std::shared_ptr<const PeopleSearch> search = PeopleSearch::build(network);
    // The search text is a lower-case beginning of the stored word, so a hit needs matching by
    // prefix and without regard to case.
    const std::optional<QStringList> terms = PeopleSearch::terms(QStringLiteral("zebulon"));
    QVERIFY(terms);
    // Fields not marked as searched must give no hit, so the flag is tested both ways.
    QCOMPARE(search->search(*terms).size(), field.searched ? size_t(1) : size_t(0));
}

VELKA_TEST_GUILESS_MAIN(TestContactField)
} // namespace tst_contactfield
#include "tst_contactfield.moc"
