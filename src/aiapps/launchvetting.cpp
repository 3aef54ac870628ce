#include "aiapps/launchvetting.h"

#include "aiapps/peerprocess.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include <sys/stat.h>

namespace CodeIdentity {

namespace {

constexpr int maxShells = 12;
constexpr int maxTerminalSteps = 8;
constexpr qint64 maxScriptSize = 32 * 1024 * 1024;
constexpr int cacheLimit = 64;

const QStringList &shells()
{
    static const QStringList list = [] {
        const QStringList names { QStringLiteral("sh"), QStringLiteral("bash"), QStringLiteral("zsh"),
            QStringLiteral("dash"), QStringLiteral("ksh"), QStringLiteral("tcsh"), QStringLiteral("csh") };
        QStringList paths;
        for (const QString &name : names) {
            paths << QStringLiteral("/bin/") + name << QStringLiteral("/usr/bin/") + name;
        }
        paths << QStringLiteral("/usr/bin/env") << QStringLiteral("/bin/env");
        // The executable of a process shows with its links resolved (/bin/sh
        // as /usr/bin/dash), so the resolved paths of the listed ones count.
        QStringList resolved;
        for (const QString &path : std::as_const(paths)) {
            const QString canonical = QFileInfo(path).canonicalFilePath();
            if (!canonical.isEmpty() && !paths.contains(canonical) && !resolved.contains(canonical))
                resolved << canonical;
        }
        return paths + resolved;
    }();
    return list;
}

const QStringList &terminals()
{
    static const QStringList list { QStringLiteral("gnome-terminal-server"), QStringLiteral("gnome-terminal"),
        QStringLiteral("kgx"), QStringLiteral("ptyxis"), QStringLiteral("ptyxis-agent"),
        QStringLiteral("konsole"), QStringLiteral("xterm"), QStringLiteral("uxterm"), QStringLiteral("kitty"),
        QStringLiteral("alacritty"), QStringLiteral("wezterm-gui"), QStringLiteral("wezterm"),
        QStringLiteral("foot"), QStringLiteral("footclient"), QStringLiteral("ghostty"),
        QStringLiteral("tilix"), QStringLiteral("terminator"), QStringLiteral("xfce4-terminal"),
        QStringLiteral("mate-terminal"), QStringLiteral("lxterminal"), QStringLiteral("qterminal"),
        QStringLiteral("urxvt"), QStringLiteral("rxvt"), QStringLiteral("st"), QStringLiteral("terminology"),
        QStringLiteral("guake"), QStringLiteral("yakuake"), QStringLiteral("tilda"),
        QStringLiteral("warp-terminal"), QStringLiteral("hyper"), QStringLiteral("tabby"),
        QStringLiteral("sakura"), QStringLiteral("deepin-terminal"), QStringLiteral("cool-retro-term"),
        QStringLiteral("contour"), QStringLiteral("rio") };
    return list;
}

const QStringList &interpreters()
{
    static const QStringList list { QStringLiteral("node"), QStringLiteral("bun"), QStringLiteral("deno"),
        QStringLiteral("python"), QStringLiteral("python3"), QStringLiteral("ruby"), QStringLiteral("perl"),
        QStringLiteral("php"), QStringLiteral("osascript"), QStringLiteral("java"), QStringLiteral("uv"),
        QStringLiteral("uvx"), QStringLiteral("npx") };
    return list;
}

const QStringList &unsafeOptions()
{
    static const QStringList list { QStringLiteral("-e"), QStringLiteral("--eval"), QStringLiteral("-p"),
        QStringLiteral("--print"), QStringLiteral("-r"), QStringLiteral("--require"),
        QStringLiteral("--import"), QStringLiteral("--loader"), QStringLiteral("--experimental-loader"),
        QStringLiteral("-c"), QStringLiteral("-i"), QStringLiteral("--interactive"), QStringLiteral("-M"),
        QStringLiteral("-I"), QStringLiteral("--inspect"), QStringLiteral("--inspect-brk") };
    return list;
}

const QString refusedCharacters = QStringLiteral("\n;&|<>`$(){}");

QString lastComponent(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

QString trimSpacesAndTabs(const QString &text)
{
    qsizetype start = 0, end = text.size();
    while (start < end && (text[start] == QLatin1Char(' ') || text[start] == QLatin1Char('\t')))
        ++start;
    while (end > start && (text[end - 1] == QLatin1Char(' ') || text[end - 1] == QLatin1Char('\t')))
        --end;
    return text.mid(start, end - start);
}

bool digitsAndDots(const QString &text)
{
    for (const QChar c : text) {
        if (!c.isDigit() && c != QLatin1Char('.') && c.category() != QChar::Number_Letter
            && c.category() != QChar::Number_Other)
            return false;
    }
    return true;
}

std::optional<qint64> parentOf(qint64 pid)
{
    const auto record = PeerProcess::record(pid);
    if (!record || record->parent < 2)
        return std::nullopt;
    return record->parent;
}

QString hexDigest(const QByteArray &digest)
{
    return QString::fromLatin1(digest.toHex());
}

// The cache of executable identities, keyed by what changes when the file
// does: path, size, modification and change time, device and inode.
QString cacheKey(const QString &path)
{
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return path + QStringLiteral("|-1");
    return QStringLiteral("%1|%2|%3.%4|%5.%6|%7|%8")
        .arg(path)
        .arg(qint64(info.st_size))
        .arg(qint64(info.st_mtim.tv_sec))
        .arg(qint64(info.st_mtim.tv_nsec))
        .arg(qint64(info.st_ctim.tv_sec))
        .arg(qint64(info.st_ctim.tv_nsec))
        .arg(quint64(info.st_dev))
        .arg(quint64(info.st_ino));
}

QMutex cacheMutex;
QHash<QString, Client> &cache()
{
    static QHash<QString, Client> clients;
    return clients;
}

} // namespace

bool isShell(const QString &executablePath)
{
    return shells().contains(executablePath);
}

const QStringList &injectionPrefixes()
{
    // Environment entries that load code into the dynamic linker, a shell or
    // an interpreter before the helper is started.
    static const QStringList list { QStringLiteral("NODE_OPTIONS="), QStringLiteral("ELECTRON_RUN_AS_NODE="),
        QStringLiteral("PYTHONSTARTUP="), QStringLiteral("PYTHONPATH="), QStringLiteral("RUBYOPT="),
        QStringLiteral("PERL5OPT="), QStringLiteral("BUN_OPTIONS="), QStringLiteral("LD_PRELOAD="),
        QStringLiteral("LD_AUDIT="), QStringLiteral("LD_LIBRARY_PATH="), QStringLiteral("BASH_ENV="),
        QStringLiteral("ENV="), QStringLiteral("PYTHONHOME="), QStringLiteral("RUBYLIB="),
        QStringLiteral("PERL5LIB="), QStringLiteral("NODE_PATH="), QStringLiteral("JAVA_TOOL_OPTIONS=") };
    return list;
}

bool isInjected(const QStringList &environment)
{
    for (const QString &entry : environment) {
        for (const QString &prefix : injectionPrefixes()) {
            if (entry.startsWith(prefix))
                return true;
        }
    }
    return false;
}

bool isTerminal(const QString &executablePath)
{
    return terminals().contains(lastComponent(executablePath));
}

std::optional<QString> terminalAbove(qint64 pid)
{
    auto current = parentOf(pid);
    for (int step = 0; current && step < maxTerminalSteps; ++step) {
        const auto path = PeerProcess::executablePath(*current);
        if (!path)
            return std::nullopt;
        if (isTerminal(*path))
            return lastComponent(*path);
        current = parentOf(*current);
    }
    return std::nullopt;
}

bool isHelperCommand(const QString &command)
{
    QString text = trimSpacesAndTabs(command);
    if (text.startsWith(QLatin1String("exec ")))
        text = trimSpacesAndTabs(text.mid(5));
    if (text.size() > 1 && text.front() == text.back()
        && (text.front() == QLatin1Char('\'') || text.front() == QLatin1Char('"')))
        text = text.mid(1, text.size() - 2);
    if (!text.startsWith(QLatin1Char('/')) || !text.endsWith(QLatin1String("/velka-mcp")))
        return false;
    for (const QChar c : text) {
        if (refusedCharacters.contains(c))
            return false;
    }
    return true;
}

bool shellRunsOnlyHelper(const QStringList &arguments)
{
    const QString first = arguments.value(0);
    const QStringList rest = arguments.mid(1);
    if (lastComponent(first) == QLatin1String("env"))
        return rest.size() == 1 && isHelperCommand(rest.first());
    qsizetype flag = -1;
    for (qsizetype i = 0; i < rest.size(); ++i) {
        if (rest[i] == QLatin1String("-c") || rest[i] == QLatin1String("-lc")
            || rest[i] == QLatin1String("-cl")) {
            flag = i;
            break;
        }
    }
    if (flag < 0 || flag == rest.size() - 1)
        return false;
    for (qsizetype i = 0; i < flag; ++i) {
        if (rest[i] != QLatin1String("-l") && rest[i] != QLatin1String("--login"))
            return false;
    }
    // The command, and at most the name the shell gives it ($0).
    if (rest.size() - (flag + 2) > 1)
        return false;
    return isHelperCommand(rest[flag + 1]);
}

bool isInterpreter(const QString &name)
{
    for (const QString &n : interpreters()) {
        if (name == n || name.startsWith(n + QLatin1Char('.')))
            return true;
        if (name.startsWith(n) && digitsAndDots(name.mid(n.size())))
            return true;
    }
    return false;
}

std::optional<QString> scriptPath(const QStringList &arguments, const QStringList &environment)
{
    if (isInjected(environment))
        return std::nullopt;
    for (qsizetype i = 1; i < arguments.size() && arguments[i].startsWith(QLatin1Char('-')); ++i) {
        for (const QString &unsafe : unsafeOptions()) {
            if (arguments[i] == unsafe || arguments[i].startsWith(unsafe + QLatin1Char('=')))
                return std::nullopt;
        }
    }
    if (arguments.size() < 2)
        return std::nullopt;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (!arguments[i].startsWith(QLatin1Char('-')))
            return arguments[i];
    }
    return std::nullopt;
}

QString toolName(const QString &path)
{
    const QString last = lastComponent(path);
    if (!digitsAndDots(last))
        return last;
    QStringList parts = path.split(QLatin1Char('/'));
    parts.removeLast();
    if (!parts.isEmpty())
        parts.removeLast();
    return parts.isEmpty() ? QString() : parts.last();
}

QString scriptName(const QString &path)
{
    const QString base = QFileInfo(path).completeBaseName();
    static const QStringList generic { QStringLiteral("cli"), QStringLiteral("index"), QStringLiteral("main"),
        QStringLiteral("server") };
    if (generic.contains(base))
        return lastComponent(QFileInfo(path).path());
    return base;
}

Client client(const QString &path, const QString &name)
{
    const QString key = cacheKey(path);
    {
        QMutexLocker lock(&cacheMutex);
        const auto it = cache().constFind(key);
        if (it != cache().cend())
            return *it;
    }
    const QByteArray digest = PeerProcess::fileDigest(path);
    Client out { digest.isEmpty() ? QStringLiteral("path:") + path
                                  : QStringLiteral("path:") + path + QLatin1Char('#') + hexDigest(digest),
        name, path, std::nullopt };
    QMutexLocker lock(&cacheMutex);
    if (cache().size() > cacheLimit)
        cache().clear();
    cache().insert(key, out);
    return out;
}

Client scriptClient(const QString &path)
{
    const QByteArray digest = PeerProcess::fileDigest(path, maxScriptSize);
    return Client { QStringLiteral("script:") + path + QLatin1Char('#')
            + (digest.isEmpty() ? QStringLiteral("unreadable") : hexDigest(digest)),
        scriptName(path), path, std::nullopt };
}

namespace {

// The walk itself. Every process it judges is pinned before its facts are
// read and added to the chain.
Identity walk(qint64 helperPid, QList<PeerProcess::Pin> &pins, QList<qint64> &chain)
{
    auto current = parentOf(helperPid);
    if (!current)
        return Refusal::unknown();
    for (int shellsPassed = 0;;) {
        if (!current)
            return Refusal::unknown();
        const auto pin = PeerProcess::pin(*current);
        if (!pin)
            return Refusal::unknown();
        pins.append(*pin);
        chain.append(*current);
        const auto path = PeerProcess::executablePath(*current);
        if (!path)
            return Refusal::unknown();
        if (!PeerProcess::isSound(*current))
            return Refusal::untrustworthy();

        if (isShell(*path)) {
            ++shellsPassed;
            const auto args = PeerProcess::arguments(*current);
            if (!args || isInjected(args->environment) || !shellRunsOnlyHelper(args->arguments)) {
                if (const auto terminal = terminalAbove(*current))
                    return Refusal::terminal(*terminal);
                return Refusal::untrustworthy();
            }
            current = parentOf(*current);
            if (shellsPassed == maxShells)
                return Refusal::unknown();
            continue;
        }

        if (isTerminal(*path))
            return Refusal::terminal(lastComponent(*path));

        if (isInterpreter(lastComponent(*path))) {
            const auto args = PeerProcess::arguments(*current);
            if (!args)
                return Refusal::unknown();
            auto script = scriptPath(args->arguments, args->environment);
            if (!script)
                return Refusal::unknown();
            // A relative script is read from the interpreter's own working
            // folder, not from Velka's.
            if (!script->startsWith(QLatin1Char('/'))) {
                const auto folder = PeerProcess::workingFolder(*current);
                if (!folder)
                    return Refusal::unknown();
                script = QDir::cleanPath(*folder + QLatin1Char('/') + *script);
            }
            return scriptClient(*script);
        }

        const QString resolved
            = QFileInfo(*path).canonicalFilePath().isEmpty() ? *path : QFileInfo(*path).canonicalFilePath();
        return client(resolved, toolName(resolved));
    }
}

// Whether whoever writes to the helper and reads its answers is in the chain
// that was judged. The far ends of the helper's input and output must be
// anonymous pipes or sockets held by the app that was named and by nobody
// outside the chain: a process that keeps them after its parent turned into
// another program is not the app that was named.
bool talksOnlyThroughChain(qint64 helperPid, const QList<qint64> &chain)
{
    for (const int fd : { 0, 1 }) {
        const auto end = PeerProcess::farEnd(helperPid, fd);
        if (!end)
            return false;
        const QList<qint64> holding = PeerProcess::holders(*end);
        if (!holding.contains(chain.last()))
            return false;
        for (const qint64 pid : holding) {
            if (pid != helperPid && !chain.contains(pid))
                return false;
        }
    }
    return true;
}

// Whether the app closed its end of the helper's input: nobody but the helper holds it any more.
bool inputWasClosed(qint64 helperPid)
{
    const auto end = PeerProcess::farEnd(helperPid, 0);
    return end && PeerProcess::holders(*end) == QList<qint64> { helperPid };
}

} // namespace

Identity identify(qint64 helperPid)
{
    const auto helper = PeerProcess::pin(helperPid);
    if (!helper)
        return Refusal::unknown();
    QList<PeerProcess::Pin> pins { *helper };
    QList<qint64> chain;
    const Identity judged = walk(helperPid, pins, chain);
    if (!std::holds_alternative<Client>(judged))
        return judged;
    if (chain.isEmpty() || !talksOnlyThroughChain(helperPid, chain))
        return inputWasClosed(helperPid) ? Refusal::gone() : Refusal::untrustworthy();
    // Judged again: every process is still the one, running the program, that
    // the walk read. A process that became another program meanwhile, or
    // whose number went to another one, makes the judgement void.
    for (const PeerProcess::Pin &pin : std::as_const(pins)) {
        if (!PeerProcess::stillPinned(pin))
            return Refusal::untrustworthy();
    }
    return judged;
}

} // namespace CodeIdentity
