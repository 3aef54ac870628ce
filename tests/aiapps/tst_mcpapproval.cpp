/*
 * Checks how MCPApproval decides whether an app gets in: from stored decisions, by asking the
 * user, or by refusing at once. It also covers editing and storing those decisions and the wording
 * of the question. No window is involved: User records a question with its answer callback, and
 * Outcome records what a requester was told. A test hands the asker to the approval before calling
 * approve, then answers through User when it chooses, so the state while a question is open can be
 * checked too. The tests share no state, since they build their own objects.
 */
#include "aiapps/mcpapproval.h"
#include "platform/clock.h"
#include "support/testmain.h"

#include <QSignalSpy>
#include <QTest>

namespace tst_mcpapproval {

namespace {

// The path is fixed and the signer absent, so clients made here differ only by key and name.
CodeIdentity::Client app(const QString &key, const QString &name = QStringLiteral("Cursor"))
{
    return CodeIdentity::Client { key, name, QStringLiteral("/usr/share/cursor/cursor"), std::nullopt };
}

// The user, as far as the approval sees them: every question is kept until
// the test answers it.
struct User
{
    struct Asked
    {
        CodeIdentity::Client client;
        // Empty when the request came without a name the app gives itself.
        std::optional<QString> saysItIs;
        // Held rather than called, which keeps the question open until the test invokes it.
        MCPApproval::Decided answer;
    };
    QList<Asked> asked;

    MCPApproval::Asker asker()
    {
        // The lambda keeps a pointer to this User, so the User must outlive the approval that may
        // call it. The tests declare it before the approval, and locals are destroyed in reverse
        // order.
        return [this](const CodeIdentity::Client &client, const std::optional<QString> &saysItIs,
                   MCPApproval::Decided answer) {
            asked.append({ client, saysItIs, std::move(answer) });
        };
    }
};

struct Outcome
{
    // Three states: empty while undecided, then true or false. A request still waiting can thus be
    // told from a refused one.
    std::optional<bool> allowed;
    MCPApproval::Decided callback()
    {
        // Writes into this very object, so the Outcome must stay in place until its request is
        // decided.
        return [this](bool value) { allowed = value; };
    }
};

} // namespace

class TestMCPApproval : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aStoredDecisionAnswersWithoutAsking_data()
    {
        QTest::addColumn<bool>("othersCanAsk");
        QTest::addColumn<bool>("allowed");
        // A stored yes holds even while other apps may not ask.
        QTest::newRow("allowed, others off") << false << true;
        QTest::newRow("refused, others on") << true << false;
        QTest::newRow("allowed, others on") << true << true;
    }
    void aStoredDecisionAnswersWithoutAsking()
    {
        QFETCH(bool, othersCanAsk);
        QFETCH(bool, allowed);
        User user;
        MCPApproval approval;
        approval.setAsker(user.asker());
        approval.setOthersCanAsk(othersCanAsk);
        approval.setDecisions({ MCPDecision { app(QStringLiteral("k")), allowed } });
        Outcome outcome;
        approval.approve(app(QStringLiteral("k")), std::nullopt, outcome.callback());
        // No event loop runs between approve and this check, so the callback must have been called
        // before approve returned.
        QCOMPARE(outcome.allowed, std::optional(allowed));
        QVERIFY(user.asked.isEmpty());
    }

    void withOthersOffAnUndecidedAppIsRefused()
    {
        User user;
        MCPApproval approval;
        // An asker is set, so the empty list below shows that the question was held back, not that
        // there was nobody to ask. setOthersCanAsk is left out, so this relies on off being the
        // default.
        approval.setAsker(user.asker());
        Outcome outcome;
        approval.approve(app(QStringLiteral("k")), std::nullopt, outcome.callback());
        QCOMPARE(outcome.allowed, std::optional(false));
        QVERIFY(user.asked.isEmpty());
    }

    void twoRequestsShareOneQuestion()
    {
        // Time moves only through advanceSeconds, so both sides of the 30 second limit are reached
        // without waiting.
        FixedClock clock(QDateTime(QDate(2026, 5, 1), QTime(12, 0), Qt::UTC));
        User user;
        MCPApproval approval;
        approval.setAsker(user.asker());
        approval.setOthersCanAsk(true);
        QSignalSpy saved(&approval, &MCPApproval::decisionsChanged);
        Outcome first, second, other;
        approval.approve(app(QStringLiteral("k")), QStringLiteral("cursor-agent"), first.callback());
        // Same key as the open question, so this request joins it. The question keeps the name
        // given by the first request.
        approval.approve(app(QStringLiteral("k")), std::nullopt, second.callback());
        // Another app while the question is open: refused at once, not asked.
        approval.approve(app(QStringLiteral("j"), QStringLiteral("Other")), std::nullopt, other.callback());
        QCOMPARE(other.allowed, std::optional(false));
        QCOMPARE(user.asked.size(), 1);
        QCOMPARE(user.asked.first().saysItIs, std::optional(QStringLiteral("cursor-agent")));
        QVERIFY(!first.allowed && !second.allowed);
        // One answer settles both waiting requests, yet stores one decision and signals once.
        user.asked.first().answer(true);
        QCOMPARE(first.allowed, std::optional(true));
        QCOMPARE(second.allowed, std::optional(true));
        QCOMPARE(approval.decisions(), (QList<MCPDecision> { { app(QStringLiteral("k")), true } }));
        QCOMPARE(saved.size(), 1);

        // The other app again within 30 seconds of the last question: refused;
        // after them: asked.
        clock.advanceSeconds(30);
        Outcome again;
        approval.approve(app(QStringLiteral("j"), QStringLiteral("Other")), std::nullopt, again.callback());
        QCOMPARE(again.allowed, std::optional(false));
        // The clock goes from 12:00:30 to 12:00:31. The 30th second itself still refuses; the next
        // one asks. The earlier refusals stored nothing for this app, or no question would come
        // now.
        clock.advanceSeconds(1);
        Outcome later;
        approval.approve(app(QStringLiteral("j"), QStringLiteral("Other")), std::nullopt, later.callback());
        QCOMPARE(user.asked.size(), 2);
        user.asked.last().answer(false);
        QCOMPARE(later.allowed, std::optional(false));

        // "Don’t Allow" is remembered: no question the next time.
        clock.advanceSeconds(60);
        // With 60 more seconds gone the waiting time is over, so a refusal without a question can
        // only come from the stored decision.
        Outcome remembered;
        approval.approve(
            app(QStringLiteral("j"), QStringLiteral("Other")), std::nullopt, remembered.callback());
        QCOMPARE(remembered.allowed, std::optional(false));
        QCOMPARE(user.asked.size(), 2);
        QCOMPARE(approval.decisions().size(), 2);
    }

    void editsOfTheRememberedApps()
    {
        MCPApproval approval;
        // The key k is stored twice with opposite values, to show how edits treat duplicates.
        approval.setDecisions({ { app(QStringLiteral("k")), true }, { app(QStringLiteral("k")), false },
            { app(QStringLiteral("j")), false } });
        // Attached after setDecisions, so only the edits below are counted.
        QSignalSpy saved(&approval, &MCPApproval::decisionsChanged);
        QVERIFY(approval.anyAllowed());
        // Changes both entries for k, not just the first; otherwise one could go on allowing the
        // app.
        approval.setAllowed(QStringLiteral("k"), false);
        QCOMPARE(approval.decisions()[0].allowed, false);
        QCOMPARE(approval.decisions()[1].allowed, false);
        QVERIFY(!approval.anyAllowed());
        // An unknown key adds no entry and gives no signal, so the count stays at 1.
        approval.setAllowed(QStringLiteral("none"), true);
        QCOMPARE(saved.size(), 1);
        // Both old entries for k give way to a single allowed one at the end of the list.
        approval.allowClients({ app(QStringLiteral("k")) });
        QCOMPARE(approval.decisions(),
            (QList<MCPDecision> { { app(QStringLiteral("j")), false }, { app(QStringLiteral("k")), true } }));
        approval.forget(QStringLiteral("unknown"));
        // allowClients and forget with an unknown key together bring the count from 1 to 3.
        QCOMPARE(saved.size(), 3);
        approval.forgetClients({ app(QStringLiteral("j")), app(QStringLiteral("k")) });
        QVERIFY(approval.decisions().isEmpty());
    }

    void storedForm_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::newRow("empty array") << "[]" << 0;
        // The signer is optional, and the unknown fields x and y don't make the text invalid.
        QTest::newRow("two")
            << R"([{"client":{"key":"a","name":"A","path":"/a"},"allowed":true},)"
               R"({"client":{"key":"b","name":"B","path":"/b","signer":"S","x":1},"allowed":false,"y":2}])"
            << 2;
        // One bad entry voids the whole list: the count is 0, not 1.
        QTest::newRow("one lacks allowed")
            << R"([{"client":{"key":"a","name":"A","path":"/a"},"allowed":true},)"
               R"({"client":{"key":"b","name":"B","path":"/b"}}])"
            << 0;
        QTest::newRow("a client without path")
            << R"([{"client":{"key":"a","name":"A"},"allowed":true}])" << 0;
        // Text is not converted to a boolean.
        QTest::newRow("allowed as text")
            << R"([{"client":{"key":"a","name":"A","path":"/a"},"allowed":"true"}])" << 0;
        QTest::newRow("not JSON") << "nope" << 0;
        QTest::newRow("an object") << "{}" << 0;
    }
    void storedForm()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        const QList<MCPDecision> decisions = MCPApproval::decode(text);
        QCOMPARE(decisions.size(), count);
        // What was decoded must survive being stored and read again, the empty list included.
        QCOMPARE(MCPApproval::decode(QString::fromUtf8(MCPApproval::encode(decisions))), decisions);
        if (count == 2) {
            QVERIFY(!decisions[0].client.signer);
            QCOMPARE(decisions[1].client.signer, std::optional(QStringLiteral("S")));
            // Unknown fields are dropped on reading, so they are gone once the list is written
            // back.
            QVERIFY(!MCPApproval::encode(decisions).contains("\"x\""));
        }
    }

    void theQuestion()
    {
        // U+202E reverses the direction of the text after it and U+200B has no width. Both must
        // vanish from what is shown.
        CodeIdentity::Client client { QStringLiteral("k"), QStringLiteral("Cur\u202Esor\u200B"),
            QStringLiteral("/opt/cursor/cursor"), std::nullopt };
        auto q = MCPApproval::question(client, QStringLiteral("cur\u202Esor\u200B"));
        // What the app says of itself is isolated among Velka's words.
        QCOMPARE(q.message, QStringLiteral("Allow “\u2068Cursor\u2069” to Use Velka?"));
        // The whole text is compared, which also proves that no “It calls itself” sentence
        // appears: once cleaned, the two names differ only in the case of one letter.
        QCOMPARE(q.informative,
            QStringLiteral(
                "NOT SIGNED by a known developer.\n\n\u200E\u2068Cursor\u2069 wants to look up the "
                "people in Velka — their notes, history, and how you met — log touches, and "
                "suggest updates for you to review. What it reads goes to \u2068Cursor\u2069 and "
                "the service behind it. Velka gives it no way to send anything.\n"
                "\u2068/opt/cursor/cursor\u2069\n\nYou can change this in Settings → AI Apps."));
        client.signer = QStringLiteral("Anysphere");
        // This name really differs from the client's, so the sentence about it is added.
        q = MCPApproval::question(client, QStringLiteral("cursor-agent"));
        QVERIFY(q.informative.startsWith(QStringLiteral("Signed by \u2068Anysphere\u2069.\n\n\u200E")));
        QVERIFY(q.informative.contains(
            QStringLiteral("anything. It calls itself “\u2068cursor-agent\u2069”.\n\u2068/opt")));
        // A right-to-left name can't carry the words after it into its own direction, nor turn the
        // paragraph it begins right-to-left.
        client.name = QStringLiteral("\u05D0\u05D1 2");
        q = MCPApproval::question(client, std::nullopt);
        QCOMPARE(q.message, QStringLiteral("Allow “\u2068\u05D0\u05D1 2\u2069” to Use Velka?"));
        QVERIFY(q.informative.contains(QStringLiteral("\n\n\u200E\u2068\u05D0\u05D1 2\u2069 wants")));
    }

    void displayLimits_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("shown");
        QTest::newRow("60 whole") << 60 << QString(60, QLatin1Char('n'));
        // The ellipsis counts towards the limit: 59 letters and the ellipsis make 60.
        QTest::newRow("61 cut") << 61 << QString(59, QLatin1Char('n')) + QStringLiteral("…");
    }
    void displayLimits()
    {
        QFETCH(int, length);
        QFETCH(QString, shown);
        QCOMPARE(MCPApproval::cut(QString(length, QLatin1Char('n')), MCPApproval::nameLimit), shown);
        // Characters are what a reader sees: an accented letter counts once.
        QString accented;
        // A letter and its combining accent take two QChars, so 60 visible characters have a size
        // of 120. Counting QChars would wrongly cut them; only the row with 61 may end in an
        // ellipsis.
        for (int i = 0; i < length; ++i)
            accented += QStringLiteral("e\u0301");
        QCOMPARE(MCPApproval::cut(accented, MCPApproval::nameLimit).size() <= length * 2, true);
        QCOMPARE(
            MCPApproval::cut(accented, MCPApproval::nameLimit).endsWith(QStringLiteral("…")), length > 60);
    }
};

VELKA_TEST_GUILESS_MAIN(TestMCPApproval)
} // namespace tst_mcpapproval
#include "tst_mcpapproval.moc"
