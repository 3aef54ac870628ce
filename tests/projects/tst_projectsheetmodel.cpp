// The project sheet's state: the event words in the name, the switch that settles it, the texts
// that follow, and the records a save writes.

#include "projects/projectsheetmodel.h"
#include "support/testmain.h"

#include <QTest>

namespace tst_projectsheetmodel {

namespace {

// Checks ProjectSheetModel alone, without widgets or a store: names, texts and the event choice go
// in through setters, and titles, flags and finished records come out. The editing tests start
// from stored(), a project with every field filled, including the id, status, creation time and
// sample flag that the sheet does not show, so a field lost on the way is noticed. The first tests
// cover how the event flag is decided, by the words in the name or by an explicit choice. The last
// ones compare the records from edited() and added(), which treat the name and the audience
// differently.
Project stored(bool isEvent, Project::Status status = Project::Status::active)
{
    Project p;
    p.id = 12;
    p.name = QStringLiteral("Team dinner");
    p.need = QStringLiteral("a venue");
    p.audience = QStringLiteral("the old team");
    p.isEvent = isEvent;
    p.status = status;
    p.createdAt = QDateTime(QDate(2026, 1, 2), QTime(3, 4), Qt::UTC);
    p.isSample = true;
    return p;
}

} // namespace

// Qt Test runs these slots in the order declared and calls each _data slot first to fill the rows
// for the slot of the same name.
class TestProjectSheetModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eventWords_data();
    void eventWords();
    void theNameDecidesUntilTheSwitchIsTouched();
    void textsFollowTheModeAndTheSwitch_data();
    void textsFollowTheModeAndTheSwitch();
    void aBlankNameCannotBeSaved_data();
    void aBlankNameCannotBeSaved();
    void anEditStartsFromTheProject();
    void anEditKeepsWhatTheSheetDoesNotShow();
    void anAddIsTidiedAndActive();
};

// The rows marked true show that case does not matter, that an event word may stand anywhere in
// the name, and that some plurals and spellings count too. The rows marked false are mostly near
// misses.
void TestProjectSheetModel::eventWords_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("event");
    QTest::newRow("dinner") << "Team dinner" << true;
    QTest::newRow("Meetups") << "Lansing Meetups" << true;
    QTest::newRow("meet-up") << "a monthly founder meet-up" << true;
    QTest::newRow("Happy hour") << "Happy hour on Friday" << true;
    QTest::newRow("happy hours") << "HAPPY HOURS" << true;
    QTest::newRow("parties") << "holiday parties" << true;
    QTest::newRow("party") << "Party" << true;
    QTest::newRow("BBQ") << "Summer BBQ" << true;
    QTest::newRow("bbqs") << "bbqs all summer" << true;
    QTest::newRow("demo day") << "Demo Day prep" << true;
    QTest::newRow("open house") << "open house" << true;
    QTest::newRow("book club at the end") << "start a book club" << true;
    QTest::newRow("networking") << "Networking night" << true;
    // Whichever word matches here touches punctuation, "offsite" before the slash or "retreat"
    // after it, so spaces are not the only word boundaries.
    QTest::newRow("after punctuation") << "Q3: offsite/retreat!" << true;
    // "event" only begins this longer word, and matching is by whole words; "partying" and
    // "dinnertime" below fail for the same reason.
    QTest::newRow("eventual") << "eventual rewrite" << false;
    // A two-word phrase needs its space: "Happy hour" counts, the joined form does not.
    QTest::newRow("happyhour") << "happyhour" << false;
    QTest::newRow("partying") << "partying hard" << false;
    QTest::newRow("dinnertime") << "dinnertime app" << false;
    // Plurals are not accepted for every phrase: "happy hours" counts above, but "open houses"
    // does not.
    QTest::newRow("open houses is not open house") << "open houses" << false;
    QTest::newRow("a plain project") << "Team" << false;
    QTest::newRow("empty") << "" << false;
}

void TestProjectSheetModel::eventWords()
{
    QFETCH(QString, name);
    QFETCH(bool, event);
    // Asked of the class directly, so no switch or stored choice can affect the answer.
    QCOMPARE(ProjectSheetModel::namesAnEvent(name), event);
}

void TestProjectSheetModel::theNameDecidesUntilTheSwitchIsTouched()
{
    ProjectSheetModel sheet;
    QVERIFY(sheet.isAdding());
    // An empty name holds no event word, so a new sheet starts as a plain project.
    QVERIFY(!sheet.isEvent());
    sheet.setName(QStringLiteral("Team dinner"));
    QVERIFY(sheet.isEvent());
    // Shortening the name takes it back.
    sheet.setName(QStringLiteral("Team"));
    QVERIFY(!sheet.isEvent());
    sheet.setName(QStringLiteral("Team lunch"));
    QVERIFY(sheet.isEvent());
    // Once the user flips the switch, the name no longer changes it.
    sheet.chooseEvent(false);
    QVERIFY(sheet.eventChosen());
    // Two event words cannot turn the switch back on: choosing false is as final as choosing true.
    sheet.setName(QStringLiteral("Team lunches and dinners"));
    QVERIFY(!sheet.isEvent());
    sheet.chooseEvent(true);
    sheet.setName(QStringLiteral("Team"));
    QVERIFY(sheet.isEvent());

    // Editing, the stored choice wins over the words.
    ProjectSheetModel edit(stored(true));
    // chooseEvent was not called on this model; being built from a project already counts as a
    // choice.
    QVERIFY(edit.eventChosen());
    edit.setName(QStringLiteral("Rewrite the website"));
    QVERIFY(edit.isEvent());
    ProjectSheetModel plain(stored(false));
    // The same rule the other way round: "party" would make a new sheet an event, but the stored
    // false holds.
    plain.setName(QStringLiteral("Summer party"));
    QVERIFY(!plain.isEvent());
}

void TestProjectSheetModel::textsFollowTheModeAndTheSwitch_data()
{
    QTest::addColumn<bool>("adding");
    QTest::addColumn<bool>("event");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("help");
    // Both help texts are spelled out in full, so a change of wording in the model has to be
    // repeated here. They depend on the event flag only, not on adding or editing.
    const QString projectHelp = QStringLiteral(
        "Velka matches both against your people — their tags, roles, and what you’ve noted about them — and "
        "lists who could help, with the reason why.");
    const QString eventHelp = QStringLiteral(
        "Velka matches these against your people — their tags, roles, where you met, and what you’ve noted "
        "about them — and suggests who to invite and who could help, with the reason why.");
    QTest::newRow("adding a project") << true << false << "New Project"
                                      << "Add Project" << projectHelp;
    QTest::newRow("adding an event") << true << true << "New Event"
                                     << "Add Event" << eventHelp;
    // The button reads "Save" for both kinds when editing; only when adding does it name the kind.
    QTest::newRow("editing a project") << false << false << "Edit Project"
                                       << "Save" << projectHelp;
    QTest::newRow("editing an event") << false << true << "Edit Event"
                                      << "Save" << eventHelp;
}

void TestProjectSheetModel::textsFollowTheModeAndTheSwitch()
{
    QFETCH(bool, adding);
    QFETCH(bool, event);
    QFETCH(QString, title);
    QFETCH(QString, button);
    QFETCH(QString, help);
    // An edit starts from the opposite of the wanted kind, so chooseEvent has to change something.
    // Started from stored(event), these rows would pass even if the call did nothing.
    ProjectSheetModel sheet = adding ? ProjectSheetModel() : ProjectSheetModel(stored(!event));
    sheet.chooseEvent(event);
    QCOMPARE(sheet.title(), title);
    QCOMPARE(sheet.primaryLabel(), button);
    QCOMPARE(sheet.helpText(), help);
}

void TestProjectSheetModel::aBlankNameCannotBeSaved_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("canSave");
    QTest::newRow("empty") << "" << false;
    QTest::newRow("spaces") << "   " << false;
    QTest::newRow("newlines and tabs") << "\n\t \n" << false;
    // Blankness is judged on the tidied name: trimming leaves ".", and dropping one final period
    // leaves nothing.
    QTest::newRow("a lone period") << " . " << false;
    // Spaces around a real character do not block the save.
    QTest::newRow("a word") << " x " << true;
}

void TestProjectSheetModel::aBlankNameCannotBeSaved()
{
    QFETCH(QString, name);
    QFETCH(bool, canSave);
    ProjectSheetModel sheet;
    sheet.setName(name);
    QCOMPARE(sheet.canSave(), canSave);
}

void TestProjectSheetModel::anEditStartsFromTheProject()
{
    const ProjectSheetModel sheet(stored(true));
    QVERIFY(!sheet.isAdding());
    QVERIFY(!sheet.savesAsNew());
    QCOMPARE(sheet.name(), QStringLiteral("Team dinner"));
    QCOMPARE(sheet.need(), QStringLiteral("a venue"));
    QCOMPARE(sheet.audience(), QStringLiteral("the old team"));
    QVERIFY(sheet.isEvent());
    // A project never stored is edited on screen but saved as a new one.
    Project unsaved = stored(false);
    // Being in add mode and saving as new are separate questions. A project was handed in, so the
    // sheet shows an edit, but without an id there is no row to update.
    unsaved.id.reset();
    QVERIFY(ProjectSheetModel(unsaved).savesAsNew());
    QVERIFY(!ProjectSheetModel(unsaved).isAdding());
}

void TestProjectSheetModel::anEditKeepsWhatTheSheetDoesNotShow()
{
    // A done event switched off keeps its status, its stored audience and everything else.
    ProjectSheetModel sheet(stored(true, Project::Status::done));
    sheet.setName(QStringLiteral("  Team   dinner. "));
    sheet.setNeed(QStringLiteral("a bigger venue"));
    // Typed while the event is still on, then set aside by the switch below: edited() must not
    // return "everyone".
    sheet.setAudience(QStringLiteral("everyone"));
    sheet.chooseEvent(false);
    Project edited = sheet.edited();
    QCOMPARE(edited.id, std::optional<qint64>(12));
    QCOMPARE(edited.status, Project::Status::done);
    // stored() uses a fixed date, so a second call gives the same creation time to compare with.
    QCOMPARE(edited.createdAt, stored(true).createdAt);
    QVERIFY(edited.isSample);
    QVERIFY(!edited.isEvent);
    // With the switch off the audience comes from the original project, not from the typed text.
    QCOMPARE(edited.audience, QStringLiteral("the old team"));
    // The name and need go as typed: the store's save tidies them.
    QCOMPARE(edited.name, QStringLiteral("  Team   dinner. "));
    QCOMPARE(edited.need, QStringLiteral("a bigger venue"));
    // An event keeps the audience typed, tidied.
    sheet.chooseEvent(true);
    // The line break and the runs of spaces each become one space, the ends are trimmed and the
    // final period goes. The name above was passed on as typed; the audience is tidied here
    // already.
    sheet.setAudience(QStringLiteral("  founders\n and   friends. "));
    QCOMPARE(sheet.edited().audience, QStringLiteral("founders and friends"));
}

void TestProjectSheetModel::anAddIsTidiedAndActive()
{
    // The time is passed in rather than read from the clock, so createdAt can be compared exactly.
    const QDateTime now(QDate(2026, 12, 16), QTime(20, 0), Qt::UTC);
    ProjectSheetModel sheet;
    // The tab, the line break and the spaces around them collapse to single spaces, and the final
    // period is dropped. The word "meetup" also makes this an event without the switch.
    sheet.setName(QStringLiteral("  Founder \t meetup in\nLansing. "));
    // Tidying removes one final period, not all of them, so three become two.
    sheet.setNeed(QStringLiteral("a venue..."));
    sheet.setAudience(QStringLiteral(" founders "));
    Project added = sheet.added(now);
    // A new record has no id until the store inserts it.
    QVERIFY(!added.id);
    QCOMPARE(added.name, QStringLiteral("Founder meetup in Lansing"));
    QCOMPARE(added.need, QStringLiteral("a venue.."));
    QVERIFY(added.isEvent);
    QCOMPARE(added.audience, QStringLiteral("founders"));
    QCOMPARE(added.status, Project::Status::active);
    QCOMPARE(added.createdAt, now);
    QVERIFY(!added.isSample);
    // Not an event: no audience is kept.
    sheet.chooseEvent(false);
    // The model still holds " founders ", but an add has no stored audience to fall back on as an
    // edit does, so the record's is empty.
    QCOMPARE(sheet.added(now).audience, QString());
    QVERIFY(!sheet.added(now).isEvent);
}

VELKA_TEST_GUILESS_MAIN(TestProjectSheetModel)
} // namespace tst_projectsheetmodel
#include "tst_projectsheetmodel.moc"
