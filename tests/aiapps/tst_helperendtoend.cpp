/*
 * Runs the real velka-mcp helper as a child process and exchanges JSON-RPC lines with it over
 * standard input and output, while an MCPListener on this same thread answers. A test with a
 * listener builds a HistoryFixture, then the listener through listen(), and then starts the helper
 * through the sandbox. Replies from the listener arrive only while the event loop turns, so
 * nextReply() and finish() pump events instead of blocking. The sandbox and the list of identities
 * are shared by the tests, and init() clears what one test could leave for the next. The offline
 * cases start no listener and check the answers the helper gives by itself.
 */
#include "../history/historytesting.h"
#include "aiapps/launchvetting.h"
#include "aiapps/mcplistener.h"
#include "aiapps/mcpsessionlines.h"
#include "aiapps/peerprocess.h"
#include "helpertesting.h"
#include "support/testmain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace tst_helperendtoend {

namespace {

// Compact JSON contains no raw line break, since those inside strings are escaped, so the newline
// added at the end marks exactly one message. Empty params are still sent: request(2,
// "tools/list") gives {"id":2,"jsonrpc":"2.0","method":"tools/list","params":{}} and a newline.
QByteArray request(int id, const char *method, const QJsonObject &params = {})
{
    return QJsonDocument(
               QJsonObject { { QStringLiteral("jsonrpc"), QStringLiteral("2.0") },
                   { QStringLiteral("id"), id }, { QStringLiteral("method"), QString::fromLatin1(method) },
                   { QStringLiteral("params"), params } })
               .toJson(QJsonDocument::Compact)
        + '\n';
}

// The next reply line from the helper's output, reading while the event loop
// turns (the listener lives on this thread).
QJsonObject nextReply(QProcess &helper, int timeoutMs = 10000)
{
    // A blocking wait such as waitForReadyRead() would not turn this thread's event loop, so the
    // listener could not answer and the wait would run to its limit.
    QDeadlineTimer deadline(timeoutMs);
    // A full line, the deadline or the helper's exit ends the wait; the check for the exit keeps a
    // helper that died early from costing the whole ten seconds.
    while (!helper.canReadLine() && !deadline.hasExpired() && helper.state() != QProcess::NotRunning)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Checked again because a line may have arrived together with the exit. The empty object
    // returned otherwise reaches the callers as missing fields, which their comparisons report.
    if (!helper.canReadLine())
        return {};
    return QJsonDocument::fromJson(helper.readLine()).object();
}

// Ends the helper the way an app does, by closing its input, and pumps events so that the listener
// can deal with the closing connection. It returns after ten seconds even if the helper still
// runs, so callers that care check the exit code themselves.
void finish(QProcess &helper)
{
    helper.closeWriteChannel();
    QDeadlineTimer deadline(10000);
    while (helper.state() != QProcess::NotRunning && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace

// One object serves all test functions, so m_root and what initTestCase() puts into it last for
// the whole run and are removed when the object is destroyed.
class TestHelperEndToEnd : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Holds nothing useful until initTestCase() fills it. Its dataFolder goes to the listener and
    // holds the mcp.on marker, and its helper is the path that the listener is told is the
    // installed one.
    HelperSandbox m_box;
    // One entry for each time the approval asked the user, in order; an empty list means that no
    // question was put.
    QList<MCPListener::Identity> m_identities;

    // A listener over a real store, serving real sessions; the user allows
    // every app that asks.
    std::unique_ptr<MCPListener> listen(HistoryFixture &fixture)
    {
        auto listener = std::make_unique<MCPListener>(m_box.dataFolder, InstalledHelper::at(m_box.helper));
        // The fixture keeps ownership of the store, so it has to outlive the listener. The tests
        // declare the fixture first, and locals are destroyed in reverse order.
        listener->serveSessions(fixture.store.get(), {});
        listener->approval().setOthersCanAsk(true);
        // Each question is recorded before it is answered, and the answer is given within the
        // call, so no test has to wait for a user.
        listener->approval().setAsker([this](const CodeIdentity::Client &client,
                                          const std::optional<QString> &, MCPApproval::Decided answer) {
            m_identities.append(client);
            answer(true);
        });
        // Listening starts last, so the store, the approval setting and the asker are in place
        // before a first connection can come in.
        listener->listen();
        return listener;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A skip in initTestCase() skips every test function of the class.
        if (!HelperSandbox::available())
            QSKIP("giving the helper a home folder of its own takes root");
        m_box = HelperSandbox::make(m_root.path(), QStringLiteral(VELKA_BIN_DIR "/velka-mcp"));
        QVERIFY(QFileInfo(m_box.helper).isExecutable());
    }

    // QTest calls this before each test function and each data row, so a marker written by one row
    // of offlineAnswers() is gone before the next.
    void init()
    {
        m_identities.clear();
        QFile::remove(m_box.dataFolder + QStringLiteral("/mcp.on"));
    }

    // Walks through one whole session in the order MCP asks for: initialize, the initialized
    // notification, the tool list, a tool call, and then the end of the input.
    void anAppTalksToVelkaThroughTheHelper()
    {
        HistoryFixture fixture;
        // Two people, so that the search below has one to find and one to leave out.
        fixture.add(QStringLiteral("Ada"), QStringLiteral("Lovelace"));
        fixture.add(QStringLiteral("Alan"), QStringLiteral("Turing"));
        auto listener = listen(fixture);
        QProcess helper;
        m_box.start(helper, m_box.helper);
        QVERIFY(helper.waitForStarted());

        helper.write(request(1, "initialize",
            { { QStringLiteral("protocolVersion"), QStringLiteral("2025-03-26") },
                { QStringLiteral("clientInfo"),
                    QJsonObject { { QStringLiteral("name"), QStringLiteral("test") } } } }));
        const QJsonObject initialized = nextReply(helper).value(QLatin1String("result")).toObject();
        QCOMPARE(
            initialized.value(QLatin1String("protocolVersion")).toString(), QStringLiteral("2025-03-26"));
        // This text shows that a session of the listener answered; when the helper answers by
        // itself, this field carries another sentence, as the offline tests show.
        QCOMPARE(initialized.value(QLatin1String("instructions")).toString(), MCPSession::instructions());
        // The app that launched the helper is this test program.
        const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
        // The app goes by the file name of its executable, not by the name "test" that it gave for
        // itself in clientInfo.
        QCOMPARE(listener->connected(), QStringList { QFileInfo(self).fileName() });

        // A notification has no id and gets no reply, so nothing is read here. A stray reply would
        // be taken for the answer to request 2 and fail the id check below.
        helper.write(R"({"jsonrpc":"2.0","method":"notifications/initialized"})"
                     "\n");
        helper.write(request(2, "tools/list"));
        const QJsonObject tools = nextReply(helper);
        QCOMPARE(tools.value(QLatin1String("id")).toInt(), 2);
        QCOMPARE(tools.value(QLatin1String("result")).toObject().value(QLatin1String("tools")).toArray(),
            MCPSession::tools());

        // The query is in lower case while the stored name is Ada, so the search must ignore case.
        helper.write(request(3, "tools/call",
            { { QStringLiteral("name"), QStringLiteral("find_people") },
                { QStringLiteral("arguments"),
                    QJsonObject { { QStringLiteral("query"), QStringLiteral("ada") } } } }));
        const QJsonObject found = nextReply(helper).value(QLatin1String("result")).toObject();
        QCOMPARE(found.value(QLatin1String("isError")).toBool(), false);
        const QString text = found.value(QLatin1String("content"))
                                 .toArray()
                                 .first()
                                 .toObject()
                                 .value(QLatin1String("text"))
                                 .toString();
        QVERIFY2(text.contains(QStringLiteral("Ada Lovelace")), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("Turing")));
        QVERIFY(found.contains(QLatin1String("structuredContent")));

        // The user was asked once, about this test program.
        QCOMPARE(m_identities.size(), 1);
        QCOMPARE(std::get<CodeIdentity::Client>(m_identities.first()).path, self);
        QCOMPARE(listener->activity()->name, QFileInfo(self).fileName());

        finish(helper);
        QCOMPARE(helper.exitStatus(), QProcess::NormalExit);
        QCOMPARE(helper.exitCode(), 0);
        // The listener notices the closed connection only while events are processed, so the count
        // may drop a little after the helper's exit.
        QTRY_COMPARE(listener->connectionCount(), 0);
    }

    void aCopyOfTheHelperElsewhereIsTurnedAway()
    {
        HistoryFixture fixture;
        auto listener = listen(fixture);
        const QString other = m_root.filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(other));
        const QString copy = other + QStringLiteral("/velka-mcp");
        // QFile::copy() carries the permissions over, so the copy can be run. It has the same
        // bytes as the installed helper, and only its path sets it apart.
        QVERIFY(QFile::copy(m_box.helper, copy));
        QProcess helper;
        m_box.start(helper, copy);
        QVERIFY(helper.waitForStarted());
        helper.write(request(1, "initialize"));
        finish(helper);
        QCOMPARE(helper.exitCode(), 0);
        // The socket ended without a byte: no answer, no session.
        QCOMPARE(helper.readAllStandardOutput(), QByteArray());
        // Compared once and not retried: by the time the copy has exited, nothing of it may be
        // left in the listener.
        QCOMPARE(listener->connectionCount(), 0);
        QCOMPARE(listener->tracing(), 0);
    }

    // The end of input must not cut off a call already sent: the helper has to pass it on, wait
    // for the answer, print it, and only then exit.
    void anAnswerOwedWhenTheAppClosesItsInputStillArrives()
    {
        HistoryFixture fixture;
        const Contact ada = fixture.add(QStringLiteral("Ada"), QStringLiteral("Lovelace"));
        auto listener = listen(fixture);
        QProcess helper;
        m_box.start(helper, m_box.helper);
        QVERIFY(helper.waitForStarted());
        helper.write(request(1, "initialize"));
        // Waiting for this reply finishes the handshake first, so the early close below can affect
        // only the tool call.
        QVERIFY(nextReply(helper).contains(QLatin1String("result")));
        // The app sends its last call and closes its end at once.
        helper.write(request(2, "tools/call",
            { { QStringLiteral("name"), QStringLiteral("log_touch") },
                { QStringLiteral("arguments"),
                    QJsonObject { { QStringLiteral("person"), QStringLiteral("Ada Lovelace") },
                        { QStringLiteral("kind"), QStringLiteral("call") } } } }));
        // QProcess closes the channel once the bytes still waiting have been written, so the
        // request above reaches the helper whole.
        helper.closeWriteChannel();
        const QJsonObject logged = nextReply(helper);
        QCOMPARE(logged.value(QLatin1String("id")).toInt(), 2);
        const QJsonObject result = logged.value(QLatin1String("result")).toObject();
        QCOMPARE(result.value(QLatin1String("isError")).toBool(), false);
        QVERIFY2(result.value(QLatin1String("content"))
                     .toArray()
                     .first()
                     .toObject()
                     .value(QLatin1String("text"))
                     .toString()
                     .startsWith(QStringLiteral("Logged a call with Ada Lovelace")),
            QJsonDocument(logged).toJson().constData());
        // The reply alone doesn't prove that the touch was stored, so the store must also show
        // exactly one entry for this contact.
        QTRY_COMPARE(fixture.store->network()->historyByContact.value(*ada.id).size(), 1);
        finish(helper);
        QCOMPARE(helper.exitCode(), 0);
        QTRY_COMPARE(listener->connectionCount(), 0);
    }

    void anAppThatLeftBeforeItWasKnownIsToldItWentAway()
    {
        HistoryFixture fixture;
        auto listener = listen(fixture);
        // The listener looks up the app only once the app has closed its end of the helper's input.
        listener->setIdentifier([](const CodeIdentity::HelperPeer &peer) {
            QDeadlineTimer deadline(10000);
            while (peer.input && !deadline.hasExpired()) {
                const PeerProcess::Holders found = PeerProcess::holders({ *peer.input });
                // Both lists count, so the wait goes on while either one names a process other
                // than the helper.
                QList<qint64> others = found.holding + found.hidden;
                // The helper holds its own input as long as it runs, so the list would never
                // become empty with it. For example, with helper 501 and app 500, the list 500,
                // 501 shrinks to 500 and the wait goes on; 501 alone shrinks to nothing and ends
                // it.
                others.removeAll(peer.pid);
                if (others.isEmpty())
                    break;
                QThread::msleep(5);
            }
            // The real lookup still decides, so the refusal checked below comes from identify()
            // and not from this lambda.
            return CodeIdentity::identify(peer);
        });
        QProcess helper;
        m_box.start(helper, m_box.helper);
        QVERIFY(helper.waitForStarted());
        // The app writes its request and closes its end before any answer.
        helper.write(request(1, "initialize"));
        helper.closeWriteChannel();
        const QJsonObject initialized = nextReply(helper).value(QLatin1String("result")).toObject();
        // A refusal arrives as an ordinary initialize result, with its sentence in place of the
        // usual instructions.
        QCOMPARE(initialized.value(QLatin1String("instructions")).toString(),
            CodeIdentity::Refusal::gone().sentence());
        // An app that couldn't be identified must not lead to a question to the user.
        QVERIFY(m_identities.isEmpty());
        finish(helper);
    }

    // The copy in aCopyOfTheHelperElsewhereIsTurnedAway() ends without any output; this one has to
    // explain itself in a proper reply.
    void aCopyOfTheHelperSaysItIsNotTheInstalledOne()
    {
        HistoryFixture fixture;
        auto listener = listen(fixture);
        // AI apps are switched on and Velka runs, but this copy has no Velka beside it.
        QFile on(m_box.dataFolder + QStringLiteral("/mcp.on"));
        // Opening for writing creates the marker, and nothing is written to it: the file only has
        // to exist.
        QVERIFY(on.open(QIODevice::WriteOnly));
        const QString other = m_root.filePath(QStringLiteral("copied"));
        QVERIFY(QDir().mkpath(other));
        const QString copy = other + QStringLiteral("/velka-mcp");
        QVERIFY(QFile::copy(m_box.helper, copy));
        QProcess helper;
        // The last argument is the one that offlineAnswers() passes as velkaRuns.
        m_box.start(helper, copy, false);
        QVERIFY(helper.waitForStarted());
        helper.write(request(1, "initialize"));
        QCOMPARE(nextReply(helper)
                     .value(QLatin1String("result"))
                     .toObject()
                     .value(QLatin1String("instructions"))
                     .toString(),
            QStringLiteral(
                "This copy of velka-mcp isn’t the one installed with Velka, so Velka won’t answer "
                "it. In Velka, open Settings → AI Apps and click Connect to use the installed one."));
        finish(helper);
        QCOMPARE(helper.exitCode(), 0);
        QCOMPARE(listener->connectionCount(), 0);
    }

    // Connections that never answer Velka's challenge hold every place for a while: a helper that
    // comes meanwhile says Velka is busy, and once their time is up their places are free again.
    void idleConnectionsMakeVelkaBusyUntilTheirTimeIsUp()
    {
        HistoryFixture fixture;
        auto listener = listen(fixture);
        // This limit has to outlast the filling of all places and the busy helper's request, and
        // still run out within the ten seconds allowed further down.
        listener->setGreetingTime(2000);
        QList<int> idle;
        for (int i = 0; i < MCPListener::peerLimit; ++i) {
            // Connects to the socket directly, without a helper, and then sends nothing.
            // SOCK_CLOEXEC keeps these descriptors out of the helpers started below, which would
            // otherwise inherit them.
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un address {};
            address.sun_family = AF_UNIX;
            const QByteArray path = QFile::encodeName(listener->socketPath());
            // The zeroed address supplies the null byte after the path, which isn't copied here;
            // on Linux that leaves room for a path of at most 107 bytes.
            std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
            QCOMPARE(::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
            idle.append(fd);
        }
        // connect() returns once the kernel has queued a connection, before the listener has taken
        // it. A helper started earlier than this could still find a free place.
        QTRY_COMPARE(listener->tracing(), MCPListener::peerLimit);

        QProcess busy;
        m_box.start(busy, m_box.helper);
        QVERIFY(busy.waitForStarted());
        busy.write(request(1, "initialize"));
        QCOMPARE(nextReply(busy)
                     .value(QLatin1String("result"))
                     .toObject()
                     .value(QLatin1String("instructions"))
                     .toString(),
            QStringLiteral("Velka is busy with other connections right now. Try again in a moment."));
        finish(busy);
        // Neither the silent connections nor the helper that was turned away may get as far as a
        // question to the user.
        QVERIFY(m_identities.isEmpty());

        // The descriptors in idle are still open on this side, so the count can fall only because
        // the listener itself drops the connections.
        QTRY_COMPARE_WITH_TIMEOUT(listener->tracing(), 0, 10000);
        QProcess helper;
        m_box.start(helper, m_box.helper);
        QVERIFY(helper.waitForStarted());
        helper.write(request(2, "initialize"));
        QCOMPARE(nextReply(helper)
                     .value(QLatin1String("result"))
                     .toObject()
                     .value(QLatin1String("instructions"))
                     .toString(),
            MCPSession::instructions());
        QCOMPARE(listener->connected().size(), 1);
        finish(helper);
        for (const int fd : std::as_const(idle))
            ::close(fd);
    }

    // The first two rows expect the same sentence; only a marker together with a Velka that can't
    // run leads to the other one.
    void offlineAnswers_data()
    {
        QTest::addColumn<bool>("marker");
        QTest::addColumn<bool>("velkaRuns");
        QTest::addColumn<QString>("message");
        const QString notConnected = QStringLiteral(
            "This app isn’t connected to Velka yet. In Velka, open Settings → AI Apps and click Connect.");
        QTest::newRow("switched off") << false << true << notConnected;
        QTest::newRow("switched on, Velka runs but doesn't listen") << true << true << notConnected;
        QTest::newRow("switched on, Velka can't be started")
            << true << false
            << QStringLiteral("Velka couldn’t be opened. Open Velka; AI apps can use it while it’s running.");
    }
    void offlineAnswers()
    {
        QFETCH(bool, marker);
        QFETCH(bool, velkaRuns);
        QFETCH(QString, message);
        // Rows without a marker need no step here, since init() has already removed one left by an
        // earlier row.
        if (marker) {
            QFile on(m_box.dataFolder + QStringLiteral("/mcp.on"));
            QVERIFY(on.open(QIODevice::WriteOnly));
        }
        // No listener: there is no socket. With velkaRuns the Velka beside the
        // helper is this running test program; otherwise a file that can't run.
        QProcess helper;
        m_box.start(helper, m_box.helper, velkaRuns);
        QVERIFY(helper.waitForStarted());
        helper.write(request(1, "initialize"));
        const QJsonObject initialized = nextReply(helper);
        QCOMPARE(initialized.value(QLatin1String("result"))
                     .toObject()
                     .value(QLatin1String("instructions"))
                     .toString(),
            message);
        // The helper has to stay up after its first message and keep answering by itself: with an
        // empty tool list here, and with a failed call that repeats the message below.
        helper.write(request(2, "tools/list"));
        QCOMPARE(nextReply(helper)
                     .value(QLatin1String("result"))
                     .toObject()
                     .value(QLatin1String("tools"))
                     .toArray(),
            QJsonArray());
        helper.write(request(3, "tools/call", { { QStringLiteral("name"), QStringLiteral("find_people") } }));
        const QJsonObject result = nextReply(helper).value(QLatin1String("result")).toObject();
        QCOMPARE(result.value(QLatin1String("isError")).toBool(), true);
        QCOMPARE(result.value(QLatin1String("content"))
                     .toArray()
                     .first()
                     .toObject()
                     .value(QLatin1String("text"))
                     .toString(),
            message);
        finish(helper);
        QCOMPARE(helper.exitCode(), 0);
    }
};

VELKA_TEST_GUI_MAIN(TestHelperEndToEnd)
} // namespace tst_helperendtoend
#include "tst_helperendtoend.moc"
