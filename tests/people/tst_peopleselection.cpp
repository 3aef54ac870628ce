/*
 * Checks the batch operations on a set of selected people (circles, stay-in-touch targets,
 * deletion, project invites) and the phrases that describe them. The phrase tests are data driven
 * and call the text functions on contacts built in memory. The others hand a StoreFixture's
 * context to an operation and then read the outcome from the store's network snapshot and from the
 * fixture's undo stack, notices and failures. Writes finish after the call returns, so stored
 * state is polled with the QTRY macros, and each store test builds a fixture of its own.
 */
#include "peopletesting.h"
#include "support/testmain.h"

#include "people/peopleselection.h"
#include "platform/clock.h"
#include "store/network.h"

#include <QTest>
#include <QTimeZone>

namespace tst_peopleselection {

namespace {

// Dereferences the optional id, so each contact must already carry one. A contact straight from
// named() was given none and must not be passed here. Repeated people collapse into one entry.
QSet<qint64> idsOf(const QList<Contact> &people)
{
    QSet<qint64> ids;
    for (const Contact &c : people)
        ids.insert(*c.id);
    return ids;
}

// Builds a contact in memory only, with no id and nothing stored. That is enough for phrases,
// which need names alone; deleteTexts sets ids itself because history is looked up by contact.
Contact named(const QString &first, const QString &last = {})
{
    Contact c;
    c.firstName = first;
    c.lastName = last;
    return c;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the rows for the slot
// it is named after. A new test therefore needs a declaration here, with its _data twin if it uses
// QFETCH.
class TestPeopleSelection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void namesPhrase_data();
    void namesPhrase();
    void deleteTexts_data();
    void deleteTexts();
    void projectTitleUpperCasesTheFirstCharacter();

    void addToCircleCountsOnlyExactHolders();
    void circleStepsUndoAndRedo();
    void nothingToChangeRegistersNothing();
    void batchActionsSayWhatTheyDid_data();
    void batchActionsSayWhatTheyDid();
    void namesThatTellPeopleApart_data();
    void namesThatTellPeopleApart();
    void failedWritesLeaveNoUndoStep_data();
    void failedWritesLeaveNoUndoStep();
    void failedUndoIsReported();

    void cadenceStaggersNeverTouchedPeople();
    void deleteEndsEditingAndUndoBringsHistoryBack();
    void deleteOfUnselectedPeopleLeavesTheWindowAlone();
    void projectChoicesAndAdding();
};

// Up to three people are all named, with a comma before "and" at three. Five show the first two
// and count the rest: 5 - 2 = 3 others.
void TestPeopleSelection::namesPhrase_data()
{
    QTest::addColumn<QStringList>("firsts");
    QTest::addColumn<QString>("expected");
    // QString's comparison treats null and empty as equal, so this row accepts either for an empty
    // list.
    QTest::newRow("none") << QStringList {} << QString();
    QTest::newRow("one without a name") << QStringList { QString() } << QStringLiteral("(no name)");
    QTest::newRow("two") << QStringList { "A", "B" } << QStringLiteral("A and B");
    // Someone without a name still takes a place in the phrase and is not skipped, so the number
    // of people stays right.
    QTest::newRow("two, one empty") << QStringList { "A", "" } << QStringLiteral("A and (no name)");
    QTest::newRow("three") << QStringList { "A", "B", "C" } << QStringLiteral("A, B, and C");
    QTest::newRow("five") << QStringList { "A", "B", "C", "D", "E" } << QStringLiteral("A, B, and 3 others");
}

void TestPeopleSelection::namesPhrase()
{
    QFETCH(QStringList, firsts);
    QFETCH(QString, expected);
    QList<Contact> people;
    for (const QString &first : firsts)
        people.append(named(first));
    QCOMPARE(PeopleSelection::namesPhrase(people), expected);
}

// The history column holds one count for each entry of firsts, matched by index. A row with a
// shorter history list would read past its end in deleteTexts.
void TestPeopleSelection::deleteTexts_data()
{
    QTest::addColumn<QStringList>("firsts");
    QTest::addColumn<QList<int>>("history");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("action");
    // One entry needs the singular "entry goes", while the next row's three need "entries go".
    // With no history at all the sentence is left out and only the undo hint remains.
    QTest::newRow("one, one entry") << QStringList { "Ada" } << QList<int> { 1 } << "Delete Ada?"
                                    << "Their 1 history entry goes with them. You can undo this with Ctrl+Z."
                                    << "Delete Ada";
    QTest::newRow("one, three entries")
        << QStringList { "Ada" } << QList<int> { 3 } << "Delete Ada?"
        << "Their 3 history entries go with them. You can undo this with Ctrl+Z."
        << "Delete Ada";
    QTest::newRow("one, none") << QStringList { "Ada" } << QList<int> { 0 } << "Delete Ada?"
                               << "You can undo this with Ctrl+Z."
                               << "Delete Ada";
    QTest::newRow("no name") << QStringList { "" } << QList<int> { 0 } << "Delete (no name)?"
                             << "You can undo this with Ctrl+Z."
                             << "Delete (no name)";
    // With several people the title gives a number and the message carries the names. With one
    // person the title has the name and the message does not repeat it.
    QTest::newRow("three, none") << QStringList { "A", "B", "C" } << QList<int> { 0, 0, 0 }
                                 << "Delete 3 People?"
                                 << "A, B, and C. You can undo this with Ctrl+Z."
                                 << "Delete 3 People";
    // Both are called Ann, so the message has to include last names to tell the user who is about
    // to go.
    QTest::newRow("two Anns") << QStringList { "Ann Lee", "Ann Park" } << QList<int> { 0, 0 }
                              << "Delete 2 People?"
                              << "Ann Lee and Ann Park. You can undo this with Ctrl+Z."
                              << "Delete 2 People";
    // History is summed over the whole selection: 2 + 3 = 5 entries, in one sentence for both
    // people.
    QTest::newRow("two, summed")
        << QStringList { "A", "B" } << QList<int> { 2, 3 } << "Delete 2 People?"
        << "A and B. Their 5 history entries go with them. You can undo this with Ctrl+Z."
        << "Delete 2 People";
}

void TestPeopleSelection::deleteTexts()
{
    QFETCH(QStringList, firsts);
    QFETCH(QList<int>, history);
    QFETCH(QString, title);
    QFETCH(QString, message);
    QFETCH(QString, action);
    Network network;
    QList<Contact> people;
    for (int i = 0; i < firsts.size(); ++i) {
        // Splits at the first space: "Ann Lee" gives first name "Ann" and last name "Lee", while
        // "Ada" has no space and gets an empty last name.
        Contact c = named(firsts.at(i).section(u' ', 0, 0), firsts.at(i).section(u' ', 1));
        // The ids run from 1 and are the same values used as history keys below, so deleteMessage
        // can find each person's entries.
        c.id = i + 1;
        people.append(c);
        for (int h = 0; h < history.at(i); ++h) {
            // Only the contact id is filled in, because the expected texts depend on how many
            // entries there are and not on what they say.
            Interaction entry;
            entry.contactId = i + 1;
            network.historyByContact[i + 1].append(entry);
        }
    }
    QCOMPARE(PeopleSelection::deleteTitle(people), title);
    QCOMPARE(PeopleSelection::deleteMessage(people, network, QStringLiteral("Ctrl+Z")), message);
    QCOMPARE(PeopleSelection::deleteActionName(people), action);
}

void TestPeopleSelection::projectTitleUpperCasesTheFirstCharacter()
{
    QCOMPARE(PeopleSelection::projectTitle(QStringLiteral("book launch")), QStringLiteral("Book launch"));
    QCOMPARE(PeopleSelection::projectTitle(QString()), QString());
    // Only the first character may change: é becomes É, which plain ASCII upper-casing would miss,
    // and the capital T further on stays as it was.
    QCOMPARE(PeopleSelection::projectTitle(QStringLiteral("éTé")), QStringLiteral("ÉTé"));
    // Zero stands for having no target and comes last in the list, after the day counts in rising
    // order.
    QCOMPARE(PeopleSelection::stayChoices(), (QList<int> { 30, 60, 90, 180, 365, 0 }));
    QCOMPARE(PeopleSelection::stayChoiceTitle(0), QStringLiteral("No Target"));
    QCOMPARE(PeopleSelection::stayChoiceTitle(30), QStringLiteral("Every 30 Days"));
}

void TestPeopleSelection::addToCircleCountsOnlyExactHolders()
{
    StoreFixture f;
    const Contact exact = f.add("Ada", "Lee", { "Book club" });
    const Contact other = f.add("Bo", "Kim", { "book club" });
    const Contact none = f.add("Cy", "Ng");
    // A second holder makes "Book club" the spelling most people have, whatever the locale's order.
    f.add("Di", "Ro", { "Book club" });
    // Ada holds the exact spelling and is skipped; Bo, with other letter case, and Cy, with no
    // circle, make 2. The number is returned at once and counts the people taken up, not the lists
    // that change: Bo is counted though his circles stay as they are.
    const int added = PeopleSelection::addToCircle(idsOf({ exact, other, none }), "Book club", f.context());
    QCOMPARE(added, 2);
    f.drain();
    // The macro evaluates the whole expression again on each try, so it picks up the newer
    // snapshot once the write has landed. A plain QCOMPARE could read the old one.
    QTRY_COMPARE(f.store->network()->contact(none.id)->circles, QStringList { "Book club" });
    // The one holding the name in other letters keeps their own form.
    QCOMPARE(f.store->network()->contact(other.id)->circles, QStringList { "book club" });
    QCOMPARE(f.undo.count(), 1);
    QCOMPARE(f.undo.undoText(), QStringLiteral("Add to Book club"));
    QVERIFY(f.failures.isEmpty());
}

void TestPeopleSelection::circleStepsUndoAndRedo()
{
    StoreFixture f;
    const Contact a = f.add("Ada", "Lee");
    // Bo is in the circle from the start, so adding both people really changes Ada alone, and that
    // difference is what the undo below has to respect.
    const Contact b = f.add("Bo", "Kim", { "Team" });
    const QSet<qint64> both = idsOf({ a, b });
    PeopleSelection::addToCircle(both, "Team", f.context());
    f.drain();
    QTRY_COMPARE(f.store->network()->contact(a.id)->circles, QStringList { "Team" });

    f.undo.undo();
    f.drain();
    QTRY_VERIFY(f.store->network()->contact(a.id)->circles.isEmpty());
    // An undo that took "Team" away from the whole selection, rather than from those the step had
    // added, would fail here.
    QCOMPARE(f.store->network()->contact(b.id)->circles, QStringList { "Team" });
    f.undo.redo();
    f.drain();
    QTRY_COMPARE(f.store->network()->contact(a.id)->circles, QStringList { "Team" });

    // After the redo both people hold the circle, so this step changes both and its undo has to
    // give it back to both.
    PeopleSelection::removeFromCircle(both, "Team", f.context());
    f.drain();
    QTRY_VERIFY(f.store->network()->contact(b.id)->circles.isEmpty());
    QCOMPARE(f.undo.undoText(), QStringLiteral("Remove from Team"));
    f.undo.undo();
    f.drain();
    QTRY_COMPARE(f.store->network()->contact(b.id)->circles, QStringList { "Team" });
    QTRY_COMPARE(f.store->network()->contact(a.id)->circles, QStringList { "Team" });
    QVERIFY(f.failures.isEmpty());
}

// Each call asks for something that already holds or names someone who is not in the store: a
// circle already held, one never held, the target already set, an unstored person and an unknown
// id. None may leave an undo step or a notice.
void TestPeopleSelection::nothingToChangeRegistersNothing()
{
    StoreFixture f;
    const Contact a = f.add("Ada", "Lee", { "Team" });
    QCOMPARE(PeopleSelection::addToCircle(idsOf({ a }), "Team", f.context()), 0);
    PeopleSelection::removeFromCircle(idsOf({ a }), "Other", f.context());
    PeopleSelection::setCadence(idsOf({ a }), a.cadenceDays, f.context());
    PeopleSelection::deletePeople({ named("Nobody") }, f.context(), {});
    QCOMPARE(PeopleSelection::addToCircle({ 9999 }, "Team", f.context()), 0);
    // Gives a write queued by mistake the time to finish. A count of zero read too early would
    // prove nothing.
    f.drain();
    QCOMPARE(f.undo.count(), 0);
    QVERIFY(f.notices.isEmpty());
}

// The operation words are matched by the if chain in batchActionsSayWhatTheyDid. A word the chain
// does not know ends in its last branch, which deletes, so a new kind of row needs a branch of its
// own.
void TestPeopleSelection::batchActionsSayWhatTheyDid_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("undoable");
    QTest::addColumn<QString>("notice");
    QTest::newRow("add to circle") << "add" << true << "Added Ada and Bo to Friends. Ctrl+Z undoes.";
    // Ada is in Team already, so the notice names only Bo. One person is given with the full name,
    // while the row above uses first names for two.
    QTest::newRow("add, only who was not in it")
        << "add one" << true << "Added Bo Kim to Team. Ctrl+Z undoes.";
    QTest::newRow("remove from circle") << "remove" << true << "Removed Ada Lee from Team. Ctrl+Z undoes.";
    QTest::newRow("stay in touch") << "cadence" << true
                                   << "Stay in touch with Ada and Bo every 30 days. Ctrl+Z undoes.";
    QTest::newRow("no target") << "no target" << true
                               << "No stay-in-touch target for Ada and Bo. Ctrl+Z undoes.";
    // Deletion gives full names even for two people, unlike the circle and target notices.
    QTest::newRow("delete") << "delete" << true << "Deleted Ada Lee and Bo Kim. Ctrl+Z undoes.";
    // With no way to register an undo step, the notice must not promise one, so its last sentence
    // is dropped.
    QTest::newRow("without undo") << "add" << false << "Added Ada and Bo to Friends.";
}

void TestPeopleSelection::batchActionsSayWhatTheyDid()
{
    QFETCH(QString, operation);
    QFETCH(bool, undoable);
    QFETCH(QString, notice);
    StoreFixture f;
    const Contact a = f.add("Ada", "Lee", { "Team" });
    const Contact b = f.add("Bo", "Kim");
    const QSet<qint64> both = idsOf({ a, b });
    PeopleSelection::Context context = f.context();
    // Changes the local copy of the context only. A null callback stands for a caller that offers
    // no undo.
    if (!undoable)
        context.registerUndo = nullptr;
    if (operation == "add")
        PeopleSelection::addToCircle(both, "Friends", context);
    else if (operation == "add one")
        PeopleSelection::addToCircle(both, "Team", context);
    else if (operation == "remove")
        PeopleSelection::removeFromCircle(both, "Team", context);
    else if (operation == "cadence")
        PeopleSelection::setCadence(both, 30, context);
    else if (operation == "no target") {
        // Dropping a target only counts as a change if there is one, so both people first get 45
        // days. This context holds just the store, which keeps the preparation out of f.notices
        // and off the undo stack.
        PeopleSelection::Context quiet;
        quiet.store = f.store.get();
        PeopleSelection::setCadence(both, 45, quiet);
        // The target must be visible in the snapshot before it is dropped. Otherwise the next call
        // could still see the old value and find nothing to do.
        QTRY_COMPARE(f.store->network()->contact(b.id)->cadenceDays, 45);
        PeopleSelection::setCadence(both, 0, context);
    } else
        PeopleSelection::deletePeople({ a, b }, context, {});
    // The notice comes after the write, not when the call returns, so the test waits for it before
    // looking at the text.
    QVERIFY(StoreFixture::settle([&] { return !f.notices.isEmpty(); }));
    f.drain();
    // Comparing the whole list catches a second notice as well as a wrong one.
    QCOMPARE(f.notices, QStringList { notice });
    QVERIFY(f.failures.isEmpty());
}

// Names and companies are matched by index, so both lists in a row need the same length.
void TestPeopleSelection::namesThatTellPeopleApart_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("companies");
    QTest::addColumn<QString>("phrase");
    QTest::newRow("one") << QStringList { "Ann Lee" } << QStringList { "" } << "Ann Lee";
    QTest::newRow("two Anns") << QStringList { "Ann Lee", "Ann Park" } << QStringList { "", "" }
                              << "Ann Lee and Ann Park";
    // The full names are equal, so the company in parentheses is what tells the two apart.
    QTest::newRow("one name twice") << QStringList { "Ann Lee", "Ann Lee" } << QStringList { "Acme", "Bolt" }
                                    << "Ann Lee (Acme) and Ann Lee (Bolt)";
    // "Ann Lee" and "ann lee" count as the same name, so the first gets her company. The second
    // has none to show and stays bare, without empty parentheses.
    QTest::newRow("one name twice, case aside")
        << QStringList { "Ann Lee", "ann lee", "Bo Kim" } << QStringList { "Acme", "", "" }
        << "Ann Lee (Acme), ann lee, and Bo Kim";
    // Four people follow the same rule as namesPhrase: two are named and 4 - 2 = 2 are counted.
    QTest::newRow("four") << QStringList { "Ann Lee", "Ann Park", "Bo Kim", "Cy Ng" }
                          << QStringList { "", "", "", "" } << "Ann Lee, Ann Park, and 2 others";
}

void TestPeopleSelection::namesThatTellPeopleApart()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, companies);
    QFETCH(QString, phrase);
    QList<Contact> people;
    for (int i = 0; i < names.size(); ++i) {
        Contact c = named(names.at(i).section(u' ', 0, 0), names.at(i).section(u' ', 1));
        c.company = companies.at(i);
        people.append(c);
    }
    QCOMPARE(PeopleSelection::distinctNamesPhrase(people), phrase);
}

void TestPeopleSelection::failedWritesLeaveNoUndoStep_data()
{
    QTest::addColumn<QString>("operation");
    QTest::newRow("add to circle") << "add";
    QTest::newRow("remove from circle") << "remove";
    QTest::newRow("stay in touch") << "cadence";
    QTest::newRow("delete") << "delete";
    QTest::newRow("add to project") << "project";
}

void TestPeopleSelection::failedWritesLeaveNoUndoStep()
{
    QFETCH(QString, operation);
    StoreFixture f;
    // Both people hold Team, so that removing them is a real change that reaches the write. A call
    // with nothing to do would never fail, and the wait below would time out.
    const Contact a = f.add("Ada", "Lee", { "Team" });
    const Contact b = f.add("Bo", "Kim", { "Team" });
    Project project;
    project.name = "launch";
    // The project has to be stored while writes still work, and the id returned here is what
    // addToProject is given further down. The lambda takes a copy, so the project may be assigned
    // to in the same statement.
    project.id = await(
        f.store->write<qint64>([project](db::Connection &c) { return Store::insertProject(c, project); }));
    // Copies the snapshot itself rather than keeping the pointer, as the later comparison needs
    // the state from before the attempt.
    const Network before = *f.store->network();
    f.breakWrites();

    bool noticed = false;
    bool editingEnded = false;
    // Ada is selected so that the delete row has someone for the window to let go of. With no
    // overlap the editing callback would not run, as deleteOfUnselectedPeopleLeavesTheWindowAlone
    // shows.
    QSet<qint64> selected = idsOf({ a });
    const QSet<qint64> both = idsOf({ a, b });
    // The add still returns 2 although its write is refused: the count is known before the outcome
    // is.
    if (operation == "add")
        QCOMPARE(PeopleSelection::addToCircle(both, "Friends", f.context()), 2);
    else if (operation == "remove")
        PeopleSelection::removeFromCircle(both, "Team", f.context());
    else if (operation == "cadence")
        PeopleSelection::setCadence(both, 30, f.context());
    else if (operation == "project")
        PeopleSelection::addToProject(
            both, project, f.context(), [&](const QList<Contact> &) { noticed = true; });
    else
        PeopleSelection::deletePeople({ a, b }, f.context(),
            { [&] { return selected; }, [&](const QSet<qint64> &ids) { selected = ids; },
                [&] { editingEnded = true; } });

    QVERIFY(StoreFixture::settle([&] { return !f.failures.isEmpty(); }));
    f.drain();
    // One message for the whole batch, not one for each of the two people.
    QCOMPARE(f.failures, QStringList { "The disk refused the change." });
    QCOMPARE(f.undo.count(), 0); // nothing to undo: the change never happened
    QVERIFY(!noticed);
    QVERIFY(f.notices.isEmpty()); // and nothing says it happened
    QCOMPARE(f.store->network()->contacts, before.contacts);
    if (operation == "delete")
        QVERIFY(editingEnded); // the window let go of them before the write was tried
}

void TestPeopleSelection::failedUndoIsReported()
{
    StoreFixture f;
    const Contact a = f.add("Ada", "Lee");
    PeopleSelection::addToCircle(idsOf({ a }), "Team", f.context());
    f.drain();
    // The step has to be on the stack and its write done before writes are broken, so that the
    // refusal hits the undo and not the original change.
    QTRY_COMPARE(f.undo.count(), 1);
    QTRY_COMPARE(f.store->network()->contact(a.id)->circles, QStringList { "Team" });
    f.breakWrites();
    f.undo.undo();
    QVERIFY(StoreFixture::settle([&] { return !f.failures.isEmpty(); }));
    QCOMPARE(f.failures, QStringList { "The disk refused the change." });
    // The undo's write was refused, so Ada stays in the circle and the snapshot agrees with what
    // is stored.
    QCOMPARE(f.store->network()->contact(a.id)->circles, QStringList { "Team" });
}

void TestPeopleSelection::cadenceStaggersNeverTouchedPeople()
{
    const QDateTime now = QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);
    // Declared before the fixture, so it exists before the first person is added and is destroyed
    // only after the fixture is gone.
    FixedClock clock(now);
    StoreFixture f;
    QList<Contact> five;
    for (const char *name : { "A", "B", "C", "D", "E" })
        five.append(f.add(QString::fromLatin1(name)));
    const Network before = *f.store->network();
    PeopleSelection::setCadence(idsOf(five), 30, f.context());
    f.drain();
    QTRY_COMPARE(f.store->network()->contact(five.first().id)->cadenceDays, qint64(30));
    QCOMPARE(f.undo.undoText(), QStringLiteral("Stay in Touch Every 30 Days"));
    QList<qint64> offsets;
    // Turns each clock start into whole days from now: one that lies 172800 seconds ahead gives
    // 172800 / 86400 = 2. A missing clock becomes -1, so it cannot pass for day 0.
    for (const Contact &c : f.store->network()->contacts)
        offsets.append(c.touchClockFrom ? now.secsTo(*c.touchClockFrom) / 86400 : -1);
    // Which person gets which day is left open; only the spread counts, so the offsets are sorted
    // first.
    std::sort(offsets.begin(), offsets.end());
    // Five people who were never touched start one day apart, on days 0 to 4, so that their 30-day
    // targets do not all fall due together.
    QCOMPARE(offsets, (QList<qint64> { 0, 1, 2, 3, 4 }));

    f.undo.undo();
    f.drain();
    // Compares the contacts whole, so the undo has to bring back the clocks as well as the
    // targets.
    QTRY_COMPARE(f.store->network()->contacts, before.contacts);

    // One never-touched person keeps their clock; no target is named as such.
    PeopleSelection::setCadence(idsOf({ five.first() }), 0, f.context());
    f.drain();
    QTRY_COMPARE(f.store->network()->contact(five.first().id)->cadenceDays, qint64(0));
    // The copy in five dates from before any target was set, so this compares with the clock the
    // person had at first.
    QCOMPARE(f.store->network()->contact(five.first().id)->touchClockFrom, five.first().touchClockFrom);
    QCOMPARE(f.undo.undoText(), QStringLiteral("No Stay-in-Touch Target"));
}

void TestPeopleSelection::deleteEndsEditingAndUndoBringsHistoryBack()
{
    StoreFixture f;
    const Contact a = f.add("Ada", "Lee");
    const Contact b = f.add("Bo", "Kim");
    const Contact c = f.add("Cy", "Ng");
    await(f.store->logTouches(
        { { *a.id, Interaction::Kind::call, "coffee" }, { *b.id, Interaction::Kind::text, "hi" } }));
    // Both history entries must be in the snapshot before it is copied below, or the later
    // comparisons would expect too little.
    QTRY_COMPARE(f.store->network()->historyByContact.size(), 2);
    const Network before = *f.store->network();

    QSet<qint64> selected = idsOf({ a, b, c });
    bool editingEnded = false;
    // The three callbacks stand in for the window: the first reads the selection, the second
    // replaces it and the third ends editing.
    PeopleSelection::deletePeople({ a, b }, f.context(),
        { [&] { return selected; }, [&](const QSet<qint64> &ids) { selected = ids; },
            [&] { editingEnded = true; } });
    QVERIFY(editingEnded);
    QCOMPARE(selected, idsOf({ c })); // dropped before the write finished
    f.drain();
    QTRY_COMPARE(f.store->network()->contacts.size(), 1);
    QCOMPARE(f.undo.count(), 1);
    QCOMPARE(f.undo.undoText(), QStringLiteral("Delete 2 People"));

    f.undo.undo();
    f.drain();
    QTRY_COMPARE(f.store->network()->contacts, before.contacts);
    QCOMPARE(f.store->network()->historyByContact, before.historyByContact);
    // A second redo and undo checks that the step still holds the people and their history after
    // it has been used once.
    f.undo.redo();
    f.drain();
    QTRY_COMPARE(f.store->network()->contacts.size(), 1);
    f.undo.undo();
    f.drain();
    QTRY_COMPARE(f.store->network()->contacts, before.contacts);
    QCOMPARE(f.store->network()->historyByContact, before.historyByContact);
    QVERIFY(f.failures.isEmpty());
}

void TestPeopleSelection::deleteOfUnselectedPeopleLeavesTheWindowAlone()
{
    StoreFixture f;
    const Contact a = f.add("Ada", "Lee");
    const Contact b = f.add("Bo", "Kim");
    QSet<qint64> selected = idsOf({ b });
    bool touched = false;
    // Ada is deleted while only Bo is selected. Both the selection setter and the end-editing
    // callback raise the same flag, so calling either one fails the test.
    PeopleSelection::deletePeople({ a }, f.context(),
        { [&] { return selected; }, [&](const QSet<qint64> &) { touched = true; }, [&] { touched = true; } });
    f.drain();
    QTRY_COMPARE(f.store->network()->contacts.size(), 1);
    QVERIFY(!touched);
    // One person is named in the undo text, where two become "Delete 2 People".
    QCOMPARE(f.undo.undoText(), QStringLiteral("Delete Ada Lee"));
}

void TestPeopleSelection::projectChoicesAndAdding()
{
    StoreFixture f;
    const Contact a = f.add("Ada");
    const Contact b = f.add("Bo");
    const Contact c = f.add("Cy");
    Project project;
    project.name = "launch party";
    project.isEvent = true;
    Project done;
    done.name = "old";
    // A finished project must not be offered, which is why only one choice is expected below
    // although two projects are stored.
    done.status = Project::Status::done;
    project.id = await(
        f.store->write<qint64>([project](db::Connection &x) { return Store::insertProject(x, project); }));
    await(f.store->write<qint64>([done](db::Connection &x) { return Store::insertProject(x, done); }));
    // The three people cover three cases: Ada is already picked, Bo was dismissed and Cy has no
    // mark at all.
    await(f.store->markIdeas({ PeopleSelection::projectIdeaKey(project, *a.id) }, IdeaMark::State::picked));
    await(
        f.store->markIdeas({ PeopleSelection::projectIdeaKey(project, *b.id) }, IdeaMark::State::dismissed));
    QTRY_COMPARE(f.store->network()->ideaMarks.size(), 2);
    QTRY_COMPARE(f.store->network()->projects.size(), 2);

    // Ada is already on the only open project, so there is nothing to offer for her alone. With Bo
    // in the selection there is someone left to add, and the project appears.
    QCOMPARE(PeopleSelection::projectChoices(*f.store->network(), nullptr, idsOf({ a })).size(), 0);
    const QList<Project> choices
        = PeopleSelection::projectChoices(*f.store->network(), nullptr, idsOf({ a, b }));
    QCOMPARE(choices.size(), 1);
    QCOMPARE(choices.first().name, QStringLiteral("launch party"));

    QList<Contact> added;
    // Ada is skipped as already picked, so 2 are added: Bo, whose dismissal is overridden, and Cy.
    QCOMPARE(PeopleSelection::addToProject(idsOf({ a, b, c }), project, f.context(),
                 [&](const QList<Contact> &people) { added = people; }),
        2);
    f.drain();
    QTRY_COMPARE(added.size(), 2);
    QCOMPARE(PeopleSelection::addedToProjectNotice(added, project, "Ctrl+Z"),
        QStringLiteral("Added Bo and Cy to the invite list for Launch party. Ctrl+Z undoes."));
    QCOMPARE(f.undo.undoText(), QStringLiteral("Add to Launch party Invites"));
    const QString keyB = PeopleSelection::projectIdeaKey(project, *b.id);
    const QString keyC = PeopleSelection::projectIdeaKey(project, *c.id);
    QTRY_COMPARE(f.store->network()->ideaMarks.value(keyB).state, IdeaMark::State::picked);
    f.undo.undo();
    f.drain();
    // Undo restores each earlier state rather than clearing all marks: Cy had none, so hers is
    // removed, while Bo goes back to dismissed.
    QTRY_VERIFY(!f.store->network()->ideaMarks.contains(keyC));
    QTRY_COMPARE(f.store->network()->ideaMarks.value(keyB).state, IdeaMark::State::dismissed);
    // The undo left Ada's own mark alone, so she is still on the list and adding her changes
    // nothing.
    QCOMPARE(PeopleSelection::addToProject(idsOf({ a }), project, f.context()), 0);
}

VELKA_TEST_GUI_MAIN(TestPeopleSelection)
} // namespace tst_peopleselection
#include "tst_peopleselection.moc"
