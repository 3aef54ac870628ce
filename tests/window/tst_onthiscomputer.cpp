/*
 * Drives the sidebar footer against a store filled with sample people, from the menu action
 * through the question to the stored change, its notice and its undo step. Before a test, init
 * builds the store, the undo stack, the workspace and the footer, each needing those before it;
 * cleanup starts with the footer and ends with the store. The tests reach these through shared
 * members. Store work finishes later, so results are awaited or polled, and checks that something
 * did not happen come only after such a wait.
 */
#include "support/pseudotranslation.h"
#include "support/testmain.h"
#include "windowtesting.h"

#include "store/network.h"
#include "store/store.h"
#include "support/encryptedstore.h"
#include "ui/undo.h"
#include "window/views/onthiscomputer.h"
#include "window/workspace.h"

#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QUndoStack>

#include <memory>

namespace tst_onthiscomputer {

// The sidebar's footer clears the sample network only after asking, as deleting people does, and
// then says what it did; the clearing is one undo step once it is stored.
class TestOnThisComputer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void clearAsksFirstAndSaysWhatItDid();
    void aFailedClearSaysSoAndLeavesNoStep();
    void isTranslatedWhole();

private:
    QAction *clearAction(QMenu *menu) const;

    std::unique_ptr<EncryptedStore> m_data;
    // Borrowed from m_data, which owns it, so cleanup nulls it before m_data goes.
    Store *m_store = nullptr;
    std::unique_ptr<Workspace> m_workspace;
    std::unique_ptr<QUndoStack> m_undo;
    std::unique_ptr<OnThisComputer> m_footer;
};

void TestOnThisComputer::init()
{
    m_data = std::make_unique<EncryptedStore>();
    m_store = m_data->store.get();
    // The sample network is loaded only into a store that has finished loading itself.
    QTRY_VERIFY(m_store->isLoaded());
    await(m_store->loadSampleNetwork());
    // More than one sample person is needed for the plural texts compared below, such as "made-up
    // people".
    QTRY_VERIFY(m_store->network()->sampleCount() > 1);
    m_undo = std::make_unique<QUndoStack>();
    setMainUndoStack(m_undo.get());
    m_workspace = std::make_unique<Workspace>();
    m_footer = std::make_unique<OnThisComputer>(m_workspace.get(), m_store);
}

void TestOnThisComputer::cleanup()
{
    m_footer.reset();
    // The stack was registered as a raw pointer, so it is taken out while it still exists.
    setMainUndoStack(nullptr);
    m_workspace.reset();
    m_undo.reset();
    m_store = nullptr;
    m_data.reset();
}

// Under a made-up translation the footer, its menu and its question show only translated texts.
void TestOnThisComputer::isTranslatedWhole()
{
    PseudoTranslation pseudo;
    // A second footer is built under the pseudo-translation; m_footer was made in init, before
    // that translation was there.
    OnThisComputer footer(m_workspace.get(), m_store);
    QStringList unwrapped;
    for (const QString &text :
        { footer.titleText(), footer.detailText(), footer.toolTip(), footer.accessibleName() }) {
        if (!PseudoTranslation::isWrapped(text))
            unwrapped << text;
    }
    std::unique_ptr<QMenu> menu(footer.buildMenu(nullptr));
    for (const QAction *action : menu->actions()) {
        // Separators have no text to translate and would be reported wrongly.
        if (!action->isSeparator() && !PseudoTranslation::isWrapped(action->text()))
            unwrapped << action->text();
    }
    QMessageBox *question = footer.askToClearSampleNetwork();
    QVERIFY(question);
    unwrapped << PseudoTranslation::unwrappedTexts(*question);
    if (!PseudoTranslation::isWrapped(question->informativeText()))
        unwrapped << question->informativeText();
    // The texts are gathered first and checked once, so a failure lists all the untranslated ones
    // rather than just the first.
    QVERIFY2(unwrapped.isEmpty(), qPrintable(unwrapped.join(u" | ")));
}

// Finds the action by its object name, so the lookup does not depend on the visible text. The
// result is null if the menu has no such action, which the caller checks.
QAction *TestOnThisComputer::clearAction(QMenu *menu) const
{
    return menu->findChild<QAction *>(QStringLiteral("clearSampleNetwork"));
}

void TestOnThisComputer::clearAsksFirstAndSaysWhatItDid()
{
    const qint64 samples = m_store->network()->sampleCount();
    std::unique_ptr<QMenu> menu(m_footer->buildMenu(nullptr));
    QAction *clear = clearAction(menu.get());
    QVERIFY(clear);

    // Asking changes nothing; Cancel keeps the sample people.
    clear->trigger();
    // The trigger returns while the question is still open, so the test can find the box among the
    // footer's children and press its buttons itself.
    auto *question = m_footer->findChild<QMessageBox *>();
    QVERIFY(question);
    QCOMPARE(question->text(), QStringLiteral("Clear the Sample Network?"));
    QCOMPARE(question->informativeText(),
        QStringLiteral("The %1 made-up people and their history go; your own people stay. You can undo "
                       "this with Ctrl+Z.")
            .arg(samples));
    QCOMPARE(question->defaultButton(), question->button(QMessageBox::Cancel));
    question->button(QMessageBox::Cancel)->click();
    // Nothing is expected to change, so there is nothing to poll for. An empty write and a round
    // of events give a clear wrongly started by Cancel time to show.
    await(m_store->write<int>([](db::Connection &) { return 0; }));
    QCoreApplication::processEvents();
    QCOMPARE(m_store->network()->sampleCount(), samples);
    QCOMPARE(m_undo->count(), 0);
    QVERIFY(!m_workspace->doneNotice());

    clear->trigger();
    QTRY_VERIFY(m_footer->findChild<QMessageBox *>());
    // Looked up afresh, since the earlier pointer belongs to a question already answered.
    question = m_footer->findChild<QMessageBox *>();
    auto *confirm = question->findChild<QPushButton *>(QStringLiteral("confirmClear"));
    QVERIFY(confirm);
    QCOMPARE(question->buttonRole(confirm), QMessageBox::DestructiveRole);
    QCOMPARE(confirm->text(), QStringLiteral("Clear Sample Network"));
    confirm->click();
    QTRY_COMPARE(m_store->network()->sampleCount(), 0);
    QTRY_COMPARE(m_workspace->doneNotice(),
        std::optional<QString>(
            QStringLiteral("Cleared the sample network’s %1 made-up people. Ctrl+Z undoes.").arg(samples)));
    QCOMPARE(m_undo->count(), 1);
    QCOMPARE(m_undo->undoText(), QStringLiteral("Clear Sample Network"));

    // Undo has to bring back the same number of people as were counted before the clear, without
    // raising a failure notice.
    m_undo->undo();
    QTRY_COMPARE(m_store->network()->sampleCount(), samples);
    QVERIFY(!m_workspace->failureNotice());
}

void TestOnThisComputer::aFailedClearSaysSoAndLeavesNoStep()
{
    const qint64 samples = m_store->network()->sampleCount();
    // The trigger aborts deletes from the contact table, so the clear fails inside the database
    // with a message the test knows.
    await(m_store->write<int>([](db::Connection &c) {
        c.execute(QStringLiteral("CREATE TRIGGER \"refuse_delete\" BEFORE DELETE ON \"contact\" BEGIN "
                                 "SELECT RAISE(ABORT, 'The disk refused the change.'); END"));
        return 0;
    }));
    // Called directly, without the question, as only the failing write matters here.
    m_footer->clearSampleNetwork();
    QTRY_COMPARE(
        m_workspace->failureNotice(), std::optional<QString>(QStringLiteral("The disk refused the change.")));
    // Checked after the failure notice has arrived, when the refused clear is over.
    QCOMPARE(m_store->network()->sampleCount(), samples);
    QCOMPARE(m_undo->count(), 0);
    QVERIFY(!m_workspace->doneNotice());
}

VELKA_TEST_WIDGETS_MAIN(TestOnThisComputer)
} // namespace tst_onthiscomputer
#include "tst_onthiscomputer.moc"
