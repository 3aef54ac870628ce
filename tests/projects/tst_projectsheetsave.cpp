// Saving the project sheet over a real store: adds and edits, their undo steps, where the window
// goes afterwards, and writes that fail.

#include "../window/outreachtesting.h"
#include "projects/projectsheetsave.h"
#include "support/testmain.h"

#include <QSignalSpy>

namespace tst_projectsheetsave {

// Runs ProjectSheetSave against the fixture's store, undo stack and workspace, with a
// ProjectSheetModel in place of the sheet on screen. save() passes the model to run() and waits
// for the answer: nothing on success, a sentence on failure. The answer and the new snapshot are
// separate events, so the tests go on to poll project(), which reads the snapshot. Each test
// begins at the contacts destination, which tells a save that moves the window from one that
// leaves it alone.
class TestProjectSheetSave : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void anAddIsSelectedOnKeepWarmAndUndoneAndRedone();
    void anEditIsSelectedWhereTheWindowIsAndUndone();
    void anEditOfADoneEventKeepsItDone();
    void withoutAnUndoStackTheSaveStillSelects();
    void aFailedWriteSaysWhyAndChangesNothing_data();
    void aFailedWriteSaysWhyAndChangesNothing();
    void anUndoOfAnAddWhoseRowIsGoneLeavesNothingToRedo();

private:
    // Runs the save and waits for its answer.
    std::optional<QString> save(const ProjectSheetModel &sheet);
    std::optional<Project> project(qint64 id) const;
    qint64 stored(Project project);

    std::unique_ptr<OutreachFixture> f;
};

void TestProjectSheetSave::init()
{
    f = std::make_unique<OutreachFixture>();
    QVERIFY(f->loaded());
    f->workspace.setDestination(Destination::contacts());
}

void TestProjectSheetSave::cleanup()
{
    f.reset();
}

std::optional<QString> TestProjectSheetSave::save(const ProjectSheetModel &sheet)
{
    // The fixture's withUndo flag is read on every call, so a test must clear it before saving. A
    // null stack means no undo step is recorded.
    ProjectSheetSave saving { f->store.get(), f->withUndo ? &f->undo : nullptr, &f->workspace };
    // Kept apart from the failure, because an empty failure is also the answer of a save that
    // worked.
    bool finished = false;
    std::optional<QString> failure;
    // The callback writes to locals of this function, so the function must not return before it
    // has run. That is why a timeout below ends the process instead of returning.
    saving.run(sheet, [&](const std::optional<QString> &answer) {
        finished = true;
        failure = answer;
    });
    if (!QTest::qWaitFor([&] { return finished; }))
        qFatal("the save never answered");
    return failure;
}

// Looks in the current snapshot, not the database, so a write just made may not show yet. The
// result is a copy and stays valid when the snapshot is replaced.
std::optional<Project> TestProjectSheetSave::project(qint64 id) const
{
    for (const Project &p : f->store->network()->projects) {
        if (p.id == id)
            return p;
    }
    return std::nullopt;
}

// Inserts straight into the store, so there is no undo step and no selection to confuse the test.
// It waits for the row to reach the snapshot because callers dereference project(id) right away.
qint64 TestProjectSheetSave::stored(Project p)
{
    const qint64 id = await(f->store->write<qint64>(
        [p](db::Connection &connection) { return Store::insertProject(connection, p); }));
    // QVERIFY cannot be used in a function that returns a value, so the failure is recorded with
    // qFail and the id is still returned.
    if (!::settle([&] { return bool(project(id)); }))
        QTest::qFail("The new project never reached the snapshot.", __FILE__, __LINE__);
    return id;
}

void TestProjectSheetSave::anAddIsSelectedOnKeepWarmAndUndoneAndRedone()
{
    ProjectSheetModel sheet;
    sheet.setName(QStringLiteral(" Founder   dinner. "));
    sheet.setNeed(QStringLiteral("a venue"));
    sheet.setAudience(QStringLiteral(" founders "));
    QCOMPARE(save(sheet), std::nullopt);
    QTRY_COMPARE(f->store->network()->projects.size(), 1);
    // A copy of the whole record, kept to compare with what redo restores.
    const Project added = f->store->network()->projects.first();
    QCOMPARE(added.name, QStringLiteral("Founder dinner"));
    QCOMPARE(added.audience, QStringLiteral("founders"));
    QVERIFY(added.isEvent);
    QCOMPARE(f->workspace.destination(), std::optional(Destination::keepWarm()));
    QCOMPARE(f->workspace.keepWarmSelection(), std::optional(KeepWarmItem::project(*added.id)));
    QCOMPARE(f->undo.count(), 1);
    QCOMPARE(f->undo.undoText(), QStringLiteral("Add Project"));

    // Undo removes the row; redo puts the same record back, id and all; undo removes it again.
    f->undo.undo();
    QTRY_VERIFY(!project(*added.id));
    QCOMPARE(f->undo.redoText(), QStringLiteral("Add Project"));
    f->undo.redo();
    // Comparing whole records means a new id or creation time would fail the test. The next undo
    // then waits for that same id to disappear.
    QTRY_COMPARE(project(*added.id), std::optional(added));
    f->undo.undo();
    QTRY_VERIFY(!project(*added.id));
    // Neither direction moves the window.
    f->workspace.setDestination(Destination::contacts());
    // The add had moved the window to Keep Warm, so it was put back on contacts first; a redo that
    // navigated would now be seen.
    f->undo.redo();
    QTRY_VERIFY(project(*added.id));
    QCOMPARE(f->workspace.destination(), std::optional(Destination::contacts()));
}

void TestProjectSheetSave::anEditIsSelectedWhereTheWindowIsAndUndone()
{
    Project p;
    p.name = QStringLiteral("Website");
    p.need = QStringLiteral("a designer");
    const qint64 id = stored(p);
    // Read back from the snapshot because p itself has no id; undo must restore exactly this
    // record.
    const Project before = *project(id);
    ProjectSheetModel sheet(before);
    sheet.setName(QStringLiteral("Website  rewrite."));
    sheet.setNeed(QStringLiteral("a designer and a writer"));
    QCOMPARE(save(sheet), std::nullopt);
    QTRY_COMPARE(project(id)->name, QStringLiteral("Website rewrite"));
    QCOMPARE(project(id)->need, QStringLiteral("a designer and a writer"));
    QCOMPARE(f->workspace.keepWarmSelection(), std::optional(KeepWarmItem::project(id)));
    // An edit selects the project but leaves the window on contacts, whereas an add goes to Keep
    // Warm.
    QCOMPARE(f->workspace.destination(), std::optional(Destination::contacts()));
    QCOMPARE(f->undo.undoText(), QStringLiteral("Edit Project"));

    f->undo.undo();
    // Undo brings back the name and the need together, as the whole record is compared.
    QTRY_COMPARE(project(id), std::optional(before));
    f->undo.redo();
    QTRY_COMPARE(project(id)->name, QStringLiteral("Website rewrite"));
}

void TestProjectSheetSave::anEditOfADoneEventKeepsItDone()
{
    Project p;
    p.name = QStringLiteral("Team dinner");
    p.isEvent = true;
    p.audience = QStringLiteral("the old team");
    p.status = Project::Status::done;
    const qint64 id = stored(p);
    ProjectSheetModel sheet(*project(id));
    // The only change made, so the status and audience checked below must come through from the
    // stored row.
    sheet.chooseEvent(false);
    QCOMPARE(save(sheet), std::nullopt);
    QTRY_VERIFY(!project(id)->isEvent);
    QCOMPARE(project(id)->status, Project::Status::done);
    QCOMPARE(project(id)->audience, QStringLiteral("the old team"));
    QCOMPARE(f->workspace.keepWarmSelection(), std::optional(KeepWarmItem::project(id)));
}

void TestProjectSheetSave::withoutAnUndoStackTheSaveStillSelects()
{
    // Has to be set before save(), which picks the undo pointer from it.
    f->withUndo = false;
    ProjectSheetModel sheet;
    sheet.setName(QStringLiteral("Book"));
    QCOMPARE(save(sheet), std::nullopt);
    QTRY_COMPARE(f->store->network()->projects.size(), 1);
    QCOMPARE(f->workspace.keepWarmSelection(),
        std::optional(KeepWarmItem::project(*f->store->network()->projects.first().id)));
    // The stack exists in the fixture but was not handed to the save, so it stays empty.
    QCOMPARE(f->undo.count(), 0);
}

void TestProjectSheetSave::aFailedWriteSaysWhyAndChangesNothing_data()
{
    QTest::addColumn<bool>("adding");
    QTest::newRow("add") << true;
    QTest::newRow("edit") << false;
}

void TestProjectSheetSave::aFailedWriteSaysWhyAndChangesNothing()
{
    QFETCH(bool, adding);
    Project p;
    p.name = QStringLiteral("Website");
    // Stored before the refusal is set up: in the "add" row this insert would otherwise be refused
    // too.
    const qint64 id = stored(p);
    // Only the kind of write this row's save makes is refused: INSERT for an add, UPDATE for an
    // edit.
    f->refuse(QStringLiteral("project"), adding ? QStringLiteral("INSERT") : QStringLiteral("UPDATE"));
    ProjectSheetModel sheet = adding ? ProjectSheetModel() : ProjectSheetModel(*project(id));
    sheet.setName(QStringLiteral("Book launch"));
    // Must be registered before save(), during which the warning is printed.
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(QStringLiteral("project failed:.*The disk said no")));
    const std::optional<QString> failure = save(sheet);
    QVERIFY(failure);
    QVERIFY2(failure->contains(QStringLiteral("The disk said no.")), qPrintable(*failure));
    // Nothing to undo, nothing selected, the window where it was, the stored project untouched.
    QCOMPARE(f->undo.count(), 0);
    QVERIFY(!f->workspace.keepWarmSelection());
    QCOMPARE(f->workspace.destination(), std::optional(Destination::contacts()));
    // For an add this shows that no second row appeared; for an edit, the name below shows that
    // the first was not changed.
    QCOMPARE(f->store->network()->projects.size(), 1);
    QCOMPARE(project(id)->name, QStringLiteral("Website"));
}

void TestProjectSheetSave::anUndoOfAnAddWhoseRowIsGoneLeavesNothingToRedo()
{
    ProjectSheetModel sheet;
    sheet.setName(QStringLiteral("Book"));
    QCOMPARE(save(sheet), std::nullopt);
    QTRY_COMPARE(f->store->network()->projects.size(), 1);
    const qint64 id = *f->store->network()->projects.first().id;
    // Deleted elsewhere before the undo.
    await(f->store->write<int>([id](db::Connection &connection) {
        // Bypasses the undo stack, which therefore still holds the add and does not know its row
        // is gone.
        Store::removeProject(connection, id);
        return 0;
    }));
    QTRY_VERIFY(!project(id));
    f->undo.undo();
    // The snapshot has no visible change to poll for here, so the test waits for the store to
    // catch up instead.
    QVERIFY(f->catchUp());
    f->undo.redo();
    QVERIFY(f->catchUp());
    // Redo restores only what undo took away. This undo found no row to remove, so the deleted
    // project stays deleted.
    QVERIFY(!project(id));
    // Finding the row already gone is not reported to the user as a failure.
    QVERIFY(!f->workspace.failureNotice());
}

VELKA_TEST_GUI_MAIN(TestProjectSheetSave)
} // namespace tst_projectsheetsave
#include "tst_projectsheetsave.moc"
