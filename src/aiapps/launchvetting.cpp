#include "aiapps/launchvetting.h"

#include "aiapps/peerprocess.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include <algorithm>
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

// How each interpreter is told its script, and which of its options before
// the script are harmless: anything else (code or a module given by an
// option, a debugger, reading from the terminal) leaves the script unknown.
struct InterpreterRules
{
    QString family;
    // Options on their own.
    QStringList flags;
    // Letters that may be clustered behind one "-" ("-BEs").
    QString clusterLetters;
    // Options that take a harmless value, attached ("-Wignore", "--x=1") or
    // as the next argument.
    QStringList withValue;
    // Words that may stand before the options ("run").
    QStringList subcommands;
    // Options whose value is the script itself ("-jar app.jar").
    QStringList scriptOptions;
    // Option prefixes that are harmless with any value ("--allow-").
    QStringList flagPrefixes;
    // Whether the script comes only after a subcommand ("deno run"): any
    // other subcommand takes code or a package.
    bool needsSubcommand = false;
};

const QList<InterpreterRules> &interpreterRules()
{
    static const QList<InterpreterRules> rules = [] {
        QList<InterpreterRules> list;
        list.append({ QStringLiteral("node"),
            { QStringLiteral("--no-warnings"), QStringLiteral("--no-deprecation"),
                QStringLiteral("--enable-source-maps"), QStringLiteral("--trace-warnings"),
                QStringLiteral("--trace-deprecation"), QStringLiteral("--trace-uncaught"),
                QStringLiteral("--preserve-symlinks"), QStringLiteral("--preserve-symlinks-main") },
            {},
            { QStringLiteral("--max-old-space-size"), QStringLiteral("--stack-size"),
                QStringLiteral("--disable-warning") },
            {}, {}, {} });
        list.append({ QStringLiteral("python"), {}, QStringLiteral("BEIOPqsSu"),
            { QStringLiteral("-W"), QStringLiteral("-X") }, {}, {}, {} });
        list.append({ QStringLiteral("perl"), {}, QStringLiteral("wWXTt"), {}, {}, {}, {} });
        list.append({ QStringLiteral("ruby"),
            { QStringLiteral("-w"), QStringLiteral("-W"), QStringLiteral("-W0"), QStringLiteral("-W1"),
                QStringLiteral("-W2") },
            {}, {}, {}, {}, {} });
        list.append(
            { QStringLiteral("php"), { QStringLiteral("-n"), QStringLiteral("-q") }, {}, {}, {}, {}, {} });
        list.append({ QStringLiteral("bun"), {}, {}, {}, { QStringLiteral("run") }, {}, {} });
        list.append({ QStringLiteral("deno"),
            { QStringLiteral("-A"), QStringLiteral("-q"), QStringLiteral("--quiet"),
                QStringLiteral("--no-prompt"), QStringLiteral("--no-check") },
            {}, {}, { QStringLiteral("run") }, {}, { QStringLiteral("--allow-"), QStringLiteral("--deny-") },
            true });
        list.append({ QStringLiteral("java"), {}, {}, {}, {}, { QStringLiteral("-jar") }, {} });
        list.append({ QStringLiteral("uv"), {}, {}, {}, { QStringLiteral("run") }, {}, {}, true });
        // Lua reads its script after "-W" or "-E"; Tcl's shell after the script's encoding.
        list.append(
            { QStringLiteral("lua"), { QStringLiteral("-W"), QStringLiteral("-E") }, {}, {}, {}, {}, {} });
        list.append({ QStringLiteral("tclsh"), {}, {}, { QStringLiteral("-encoding") }, {}, {}, {} });
        for (const char *name : { "uvx", "npx", "osascript" })
            list.append({ QString::fromLatin1(name), {}, {}, {}, {}, {}, {} });
        return list;
    }();
    return rules;
}

const InterpreterRules *rulesFor(const QString &family)
{
    for (const InterpreterRules &rules : interpreterRules()) {
        if (rules.family == family)
            return &rules;
    }
    return nullptr;
}

// The folders whose programs come from the system's packages.
const QStringList &systemFolders()
{
    static const QStringList list { QStringLiteral("/usr/"), QStringLiteral("/bin/"), QStringLiteral("/opt/"),
        QStringLiteral("/snap/") };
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
        QStringLiteral("PERL5LIB="), QStringLiteral("NODE_PATH="), QStringLiteral("JAVA_TOOL_OPTIONS="),
        QStringLiteral("PYTHONINSPECT="), QStringLiteral("PYTHONUSERBASE="), QStringLiteral("PERLLIB="),
        QStringLiteral("PERL5DB=") };
    return list;
}

const QStringList &familyInjectionPrefixes(const QString &family)
{
    // What each interpreter reads from its environment, by its own manual, that runs code of somebody
    // else's before or instead of the script: options handed to the launcher, start-up and settings
    // files, folders searched for modules, libraries or compiled code. The shared libraries behind
    // them (TLS engines, character-set converters) load code the same way for every interpreter.
    static const QHash<QString, QStringList> lists = [] {
        const QStringList shared { QStringLiteral("OPENSSL_CONF="), QStringLiteral("OPENSSL_ENGINES="),
            QStringLiteral("OPENSSL_MODULES="), QStringLiteral("GCONV_PATH=") };
        QHash<QString, QStringList> out;
        out.insert(QStringLiteral("java"),
            shared
                + QStringList { QStringLiteral("JDK_JAVA_OPTIONS="), QStringLiteral("_JAVA_OPTIONS="),
                    QStringLiteral("JAVA_TOOL_OPTIONS="), QStringLiteral("CLASSPATH=") });
        out.insert(QStringLiteral("php"),
            shared + QStringList { QStringLiteral("PHPRC="), QStringLiteral("PHP_INI_SCAN_DIR=") });
        out.insert(QStringLiteral("python"),
            shared
                + QStringList { QStringLiteral("PYTHONBREAKPOINT="), QStringLiteral("PYTHONWARNINGS="),
                    QStringLiteral("PYTHONPYCACHEPREFIX="), QStringLiteral("PYTHONPLATLIBDIR=") });
        out.insert(QStringLiteral("node"),
            shared
                + QStringList {
                    QStringLiteral("NODE_REPL_EXTERNAL_MODULE="), QStringLiteral("NODE_COMPILE_CACHE=") });
        out.insert(QStringLiteral("ruby"), shared + QStringList { QStringLiteral("RUBYGEMS_GEMDEPS=") });
        out.insert(QStringLiteral("deno"), shared + QStringList { QStringLiteral("DENO_DIR=") });
        // LUA_INIT_5_4, LUA_PATH_5_4 and the like too.
        out.insert(QStringLiteral("lua"),
            shared
                + QStringList {
                    QStringLiteral("LUA_INIT"), QStringLiteral("LUA_PATH"), QStringLiteral("LUA_CPATH") });
        out.insert(QStringLiteral("tclsh"),
            shared + QStringList { QStringLiteral("TCLLIBPATH="), QStringLiteral("TCL_LIBRARY=") });
        for (const char *name : { "perl", "bun", "uv", "uvx", "npx", "osascript" })
            out.insert(QString::fromLatin1(name), shared);
        return out;
    }();
    static const QStringList none;
    const auto it = lists.constFind(family);
    return it == lists.cend() ? none : *it;
}

namespace {

bool beginsWithAny(const QStringList &environment, const QStringList &prefixes)
{
    for (const QString &entry : environment) {
        for (const QString &prefix : prefixes) {
            if (entry.startsWith(prefix))
                return true;
        }
    }
    return false;
}

} // namespace

bool isInjected(const QStringList &environment, const QString &family)
{
    return isInjected(environment) || beginsWithAny(environment, familyInjectionPrefixes(family));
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

std::optional<QString> interpreterFamily(const QString &name)
{
    static const QStringList names { QStringLiteral("node"), QStringLiteral("nodejs"), QStringLiteral("bun"),
        QStringLiteral("deno"), QStringLiteral("python"), QStringLiteral("python3"), QStringLiteral("ruby"),
        QStringLiteral("perl"), QStringLiteral("php"), QStringLiteral("osascript"), QStringLiteral("java"),
        QStringLiteral("uv"), QStringLiteral("uvx"), QStringLiteral("npx"), QStringLiteral("luajit"),
        QStringLiteral("lua"), QStringLiteral("tclsh") };
    for (const QString &n : names) {
        if (name == n || name.startsWith(n + QLatin1Char('.'))
            || (name.startsWith(n) && digitsAndDots(name.mid(n.size())))) {
            if (n == QLatin1String("nodejs"))
                return QStringLiteral("node");
            if (n == QLatin1String("python3"))
                return QStringLiteral("python");
            if (n == QLatin1String("luajit"))
                return QStringLiteral("lua");
            return n;
        }
    }
    return std::nullopt;
}

bool isSystemProgram(const QString &path)
{
    const QString resolved = QFileInfo(path).canonicalFilePath();
    if (resolved.isEmpty() || resolved != QDir::cleanPath(path))
        return false;
    bool inSystemFolder = false;
    for (const QString &folder : systemFolders())
        inSystemFolder = inSystemFolder || resolved.startsWith(folder);
    if (!inSystemFolder)
        return false;
    // The file and every folder above it belong to root and nobody else may
    // write them: nothing of the user's stands in for the system's program.
    for (QString current = resolved;;) {
        struct stat info
        {
        };
        if (::lstat(QFile::encodeName(current).constData(), &info) != 0 || info.st_uid != 0
            || (info.st_mode & (S_IWGRP | S_IWOTH)))
            return false;
        if (current == QLatin1String("/"))
            return true;
        current = QFileInfo(current).path();
    }
}

bool isInterpreter(const QString &executablePath)
{
    return interpreterFamily(lastComponent(executablePath)) && isSystemProgram(executablePath);
}

std::optional<QString> scriptPath(
    const QString &family, const QStringList &arguments, const QStringList &environment)
{
    const InterpreterRules *rules = rulesFor(family);
    if (!rules || isInjected(environment, family))
        return std::nullopt;
    qsizetype i = 1;
    if (i < arguments.size() && rules->subcommands.contains(arguments[i]))
        ++i;
    else if (rules->needsSubcommand)
        return std::nullopt;
    for (; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == QLatin1String("--"))
            return i + 1 < arguments.size() ? std::optional(arguments[i + 1]) : std::nullopt;
        if (!argument.startsWith(QLatin1Char('-')) || argument.size() < 2)
            break;
        if (rules->flags.contains(argument))
            continue;
        if (rules->scriptOptions.contains(argument))
            return i + 1 < arguments.size() ? std::optional(arguments[i + 1]) : std::nullopt;
        bool harmless = false;
        for (const QString &prefix : rules->flagPrefixes)
            harmless = harmless || argument.startsWith(prefix);
        if (harmless)
            continue;
        for (const QString &option : rules->withValue) {
            if (argument == option) {
                harmless = true;
                ++i;
                break;
            }
            const bool attached = option.startsWith(QLatin1String("--"))
                ? argument.startsWith(option + QLatin1Char('='))
                : argument.startsWith(option);
            if (attached) {
                harmless = true;
                break;
            }
        }
        if (harmless)
            continue;
        if (!rules->clusterLetters.isEmpty() && !argument.startsWith(QLatin1String("--"))) {
            const QString letters = argument.mid(1);
            harmless = std::all_of(letters.cbegin(), letters.cend(),
                [rules](QChar c) { return rules->clusterLetters.contains(c); });
        }
        if (!harmless)
            return std::nullopt;
    }
    // The script itself, never standard input ("-").
    if (i >= arguments.size() || arguments[i].startsWith(QLatin1Char('-')))
        return std::nullopt;
    return arguments[i];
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
    // untranslated: the key an app's decision is remembered by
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
    // untranslated: the key an app's decision is remembered by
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

        if (isInterpreter(*path)) {
            const auto args = PeerProcess::arguments(*current);
            if (!args)
                return Refusal::unknown();
            auto script
                = scriptPath(*interpreterFamily(lastComponent(*path)), args->arguments, args->environment);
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
// another program is not the app that was named. A process of this user that
// hides its descriptors may hold them unseen, unless it is a helper Velka
// admitted, or older than the app and not above it (the pipes can't have come
// to it from the app's side, nor from it down to the app).
std::optional<Refusal> talksOnlyThroughChain(const HelperPeer &helper, const QList<qint64> &chain)
{
    const auto appStart = PeerProcess::record(chain.last());
    if (!appStart || !helper.input || !helper.output)
        return Refusal::untrustworthy();
    QList<qint64> above;
    for (auto parent = parentOf(chain.last()); parent && above.size() < 256; parent = parentOf(*parent))
        above.append(*parent);
    for (const auto &end : { *helper.input, *helper.output }) {
        const PeerProcess::Holders found = PeerProcess::holders({ end });
        for (const qint64 pid : found.hidden) {
            if (pid == helper.pid || helper.vouchedFor.contains(pid))
                continue;
            const auto record = PeerProcess::record(pid);
            if (record && record->startTime < appStart->startTime && !above.contains(pid))
                continue;
            return Refusal::unknown();
        }
        if (!found.holding.contains(chain.last()))
            return Refusal::untrustworthy();
        for (const qint64 pid : found.holding) {
            if (pid != helper.pid && !chain.contains(pid))
                return Refusal::untrustworthy();
        }
    }
    return std::nullopt;
}

// Whether the app closed its end of the helper's input: nobody but the helper (which hides its
// descriptors) holds it any more.
bool inputWasClosed(const HelperPeer &helper)
{
    if (!helper.input)
        return false;
    const PeerProcess::Holders found = PeerProcess::holders({ *helper.input });
    QList<qint64> others = found.holding + found.hidden;
    others.removeAll(helper.pid);
    return others.isEmpty();
}

} // namespace

Identity identify(const HelperPeer &helper)
{
    // The helper itself is vouched for by the listener (its start time and
    // handle): it can't be pinned by its executable, which it hides.
    QList<PeerProcess::Pin> pins;
    QList<qint64> chain;
    const Identity judged = walk(helper.pid, pins, chain);
    if (!std::holds_alternative<Client>(judged))
        return judged;
    // An app that closed its end before it was known went away: say so rather than that the
    // chain couldn't be vouched for.
    if (chain.isEmpty())
        return inputWasClosed(helper) ? Refusal::gone() : Refusal::untrustworthy();
    if (const auto refused = talksOnlyThroughChain(helper, chain))
        return refused->kind == Refusal::Case::untrustworthy && inputWasClosed(helper) ? Refusal::gone()
                                                                                       : *refused;
    // Judged again: every process is still the one, running the program, that
    // the walk read. A process that became another program meanwhile, or
    // whose number went to another one, makes the judgement void.
    for (const PeerProcess::Pin &pin : std::as_const(pins)) {
        if (!PeerProcess::stillPinned(pin))
            return Refusal::untrustworthy();
    }
    return judged;
}

Identity identify(qint64 helperPid)
{
    const auto before = PeerProcess::pin(helperPid);
    if (!before)
        return Refusal::unknown();
    const Identity judged = identify(
        HelperPeer { helperPid, PeerProcess::farEnd(helperPid, 0), PeerProcess::farEnd(helperPid, 1), {} });
    if (std::holds_alternative<Client>(judged) && !PeerProcess::stillPinned(*before))
        return Refusal::untrustworthy();
    return judged;
}

} // namespace CodeIdentity
