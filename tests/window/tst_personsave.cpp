// Saving the person being edited in the window, over a real encrypted store, without a display.

#include "store/network.h"
#include "store/store.h"
#include "support/encryptedstore.h"
#include "support/testmain.h"
#include "window/personsave.h"
#include "window/workspace.h"
#include "windowtesting.h"

#include <QTest>
#include <QUndoStack>

namespace tst_personsave {

class TestPersonSave : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void savedPersonIsSelected();
    void editedPersonStaysOneRow();
    void failedSaveSelectsNothing();
    void nothingArrivesOnceTheViewIsGone();
};

void TestPersonSave::savedPersonIsSelected()
{
    EncryptedStore es;
    QVERIFY(es.loaded());
    Workspace workspace;
    QUndoStack undo;
    QObject view;
    workspace.setDraft(person(QStringLiteral("Ada"), QStringLiteral("Lovelace")));

    savePersonDraft(&workspace, es.store.get(), &undo, &view);
    // The save runs in the background and savePersonDraft() gives no result here, so the selection
    // is the sign that it finished. Reading it before this wait would find an empty set.
    QTRY_COMPARE_WITH_TIMEOUT(workspace.selectedContactIds().size(), 1, 10000);
    const qint64 id = *workspace.selectedContactIds().cbegin();
    // The selection holds an id alone. The snapshot has to catch up before the person can be
    // looked up by it.
    QVERIFY(es.catchUp());
    const std::optional<Contact> stored = es.store->network()->contact(id);
    QVERIFY(stored);
    QCOMPARE(stored->fullName(), QStringLiteral("Ada Lovelace"));
    QVERIFY(!workspace.draftError());
}

void TestPersonSave::editedPersonStaysOneRow()
{
    EncryptedStore es;
    QVERIFY(es.loaded());
    const Contact ada = es.add(person(QStringLiteral("Ada"), QStringLiteral("Lovelace")));
    Workspace workspace;
    QUndoStack undo;
    QObject view;
    Contact edited = ada;
    edited.lastName = QStringLiteral("King");
    // The draft keeps Ada's id and the original is set beside it, so the save changes the stored
    // row. A save that added someone would leave two contacts and fail the count below.
    workspace.setDraftOriginal(ada);
    workspace.setDraft(edited);

    savePersonDraft(&workspace, es.store.get(), &undo, &view);
    QTRY_COMPARE_WITH_TIMEOUT(workspace.selectedContactIds(), QSet<qint64> { *ada.id }, 10000);
    QVERIFY(es.catchUp());
    QCOMPARE(es.store->network()->contacts.size(), 1);
    QCOMPARE(es.store->network()->contact(*ada.id)->lastName, QStringLiteral("King"));
}

void TestPersonSave::failedSaveSelectsNothing()
{
    EncryptedStore es;
    QVERIFY(es.loaded());
    // The refusal is set before the save starts, so the write of the contact itself is what fails.
    es.refuse({ QStringLiteral("contact") });
    Workspace workspace;
    QUndoStack undo;
    QObject view;
    workspace.setDraft(person(QStringLiteral("Ada"), QStringLiteral("Lovelace")));

    savePersonDraft(&workspace, es.store.get(), &undo, &view);
    QTRY_VERIFY_WITH_TIMEOUT(workspace.draftError().has_value(), 10000);
    // Lets any work still queued finish first. Otherwise the checks that nothing was selected
    // could pass merely by being early.
    es.drain();
    QVERIFY(workspace.selectedContactIds().isEmpty());
    QVERIFY(!workspace.contactNotice());
    QVERIFY(es.store->network()->contacts.isEmpty());
}

void TestPersonSave::nothingArrivesOnceTheViewIsGone()
{
    EncryptedStore es;
    QVERIFY(es.loaded());
    Workspace workspace;
    QUndoStack undo;
    auto view = std::make_unique<QObject>();
    workspace.setDraft(person(QStringLiteral("Ada"), QStringLiteral("Lovelace")));

    savePersonDraft(&workspace, es.store.get(), &undo, view.get());
    // The view goes before the event loop has turned, so the follow-up that selects the person
    // finds its context object gone.
    view.reset();
    // The person is still stored; only the view's follow-up is dropped.
    QTRY_COMPARE_WITH_TIMEOUT(es.store->network()->contacts.size(), 1, 10000);
    es.drain();
    QVERIFY(workspace.selectedContactIds().isEmpty());
}

VELKA_TEST_GUILESS_MAIN(TestPersonSave)
} // namespace tst_personsave

#include "tst_personsave.moc"
