/*
 * Finds the AI apps present for the user, tells whether each one's settings name Velka's helper
 * program, and adds, replaces or removes that entry. targets() describes the apps by looking at
 * the disk, and status(), connect() and disconnect() then work from such a description. An app
 * kept in a settings file is edited directly, with the old bytes backed up before the write, while
 * one with a command-line tool is changed by running the tool's steps in order. Both ways report
 * through a future, so a caller handles a thrown edit and a refused command alike.
 * repairStaleEntries() runs status() and connect() over the whole list, and restart() quits and
 * reopens an app.
 */
#include "aiapps/aiappconnector.h"

#include "aiapps/aiappslog.h"
#include "aiapps/codexconfig.h"
#include "aiapps/configfile.h"
#include "aiapps/launchvetting.h"
#include "aiapps/toolrunner.h"
#include "platform/whenfinished.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPromise>
#include <QStringDecoder>
#include <QTimer>

#include <memory>

namespace AIAppConnector {

// The sentence goes to the base class, so what() gives the same translated text, as UTF-8, that a
// pane can show.
Failure::Failure(Kind kind, const QString &name)
    : std::runtime_error(sentence(kind, name).toStdString())
    , m_kind(kind)
    , m_name(name)
{ }

QString Failure::sentence(Kind kind, const QString &name)
{
    switch (kind) {
    case Kind::unreadable:
        return QCoreApplication::translate("AIAppConnector",
            "%1’s settings have things Velka can’t read, so Velka left them alone. Copy the setup and "
            "add it yourself.")
            .arg(name);
    case Kind::commandFailed:
        return QCoreApplication::translate(
            "AIAppConnector", "%1 didn’t accept the change. Copy the setup and add it yourself.")
            .arg(name);
    }
    // Both kinds return above; this covers a value outside the enumeration.
    return {};
}

} // namespace AIAppConnector

namespace {

using AIAppConnector::Failure;

struct KnownApp
{
    QString id;
    QString name;
    // File names looked for in each application folder, in this order.
    QStringList desktopIds;
    QString config; // under the home folder
};

// The apps' names are their own, in every language.
// untranslated: product names
const QList<KnownApp> &knownApps()
{
    // Order matters: targets() takes the first entry by position and puts Codex between it and the
    // rest.
    static const QList<KnownApp> apps {
        { QStringLiteral("claude"), QStringLiteral("Claude"),
            { QStringLiteral("claude-desktop.desktop"), QStringLiteral("com.anthropic.claude.desktop"),
                QStringLiteral("Claude.desktop") },
            QStringLiteral(".config/Claude/claude_desktop_config.json") },
        { QStringLiteral("cursor"), QStringLiteral("Cursor"),
            { QStringLiteral("cursor.desktop"), QStringLiteral("co.anysphere.cursor.desktop") },
            QStringLiteral(".cursor/mcp.json") },
        { QStringLiteral("windsurf"), QStringLiteral("Windsurf"), { QStringLiteral("windsurf.desktop") },
            QStringLiteral(".codeium/windsurf/mcp_config.json") },
        { QStringLiteral("lmstudio"), QStringLiteral("LM Studio"),
            { QStringLiteral("lm-studio.desktop"), QStringLiteral("lmstudio.desktop"),
                QStringLiteral("LM-Studio.desktop") },
            QStringLiteral(".lmstudio/mcp.json") },
    };
    return apps;
}

// The key that holds the servers in the JSON apps' files, and also the one read from Claude Code's
// settings.
const QString serversKey = QStringLiteral("mcpServers");

// Folders usually carry the executable bit too, hence the check for a file.
bool isExecutableFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

// The program a desktop entry runs, found in the program folders when named without a folder.
QString programPath(const AIAppEnvironment &environment, const QString &program)
{
    // A name with a folder is returned unchecked; callers that need the file to exist must find
    // that out themselves.
    if (program.contains(u'/'))
        return program;
    for (const QString &folder : environment.programFolders) {
        const QString candidate = folder + u'/' + program;
        if (isExecutableFile(candidate))
            return candidate;
    }
    return {};
}

// The folder order outranks the order of the ids: an entry with the last id in the first folder
// wins over one with the first id in the second folder. Gives nothing when no folder has any of
// them.
std::optional<AIAppTarget> appTarget(const AIAppEnvironment &environment, const KnownApp &known)
{
    for (const QString &folder : environment.applicationFolders) {
        for (const QString &id : known.desktopIds) {
            const QString path = folder + u'/' + id;
            if (!QFileInfo(path).isFile())
                continue;
            AIAppTarget target;
            target.id = known.id;
            target.name = known.name;
            target.app = path;
            // The settings file needn't exist yet, since connecting creates it. The desktop entry
            // alone shows that the app is installed.
            target.setup
                = { AIAppTarget::Setup::Kind::jsonFile, environment.home + u'/' + known.config, serversKey };
            // A desktop entry that can't be read still gives a target, only without an identity.
            if (const std::optional<DesktopEntry> entry = DesktopEntry::read(path)) {
                // Links are resolved so that the identity belongs to the real program. The path
                // comes out empty both when the program wasn't found and when its file is missing.
                const QString program
                    = QFileInfo(programPath(environment, entry->program)).canonicalFilePath();
                if (!program.isEmpty())
                    target.identities.append(CodeIdentity::client(program, entry->name));
            }
            return target;
        }
    }
    return std::nullopt;
}

// The executable copies of a tool, in the order they are looked for.
QStringList toolCopies(
    const AIAppEnvironment &environment, const QString &tool, const QStringList &extra = {})
{
    // The order decides which copy is run, because callers take the first one found: the user's
    // own folder, then the extra places, then the tool folders.
    QStringList candidates { environment.home + QStringLiteral("/.local/bin/") + tool };
    candidates += extra;
    for (const QString &folder : environment.toolFolders)
        candidates.append(folder + u'/' + tool);
    QStringList found;
    for (const QString &candidate : std::as_const(candidates)) {
        if (isExecutableFile(candidate))
            found.append(candidate);
    }
    return found;
}

// Covers all the copies, not just the one that gets run, since any of them may launch the helper.
// Several links to one file resolve to the same path, and an equal client is added once.
QList<AIAppClient> toolIdentities(const QStringList &copies)
{
    QList<AIAppClient> clients;
    for (const QString &copy : copies) {
        const QString resolved = QFileInfo(copy).canonicalFilePath();
        if (resolved.isEmpty())
            continue;
        const AIAppClient client = CodeIdentity::client(resolved, CodeIdentity::toolName(resolved));
        if (!clients.contains(client))
            clients.append(client);
    }
    return clients;
}

// Prefers the tool, which then does the editing. Without one, an existing .codex folder is enough
// to edit the settings file directly, and with neither there is no target.
std::optional<AIAppTarget> codexTarget(const AIAppEnvironment &environment)
{
    const QString config = environment.home + QStringLiteral("/.codex/config.toml");
    AIAppTarget target;
    target.id = QStringLiteral("codex");
    target.name = QStringLiteral("Codex"); // untranslated: a product name
    const QStringList copies = toolCopies(environment, QStringLiteral("codex"));
    if (!copies.isEmpty()) {
        // For the kinds that run a tool, the setup's file is the tool's path and not a settings
        // file, so entryCommand() must take the settings path from the environment.
        target.setup = { AIAppTarget::Setup::Kind::codex, copies.first(), {} };
        target.identities = toolIdentities(copies);
        return target;
    }
    // Codex inside an editor keeps the same file without a tool of its own: edit the file itself.
    if (QFileInfo(environment.home + QStringLiteral("/.codex")).isDir()) {
        target.setup = { AIAppTarget::Setup::Kind::codexFile, config, {} };
        return target;
    }
    return std::nullopt;
}

std::optional<AIAppTarget> claudeCodeTarget(const AIAppEnvironment &environment)
{
    // Looks in .local/bin, then .claude/local, then the tool folders.
    const QStringList copies = toolCopies(environment, QStringLiteral("claude"),
        { environment.home + QStringLiteral("/.claude/local/claude") });
    if (copies.isEmpty())
        return std::nullopt;
    AIAppTarget target;
    target.id = QStringLiteral("claude-code");
    target.name = QStringLiteral("Claude Code"); // untranslated: a product name
    target.setup = { AIAppTarget::Setup::Kind::commandLine, copies.first(), {} };
    target.identities = toolIdentities(copies);
    return target;
}

// Only read here, to learn the present entry; changes to it go through the tool.
QString claudeCodeConfig(const AIAppEnvironment &environment)
{
    return environment.home + QStringLiteral("/.claude.json");
}

// Must stay the same path as the one codexTarget() builds, or the status would be read from a
// different file than the one edited.
QString codexConfig(const AIAppEnvironment &environment)
{
    return environment.home + QStringLiteral("/.codex/config.toml");
}

// Needs both the former name and the former helper's command, so an entry that merely shares the
// name but runs something else is kept.
bool formerEntryPresent(const AIAppEnvironment &environment, const AIAppTarget &target)
{
    const ConfigEntry former
        = AIAppConnector::entryCommand(environment, target, AIAppConnector::formerEntryName);
    return former.kind == ConfigEntry::Kind::found && AIAppConnector::isFormerHelper(former.command);
}

void writeBackup(const QString &file, const QByteArray &bytes)
{
    try {
        // Mode 0600 lets only the owner read the copy, whatever the original's permissions are, as
        // settings may hold private values.
        ConfigFile::write(AIAppConnector::backupPath(file), bytes, 0600);
    } catch (const ConfigFileError &error) {
        // The change itself still goes ahead; the backup is a courtesy.
        qCWarning(lcAiapps) << "No backup of an AI app's settings:" << error.message();
    }
}

// The JSON edit: a file Velka can't parse is never touched.
void editJSON(const QString &file, const QString &key, const QString &name, bool formerPresent,
    const std::optional<QString> &helper)
{
    // Read before the write so that the rewritten file keeps its permissions; a new file is open
    // to its owner only.
    const unsigned mode = ConfigFile::permissions(file).value_or(0600);
    const std::optional<QByteArray> bytes = ConfigFile::read(file);
    QJsonObject document;
    // An empty file counts as a missing one, so it starts from an empty document and gets no
    // backup.
    if (bytes && !bytes->isEmpty()) {
        QJsonParseError error {};
        const QJsonDocument parsed = QJsonDocument::fromJson(*bytes, &error);
        // Valid JSON with an array at the top is refused as well, because there is no object to
        // put the servers into.
        if (error.error != QJsonParseError::NoError || !parsed.isObject()) {
            qCWarning(lcAiapps) << "An AI app's settings can't be read and were left alone:" << file;
            throw Failure(Failure::Kind::unreadable, name);
        }
        writeBackup(file, *bytes);
        document = parsed.object();
    } else {
        ConfigFile::makeFolder(QFileInfo(file).absolutePath());
    }
    // A missing key gives an empty object, which is how the first server gets its place.
    QJsonObject servers = document.value(key).toObject();
    // insert() replaces the whole entry, so an old one under this name keeps none of its other
    // fields.
    if (helper)
        servers.insert(AIAppConnector::entryName, QJsonObject { { QStringLiteral("command"), *helper } });
    else
        servers.remove(AIAppConnector::entryName);
    if (formerPresent)
        servers.remove(AIAppConnector::formerEntryName);
    // servers is a copy, so it has to be put back for the change to count. After the last server
    // is removed the key stays, with an empty object.
    document.insert(key, servers);
    // Object keys come out sorted and "/" is never escaped.
    ConfigFile::write(file, QJsonDocument(document).toJson(QJsonDocument::Indented), mode);
}

// Edits the TOML as text through CodexConfig, which gives nothing back when it can't make the
// change.
void editCodex(
    const QString &file, const QString &name, bool formerPresent, const std::optional<QString> &helper)
{
    const unsigned mode = ConfigFile::permissions(file).value_or(0600);
    const std::optional<QByteArray> bytes = ConfigFile::read(file);
    QString text;
    if (bytes && !bytes->isEmpty()) {
        // Stateless makes a character cut off at the end of the file an error, where a stateful
        // decoder would wait for more bytes.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = decoder.decode(*bytes);
        // Decoding happens when the result is assigned to text, so this test has to come after it.
        if (decoder.hasError()) {
            qCWarning(lcAiapps) << "An AI app's settings are not UTF-8 and were left alone:" << file;
            throw Failure(Failure::Kind::unreadable, name);
        }
    }
    // Both changes are made in memory first. If either is refused, the file on disk is as it was
    // and no backup is written.
    std::optional<QString> edited = helper ? CodexConfig::withEntry(text, AIAppConnector::entryName, *helper)
                                           : CodexConfig::withoutEntry(text, AIAppConnector::entryName);
    if (edited && formerPresent)
        edited = CodexConfig::withoutEntry(*edited, AIAppConnector::formerEntryName);
    if (!edited) {
        qCWarning(lcAiapps) << "An AI app's settings name Velka's entry in a way Velka doesn't change:"
                            << file;
        throw Failure(Failure::Kind::unreadable, name);
    }
    if (bytes && !bytes->isEmpty())
        writeBackup(file, *bytes);
    else
        ConfigFile::makeFolder(QFileInfo(file).absolutePath());
    ConfigFile::write(file, edited->toUtf8(), mode);
}

void removeQuietly(const QString &path)
{
    // The result is ignored: often there is no such file, and one left behind doesn't undo the
    // change that was made.
    QFile::remove(path);
}

// One run of a tool in a connect or disconnect; only the last one's outcome counts.
struct ToolStep
{
    QStringList arguments;
    // When set, a refusal or an exception in this step fails the whole run; otherwise the next
    // step runs regardless.
    bool decides = false;
};

// Takes the first step, runs it, and calls itself with the rest when that run has finished, so the
// steps never overlap. The callback holds the shared promise, which keeps it alive between runs.
void runSteps(const std::shared_ptr<QPromise<void>> &promise, const QString &tool, QList<ToolStep> steps,
    const QString &name, std::chrono::milliseconds timeout)
{
    if (steps.isEmpty()) {
        promise->finish();
        return;
    }
    const ToolStep step = steps.takeFirst();
    whenFinished(ToolRunner::run(tool, step.arguments, timeout), QCoreApplication::instance(),
        [promise, tool, steps, name, timeout, step](QFuture<bool> future) {
            try {
                // result() also rethrows what the run itself threw, and the catch below treats
                // that like a refusal.
                const bool ok = future.result();
                if (step.decides && !ok) {
                    qCWarning(lcAiapps) << "An AI app's tool refused the change:" << tool << step.arguments;
                    promise->setException(
                        std::make_exception_ptr(Failure(Failure::Kind::commandFailed, name)));
                    promise->finish();
                    return;
                }
            } catch (...) {
                if (step.decides) {
                    promise->setException(std::current_exception());
                    promise->finish();
                    return;
                }
            }
            // Reached after a success and after a failure that doesn't decide.
            runSteps(promise, tool, steps, name, timeout);
        });
}

QFuture<void> runTool(
    const QString &tool, const QList<ToolStep> &steps, const QString &name, std::chrono::milliseconds timeout)
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> future = promise->future();
    runSteps(promise, tool, steps, name, timeout);
    return future;
}

// Gives a future that has already finished with the error, so callers of connect() and
// disconnect() need no handling of their own for exceptions from a file edit.
QFuture<void> failed(std::exception_ptr error)
{
    QPromise<void> promise;
    promise.start();
    promise.setException(error);
    promise.finish();
    return promise.future();
}

QFuture<void> done()
{
    QPromise<void> promise;
    promise.start();
    promise.finish();
    return promise.future();
}

// Both tools keep these commands under mcp, so this serves Codex too, despite its name.
QStringList claudeArguments(const QStringList &tail)
{
    return QStringList { QStringLiteral("mcp") } + tail;
}

// The tool's steps for connecting (with the helper) or disconnecting (without): remove the former
// product's entry where there is one, remove ours, and add ours again naming the helper. The last
// step decides the outcome.
QList<ToolStep> toolSteps(const AIAppTarget::Setup &setup, bool former, const std::optional<QString> &helper)
{
    // Only Claude Code gets a scope. Its add becomes: mcp add --scope user, our entry name, --,
    // the helper; for Codex the scope is left out. The same scope goes into the removals so that
    // they act on the place where add writes.
    const bool claude = setup.kind == AIAppTarget::Setup::Kind::commandLine;
    const QStringList scope
        = claude ? QStringList { QStringLiteral("--scope"), QStringLiteral("user") } : QStringList();
    const QStringList remove = QStringList { QStringLiteral("remove") } + scope;
    QList<ToolStep> steps;
    if (former)
        steps.append({ claudeArguments(remove + QStringList { AIAppConnector::formerEntryName }), false });
    // Decides only when disconnecting, where it is the last step. When connecting, the tool may
    // refuse because there is nothing to remove, and that mustn't stop the add.
    steps.append({ claudeArguments(remove + QStringList { AIAppConnector::entryName }), !helper });
    // The -- ends the tool's own options, so the helper's path is taken as the command to run.
    if (helper)
        steps.append({ claudeArguments(QStringList { QStringLiteral("add") } + scope
                           + QStringList { AIAppConnector::entryName, QStringLiteral("--"), *helper }),
            true });
    return steps;
}

} // namespace

namespace AIAppConnector {

// The helper is expected beside the running program. If the application later runs from another
// folder this path changes, and status() then finds the stored one outdated.
QString helperCommand()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/velka-mcp");
}

// The slash is part of the test: /opt/velka/velka-mcp matches in any folder, while
// /opt/my-velka-mcp and a bare velka-mcp don't.
bool isVelkaHelper(const QString &command)
{
    return command.endsWith(QLatin1String("/velka-mcp"));
}

bool isFormerHelper(const QString &command)
{
    return command.endsWith(QLatin1String("/tolva-mcp"));
}

QList<AIAppTarget> targets(const AIAppEnvironment &environment)
{
    QList<AIAppTarget> found;
    const QList<KnownApp> &apps = knownApps();
    if (auto claude = appTarget(environment, apps.at(0)))
        found.append(*claude);
    if (auto codex = codexTarget(environment))
        found.append(*codex);
    // Starts at 1 because the first app was added above, ahead of Codex.
    for (qsizetype i = 1; i < apps.size(); ++i) {
        if (auto app = appTarget(environment, apps.at(i)))
            found.append(*app);
    }
    if (auto claudeCode = claudeCodeTarget(environment))
        found.append(*claudeCode);
    return found;
}

// Reads settings files even for the apps changed through a tool, so asking for a status never
// starts a process.
ConfigEntry entryCommand(const AIAppEnvironment &environment, const AIAppTarget &target, const QString &name)
{
    switch (target.setup.kind) {
    case AIAppTarget::Setup::Kind::jsonFile:
        return jsonEntryCommand(target.setup.file, target.setup.key, name);
    case AIAppTarget::Setup::Kind::commandLine:
        return jsonEntryCommand(claudeCodeConfig(environment), serversKey, name);
    case AIAppTarget::Setup::Kind::codex:
        return codexEntryCommand(codexConfig(environment), name);
    case AIAppTarget::Setup::Kind::codexFile:
        return codexEntryCommand(target.setup.file, name);
    }
    return ConfigEntry::absent();
}

ConfigEntry jsonEntryCommand(const QString &file, const QString &key, const QString &name)
{
    const std::optional<QByteArray> bytes = ConfigFile::read(file);
    if (!bytes || bytes->isEmpty())
        return ConfigEntry::absent();
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
    // Text that can't be parsed is told apart from a missing entry, so that status() doesn't
    // report such an app as merely not connected.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return ConfigEntry::unreadable();
    const QJsonValue servers = document.object().value(key);
    if (!servers.isObject())
        return ConfigEntry::absent();
    const QJsonValue entry = servers.toObject().value(name);
    if (!entry.isObject())
        return ConfigEntry::absent();
    const QJsonValue command = entry.toObject().value(QStringLiteral("command"));
    // An entry under our name without a text command is there but can't be judged, so it isn't
    // absent.
    if (!command.isString())
        return ConfigEntry::unreadable();
    return ConfigEntry::found(command.toString());
}

ConfigEntry codexEntryCommand(const QString &file, const QString &name)
{
    const std::optional<QByteArray> bytes = ConfigFile::read(file);
    if (!bytes)
        return ConfigEntry::absent();
    return CodexConfig::entryCommand(*bytes, name);
}

Status status(const AIAppEnvironment &environment, const AIAppTarget &target, const QString &helper)
{
    const ConfigEntry entry = entryCommand(environment, target, entryName);
    // The paths are compared as text: with /old/velka-mcp stored and /new/velka-mcp as the helper,
    // the app is outdated.
    if (entry.kind == ConfigEntry::Kind::found)
        return entry.command == helper ? Status::connected : Status::outdated;
    if (entry.kind == ConfigEntry::Kind::unreadable)
        return Status::unreadable;
    // The former entry is looked at only when ours is absent. It counts as outdated because
    // connecting would replace it.
    const ConfigEntry former = entryCommand(environment, target, formerEntryName);
    if (former.kind == ConfigEntry::Kind::found && isFormerHelper(former.command))
        return Status::outdated;
    return Status::notConnected;
}

void writeJSONEntry(
    const QString &file, const QString &key, const QString &name, const QString &helper, bool formerPresent)
{
    // A helper makes the edit add the entry; the removing functions pass nothing in its place.
    editJSON(file, key, name, formerPresent, helper);
}

void removeJSONEntry(const QString &file, const QString &key, const QString &name, bool formerPresent)
{
    editJSON(file, key, name, formerPresent, std::nullopt);
}

void writeCodexEntry(const QString &file, const QString &name, const QString &helper, bool formerPresent)
{
    editCodex(file, name, formerPresent, helper);
}

void removeCodexEntry(const QString &file, const QString &name, bool formerPresent)
{
    editCodex(file, name, formerPresent, std::nullopt);
}

QString backupPath(const QString &file)
{
    // Appended to the full name, so mcp.json is kept as mcp.json.velka-backup in the same folder.
    return file + QStringLiteral(".velka-backup");
}

QString formerBackupPath(const QString &file)
{
    return file + QStringLiteral(".tolva-backup");
}

QFuture<void> connect(const AIAppEnvironment &environment, const AIAppTarget &target, const QString &helper)
{
    // Has to be read before the edit, which removes the former entry.
    const bool former = formerEntryPresent(environment, target);
    const AIAppTarget::Setup &setup = target.setup;
    try {
        switch (setup.kind) {
        case AIAppTarget::Setup::Kind::jsonFile:
            writeJSONEntry(setup.file, setup.key, target.name, helper, former);
            // Comes after the write, so a failed edit leaves the former backup in place.
            removeQuietly(formerBackupPath(setup.file));
            return done();
        case AIAppTarget::Setup::Kind::codexFile:
            writeCodexEntry(setup.file, target.name, helper, former);
            removeQuietly(formerBackupPath(setup.file));
            return done();
        case AIAppTarget::Setup::Kind::commandLine:
        case AIAppTarget::Setup::Kind::codex:
            break;
        }
    } catch (...) {
        return failed(std::current_exception());
    }
    // Here the setup's file is the tool to run.
    return runTool(setup.file, toolSteps(setup, former, helper), target.name, environment.toolTimeout);
}

QFuture<void> disconnect(const AIAppEnvironment &environment, const AIAppTarget &target)
{
    const bool former = formerEntryPresent(environment, target);
    const AIAppTarget::Setup &setup = target.setup;
    try {
        switch (setup.kind) {
        case AIAppTarget::Setup::Kind::jsonFile:
        case AIAppTarget::Setup::Kind::codexFile:
            if (setup.kind == AIAppTarget::Setup::Kind::jsonFile)
                removeJSONEntry(setup.file, setup.key, target.name, former);
            else
                removeCodexEntry(setup.file, target.name, former);
            // The edit above has just written this backup. It goes once the write has succeeded,
            // and stays if the write throws.
            removeQuietly(backupPath(setup.file));
            removeQuietly(formerBackupPath(setup.file));
            return done();
        case AIAppTarget::Setup::Kind::commandLine:
        case AIAppTarget::Setup::Kind::codex:
            break;
        }
    } catch (...) {
        return failed(std::current_exception());
    }
    return runTool(setup.file, toolSteps(setup, former, std::nullopt), target.name, environment.toolTimeout);
}

// Handles one app at a time, each connect starting the search for the next. The future finishes
// without an error even when some repairs failed.
QFuture<void> repairStaleEntries(const AIAppEnvironment &environment, const QString &helper)
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> future = promise->future();
    auto remaining = std::make_shared<QList<AIAppTarget>>(targets(environment));
    // Holding itself strongly would make a cycle, and the function would never be freed.
    auto next = std::make_shared<std::function<void()>>();
    // The function holds itself weakly; each pending connect holds it until it has run.
    *next = [promise, remaining, self = std::weak_ptr(next), environment, helper] {
        while (!remaining->isEmpty()) {
            const AIAppTarget target = remaining->takeFirst();
            if (status(environment, target, helper) != Status::outdated)
                continue;
            // An outdated status may also come from the former entry. Only an app whose own entry
            // names a Velka helper elsewhere is repaired; a command somebody replaced with another
            // program is left alone.
            const ConfigEntry entry = entryCommand(environment, target, entryName);
            if (entry.kind != ConfigEntry::Kind::found || !isVelkaHelper(entry.command))
                continue;
            whenFinished(connect(environment, target, helper), QCoreApplication::instance(),
                [next = self.lock()](QFuture<void> outcome) {
                    try {
                        // Rethrows the connect's error, so that it is logged here and the
                        // remaining apps still get their turn.
                        outcome.waitForFinished();
                    } catch (const std::exception &error) {
                        // A failed repair leaves the app outdated; the pane offers Update.
                        qCWarning(lcAiapps) << "An AI app's entry could not be repaired:" << error.what();
                    }
                    (*next)();
                });
            // The callback above carries on with the rest of the list, so the promise mustn't be
            // finished yet.
            return;
        }
        promise->finish();
    };
    (*next)();
    return future;
}

bool launchedBefore(const AIAppEnvironment &environment, const AIAppTarget &target, const QDateTime &time)
{
    // Targets found by their tool have no desktop entry, so the answer for them is no.
    if (!target.app || !environment.running)
        return false;
    const std::optional<DesktopEntry> entry = DesktopEntry::read(*target.app);
    if (!entry)
        return false;
    const QString program = programPath(environment, entry->program);
    if (program.isEmpty())
        return false;
    const QList<RunningApp> copies = environment.running->running(program);
    // A copy whose launch time isn't known counts as launched before, while one launched exactly
    // at that time doesn't.
    return std::any_of(copies.begin(), copies.end(),
        [&](const RunningApp &copy) { return !copy.launched || *copy.launched < time; });
}

// Asks the copies running now to quit, waits for them without blocking the event loop, then opens
// the app again. The future holds true only if it was opened.
QFuture<bool> restart(const AIAppEnvironment &environment, const AIAppTarget &target)
{
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QFuture<bool> future = promise->future();
    const auto finish = [promise](bool opened) {
        promise->addResult(opened);
        promise->finish();
    };
    const std::optional<DesktopEntry> entry = target.app ? DesktopEntry::read(*target.app) : std::nullopt;
    const QString program = entry ? programPath(environment, entry->program) : QString();
    if (!entry || program.isEmpty() || !environment.running) {
        finish(false);
        return future;
    }
    const std::shared_ptr<RunningApps> running = environment.running;
    // The list is taken once, so a copy started during the wait isn't asked to quit.
    auto copies = std::make_shared<QList<RunningApp>>(running->running(program));
    auto checks = std::make_shared<int>(0);
    auto *timer = new QTimer(QCoreApplication::instance());
    timer->setSingleShot(true);
    timer->setInterval(environment.quitCheckInterval);
    const QStringList arguments = entry->arguments;
    auto step = std::make_shared<std::function<void()>>();
    const auto end = [timer, finish](bool opened) {
        timer->deleteLater(); // its slot holds the step
        finish(opened);
    };
    *step = [=] {
        // One copy at a time: ask it to quit, then look up to 40 times whether it has.
        while (!copies->isEmpty()) {
            const qint64 pid = copies->first().pid;
            // Zero checks means this copy hasn't been asked yet, so the request is sent once per
            // copy and not at every tick.
            if (*checks == 0)
                running->terminate(pid);
            // Tested straight after the request too, so a copy that is already gone costs no wait.
            if (!running->isRunning(pid)) {
                // Moving on needs the count back at zero, or the next copy would never be asked.
                copies->removeFirst();
                *checks = 0;
                continue;
            }
            // Checks 1 to 40 each start one more wait and the 41st gives up; an interval of 100 ms
            // would make that about 4 seconds. The app is then not opened again, and later copies
            // aren't asked.
            if (++*checks > 40) {
                qCWarning(lcAiapps) << "An AI app didn't quit when asked:" << program;
                end(false);
                return;
            }
            timer->start();
            // Goes back to the event loop; the timer runs the step again.
            return;
        }
        // Every listed copy has quit, so the new one won't meet an old one that still holds the
        // old settings.
        end(running->open(program, arguments));
    };
    // The slot's copy of step keeps it alive after restart() returns, until the timer is deleted.
    QObject::connect(timer, &QTimer::timeout, timer, [step] { (*step)(); });
    (*step)();
    return future;
}

} // namespace AIAppConnector
