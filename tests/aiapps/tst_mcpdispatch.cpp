// The session's JSON-RPC dispatch: request lines in, reply lines out, with the bad input a peer
// may send. Replies are compared as JSON values, since the order of keys is free.

#include "aiapps/mcpsession.h"
#include "support/eventloop.h"
#include "support/testmain.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QTest>
#include <QTimer>

namespace tst_mcpdispatch {

namespace {

// The fields are key, name, path and signer. The name is the one shown in the "isn't connected"
// sentence.
const CodeIdentity::Client claude { QStringLiteral("team:ABC:com.example.claude"), QStringLiteral("Claude"),
    QStringLiteral("/opt/Claude/claude"), QStringLiteral("Example Inc.") };

// One run of a session's question callback, kept so a test can check afterwards who was asked
// about and under which claimed name.
struct Asked
{
    CodeIdentity::Client client;
    // Empty when the latest "initialize" gave no name as text, or when there has been none yet.
    std::optional<QString> saysItIs;
};

// Runs one line through the session; the reply it gives, once it has given one.
std::optional<QByteArray> answerOf(MCPSession &session, const QByteArray &line)
{
    bool answered = false;
    std::optional<QByteArray> reply;
    session.handle(line, [&](const std::optional<QByteArray> &r) {
        // QVERIFY2 returns from the lambda when it fails, so a second answer marks the test as
        // failed and leaves the first reply in place.
        QVERIFY2(!answered, "answered twice");
        answered = true;
        reply = r;
    });
    // The reply may come inside handle() or later from the event loop; settle() covers both. An
    // empty result can mean that the session chose to send nothing or that it didn't answer, and
    // only the warning tells the two apart.
    if (!settle([&] { return answered; }))
        qWarning("no answer at all");
    return reply;
}

// An object stays an object; anything else comes back as an array, which is empty when the text
// doesn't parse. Comparing the values leaves key order and spacing out of it.
QJsonValue parsed(const QByteArray &text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text);
    return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
}

// Qt Test stores a plain literal streamed into a row as a QString. That suits the peer column, but
// the line and reply columns hold QByteArray, so literals for them go through here.
QByteArray object(const char *json)
{
    return QByteArray(json);
}

} // namespace

// Qt Test runs a slot once for each row that its "_data" slot adds, and rows are independent
// because each run builds its own session.
class TestMcpDispatch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void linesAnswer_data();
    void linesAnswer();
    void replyLinesAreCompactUtf8();
    void idsOfEveryType_data();
    void idsOfEveryType();
    void initializeRemembersTheNameForTheQuestion();
    void refusedPeerIsNeverAsked();
    void disallowedAppIsToldHowToConnect();
    void toolsListIsTheSameEveryTime();
    void catalogueShapes();
    void isToolCall_data();
    void isToolCall();
    void serverVersionFollowsTheApplication();
    void refusalSentences();
    void clientRecordsReadAndWrite();
};

// The peer column picks the session: "allowed" and "denied" are a known app whose question is
// answered yes or no, and "refused" is a session built from a refusal. An empty reply means that
// nothing at all may be sent back.
void TestMcpDispatch::linesAnswer_data()
{
    QTest::addColumn<QString>("peer");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("reply");

    // The id is null even where one could be read from the line, as in the row with trailing
    // garbage, because a line that isn't one whole JSON object is not looked into.
    const QByteArray parseError
        = R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"Parse error"}})";
    // Valid JSON isn't enough: the top level must be an object, so arrays, numbers, texts and null
    // get the same error as broken text.
    QTest::newRow("array") << "allowed" << object("[]") << parseError;
    QTest::newRow("number") << "allowed" << object("42") << parseError;
    QTest::newRow("text") << "allowed" << object(R"("ping")") << parseError;
    QTest::newRow("null") << "allowed" << object("null") << parseError;
    QTest::newRow("not JSON") << "allowed" << object("hello there") << parseError;
    QTest::newRow("cut short") << "allowed" << object(R"({"jsonrpc":"2.0","id":1,"method":"pi)")
                               << parseError;
    QTest::newRow("carriage return only") << "allowed" << object("\r") << parseError;
    // A batch isn't unpacked. The ping inside gets no reply of its own, just one parse error for
    // the whole line.
    QTest::newRow("batch") << "allowed" << object(R"([{"jsonrpc":"2.0","id":1,"method":"ping"}])")
                           << parseError;
    // The bytes ff and fe can't occur in UTF-8. The hex escape ends before the "n" because that
    // isn't a hex digit.
    QTest::newRow("invalid UTF-8 in a text")
        << "allowed" << QByteArray("{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"pi\xff\xfeng\"}")
        << parseError;
    // c0 af spells "/" (2f) in two bytes where one is enough, and UTF-8 allows only the shortest
    // form.
    QTest::newRow("overlong UTF-8") << "allowed" << QByteArray("{\"id\":1,\"method\":\"\xc0\xafping\"}")
                                    << parseError;
    // ed a0 80 decodes to U+D800, half of a surrogate pair, which UTF-8 may not carry.
    QTest::newRow("lone surrogate in UTF-8")
        << "allowed" << QByteArray("{\"id\":1,\"method\":\"\xed\xa0\x80\"}") << parseError;
    // An array is a parse error at any depth. The ten thousand levels check that the parser
    // returns at all and doesn't run out of stack.
    QTest::newRow("nested ten thousand deep")
        << "allowed" << QByteArray(10000, '[') + QByteArray(10000, ']') << parseError;
    QTest::newRow("trailing garbage") << "allowed" << object(R"({"id":1,"method":"ping"} x)") << parseError;

    // Without an id the line is a notification, so it gets no reply even though "ping" is a known
    // method.
    QTest::newRow("notification") << "allowed" << object(R"({"jsonrpc":"2.0","method":"ping"})")
                                  << QByteArray();
    QTest::newRow("initialized notification")
        << "allowed" << object(R"({"jsonrpc":"2.0","method":"notifications/initialized"})") << QByteArray();
    QTest::newRow("response from the peer")
        << "allowed" << object(R"({"jsonrpc":"2.0","id":3,"result":{}})") << QByteArray();
    // An id without a method as text is passed over in silence, just like a response. An empty
    // text, in contrast, is a method and gets the unknown method error.
    QTest::newRow("method not text") << "allowed" << object(R"({"jsonrpc":"2.0","id":3,"method":7})")
                                     << QByteArray();

    QTest::newRow("ping") << "allowed" << object(R"({"jsonrpc":"2.0","id":1,"method":"ping"})")
                          << object(R"({"jsonrpc":"2.0","id":1,"result":{}})");
    // A request may leave "jsonrpc" out; the reply carries it regardless.
    QTest::newRow("ping without jsonrpc") << "allowed" << object(R"({"id":1,"method":"ping"})")
                                          << object(R"({"jsonrpc":"2.0","id":1,"result":{}})");
    // A refused peer can still ping, and params that a method doesn't use aren't checked.
    QTest::newRow("ping with params of another type")
        << "refused" << object(R"({"id":1,"method":"ping","params":[1,2]})")
        << object(R"({"jsonrpc":"2.0","id":1,"result":{}})");
    QTest::newRow("unknown method") << "allowed"
                                    << object(R"({"jsonrpc":"2.0","id":2,"method":"resources/list"})")
                                    << object(R"({"jsonrpc":"2.0","id":2,"error":{"code":-32601,)"
                                              R"("message":"Velka doesn’t know “resources/list”."}})");
    // Method names are matched by exact case, and the message repeats the name as it was sent.
    QTest::newRow("method in other case") << "allowed" << object(R"({"id":2,"method":"Ping"})")
                                          << object(R"({"jsonrpc":"2.0","id":2,"error":{"code":-32601,)"
                                                    R"("message":"Velka doesn’t know “Ping”."}})");
    QTest::newRow("empty method") << "allowed" << object(R"({"id":2,"method":""})")
                                  << object(R"({"jsonrpc":"2.0","id":2,"error":{"code":-32601,)"
                                            R"("message":"Velka doesn’t know “”."}})");

    QTest::newRow("unknown tool") << "allowed"
                                  << object(
                                         R"({"id":5,"method":"tools/call","params":{"name":"send_email"}})")
                                  << object(
                                         R"({"jsonrpc":"2.0","id":5,"error":{"code":-32602,)"
                                         R"("message":"Velka doesn’t have a tool called “send_email”."}})");
    // The tool name is checked before the caller is. A refused peer therefore gets the same error
    // as an allowed one here, and its refusal only for a tool that exists.
    QTest::newRow("unknown tool for a refused peer")
        << "refused" << object(R"({"id":5,"method":"tools/call","params":{"name":"send_email"}})")
        << object(R"({"jsonrpc":"2.0","id":5,"error":{"code":-32602,)"
                  R"("message":"Velka doesn’t have a tool called “send_email”."}})");
    // A missing name and a name that isn't text are both read as an empty name, so they end in the
    // unknown tool error and not in one of their own.
    QTest::newRow("tool call without params")
        << "allowed" << object(R"({"id":5,"method":"tools/call"})")
        << object(R"({"jsonrpc":"2.0","id":5,"error":{"code":-32602,)"
                  R"("message":"Velka doesn’t have a tool called “”."}})");
    QTest::newRow("tool name a number")
        << "allowed" << object(R"({"id":5,"method":"tools/call","params":{"name":3}})")
        << object(R"({"jsonrpc":"2.0","id":5,"error":{"code":-32602,)"
                  R"("message":"Velka doesn’t have a tool called “”."}})");
    QTest::newRow("tool name in other case")
        << "allowed" << object(R"({"id":5,"method":"tools/call","params":{"name":"Find_People"}})")
        << object(R"({"jsonrpc":"2.0","id":5,"error":{"code":-32602,)"
                  R"("message":"Velka doesn’t have a tool called “Find_People”."}})");
    // One MiB of arguments (1 << 20 bytes) changes nothing: the name alone decides, and the error
    // doesn't repeat the arguments.
    QTest::newRow("huge arguments to an unknown tool")
        << "allowed"
        << QByteArray(R"({"id":5,"method":"tools/call","params":{"name":"x","arguments":{"query":")")
            + QByteArray(1 << 20, 'a') + QByteArray(R"("}}})")
        << object(R"({"jsonrpc":"2.0","id":5,"error":{"code":-32602,)"
                  R"("message":"Velka doesn’t have a tool called “x”."}})");

    // Pasted between quotes into the expected JSON below without escaping, which works only as
    // long as the sentence holds no quote, backslash or control character.
    const QByteArray refusal
        = CodeIdentity::Refusal::terminal(QStringLiteral("GNOME Terminal")).sentence().toUtf8();
    // A refusal is a normal result with "isError" set, not a JSON-RPC error, and its text is the
    // sentence meant for the reader.
    QTest::newRow("known tool for a refused peer")
        << "refused" << object(R"({"id":6,"method":"tools/call","params":{"name":"find_people"}})")
        << QByteArray(R"({"jsonrpc":"2.0","id":6,"result":{"content":[{"type":"text","text":")") + refusal
            + QByteArray(R"("}],"isError":true}})");
    QTest::newRow("known tool for an app not allowed")
        << "denied"
        << object(R"({"id":6,"method":"tools/call","params":{"name":"going_cold","arguments":{}}})")
        << object(R"({"jsonrpc":"2.0","id":6,"result":{"content":[{"type":"text","text":)"
                  R"("Claude isn’t connected to Velka. The person using this computer can connect it in )"
                  R"(Velka → Settings → AI Apps."}],"isError":true}})");

    // A supported version is echoed back, and an id of 0 counts as an id. The instructions are
    // escaped by writing them as a one-element array and cutting off the brackets: ["text"]
    // becomes "text".
    QTest::newRow("initialize, a supported older version")
        << "allowed"
        << object(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2025-03-26",)"
                  R"("capabilities":{},"clientInfo":{"name":"claude-ai","version":"0.1.0"}}})")
        << (QByteArray(R"({"jsonrpc":"2.0","id":0,"result":{"protocolVersion":"2025-03-26",)"
                       R"("capabilities":{"tools":{"listChanged":false}},)"
                       R"("serverInfo":{"name":"velka","title":"Velka","version":"1.0"},"instructions":)")
               + QJsonDocument(QJsonArray { MCPSession::instructions() })
                     .toJson(QJsonDocument::Compact)
                     .mid(1)
                     .chopped(1)
               + "}}");
    // The versions include their JSON quotes because they are pasted in as raw JSON. A refused
    // peer's "initialize" still succeeds, with the refusal sentence in place of the usual
    // instructions.
    for (const char *version : { R"("2024-11-05")", R"("2025-06-18")" }) {
        QTest::addRow("initialize %s", version)
            << "refused"
            << QByteArray(R"({"id":"i","method":"initialize","params":{"protocolVersion":)") + version + "}}"
            << (QByteArray(R"({"jsonrpc":"2.0","id":"i","result":{"protocolVersion":)") + version
                   + QByteArray(
                       R"(,"capabilities":{"tools":{"listChanged":false}},)"
                       R"("serverInfo":{"name":"velka","title":"Velka","version":"1.0"},"instructions":")")
                   + refusal + "\"}}");
    }
    // An unknown date, a number, null and a date with a trailing space all fall back to
    // 2025-06-18. The space shows that the version is compared exactly, without trimming.
    for (const char *version : { R"("2099-01-01")", "20250618", "null", R"("2025-06-18 ")" }) {
        QTest::addRow("initialize with version %s", version)
            << "refused"
            << QByteArray(R"({"id":1,"method":"initialize","params":{"protocolVersion":)") + version + "}}"
            << (QByteArray(
                    R"({"jsonrpc":"2.0","id":1,"result":{"protocolVersion":"2025-06-18",)"
                    R"("capabilities":{"tools":{"listChanged":false}},)"
                    R"("serverInfo":{"name":"velka","title":"Velka","version":"1.0"},"instructions":")")
                   + refusal + "\"}}");
    }
    QTest::newRow("initialize without params")
        << "refused" << object(R"({"id":1,"method":"initialize"})")
        << (QByteArray(R"({"jsonrpc":"2.0","id":1,"result":{"protocolVersion":"2025-06-18",)"
                       R"("capabilities":{"tools":{"listChanged":false}},)"
                       R"("serverInfo":{"name":"velka","title":"Velka","version":"1.0"},"instructions":")")
               + refusal + "\"}}");
}

void TestMcpDispatch::linesAnswer()
{
    QFETCH(QString, peer);
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, reply);

    int asked = 0;
    const bool allow = peer == QLatin1String("allowed");
    // Held by pointer because the row decides which constructor is used. It is declared after
    // asked and allow, which the callback refers to, so the session is destroyed before them.
    std::unique_ptr<MCPSession> session;
    if (peer == QLatin1String("refused")) {
        session = std::make_unique<MCPSession>(
            nullptr, CodeIdentity::Refusal::terminal(QStringLiteral("GNOME Terminal")));
    } else {
        // No row lets an allowed app call a known tool, so no tool runs in this test.
        session = std::make_unique<MCPSession>(nullptr, claude,
            [&](const CodeIdentity::Client &, const std::optional<QString> &,
                std::function<void(bool)> decided) {
                ++asked;
                // Decides before the callback returns, so the session must cope with an answer
                // that arrives while it is still asking. A later answer is tested in
                // disallowedAppIsToldHowToConnect().
                decided(allow);
            });
    }
    const std::optional<QByteArray> answer = answerOf(*session, line);
    if (reply.isEmpty()) {
        // No reply means an empty optional. An empty line would fail here, since the peer would
        // still receive something.
        QVERIFY2(!answer, answer ? answer->constData() : "");
        return;
    }
    QVERIFY(answer);
    QVERIFY(answer->endsWith('\n'));
    // The peer splits replies at newlines, so there must be exactly one, at the very end.
    QCOMPARE(answer->count('\n'), 1);
    QCOMPARE(parsed(*answer), parsed(reply));
    if (peer == QLatin1String("refused"))
        QCOMPARE(asked, 0);
}

void TestMcpDispatch::replyLinesAreCompactUtf8()
{
    // The empty callback is enough because neither an unknown method nor "tools/list" asks the
    // question.
    MCPSession session(nullptr, claude, {});
    const std::optional<QByteArray> answer = answerOf(session, R"({"id":"a/b","method":"no/such/method"})");
    QVERIFY(answer);
    // Compared byte for byte, unlike in linesAnswer(). QJsonObject keeps its keys sorted, hence
    // error, id, jsonrpc, and the slashes stay unescaped.
    QCOMPARE(*answer,
        QByteArray(R"({"error":{"code":-32601,"message":"Velka doesn’t know “no/such/method”."},)"
                   R"("id":"a/b","jsonrpc":"2.0"})"
                   "\n"));
    const std::optional<QByteArray> list = answerOf(session, R"({"id":1,"method":"tools/list"})");
    QVERIFY(list);
    QVERIFY(!list->contains("\\/"));
    QVERIFY(!list->contains("\\u"));
    QVERIFY(list->contains("— up to 20"));
    QVERIFY(!list->chopped(1).contains('\n'));
}

void TestMcpDispatch::idsOfEveryType_data()
{
    QTest::addColumn<QByteArray>("id");
    QTest::newRow("integer") << QByteArray("7");
    QTest::newRow("zero") << QByteArray("0");
    QTest::newRow("negative") << QByteArray("-12");
    // This is 2^53 + 1, which a double can't hold: it would come back as 9007199254740992.
    QTest::newRow("large integer") << QByteArray("9007199254740993");
    QTest::newRow("largest 64-bit") << QByteArray("9223372036854775807");
    QTest::newRow("fraction") << QByteArray("1.5");
    QTest::newRow("text") << QByteArray(R"("abc")");
    QTest::newRow("empty text") << QByteArray(R"("")");
    QTest::newRow("text with escapes") << QByteArray(R"("a\"b\\c\u0000/é")");
    // An id that is present but null still makes the line a request that gets a reply, whereas a
    // line with no id gets none.
    QTest::newRow("null") << QByteArray("null");
    QTest::newRow("true") << QByteArray("true");
    QTest::newRow("false") << QByteArray("false");
    QTest::newRow("object") << QByteArray(R"({"a":[1,"x"]})");
    QTest::newRow("array") << QByteArray(R"([1,2])");
}

void TestMcpDispatch::idsOfEveryType()
{
    QFETCH(QByteArray, id);
    MCPSession session(nullptr, claude, {});
    // The id is pasted in as raw JSON, so each row controls its exact spelling.
    const QByteArray request = R"({"jsonrpc":"2.0","method":"ping","id":)" + id + "}";
    const std::optional<QByteArray> answer = answerOf(session, request);
    QVERIFY(answer);
    const QJsonObject sent = QJsonDocument::fromJson(request).object();
    const QJsonObject got = QJsonDocument::fromJson(*answer).object();
    QCOMPARE(got.value(QStringLiteral("id")), sent.value(QStringLiteral("id")));
    QVERIFY(got.contains(QStringLiteral("id")));
    // Integers come back digit for digit.
    if (!id.contains('.') && (id.front() == '-' || std::isdigit(id.front())))
        QVERIFY2(answer->contains(R"("id":)" + id), answer->constData());
}

void TestMcpDispatch::initializeRemembersTheNameForTheQuestion()
{
    QList<Asked> asked;
    MCPSession session(nullptr, claude,
        [&](const CodeIdentity::Client &client, const std::optional<QString> &says,
            std::function<void(bool)> decided) {
            asked.append(Asked { client, says });
            // A no isn't remembered by the session: each of the three tool calls below asks again.
            decided(false);
        });
    QCOMPARE(session.clientSaysItIs(), std::nullopt);
    // Sent three times: before any "initialize", after one that gives a name, and after one that
    // doesn't.
    const QByteArray call = R"({"id":9,"method":"tools/call","params":{"name":"going_cold"}})";

    answerOf(session, call);
    answerOf(session, R"({"id":1,"method":"initialize","params":{"clientInfo":{"name":"claude-ai"}}})");
    QCOMPARE(session.clientSaysItIs(), QStringLiteral("claude-ai"));
    answerOf(session, call);
    // Every "initialize" replaces the name: without one, none is shown.
    answerOf(session, R"({"id":2,"method":"initialize","params":{"clientInfo":{"version":"1"}}})");
    QCOMPARE(session.clientSaysItIs(), std::nullopt);
    answerOf(session, call);
    // A name that isn't text, and a clientInfo that isn't an object, count as no name; neither is
    // an error.
    answerOf(session, R"({"id":3,"method":"initialize","params":{"clientInfo":{"name":42}}})");
    QCOMPARE(session.clientSaysItIs(), std::nullopt);
    answerOf(session, R"({"id":3,"method":"initialize","params":{"clientInfo":"claude"}})");
    QCOMPARE(session.clientSaysItIs(), std::nullopt);

    QCOMPARE(asked.size(), 3);
    QCOMPARE(asked.at(0).saysItIs, std::nullopt);
    QCOMPARE(asked.at(1).saysItIs, QStringLiteral("claude-ai"));
    QCOMPARE(asked.at(2).saysItIs, std::nullopt);
    // The client passed on is the one the session was built with. The claimed name travels beside
    // it and doesn't replace it.
    QCOMPARE(asked.at(1).client, claude);
    // Listing and pinging never ask.
    answerOf(session, R"({"id":4,"method":"tools/list"})");
    answerOf(session, R"({"id":5,"method":"ping"})");
    QCOMPARE(asked.size(), 3);
}

void TestMcpDispatch::refusedPeerIsNeverAsked()
{
    // This constructor takes no callback, so there is nobody to ask. The session has no client,
    // and its refusal sentence becomes the text of the tool result.
    MCPSession session(nullptr, CodeIdentity::Refusal::unknown());
    QCOMPARE(session.client(), std::nullopt);
    QCOMPARE(session.refusal(), CodeIdentity::Refusal::unknown().sentence());
    const std::optional<QByteArray> answer
        = answerOf(session, R"({"id":1,"method":"tools/call","params":{"name":"log_touch","arguments":{}}})");
    QVERIFY(answer);
    const QJsonObject result
        = QJsonDocument::fromJson(*answer).object().value(QStringLiteral("result")).toObject();
    QCOMPARE(result.value(QStringLiteral("isError")), QJsonValue(true));
    QCOMPARE(result.value(QStringLiteral("content")).toArray().at(0).toObject().value(QStringLiteral("text")),
        QJsonValue(CodeIdentity::Refusal::unknown().sentence()));
}

void TestMcpDispatch::disallowedAppIsToldHowToConnect()
{
    // An answer that comes later, from the event loop, still answers the call once.
    MCPSession session(nullptr, claude,
        [&](const CodeIdentity::Client &, const std::optional<QString> &, std::function<void(bool)> decided) {
            // decided is captured by value because the callback's parameter is gone by the time
            // the timer fires.
            QTimer::singleShot(20, [decided] { decided(false); });
        });
    const std::optional<QByteArray> answer
        = answerOf(session, R"({"id":"x","method":"tools/call","params":{"name":"get_person"}})");
    QVERIFY(answer);
    const QJsonObject reply = QJsonDocument::fromJson(*answer).object();
    QCOMPARE(reply.value(QStringLiteral("id")), QJsonValue(QStringLiteral("x")));
    QCOMPARE(reply.value(QStringLiteral("result")).toObject(),
        MCPSession::toolResult(
            QStringLiteral("Claude isn’t connected to Velka. The person using this computer can "
                           "connect it in Velka → Settings → AI Apps."),
            true));

    // A session gone before the answer came never answers.
    bool answered = false;
    // Set after decided() has returned, so once it is true the late decision has really been
    // delivered. The timer's lambda refers to it, so the test has to wait for that before it
    // leaves.
    bool decidedLate = false;
    auto gone = std::make_unique<MCPSession>(nullptr, claude,
        [&](const CodeIdentity::Client &, const std::optional<QString> &, std::function<void(bool)> decided) {
            QTimer::singleShot(20, [decided, &decidedLate] {
                // A yes is the harder case: with the session still there it would go on to run the
                // tool. Calling decided after the session has gone must do nothing.
                decided(true);
                decidedLate = true;
            });
        });
    gone->handle(R"({"id":1,"method":"tools/call","params":{"name":"going_cold"}})",
        [&](const std::optional<QByteArray> &) { answered = true; });
    // No events have run since handle(), so the timer can't have fired yet and the session goes
    // first.
    gone.reset();
    // The decision comes after the session has gone; whatever it set off has run after a flush.
    QVERIFY(settle([&] { return decidedLate; }));
    flushPool();
    QVERIFY(!answered);
}

void TestMcpDispatch::toolsListIsTheSameEveryTime()
{
    MCPSession session(nullptr, claude, {});
    // Both requests use the same id, so the whole reply lines can be compared byte for byte. The
    // second also shows that empty params make no difference.
    const std::optional<QByteArray> first = answerOf(session, R"({"id":1,"method":"tools/list"})");
    const std::optional<QByteArray> second
        = answerOf(session, R"({"id":1,"method":"tools/list","params":{}})");
    QVERIFY(first && second);
    QCOMPARE(*first, *second);
    const QJsonArray tools = QJsonDocument::fromJson(*first)
                                 .object()
                                 .value(QStringLiteral("result"))
                                 .toObject()
                                 .value(QStringLiteral("tools"))
                                 .toArray();
    QStringList names;
    for (const QJsonValue &tool : tools)
        names.append(tool.toObject().value(QStringLiteral("name")).toString());
    // The order is checked too, and catalogueShapes() relies on it when it picks tools by index.
    QCOMPARE(names,
        QStringList({ "find_people", "get_person", "going_cold", "keep_warm_ideas", "who_should_get",
            "log_touch", "suggest_updates" }));
    QCOMPARE(MCPSession::toolNames(), QSet<QString>(names.begin(), names.end()));
}

void TestMcpDispatch::catalogueShapes()
{
    const QJsonArray tools = MCPSession::tools();
    QCOMPARE(tools.size(), 7);
    for (const QJsonValue &value : tools) {
        const QJsonObject tool = value.toObject();
        const QString name = tool.value(QStringLiteral("name")).toString();
        // keys() returns a sorted list, so this demands exactly these four members and fails on an
        // extra one.
        QCOMPARE(tool.keys(), QStringList({ "annotations", "description", "inputSchema", "name" }));
        const QJsonObject schema = tool.value(QStringLiteral("inputSchema")).toObject();
        QCOMPARE(schema.value(QStringLiteral("type")), QJsonValue(QStringLiteral("object")));
        QVERIFY2(schema.value(QStringLiteral("properties")).isObject(), qPrintable(name));
        QVERIFY2(schema.value(QStringLiteral("required")).isArray(), qPrintable(name));
        // Tells the writing tools by name: log_touch and suggest_updates give false, the other
        // five true. A new reading tool with "log" anywhere in its name, such as "catalogue",
        // would be taken for a writing one here.
        const bool reads = !name.contains(QLatin1String("log")) && !name.contains(QLatin1String("suggest"));
        QCOMPARE(tool.value(QStringLiteral("annotations")).toObject(),
            QJsonObject({ { "readOnlyHint", reads }, { "destructiveHint", false },
                { "idempotentHint", reads }, { "openWorldHint", false } }));
    }
    // Indexes follow the order in toolsListIsTheSameEveryTime(): 1 is get_person, 2 going_cold, 3
    // keep_warm_ideas, 4 who_should_get, 5 log_touch and 6 suggest_updates. Moving a tool means
    // changing the numbers below.
    const auto schemaOf = [&](int index) {
        return tools.at(index).toObject().value(QStringLiteral("inputSchema")).toObject();
    };
    // Tools without arguments still carry an empty "properties" object and an empty "required"
    // array instead of leaving them out.
    for (int quiet : { 2, 3 }) {
        QCOMPARE(schemaOf(quiet).value(QStringLiteral("properties")), QJsonValue(QJsonObject()));
        QCOMPARE(schemaOf(quiet).value(QStringLiteral("required")), QJsonValue(QJsonArray()));
    }
    QCOMPARE(schemaOf(1).value(QStringLiteral("properties")).toObject().value(QStringLiteral("person")),
        QJsonValue(MCPSession::personProperty()));
    QCOMPARE(schemaOf(5).value(QStringLiteral("required")), QJsonValue(QJsonArray({ "person", "kind" })));
    QCOMPARE(
        schemaOf(5).value(QStringLiteral("properties")).toObject().value(QStringLiteral("kind")).toObject(),
        QJsonObject({ { "type", "string" },
            { "enum", QJsonArray({ "text", "email", "call", "meeting", "other" }) } }));
    const QJsonObject updates = schemaOf(6)
                                    .value(QStringLiteral("properties"))
                                    .toObject()
                                    .value(QStringLiteral("updates"))
                                    .toObject();
    // isDouble() is true for whole JSON numbers too, so this only rules out a limit written as
    // text.
    QVERIFY(updates.value(QStringLiteral("maxItems")).isDouble());
    QCOMPARE(updates.value(QStringLiteral("maxItems")).toInt(), 25);
    const QJsonObject item = updates.value(QStringLiteral("items")).toObject();
    // Every field of an update is optional, so the schema of an item has no "required" at all.
    QVERIFY(!item.contains(QStringLiteral("required")));
    QCOMPARE(item.value(QStringLiteral("properties")).toObject().keys().size(), 8);
    // The same five kinds as in log_touch but in another order. Arrays compare by position, so the
    // two lists can't be swapped for each other.
    QCOMPARE(item.value(QStringLiteral("properties"))
                 .toObject()
                 .value(QStringLiteral("kind"))
                 .toObject()
                 .value(QStringLiteral("enum")),
        QJsonValue(QJsonArray({ "meeting", "call", "text", "email", "other" })));
    const QJsonObject newPerson
        = item.value(QStringLiteral("properties")).toObject().value(QStringLiteral("new_person")).toObject();
    QCOMPARE(newPerson.value(QStringLiteral("required")), QJsonValue(QJsonArray({ "first_name" })));
    QCOMPARE(newPerson.value(QStringLiteral("properties")).toObject().value(QStringLiteral("first_name")),
        QJsonValue(QJsonObject({ { "type", "string" } })));
    QCOMPARE(schemaOf(4)
                 .value(QStringLiteral("properties"))
                 .toObject()
                 .value(QStringLiteral("tags"))
                 .toObject()
                 .value(QStringLiteral("description")),
        QJsonValue(QStringLiteral("Optional tags to aim at, like \"design\" or \"investor\"")));
}

void TestMcpDispatch::isToolCall_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("toolCall");
    QTest::newRow("call") << QByteArray(R"({"id":1,"method":"tools/call","params":{"name":"x"}})") << true;
    // Only the method counts: a missing id or missing params doesn't change what the line is.
    QTest::newRow("call as a notification") << QByteArray(R"({"method":"tools/call"})") << true;
    QTest::newRow("list") << QByteArray(R"({"id":1,"method":"tools/list"})") << false;
    QTest::newRow("method not text") << QByteArray(R"({"id":1,"method":["tools/call"]})") << false;
    // Batches aren't unpacked here either, which agrees with the parse error that the dispatch
    // gives them.
    QTest::newRow("in a batch") << QByteArray(R"([{"id":1,"method":"tools/call"}])") << false;
    QTest::newRow("not JSON") << QByteArray("tools/call") << false;
    // One bad byte spoils the whole line, even though the method before it is readable.
    QTest::newRow("invalid UTF-8") << QByteArray("{\"method\":\"tools/call\",\"x\":\"\xff\"}") << false;
}

void TestMcpDispatch::isToolCall()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, toolCall);
    QCOMPARE(MCPSession::isToolCall(line), toolCall);
}

void TestMcpDispatch::serverVersionFollowsTheApplication()
{
    // "1.0" stands in while the application has no version set. The "initialize" rows of
    // linesAnswer() expect it, which is why the version is emptied again at the end.
    QCOMPARE(MCPSession::serverVersion(), QStringLiteral("1.0"));
    QCoreApplication::setApplicationVersion(QStringLiteral("2.3.1"));
    QCOMPARE(MCPSession::serverVersion(), QStringLiteral("2.3.1"));
    QCoreApplication::setApplicationVersion(QString());
}

void TestMcpDispatch::refusalSentences()
{
    QCOMPARE(CodeIdentity::Refusal::terminal(QStringLiteral("Terminal")).sentence(),
        QStringLiteral(
            "Velka’s helper was run from Terminal. AI apps launch it themselves — connect the app in "
            "Velka → Settings → AI Apps."));
    // The application's name is part of the refusal, so two terminals differ, while two unknown
    // refusals are equal.
    QVERIFY(CodeIdentity::Refusal::terminal("A") != CodeIdentity::Refusal::terminal("B"));
    QVERIFY(CodeIdentity::Refusal::unknown() == CodeIdentity::Refusal::unknown());
    QVERIFY(CodeIdentity::Refusal::unknown() != CodeIdentity::Refusal::untrustworthy());
    // Only the start of the sentence is fixed here; its ending may change without failing the
    // test.
    QVERIFY(CodeIdentity::Refusal::untrustworthy().sentence().startsWith(
        QStringLiteral("Velka couldn’t vouch for what launched its helper (a shell running")));
}

void TestMcpDispatch::clientRecordsReadAndWrite()
{
    // Has no signer and one key too many. Reading accepts both, and writing drops the extra key
    // and leaves the signer out instead of writing null.
    const QJsonObject noSigner { { "key", "path:/usr/bin/x" }, { "name", "x" }, { "path", "/usr/bin/x" },
        { "extra", 1 } };
    const std::optional<CodeIdentity::Client> read = CodeIdentity::Client::fromJson(noSigner);
    QVERIFY(read);
    QCOMPARE(read->signer, std::nullopt);
    QCOMPARE(read->toJson(),
        QJsonObject({ { "key", "path:/usr/bin/x" }, { "name", "x" }, { "path", "/usr/bin/x" } }));
    QCOMPARE(CodeIdentity::Client::fromJson(claude.toJson()), claude);
    // The path is required and must be text: leaving it out or giving a number makes the whole
    // record unreadable, not just that field.
    QCOMPARE(CodeIdentity::Client::fromJson(QJsonObject({ { "key", "k" }, { "name", "x" } })), std::nullopt);
    QCOMPARE(CodeIdentity::Client::fromJson(QJsonObject({ { "key", "k" }, { "name", "x" }, { "path", 3 } })),
        std::nullopt);
    CodeIdentity::Client unsigned_ = claude;
    unsigned_.signer.reset();
    QVERIFY(unsigned_ != claude);
    // The signer takes part in equality and in the hash, so a client that loses its signer is a
    // different key in a QHash or QSet.
    QVERIFY(qHash(unsigned_) != qHash(claude));
}

VELKA_TEST_GUILESS_MAIN(TestMcpDispatch)
} // namespace tst_mcpdispatch
#include "tst_mcpdispatch.moc"
