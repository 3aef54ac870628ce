// The person form in the window's detail pane (offscreen platform), over a real encrypted database.

#include "people/views/circlesfield.h"
#include "people/views/editfield.h"
#include "people/views/personeditor.h"
#include "people/views/tagsfield.h"
#include "people/views/textaction.h"
#include "store/appdatabase.h"
#include "store/network.h"
#include "store/store.h"
#include "support/testmain.h"
#include "ui/undo.h"
#include "window/rootreactions.h"
#include "window/views/rootview.h"
#include "window/workspace.h"
#include "windowtesting.h"

#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

namespace tst_editorpane {

// Each test gets a fresh database, workspace and shown window from init, with Ada as the one
// stored person. The tests drive the form by key presses and clicks, then read the result from the
// workspace's draft or the store's snapshot. The workspace and store change outside the view, so
// runReactions has to run before the view is checked against them.
class TestEditorPane : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Points Qt's standard paths at test locations, so the run doesn't touch the user's own
    // settings and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_store = std::make_unique<Store>(AppDatabase::openEncrypted(
            m_dir->filePath(QStringLiteral("velka.sqlite")), QByteArray(32, '\x42')));
        // Loading finishes after the constructor returns, so wait for it before anything is added
        // or read.
        QTRY_VERIFY(m_store->isLoaded());
        m_undo = std::make_unique<QUndoStack>();
        // The main undo stack is a shared pointer that doesn't own the stack; cleanup clears it
        // again before the stack is destroyed.
        setMainUndoStack(m_undo.get());
        m_workspace = std::make_unique<Workspace>();
        m_ada = add(person(QStringLiteral("Ada"), QStringLiteral("Lovelace"), { QStringLiteral("Chess") }));
        m_view = std::make_unique<RootView>(m_workspace.get(), m_store.get());
        m_view->resize(1180, 740);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        m_workspace->setDestination(Destination::contacts());
        runReactions();
    }

    void cleanup()
    {
        // The view goes first because it was given bare pointers to the workspace and the store.
        // The shared undo pointer is cleared before its stack dies, and the store is closed before
        // the folder holding its file is removed.
        m_view.reset();
        m_workspace.reset();
        setMainUndoStack(nullptr);
        m_undo.reset();
        m_store.reset();
        m_dir.reset();
    }

    void theFormKeepsItsDraftAcrossANewSnapshot()
    {
        const Contact stored = *m_store->network()->contact(m_ada);
        // Original and draft are the same contact, so the form opens with nothing changed.
        m_workspace->setDraftOriginal(stored);
        m_workspace->setDraft(stored);
        runReactions();
        PersonEditor *editor = m_view->personEditor();
        QCOMPARE(m_view->detailPane(), RootView::DetailPane::contactEditor);
        QVERIFY(editor->isVisible());

        EditField *role = editor->field(PersonForm::Field::role);
        role->setFocus();
        QTest::keyClicks(role, QStringLiteral("Mathematician"));
        // Position 4 is inside the 13-letter word. Setting a line edit's text again would move the
        // cursor to the end, so a form that refilled its fields would fail the later check even
        // with the same text.
        role->setCursorPosition(4);
        // These letters stay half typed in the input and are never entered as a tag, so only the
        // widget holds them and a rebuilt form would lose them.
        QTest::keyClicks(editor->tagsField()->input(), QStringLiteral("eng"));
        // Focus is put back on the role field, which must still hold it after the new snapshot.
        role->setFocus();
        QCOMPARE(m_workspace->draft()->role, QStringLiteral("Mathematician"));

        // Somebody else is stored meanwhile; the snapshot brings a new circle.
        add(person(QStringLiteral("Bea"), QStringLiteral("Tester"), { QStringLiteral("Go") }));
        runReactions();
        QTRY_VERIFY(m_store->network()->contacts.size() == 2);
        runReactions();
        // The same object, not merely an equal form: the new snapshot must update the editor in
        // place.
        QCOMPARE(m_view->personEditor(), editor);
        QVERIFY(editor->isVisible());
        QCOMPARE(role->text(), QStringLiteral("Mathematician"));
        QCOMPARE(role->cursorPosition(), 4);
        QVERIFY(role->hasFocus());
        QCOMPARE(editor->tagsField()->input()->text(), QStringLiteral("eng"));
        QCOMPARE(m_workspace->draft()->role, QStringLiteral("Mathematician"));
        QVERIFY(m_workspace->draftHasChanges());
        // The new circle is offered; the one Ada is in is not.
        QCOMPARE(editor->circlesField()->menuTitles(),
            (QStringList { QStringLiteral("Go"), QString(), QStringLiteral("New Circle…") }));
    }

    // Something typed makes the draft worth keeping: the import opens over it, and closing the
    // import brings the same form and name back. The untouched form in the next test is dropped
    // instead.
    void pastingAListKeepsATypedPerson()
    {
        m_workspace->personDraft().newContact(std::nullopt);
        runReactions();
        PersonEditor *editor = m_view->personEditor();
        QTest::keyClicks(editor->field(PersonForm::Field::first), QStringLiteral("Grace"));
        QCOMPARE(m_workspace->draft()->firstName, QStringLiteral("Grace"));
        editor->pasteListAction()->click();
        QVERIFY(m_workspace->importing());
        QVERIFY(m_workspace->draft());
        QCOMPARE(m_workspace->draft()->firstName, QStringLiteral("Grace"));
        m_workspace->setImporting(false);
        runReactions();
        QCOMPARE(m_view->detailPane(), RootView::DetailPane::contactEditor);
        QCOMPARE(editor->field(PersonForm::Field::first)->text(), QStringLiteral("Grace"));
    }

    void pastingAListClosesAnUntouchedForm()
    {
        m_workspace->personDraft().newContact(std::nullopt);
        runReactions();
        m_view->personEditor()->pasteListAction()->click();
        QVERIFY(m_workspace->importing());
        // With nothing typed there is nothing to lose, so the click ends the draft as well as
        // starting the import.
        QVERIFY(!m_workspace->draft());
        m_workspace->setImporting(false);
    }

    void cancelAsksOnlyAfterChanges()
    {
        const Contact stored = *m_store->network()->contact(m_ada);
        m_workspace->setDraftOriginal(stored);
        m_workspace->setDraft(stored);
        runReactions();
        PersonEditor *editor = m_view->personEditor();
        // Nothing was edited, so this closes the form at once, without a question.
        editor->cancelButton()->click();
        QVERIFY(!m_workspace->draft());
        QVERIFY(!editor->isVisible());

        m_workspace->setDraftOriginal(stored);
        m_workspace->setDraft(stored);
        runReactions();
        QTest::keyClicks(editor->field(PersonForm::Field::city), QStringLiteral("London"));
        editor->cancelButton()->click();
        // After the edit the same button leaves the draft in place and asks first. The dialog may
        // appear a little after the click, hence the waiting check.
        QTRY_VERIFY(editor->discardDialog());
        QCOMPARE(editor->discardDialog()->text(), QStringLiteral("Discard your changes to Ada Lovelace?"));
        QVERIFY(m_workspace->draft());
        // Found by its object name, so the button's visible text can be checked separately.
        auto *discard = editor->discardDialog()->findChild<QPushButton *>(QStringLiteral("discardChanges"));
        QVERIFY(discard);
        QCOMPARE(discard->text(), QStringLiteral("Discard Changes"));
        discard->click();
        QVERIFY(!m_workspace->draft());
        QVERIFY(!m_workspace->draftOriginal());
        // London was only ever in the draft; Ada's stored city is still empty.
        QCOMPARE(m_store->network()->contact(m_ada)->city, QString());
    }

    void savingStoresSelectsAndCloses()
    {
        m_workspace->personDraft().newContact(std::nullopt);
        runReactions();
        PersonEditor *editor = m_view->personEditor();
        QTest::keyClicks(editor->field(PersonForm::Field::first), QStringLiteral("Grace"));
        QTest::keyClicks(editor->field(PersonForm::Field::last), QStringLiteral("Hopper"));
        // The save is answered later, so the draft, the snapshot, the selection and the undo text
        // are each waited for rather than read at once.
        editor->saveButton()->click();
        QTRY_VERIFY(!m_workspace->draft());
        QTRY_COMPARE(m_store->network()->contacts.size(), 2);
        // The save selects the new person once its write has answered, which may come after the
        // snapshot that holds them.
        QTRY_COMPARE(m_workspace->selectedContactIds().size(), 1);
        // The size was just checked to be 1, so the set's first element is the new person's id.
        const qint64 id = *m_workspace->selectedContactIds().cbegin();
        QTRY_VERIFY(m_store->network()->contact(id));
        QCOMPARE(m_store->network()->contact(id)->fullName(), QStringLiteral("Grace Hopper"));
        QTRY_COMPARE(m_undo->undoText(), QStringLiteral("Add Grace Hopper"));
        QVERIFY(!editor->isVisible());
    }

    void openingTheFormKeepsTheWindowsWidth()
    {
        // A narrow window opening on the form at once grows to its least width and no further.
        m_view = std::make_unique<RootView>(m_workspace.get(), m_store.get());
        // 600 is meant to be less than the window needs with the form open. The final check
        // compares with the minimum hint read after the form is visible, so it follows the form's
        // real needs rather than a fixed number.
        m_view->resize(600, 560);
        m_view->show();
        m_workspace->personDraft().newContact(std::nullopt);
        runReactions();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        QVERIFY(m_view->personEditor()->isVisible());
        QCOMPARE(m_view->width(), m_view->minimumSizeHint().width());
    }

private:
    // Waits twice: for the write to answer with the new id, then for a snapshot that contains it.
    // Without the second wait a test could look the person up too early. On a timeout the test is
    // marked as failed, but the id is still returned.
    qint64 add(const Contact &contact)
    {
        const qint64 id = await(m_store->addContact(contact));
        if (!settle([&] { return bool(m_store->network()->contact(id)); }))
            QTest::qFail("The new person never reached the snapshot.", __FILE__, __LINE__);
        return id;
    }

    // Delivers the queued events and runs the window's reactions, a few rounds.
    void runReactions()
    {
        // One round may not be enough, as a reaction can post events whose delivery calls for
        // further reactions. The view may be absent, in which case only the events are delivered.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            if (m_view)
                m_view->reactions()->settle();
        }
    }

    // Members are destroyed in reverse order, so the view still goes before the workspace and
    // store it points to, and the folder goes last, even if cleanup did not run.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Store> m_store;
    std::unique_ptr<Workspace> m_workspace;
    std::unique_ptr<QUndoStack> m_undo;
    std::unique_ptr<RootView> m_view;
    // Ada's id in the current database, set anew by each init.
    qint64 m_ada = 0;
};

VELKA_TEST_WIDGETS_MAIN(TestEditorPane)
} // namespace tst_editorpane
#include "tst_editorpane.moc"
