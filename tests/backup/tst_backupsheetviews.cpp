// The back-up and restore sheets as widgets, offscreen, over a real encrypted store: typing the
// passwords and pressing the buttons a user presses, the done screens, each sheet's failure sentence
// where the user reads it, and the open panel that asks the window for the restore sheet.

#include "support/encryptedstore.h"
#include "support/pseudotranslation.h"
#include "support/testmain.h"

#include "backup/backups.h"
#include "backup/views/backupsheet.h"
#include "backup/views/choosebackup.h"
#include "backup/views/restoresheet.h"
#include "store/network.h"
#include "ui/undo.h"
#include "window/destination.h"
#include "window/workspace.h"

#include "people/views/inlinenotice.h"
#include "ui/views/mononums.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

namespace tst_backupsheetviews {

// Ten characters, just long enough for Back Up… to become enabled.
const QString password = QStringLiteral("ten chars!");

Contact named(const QString &first)
{
    Contact contact;
    contact.firstName = first;
    contact.createdAt = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    return contact;
}

// The shown button with this text, on the sheet's current screen.
QPushButton *button(QWidget *sheet, const QString &text)
{
    // isVisibleTo ignores whether the sheet itself is on screen but leaves out widgets on its
    // hidden pages. That lets the tests tell screens apart by their buttons, with null meaning
    // that the button isn't on the current one.
    for (QPushButton *found : sheet->findChildren<QPushButton *>()) {
        if (found->text() == text && found->isVisibleTo(sheet))
            return found;
    }
    return nullptr;
}

// The shown warning notice's sentence, or nothing.
QString shownNotice(QWidget *sheet)
{
    // Returns the first match only. The empty string stands for no notice, which is why notices
    // without text are skipped.
    for (InlineNotice *notice : sheet->findChildren<InlineNotice *>()) {
        if (notice->isVisibleTo(sheet) && !notice->text().isEmpty())
            return notice->text();
    }
    return QString();
}

// Whether a shown label, or a shown line with numbers in the monospaced face, reads text.
bool showsText(QWidget *sheet, const QString &text)
{
    // The text has to match in full, so "1 person" alone wouldn't find "1 person and 0 history
    // entries".
    for (QLabel *label : sheet->findChildren<QLabel *>()) {
        if (label->isVisibleTo(sheet) && label->text() == text)
            return true;
    }
    for (MonoNums *line : sheet->findChildren<MonoNums *>()) {
        if (line->isVisibleTo(sheet) && line->text() == text)
            return true;
    }
    return false;
}

// Returns the shown fields that hide their input, in findChildren order. The backup tests take the
// first as the password and the second as its confirmation, so swapping the two in the sheet
// affects them.
QList<QLineEdit *> passwordFields(QWidget *sheet)
{
    QList<QLineEdit *> fields;
    for (QLineEdit *field : sheet->findChildren<QLineEdit *>()) {
        if (field->isVisibleTo(sheet) && field->echoMode() == QLineEdit::Password)
            fields.append(field);
    }
    return fields;
}

// The tests share a store and an undo stack, both renewed around every test function and data row.
// Each starts with one person, Ada, which is where the expected counts of one and two people come
// from.
class TestBackupSheetViews : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs this before every test and every data row. The store has to be loaded before Ada
    // is added, and the stack must be the main one before a sheet restores anything.
    void init()
    {
        m_live = std::make_unique<EncryptedStore>();
        QVERIFY(m_live->loaded());
        m_live->add(named(QStringLiteral("Ada")));
        setMainUndoStack(&m_stack);
    }

    // The order matters: a restore step is registered with the store and with a workspace that was
    // local to the test and is already gone. The stack is therefore detached and its steps dropped
    // without being run, and only then is the store destroyed.
    void cleanup()
    {
        setMainUndoStack(nullptr);
        m_stack.clear();
        m_live.reset();
    }

    // Under a made-up translation, the backup sheet shows none of its texts in English.
    void theBackupSheetIsTranslatedWhole()
    {
        // Has to exist before the sheet, whose texts are looked up while it is being built.
        PseudoTranslation pseudo;
        BackupSheet sheet(m_live->store.get());
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        const QStringList unwrapped = PseudoTranslation::unwrappedTexts(sheet);
        QVERIFY2(unwrapped.isEmpty(), qPrintable(unwrapped.join(u" | ")));
    }

    void backUpTypedAndSaved()
    {
        BackupSheet sheet(m_live->store.get());
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        const QList<QLineEdit *> fields = passwordFields(&sheet);
        QCOMPARE(fields.size(), 2);
        QPushButton *backUp = button(&sheet, QStringLiteral("Back Up…"));
        QVERIFY(backUp);
        QTest::keyClicks(fields.at(0), password);
        // One filled field isn't enough; the button waits for the confirmation.
        QVERIFY(!backUp->isEnabled());
        QTest::keyClicks(fields.at(1), password);
        QVERIFY(backUp->isEnabled());

        const QTemporaryDir out;
        const QString file = out.filePath(QStringLiteral("Velka Backup.velkabackup"));
        // Passes the path straight in, so the test has no file panel to answer; the button was
        // checked only for being enabled.
        sheet.saveTo(file);
        QPushButton *cancel = button(&sheet, QStringLiteral("Cancel"));
        // No events have been processed since saveTo, so the sheet is still in its working state
        // here and must not offer Cancel.
        QVERIFY(cancel && !cancel->isEnabled());
        // While the save runs, the window the sheet sits in neither closes nor takes Escape.
        QWidget holder;
        // The holder plays the window around the sheet. As its event filter, the sheet sees close
        // and key events before the holder handles them, and sendEvent delivers them at once,
        // while the save is still running.
        holder.installEventFilter(&sheet);
        QCloseEvent close;
        QCoreApplication::sendEvent(&holder, &close);
        // A close event starts out accepted, so finding it refused means the filter did that.
        QVERIFY(!close.isAccepted());
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&holder, &escape);
        // A plain QWidget ignores Escape, so an accepted event means the sheet swallowed it before
        // it could go further.
        QVERIFY(escape.isAccepted());
        QVERIFY(settle([&] { return button(&sheet, QStringLiteral("Done")) != nullptr; }));
        // A fresh event is needed because the first one is already marked as refused.
        QCloseEvent closeOnceDone;
        QCoreApplication::sendEvent(&holder, &closeOnceDone);
        QVERIFY(closeOnceDone.isAccepted());
        QVERIFY(showsText(&sheet, QStringLiteral("Backed Up")));
        QVERIFY(button(&sheet, QStringLiteral("Show in Files")));
        QVERIFY(QFileInfo::exists(file));
        // The sheet doesn't close its window itself but asks for it with this signal, so the spy
        // must be in place before the click.
        QSignalSpy closing(&sheet, &BackupSheet::closeRequested);
        QTest::mouseClick(button(&sheet, QStringLiteral("Done")), Qt::LeftButton);
        QCOMPARE(closing.count(), 1);
    }

    void backUpFailureIsShownAndPasswordsKept()
    {
        BackupSheet sheet(m_live->store.get());
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        const QList<QLineEdit *> fields = passwordFields(&sheet);
        QCOMPARE(fields.size(), 2);
        QTest::keyClicks(fields.at(0), password);
        QTest::keyClicks(fields.at(1), password);
        const QTemporaryDir out;
        // The folder doesn't exist, so the save fails after it has started.
        sheet.saveTo(out.filePath(QStringLiteral("missing/b.velkabackup")));
        QVERIFY(settle([&] { return !sheet.model().working(); }));
        QVERIFY(shownNotice(&sheet).startsWith(QStringLiteral("Couldn’t back up: ")));
        QCOMPARE(fields.at(0)->text(), password);
        QCOMPARE(fields.at(1)->text(), password);
        // After a failure both ways out are open again: another try with the kept passwords, or
        // Cancel.
        QVERIFY(button(&sheet, QStringLiteral("Back Up…"))->isEnabled());
        QVERIFY(button(&sheet, QStringLiteral("Cancel"))->isEnabled());
        QVERIFY(!button(&sheet, QStringLiteral("Done")));
    }

    // The password, the confirm screen with what each side holds, the restore, and the done screen's
    // way to the people list.
    void restoreUnlockedAndConfirmed()
    {
        const QTemporaryDir out;
        const QString file = out.filePath(QStringLiteral("Friday.velkabackup"));
        await(Backups::backUp(m_live->store->database(), file, password));
        // Added after the backup was written, so the file holds one person and the store two. The
        // confirm screen has to show both numbers.
        m_live->add(named(QStringLiteral("Since")));

        Workspace workspace;
        RestoreSheet sheet(file, m_live->store.get(), &workspace);
        const QTemporaryDir work;
        // The work folder and the refresh callback must be set before the restore starts, since it
        // uses both.
        sheet.model().setWorkFolder(work.path());
        int refreshed = 0;
        sheet.model().setHistoryRefresh([&] {
            ++refreshed;
            return QtFuture::makeReadyFuture();
        });
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        QVERIFY(showsText(&sheet, QStringLiteral("Friday")));
        QPushButton *open = button(&sheet, QStringLiteral("Open"));
        QVERIFY(open && !open->isEnabled());
        const QList<QLineEdit *> fields = passwordFields(&sheet);
        QCOMPARE(fields.size(), 1);
        QTest::keyClicks(fields.first(), password);
        QVERIFY(open->isEnabled());
        // Return in the field does the same as pressing Open, which is checked here only for being
        // enabled.
        QTest::keyClick(fields.first(), Qt::Key_Return);
        QVERIFY(settle([&] { return button(&sheet, QStringLiteral("Restore")) != nullptr; }));
        QVERIFY(showsText(&sheet, QStringLiteral("1 person and 0 history entries")));
        QVERIFY(showsText(&sheet, QStringLiteral("2 people and 0 history entries")));
        // A notice on this screen would mean unsaved edits holding the restore back; this
        // workspace has no draft.
        QVERIFY(shownNotice(&sheet).isEmpty());

        QTest::mouseClick(button(&sheet, QStringLiteral("Restore")), Qt::LeftButton);
        QVERIFY(settle([&] { return button(&sheet, QStringLiteral("Show Contacts")) != nullptr; }));
        QVERIFY(showsText(&sheet, QStringLiteral("Restored")));
        // The done screen can appear before the refresh and the remaining work are over, so this
        // waits separately for both.
        QVERIFY(settle([&] { return refreshed == 1 && !sheet.model().working(); }));
        // The sheet was never given a stack, so the step can only have arrived through the main
        // one set in init().
        QCOMPARE(m_stack.undoText(), QStringLiteral("Restore from Backup"));
        QVERIFY(m_live->catchUp());
        QCOMPARE(m_live->store->network()->contacts.size(), 1);

        QSignalSpy closing(&sheet, &RestoreSheet::closeRequested);
        QTest::mouseClick(button(&sheet, QStringLiteral("Show Contacts")), Qt::LeftButton);
        QCOMPARE(closing.count(), 1);
        // The button does two things: it asks for the sheet to be closed and points the workspace
        // at the people list.
        QCOMPARE(workspace.destination(), std::optional<Destination>(Destination::contacts()));
    }

    void restoreWrongPasswordIsShownUnderTheField()
    {
        const QTemporaryDir out;
        const QString file = out.filePath(QStringLiteral("b.velkabackup"));
        await(Backups::backUp(m_live->store->database(), file, password));
        Workspace workspace;
        RestoreSheet sheet(file, m_live->store.get(), &workspace);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        // value(0) gives null for an empty list, so a missing field fails the next check instead
        // of crashing in at() or first().
        QLineEdit *field = passwordFields(&sheet).value(0);
        QVERIFY(field);
        QTest::keyClicks(field, QStringLiteral("not the one"));
        QTest::mouseClick(button(&sheet, QStringLiteral("Open")), Qt::LeftButton);
        QVERIFY(settle([&] { return !sheet.model().working(); }));
        QCOMPARE(shownNotice(&sheet), QStringLiteral("That password doesn’t open this backup."));
        QCOMPARE(field->text(), QStringLiteral("not the one"));
        QVERIFY(button(&sheet, QStringLiteral("Open"))->isEnabled());
        // Without the Restore button the sheet can't have reached the confirm screen.
        QVERIFY(!button(&sheet, QStringLiteral("Restore")));
        QVERIFY(m_live->catchUp());
        QCOMPARE(m_live->store->network()->contacts.size(), 1);
    }

    // The open panel: a chosen file asks for the restore sheet; cancelling asks for nothing.
    void chooseBackup_data()
    {
        QTest::addColumn<bool>("choose");
        QTest::newRow("chosen") << true;
        QTest::newRow("cancelled") << false;
    }

    void chooseBackup()
    {
        QFETCH(bool, choose);
        const QTemporaryDir out;
        const QString file = out.filePath(QStringLiteral("b.velkabackup"));
        // The file has to exist for the panel to accept it as the selection.
        await(Backups::backUp(m_live->store->database(), file, password));
        Workspace workspace;
        // Proves that a panel was really answered. Otherwise the cancelled row would also pass if
        // no panel had opened, since it expects no request.
        bool answered = false;
        // The panel runs its own loop; it is answered once it is up, and again on every tick until
        // that loop has ended: an answer that came before the loop was running would be lost.
        QPointer<QFileDialog> panel;
        QTimer poll;
        poll.setInterval(10);
        // The lambda captures locals by reference, which holds because the timer is stopped in
        // this same function once the panel has closed.
        connect(&poll, &QTimer::timeout, this, [&] {
            if (!panel) {
                panel = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
                if (!panel || !panel->isVisible()) {
                    // Forgets a panel that isn't visible yet, so that the next tick looks for it
                    // again.
                    panel = nullptr;
                    return;
                }
            }
            answered = true;
            if (!choose) {
                panel->reject();
                return;
            }
            panel->setDirectory(out.path());
            panel->selectFile(file);
            // QFileDialog declares accept() protected, while it is public in QDialog. The call is
            // virtual, so the file dialog's own handling of the selection still runs.
            static_cast<QDialog *>(panel.data())->accept();
        });
        poll.start();
        // Doesn't return until the panel is closed, so the timer has to be running beforehand.
        chooseBackupToRestore(&workspace);
        poll.stop();
        QVERIFY(answered);
        if (choose) {
            QVERIFY(workspace.backupRequest());
            QCOMPARE(workspace.backupRequest()->kind, BackupRequest::Kind::restore);
            QCOMPARE(workspace.backupRequest()->file, QUrl::fromLocalFile(file));
        } else {
            QVERIFY(!workspace.backupRequest());
        }
    }

private:
    // Held by pointer so that each test can have a new store and cleanup() can decide when the old
    // one goes.
    std::unique_ptr<EncryptedStore> m_live;
    QUndoStack m_stack;
};

VELKA_TEST_WIDGETS_MAIN(TestBackupSheetViews)
} // namespace tst_backupsheetviews

#include "tst_backupsheetviews.moc"
