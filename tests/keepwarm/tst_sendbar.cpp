/*
 * Drives a SendBar through its setters, buttons, menu and keys, and checks what it reports through
 * its callbacks. The first route becomes the primary button and the remaining ones become rows of
 * the "more" menu. Each test builds its own Bar, whose window is shown and activated so that key
 * presses can reach shortcuts, and then reads the recorded routes and counters. The last test
 * needs no bar, since it checks the static helper that puts new text into an existing route.
 */
#include "keepwarm/views/sendbar.h"
#include "support/testmain.h"

#include <QApplication>
#include <QLayout>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QToolButton>

namespace tst_sendbar {

namespace {
// The channel number goes into the link, so routes for different channels also differ in their
// URL.
SendRoute route(SendRoute::Channel channel)
{
    SendRoute r;
    r.channel = channel;
    r.url = QUrl(QStringLiteral("x:%1").arg(int(channel)));
    return r;
}

const SendRoute messages = route(SendRoute::Channel::messages);
const SendRoute email = route(SendRoute::Channel::email);
const SendRoute whatsApp = route(SendRoute::Channel::whatsApp);

// A bar in a window of its own, recording what it reported.
struct Bar
{
    QWidget window;
    // Members are initialized in declaration order, so the window already exists when it becomes
    // the parent. It also owns the bar and deletes it.
    SendBar *bar = new SendBar(&window);
    QList<SendRoute> sent;
    int copies = 0;
    int rewords = 0;

    Bar()
    {
        // The callbacks capture this, so the recorder has to stay at one address for as long as
        // the bar can call it.
        bar->setOnSend([this](const SendRoute &r) { sent.append(r); });
        bar->setOnCopy([this] { ++copies; });
        bar->setOnReword([this] { ++rewords; });
        window.resize(600, 80);
        window.show();
        window.activateWindow();
        QVERIFY2(QTest::qWaitForWindowActive(&window), "window active");
    }
    // Asks whether the widget would show inside the bar, whatever the state of the window around
    // it.
    bool shows(QWidget *widget) const { return widget->isVisibleTo(bar); }
    QStringList menuTitles() const
    {
        QStringList titles;
        for (QAction *action : bar->moreMenu()->actions())
            titles.append(action->text());
        return titles;
    }
};
} // namespace

class TestSendBar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void controlsFollowTheRoutes_data();
    void controlsFollowTheRoutes();
    void menuRowsSendTheirRoute();
    void primaryLabelReplacesOnlyThePrimaryTitle();
    void leadingPrimaryIsProminentAndRunsOnRequest();
    void copyKeyCopiesOnlyWhenAsked();
    void rewordAndExtra();
    void anEditedLineGoesOutInItsRoute();
};

void TestSendBar::controlsFollowTheRoutes_data()
{
    // The menu column lists the titles after the first route, so an empty list also means that the
    // "more" button is hidden.
    QTest::addColumn<QList<SendRoute>>("routes");
    QTest::addColumn<bool>("primary");
    QTest::addColumn<QString>("primaryTitle");
    QTest::addColumn<QStringList>("menu");
    QTest::newRow("no routes") << QList<SendRoute> {} << false << QString() << QStringList {};
    QTest::newRow("one route") << QList<SendRoute> { email } << true << "Email" << QStringList {};
    QTest::newRow("three routes") << QList<SendRoute> { messages, email, whatsApp } << true << "Text Message"
                                  << QStringList { "Email", "WhatsApp" };
}

void TestSendBar::controlsFollowTheRoutes()
{
    QFETCH(QList<SendRoute>, routes);
    QFETCH(bool, primary);
    QFETCH(QString, primaryTitle);
    QFETCH(QStringList, menu);
    Bar b;
    b.bar->setRoutes(routes);
    QCOMPARE(b.shows(b.bar->primaryButton()), primary);
    if (primary)
        QCOMPARE(b.bar->primaryButton()->text(), primaryTitle);
    QVERIFY(b.shows(b.bar->copyButton()));
    QCOMPARE(b.bar->copyButton()->text(), QStringLiteral("Copy"));
    QVERIFY(b.shows(b.bar->rewordButton()));
    QCOMPARE(b.shows(b.bar->moreButton()), menu.size() > 0);
    QCOMPARE(b.menuTitles(), menu);
    QCOMPARE(b.bar->moreButton()->toolTip(), QStringLiteral("More ways to send"));
    QCOMPARE(b.bar->moreButton()->accessibleName(), QStringLiteral("More ways to send"));

    if (primary) {
        b.bar->primaryButton()->click();
        // A click sends the first route exactly once, whatever else the menu offers.
        QCOMPARE(b.sent, QList<SendRoute> { routes.first() });
    }
}

void TestSendBar::menuRowsSendTheirRoute()
{
    Bar b;
    b.bar->setRoutes({ messages, email, whatsApp });
    // The menu starts at the second route, so row 1 is the third one: email is row 0 and WhatsApp
    // is row 1.
    b.bar->moreMenu()->actions().at(1)->trigger();
    QCOMPARE(b.sent, QList<SendRoute> { whatsApp });
}

void TestSendBar::primaryLabelReplacesOnlyThePrimaryTitle()
{
    Bar b;
    b.bar->setRoutes({ messages, email });
    b.bar->setPrimaryLabel(QStringLiteral("Ask Ana"));
    QCOMPARE(b.bar->primaryButton()->text(), QStringLiteral("Ask Ana"));
    QCOMPARE(b.bar->primaryButton()->toolTip(), QStringLiteral("Ask Ana — you press Send"));
    QCOMPARE(b.menuTitles(), QStringList { "Email" });
}

void TestSendBar::leadingPrimaryIsProminentAndRunsOnRequest()
{
    Bar b;
    b.bar->setRoutes({ messages, email });
    QCOMPARE(b.bar->primaryButton()->toolTip(), QStringLiteral("Text Message — you press Send"));
    // Until the bar leads, the request is refused and nothing is sent, although a primary route
    // exists.
    QVERIFY(!b.bar->runLeadingAction());
    QVERIFY(b.sent.isEmpty());

    b.bar->setLeads(true);
    QCOMPARE(
        b.bar->primaryButton()->toolTip(), QStringLiteral("Text Message (Ctrl+Return) — you press Send"));
    QVERIFY(b.bar->runLeadingAction());
    QCOMPARE(b.sent, QList<SendRoute> { messages });

    // The bar binds no Ctrl+Return itself: the window's one key belongs to the pane.
    for (QShortcut *shortcut : b.bar->findChildren<QShortcut *>())
        QVERIFY(shortcut->key() != QKeySequence(Qt::CTRL | Qt::Key_Return));
    // The count stays at the 1 left by runLeadingAction(); a shortcut inside the bar would make it
    // 2.
    QTest::keyClick(&b.window, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(b.sent.size(), 1);

    b.bar->setRoutes({});
    // Leading is still on here, so it is the empty route list alone that makes the request fail.
    QVERIFY(!b.bar->runLeadingAction());
}

void TestSendBar::copyKeyCopiesOnlyWhenAsked()
{
    Bar b;
    b.bar->setRoutes({ messages });
    QCOMPARE(b.bar->copyButton()->toolTip(), QStringLiteral("Copy the message"));
    QTest::keyClick(&b.window, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    // The key does nothing until setCopyKey(true); the tooltip names the shortcut only from then
    // on.
    QCOMPARE(b.copies, 0);

    b.bar->setCopyKey(true);
    QCOMPARE(b.bar->copyButton()->toolTip(), QStringLiteral("Copy the message (Ctrl+Shift+C)"));
    QTest::keyClick(&b.window, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(b.copies, 1);
    b.bar->copyButton()->click();
    // The key and the button report through the same callback, so the count goes from 1 to 2.
    QCOMPARE(b.copies, 2);
    QVERIFY(b.sent.isEmpty());
}

void TestSendBar::rewordAndExtra()
{
    Bar b;
    b.bar->setRoutes({ messages, email });
    QCOMPARE(b.bar->rewordButton()->toolTip(), QStringLiteral("Try a different phrasing"));
    b.bar->rewordButton()->click();
    QCOMPARE(b.rewords, 1);
    b.bar->setCanReword(false);
    QVERIFY(!b.shows(b.bar->rewordButton()));

    auto *extra = new QPushButton(QStringLiteral("Not Now"));
    // A QPointer turns null when its object is deleted, so the last check proves that
    // setExtra(nullptr) destroys the old widget at once and doesn't merely remove it from the row.
    QPointer<QPushButton> guard(extra);
    b.bar->setExtra(extra);
    QVERIFY(b.shows(extra));
    // After Reword, before the menu.
    QLayout *row = b.bar->layout();
    QCOMPARE(row->indexOf(extra), row->indexOf(b.bar->rewordButton()) + 1);
    QCOMPARE(row->indexOf(b.bar->moreButton()), row->indexOf(extra) + 1);
    b.bar->setExtra(nullptr);
    QVERIFY(guard.isNull());
}

void TestSendBar::anEditedLineGoesOutInItsRoute()
{
    Contact ana;
    ana.id = 4;
    ana.firstName = QStringLiteral("Ana");
    ana.phone = QStringLiteral("+1 555 0100");
    ana.email = QStringLiteral("ana@example.com");
    const QList<SendRoute> drafted
        = SendRoute::routes(ana, QStringLiteral("Hi Ana"), QString(), std::nullopt);
    // The tests below read index 1, which QList::at() requires to exist.
    QVERIFY(drafted.size() >= 2);
    const SendRoute edited = SendBar::withText(drafted.at(1), ana, QStringLiteral("Hi Ana, lunch?"));
    QCOMPARE(edited.channel, drafted.at(1).channel);
    // The message is percent-encoded inside the link, so the URL is decoded before its text is
    // searched.
    QVERIFY(edited.url.toString(QUrl::FullyDecoded).contains(QStringLiteral("lunch")));

    Contact gone = ana;
    gone.email.clear();
    gone.phone.clear();
    // With neither an address nor a number left there is nothing to build a new link from, so the
    // route comes back unchanged and the text "x" is dropped.
    QCOMPARE(SendBar::withText(drafted.at(1), gone, QStringLiteral("x")), drafted.at(1));
}

VELKA_TEST_WIDGETS_MAIN(TestSendBar)
} // namespace tst_sendbar
#include "tst_sendbar.moc"
