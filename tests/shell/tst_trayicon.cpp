// The tray menu's rows over a real encrypted store: who is going cold and what waits on the user's
// Send, each with its actions; "Already Caught Up" logs a touch, a row opens Keep Warm on its item.

#include "history/handoffs.h"
#include "people/schemehandlers.h"
#include "platform/defaults.h"
#include "shell/views/trayicon.h"
#include "support/encryptedstore.h"
#include "support/testmain.h"
#include "window/workspace.h"

#include <QMenu>
#include <QSignalSpy>
#include <QTest>

Q_DECLARE_METATYPE(std::optional<KeepWarmItem>)

namespace tst_trayicon {

namespace {

QStringList texts(const QMenu *menu)
{
    QStringList result;
    for (const QAction *action : menu->actions())
        result.append(
            action->isSeparator() && action->text().isEmpty() ? QStringLiteral("—") : action->text());
    return result;
}

QAction *find(const QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

} // namespace

class TestTrayIcon : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rowsAndTheirActions();
    void nobodyGoingCold();
};

void TestTrayIcon::rowsAndTheirActions()
{
    SchemeHandlers::setShared(
        std::make_shared<FixedSchemeHandlers>(QSet<QString> { QStringLiteral("mailto") }));
    EncryptedStore s;
    QVERIFY(s.loaded());
    Contact ann;
    ann.firstName = QStringLiteral("Ann");
    ann.lastName = QStringLiteral("Lee");
    ann.email = QStringLiteral("ann@example.com");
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
    waiting.subject = QStringLiteral("A check-in");
    waiting.status = QStringLiteral("Sent by e-mail");
    board.waiting = { waiting };

    TrayIcon tray(false, defaults);
    tray.attach(s.store.get(), &workspace, [&] { return board; });
    QMenu menu;
    tray.fillMenu(&menu);
    const QStringList shown = texts(&menu);
    QCOMPARE(shown.first(), QStringLiteral("Keep Warm · 1 going cold"));
    QVERIFY(shown.contains(QStringLiteral("Sent to Bo?")));
    QVERIFY(shown.contains(QStringLiteral("Ann Lee · 3d over")));
    QCOMPARE(shown.mid(shown.size() - 4), (QStringList { "Open Velka", "Settings…", "—", "Quit Velka" }));
    QVERIFY(shown.at(shown.size() - 5).startsWith(QStringLiteral("Quick Capture")));

    QAction *annRow = find(&menu, QStringLiteral("Ann Lee · 3d over"));
    QVERIFY(annRow && annRow->menu());
    QCOMPARE(texts(annRow->menu()),
        (QStringList { "Email", "Copy Message", "Already Caught Up", "—", "Open in Keep Warm" }));

    QSignalSpy opened(&tray, &TrayIcon::openKeepWarmRequested);
    find(annRow->menu(), QStringLiteral("Open in Keep Warm"))->trigger();
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened.first().first().value<std::optional<KeepWarmItem>>(), KeepWarmItem::cold(*ann.id));

    find(annRow->menu(), QStringLiteral("Already Caught Up"))->trigger();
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

VELKA_TEST_WIDGETS_MAIN(TestTrayIcon)
} // namespace tst_trayicon
#include "tst_trayicon.moc"
