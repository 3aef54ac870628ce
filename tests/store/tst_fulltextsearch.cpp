/*
 * Checks how typed text becomes a prefix pattern, and which contacts that pattern finds through
 * their own fields and their notes. The people are inserted once into an in-memory database, and
 * the search tests share it together with a map from full name to id. A search case turns its
 * query into a pattern, runs it with and without a snapshot of the network, and compares sets of
 * ids. The test that adds a note also deletes it, so the shared data ends as it began.
 */
#include "store/contact.h"
#include "store/db/database.h"
#include "store/fulltextsearch.h"
#include "store/interaction.h"
#include "store/migrations.h"
#include "store/network.h"
#include "store/table.h"
#include "support/testmain.h"

#include <QTest>

namespace tst_fulltextsearch {

namespace {

// Filled by position in the table of people, so the order of the members matters. Those after the
// notes have defaults and can be left off a row.
struct Person
{
    QString firstName;
    QString lastName;
    QString company;
    QStringList notes; // one history entry each
    QStringList tags = {};
    QString phone = {};
    QString email = {};
    QString city = {};
};

} // namespace

class TestFullTextSearch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void prefixPattern_data();
    void prefixPattern();
    void search_data();
    void search();
    void notesNewerThanTheSnapshotAreFound();
    void aMalformedExpressionThrows();

private:
    std::shared_ptr<db::DatabaseQueue> m_queue;
    // Full names must be unique among the test people: a second one with the same name would
    // replace the first one's id.
    QHash<QString, qint64> m_ids; // "first last" → id
};

void TestFullTextSearch::initTestCase()
{
    m_queue = db::DatabaseQueue::inMemory();
    schemaMigrator().migrate(*m_queue);
    // Several rows exist to be near misses. Ann Moreau has "Lee" only in a note, and Mira Sato has
    // "ann" and "lee" in two separate notes, so neither may turn up for "ann lee".
    const QList<Person> people {
        { "Anna", "Kowalski", "", {} },
        { "Annabel", "Quist", "", {} },
        { "Piotr", "Nowak", "Annex", {} },
        { "Greta", "Holm", "", { "Bought flowers for her anniversary" } },
        { "Ann", "Lee", "", {} },
        { "Ann", "Moreau", "", { "Lee introduced us" } },
        { "Farid", "Haddad", "", { "Ann and Lee both came" } },
        { "Mira", "Sato", "", { "ann was there", "lee was there" } },
        { "Zoë", "Brandt", "", {} },
        { "Zoe", "Ward", "", {} },
        { "Theo", "Marsh", "Rockwell", {}, { "machine-learning" }, "+1 555 0100", "theo@example.org",
            "Reykjavík" },
        { "Ola", "Anker", "Annexe", { "annual review" } },
    };
    m_queue->write<void>([&](db::Connection &c) {
        for (const Person &person : people) {
            Contact contact;
            contact.firstName = person.firstName;
            contact.lastName = person.lastName;
            contact.company = person.company;
            contact.tags = person.tags;
            contact.phone = person.phone;
            contact.email = person.email;
            contact.city = person.city;
            Table<Contact>::insert(c, contact);
            // The insert fills in the contact's id, which the map and the notes below both need.
            m_ids.insert(contact.fullName(), *contact.id);
            // Each string becomes an entry of its own, which is what keeps Mira Sato's two notes
            // from matching as one text.
            for (const QString &note : person.notes) {
                Interaction interaction;
                interaction.contactId = *contact.id;
                interaction.kind = Interaction::Kind::other;
                interaction.note = note;
                Table<Interaction>::insert(c, interaction);
            }
        }
    });
}

void TestFullTextSearch::prefixPattern_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern"); // "-" for none
    QTest::newRow("two words") << "Ann Smi"
                               << "ann* smi*";
    QTest::newRow("apostrophe and hyphen") << "o'brien-smith"
                                           << "o* brien* smith*";
    QTest::newRow("operators are words") << "Rock and Roll"
                                         << "rock* and* roll*";
    QTest::newRow("upper-case operators") << "AND OR NOT NEAR"
                                          << "and* or* not* near*";
    QTest::newRow("non-ASCII kept") << "Zoë"
                                    << "zoë*";
    // Only ASCII letters are lowered here: "LISE" becomes "lise" while "É" stays as typed.
    QTest::newRow("non-ASCII capitals not folded") << "ÉLISE"
                                                   << "Élise*";
    QTest::newRow("underscore separates") << "café_au lait"
                                          << "café* au* lait*";
    QTest::newRow("spaces and line breaks") << "  ann \n lee\t"
                                            << "ann* lee*";
    // Typed quotes, stars and brackets are dropped, so the stars in the result are only those
    // added after each word.
    QTest::newRow("quotes and stars") << "\"ann*\" (lee)"
                                      << "ann* lee*";
    QTest::newRow("emoji") << "hi😀"
                           << "hi😀*";
    QTest::newRow("digits") << "2024"
                            << "2024*";
    QTest::newRow("two hyphens") << "--"
                                 << "-";
    QTest::newRow("question mark") << "?"
                                   << "-";
    QTest::newRow("empty") << ""
                           << "-";
    QTest::newRow("only spaces") << "   \n"
                                 << "-";
}

void TestFullTextSearch::prefixPattern()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    const std::optional<QString> made = FullTextSearch::prefixPattern(text);
    // The hyphen can stand for "no pattern" because hyphens separate words and never reach a
    // pattern. In the other branch it makes a missing pattern fail the comparison instead of being
    // dereferenced.
    if (pattern == "-")
        QVERIFY2(!made, qPrintable(made.value_or(QString())));
    else
        QCOMPARE(made.value_or("-"), pattern);
}

void TestFullTextSearch::search_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("found");
    // Matches come from different places: Piotr Nowak through the company "Annex", Greta Holm
    // through "anniversary" in a note, Ola Anker through "Annexe" and "annual".
    QTest::newRow("ann") << "ann"
                         << QStringList { "Anna Kowalski", "Annabel Quist", "Piotr Nowak", "Greta Holm",
                                "Ann Lee", "Ann Moreau", "Farid Haddad", "Mira Sato", "Ola Anker" };
    QTest::newRow("annex") << "annex" << QStringList { "Piotr Nowak", "Ola Anker" };
    // Both words must be met within one contact's fields, as for Ann Lee, or within a single note,
    // as for Farid Haddad.
    QTest::newRow("ann lee: fields together or one note")
        << "ann lee" << QStringList { "Ann Lee", "Farid Haddad" };
    // The pattern keeps the accent ("zoë*") and still finds Zoe Ward, so accents are ignored by
    // the search itself and not by the pattern.
    QTest::newRow("Zoë") << "Zoë" << QStringList { "Zoë Brandt", "Zoe Ward" };
    QTest::newRow("zoe") << "zoe" << QStringList { "Zoë Brandt", "Zoe Ward" };
    QTest::newRow("ZOE") << "ZOE" << QStringList { "Zoë Brandt", "Zoe Ward" };
    // The tag "machine-learning" is matched by its second word, so the hyphen splits indexed text
    // too.
    QTest::newRow("tag word") << "learning" << QStringList { "Theo Marsh" };
    QTest::newRow("city without accent") << "reykjavik" << QStringList { "Theo Marsh" };
    QTest::newRow("phone not indexed") << "555" << QStringList {};
    QTest::newRow("email not indexed") << "example" << QStringList {};
    // "Rockwell" satisfies "rock*", but nobody has a word starting with "roll": every word is
    // required.
    QTest::newRow("rock and roll") << "Rock and Roll" << QStringList {};
    QTest::newRow("not combined across fields and notes") << "ola annual" << QStringList {};
}

void TestFullTextSearch::search()
{
    QFETCH(QString, query);
    QFETCH(QStringList, found);
    const std::optional<QString> pattern = FullTextSearch::prefixPattern(query);
    QVERIFY(pattern);
    const QSet<qint64> ids
        = m_queue->read<QSet<qint64>>([&](db::Connection &c) { return FullTextSearch::search(c, *pattern); });
    QSet<qint64> expected;
    for (const QString &name : found) {
        // Without this check a misspelt name would give id 0 and a confusing mismatch below.
        QVERIFY2(m_ids.contains(name), qPrintable(name));
        expected.insert(m_ids.value(name));
    }
    QCOMPARE(ids, expected);

    // Placing the matching notes by a snapshot finds the same people, whether
    // the snapshot holds every note or none of them yet.
    const Network snapshot = m_queue->read<Network>([](db::Connection &c) { return Network::fetch(c); });
    QCOMPARE(m_queue->read<QSet<qint64>>(
                 [&](db::Connection &c) { return FullTextSearch::search(c, *pattern, snapshot); }),
        expected);
    QCOMPARE(m_queue->read<QSet<qint64>>(
                 [&](db::Connection &c) { return FullTextSearch::search(c, *pattern, Network()); }),
        expected);
}

void TestFullTextSearch::notesNewerThanTheSnapshotAreFound()
{
    // Has to be read before the note is written, so that the snapshot doesn't know the note.
    const Network snapshot = m_queue->read<Network>([](db::Connection &c) { return Network::fetch(c); });
    const qint64 zoe = m_ids.value(QStringLiteral("Zoe Ward"));
    const qint64 touch = m_queue->write<qint64>([&](db::Connection &c) {
        Interaction entry;
        entry.contactId = zoe;
        entry.note = QStringLiteral("Quokkas at the zoo");
        Table<Interaction>::insert(c, entry);
        return *entry.id;
    });
    // Dereferences the pattern unchecked, so the query must hold at least one word.
    const auto found = [&](const QString &query) {
        return m_queue->read<QSet<qint64>>([&](db::Connection &c) {
            return FullTextSearch::search(c, *FullTextSearch::prefixPattern(query), snapshot);
        });
    };
    QCOMPARE(found(QStringLiteral("quokka")), QSet<qint64> { zoe });
    // Older notes still come from the snapshot beside it.
    QCOMPARE(found(QStringLiteral("there")), QSet<qint64> { m_ids.value(QStringLiteral("Mira Sato")) });
    m_queue->write<void>([&](db::Connection &c) { Table<Interaction>::deleteOne(c, touch); });
    QCOMPARE(found(QStringLiteral("quokka")), QSet<qint64> {});
}

// Passes a raw expression with an unclosed quote, which typed text can't produce because
// prefixPattern drops quotes and lowers the operators.
void TestFullTextSearch::aMalformedExpressionThrows()
{
    QVERIFY_THROWS_EXCEPTION(db::DatabaseError, m_queue->read<QSet<qint64>>([](db::Connection &c) {
        return FullTextSearch::search(c, QStringLiteral("AND \""));
    }));
}

VELKA_TEST_GUILESS_MAIN(TestFullTextSearch)
} // namespace tst_fulltextsearch
#include "tst_fulltextsearch.moc"
