/*
 * Checks how circle names are cleaned, matched to known spellings and added to a person's list,
 * and how people are grouped into circles by the names they carry or the event where they were
 * met. The name tests run on tables: a function ending in _data fills the rows, and its namesake
 * fetches them. The grouping tests build contacts with person(), hold the time still with a
 * FixedClock, and reduce results to names or sorted ids before comparing.
 */
#include "people/circles.h"
#include "platform/clock.h"
#include "support/testmain.h"

#include <QLocale>
#include <QTest>

namespace tst_circles {

namespace {

// The id also makes the first name, so 3 gives "P3". Without an event, metEvent stays a null
// string.
Contact person(qint64 id, const QStringList &circles, const QString &event = QString())
{
    Contact contact;
    contact.id = id;
    contact.firstName = QStringLiteral("P%1").arg(id);
    contact.circles = circles;
    contact.metEvent = event;
    return contact;
}

QStringList names(const QList<Circles::Summary> &summaries)
{
    QStringList list;
    for (const Circles::Summary &summary : summaries)
        list.append(summary.name);
    return list;
}

// A QHash has no fixed order, so its keys are sorted before they are compared with a written-out
// list.
QList<qint64> sortedKeys(const QHash<qint64, QStringList> &map)
{
    QList<qint64> keys = map.keys();
    std::sort(keys.begin(), keys.end());
    return keys;
}

} // namespace

// Q_OBJECT stands in a .cpp file, so the .moc include at the end has to stay or the class will not
// link. Qt Test runs each private slot as a test; initTestCase goes first, once.
class TestCircles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleaning_data();
    void cleaning();
    void canonicalNames_data();
    void canonicalNames();
    void adding_data();
    void adding();
    void summariesOrder();
    void eventCircles();
    void eventCirclesWithImportedIds();
};

void TestCircles::initTestCase()
{
    // Code that builds a plain QLocale now gets US English, whatever the machine is set to.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestCircles::cleaning_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("cleaned");
    // U+2028, the line separator, counts as white space like the tab and the line feed.
    QTest::newRow("only white space") << " \t\n \u2028"
                                      << "";
    QTest::newRow("two spaces") << "Run  club"
                                << "Run club";
    QTest::newRow("line break") << "Run\nclub"
                                << "Run club";
    QTest::newRow("tab, spaces, trailing break") << " Run\t  club\n"
                                                 << "Run club";
    // One control character refuses the whole name: the result is empty, not "Runclub". Tab and
    // line feed are control characters too, but as white space they become a space.
    QTest::newRow("control character refused") << "Run\u0001club"
                                               << "";
    QTest::newRow("escape refused") << "Run club\u001B[0m"
                                    << "";
}

void TestCircles::cleaning()
{
    QFETCH(QString, name);
    QFETCH(QString, cleaned);
    QCOMPARE(Circles::cleaned(name), cleaned);
}

void TestCircles::canonicalNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("known");
    QTest::addColumn<QString>("expected");
    // The match ignores case and the trailing space; what comes back is the known spelling, not
    // the typed one.
    QTest::newRow("existing spelling wins") << "book CLUB " << QStringList { "Book club" } << "Book club";
    // With nothing to match, the name is only cleaned: the trailing space goes, the capitals stay.
    QTest::newRow("no known names") << "book CLUB " << QStringList {} << "book CLUB";
    // Both known names match. The earlier one is returned, even though the later one is closer to
    // the typed text.
    QTest::newRow("first match wins")
        << "Book club" << QStringList { "book club", "Book Club" } << "book club";
    // Cleaning serves the comparison only; the stored name comes back with its spaces.
    QTest::newRow("known name returned as stored") << "chess" << QStringList { " Chess  " } << " Chess  ";
    QTest::newRow("accents differ") << "Cafe" << QStringList { "Café" } << "Cafe";
    // An e followed by the combining accent U+0301 equals the single character U+00E9 only once
    // both are normalized.
    QTest::newRow("decomposed equals precomposed")
        << "cafe\u0301" << QStringList { "Caf\u00e9" } << "Caf\u00e9";
    QTest::newRow("no space is another circle") << "Bookclub" << QStringList { "Book club" } << "Bookclub";
    QTest::newRow("full lower-case mapping") << "STRASSE" << QStringList { "strasse" } << "strasse";
    QTest::newRow("forged name is no circle") << "x\u0007" << QStringList { "y\u0001" } << "";
}

void TestCircles::canonicalNames()
{
    QFETCH(QString, name);
    QFETCH(QStringList, known);
    QFETCH(QString, expected);
    QCOMPARE(Circles::canonicalName(name, known), expected);
}

void TestCircles::adding_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QStringList>("known");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("empty") << "" << QStringList { "A" } << QStringList {} << QStringList { "A" };
    QTest::newRow("white space") << " \t" << QStringList { "A" } << QStringList {} << QStringList { "A" };
    // The list lacks the circle but the known names have it, so "Chess" is appended, not the typed
    // "chess".
    QTest::newRow("known spelling") << "chess" << QStringList { "Book club" } << QStringList { "Chess" }
                                    << QStringList { "Book club", "Chess" };
    // "CHESS" is already there as "Chess", so nothing is added, and the list keeps its own
    // spelling over the known "chess".
    QTest::newRow("already there by key")
        << "CHESS" << QStringList { "Chess" } << QStringList { "chess" } << QStringList { "Chess" };
    // The list is not sorted: Z goes after B and A, which stay as they were.
    QTest::newRow("appended last") << "Z" << QStringList { "B", "A" } << QStringList {}
                                   << QStringList { "B", "A", "Z" };
    // The break becomes a space, which leaves one entry on one line and no second line starting
    // with "circle:".
    QTest::newRow("line break cannot forge a pin")
        << "Run\ncircle:x" << QStringList {} << QStringList {} << QStringList { "Run circle:x" };
    QTest::newRow("control character refused")
        << "Run\u0007" << QStringList {} << QStringList {} << QStringList {};
}

void TestCircles::adding()
{
    QFETCH(QString, name);
    QFETCH(QStringList, list);
    QFETCH(QStringList, known);
    QFETCH(QStringList, expected);
    QCOMPARE(Circles::adding(name, list, known), expected);
}

void TestCircles::summariesOrder()
{
    FixedClock clock(QDateTime(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC));
    QVERIFY(Circles::summaries({}).isEmpty());
    // People without circles give no summaries, just as an empty list does.
    QVERIFY(Circles::summaries({ person(1, {}), person(2, {}) }).isEmpty());

    const QList<Contact> people {
        person(1, { "Zeta", "Book club" }),
        person(2, { "beta", "Zeta" }),
        person(3, { "Zeta", "Alpha" }),
        person(4, { "book club", "beta" }),
        person(5, { "Alpha", "item10" }),
        person(6, { "item9" }),
    };
    // Zeta has three members, Alpha and beta two each, the others one, so an order by size would
    // put Zeta first and fail below.
    const QList<Circles::Summary> summaries = Circles::summaries(people);
    // By name whatever the number of members, case aside, numbers by value; two spellings of one
    // name keep the store's order.
    QCOMPARE(names(summaries),
        (QStringList { "Alpha", "beta", "book club", "Book club", "item9", "item10", "Zeta" }));
    QCOMPARE(summaries.last().members, (QList<Contact> { people[0], people[1], people[2] }));
    // Spellings that differ in case are not merged here: "book club" holds only person 4 and "Book
    // club" only person 1.
    QCOMPARE(summaries.at(2).members, QList<Contact> { people[3] });
    QCOMPARE(summaries.at(3).members, QList<Contact> { people[0] });
    // The counts alone: the same circles in the same order, each with its number of members.
    const QList<Circles::Count> counts = Circles::counts(people);
    QCOMPARE(counts.size(), summaries.size());
    for (qsizetype i = 0; i < counts.size(); ++i) {
        QCOMPARE(counts.at(i).name, summaries.at(i).name);
        QCOMPARE(counts.at(i).members, summaries.at(i).members.size());
    }

    // Someone leaving a circle moves it nowhere.
    QList<Contact> fewer = people;
    // Zeta falls from three members to one. Each of the seven circles still has somebody, so the
    // list of names must come out the same.
    fewer[1].circles = { "beta" };
    fewer[2].circles = { "Alpha" };
    QCOMPARE(names(Circles::summaries(fewer)), names(summaries));
}

void TestCircles::eventCircles()
{
    FixedClock clock(QDateTime(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC));
    // One person at an event is not enough to make a circle.
    QVERIFY(Circles::addEventCircles({ person(1, {}, "SXSW 2024") }).isEmpty());

    const QHash<qint64, QStringList> pair
        = Circles::addEventCircles({ person(8, { "Chess" }, "sxsw  2024"), person(3, {}, " SXSW 2024 ") });
    QCOMPARE(pair.size(), 2);
    // The spelling is that of person 3, though person 8 comes first in the list; its outer spaces
    // are gone.
    QCOMPARE(pair.value(3), QStringList { "SXSW 2024" });
    // The event's circle is appended, and the circles already there are kept.
    QCOMPARE(pair.value(8), (QStringList { "Chess", "SXSW 2024" }));

    const QHash<qint64, QStringList> existing = Circles::addEventCircles(
        { person(1, {}, "SXSW 2024"), person(2, {}, "sxsw  2024"), person(9, { "Sxsw 2024" }) });
    // Person 9 has the circle but no event: the spelling is taken from there, yet 9 gets no entry,
    // as nothing changes for them.
    QCOMPARE(existing.size(), 2);
    QCOMPARE(existing.value(1), QStringList { "Sxsw 2024" });
    QCOMPARE(existing.value(2), QStringList { "Sxsw 2024" });

    // Already carrying the circle: left out.
    const QHash<qint64, QStringList> carried
        = Circles::addEventCircles({ person(1, { "sxsw 2024" }, "SXSW 2024"), person(2, {}, "SXSW 2024") });
    QCOMPARE(sortedKeys(carried), QList<qint64> { 2 });
    QCOMPARE(carried.value(2), QStringList { "sxsw 2024" });

    // Accents make different events.
    QVERIFY(
        Circles::addEventCircles({ person(1, {}, "Café Meetup"), person(2, {}, "Cafe Meetup") }).isEmpty());
}

void TestCircles::eventCirclesWithImportedIds()
{
    FixedClock clock(QDateTime(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC));
    const QList<Contact> people { person(1, {}, "Summit"), person(2, {}, "Summit"), person(3, {}, "Dinner"),
        person(4, {}, "Dinner") };
    // Only 4 is imported, but 3 was at the same dinner and gets the circle too. Nobody at the
    // Summit is imported, so that event is passed over.
    QCOMPARE(sortedKeys(Circles::addEventCircles(people, QSet<qint64> { 4 })), (QList<qint64> { 3, 4 }));
    // An empty set means that nobody was imported and gives nothing; leaving the argument out
    // takes in all four people.
    QVERIFY(Circles::addEventCircles(people, QSet<qint64> {}).isEmpty());
    QCOMPARE(Circles::addEventCircles(people).size(), 4);
}

VELKA_TEST_GUILESS_MAIN(TestCircles)
} // namespace tst_circles
#include "tst_circles.moc"
