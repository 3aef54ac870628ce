#pragma once

#include "aiapps/aiappenvironment.h"
#include "aiapps/aiapptarget.h"
#include "aiapps/configentry.h"

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QString>

#include <stdexcept>

// The AI apps on this computer that can start Velka's helper, how each keeps its MCP servers, and
// writing Velka's entry into their settings or taking it out again. Main thread.
namespace AIAppConnector {

inline const QString entryName = QStringLiteral("velka");
// The entry the product's former name left in apps' settings.
inline const QString formerEntryName = QStringLiteral("tolva");

enum class Status { notConnected, connected, outdated, unreadable };

// What went wrong in an app's settings; what() is the sentence the pane shows.
class Failure : public std::runtime_error
{
public:
    enum class Kind { unreadable, commandFailed };
    Failure(Kind kind, const QString &name);
    Kind kind() const { return m_kind; }
    QString name() const { return m_name; }
    QString sentence() const { return QString::fromStdString(what()); }
    static QString sentence(Kind kind, const QString &name);

private:
    Kind m_kind;
    QString m_name;
};

// The helper this copy of Velka runs MCP clients through: "velka-mcp" beside the running program.
QString helperCommand();
// A command naming another copy's helper, or the former product's helper.
bool isVelkaHelper(const QString &command);
bool isFormerHelper(const QString &command);

// The apps found, in a fixed order: Claude, Codex, Cursor, Windsurf, LM Studio, Claude Code.
// Computed afresh every time.
QList<AIAppTarget> targets(const AIAppEnvironment &environment);

ConfigEntry entryCommand(const AIAppEnvironment &environment, const AIAppTarget &target, const QString &name);
ConfigEntry jsonEntryCommand(const QString &file, const QString &key, const QString &name);
ConfigEntry codexEntryCommand(const QString &file, const QString &name);

Status status(const AIAppEnvironment &environment, const AIAppTarget &target, const QString &helper);

// The file edits behind connect and disconnect. Throw Failure (unreadable) or ConfigFileError.
void writeJSONEntry(
    const QString &file, const QString &key, const QString &name, const QString &helper, bool formerPresent);
void removeJSONEntry(const QString &file, const QString &key, const QString &name, bool formerPresent);
void writeCodexEntry(const QString &file, const QString &name, const QString &helper, bool formerPresent);
void removeCodexEntry(const QString &file, const QString &name, bool formerPresent);

// The backup of a configuration file: its name + ".velka-backup", beside it; the former product's
// ends ".tolva-backup".
QString backupPath(const QString &file);
QString formerBackupPath(const QString &file);

// Connect and disconnect fail with Failure, ConfigFileError or ToolStartError.
QFuture<void> connect(const AIAppEnvironment &environment, const AIAppTarget &target, const QString &helper);
QFuture<void> disconnect(const AIAppEnvironment &environment, const AIAppTarget &target);
// Rewrites entries that name another copy's helper to name this one; never fails.
QFuture<void> repairStaleEntries(const AIAppEnvironment &environment, const QString &helper);
// Quits the app's running copies and opens it again; false when one wouldn't quit or it couldn't be
// opened, or the target is no app.
QFuture<bool> restart(const AIAppEnvironment &environment, const AIAppTarget &target);
// Whether a running copy of the app started before `time`.
bool launchedBefore(const AIAppEnvironment &environment, const AIAppTarget &target, const QDateTime &time);

} // namespace AIAppConnector
