// The project sheet on screen: the event words and the switch, the save and its failure, and the
// sheet the window presents for a project request.

#include "../window/outreachtesting.h"
#include "people/views/editfield.h"
#include "people/views/noteeditor.h"
#include "projects/views/projectsheet.h"
#include "support/testmain.h"
#include "window/views/sheetpresenter.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

namespace tst_projectsheet {

// Drives a real ProjectSheet with simulated keys and clicks, over the store, undo stack and
// workspace of an OutreachFixture. Each test starts from a fresh fixture and a bare window;
// sheet() builds the sheet inside that window and shows it. What the sheet displays is read from
// its labels, switch and buttons, and what a save did from the store's network snapshot, the undo
// stack and the workspace. Saves answer later, so their results are polled for with the QTRY
// macros. The last test hands the workspace a request instead and lets a SheetPresenter create the
// sheet.
class TestProjectSheet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void typingANameOfAnEventMakesItOne();
    void theSwitchSettlesIt();
    void editingShowsTheProject();
    void savingAddsSelectsAndFinishes();
    void aFailedSaveKeepsTheSheetAndSaysWhy();
    void theWindowPresentsTheSheetForARequest();

private:
    ProjectSheet *sheet(const std::optional<Project> &project = std::nullopt);

    // Members are destroyed in reverse order, so the window, with any sheet in it, goes before the
    // fixture the sheet points into.
    std::unique_ptr<OutreachFixture> f;
    std::unique_ptr<QWidget> window;
};

void TestProjectSheet::init()
{
    f = std::make_unique<OutreachFixture>();
    // A failure returns from init with no window made; Qt Test then skips the test function, so no
    // test meets the null pointer.
    QVERIFY(f->loaded());
    window = std::make_unique<QWidget>();
}

void TestProjectSheet::cleanup()
{
    // The window goes first: a sheet in it was given raw pointers to the fixture's store, undo
    // stack and workspace, which must outlive it.
    window.reset();
    f.reset();
}

// With no project the sheet adds a new one, otherwise it edits the one given. The sheet is a child
// of the window, so callers must not delete it or use it after cleanup.
ProjectSheet *TestProjectSheet::sheet(const std::optional<Project> &project)
{
    auto *s = new ProjectSheet(
        project, ProjectSheetSave { f->store.get(), &f->undo, &f->workspace }, window.get());
    window->show();
    // The focus and visibility checks need a window that is really on screen. QVERIFY expands to a
    // bare return, which a function returning a pointer cannot use, hence qFatal.
    if (!QTest::qWaitForWindowExposed(window.get()))
        qFatal("the window never showed");
    return s;
}

void TestProjectSheet::typingANameOfAnEventMakesItOne()
{
    ProjectSheet *s = sheet();
    QCOMPARE(s->titleLabel()->text(), QStringLiteral("New Project"));
    QCOMPARE(s->primaryButton()->text(), QStringLiteral("Add Project"));
    QVERIFY(!s->primaryButton()->isEnabled());
    // isHidden reads the group's own state, while the isVisible checks further down also need
    // every ancestor shown.
    QVERIFY(s->audienceGroup()->isHidden());
    QVERIFY(s->nameField()->hasFocus());

    QTest::keyClicks(s->nameField(), QStringLiteral("Team dinner"));
    QCOMPARE(s->titleLabel()->text(), QStringLiteral("New Event"));
    QCOMPARE(s->primaryButton()->text(), QStringLiteral("Add Event"));
    QVERIFY(s->eventSwitch()->isChecked());
    QVERIFY(s->audienceGroup()->isVisible());
    QVERIFY(s->helpLabel()->text().contains(QStringLiteral("who to invite")));
    QVERIFY(s->primaryButton()->isEnabled());

    // Shortening the name to Team takes it back.
    for (int i = 0; i < 7; ++i)
        QTest::keyClick(s->nameField(), Qt::Key_Backspace);
    // "Team dinner" has 11 characters; seven backspaces remove "dinner" and the space, leaving
    // four.
    QCOMPARE(s->nameField()->text(), QStringLiteral("Team"));
    QCOMPARE(s->titleLabel()->text(), QStringLiteral("New Project"));
    QVERIFY(!s->eventSwitch()->isChecked());
    QVERIFY(s->audienceGroup()->isHidden());

    // Only spaces: nothing to save, and Return does nothing.
    s->nameField()->clear();
    QTest::keyClicks(s->nameField(), QStringLiteral("   "));
    QVERIFY(!s->primaryButton()->isEnabled());
    QTest::keyClick(s->nameField(), Qt::Key_Return);
    // A write started by Return would land after the key press, so the store gets time to catch up
    // before the undo count is read.
    QVERIFY(f->catchUp());
    QCOMPARE(f->undo.count(), 0);
}

void TestProjectSheet::theSwitchSettlesIt()
{
    ProjectSheet *s = sheet();
    QTest::keyClicks(s->nameField(), QStringLiteral("Team"));
    // "Team" holds no event word, so only the click can have made this an event.
    s->eventSwitch()->click();
    QCOMPARE(s->titleLabel()->text(), QStringLiteral("New Event"));
    QVERIFY(s->audienceGroup()->isVisible());
    // Words in the name no longer decide.
    s->eventSwitch()->click();
    // The name becomes "Team dinner", which turned the switch on in the test above. Here the
    // switch was clicked by hand, so it stays off.
    QTest::keyClicks(s->nameField(), QStringLiteral(" dinner"));
    QVERIFY(!s->eventSwitch()->isChecked());
    QCOMPARE(s->titleLabel()->text(), QStringLiteral("New Project"));
}

void TestProjectSheet::editingShowsTheProject()
{
    Project p;
    // No row with this id exists in the store; the test only reads the sheet and never saves.
    p.id = 4;
    p.name = QStringLiteral("Founders dinner");
    p.need = QStringLiteral("a venue");
    p.audience = QStringLiteral("founders");
    p.isEvent = true;
    ProjectSheet *s = sheet(p);
    QCOMPARE(s->titleLabel()->text(), QStringLiteral("Edit Event"));
    QCOMPARE(s->primaryButton()->text(), QStringLiteral("Save"));
    QCOMPARE(s->nameField()->text(), p.name);
    QCOMPARE(s->needEditor()->toPlainText(), p.need);
    QCOMPARE(s->audienceField()->text(), p.audience);
    QVERIFY(s->eventSwitch()->isChecked());
    // The stored choice wins over the words.
    s->nameField()->selectAll();
    // The old name is selected, so the keys replace it. "Website" holds no event word and would
    // turn the switch off if the name still decided.
    QTest::keyClicks(s->nameField(), QStringLiteral("Website"));
    QVERIFY(s->eventSwitch()->isChecked());
    s->eventSwitch()->click();
    QCOMPARE(s->titleLabel()->text(), QStringLiteral("Edit Project"));
}

void TestProjectSheet::savingAddsSelectsAndFinishes()
{
    ProjectSheet *s = sheet();
    // The spy has to exist before the click, or it could miss the signal.
    QSignalSpy saved(s, &ProjectSheet::saved);
    // "meetup" makes this an event, which brings up the audience field typed into next. The final
    // period is there to be dropped by the save.
    QTest::keyClicks(s->nameField(), QStringLiteral("Founder meetup."));
    QTest::keyClicks(s->audienceField(), QStringLiteral("founders"));
    QTest::keyClicks(s->needEditor(), QStringLiteral("a venue"));
    QTest::mouseClick(s->primaryButton(), Qt::LeftButton);
    QTRY_COMPARE(saved.count(), 1);
    // The snapshot is waited for separately, as the saved signal alone does not show that the new
    // row has reached it.
    QTRY_COMPARE(f->store->network()->projects.size(), 1);
    const QList<Project> projects = f->store->network()->projects;
    QCOMPARE(projects.size(), 1);
    QCOMPARE(projects.first().name, QStringLiteral("Founder meetup"));
    QCOMPARE(projects.first().need, QStringLiteral("a venue"));
    QCOMPARE(projects.first().audience, QStringLiteral("founders"));
    QVERIFY(projects.first().isEvent);
    QCOMPARE(f->workspace.destination(), std::optional(Destination::keepWarm()));
    // The id is read from the stored row, since the sheet had none to give when the save began.
    QCOMPARE(f->workspace.keepWarmSelection(), std::optional(KeepWarmItem::project(*projects.first().id)));
    QCOMPARE(f->undo.undoText(), QStringLiteral("Add Project"));
}

void TestProjectSheet::aFailedSaveKeepsTheSheetAndSaysWhy()
{
    // From here on inserts into the project table fail, so this must come before the click.
    f->refuse(QStringLiteral("project"), QStringLiteral("INSERT"));
    ProjectSheet *s = sheet();
    QSignalSpy saved(s, &ProjectSheet::saved);
    QTest::keyClicks(s->nameField(), QStringLiteral("Book launch"));
    // Registered before the click because the warning is printed during the save. The test also
    // fails if the warning never comes.
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(QStringLiteral("project failed:.*The disk said no")));
    QTest::mouseClick(s->primaryButton(), Qt::LeftButton);
    QTRY_VERIFY(s->failureLabel()->isVisible());
    QVERIFY(s->failureLabel()->text().contains(QStringLiteral("The disk said no.")));
    // The failure label is already showing, so the save has answered and a zero here is final.
    QCOMPARE(saved.count(), 0);
    QCOMPARE(f->undo.count(), 0);
    QVERIFY(!f->workspace.keepWarmSelection());
    // What was typed stays, and the button can be pressed again.
    QCOMPARE(s->nameField()->text(), QStringLiteral("Book launch"));
    QVERIFY(s->primaryButton()->isEnabled());
}

void TestProjectSheet::theWindowPresentsTheSheetForARequest()
{
    // sheet() is not used in this test, so the window has to be shown and waited for here.
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    SheetPresenter presenter(&f->workspace, f->store.get(), window.get());
    Project p;
    p.name = QStringLiteral("Website");
    // Written straight to the store, past the sheet, so the row exists before it is requested.
    const qint64 id = await(f->store->write<qint64>(
        [p](db::Connection &connection) { return Store::insertProject(connection, p); }));
    QTRY_COMPARE(f->store->network()->projects.size(), 1);
    // The request carries the project from the snapshot, which has its id, so the save updates
    // that row instead of adding one.
    f->workspace.setProjectRequest(
        ProjectRequest { QUuid::createUuid(), f->store->network()->projects.first() });
    QTRY_VERIFY(presenter.dialog());
    ProjectSheet *s = presenter.dialog()->findChild<ProjectSheet *>();
    QVERIFY(s);
    QCOMPARE(s->titleLabel()->text(), QStringLiteral("Edit Project"));
    s->nameField()->selectAll();
    QTest::keyClicks(s->nameField(), QStringLiteral("Website rewrite"));
    QTest::mouseClick(s->primaryButton(), Qt::LeftButton);
    // The sheet closes once saved, and the request goes with it.
    QTRY_VERIFY(!presenter.dialog());
    QTRY_VERIFY(!f->workspace.projectRequest());
    QTRY_COMPARE(f->store->network()->projects.first().name, QStringLiteral("Website rewrite"));
    QCOMPARE(f->workspace.keepWarmSelection(), std::optional(KeepWarmItem::project(id)));

    // Cancel closes without writing.
    f->workspace.setProjectRequest(ProjectRequest {});
    // A request without a project asks for a new one, as the title below confirms.
    QTRY_VERIFY(presenter.dialog());
    // Looked up again because the earlier pointer belonged to the dialog that has closed.
    s = presenter.dialog()->findChild<ProjectSheet *>();
    QCOMPARE(s->titleLabel()->text(), QStringLiteral("New Project"));
    QTest::keyClicks(s->nameField(), QStringLiteral("Unsaved"));
    QTest::mouseClick(s->cancelButton(), Qt::LeftButton);
    QTRY_VERIFY(!f->workspace.projectRequest());
    // Still just the row inserted at the start of the test.
    QCOMPARE(f->store->network()->projects.size(), 1);
}

VELKA_TEST_WIDGETS_MAIN(TestProjectSheet)
} // namespace tst_projectsheet
#include "tst_projectsheet.moc"
