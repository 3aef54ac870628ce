#pragma once

// Who launched the helper. The walk goes up from the helper's parent through
// the shells that do nothing but start the helper, and names the first other
// program: an interpreter's script, or the program itself. A terminal is
// refused (AI apps launch the helper themselves), and so is a chain that
// can't be vouched for: a stopped, traced or dying process, a shell that runs
// more than the helper, or an environment that loads code into a shell or an
// interpreter.
//
// Identities: "path:" + the executable's path (symbolic links resolved) + "#"
// + the SHA-256 of the file; "script:" + the script's path + "#" + the
// SHA-256 of the script, or "#unreadable". A decision about an app thus holds
// for that file at that path; an update of the file asks again.
//
// Plain functions; any thread.

#include "aiapps/codeidentity.h"
#include "aiapps/peerprocess.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace CodeIdentity {

using Identity = std::variant<Client, Refusal>;

// The shells passed through when they only start the helper, as whole paths
// (their resolved paths count too).
bool isShell(const QString &executablePath);
// Environment entries that load code into a shell or an interpreter.
const QStringList &injectionPrefixes();
bool isInjected(const QStringList &environment);
// What, besides those, hands code to an interpreter of the family ("JDK_JAVA_OPTIONS=" for "java",
// "PHPRC=" for "php"), and whether an environment holds any of them or of the shared ones.
const QStringList &familyInjectionPrefixes(const QString &family);
bool isInjected(const QStringList &environment, const QString &family);
// Terminal programs, by executable file name.
bool isTerminal(const QString &executablePath);
// The first terminal among the ancestors of pid (at most 8 steps), by name.
std::optional<QString> terminalAbove(qint64 pid);

// True when a shell with these arguments does nothing but start the helper.
bool shellRunsOnlyHelper(const QStringList &arguments);
// True when the command is an absolute path to a program named "velka-mcp"
// (optionally after "exec " and within quotes), with no shell metacharacters.
bool isHelperCommand(const QString &command);

// The interpreter family ("node", "python", "perl", …) of an executable's
// file name ("python3.12" and "node22" count as "python" and "node"), or
// none.
std::optional<QString> interpreterFamily(const QString &name);
// Whether the file is the system's own: its real path lies in a system folder
// and it and every folder above it belong to root and are writable by nobody
// else.
bool isSystemProgram(const QString &path);
// A script interpreter, known by the real binary: an interpreter's name on a
// system program. A copy of any program named "node" is that program.
bool isInterpreter(const QString &executablePath);
// The script an interpreter of the family runs, or none when it is told code
// some other way: an option that is not known to be harmless (code or a
// module given by an option, attached or not), standard input, or an
// environment that loads code.
std::optional<QString> scriptPath(
    const QString &family, const QStringList &arguments, const QStringList &environment);

// The identity of an executable (cached by path, size, times and inode).
Client client(const QString &path, const QString &name);
// The identity of a script (not cached; scripts over 32 MiB are not read).
Client scriptClient(const QString &path);
// A script's name: its file name without extension, or the folder's name for
// generic names such as "index" or "cli".
QString scriptName(const QString &path);
// A tool's name: its file name, or for a version-numbered file the folder two
// levels up.
QString toolName(const QString &path);

// The helper as Velka knows it after its answer to the challenge.
struct HelperPeer
{
    qint64 pid = 0;
    // The far ends of its input and output (from the descriptors it handed
    // over); none where they are not anonymous pipes or sockets.
    std::optional<PeerProcess::OpenObject> input;
    std::optional<PeerProcess::OpenObject> output;
    // The other helpers Velka admitted: like this one, they hide their
    // descriptors.
    QList<qint64> vouchedFor;
};

// Walks from the helper process up to the app that launched it. Every
// process judged is pinned (start time and executable) and must be unchanged
// after the walk, and the far ends of the helper's input and output must be
// held by the app named and by nobody outside the chain; otherwise the chain
// is untrustworthy. A process in the chain that can't be read, or one of this
// user's processes that hides its descriptors and started no earlier than the
// app (it may hold the helper's pipes unseen), leaves the app unknown.
Identity identify(const HelperPeer &helper);
// The same for a process whose descriptors can be read.
Identity identify(qint64 helperPid);

} // namespace CodeIdentity
