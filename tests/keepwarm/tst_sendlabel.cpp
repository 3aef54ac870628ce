/*
 * Checks the titles and symbols for sending, copying and rewording, and that they reach real
 * buttons and menu actions. The route tests go from channel to label to icon, so a symbol name
 * without a drawable icon fails as well. The menu tests cover the one label that depends on
 * context: "Again" is added only while waiting, and only to the first route in the list.
 */
#include "keepwarm/views/sendlabel.h"
#include "support/testmain.h"

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace tst_sendlabel {

namespace {
// The link is a parameter because two routes with the same channel and different links have to
// count as different.
SendRoute route(SendRoute::Channel channel, const QString &url)
{
    SendRoute r;
    r.channel = channel;
    r.url = QUrl(url);
    return r;
}
}

class TestSendLabel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void routeLabels_data();
    void routeLabels();
    void copyAndReword();
    void menuLabelsSayAgainOnlyForTheFirstRouteWhileWaiting();
    void labelsGoOnButtonsAndMenus();
};

void TestSendLabel::routeLabels_data()
{
    QTest::addColumn<SendRoute::Channel>("channel");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("symbol");
    QTest::newRow("messages") << SendRoute::Channel::messages << "Text Message"
                              << "message";
    QTest::newRow("email") << SendRoute::Channel::email << "Email"
                           << "envelope";
    QTest::newRow("whatsApp") << SendRoute::Channel::whatsApp << "WhatsApp"
                              << "bubble.left.and.bubble.right";
    QTest::newRow("signal") << SendRoute::Channel::signal << "Signal"
                            << "lock.shield";
    QTest::newRow("linkedIn") << SendRoute::Channel::linkedIn << "LinkedIn"
                              << "briefcase";
}

void TestSendLabel::routeLabels()
{
    QFETCH(SendRoute::Channel, channel);
    QFETCH(QString, title);
    QFETCH(QString, symbol);
    const SendLabel label = routeLabel(route(channel, QStringLiteral("x:1")));
    QCOMPARE(label.title, title);
    QCOMPARE(label.symbol, symbol);
    // A matching name isn't enough: the symbol also has to resolve to an icon.
    QVERIFY(!routeIcon(symbol).isNull());
}

void TestSendLabel::copyAndReword()
{
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE(copyMessageLabel(QStringLiteral("Copy")), (SendLabel { "Copy", "doc.on.doc" }));
    QCOMPARE(copyMessageLabel(QStringLiteral("Copy Message")), (SendLabel { "Copy Message", "doc.on.doc" }));
    QCOMPARE(rewordLabel(), (SendLabel { "Reword", "arrow.triangle.2.circlepath" }));
}

void TestSendLabel::menuLabelsSayAgainOnlyForTheFirstRouteWhileWaiting()
{
    const SendRoute messages = route(SendRoute::Channel::messages, QStringLiteral("sms:+15550100"));
    const SendRoute email = route(SendRoute::Channel::email, QStringLiteral("mailto:ana@example.com"));
    const QList<SendRoute> routes { messages, email };

    // Only the title changes while waiting; the symbol stays the one for the channel.
    QCOMPARE(sendMenuLabel(messages, routes, true).title, QStringLiteral("Text Message Again"));
    QCOMPARE(sendMenuLabel(messages, routes, true).symbol, QStringLiteral("message"));
    QCOMPARE(sendMenuLabel(email, routes, true).title, QStringLiteral("Email"));
    QCOMPARE(sendMenuLabel(messages, routes, false).title, QStringLiteral("Text Message"));
    // The same channel with another link is another route: no "Again".
    const SendRoute otherMessages = route(SendRoute::Channel::messages, QStringLiteral("sms:+15550199"));
    QCOMPARE(sendMenuLabel(otherMessages, routes, true).title, QStringLiteral("Text Message"));
    // An empty list has no first route to match, so the plain title is used even while waiting.
    QCOMPARE(sendMenuLabel(messages, {}, true).title, QStringLiteral("Text Message"));
}

void TestSendLabel::labelsGoOnButtonsAndMenus()
{
    QPushButton button;
    applyLabel(&button, rewordLabel());
    QCOMPARE(button.text(), QStringLiteral("Reword"));
    QVERIFY(!button.icon().isNull());
    QMenu menu;
    // This overload takes the channel directly, so a label can be made without a route or a link.
    QAction *action = addLabelAction(&menu, routeLabel(SendRoute::Channel::signal));
    QCOMPARE(action->text(), QStringLiteral("Signal"));
    QVERIFY(!action->icon().isNull());
}

VELKA_TEST_WIDGETS_MAIN(TestSendLabel)
} // namespace tst_sendlabel
#include "tst_sendlabel.moc"
