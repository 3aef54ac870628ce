// Reading and editing AI apps' MCP settings in a temporary home: JSON files, the codex file, backups,
// permissions, symbolic links, and files Velka must leave alone.

#include "aiapps/aiappconnector.h"
#include "aiapps/codexconfig.h"
#include "aiapps/configfile.h"
#include "support/testmain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace tst_aiappconfigs {

namespace {

const QString helper = QStringLiteral("/opt/velka/bin/velka-mcp");

void writeFile(const QString &path, const QByteArray &bytes, unsigned mode = 0644)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

unsigned modeOf(const QString &path)
{
    struct stat info
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? unsigned(info.st_mode & 07777) : 0;
}

template <typename T> void await(const QFuture<T> &future)
{
    while (!future.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

QString failureOf(QFuture<void> future)
{
    await(future);
    try {
        future.waitForFinished();
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

AIAppTarget jsonTarget(const QString &file, const QString &name = QStringLiteral("Claude"))
{
    AIAppTarget target;
    target.id = QStringLiteral("claude");
    target.name = name;
    target.app = QStringLiteral("/nowhere/claude-desktop.desktop");
    target.setup = { AIAppTarget::Setup::Kind::jsonFile, file, QStringLiteral("mcpServers") };
    return target;
}

} // namespace

class TestAIAppConfigs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void jsonEntries_data();
    void jsonEntries();
    void codexEntries_data();
    void codexEntries();
    void targetsFound();
    void privacyNotes();
    void connectWritesNewFile();
    void connectKeepsEverythingElse();
    void connectKeepsSymlink();
    void unparsableFileIsLeftAlone_data();
    void unparsableFileIsLeftAlone();
    void serversArrayIsReplaced();
    void formerEntry();
    void backupsOnDisconnect();
    void codexTableEdits_data();
    void codexTableEdits();
    void codexFileConnect();
};

void TestAIAppConfigs::jsonEntries_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("status");

    using S = AIAppConnector::Status;
    QTest::newRow("no file") << QByteArray("<none>") << int(S::notConnected);
    QTest::newRow("zero bytes") << QByteArray() << int(S::notConnected);
    QTest::newRow("array") << QByteArray("[1]") << int(S::unreadable);
    QTest::newRow("comment") << QByteArray("{ // mine\n}") << int(S::unreadable);
    QTest::newRow("servers array") << QByteArray(R"({"mcpServers": []})") << int(S::notConnected);
    QTest::newRow("no command") << QByteArray(R"({"mcpServers": {"velka": {"url": "http://x"}}})")
                                << int(S::unreadable);
    QTest::newRow("this helper") << QByteArray(
        R"({"mcpServers": {"velka": {"command": "/opt/velka/bin/velka-mcp"}}})")
                                 << int(S::connected);
    QTest::newRow("another copy") << QByteArray(
        R"({"mcpServers": {"velka": {"command": "/home/u/velka/velka-mcp"}}})")
                                  << int(S::outdated);
    QTest::newRow("former helper") << QByteArray(
        R"({"mcpServers": {"tolva": {"command": "/usr/lib/tolva/tolva-mcp"}}})")
                                   << int(S::outdated);
    QTest::newRow("former name, other program")
        << QByteArray(R"({"mcpServers": {"tolva": {"command": "/usr/bin/node"}}})") << int(S::notConnected);
    QTest::newRow("unreadable hides former")
        << QByteArray(R"({"mcpServers": {"velka": {"command": 3}, "tolva": {"command": "/x/tolva-mcp"}}})")
        << int(S::unreadable);
}

void TestAIAppConfigs::jsonEntries()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, status);
    QTemporaryDir home;
    const QString file = home.filePath(QStringLiteral(".config/Claude/claude_desktop_config.json"));
    if (bytes != "<none>")
        writeFile(file, bytes);
    const AIAppEnvironment environment = AIAppEnvironment::inHome(home.path());
    QCOMPARE(int(AIAppConnector::status(environment, jsonTarget(file), helper)), status);
}

void TestAIAppConfigs::codexEntries_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("command");

    using K = ConfigEntry::Kind;
    QTest::newRow("single quotes") << QByteArray("[mcp_servers.velka]\ncommand = '/a b/velka-mcp'\n")
                                   << int(K::found) << QStringLiteral("/a b/velka-mcp");
    QTest::newRow("double quotes") << QByteArray("[mcp_servers.velka]\ncommand = \"/a b/velka-mcp\"\n")
                                   << int(K::found) << QStringLiteral("/a b/velka-mcp");
    QTest::newRow("quoted name") << QByteArray("[mcp_servers.\"velka\"]\n\tcommand=\"/x\"\n") << int(K::found)
                                 << QStringLiteral("/x");
    QTest::newRow("doubled backslash") << QByteArray("[mcp_servers.velka]\ncommand = \"a\\\\b\\\"c\"\n")
                                       << int(K::found) << QStringLiteral("a\\b\"c");
    QTest::newRow("bare word") << QByteArray("[mcp_servers.velka]\ncommand = velka\n") << int(K::unreadable)
                               << QString();
    QTest::newRow("trailing comment")
        << QByteArray("[mcp_servers.velka]\ncommand = '/x' # mine\n") << int(K::unreadable) << QString();
    QTest::newRow("sub-table") << QByteArray("[mcp_servers.velka.env]\ncommand = '/x'\n") << int(K::absent)
                               << QString();
    QTest::newRow("other table") << QByteArray("[mcp_servers.other]\ncommand = '/x'\n") << int(K::absent)
                                 << QString();
    QTest::newRow("crlf") << QByteArray("[mcp_servers.velka]\r\ncommand = '/x'\r\n") << int(K::absent)
                          << QString();
    QTest::newRow("not utf-8") << QByteArray("[mcp_servers.velka]\ncommand = '/\xff'\n") << int(K::absent)
                               << QString();
    QTest::newRow("first command wins")
        << QByteArray("[mcp_servers.velka]\nargs = []\ncommand = '/a'\ncommand = '/b'\n") << int(K::found)
        << QStringLiteral("/a");
}

void TestAIAppConfigs::codexEntries()
{
    QFETCH(QByteArray, text);
    QFETCH(int, kind);
    QFETCH(QString, command);
    const ConfigEntry entry = CodexConfig::entryCommand(text, QStringLiteral("velka"));
    QCOMPARE(int(entry.kind), kind);
    QCOMPARE(entry.command, command);
}

void TestAIAppConfigs::targetsFound()
{
    QTemporaryDir home;
    QTemporaryDir system;
    AIAppEnvironment environment = AIAppEnvironment::inHome(home.path());
    environment.toolFolders = { system.filePath(QStringLiteral("bin")) };
    QVERIFY(AIAppConnector::targets(environment).isEmpty());

    // Claude Code in the home folder and in the system folder, one a link to a versioned file.
    writeFile(home.filePath(QStringLiteral(".local/share/claude/versions/1.0.3")), "#!/bin/sh\n", 0755);
    QDir().mkpath(home.filePath(QStringLiteral(".local/bin")));
    QVERIFY(QFile::link(home.filePath(QStringLiteral(".local/share/claude/versions/1.0.3")),
        home.filePath(QStringLiteral(".local/bin/claude"))));
    writeFile(system.filePath(QStringLiteral("bin/claude")), "#!/bin/sh\necho\n", 0755);
    // An app with a desktop entry whose program lies in the home folder's bin.
    writeFile(home.filePath(QStringLiteral(".local/bin/cursor")), "#!/bin/sh\n", 0755);
    writeFile(home.filePath(QStringLiteral(".local/share/applications/cursor.desktop")),
        "[Desktop Entry]\nName=Cursor Editor\nExec=cursor %F\n");
    writeFile(home.filePath(QStringLiteral(".local/share/applications/lm-studio.desktop")),
        "[Desktop Entry]\nName=LM Studio\nExec=/nowhere/lm-studio\n");
    // Codex without its tool: its own file is edited.
    QDir().mkpath(home.filePath(QStringLiteral(".codex")));

    const QList<AIAppTarget> targets = AIAppConnector::targets(environment);
    QStringList ids;
    for (const AIAppTarget &target : targets)
        ids << target.id;
    QCOMPARE(ids, (QStringList { "codex", "cursor", "lmstudio", "claude-code" }));

    QCOMPARE(targets.at(0).setup.kind, AIAppTarget::Setup::Kind::codexFile);
    QCOMPARE(targets.at(0).setup.file, home.filePath(QStringLiteral(".codex/config.toml")));
    QVERIFY(!targets.at(0).isApp());

    const AIAppTarget &cursor = targets.at(1);
    QCOMPARE(cursor.name, QStringLiteral("Cursor"));
    QCOMPARE(cursor.setup.file, home.filePath(QStringLiteral(".cursor/mcp.json")));
    QCOMPARE(cursor.identities.size(), 1);
    QCOMPARE(cursor.identities.first().name, QStringLiteral("Cursor Editor"));
    QVERIFY(cursor.identities.first().key.startsWith(QStringLiteral("path:")
        + QFileInfo(home.filePath(QStringLiteral(".local/bin/cursor"))).canonicalFilePath() + u'#'));
    // A program that isn't there gives the app no identity, but the app is still listed.
    QVERIFY(targets.at(2).identities.isEmpty());

    const AIAppTarget &claudeCode = targets.at(3);
    QCOMPARE(claudeCode.setup.kind, AIAppTarget::Setup::Kind::commandLine);
    QCOMPARE(claudeCode.setup.file, home.filePath(QStringLiteral(".local/bin/claude")));
    QVERIFY(!claudeCode.isApp());
    QCOMPARE(claudeCode.identities.size(), 2);
    QStringList names;
    for (const AIAppClient &client : claudeCode.identities)
        names << client.name;
    names.sort();
    // The versioned file is named after the folder two levels up.
    QCOMPARE(names, (QStringList { "claude", "claude" }));
    QCOMPARE(claudeCode.identities.at(0).path,
        QFileInfo(home.filePath(QStringLiteral(".local/share/claude/versions/1.0.3"))).canonicalFilePath());
}

void TestAIAppConfigs::privacyNotes()
{
    AIAppTarget lmstudio;
    lmstudio.id = QStringLiteral("lmstudio");
    lmstudio.name = QStringLiteral("LM Studio");
    QCOMPARE(lmstudio.privacyNote(),
        QStringLiteral(
            "LM Studio can read the people in Velka when you ask it to: names, jobs, tags, circles, how "
            "you met, notes, and recent history. Never phone numbers or email addresses. LM Studio runs "
            "its models on this computer, so what it reads stays here."));
    AIAppTarget claudeCode;
    claudeCode.id = QStringLiteral("claude-code");
    claudeCode.name = QStringLiteral("Claude Code");
    QVERIFY(claudeCode.privacyNote().endsWith(QStringLiteral(
        " Claude Code sends what it reads to Anthropic, as it does with everything you type there.")));
    QCOMPARE(AIAppConnector::Failure(AIAppConnector::Failure::Kind::commandFailed, QStringLiteral("Codex"))
                 .sentence(),
        QStringLiteral("Codex didn’t accept the change. Copy the setup and add it yourself."));
}

void TestAIAppConfigs::connectWritesNewFile()
{
    QTemporaryDir home;
    const QString file = home.filePath(QStringLiteral(".config/Claude/claude_desktop_config.json"));
    const AIAppEnvironment environment = AIAppEnvironment::inHome(home.path());
    QCOMPARE(failureOf(AIAppConnector::connect(environment, jsonTarget(file), helper)), QString());
    const QJsonObject document = QJsonDocument::fromJson(readFile(file)).object();
    QCOMPARE(document.keys(), QStringList { "mcpServers" });
    QCOMPARE(document.value("mcpServers").toObject().value("velka").toObject(),
        (QJsonObject { { "command", helper } }));
    QCOMPARE(modeOf(file), 0600u);
    QVERIFY(!QFile::exists(AIAppConnector::backupPath(file)));
    QCOMPARE(
        AIAppConnector::status(environment, jsonTarget(file), helper), AIAppConnector::Status::connected);
}

void TestAIAppConfigs::connectKeepsEverythingElse()
{
    QTemporaryDir home;
    const QString file = home.filePath(QStringLiteral(".cursor/mcp.json"));
    const QByteArray before
        = R"({"zeta": {"deep": [1, 2, {"x": null}]}, "mcpServers": {"other": {"command": "/usr/bin/other", "args": ["-v"]}, "velka": {"command": "/old/velka-mcp", "env": {"A": "1"}}}, "alpha": "é/ü"})";
    writeFile(file, before, 0644);
    writeFile(AIAppConnector::formerBackupPath(file), "old");
    const AIAppEnvironment environment = AIAppEnvironment::inHome(home.path());
    QCOMPARE(failureOf(AIAppConnector::connect(environment, jsonTarget(file, "Cursor"), helper)), QString());

    const QByteArray after = readFile(file);
    const QJsonObject document = QJsonDocument::fromJson(after).object();
    QCOMPARE(document.value("zeta"), QJsonDocument::fromJson(before).object().value("zeta"));
    QCOMPARE(document.value("alpha").toString(), QStringLiteral("é/ü"));
    const QJsonObject servers = document.value("mcpServers").toObject();
    QCOMPARE(servers.value("other"),
        QJsonDocument::fromJson(before).object().value("mcpServers").toObject().value("other"));
    // The entry is replaced whole.
    QCOMPARE(servers.value("velka").toObject(), (QJsonObject { { "command", helper } }));
    // Sorted keys, slashes as they are.
    QVERIFY(after.indexOf("\"alpha\"") < after.indexOf("\"mcpServers\""));
    QVERIFY(after.indexOf("\"mcpServers\"") < after.indexOf("\"zeta\""));
    QVERIFY(after.contains("\"/opt/velka/bin/velka-mcp\""));
    QCOMPARE(modeOf(file), 0644u);
    QCOMPARE(readFile(AIAppConnector::backupPath(file)), before);
    QCOMPARE(modeOf(AIAppConnector::backupPath(file)), 0600u);
    QVERIFY(!QFile::exists(AIAppConnector::formerBackupPath(file)));
}

void TestAIAppConfigs::connectKeepsSymlink()
{
    QTemporaryDir home;
    const QString real = home.filePath(QStringLiteral("dotfiles/claude.json"));
    writeFile(real, R"({"numStartups": 4})", 0640);
    const QString link = home.filePath(QStringLiteral(".claude.json"));
    QVERIFY(QFile::link(QStringLiteral("dotfiles/claude.json"), link));
    const QString linkTarget = QFileInfo(link).symLinkTarget();

    const AIAppEnvironment environment = AIAppEnvironment::inHome(home.path());
    QCOMPARE(failureOf(AIAppConnector::connect(environment, jsonTarget(link), helper)), QString());
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(QFileInfo(link).symLinkTarget(), linkTarget);
    QCOMPARE(modeOf(real), 0640u);
    QCOMPARE(QJsonDocument::fromJson(readFile(real)).object().value("numStartups").toInt(), 4);
    QCOMPARE(AIAppConnector::jsonEntryCommand(link, "mcpServers", "velka"), ConfigEntry::found(helper));
    // No temporary file is left beside the target.
    QCOMPARE(
        QDir(home.filePath("dotfiles")).entryList(QDir::Files | QDir::Hidden), QStringList { "claude.json" });

    QCOMPARE(failureOf(AIAppConnector::disconnect(environment, jsonTarget(link))), QString());
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(AIAppConnector::jsonEntryCommand(real, "mcpServers", "velka"), ConfigEntry::absent());
}

void TestAIAppConfigs::unparsableFileIsLeftAlone_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("comments") << QByteArray("{\n  // my servers\n  \"mcpServers\": {}\n}\n");
    QTest::newRow("trailing comma") << QByteArray("{\"mcpServers\": {},}");
    QTest::newRow("array") << QByteArray("[]");
    QTest::newRow("not json") << QByteArray("mcpServers = 1");
}

void TestAIAppConfigs::unparsableFileIsLeftAlone()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir home;
    const QString file = home.filePath(QStringLiteral(".codeium/windsurf/mcp_config.json"));
    writeFile(file, bytes, 0644);
    const AIAppEnvironment environment = AIAppEnvironment::inHome(home.path());
    const QString expected = QStringLiteral("Windsurf’s settings have things Velka can’t read, so Velka left "
                                            "them alone. Copy the setup and add it yourself.");
    QCOMPARE(failureOf(AIAppConnector::connect(environment, jsonTarget(file, "Windsurf"), helper)), expected);
    QCOMPARE(failureOf(AIAppConnector::disconnect(environment, jsonTarget(file, "Windsurf"))), expected);
    QCOMPARE(readFile(file), bytes);
    QCOMPARE(modeOf(file), 0644u);
    QVERIFY(!QFile::exists(AIAppConnector::backupPath(file)));
}

void TestAIAppConfigs::serversArrayIsReplaced()
{
    QTemporaryDir home;
    const QString file = home.filePath(QStringLiteral("mcp.json"));
    writeFile(file, R"({"mcpServers": ["x"]})");
    QCOMPARE(
        failureOf(AIAppConnector::connect(AIAppEnvironment::inHome(home.path()), jsonTarget(file), helper)),
        QString());
    QCOMPARE(QJsonDocument::fromJson(readFile(file)).object().value("mcpServers").toObject(),
        (QJsonObject { { "velka", QJsonObject { { "command", helper } } } }));
}

void TestAIAppConfigs::formerEntry()
{
    QTemporaryDir home;
    const QString file = home.filePath(QStringLiteral("mcp.json"));
    const AIAppEnvironment environment = AIAppEnvironment::inHome(home.path());
    writeFile(file, R"({"mcpServers": {"tolva": {"command": "/usr/lib/tolva/tolva-mcp"}}})");
    QCOMPARE(failureOf(AIAppConnector::connect(environment, jsonTarget(file), helper)), QString());
    QVERIFY(
        !QJsonDocument::fromJson(readFile(file)).object().value("mcpServers").toObject().contains("tolva"));

    writeFile(file, R"({"mcpServers": {"tolva": {"command": "/usr/bin/tolva"}}})");
    QCOMPARE(failureOf(AIAppConnector::connect(environment, jsonTarget(file), helper)), QString());
    QVERIFY(
        QJsonDocument::fromJson(readFile(file)).object().value("mcpServers").toObject().contains("tolva"));
    QCOMPARE(failureOf(AIAppConnector::disconnect(environment, jsonTarget(file))), QString());
    QCOMPARE(QJsonDocument::fromJson(readFile(file)).object().value("mcpServers").toObject().keys(),
        QStringList { "tolva" });
}

void TestAIAppConfigs::backupsOnDisconnect()
{
    QTemporaryDir home;
    const QString file = home.filePath(QStringLiteral("dir/mcp.json"));
    const AIAppEnvironment environment = AIAppEnvironment::inHome(home.path());
    // A missing file is written too: an empty servers object, 0600.
    QCOMPARE(failureOf(AIAppConnector::disconnect(environment, jsonTarget(file))), QString());
    QCOMPARE(
        QJsonDocument::fromJson(readFile(file)).object(), (QJsonObject { { "mcpServers", QJsonObject() } }));
    QCOMPARE(modeOf(file), 0600u);

    writeFile(AIAppConnector::backupPath(file), "b");
    writeFile(AIAppConnector::formerBackupPath(file), "f");
    QCOMPARE(failureOf(AIAppConnector::disconnect(environment, jsonTarget(file))), QString());
    QVERIFY(!QFile::exists(AIAppConnector::backupPath(file)));
    QVERIFY(!QFile::exists(AIAppConnector::formerBackupPath(file)));
}

void TestAIAppConfigs::codexTableEdits_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("add");
    QTest::addColumn<QString>("after"); // "<none>": left alone

    const QString rest
        = QStringLiteral("# my settings\nmodel = \"o3\"\n\n[mcp_servers.other]\ncommand = \"x\"\n");
    QTest::newRow("added to empty") << QString() << true
                                    << QStringLiteral("[mcp_servers.velka]\ncommand = '/v/velka-mcp'\n");
    QTest::newRow("appended") << rest << true
                              << rest + QStringLiteral("\n[mcp_servers.velka]\ncommand = '/v/velka-mcp'\n");
    QTest::newRow("appended without final newline")
        << QStringLiteral("model = 1") << true
        << QStringLiteral("model = 1\n\n[mcp_servers.velka]\ncommand = '/v/velka-mcp'\n");
    QTest::newRow("replaced in place, sub-table too")
        << QStringLiteral("a = 1\n[mcp_servers.velka]\ncommand = \"/old\"\nargs = [\"x\"]\n\n# next\n"
                          "[mcp_servers.velka.env]\nK = \"v\"\n\n[tui]\nb = 2\n")
        << true
        << QStringLiteral("a = 1\n[mcp_servers.velka]\ncommand = '/v/velka-mcp'\n\n# next\n\n[tui]\nb = 2\n");
    QTest::newRow("removed, others kept byte for byte")
        << QStringLiteral("a = 1\n[ mcp_servers.\"velka\" ] # mine\ncommand = "
                          "'/old'\n\n[mcp_servers.other]\ncommand = \"x\"\n")
        << false << QStringLiteral("a = 1\n\n[mcp_servers.other]\ncommand = \"x\"\n");
    QTest::newRow("removing nothing") << rest << false << rest;
    QTest::newRow("crlf kept") << QStringLiteral(
        "a = 1\r\n[mcp_servers.velka]\r\ncommand = '/old'\r\n[x]\r\n")
                               << true
                               << QStringLiteral(
                                      "a = 1\r\n[mcp_servers.velka]\r\ncommand = '/v/velka-mcp'\r\n[x]\r\n");
    QTest::newRow("multi-line string with a bracket line") << QStringLiteral(
        "[mcp_servers.velka]\ncommand = '/old'\nnote = \"\"\"\n[not a header]\n\"\"\"\n[x]\n")
                                                           << false << QStringLiteral("[x]\n");
    QTest::newRow("dotted key clashes")
        << QStringLiteral("mcp_servers.velka.command = \"/x\"\n") << true << QStringLiteral("<none>");
    QTest::newRow("inline servers clash")
        << QStringLiteral("mcp_servers = { }\n") << true << QStringLiteral("<none>");
    QTest::newRow("key of the servers table clashes")
        << QStringLiteral("[mcp_servers]\nvelka = { command = \"/x\" }\n") << false
        << QStringLiteral("<none>");
}

void TestAIAppConfigs::codexTableEdits()
{
    QFETCH(QString, before);
    QFETCH(bool, add);
    QFETCH(QString, after);
    const std::optional<QString> edited = add
        ? CodexConfig::withEntry(before, QStringLiteral("velka"), QStringLiteral("/v/velka-mcp"))
        : CodexConfig::withoutEntry(before, QStringLiteral("velka"));
    QCOMPARE(edited.value_or(QStringLiteral("<none>")), after);
    if (edited && add && !after.contains(u'\r'))
        QCOMPARE(CodexConfig::entryCommand(edited->toUtf8(), QStringLiteral("velka")),
            ConfigEntry::found(QStringLiteral("/v/velka-mcp")));
}

void TestAIAppConfigs::codexFileConnect()
{
    QTemporaryDir home;
    const QString file = home.filePath(QStringLiteral(".codex/config.toml"));
    const QByteArray before = "model = \"o3\"\n";
    writeFile(file, before, 0600);
    AIAppTarget codex;
    codex.id = QStringLiteral("codex");
    codex.name = QStringLiteral("Codex");
    codex.setup = { AIAppTarget::Setup::Kind::codexFile, file, {} };
    const AIAppEnvironment environment = AIAppEnvironment::inHome(home.path());
    const QString quoted = QStringLiteral("/it's here/velka-mcp");
    QCOMPARE(failureOf(AIAppConnector::connect(environment, codex, quoted)), QString());
    QCOMPARE(AIAppConnector::status(environment, codex, quoted), AIAppConnector::Status::connected);
    QCOMPARE(readFile(AIAppConnector::backupPath(file)), before);
    QVERIFY(readFile(file).startsWith(before));
    QCOMPARE(failureOf(AIAppConnector::disconnect(environment, codex)), QString());
    QCOMPARE(readFile(file), before + "\n");
    QCOMPARE(AIAppConnector::status(environment, codex, quoted), AIAppConnector::Status::notConnected);

    writeFile(file, "mcp_servers.velka.command = '/x'\n", 0600);
    QCOMPARE(failureOf(AIAppConnector::connect(environment, codex, helper)),
        QStringLiteral(
            "Codex’s settings have things Velka can’t read, so Velka left them alone. Copy the setup and "
            "add it yourself."));
    QCOMPARE(readFile(file), QByteArray("mcp_servers.velka.command = '/x'\n"));
}

VELKA_TEST_GUILESS_MAIN(TestAIAppConfigs)
} // namespace tst_aiappconfigs
#include "tst_aiappconfigs.moc"
