/*
 * Checks the wording and the rules of HandoffQuestion as plain values, without widgets. prompt()
 * and row() turn a hand-off into titles, labels, help texts and flags for the two ways of asking,
 * and msecsUntilReady() gives the time "Yes" still has to wait. The key table and the waiting
 * times are data-driven, so a new case is a new row.
 */
#include "history/handoffquestion.h"
#include "support/testmain.h"

#include <QTest>

namespace tst_handoffquestion {

namespace {

const QDateTime start(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC);

Handoffs::Handoff handoff()
{
    Handoffs::Handoff h;
    h.id = QUuid::createUuid();
    h.contactIds = { 7 };
    // The ampersand is there on purpose: the words have to come back with it unchanged, neither
    // doubled nor dropped.
    h.names = QStringLiteral("Ana & Bo");
    h.subject = QStringLiteral("A check-in");
    h.detail = QStringLiteral("Written in Messages.");
    h.at = start;
    return h;
}

} // namespace

class TestHandoffQuestion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void yesHelpNamesTheKeyOnlyWhenOneIsMeant_data();
    void yesHelpNamesTheKeyOnlyWhenOneIsMeant();
    void promptWords();
    void onlyALeadingPromptSpeaks();
    void rowWords();
    void yesWaitsASecondFromTheHandoff_data();
    void yesWaitsASecondFromTheHandoff();
};

void TestHandoffQuestion::yesHelpNamesTheKeyOnlyWhenOneIsMeant_data()
{
    QTest::addColumn<bool>("leads");
    QTest::addColumn<bool>("shortcut");
    QTest::addColumn<bool>("compact");
    QTest::addColumn<QString>("help");
    QTest::addColumn<bool>("binds");
    const QString keys = QStringLiteral("It went: log it (Ctrl+Return). Ctrl+Z takes it back.");
    const QString plainKey = QStringLiteral("It went: log it (Return). Ctrl+Z takes it back.");
    const QString none = QStringLiteral("It went: log it. Ctrl+Z takes it back.");
    // The rows follow one rule. A prompt that doesn't lead names no key. A leading one names
    // Ctrl+Return if it has the shortcut, else plain Return if it is compact, else nothing. So
    // with both shortcut and compact the shortcut wins.
    QTest::newRow("leads, shortcut") << true << true << false << keys << true;
    QTest::newRow("leads, shortcut, compact") << true << true << true << keys << true;
    // Return is named here but not bound: the help text and bindsShortcut are separate answers,
    // and binding needs both leading and the shortcut.
    QTest::newRow("leads, compact, no shortcut") << true << false << true << plainKey << false;
    QTest::newRow("leads alone") << true << false << false << none << false;
    QTest::newRow("follows, shortcut") << false << true << false << none << false;
    QTest::newRow("follows, compact") << false << false << true << none << false;
    QTest::newRow("follows, everything") << false << true << true << none << false;
}

void TestHandoffQuestion::yesHelpNamesTheKeyOnlyWhenOneIsMeant()
{
    QFETCH(bool, leads);
    QFETCH(bool, shortcut);
    QFETCH(bool, compact);
    QFETCH(QString, help);
    QFETCH(bool, binds);
    // The empty braces take the default key names, which give the "Ctrl+" texts in the table.
    const HandoffQuestion q = HandoffQuestion::prompt(handoff(), leads, compact, shortcut, {});
    QCOMPARE(q.yesHelp, help);
    QCOMPARE(q.bindsShortcut, binds);
    QCOMPARE(q.prominent, leads);
    // The second line is empty exactly when the prompt is compact, whatever the other flags are.
    QCOMPARE(q.detailLine.isEmpty(), compact);
}

void TestHandoffQuestion::promptWords()
{
    HandoffQuestion::Keys keys;
    // Replaces just the undo key, so that "Meta+Z" in the help shows the name is taken from Keys
    // and not written into the sentence.
    keys.undo = QStringLiteral("Meta+Z");
    const HandoffQuestion q = HandoffQuestion::prompt(handoff(), true, false, false, keys);
    QCOMPARE(q.title, QStringLiteral("Sent to Ana & Bo?"));
    QCOMPARE(q.detailLine, QStringLiteral("Written in Messages. Nothing’s logged until you say it went."));
    QCOMPARE(q.yesLabel, QStringLiteral("Yes, sent to Ana & Bo"));
    QCOMPARE(q.yesHelp, QStringLiteral("It went: log it. Meta+Z takes it back."));
    QCOMPARE(q.notYetLabel, QStringLiteral("Not sent to Ana & Bo yet"));
    QCOMPARE(q.notYetHelp, QStringLiteral("Nothing is logged. Send it whenever you’re ready."));
    QVERIFY(q.subject.isEmpty());
    QCOMPARE(
        HandoffQuestion::waitHint(false), QStringLiteral("Ready in a moment, once the app has come forward"));
    QCOMPARE(HandoffQuestion::waitHint(true), QString());
}

void TestHandoffQuestion::onlyALeadingPromptSpeaks()
{
    // Compact and the shortcut are both on here and don't silence the prompt. The next check has
    // the shortcut without leading and expects no words.
    QCOMPARE(HandoffQuestion::prompt(handoff(), true, true, true, {}).announcement,
        QStringLiteral("Sent to Ana & Bo? Yes or Not Yet."));
    QCOMPARE(HandoffQuestion::prompt(handoff(), false, false, true, {}).announcement, QString());
}

void TestHandoffQuestion::rowWords()
{
    // A row differs from a prompt in what it leaves out: it has the subject but no second line,
    // says nothing aloud, isn't prominent and binds no key.
    const HandoffQuestion q = HandoffQuestion::row(handoff(), {});
    QCOMPARE(q.title, QStringLiteral("Sent to Ana & Bo?"));
    QCOMPARE(q.subject, QStringLiteral("A check-in"));
    QCOMPARE(q.yesLabel, QStringLiteral("Yes, sent to Ana & Bo"));
    QCOMPARE(q.yesHelp, QStringLiteral("It went: log it. Ctrl+Z takes it back."));
    QCOMPARE(q.notYetLabel, QStringLiteral("Not sent to Ana & Bo yet"));
    QCOMPARE(q.notYetHelp, QStringLiteral("Nothing is logged"));
    QVERIFY(q.detailLine.isEmpty());
    QVERIFY(q.announcement.isEmpty());
    QVERIFY(!q.prominent);
    QVERIFY(!q.bindsShortcut);
}

void TestHandoffQuestion::yesWaitsASecondFromTheHandoff_data()
{
    QTest::addColumn<qint64>("sinceHandoff");
    QTest::addColumn<qint64>("wait");
    // The wait is 1000 ms less the time since the hand-off, and not below 0: 300 ms ago leaves
    // 700, and a minute ago leaves 0 and not a negative number. For a hand-off 5 s ahead, 1000 +
    // 5000 gives 6000.
    QTest::newRow("just now") << qint64(0) << qint64(1000);
    QTest::newRow("0.3 s ago") << qint64(300) << qint64(700);
    QTest::newRow("exactly a second") << qint64(1000) << qint64(0);
    QTest::newRow("a minute ago") << qint64(60000) << qint64(0);
    // The clock was set back: the hand-off lies ahead, and "Yes" waits until a second after it.
    QTest::newRow("dated 5 s ahead") << qint64(-5000) << qint64(6000);
}

void TestHandoffQuestion::yesWaitsASecondFromTheHandoff()
{
    QFETCH(qint64, sinceHandoff);
    QFETCH(qint64, wait);
    // Takes the hand-off's time first and the present second; a negative sinceHandoff puts the
    // present before the hand-off.
    QCOMPARE(HandoffQuestion::msecsUntilReady(start, start.addMSecs(sinceHandoff)), wait);
}

VELKA_TEST_GUILESS_MAIN(TestHandoffQuestion)
} // namespace tst_handoffquestion
#include "tst_handoffquestion.moc"
