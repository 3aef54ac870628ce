/*
 * Drives the circle sheet as a user would, over a real store holding three people, one of them in
 * "Book club". A single test types a name, searches, ticks a row, commits, fails and cancels. The
 * steps share one sheet and build on each other, so the counts and texts expected later depend on
 * the order of the earlier ones.
 */
#include "people/views/circlesheet.h"
#include "store/network.h"
#include "store/store.h"
#include "support/encryptedstore.h"
#include "support/eventloop.h"
#include "support/testmain.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace tst_circlesheet {

namespace { } // namespace

class TestCircleSheet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pickAndCommit();
};

void TestCircleSheet::pickAndCommit()
{
    EncryptedStore data;
    Store &store = *data.store;
    // The store loads in the background; contacts are added only once it is ready.
    QTRY_VERIFY(store.isLoaded());
    QList<qint64> ids;
    for (const char *name : { "Ada", "Ben", "Cy" }) {
        Contact c;
        c.firstName = QString::fromUtf8(name);
        c.lastName = QStringLiteral("Lee");
        // The list of ids is empty only on the first pass, so Ada alone gets the circle.
        if (ids.isEmpty())
            c.circles = { QStringLiteral("Book club") };
        ids << await(store.addContact(c));
    }
    QTRY_COMPARE(store.network()->contacts.size(), 3);

    // The empty name asks for a new circle. Cy is passed as already picked, hence "1 picked"
    // before any click.
    CircleSheet sheet(QString(), { ids[2] }, &store);
    sheet.show();
    QVERIFY(QTest::qWaitForWindowActive(&sheet));
    QCOMPARE(QApplication::focusWidget(), sheet.nameField());
    QCOMPARE(sheet.pickedLabel()->text(), QStringLiteral("1 picked"));
    // Somebody is picked, but there is no name yet.
    QVERIFY(!sheet.primaryButton()->isEnabled());
    QCOMPARE(sheet.primaryButton()->text(), QStringLiteral("Create Circle"));
    QCOMPARE(sheet.list()->model()->rowCount(), 3);

    QTest::keyClicks(sheet.nameField(), QStringLiteral("book  CLUB"));
    QCOMPARE(sheet.primaryButton()->text(), QStringLiteral("Add to Book club"));
    QVERIFY(sheet.primaryButton()->isEnabled());
    QCOMPARE(sheet.noticeLabel()->text(),
        QStringLiteral("Book club already exists — the people you pick join it."));

    // A search that finds nobody names the text; clearing it lists everyone, ticks kept.
    sheet.searchField()->setText(QStringLiteral("zzz"));
    QCOMPARE(sheet.list()->model()->rowCount(), 0);
    QVERIFY(!sheet.emptyLabel()->isHidden());
    QVERIFY(sheet.emptyLabel()->text().contains(QStringLiteral("zzz")));
    sheet.searchField()->clear();
    QCOMPARE(sheet.list()->model()->rowCount(), 3);
    QVERIFY(sheet.emptyLabel()->isHidden());

    // Clicking Ben's row ticks him.
    const QModelIndex ben = sheet.model()->indexOf(ids[1]);
    // A row outside the viewport cannot be clicked, so it is scrolled into view before its
    // rectangle is taken.
    sheet.list()->scrollTo(ben);
    QTest::mouseClick(sheet.list()->viewport(), Qt::LeftButton, {}, sheet.list()->visualRect(ben).center());
    QCOMPARE(sheet.pickedLabel()->text(), QStringLiteral("2 picked"));

    QSignalSpy commit(&sheet, &CircleSheet::commitRequested);
    sheet.primaryButton()->click();
    QCOMPARE(commit.count(), 1);
    // The signal carries the known spelling, not the typed "book  CLUB". The ids are the two
    // people ticked; Ada, a member already, is not among them.
    QCOMPARE(commit.first().at(0).toString(), QStringLiteral("Book club"));
    QCOMPARE(commit.first().at(1).value<QSet<qint64>>(), (QSet<qint64> { ids[1], ids[2] }));

    // A failure keeps the sheet with its sentence; the button works again.
    sheet.setBusy(true);
    QVERIFY(!sheet.primaryButton()->isEnabled());
    // Showing the failure also ends the busy state: the button is enabled again with no call to
    // setBusy(false).
    sheet.showFailure(QStringLiteral("The disk said no."));
    QCOMPARE(sheet.failure(), QStringLiteral("The disk said no."));
    QVERIFY(sheet.primaryButton()->isEnabled());

    QSignalSpy cancelled(&sheet, &CircleSheet::cancelled);
    sheet.cancelButton()->click();
    QCOMPARE(cancelled.count(), 1);
}

VELKA_TEST_WIDGETS_MAIN(TestCircleSheet)
} // namespace tst_circlesheet
#include "tst_circlesheet.moc"
