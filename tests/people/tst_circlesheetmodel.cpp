/*
 * Tests the state behind the circle sheet without any widget: its texts, its ticks and whether it
 * can commit. A model is built from a circle name, empty for a new circle, and the ids picked so
 * far. Then setPeople() tells it who carries which circles, and setResults() gives it the rows to
 * show. Picks are held by id apart from the rows, so tests that need no rows leave setResults()
 * out.
 */
#include "people/circlesheetmodel.h"
#include "support/testmain.h"

#include <QSignalSpy>
#include <QTest>

namespace tst_circlesheetmodel {

namespace {

// Everyone shares the last name "Lee", which is why a row's display text reads "Ada Lee".
Contact person(qint64 id, const QString &first, const QStringList &circles = {})
{
    Contact c;
    c.id = id;
    c.firstName = first;
    c.lastName = QStringLiteral("Lee");
    c.circles = circles;
    return c;
}

// The ids matter to the tests below: 1, 2 and 3 are in "Book club", 3 is also the only one in
// "Chess", and 4 and 5 are in no circle.
QList<Contact> people()
{
    return { person(1, QStringLiteral("Ada"), { QStringLiteral("Book club") }),
        person(2, QStringLiteral("Ben"), { QStringLiteral("Book club") }),
        person(3, QStringLiteral("Cy"), { QStringLiteral("Book club"), QStringLiteral("Chess") }),
        person(4, QStringLiteral("Di")), person(5, QStringLiteral("Ed")) };
}

} // namespace

class TestCircleSheetModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newCircleState_data();
    void newCircleState();
    void existingCircleTypedLoosely();
    void addPeopleModeKeepsItsName();
    void ticksSurviveANewSearch();
    void newcomersAreTheTickedNonMembers();
};

void TestCircleSheetModel::newCircleState_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<qint64>>("picked");
    QTest::addColumn<QString>("circle");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("count");
    QTest::newRow("nothing typed") << "" << QList<qint64>() << ""
                                   << "Create Circle" << false << "0 picked";
    // Spaces make no name, so the button stays disabled even with somebody picked. The next row is
    // the reverse: a name, but nobody picked.
    QTest::newRow("only spaces") << "   " << QList<qint64> { 4 } << ""
                                 << "Create Circle" << false << "1 picked";
    QTest::newRow("name, nobody picked") << "Fantasy league" << QList<qint64>() << "Fantasy league"
                                         << "Create Circle" << false << "0 picked";
    // Outer spaces go and the inner run of three becomes one. Person 1 counts as picked like the
    // others, since being in another circle makes no difference.
    QTest::newRow("new name, people picked")
        << "  Fantasy   league " << QList<qint64> { 4, 5, 1 } << "Fantasy league"
        << "Create Circle" << true << "3 picked";
    // A refused name acts like none at all: no circle name and no commit, while the pick is still
    // counted.
    QTest::newRow("control character") << "Fan\u0007tasy" << QList<qint64> { 4 } << ""
                                       << "Create Circle" << false << "1 picked";
    QTest::newRow("line break inside") << "Fan\ntasy" << QList<qint64> { 4 } << "Fan tasy"
                                       << "Create Circle" << true << "1 picked";
}

void TestCircleSheetModel::newCircleState()
{
    QFETCH(QString, typed);
    QFETCH(QList<qint64>, picked);
    CircleSheetModel model(QString(), QSet<qint64>(picked.begin(), picked.end()));
    model.setPeople(people());
    model.setResults(people());
    QCOMPARE(model.title(), QStringLiteral("New Circle"));
    model.setName(typed);
    // QTEST compares with the named column of the current row, so these four columns need no
    // QFETCH.
    QTEST(model.circleName(), "circle");
    QTEST(model.primaryTitle(), "button");
    QTEST(model.canCommit(), "enabled");
    QTEST(model.pickedText(), "count");
    QVERIFY(model.existsNotice().isEmpty());
    // None of the typed names is a known circle, so no row may be marked as a member, not even
    // those of people in other circles.
    for (int row = 0; row < model.rowCount(); ++row)
        QVERIFY(!model.data(model.index(row), CircleSheetModel::MemberRole).toBool());
}

void TestCircleSheetModel::existingCircleTypedLoosely()
{
    CircleSheetModel model(QString(), {});
    model.setPeople(people());
    model.setResults(people());
    QSignalSpy changed(&model, &CircleSheetModel::stateChanged);
    model.setName(QStringLiteral("book  CLUB"));
    // At least one signal is required; how many a single change sends is left open.
    QVERIFY(changed.count() >= 1);
    QCOMPARE(model.circleName(), QStringLiteral("Book club"));
    QVERIFY(model.exists());
    QCOMPARE(model.existsNotice(), QStringLiteral("Book club already exists — the people you pick join it."));
    QCOMPARE(model.primaryTitle(), QStringLiteral("Add to Book club"));
    // Members: ticked, and their boxes cannot be unticked.
    const QModelIndex ada = model.indexOf(1);
    QCOMPARE(model.data(ada, Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QVERIFY(model.data(ada, CircleSheetModel::MemberRole).toBool());
    // A member's row is disabled, and the model also refuses the change itself, so a caller that
    // goes around the view cannot untick it.
    QVERIFY(!(model.flags(ada) & Qt::ItemIsEnabled));
    QVERIFY(!model.setData(ada, Qt::Unchecked, Qt::CheckStateRole));
    // Di is not in the circle, so her box starts empty and can be ticked.
    QCOMPARE(model.data(model.indexOf(4), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QVERIFY(!model.canCommit()); // nobody picked yet
    QVERIFY(model.setData(model.indexOf(4), Qt::Checked, Qt::CheckStateRole));
    QVERIFY(model.canCommit());
    // Ada, Ben and Cy show as ticked too, but only a person picked and not yet in the circle is a
    // newcomer.
    QCOMPARE(model.newcomers(), QList<qint64> { 4 });
}

void TestCircleSheetModel::addPeopleModeKeepsItsName()
{
    // A name nobody carries any more.
    CircleSheetModel gone(QStringLiteral("Old crew"), { 4 });
    gone.setPeople(people());
    QCOMPARE(gone.title(), QStringLiteral("Add People to Old crew"));
    QCOMPARE(gone.primaryTitle(), QStringLiteral("Create Circle"));
    // The name comes from the constructor and person 4 is already picked, so it can commit at
    // once. With no member left to carry the name, the button creates the circle anew.
    QVERIFY(gone.canCommit());
    // A name given to the constructor is fixed; typing does not replace it.
    gone.setName(QStringLiteral("Something else"));
    QCOMPARE(gone.circleName(), QStringLiteral("Old crew"));

    // A name in another case than the known one takes the known form.
    CircleSheetModel known(QStringLiteral("chess"), {});
    known.setPeople(people());
    QCOMPARE(known.circleName(), QStringLiteral("Chess"));
    QCOMPARE(known.primaryTitle(), QStringLiteral("Add to Chess"));
    // Membership follows the known form: "chess" was given, and Cy, who carries "Chess", counts as
    // a member.
    QVERIFY(known.isMember(3));
    QVERIFY(!known.isMember(1));
}

void TestCircleSheetModel::ticksSurviveANewSearch()
{
    CircleSheetModel model(QString(), { 2, 3, 4 });
    model.setPeople(people());
    model.setResults(people());
    QCOMPARE(model.pickedText(), QStringLiteral("3 picked"));
    QCOMPARE(model.data(model.indexOf(2), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    model.setResults({}); // a search that finds nobody
    QCOMPARE(model.rowCount(), 0);
    // With no rows, index(0) is an invalid index. Ticking it has to fail without touching the
    // picks.
    QVERIFY(model.setData(model.index(0), Qt::Checked, Qt::CheckStateRole) == false);
    model.setResults(people());
    // The tick of person 4 is back although the row was gone in between, and person 5 has gained
    // none.
    QCOMPARE(model.data(model.indexOf(4), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(model.data(model.indexOf(5), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QCOMPARE(model.data(model.indexOf(1), CircleSheetModel::MetLineRole).toString(), QString());
    QCOMPARE(model.data(model.indexOf(1), Qt::DisplayRole).toString(), QStringLiteral("Ada Lee"));
}

void TestCircleSheetModel::newcomersAreTheTickedNonMembers()
{
    // Three already in, two newcomers ticked: only the two are newcomers; the count counts every tick.
    CircleSheetModel model(QStringLiteral("Book club"), { 1, 4, 5 });
    model.setPeople(people());
    // Person 1 is picked but already a member, so three picks give two newcomers. A QSet has no
    // order of its own, yet the list is expected as 4, 5.
    QCOMPARE(model.newcomers(), (QList<qint64> { 4, 5 }));
    QCOMPARE(model.pickedText(), QStringLiteral("3 picked"));
    QCOMPARE(CircleSheetModel::undoName(model.circleName()), QStringLiteral("Add to Book club"));
}

VELKA_TEST_GUILESS_MAIN(TestCircleSheetModel)
} // namespace tst_circlesheetmodel
#include "tst_circlesheetmodel.moc"
