#include "../people/peopletesting.h"
#include "aiapps/mcpappslistener.h"
#include "aiapps/mcplistener.h"
#include "store/network.h"
#include "support/testmain.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

namespace tst_mcplistenersettings {

class TestMCPListenerSettings : public QObject
{
    Q_OBJECT

    static CodeIdentity::Client app(const QString &key)
    {
        return CodeIdentity::Client { key, QStringLiteral("App ") + key, QStringLiteral("/usr/bin/") + key,
            std::nullopt };
    }

    static void put(StoreFixture &fixture, const QString &key, const QString &value)
    {
        await(fixture.store->setSetting(key, value));
        QVERIFY(StoreFixture::settle([&] { return fixture.store->network()->settings.value(key) == value; }));
    }

    static QString stored(StoreFixture &fixture, const QString &key)
    {
        StoreFixture::settle([&] { return fixture.store->network()->settings.contains(key); });
        return fixture.store->network()->settings.value(key);
    }

    static std::unique_ptr<MCPListener> attached(StoreFixture &fixture)
    {
        auto listener = std::make_unique<MCPListener>(fixture.dir.path(), InstalledHelper {});
        listener->attach(fixture.store.get());
        return listener;
    }

private Q_SLOTS:
    void readingTheSettings_data()
    {
        QTest::addColumn<QString>("others");
        QTest::addColumn<QString>("canLog");
        QTest::addColumn<bool>("othersOn");
        QTest::addColumn<bool>("canLogOn");
        QTest::newRow("missing") << QString() << QString() << false << true;
        QTest::newRow("1 and 0") << "1"
                                 << "0" << true << false;
        QTest::newRow("true and false") << "true"
                                        << "false" << false << true;
        QTest::newRow("empty texts") << ""
                                     << "" << false << true;
    }
    void readingTheSettings()
    {
        QFETCH(QString, others);
        QFETCH(QString, canLog);
        QFETCH(bool, othersOn);
        QFETCH(bool, canLogOn);
        QHash<QString, QString> settings;
        if (!others.isNull())
            settings.insert(QStringLiteral("mcp.others"), others);
        if (!canLog.isNull())
            settings.insert(QStringLiteral("mcp.canLog"), canLog);
        const auto read = MCPListener::readSettings(settings);
        QCOMPARE(read.othersCanAsk, othersOn);
        QCOMPARE(read.canLog, canLogOn);
    }

    void withNoSettingsNothingListens()
    {
        StoreFixture fixture;
        auto listener = attached(fixture);
        QVERIFY(!listener->isListening());
        QVERIFY(!QFileInfo::exists(listener->markerPath()));
        QVERIFY(!listener->othersCanAsk());
        QVERIFY(listener->canLog());
    }

    void theStoredSwitchStartsTheServer()
    {
        StoreFixture fixture;
        auto listener = attached(fixture);
        put(fixture, QStringLiteral("mcp.others"), QStringLiteral("1"));
        QTRY_VERIFY(listener->isListening());
        QVERIFY(QFileInfo::exists(listener->markerPath()));
        QVERIFY(QFileInfo::exists(listener->socketPath()));
    }

    void theSwitchesAreSaved()
    {
        StoreFixture fixture;
        auto listener = attached(fixture);
        listener->setOthersCanAsk(true);
        QVERIFY(listener->isListening());
        QVERIFY(QFileInfo::exists(listener->markerPath()));
        QCOMPARE(stored(fixture, QStringLiteral("mcp.others")), QStringLiteral("1"));

        listener->setCanLog(false);
        QCOMPARE(stored(fixture, QStringLiteral("mcp.canLog")), QStringLiteral("0"));
        QVERIFY(listener->isListening());

        listener->setOthersCanAsk(false);
        QVERIFY(!listener->isListening());
        QVERIFY(!QFileInfo::exists(listener->markerPath()));
        QVERIFY(StoreFixture::settle([&] {
            return fixture.store->network()->settings.value(QStringLiteral("mcp.others"))
                == QLatin1String("0");
        }));
        // The stored values come back through the data and change nothing.
        QVERIFY(!listener->othersCanAsk());
        QVERIFY(!listener->canLog());
    }

    void anAllowedAppKeepsTheServerOn()
    {
        StoreFixture fixture;
        auto listener = attached(fixture);
        listener->approval().allowClients({ app(QStringLiteral("a")) });
        QVERIFY(listener->isListening());
        QVERIFY(StoreFixture::settle([&] {
            return MCPApproval::decode(
                       fixture.store->network()->settings.value(QStringLiteral("mcp.decisions")))
                == QList<MCPDecision> { { app(QStringLiteral("a")), true } };
        }));
        // Refusing the only allowed app with the others off stops it.
        listener->approval().setAllowed(QStringLiteral("a"), false);
        QVERIFY(!listener->isListening());
        QVERIFY(!QFileInfo::exists(listener->markerPath()));
        // A second listener on the same data reads the stored decision.
        QVERIFY(StoreFixture::settle([&] {
            return MCPApproval::decode(
                       fixture.store->network()->settings.value(QStringLiteral("mcp.decisions")))
                == QList<MCPDecision> { { app(QStringLiteral("a")), false } };
        }));
        MCPListener other(fixture.dir.path(), InstalledHelper {});
        other.attach(fixture.store.get());
        QCOMPARE(other.decisions(), (QList<MCPDecision> { { app(QStringLiteral("a")), false } }));
        other.stop();
    }

    void theAIAppsPaneWorksThroughTheListener()
    {
        StoreFixture fixture;
        auto listener = attached(fixture);
        MCPAppsListener pane(listener.get());
        QSignalSpy changed(&pane, &AIAppsListener::changed);
        const AIAppClient cursor { QStringLiteral("path:/usr/bin/cursor#ab"), QStringLiteral("Cursor"),
            QStringLiteral("/usr/bin/cursor"), QStringLiteral("Anysphere") };
        pane.allowClients({ cursor });
        QVERIFY(listener->isListening());
        QCOMPARE(pane.decisions(), (QList<AIAppDecision> { { cursor, true } }));
        QCOMPARE(listener->decisions().first().client.signer, std::optional(QStringLiteral("Anysphere")));
        pane.setAllowed(cursor.key, false);
        QVERIFY(!listener->isListening());
        pane.setOthersCanAsk(true);
        QVERIFY(pane.othersCanAsk());
        QVERIFY(listener->isListening());
        pane.setCanLog(false);
        QVERIFY(!listener->canLog());
        pane.forgetClients({ cursor });
        QVERIFY(pane.decisions().isEmpty());
        QVERIFY(changed.size() >= 5);
        listener->stop();
    }

    void unreadableDecisionsAreNone()
    {
        StoreFixture fixture;
        put(fixture, QStringLiteral("mcp.decisions"),
            QStringLiteral(
                R"([{"client":{"key":"a","name":"A","path":"/a"},"allowed":true},{"client":{"key":"b"}}])"));
        auto listener = attached(fixture);
        QVERIFY(listener->decisions().isEmpty());
        QVERIFY(!listener->isListening());
    }

    void anAllowedAnswerNamesTheAppThatAsked()
    {
        FixedClock clock(QDateTime(QDate(2026, 5, 1), QTime(9, 30), Qt::UTC));
        StoreFixture fixture;
        auto listener = attached(fixture);
        listener->approval().allowClients({ app(QStringLiteral("a")) });
        QSignalSpy activity(listener.get(), &MCPListener::activityChanged);
        std::optional<bool> allowed;
        listener->approve(app(QStringLiteral("a")), std::nullopt, [&](bool value) { allowed = value; });
        QCOMPARE(allowed, std::optional(true));
        QCOMPARE(listener->activity(),
            std::optional(MCPListener::Activity { QStringLiteral("App a"), clock.now() }));
        QCOMPARE(listener->lastAsked().value(QStringLiteral("App a")), clock.now());
        QCOMPARE(activity.size(), 1);
        listener->approve(app(QStringLiteral("b")), std::nullopt, [&](bool value) { allowed = value; });
        QCOMPARE(allowed, std::optional(false));
        QCOMPARE(activity.size(), 1);
        listener->stop();
    }
};

VELKA_TEST_GUI_MAIN(TestMCPListenerSettings)
} // namespace tst_mcplistenersettings
#include "tst_mcplistenersettings.moc"
