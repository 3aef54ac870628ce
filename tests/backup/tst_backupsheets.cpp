/*
 * Tests the models behind the back-up and restore sheets without any widgets, on encrypted stores
 * local to the tests that need one. A backup is written by the model's save or straight through
 * Backups, and a restore model then takes that file through password, confirmation and the
 * replacing of the data. Saving, unlocking and restoring finish later than the call that starts
 * them, so the tests settle until working() clears before they read results. The undo tests also
 * share the main undo stack, which must be set before a step runs and unset before the local stack
 * is destroyed.
 */
#include "backup/backups.h"
#include "backup/backupsheetmodel.h"
#include "backup/restoresheetmodel.h"
#include "platform/defaults.h"
#include "store/db/codec.h"
#include "store/network.h"
#include "support/encryptedstore.h"
#include "support/eventloop.h"
#include "support/testmain.h"
#include "ui/undo.h"
#include "window/workspace.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

namespace tst_backupsheets {

// Exactly ten characters, the shortest length that the passwords() rows accept, so any test that
// types it also covers the lower limit.
const QString password = QStringLiteral("ten chars!");

Contact namedPerson(const QString &first, const QString &last = QString())
{
    Contact contact;
    contact.firstName = first;
    contact.lastName = last;
    contact.createdAt = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    return contact;
}

// Writes a backup of what the store holds now.
QString backUpNow(Store &store, const QString &folder)
{
    // The name is fixed, so a folder holds one such backup at a time. Its base name is the title
    // "b" that the unlock test expects.
    const QString file = QDir(folder).filePath(QStringLiteral("b.velkabackup"));
    await(Backups::backUp(store.database(), file, password));
    return file;
}

qint64 suggestions(Store &store)
{
    // Counts the rows in the database itself rather than through network(), because the tests need
    // to see whether the review queue was replaced on disk.
    return store.database().writer()->read<qint64>([](db::Connection &c) {
        return c.fetchValue(QStringLiteral("SELECT COUNT(*) FROM suggestion")).toLongLong();
    });
}

class TestBackupSheets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Readiness and mismatch are separate columns because both can be false at once: "123" typed
    // again for "1234567890" is unfinished, not wrong. A mismatch is due only once the second
    // entry is at least as long as the first and differs.
    void passwords_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("again");
        QTest::addColumn<bool>("ready");
        QTest::addColumn<bool>("mismatch");
        QTest::newRow("nine characters") << "123456789"
                                         << "123456789" << false << false;
        QTest::newRow("ten characters") << "1234567890"
                                        << "1234567890" << true << false;
        QTest::newRow("still typing the beginning") << "1234567890"
                                                    << "123" << false << false;
        QTest::newRow("same length, last differs") << "1234567890"
                                                   << "123456789X" << false << true;
        QTest::newRow("longer") << "1234567890"
                                << "12345678901" << false << true;
        QTest::newRow("nothing typed again") << "1234567890"
                                             << "" << false << false;
        // Each of these emoji takes two UTF-16 units, so ten have a QString size of 20 and nine
        // have 18. A check on size() would accept the nine, and the next row would fail.
        QTest::newRow("ten emoji") << QString("😀").repeated(10) << QString("😀").repeated(10) << true << false;
        QTest::newRow("nine emoji") << QString("😀").repeated(9) << QString("😀").repeated(9) << false << false;
        // Spaces count and are never trimmed.
        QTest::newRow("trailing spaces count") << "12345678  "
                                               << "12345678  " << true << false;
        // The entries are 12 and 10 characters long. Trimming would make them equal and ready;
        // untrimmed, the second is shorter and counts as still being typed, so no mismatch shows
        // either.
        QTest::newRow("spaces differ") << "1234567890  "
                                       << "1234567890" << false << false;
    }

    void passwords()
    {
        QFETCH(QString, typed);
        QFETCH(QString, again);
        QFETCH(bool, ready);
        QFETCH(bool, mismatch);
        Defaults defaults;
        // The password rules need no store, so null is enough as long as nothing is saved here.
        BackupSheetModel model(nullptr, defaults);
        model.setPassword(typed);
        model.setConfirm(again);
        QCOMPARE(model.isReady(), ready);
        QCOMPARE(model.showsMismatch(), mismatch);
        // A password that is merely too short gives no notice; only the mismatch does.
        QCOMPARE(model.notice(),
            mismatch ? std::optional<QString>(QStringLiteral("The passwords don’t match.")) : std::nullopt);
    }

    void backUpSavesAndRemembers()
    {
        EncryptedStore live;
        live.add(namedPerson(QStringLiteral("Ada")));
        Defaults defaults;
        BackupSheetModel model(live.store.get(), defaults);
        QVERIFY(model.description(QDateTime::currentDateTimeUtc())
                    .startsWith(
                        QStringLiteral("Everyone in Velka — 1 person and 0 history entries — in one file")));
        // No messages app keeps a history here: the calendars are what Velka reads.
        QVERIFY(
            model.description(QDateTime::currentDateTimeUtc())
                .endsWith(QStringLiteral("Last-talked dates from your calendars stay on this computer.")));
        const QTemporaryDir out;
        const QString file = out.filePath(QStringLiteral("Velka Backup.velkabackup"));
        // Not ready: nothing happens.
        model.save(file);
        // Both entries are still empty at the first save, which has to return without starting any
        // work.
        QVERIFY(!model.working());
        model.setPassword(password);
        model.setConfirm(password);
        model.save(file);
        // Work is flagged before save returns, and canBackUp is false from then on, so a second
        // save can't be offered while the first one runs.
        QVERIFY(model.working());
        QVERIFY(!model.canBackUp());
        QVERIFY(settle([&] { return !model.working(); }));
        QVERIFY(model.saved());
        // Success wipes both entries, while a failed save keeps them for another try.
        QCOMPARE(model.password(), QString());
        QCOMPARE(model.confirm(), QString());
        QVERIFY(defaults.doubleValue(QStringLiteral("backup.last")) > 800000000);
        // The sentence names the file alone, without its folder, and uses the singular for one
        // person.
        QCOMPARE(model.doneLines().first(),
            QStringLiteral("1 person and 0 history entries, saved to Velka Backup.velkabackup."));
    }

    void failedBackUpKeepsThePasswords()
    {
        EncryptedStore live;
        Defaults defaults;
        BackupSheetModel model(live.store.get(), defaults);
        model.setPassword(password);
        model.setConfirm(password);
        const QTemporaryDir out;
        // The folder "missing" is never created, so the backup has nowhere to be written and
        // fails.
        model.save(out.filePath(QStringLiteral("missing/b.velkabackup")));
        QVERIFY(settle([&] { return !model.working(); }));
        QVERIFY(!model.saved());
        QVERIFY(model.problem()->startsWith(QStringLiteral("Couldn’t back up: ")));
        QCOMPARE(model.password(), password);
        // The time of the last backup is recorded on success only; a failure must not look like a
        // backup.
        QVERIFY(!defaults.contains(QStringLiteral("backup.last")));
        // A differing confirmation of full length shows the mismatch instead; matching again, the problem.
        model.setConfirm(QStringLiteral("ten chars?"));
        // "ten chars?" is as long as the password and differs in the last character, so it is a
        // mismatch rather than unfinished typing, and it takes precedence over the stored problem.
        QCOMPARE(model.notice(), QStringLiteral("The passwords don’t match."));
        model.setConfirm(password);
        QCOMPARE(model.notice(), model.problem());
    }

    void unlockWithTheWrongPassword()
    {
        EncryptedStore live;
        const QTemporaryDir out;
        const QString file = backUpNow(*live.store, out.path());
        Workspace workspace;
        RestoreSheetModel model(file, live.store.get(), &workspace);
        QCOMPARE(model.fileTitle(), QStringLiteral("b"));
        model.unlock(); // no password: nothing
        QVERIFY(!model.working());
        model.setPassword(QStringLiteral("not the one"));
        model.unlock();
        QVERIFY(model.working());
        QVERIFY(settle([&] { return !model.working(); }));
        QCOMPARE(model.screen(), RestoreSheetModel::Screen::password);
        QCOMPARE(model.problem(), QStringLiteral("That password doesn’t open this backup."));
        // The rejected password stays in the field so that it can be corrected instead of typed
        // afresh.
        QCOMPARE(model.password(), QStringLiteral("not the one"));
        model.setPassword(password);
        model.unlock();
        QVERIFY(settle([&] { return !model.working(); }));
        QCOMPARE(model.screen(), RestoreSheetModel::Screen::confirm);
        // A successful unlock also has to clear the sentence left by the failed one, or the
        // confirm screen would carry it along.
        QCOMPARE(model.problem(), std::nullopt);
    }

    void unsavedEditsHoldTheRestore_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("notice");
        QTest::newRow("named") << "Ada"
                               << "Save or cancel your changes to Ada Lovelace first.";
        // With an empty first name the test leaves the last name empty too, so the draft has no
        // name to show and the notice falls back to general wording.
        QTest::newRow("no name") << ""
                                 << "Save or cancel your changes to the person you’re editing first.";
    }

    void unsavedEditsHoldTheRestore()
    {
        QFETCH(QString, first);
        QFETCH(QString, notice);
        EncryptedStore live;
        const QTemporaryDir out;
        const QString file = backUpNow(*live.store, out.path());
        Workspace workspace;
        RestoreSheetModel model(file, live.store.get(), &workspace);
        QSignalSpy changed(&model, &RestoreSheetModel::changed);
        // The original is Grace Hopper and the named draft Ada Lovelace, so the expected notice
        // shows that the name comes from the draft as edited.
        const Contact original = namedPerson(QStringLiteral("Grace"), QStringLiteral("Hopper"));
        workspace.setDraftOriginal(original);
        workspace.setDraft(namedPerson(first, first.isEmpty() ? QString() : QStringLiteral("Lovelace")));
        QVERIFY(workspace.draftHasChanges());
        QCOMPARE(model.confirmNotice(), notice);
        QVERIFY(!model.canRestore());
        // restore() has to refuse by itself, not merely rely on a disabled button.
        model.restore();
        QVERIFY(!model.working());
        // Saving or cancelling the edit lets the restore go ahead.
        workspace.setDraft(std::nullopt);
        workspace.setDraftOriginal(std::nullopt);
        // The spy has counted since before the draft was set, so this shows that the model passes
        // workspace changes on, not which of them it passed.
        QVERIFY(changed.count() > 0);
        QCOMPARE(model.confirmNotice(), std::nullopt);
        // The backup was never unlocked in this test, so canRestore answers for the pending edit
        // and not for the screen the model is on.
        QVERIFY(model.canRestore());
    }

    // Restore clears the window and the undo history and registers one undo step, which puts the
    // data back, the review queue included; a second restore replaces the first's step.
    void restoreThenUndo()
    {
        EncryptedStore live;
        live.add(namedPerson(QStringLiteral("Ada")));
        const QTemporaryDir out;
        const QString file = backUpNow(*live.store, out.path());
        // This person and the suggestion below come after the backup, so the file holds one person
        // and no suggestion while the store holds two and one. Each later count tells which of the
        // two states is in place.
        live.add(namedPerson(QStringLiteral("Since")));
        await(live.store->addSuggestions({ [] {
            Suggestion s;
            s.batch = QStringLiteral("b");
            return s;
        }() }));
        // catchUp has to succeed before network() is read; the selection below and the later
        // contact counts depend on it.
        QVERIFY(live.catchUp());
        QCOMPARE(suggestions(*live.store), 1);

        Workspace workspace;
        workspace.setSelectedContactIds({ live.store->network()->contacts.first().id.value_or(0) });
        // The window's own stack, as in the application: putting the data back resets the
        // workspace, which clears this stack while its step runs.
        QUndoStack stack;
        setMainUndoStack(&stack);
        // Locals are destroyed in reverse order, so this guard unsets the main stack before the
        // stack itself goes, even when a check returns early.
        const auto noMainStack = qScopeGuard([] { setMainUndoStack(nullptr); });
        // Without an earlier command, the later count of 1 couldn't show that the restore cleared
        // the history: a step merely added would make it 2.
        stack.push(new QUndoCommand(QStringLiteral("Earlier")));
        const QTemporaryDir work;
        int refreshed = 0;
        RestoreSheetModel model(file, live.store.get(), &workspace);
        model.setUndoStack(&stack);
        model.setWorkFolder(work.path());
        model.setHistoryRefresh([&] {
            ++refreshed;
            return QtFuture::makeReadyFuture();
        });
        QCOMPARE(model.nowSentence(QDateTime::currentDateTimeUtc()),
            QStringLiteral("2 people and 0 history entries"));
        model.setPassword(password);
        model.unlock();
        // Both conditions are needed, as the screen may change before the work is over.
        QVERIFY(
            settle([&] { return model.screen() == RestoreSheetModel::Screen::confirm && !model.working(); }));
        model.restore();
        QVERIFY(
            settle([&] { return model.screen() == RestoreSheetModel::Screen::done && !model.working(); }));
        QCOMPARE(refreshed, 1);
        QCOMPARE(model.password(), QString());
        QVERIFY(workspace.selectedContactIds().isEmpty());
        QCOMPARE(stack.count(), 1);
        QCOMPARE(stack.undoText(), QStringLiteral("Restore from Backup"));
        QVERIFY(
            model.doneLines().first().startsWith(QStringLiteral("1 person and 0 history entries, as of ")));
        QVERIFY(live.catchUp());
        QCOMPARE(live.store->network()->contacts.size(), 1);
        QCOMPARE(suggestions(*live.store), 0);
        // The single file is the restore point that the undo step reads from. It must stay as long
        // as the step can run, and it is gone once the undo has finished.
        QCOMPARE(QDir(work.path()).entryList(QDir::Files).size(), 1);

        stack.undo();
        // undo() returns before the data is back. The second refresh, after the restore's own,
        // marks the end of that work.
        QVERIFY(settle([&] { return refreshed == 2; }));
        QVERIFY(live.catchUp());
        QCOMPARE(live.store->network()->contacts.size(), 2);
        QCOMPARE(suggestions(*live.store), 1);
        // Putting the data back can't be redone, so the stack ends empty in both directions.
        QVERIFY(!stack.canRedo());
        QVERIFY(!stack.canUndo());
        QCOMPARE(QDir(work.path()).entryList(QDir::Files).size(), 0);
    }

    // An undo whose restore point is gone says so and can be tried again.
    void failedUndoComesBack()
    {
        EncryptedStore live;
        live.add(namedPerson(QStringLiteral("Ada")));
        const QTemporaryDir out;
        const QString file = backUpNow(*live.store, out.path());
        QUndoStack stack;
        setMainUndoStack(&stack);
        const auto noMainStack = qScopeGuard([] { setMainUndoStack(nullptr); });
        const QTemporaryDir work;
        // Restoring through Backups directly hands the test the restore point, whose file it needs
        // to remove before the undo.
        const Backups::Restored restored
            = await(Backups::restoreWithUndo(live.store->database(), file, password, work.path()));
        QStringList alerts;
        int refreshed = 0;
        Workspace workspace;
        RestoreSheetModel::registerUndoStep(
            &stack, live.store.get(), &workspace, restored.point,
            [&] {
                ++refreshed;
                return QtFuture::makeReadyFuture();
            },
            [&](const QString &text) { alerts.append(text); });
        QVERIFY(QFile::remove(restored.point.path));
        stack.undo();
        QVERIFY(settle([&] { return !alerts.isEmpty(); }));
        QVERIFY(alerts.first().endsWith(
            QStringLiteral(" Nothing changed — you can choose Edit → Undo to try again.")));
        // A refresh belongs to data that has changed, so a failed undo must not trigger one.
        QCOMPARE(refreshed, 0);
        // The step was the only one on the stack and undo() has used it up, so it can be undone
        // again only if the failure put it back.
        QVERIFY(stack.canUndo());
        QCOMPARE(stack.undoText(), QStringLiteral("Restore from Backup"));
    }
};

VELKA_TEST_GUILESS_MAIN(TestBackupSheets)
} // namespace tst_backupsheets

#include "tst_backupsheets.moc"
