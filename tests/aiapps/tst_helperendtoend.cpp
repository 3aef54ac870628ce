#include "aiapps/launchvetting.h"
#include "aiapps/mcplistener.h"
#include "helpertesting.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Stands in for the session: answers the three methods the way a client
// expects, with find_people over a fixed list of names.
class StandInSession : public LineAnswerer
{
public:
    explicit StandInSession(MCPListener::Identity identity)
        : m_identity(std::move(identity))
    { }

    bool isToolCall(const QByteArray &line) const override
    {
        return QJsonDocument::fromJson(line).object().value(QLatin1String("method")).toString()
            == QLatin1String("tools/call");
    }

    void handle(const QByteArray &line, Answer answer) override
    {
        const QJsonObject request = QJsonDocument::fromJson(line).object();
        if (!request.contains(QLatin1String("id"))) {
            answer(std::nullopt);
            return;
        }
        const QString method = request.value(QLatin1String("method")).toString();
        QJsonObject result;
        if (method == QLatin1String("initialize")) {
            const auto *client = std::get_if<CodeIdentity::Client>(&m_identity);
            result = { { QStringLiteral("protocolVersion"), QStringLiteral("2025-06-18") },
                { QStringLiteral("serverInfo"),
                    QJsonObject { { QStringLiteral("name"), QStringLiteral("velka") } } },
                { QStringLiteral("instructions"), client ? client->key : QStringLiteral("refused") } };
        } else if (method == QLatin1String("tools/list")) {
            result = { { QStringLiteral("tools"),
                QJsonArray { QJsonObject { { QStringLiteral("name"), QStringLiteral("find_people") } } } } };
        } else {
            const QString query = request.value(QLatin1String("params"))
                                      .toObject()
                                      .value(QLatin1String("arguments"))
                                      .toObject()
                                      .value(QLatin1String("query"))
                                      .toString();
            QJsonArray people;
            for (const char *name : { "Ada Lovelace", "Alan Turing", "Grace Hopper" }) {
                if (QString::fromLatin1(name).contains(query, Qt::CaseInsensitive))
                    people.append(QString::fromLatin1(name));
            }
            result = { { QStringLiteral("structuredContent"),
                           QJsonObject { { QStringLiteral("people"), people } } },
                { QStringLiteral("isError"), false } };
        }
        const QJsonObject reply { { QStringLiteral("jsonrpc"), QStringLiteral("2.0") },
            { QStringLiteral("id"), request.value(QLatin1String("id")) },
            { QStringLiteral("result"), result } };
        answer(QJsonDocument(reply).toJson(QJsonDocument::Compact) + '\n');
    }

private:
    MCPListener::Identity m_identity;
};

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
    QDeadlineTimer deadline(timeoutMs);
    while (!helper.canReadLine() && !deadline.hasExpired() && helper.state() != QProcess::NotRunning)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (!helper.canReadLine())
        return {};
    return QJsonDocument::fromJson(helper.readLine()).object();
}

void finish(QProcess &helper)
{
    helper.closeWriteChannel();
    QDeadlineTimer deadline(10000);
    while (helper.state() != QProcess::NotRunning && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace

class TestHelperEndToEnd : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    HelperSandbox m_box;
    QList<MCPListener::Identity> m_identities;

    std::unique_ptr<MCPListener> listen()
    {
        auto listener = std::make_unique<MCPListener>(m_box.dataFolder, InstalledHelper::at(m_box.helper));
        listener->setSessionMaker([this](const MCPListener::Identity &identity) {
            m_identities.append(identity);
            return std::make_unique<StandInSession>(identity);
        });
        listener->listen();
        return listener;
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (!HelperSandbox::available())
            QSKIP("giving the helper a home folder of its own takes root");
        m_box = HelperSandbox::make(m_root.path(), QStringLiteral(VELKA_BIN_DIR "/velka-mcp"));
        QVERIFY(QFileInfo(m_box.helper).isExecutable());
    }

    void init()
    {
        m_identities.clear();
        QFile::remove(m_box.dataFolder + QStringLiteral("/mcp.on"));
    }

    void anAppTalksToVelkaThroughTheHelper()
    {
        auto listener = listen();
        QProcess helper;
        m_box.start(helper, m_box.helper);
        QVERIFY(helper.waitForStarted());

        helper.write(request(1, "initialize",
            { { QStringLiteral("protocolVersion"), QStringLiteral("2025-06-18") },
                { QStringLiteral("clientInfo"),
                    QJsonObject { { QStringLiteral("name"), QStringLiteral("test") } } } }));
        const QJsonObject initialized = nextReply(helper);
        QCOMPARE(initialized.value(QLatin1String("id")).toInt(), 1);
        QCOMPARE(initialized.value(QLatin1String("result"))
                     .toObject()
                     .value(QLatin1String("serverInfo"))
                     .toObject()
                     .value(QLatin1String("name"))
                     .toString(),
            QStringLiteral("velka"));

        // The app that launched the helper is this test program.
        QCOMPARE(m_identities.size(), 1);
        const auto *client = std::get_if<CodeIdentity::Client>(&m_identities.first());
        QVERIFY(client);
        QCOMPARE(client->path, QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
        QCOMPARE(listener->connected(), QStringList { client->name });

        helper.write(R"({"jsonrpc":"2.0","method":"notifications/initialized"})"
                     "\n");
        helper.write(request(2, "tools/list"));
        const QJsonObject tools = nextReply(helper);
        QCOMPARE(tools.value(QLatin1String("id")).toInt(), 2);
        QCOMPARE(
            tools.value(QLatin1String("result")).toObject().value(QLatin1String("tools")).toArray().size(),
            1);

        helper.write(request(3, "tools/call",
            { { QStringLiteral("name"), QStringLiteral("find_people") },
                { QStringLiteral("arguments"),
                    QJsonObject { { QStringLiteral("query"), QStringLiteral("al") } } } }));
        const QJsonObject found = nextReply(helper);
        QCOMPARE(found.value(QLatin1String("id")).toInt(), 3);
        QCOMPARE(found.value(QLatin1String("result"))
                     .toObject()
                     .value(QLatin1String("structuredContent"))
                     .toObject()
                     .value(QLatin1String("people"))
                     .toArray(),
            (QJsonArray { QStringLiteral("Alan Turing") }));

        finish(helper);
        QCOMPARE(helper.exitStatus(), QProcess::NormalExit);
        QCOMPARE(helper.exitCode(), 0);
        QTRY_COMPARE(listener->connectionCount(), 0);
    }

    void aCopyOfTheHelperElsewhereIsTurnedAway()
    {
        auto listener = listen();
        const QString other = m_root.filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(other));
        const QString copy = other + QStringLiteral("/velka-mcp");
        QVERIFY(QFile::copy(m_box.helper, copy));
        QProcess helper;
        m_box.start(helper, copy);
        QVERIFY(helper.waitForStarted());
        helper.write(request(1, "initialize"));
        finish(helper);
        QCOMPARE(helper.exitCode(), 0);
        // The socket ended without a byte: no answer, no session.
        QCOMPARE(helper.readAllStandardOutput(), QByteArray());
        QVERIFY(m_identities.isEmpty());
        QCOMPARE(listener->tracing(), 0);
    }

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

QTEST_GUILESS_MAIN(TestHelperEndToEnd)
#include "tst_helperendtoend.moc"
