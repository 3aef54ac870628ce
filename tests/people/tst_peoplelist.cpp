/*
 * Checks the people list from three sides: the view computed from the network, the search results
 * and the chosen circle; the row model that takes successive lists; and the texts offered for a
 * selection and its menu. Each test builds its own contacts through the small helpers, so nothing
 * carries over between tests. The model tests hand lists to setPeople and watch its signals and
 * ids. Long lists arrive over several turns of the event loop, so those tests must tell apart what
 * holds right after the call and what holds once isFilling turns false.
 */
#include "people/peoplelist.h"
#include "people/peoplelistmodel.h"
#include "people/peoplemenu.h"
#include "people/selectionsummary.h"
#include "store/network.h"
#include "support/testmain.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace tst_peoplelist {

namespace {

// Builds a contact that counts as saved, because it has an id. Tests that need an unsaved one
// create a bare Contact instead.
Contact person(qint64 id, const QString &first, const QStringList &circles = {})
{
    Contact c;
    c.id = id;
    c.firstName = first;
    c.circles = circles;
    return c;
}

// Four people in name order: two in "Team", one in "team" (other letters), one in none.
Network fourPeople()
{
    // Many expected counts and circle lists below are worked out from these four people, so a
    // change here shifts the tables for listing, deleting, summaries and menus.
    Network network;
    network.contacts = { person(1, "Ada", { "Team" }), person(2, "Bo", { "team" }),
        person(3, "Cy", { "Team", "Club" }), person(4, "Di") };
    return network;
}

// A contact without an id becomes -1 and keeps its place, so a comparison shows a wrong row
// instead of reading an empty optional.
QList<qint64> idsOf(const QList<Contact> &people)
{
    QList<qint64> ids;
    for (const Contact &c : people)
        ids.append(c.id.value_or(-1));
    return ids;
}

} // namespace

class TestPeopleList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listing_data();
    void listing();
    void contextLine_data();
    void contextLine();
    void dragIdsAndBadge();
    void deleteRequest();

    void modelUpdatesRowsByKey_data();
    void modelUpdatesRowsByKey();
    void modelKeepsPersistentIndexesAcrossASnapshot();
    void modelResetsForScatteredChanges();
    void modelTakesALongListInParts_data();
    void modelTakesALongListInParts();
    void modelStopsComingForANewList();
    void dropTargetNotifiesBothRows();

    void summary();
    void summaryOffersNoCircleAllHold();
    void menus_data();
    void menus();
};

// Each row gives a circle, a query and the ids the search is said to have found, followed by what
// the view must show. The search itself is not run: results stands in for its answer, so a row may
// pair any query with any ids.
void TestPeopleList::listing_data()
{
    QTest::addColumn<QString>("circle"); // empty: everyone
    QTest::addColumn<QString>("query");
    QTest::addColumn<QList<qint64>>("results"); // what the search found
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QList<qint64>>("shown");
    QTest::addColumn<QString>("countLine");
    QTest::addColumn<int>("empty");
    QTest::addColumn<QString>("emptyTitle");
    QTest::addColumn<QString>("title");

    const QList<qint64> all { 1, 2, 3, 4 };
    using E = PeopleList::EmptyState;
    QTest::newRow("everyone") << ""
                              << "" << all << true << all << "4 people" << int(E::none) << ""
                              << "Contacts";
    // With a query, the count line changes from "4 people" to the found number out of the total.
    QTest::newRow("one found") << ""
                               << "ad" << QList<qint64> { 1 } << true << QList<qint64> { 1 } << "1 of 4"
                               << int(E::none) << ""
                               << "Contacts";
    // Two spaces find everyone, yet the line reads "4 of 4" and not "4 people": a query of blanks
    // still selects the form with "of".
    QTest::newRow("spaces only lists everyone in the of form")
        << ""
        << "  " << all << true << all << "4 of 4" << int(E::none) << ""
        << "Contacts";
    // Ids 1 and 3 hold "Team" and id 2 holds "team". Circle names are compared with case, so this
    // row and the next share nobody.
    QTest::newRow("circle matches exact letters")
        << "Team"
        << "" << all << true << QList<qint64> { 1, 3 } << "2 people" << int(E::none) << ""
        << "Team";
    QTest::newRow("circle other letters")
        << "team"
        << "" << all << true << QList<qint64> { 2 } << "1 person" << int(E::none) << ""
        << "team";
    // The search gives 3 and 4, and "Team" holds 1 and 3, so only 3 is left. The total in "1 of 2"
    // is the size of the circle, not of the whole network.
    QTest::newRow("circle and query")
        << "Team"
        << "cy" << QList<qint64> { 3, 4 } << true << QList<qint64> { 3 } << "1 of 2" << int(E::none) << ""
        << "Team";
    QTest::newRow("nobody found") << ""
                                  << "zz" << QList<qint64> {} << true << QList<qint64> {} << "0 of 4"
                                  << int(E::searchUnavailable) << "No Results for “zz”"
                                  << "Contacts";
    // Both reasons for an empty list apply here, and the query decides: the state and title speak
    // of the search, not of the circle.
    QTest::newRow("nobody found in an empty circle")
        << "Gone"
        << "zz" << QList<qint64> {} << true << QList<qint64> {} << "0 of 0" << int(E::searchUnavailable)
        << "No Results for “zz”"
        << "Gone";
    QTest::newRow("empty circle") << "Gone"
                                  << "" << all << true << QList<qint64> {} << "0 people"
                                  << int(E::noOneInCircle) << "No One in Gone"
                                  << "Gone";
    // Until the network is loaded, an empty list proves nothing. The state therefore stays none
    // and the count line says that people are loading, even for a circle that nobody holds.
    QTest::newRow("empty circle while loading")
        << "Gone"
        << "" << all << false << QList<qint64> {} << "Loading people…" << int(E::none) << ""
        << "Gone";
    QTest::newRow("everyone while loading")
        << ""
        << "" << QList<qint64> {} << false << QList<qint64> {} << "Loading people…" << int(E::none) << ""
        << "Contacts";
    QTest::newRow("a search while loading")
        << ""
        << "zz" << QList<qint64> {} << false << QList<qint64> {} << "Loading people…" << int(E::none) << ""
        << "Contacts";
}

// Runs one row through PeopleList::compute. The search results are rebuilt as contacts first,
// since compute takes contacts and the table holds only ids.
void TestPeopleList::listing()
{
    QFETCH(QString, circle);
    QFETCH(QString, query);
    QFETCH(QList<qint64>, results);
    QFETCH(bool, loaded);
    QFETCH(QList<qint64>, shown);
    QFETCH(QString, countLine);
    QFETCH(int, empty);
    QFETCH(QString, emptyTitle);
    QFETCH(QString, title);

    const Network network = fourPeople();
    QList<Contact> found;
    // Picks by walking the network, so the found contacts keep its name order however the ids are
    // written in the table.
    for (const Contact &c : network.contacts) {
        if (results.contains(*c.id))
            found.append(c);
    }
    PeopleList::Inputs inputs;
    // Everyone is expressed by leaving the circle unset. An empty string in the table is only the
    // way to write that.
    if (!circle.isEmpty())
        inputs.circle = circle;
    inputs.query = query;
    inputs.loaded = loaded;
    const PeopleList::View view = PeopleList::compute(network, found, inputs);
    QCOMPARE(idsOf(view.people), shown);
    QCOMPARE(view.countLine, countLine);
    // The state travels through the table as an int, so the enum is cast on both sides.
    QCOMPARE(int(view.empty), empty);
    QCOMPARE(view.emptyTitle, emptyTitle);
    QCOMPARE(view.title, title);
    QCOMPARE(
        view.newContactHelp, circle.isEmpty() ? QStringLiteral("Add someone") : "Add someone to " + circle);
}

// Work details win over the meeting: the first row fills all four fields and expects only role and
// company. Event and date are used when both work fields are empty, and a missing part leaves no
// separator behind.
void TestPeopleList::contextLine_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("expected");
    QTest::newRow("work") << "CTO"
                          << "Acme"
                          << "RustConf"
                          << "2024"
                          << "CTO · Acme";
    QTest::newRow("company only") << ""
                                  << "Acme"
                                  << ""
                                  << ""
                                  << "Acme";
    QTest::newRow("met line") << ""
                              << ""
                              << "RustConf"
                              << "2024"
                              << "RustConf · 2024";
    QTest::newRow("date only") << ""
                               << ""
                               << ""
                               << "May"
                               << "May";
    QTest::newRow("nothing") << ""
                             << ""
                             << ""
                             << ""
                             << "";
}

void TestPeopleList::contextLine()
{
    QFETCH(QString, role);
    QFETCH(QString, company);
    QFETCH(QString, event);
    QFETCH(QString, date);
    QFETCH(QString, expected);
    Contact c;
    c.role = role;
    c.company = company;
    c.metEvent = event;
    c.metDate = date;
    QCOMPARE(PeopleList::contextLine(c), expected);
}

// Dragging someone who is selected takes the whole selection along, while dragging someone outside
// it takes that person alone and leaves the others out.
void TestPeopleList::dragIdsAndBadge()
{
    const QSet<qint64> selected { 1, 3 };
    QList<qint64> selection = PeopleList::dragIds(person(1, "Ada"), selected);
    // The selection is a QSet, which has no fixed order, so the ids are sorted before they are
    // compared.
    std::sort(selection.begin(), selection.end());
    QCOMPARE(selection, (QList<qint64> { 1, 3 }));
    QCOMPARE(PeopleList::dragIds(person(2, "Bo"), selected), QList<qint64> { 2 });
    // Without an id there is nothing to drag, whatever is selected.
    Contact unsaved;
    QVERIFY(PeopleList::dragIds(unsaved, selected).isEmpty());

    // Exactly one person is named on the badge. Any other number is counted, including zero.
    QCOMPARE(PeopleList::badgeText({ person(1, "Ada") }), QStringLiteral("Ada"));
    QCOMPARE(PeopleList::badgeText({}), QStringLiteral("0 people"));
    const Network network = fourPeople();
    QCOMPARE(PeopleList::badgeText(network.contacts), QStringLiteral("4 people"));
}

// A request names one person, several, or neither, and the choice follows the contacts actually
// found in the network, not the number of ids asked for.
void TestPeopleList::deleteRequest()
{
    const Network network = fourPeople();
    PeopleList::DeleteRequest none = PeopleList::deleteRequest(network, {});
    QVERIFY(!none.one && !none.several);
    // No contact has id 99, so the request comes back as empty as the one for no ids.
    PeopleList::DeleteRequest gone = PeopleList::deleteRequest(network, { 99 });
    QVERIFY(!gone.one && !gone.several);
    PeopleList::DeleteRequest one = PeopleList::deleteRequest(network, { 2 });
    QCOMPARE(one.one->firstName, QStringLiteral("Bo"));
    // Of the three ids, 99 is dropped and two people remain, so this is a request for several.
    // They come back as 1 and 4, in network order, not in the order written here.
    PeopleList::DeleteRequest several = PeopleList::deleteRequest(network, { 4, 1, 99 });
    QVERIFY(!several.one);
    QCOMPARE(idsOf(*several.several), (QList<qint64> { 1, 4 }));
}

// The rows cover removal, insertion and moves in both directions. "mixed" combines them: 1 and 4
// leave, 2 and 3 change places, and 5, 6 and 7 arrive around them.
void TestPeopleList::modelUpdatesRowsByKey_data()
{
    QTest::addColumn<QList<qint64>>("before");
    QTest::addColumn<QList<qint64>>("after");
    QTest::newRow("narrowing") << QList<qint64> { 1, 2, 3, 4, 5, 6 } << QList<qint64> { 2, 5 };
    QTest::newRow("widening") << QList<qint64> { 2, 5 } << QList<qint64> { 1, 2, 3, 4, 5, 6 };
    QTest::newRow("moved down") << QList<qint64> { 1, 2, 3, 4 } << QList<qint64> { 2, 3, 1, 4 };
    QTest::newRow("moved up") << QList<qint64> { 1, 2, 3, 4 } << QList<qint64> { 4, 1, 2, 3 };
    QTest::newRow("mixed") << QList<qint64> { 1, 2, 3, 4 } << QList<qint64> { 5, 3, 2, 6, 7 };
    QTest::newRow("to nobody") << QList<qint64> { 1, 2 } << QList<qint64> {};
    QTest::newRow("from nobody") << QList<qint64> {} << QList<qint64> { 1, 2 };
}

// Goes from one list to the next without a model reset, which would make views lose their
// selection and scroll position. The model tester checks on every signal that the announced
// changes agree with the rows.
void TestPeopleList::modelUpdatesRowsByKey()
{
    QFETCH(QList<qint64>, before);
    QFETCH(QList<qint64>, after);
    PeopleListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QList<Contact> first;
    for (const qint64 id : before)
        first.append(person(id, QString::number(id)));
    model.setPeople(first);
    // Created after the first list is set, so that only the second change is counted.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QList<Contact> second;
    // The same id returns under a new name, such as "2" becoming "N2". A row kept by its id must
    // therefore also take over the new contact, or the display check below fails.
    for (const qint64 id : after)
        second.append(person(id, "N" + QString::number(id)));
    model.setPeople(second);
    QCOMPARE(model.ids(), after);
    QCOMPARE(resets.count(), 0);
    for (int row = 0; row < after.size(); ++row) {
        QCOMPARE(
            model.data(model.index(row), Qt::DisplayRole).toString(), "N" + QString::number(after.at(row)));
        QCOMPARE(model.rowOf(after.at(row)), row);
    }
    // The rows are the list given, not copies made on the way: at 50,000 people a second copy of
    // everyone would stay beside the snapshot's.
    QVERIFY(after.isEmpty() || model.people().isSharedWith(second));
}

// A persistent index must go on pointing at the same person while rows around it move, arrive and
// leave in a single change.
void TestPeopleList::modelKeepsPersistentIndexesAcrossASnapshot()
{
    PeopleListModel model;
    QList<Contact> people;
    // Names are padded to three digits, as in "P007", so that name order agrees with id order.
    for (int id = 1; id <= 200; ++id)
        people.append(person(id, QStringLiteral("P%1").arg(id, 3, 10, QLatin1Char('0'))));
    model.setPeople(people);
    const QPersistentModelIndex held = model.indexOf(150);
    // One person is renamed to the top, another leaves, a new one arrives.
    QList<Contact> next = people;
    // Index 99 holds id 100. Once it stands at the top, index 10 holds id 10, and that is the
    // person removed. Id 150 thus ends one row higher, at 148 instead of 149.
    Contact renamed = next.takeAt(99);
    renamed.firstName = "A";
    next.prepend(renamed);
    next.removeAt(10);
    next.append(person(500, "Z"));
    model.setPeople(next);
    QVERIFY(held.isValid());
    QCOMPARE(held.data(PeopleListModel::IdRole).toLongLong(), qint64(150));
    QCOMPARE(model.ids(), idsOf(next));
}

// Dropping every second one of 1000 people leaves 500 separate gaps. For a change this scattered
// the model is expected to send one reset instead of a long run of row removals.
void TestPeopleList::modelResetsForScatteredChanges()
{
    PeopleListModel model;
    QList<Contact> people;
    for (int id = 1; id <= 1000; ++id)
        people.append(person(id, QString::number(id)));
    model.setPeople(people);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QList<Contact> everyOther;
    for (int i = 0; i < people.size(); i += 2)
        everyOther.append(people.at(i));
    model.setPeople(everyOther);
    QCOMPARE(resets.count(), 1);
    QCOMPARE(model.ids(), idsOf(everyOther));
}

namespace {

// Both ends are included, so numbered(1, 100) gives 100 people. The prefix lets a test rename
// everyone while the ids stay the same.
QList<Contact> numbered(qint64 from, qint64 to, const QString &prefix = QStringLiteral("P"))
{
    QList<Contact> people;
    for (qint64 id = from; id <= to; ++id)
        people.append(person(id, prefix + QString::number(id)));
    return people;
}

} // namespace

// Sizes are written in terms of partRows, so the rows keep their meaning if that constant changes.
// What shows at once is the larger of one part and the rows down to the last kept person, unless
// at most one part of new rows is left, which then comes along too.
void TestPeopleList::modelTakesALongListInParts_data()
{
    constexpr int part = PeopleListModel::partRows;
    QTest::addColumn<QList<Contact>>("before");
    QTest::addColumn<QList<Contact>>("after");
    // How many rows the change shows at once; the rest come a part a turn.
    QTest::addColumn<int>("atOnce");
    QTest::newRow("from nobody") << QList<Contact>() << numbered(1, 5 * part / 2) << part;
    // The 100 kept rows count towards the first part: one part shows in total, not one part plus
    // 100.
    QTest::newRow("a few kept, many new after them") << numbered(1, 100) << numbered(1, 3 * part) << part;
    QTest::newRow("new rows after the last kept one")
        << numbered(1, 3 * part) << numbered(1, 3 * part) + numbered(3 * part + 1, 6 * part) << 3 * part;
    // The only kept person belongs at row 6 * part - 1. That row cannot stay unless everything
    // before it is present, so six parts show at once and two follow.
    QTest::newRow("a kept row far down holds the rows before it")
        << numbered(6 * part, 6 * part) << numbered(1, 6 * part) + numbered(6 * part + 1, 8 * part)
        << 6 * part;
    // Every id is kept and only the names differ, so there are no new rows to spread over later
    // turns.
    QTest::newRow("everyone renamed: all at once")
        << numbered(1, 3 * part) << numbered(1, 3 * part, QStringLiteral("N")) << 3 * part;
    // Exactly one part of new rows after the 100 kept ones is still taken in the same call.
    QTest::newRow("a part or less new: all at once")
        << numbered(1, 100) << numbered(1, 100 + part) << 100 + part;
}

// Looks at the model twice: directly after setPeople, before the event loop has run, and again
// when filling has ended.
void TestPeopleList::modelTakesALongListInParts()
{
    QFETCH(QList<Contact>, before);
    QFETCH(QList<Contact>, after);
    QFETCH(int, atOnce);
    PeopleListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setPeople(before);
    // The starting list can be long enough to arrive in parts too. It has to be complete before
    // the spies are attached, or its late parts would be counted with the change under test.
    QTRY_VERIFY(!model.isFilling());
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy parts(&model, &PeopleListModel::partAdded);

    model.setPeople(after);
    QCOMPARE(model.rowCount(), atOnce);
    QCOMPARE(model.ids(), idsOf(after.first(atOnce)));
    QCOMPARE(model.isFilling(), atOnce < after.size());
    // Forgets the insertions made inside setPeople, leaving those of the later turns. The parts
    // spy is not cleared, so its count also shows that the rows shown at once send no partAdded.
    inserted.clear();
    QTRY_VERIFY(!model.isFilling());
    QCOMPARE(model.ids(), idsOf(after));
    // Samples every 997th row to check the lookup from id to row without walking the whole list.
    for (int row = 0; row < after.size(); row += 997)
        QCOMPARE(model.rowOf(*after.at(row).id), row);
    QCOMPARE(model.data(model.index(int(after.size()) - 1)).toString(), after.constLast().firstName);
    // Each turn took one part at the end.
    const qsizetype partsNeeded
        = (after.size() - atOnce + PeopleListModel::partRows - 1) / PeopleListModel::partRows;
    // The division rounds up. For "from nobody", 2.5 parts less the one shown leaves 1.5, so two
    // turns are needed; a list shown at once needs none.
    QCOMPARE(parts.count(), partsNeeded);
    QCOMPARE(inserted.count(), partsNeeded);
    // The arguments of rowsInserted at 1 and 2 are the first and last row, both included. A
    // difference below partRows therefore means at most partRows rows in one insertion.
    for (const QList<QVariant> &insertion : std::as_const(inserted))
        QVERIFY(insertion.at(2).toInt() - insertion.at(1).toInt() < PeopleListModel::partRows);
    // The finished model shares its storage with the list it was given. The lines above read after
    // through at() and constLast(), because a non-const access such as last() would detach it and
    // make this fail.
    QVERIFY(model.people().isSharedWith(after));
}

// A new list while a long one comes (a search typed, a new snapshot) replaces it: no row of the
// old one comes after it.
void TestPeopleList::modelStopsComingForANewList()
{
    constexpr int part = PeopleListModel::partRows;
    PeopleListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setPeople(numbered(1, 4 * part));
    // Confirms that four parts are still on their way, since the rest of the test depends on
    // interrupting them.
    QVERIFY(model.isFilling());
    // The ids 3 * part and 4 * part lie beyond the first part, so this short list also brings in
    // people whose rows had not arrived yet.
    const QList<Contact> found = { person(7, "P7"), person(3 * part, "P"), person(4 * part, "Q") };
    model.setPeople(found);
    QVERIFY(!model.isFilling());
    QCOMPARE(model.ids(), idsOf(found));
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    // Two turns of the event loop give a part left over from the old list the chance to arrive.
    // The spy must stay at zero.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(model.ids(), idsOf(found));

    // Everyone at once when someone far down is to be shown.
    model.setPeople(numbered(1, 4 * part));
    // Brings in all remaining rows within the call, with no turn of the event loop needed.
    // Afterwards even the last id can be looked up, at row 4 * part - 1.
    model.fillAll();
    QVERIFY(!model.isFilling());
    QCOMPARE(model.rowCount(), 4 * part);
    QCOMPARE(model.rowOf(4 * part), 4 * part - 1);
}

// The target is given by id, so 2 means row 1. The first call announces one row; the second
// announces two, the row that loses the mark and the one that gains it, which makes three.
void TestPeopleList::dropTargetNotifiesBothRows()
{
    PeopleListModel model;
    model.setPeople({ person(1, "A"), person(2, "B") });
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.setDropTarget(1);
    model.setDropTarget(2);
    QCOMPARE(changed.count(), 3);
    QVERIFY(!model.index(0).data(PeopleListModel::DropTargetRole).toBool());
    QVERIFY(model.index(1).data(PeopleListModel::DropTargetRole).toBool());
    // Setting the same target again changes nothing and must not cause a repaint, so the count
    // stays at three.
    model.setDropTarget(2);
    QCOMPARE(changed.count(), 3);
}

// Uses twelve people to show that the faces are limited while the names are not, then a pair from
// the shared network for the circle texts.
void TestPeopleList::summary()
{
    Network network;
    for (int id = 1; id <= 12; ++id) {
        Contact c = person(id, QStringLiteral("P%1").arg(id));
        c.lastName = "X";
        network.contacts.append(c);
    }
    QSet<qint64> all;
    for (int id = 1; id <= 12; ++id)
        all.insert(id);
    const SelectionSummary twelve = SelectionSummary::compute(network, nullptr, all, std::nullopt);
    QCOMPARE(twelve.faces.size(), 7);
    QCOMPARE(twelve.countText, QStringLiteral("12 people selected"));
    QVERIFY(twelve.names.startsWith(QStringLiteral("P1 X, P2 X, ")));
    // Twelve names have eleven separators between them, so nobody is cut from the text although
    // only seven faces are shown.
    QCOMPARE(twelve.names.count(QStringLiteral(", ")), 11);
    QCOMPARE(twelve.deleteTitle, QStringLiteral("Delete 12 People…"));
    // No circle is on show, so there is nothing to remove the people from.
    QVERIFY(!twelve.removeTitle);

    const Network four = fourPeople();
    // Only Ada holds "Team" exactly, as Bo holds "team". One holder is enough for the remove
    // button.
    const SelectionSummary pair = SelectionSummary::compute(four, nullptr, { 1, 2 }, QStringLiteral("Team"));
    QCOMPARE(pair.countText, QStringLiteral("2 people selected"));
    QCOMPARE(pair.names, QStringLiteral("Ada, Bo"));
    QCOMPARE(pair.removeTitle, QStringLiteral("Remove from Team"));
    // A circle is offered as long as someone selected lacks it. Bo lacks "Team", Ada lacks "team"
    // and both lack "Club", so all three remain.
    QCOMPARE(pair.offeredCircles, (QStringList { "Club", "Team", "team" }));
    // On a circle none of them holds exactly, there is no remove button.
    QVERIFY(!SelectionSummary::compute(four, nullptr, { 2, 4 }, QStringLiteral("Team")).removeTitle);
}

// People 1 and 2 both hold X and Y, so nothing is left to offer them. With 3 in place of 2, X is
// still held by both but Y is missing from one, so Y returns.
void TestPeopleList::summaryOffersNoCircleAllHold()
{
    Network network;
    network.contacts
        = { person(1, "A", { "X", "Y" }), person(2, "B", { "X", "Y" }), person(3, "C", { "X" }) };
    QVERIFY(SelectionSummary::compute(network, nullptr, { 1, 2 }, std::nullopt).offeredCircles.isEmpty());
    QCOMPARE(SelectionSummary::compute(network, nullptr, { 1, 3 }, std::nullopt).offeredCircles,
        QStringList { "Y" });
}

// Expected menus for ids taken from fourPeople, with the circle on show and the pinned state as
// further inputs. An empty remove or pin text means that the entry is not offered.
void TestPeopleList::menus_data()
{
    QTest::addColumn<QList<qint64>>("ids");
    QTest::addColumn<QString>("circle");
    QTest::addColumn<bool>("pinned");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("circleMenu");
    QTest::addColumn<QStringList>("circles");
    QTest::addColumn<QString>("remove");
    QTest::addColumn<QString>("pin");
    QTest::addColumn<QString>("remove2");
    QTest::addColumn<QString>("deleteTitle");

    using K = PeopleMenu::Kind;
    QTest::newRow("nobody") << QList<qint64> {} << "" << false << int(K::none) << "" << QStringList {} << ""
                            << ""
                            << ""
                            << "";
    // An id that is no longer in the network gives the same kind as an empty selection.
    QTest::newRow("gone") << QList<qint64> { 99 } << "" << false << int(K::none) << "" << QStringList {} << ""
                          << ""
                          << ""
                          << "";
    // Person 4 belongs to no circle, so every circle in the network can be added.
    QTest::newRow("one, unpinned") << QList<qint64> { 4 } << "" << false << int(K::one) << "Add to Circle"
                                   << QStringList { "Club", "Team", "team" } << ""
                                   << "Pin to Sidebar"
                                   << ""
                                   << "Delete…";
    // Person 3 already holds "Team" and "Club", which leaves only "team" to add. As "Team" is on
    // show and held, the entry to remove it appears.
    QTest::newRow("one in the circle on show, pinned")
        << QList<qint64> { 3 } << "Team" << true << int(K::one) << "Add to Circle" << QStringList { "team" }
        << "Remove from Team"
        << "Unpin"
        << ""
        << "Delete…";
    // Person 2 holds "team" while "Team" is on show. The names differ in case, so "Team" is
    // offered for adding and no remove entry appears.
    QTest::newRow("one in other letters") << QList<qint64> { 2 } << "Team" << false << int(K::one)
                                          << "Add to Circle" << QStringList { "Club", "Team" } << ""
                                          << "Pin to Sidebar"
                                          << ""
                                          << "Delete…";
    // Id 99 is unknown and not counted, so the titles speak of two people. Both hold "Team";
    // "Club" stays on offer because person 1 lacks it. Pinning is not offered for several people.
    QTest::newRow("several") << QList<qint64> { 1, 3, 99 } << "Team" << false << int(K::several)
                             << "Add 2 People to Circle" << QStringList { "Club", "team" }
                             << "Remove 2 People from Team"
                             << ""
                             << ""
                             << "Delete 2 People…";
}

// Builds the menu for one row. An empty circle in the table is passed as no circle at all.
void TestPeopleList::menus()
{
    QFETCH(QList<qint64>, ids);
    QFETCH(QString, circle);
    QFETCH(bool, pinned);
    QFETCH(int, kind);
    QFETCH(QString, circleMenu);
    QFETCH(QStringList, circles);
    QFETCH(QString, remove);
    QFETCH(QString, pin);
    QFETCH(QString, deleteTitle);
    const PeopleMenu menu = PeopleMenu::compute(fourPeople(), nullptr, QSet<qint64>(ids.cbegin(), ids.cend()),
        circle.isEmpty() ? std::nullopt : std::optional<QString>(circle), pinned);
    QCOMPARE(int(menu.kind), kind);
    // With nobody to act on, only the kind matters, so the texts are not compared for those rows.
    if (menu.kind == PeopleMenu::Kind::none)
        return;
    QCOMPARE(menu.circleMenuTitle, circleMenu);
    QCOMPARE(menu.circles, circles);
    // An entry that is not offered has no title. Reading it as an empty string matches the way the
    // table writes it.
    QCOMPARE(menu.removeTitle.value_or(QString()), remove);
    QCOMPARE(menu.pinTitle.value_or(QString()), pin);
    QCOMPARE(menu.deleteTitle, deleteTitle);
    QCOMPARE(menu.offersStay, menu.kind == PeopleMenu::Kind::several);
    QVERIFY(menu.projects.isEmpty());
}

VELKA_TEST_GUI_MAIN(TestPeopleList)
} // namespace tst_peoplelist
#include "tst_peoplelist.moc"
