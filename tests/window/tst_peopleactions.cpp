/*
 * Runs the window's people actions against an encrypted store in a temporary folder, with a
 * workspace and an undo stack made fresh for each test. A test puts a draft or a selection in the
 * workspace, calls the action, then compares the stored people, the workspace and the undo steps
 * with what should be left. Stored results reach the store's snapshot some time after a write, so
 * they are waited for with the QTRY macros. Tests of failure add their people first and call
 * breakWrites after that, since the contact table takes no more changes from then on.
 */
#include "support/testmain.h"
#include "windowtesting.h"

#include "store/appdatabase.h"
#include "store/network.h"
#include "store/store.h"
#include "ui/undo.h"
#include "window/peopleactions.h"
#include "window/workspace.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <memory>

namespace tst_peopleactions {

// Starting a new person, or editing another, while someone is open in the editor: what was typed is
// saved first, and kept when it cannot be.
class TestPeopleActions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void newContactSavesTheOpenDraftFirst_data();
    void newContactSavesTheOpenDraftFirst();
    void newContactKeepsADraftThatFailsToSave();
    void editSavesFirstThenOpensThePerson();
    void editKeepsADraftThatFailsToSave();
    void failuresBecomeTheWindowsNotice();
    void undoingADeleteTakesItsSentenceAway();

private:
    qint64 add(const Contact &contact);
    void breakWrites();

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Store> m_store;
    std::unique_ptr<Workspace> m_workspace;
    std::unique_ptr<QUndoStack> m_undo;
};

// Qt Test runs this before each test function and each data row, so no test sees another's people.
// Should the store not load, QTRY_VERIFY leaves early and Qt Test skips the test itself, so the
// null stack and workspace are not used.
void TestPeopleActions::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_store = std::make_unique<Store>(
        AppDatabase::openEncrypted(m_dir->filePath(QStringLiteral("velka.sqlite")), QByteArray(32, '\x5a')));
    QTRY_VERIFY(m_store->isLoaded());
    m_undo = std::make_unique<QUndoStack>();
    m_workspace = std::make_unique<Workspace>();
}

// Takes things down in the reverse order of use: the workspace and the undo steps go before the
// store they act on, and the store before its folder, which QTemporaryDir deletes with the
// database in it.
void TestPeopleActions::cleanup()
{
    m_workspace.reset();
    m_undo.reset();
    m_store.reset();
    m_dir.reset();
}

// Waits for the snapshot as well as for the write, because callers go on to dereference
// contact(id). qFail marks the test as failed but does not stop it, so the id is returned even
// then.
qint64 TestPeopleActions::add(const Contact &contact)
{
    const qint64 id = await(m_store->addContact(contact));
    if (!settle([&] { return bool(m_store->network()->contact(id)); }))
        QTest::qFail("The new person never reached the snapshot.", __FILE__, __LINE__);
    return id;
}

// Installs one BEFORE trigger for each kind of write on the contact table, for example
// refuse_INSERT. Reading still works, so a test can check that the stored person is unchanged, and
// the sentence raised here is the one failuresBecomeTheWindowsNotice expects.
void TestPeopleActions::breakWrites()
{
    await(m_store->write<int>([](db::Connection &c) {
        for (const char *event : { "INSERT", "UPDATE", "DELETE" })
            c.execute(QStringLiteral("CREATE TRIGGER \"refuse_%1\" BEFORE %1 ON \"contact\" BEGIN "
                                     "SELECT RAISE(ABORT, 'The disk refused the change.'); END")
                          .arg(QLatin1String(event)));
        return 0;
    }));
}

void TestPeopleActions::newContactSavesTheOpenDraftFirst_data()
{
    QTest::addColumn<QString>("circle");
    QTest::newRow("everyone") << QString();
    QTest::newRow("in a circle") << QStringLiteral("Team");
}

void TestPeopleActions::newContactSavesTheOpenDraftFirst()
{
    QFETCH(QString, circle);
    Workspace &w = *m_workspace;
    w.personDraft().newContact(std::nullopt);
    Contact typed = *w.draft();
    typed.firstName = QStringLiteral("Grace");
    typed.lastName = QStringLiteral("Hopper");
    w.setDraft(typed);

    // An empty name means no circle was given: the first row passes nullopt, the second passes
    // Team.
    const std::optional<QString> in = circle.isEmpty() ? std::nullopt : std::optional<QString>(circle);
    QVERIFY(await(PeopleActions::newContact(&w, m_store.get(), m_undo.get(), in)));
    QTRY_COMPARE(m_store->network()->contacts.size(), 1);
    QCOMPARE(m_store->network()->contacts.first().fullName(), QStringLiteral("Grace Hopper"));
    QCOMPARE(m_undo->undoText(), QStringLiteral("Add Grace Hopper"));
    // A fresh person is open now, in the circle when one was given.
    QVERIFY(w.draft());
    QVERIFY(w.draft()->firstName.isEmpty());
    QCOMPARE(w.draft()->circles, in ? QStringList { *in } : QStringList());
    // No original marks the draft as a new person; when a stored person is edited, it holds the
    // stored copy.
    QVERIFY(!w.draftOriginal());
}

void TestPeopleActions::newContactKeepsADraftThatFailsToSave()
{
    Workspace &w = *m_workspace;
    const qint64 id = add(person(QStringLiteral("Ada"), QStringLiteral("Lee")));
    const Contact stored = *m_store->network()->contact(id);
    w.setDraftOriginal(stored);
    Contact edited = stored;
    edited.notes = QStringLiteral("Met at the library");
    w.setDraft(edited);
    breakWrites();

    // A false answer means that the save failed and no new draft was opened, so the edited copy
    // and its original must both be as they were.
    QVERIFY(!await(PeopleActions::newContact(&w, m_store.get(), m_undo.get(), std::nullopt)));
    QCOMPARE(w.draft(), std::optional<Contact>(edited));
    QCOMPARE(w.draftOriginal(), std::optional<Contact>(stored));
    QVERIFY(w.draftError());
    QVERIFY(w.draftError()->contains(QStringLiteral("What you typed is still here")));
    QCOMPARE(m_undo->count(), 0);

    // A typed draft without a name is kept too, with its notice.
    w.personDraft().clear();
    w.personDraft().newContact(std::nullopt);
    Contact nameless = *w.draft();
    nameless.company = QStringLiteral("Acme");
    w.setDraft(nameless);
    QVERIFY(!await(PeopleActions::newContact(&w, m_store.get(), m_undo.get(), std::nullopt)));
    QCOMPARE(w.draft(), std::optional<Contact>(nameless));
}

void TestPeopleActions::editSavesFirstThenOpensThePerson()
{
    Workspace &w = *m_workspace;
    const qint64 ada = add(person(QStringLiteral("Ada"), QStringLiteral("Lee")));
    w.personDraft().newContact(std::nullopt);
    Contact typed = *w.draft();
    typed.firstName = QStringLiteral("Bo");
    w.setDraft(typed);

    QVERIFY(await(PeopleActions::edit(&w, m_store.get(), m_undo.get(), ada)));
    QTRY_COMPARE(m_store->network()->contacts.size(), 2);
    QCOMPARE(w.selectedContactIds(), QSet<qint64> { ada });
    QCOMPARE(w.draftOriginal(), m_store->network()->contact(ada));
    QCOMPARE(w.draft(), m_store->network()->contact(ada));
}

void TestPeopleActions::editKeepsADraftThatFailsToSave()
{
    Workspace &w = *m_workspace;
    // The sentence never passes of itself here: only the undo can take it away.
    w.neighbours().later = [](std::chrono::milliseconds, QObject *, std::function<void()>) {};
    const qint64 ada = add(person(QStringLiteral("Ada"), QStringLiteral("Lee")));
    const qint64 bo = add(person(QStringLiteral("Bo"), QStringLiteral("Kim")));
    const Contact stored = *m_store->network()->contact(ada);
    w.selectContact(ada);
    w.setDraftOriginal(stored);
    Contact edited = stored;
    edited.city = QStringLiteral("Lisbon");
    w.setDraft(edited);
    breakWrites();

    // Bo is asked for while Ada has an unsaved city. As that save is refused, the selection has to
    // stay on Ada too, or it would point at one person and the draft at another.
    QVERIFY(!await(PeopleActions::edit(&w, m_store.get(), m_undo.get(), bo)));
    QCOMPARE(w.selectedContactIds(), QSet<qint64> { ada });
    QCOMPARE(w.draft(), std::optional<Contact>(edited));
    QCOMPARE(w.draftOriginal(), std::optional<Contact>(stored));
}

void TestPeopleActions::failuresBecomeTheWindowsNotice()
{
    Workspace &w = *m_workspace;
    const qint64 ada = add(person(QStringLiteral("Ada"), QStringLiteral("Lee")));
    w.setSelectedContactIds({ ada });
    breakWrites();
    QSignalSpy notices(&w, &Workspace::failureNoticeChanged);
    PeopleSelection::deletePeople({ *m_store->network()->contact(ada) },
        PeopleActions::context(&w, m_store.get(), m_undo.get()), PeopleActions::deleteHost(&w));
    // Checked without waiting: the selection is emptied during the call itself, while the notice
    // of the failure may come later.
    QCOMPARE(w.selectedContactIds(), QSet<qint64> {});
    QTRY_COMPARE(notices.count(), 1);
    QCOMPARE(w.failureNotice(), QStringLiteral("The disk refused the change."));
    QCOMPARE(m_undo->count(), 0);
    QVERIFY(m_store->network()->contact(ada));
}

// Once a batch delete is undone, the foot of the window stops saying the people were deleted; a
// newer sentence is left alone.
void TestPeopleActions::undoingADeleteTakesItsSentenceAway()
{
    Workspace &w = *m_workspace;
    // The sentence never passes of itself here: only the undo can take it away.
    w.neighbours().later = [](std::chrono::milliseconds, QObject *, std::function<void()>) {};
    const qint64 ada = add(person(QStringLiteral("Ada"), QStringLiteral("Lee")));
    const qint64 bo = add(person(QStringLiteral("Bo"), QStringLiteral("Kim")));
    PeopleSelection::deletePeople({ *m_store->network()->contact(ada), *m_store->network()->contact(bo) },
        PeopleActions::context(&w, m_store.get(), m_undo.get()), PeopleActions::deleteHost(&w));
    QTRY_COMPARE(m_undo->count(), 1);
    QTRY_VERIFY(w.doneNotice() && w.doneNotice()->startsWith(QStringLiteral("Deleted ")));
    m_undo->undo();
    QTRY_VERIFY(!w.doneNotice());
    QTRY_VERIFY(m_store->network()->contact(ada));

    m_undo->redo();
    QTRY_VERIFY(!m_store->network()->contact(ada));
    // Takes the place of the sentence about the delete. The undo below has to notice that the text
    // is no longer its own and leave it standing.
    w.showDoneNotice(QStringLiteral("Added Cy to Work."));
    m_undo->undo();
    QTRY_VERIFY(m_store->network()->contact(ada));
    QCOMPARE(w.doneNotice(), std::optional(QStringLiteral("Added Cy to Work.")));
}

VELKA_TEST_GUI_MAIN(TestPeopleActions)
} // namespace tst_peopleactions
#include "tst_peopleactions.moc"
