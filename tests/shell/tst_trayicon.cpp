// The tray menu's rows over a real encrypted store: who is going cold and what waits on the user's
// Send, each with its actions; "Already Caught Up" logs a touch, a row opens Keep Warm on its item.

#include "history/handoffs.h"
#include "people/schemehandlers.h"
#include "platform/clipboard.h"
#include "platform/defaults.h"
#include "platform/urlopener.h"
#include "shell/views/trayicon.h"
#include "shell/views/traylabel.h"
#include "support/encryptedstore.h"
#include "support/testmain.h"
#include "window/workspace.h"

#include <QMenu>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

// QSignalSpy keeps signal arguments as QVariant, and this lets the optional be read back from one.
// The macro specialises a Qt template, so it has to stand outside the test's namespace.
Q_DECLARE_METATYPE(std::optional<KeepWarmItem>)

namespace tst_trayicon {

namespace {

// Lists the top level only; a submenu appears as the text of its own row. A separator without text
// becomes a dash, while one that carries text keeps it.
QStringList texts(const QMenu *menu)
{
    QStringList result;
    for (const QAction *action : menu->actions())
        result.append(
            action->isSeparator() && action->text().isEmpty() ? QStringLiteral("—") : action->text());
    return result;
}

// Returns the first row with exactly this text, or null. Submenus are not searched, so their rows
// are looked up through the menu() of the row that opens them.
QAction *find(const QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

} // namespace

// Each test hands the tray a board through a callback, so the test decides who is cold and what is
// waiting, and no real time has to pass for somebody to become overdue.
class TestTrayIcon : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rowsAndTheirActions();
    void nobodyGoingCold();
    void openingManyTimesKeepsNoOldRows();
    void aRowSendsTheLineThePersonsPageShows();
    void labelText_data();
    void labelText();
    void labelIcon();
    void labelFollowsTheBoard();
};

void TestTrayIcon::rowsAndTheirActions()
{
    // Fixes the answer to which address schemes can be opened, so the Email row doesn't depend on
    // the mail program of the machine that runs the test.
    SchemeHandlers::setShared(
        std::make_shared<FixedSchemeHandlers>(QSet<QString> { QStringLiteral("mailto") }));
    EncryptedStore s;
    QVERIFY(s.loaded());
    Contact ann;
    ann.firstName = QStringLiteral("Ann");
    ann.lastName = QStringLiteral("Lee");
    ann.email = QStringLiteral("ann@example.com");
    // The stored copy is taken back because it carries the id, which the item and history checks
    // below dereference.
    ann = s.add(ann);
    Workspace workspace;
    Defaults defaults;
    TouchStatus status;
    status.contact = ann;
    // Shows up in the row text: 3 gives "Ann Lee · 3d over".
    status.overdueBy = 3;
    KeepWarmBoard board;
    board.network = *s.store->network();
    board.cold = { status };
    board.allCold = { status };
    // Gives the second kind of row, a question about something already handed over: the names "Bo"
    // become "Sent to Bo?".
    Handoffs::Handoff waiting;
    waiting.id = QUuid::createUuid();
    waiting.names = QStringLiteral("Bo");
    waiting.subject = QStringLiteral("A check-in");
    waiting.status = QStringLiteral("Sent by e-mail");
    board.waiting = { waiting };

    TrayIcon tray(false, defaults);
    // The callback refers to the local board, which is declared before the tray and so outlives
    // it.
    tray.attach(s.store.get(), &workspace, [&] { return board; });
    QMenu menu;
    tray.fillMenu(&menu);
    const QStringList shown = texts(&menu);
    QCOMPARE(shown.first(), QStringLiteral("Keep Warm · 1 going cold"));
    QVERIFY(shown.contains(QStringLiteral("Sent to Bo?")));
    QVERIFY(shown.contains(QStringLiteral("Ann Lee · 3d over")));
    // Counted from the end, because the number of rows above depends on the board. The last four
    // are compared exactly, and Quick Capture, just before them, only by how its text begins.
    QCOMPARE(shown.mid(shown.size() - 4), (QStringList { "Open Velka", "Settings…", "—", "Quit Velka" }));
    QVERIFY(shown.at(shown.size() - 5).startsWith(QStringLiteral("Quick Capture")));

    QAction *annRow = find(&menu, QStringLiteral("Ann Lee · 3d over"));
    QVERIFY(annRow && annRow->menu());
    QCOMPARE(texts(annRow->menu()),
        (QStringList { "Email", "Copy Message", "Already Caught Up", "—", "Open in Keep Warm" }));

    QSignalSpy opened(&tray, &TrayIcon::openKeepWarmRequested);
    find(annRow->menu(), QStringLiteral("Open in Keep Warm"))->trigger();
    QCOMPARE(opened.size(), 1);
    // The signal's single argument must name Ann's item by her contact id, so that Keep Warm can
    // open on her.
    QCOMPARE(opened.first().first().value<std::optional<KeepWarmItem>>(), KeepWarmItem::cold(*ann.id));

    find(annRow->menu(), QStringLiteral("Already Caught Up"))->trigger();
    // The touch is not expected to be in the network when trigger() returns, so this runs the
    // event loop until Ann's history holds exactly one entry.
    QVERIFY(QTest::qWaitFor([&] { return s.store->network()->historyByContact.value(*ann.id).size() == 1; }));
    SchemeHandlers::setShared(nullptr);
}

void TestTrayIcon::nobodyGoingCold()
{
    EncryptedStore s;
    QVERIFY(s.loaded());
    Workspace workspace;
    Defaults defaults;
    TrayIcon tray(false, defaults);
    // Builds a new board from the store's current network on each call, with nobody cold and
    // nothing waiting.
    tray.attach(s.store.get(), &workspace, [&] {
        KeepWarmBoard board;
        board.network = *s.store->network();
        return board;
    });
    QMenu menu;
    tray.fillMenu(&menu);
    const QStringList shown = texts(&menu);
    QCOMPARE(shown.first(), QStringLiteral("Keep Warm · all warm"));
    QVERIFY(shown.contains(QStringLiteral("Nobody’s going cold. You’re on top of it.")));
}

// QMenu::clear() takes away a submenu's row but leaves the submenu itself as a child of the menu.
// Refilling must therefore delete the old submenus, or they pile up for as long as the tray lives.
void TestTrayIcon::openingManyTimesKeepsNoOldRows()
{
    EncryptedStore s;
    QVERIFY(s.loaded());
    Contact ann;
    ann.firstName = QStringLiteral("Ann");
    ann = s.add(ann);
    Workspace workspace;
    Defaults defaults;
    TouchStatus status;
    status.contact = ann;
    status.overdueBy = 3;
    KeepWarmBoard board;
    board.network = *s.store->network();
    board.cold = { status };
    board.allCold = { status };
    Handoffs::Handoff waiting;
    waiting.id = QUuid::createUuid();
    waiting.names = QStringLiteral("Bo");
    board.waiting = { waiting };

    TrayIcon tray(false, defaults);
    tray.attach(s.store.get(), &workspace, [&] { return board; });
    QMenu menu;
    tray.fillMenu(&menu);
    // The first fill sets the measure for the later ones.
    const qsizetype children = menu.children().size();
    const qsizetype submenus = menu.findChildren<QMenu *>().size();
    // One submenu for Ann and one for the hand-off to Bo. If old ones stayed, 51 fills would leave
    // 102.
    QCOMPARE(submenus, 2);
    for (int i = 0; i < 50; ++i)
        tray.fillMenu(&menu);
    // No events are processed between the fills, so submenus merely handed to deleteLater() would
    // still be counted here.
    QCOMPARE(menu.findChildren<QMenu *>().size(), submenus);
    QCOMPARE(menu.children().size(), children);
}

// The line the person's Keep Warm page shows, edited there, is the one the tray copies and sends;
// a copy waits for the user to say it went, as a send does.
void TestTrayIcon::aRowSendsTheLineThePersonsPageShows()
{
    SchemeHandlers::setShared(
        std::make_shared<FixedSchemeHandlers>(QSet<QString> { QStringLiteral("mailto") }));
    auto opener = std::make_shared<RecordingUrlOpener>();
    auto clipboard = std::make_shared<RecordingClipboard>();
    UrlOpener::setShared(opener);
    Clipboard::setShared(clipboard);
    // Hand-offs live in a shared object, so leftovers from an earlier test are dropped before this
    // one looks for its own.
    Handoffs::shared().reset();
    // A failing check returns from the function at once; the guard still puts the shared objects
    // back. Being declared before the store and the tray, it runs after they are destroyed.
    const auto restore = qScopeGuard([] {
        Handoffs::shared().reset();
        UrlOpener::setShared(nullptr);
        Clipboard::setShared(nullptr);
        SchemeHandlers::setShared(nullptr);
    });
    EncryptedStore s;
    QVERIFY(s.loaded());
    Contact hannah;
    hannah.firstName = QStringLiteral("Hannah");
    hannah.email = QStringLiteral("hannah@example.com");
    hannah = s.add(hannah);
    Workspace workspace;
    Defaults defaults;
    TouchStatus status;
    status.contact = hannah;
    status.overdueBy = 3;
    KeepWarmBoard board;
    board.network = *s.store->network();
    board.cold = { status };
    board.allCold = { status };
    const KeepWarmItem item = KeepWarmItem::cold(*hannah.id);
    // Stored under Hannah's item before the menu is filled. The last string is the one that the
    // mail body and the clipboard must both contain.
    workspace.setKeepWarmLine(item,
        KeepWarmLine { 0, QStringLiteral("checkIn"), QStringLiteral("Hey Hannah!"),
            QStringLiteral("Hannah! Still up for the climbing trip?") });

    TrayIcon tray(false, defaults);
    tray.attach(s.store.get(), &workspace, [&] { return board; });
    QMenu menu;
    tray.fillMenu(&menu);
    QAction *row = find(&menu, QStringLiteral("Hannah · 3d over"));
    QVERIFY(row && row->menu());

    find(row->menu(), QStringLiteral("Email"))->trigger();
    QCOMPARE(opener->opened.size(), 1);
    // The address carries the text percent-encoded, so it is fully decoded before being compared
    // with the plain line.
    QCOMPARE(QUrlQuery(opener->opened.first()).queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
        QStringLiteral("Hannah! Still up for the climbing trip?"));
    // Drops the hand-off left by the e-mail, so the one found below can only come from the copy.
    Handoffs::shared().reset();

    find(row->menu(), QStringLiteral("Copy Message"))->trigger();
    QCOMPARE(clipboard->copied, QStringList { QStringLiteral("Hannah! Still up for the climbing trip?") });
    const std::optional<Handoffs::Handoff> copied
        = Handoffs::shared().pendingAt(Handoffs::Place::keepWarm(item));
    QVERIFY(copied);
    QCOMPARE(copied->status, QStringLiteral("Copied"));
    // After the copy, the selection names the new waiting item by the hand-off's id and no longer
    // Hannah's cold item.
    QCOMPARE(workspace.keepWarmSelection(), std::optional(KeepWarmItem::waiting(copied->id)));
}

void TestTrayIcon::labelText_data()
{
    // Zero is the special case, with a bare name as the tool tip and no count text. The row with
    // 128 shows that large counts are written in full.
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QString>("countText");
    QTest::newRow("nobody") << 0 << "Velka"
                            << "";
    QTest::newRow("three") << 3 << "Velka, 3 going cold"
                           << "3";
    QTest::newRow("many") << 128 << "Velka, 128 going cold"
                          << "128";
}

void TestTrayIcon::labelText()
{
    QFETCH(int, count);
    const TrayLabel label { count };
    QTEST(label.toolTip(), "toolTip");
    QTEST(label.countText(), "countText");
}

void TestTrayIcon::labelIcon()
{
    // The arguments are the side in points and the device pixel ratio, so 22 at ratio 1 gives 22
    // by 22 pixels.
    const QImage plain = TrayLabel { 0 }.pixmap(22, 1).toImage();
    const QImage three = TrayLabel { 3 }.pixmap(22, 1).toImage();
    const QImage four = TrayLabel { 4 }.pixmap(22, 1).toImage();
    QCOMPARE(plain.size(), QSize(22, 22));
    // Something is drawn, and the count changes the picture.
    QVERIFY(plain != QImage(plain.size(), plain.format()));
    QVERIFY(plain != three);
    QVERIFY(three != four);
    // The same count must draw the same picture; otherwise the differences found above would prove
    // nothing about the count.
    QCOMPARE(TrayLabel { 3 }.pixmap(22, 1).toImage(), three);

    // Sharp on a high-density screen: twice the device pixels, the same size in points.
    const QPixmap dense = TrayLabel { 3 }.icon().pixmap(QSize(22, 22), 2.0);
    // 22 points at ratio 2 make 44 device pixels, and 44 / 2 gives back the 22 points of the next
    // check.
    QCOMPARE(dense.size(), QSize(44, 44));
    QCOMPARE(dense.deviceIndependentSize(), QSizeF(22, 22));

    // Three digits still fit: the badge never leaves the icon's square.
    const QImage many = TrayLabel { 128 }.pixmap(16, 1).toImage();
    QCOMPARE(many.size(), QSize(16, 16));
    QVERIFY(many != TrayLabel { 0 }.pixmap(16, 1).toImage());
}

void TestTrayIcon::labelFollowsTheBoard()
{
    EncryptedStore s;
    QVERIFY(s.loaded());
    Workspace workspace;
    Defaults defaults;
    KeepWarmBoard board;
    board.network = *s.store->network();
    TouchStatus status;
    status.contact.firstName = QStringLiteral("Ann");
    // Someone going cold but not listed counts for nothing on the icon.
    board.allCold = { status, status };

    TrayIcon tray(false, defaults);
    tray.attach(s.store.get(), &workspace, [&] { return board; });
    QCOMPARE(tray.label(), TrayLabel { 0 });

    // The tray sees the new list through its reference to the local board, but only when it asks,
    // so updateLabel() has to follow each change. Two equal entries count as two: the label counts
    // entries, not different people.
    board.cold = { status, status };
    tray.updateLabel();
    QCOMPARE(tray.label(), TrayLabel { 2 });
    QCOMPARE(tray.label().toolTip(), QStringLiteral("Velka, 2 going cold"));

    // Going back to nobody must clear the count as well, not only raise it.
    board.cold.clear();
    board.allCold.clear();
    tray.updateLabel();
    QCOMPARE(tray.label(), TrayLabel { 0 });
}

VELKA_TEST_WIDGETS_MAIN(TestTrayIcon)
} // namespace tst_trayicon
#include "tst_trayicon.moc"
