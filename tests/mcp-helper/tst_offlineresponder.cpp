/*
 * Checks the replies given to an AI app over JSON-RPC when Velka itself does not answer. message()
 * picks the text to show from two flags, answer() turns one input line into one reply line or
 * none, and run() does this for a whole stream, from one file descriptor to another, until the
 * input ends. The tables cover the first two on their own; the last test drives run() through real
 * pipes.
 */
#include "mcp-helper/offlineresponder.h"
#include "support/testmain.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <unistd.h>

namespace tst_offlineresponder {

namespace {

const QString notConnected = QStringLiteral(
    "This app isn’t connected to Velka yet. In Velka, open Settings → AI Apps and click Connect.");
const QString couldNotOpen
    = QStringLiteral("Velka couldn’t be opened. Open Velka; AI apps can use it while it’s running.");

// Input that does not parse gives an empty object, so a broken reply fails the comparison instead
// of stopping the test.
QJsonObject parsed(const QByteArray &line)
{
    return QJsonDocument::fromJson(line).object();
}

} // namespace

class TestOfflineResponder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theMessage_data()
    {
        QTest::addColumn<bool>("featureOn");
        QTest::addColumn<bool>("running");
        QTest::addColumn<QString>("message");
        // Only this pair of flags leads to the text about opening Velka; the other three ask the
        // user to connect.
        QTest::newRow("on, not running") << true << false << couldNotOpen;
        QTest::newRow("on, running but not answering") << true << true << notConnected;
        QTest::newRow("off") << false << false << notConnected;
        QTest::newRow("off, running") << false << true << notConnected;
    }
    void theMessage()
    {
        QFETCH(bool, featureOn);
        QFETCH(bool, running);
        QFETCH(QString, message);
        QCOMPARE(OfflineResponder::message(featureOn, running), message);
    }

    void answers_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("reply");
        // Each initialize reply is put together as init, then the version, then initEnd. The id in
        // init is 1, so rows that use it must send id 1.
        const QByteArray init
            = "{\"jsonrpc\":\"2.0\",\"id\":1,\"result\":{\"capabilities\":{\"tools\":{}},\"instructions\":\""
            + notConnected.toUtf8() + "\",\"protocolVersion\":\"";
        const QByteArray initEnd = R"(","serverInfo":{"name":"velka","title":"Velka","version":"1.0"}}})";
        QTest::newRow("initialize, known version") << QByteArray(
            R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2024-11-05"}})")
                                                   << init + "2024-11-05" + initEnd;
        // A known version is echoed back; an unknown one is answered with 2025-06-18, as are
        // missing or malformed params.
        QTest::newRow("initialize, unknown version") << QByteArray(
            R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2099-01-01"}})")
                                                     << init + "2025-06-18" + initEnd;
        QTest::newRow("initialize, no params")
            << QByteArray(R"({"jsonrpc":"2.0","id":1,"method":"initialize"})")
            << init + "2025-06-18" + initEnd;
        QTest::newRow("initialize, params not an object")
            << QByteArray(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":[1]})")
            << init + "2025-06-18" + initEnd;
        QTest::newRow("initialize, version a number") << QByteArray(
            R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":20250618}})")
                                                      << init + "2025-06-18" + initEnd;
        // The carriage return left by a CRLF line end is whitespace to JSON. This request also
        // lacks the "jsonrpc" member and is answered all the same.
        QTest::newRow("initialize with a carriage return")
            << QByteArray("{\"id\":1,\"method\":\"initialize\"}\r") << init + "2025-06-18" + initEnd;
        QTest::newRow("ping") << QByteArray(R"({"jsonrpc":"2.0","id":"abc","method":"ping"})")
                              << QByteArray(R"({"id":"abc","jsonrpc":"2.0","result":{}})");
        QTest::newRow("tools/list") << QByteArray(R"({"jsonrpc":"2.0","id":2,"method":"tools/list"})")
                                    << QByteArray(R"({"id":2,"jsonrpc":"2.0","result":{"tools":[]}})");
        // A failed tool call is an ordinary result with isError set, so the message travels as
        // tool output and not as a protocol error.
        QTest::newRow("tools/call") << QByteArray(
            R"({"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"find_people"}})")
                                    << "{\"id\":3,\"jsonrpc\":\"2.0\",\"result\":{\"content\":[{\"text\":\""
                + notConnected.toUtf8() + R"(","type":"text"}],"isError":true}})";
        // A null id is still an id, so this gets an error reply, unlike the notification below,
        // which has none. In JSON-RPC, -32601 means method not found.
        QTest::newRow("other method, null id")
            << QByteArray(R"({"jsonrpc":"2.0","id":null,"method":"resources/list"})")
            << QByteArray(
                   R"({"error":{"code":-32601,"message":"Velka isn’t answering right now."},"id":null,"jsonrpc":"2.0"})");
        QTest::newRow("notification")
            << QByteArray(R"({"jsonrpc":"2.0","method":"notifications/initialized"})") << QByteArray();
        // It has an id but no method, so it is no request; answering would send a reply to a
        // reply.
        QTest::newRow("a response from the client")
            << QByteArray(R"({"jsonrpc":"2.0","id":5,"result":{}})") << QByteArray();
        QTest::newRow("method not text") << QByteArray(R"({"id":5,"method":7})") << QByteArray();
        QTest::newRow("empty object") << QByteArray("{}") << QByteArray();
        QTest::newRow("empty line") << QByteArray() << QByteArray();
        QTest::newRow("plain text") << QByteArray("hello") << QByteArray();
        // The ping inside would be answered on its own, but a batch gets nothing.
        QTest::newRow("an array") << QByteArray(R"([{"id":1,"method":"ping"}])") << QByteArray();
        QTest::newRow("a bare number") << QByteArray("42") << QByteArray();
        // The byte 0xFF cannot occur in UTF-8, so the line fails as a whole although its structure
        // is sound.
        QTest::newRow("invalid UTF-8") << QByteArray("{\"id\":1,\"method\":\"p\xffing\"}") << QByteArray();
    }
    void answers()
    {
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, reply);
        const auto answer = OfflineResponder::answer(line, notConnected);
        // An empty reply column stands for no answer at all, not for an empty line.
        if (reply.isEmpty()) {
            QVERIFY(!answer);
            return;
        }
        QVERIFY(answer);
        // The output is read line by line, so a reply must end in a line feed and hold no other.
        QVERIFY(answer->endsWith('\n'));
        QCOMPARE(answer->count('\n'), 1);
        // Key order is the writer's business: compare the parsed objects.
        QCOMPARE(parsed(*answer), parsed(reply));
    }

    void theLoopAnswersLineByLine()
    {
        int in[2], out[2];
        QVERIFY(::pipe(in) == 0 && ::pipe(out) == 0);
        const QByteArray input
            = "not json\n\n[1]\n{\"id\":1,\"method\":\"ping\"}\n{\"id\":2,\"method\":\"tools/list\"}";
        // The input is small enough for the pipe's buffer, so it can be written whole before
        // anything reads it.
        QVERIFY(::write(in[1], input.constData(), size_t(input.size())) == input.size());
        ::close(in[1]);
        // run() meets the end of its input because the write end was closed first. Closing out[1]
        // afterwards does the same for the read loop below, which would otherwise wait forever.
        OfflineResponder::run(in[0], out[1], couldNotOpen);
        ::close(out[1]);
        QByteArray written;
        char buffer[4096];
        for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
            written.append(buffer, n);
        const QList<QByteArray> lines = written.split('\n');
        // Two replies, each ending in a line feed, split into three parts with the last one empty.
        // The three lines before the ping add nothing.
        QCOMPARE(lines.size(), 3);
        QCOMPARE(parsed(lines[0]).value(QLatin1String("id")).toInt(), 1);
        // The last line had no line feed and is answered all the same.
        QCOMPARE(parsed(lines[1]).value(QLatin1String("id")).toInt(), 2);
        QCOMPARE(lines[2], QByteArray());
        ::close(in[0]);
        ::close(out[0]);
    }
};

VELKA_TEST_GUILESS_MAIN(TestOfflineResponder)
} // namespace tst_offlineresponder
#include "tst_offlineresponder.moc"
