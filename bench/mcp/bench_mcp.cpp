// The round trip of an AI app's find_people through velka-mcp: a client
// speaking JSON-RPC lines over pipes to the built helper, which reaches the
// listener of this program over the real socket, over a real encrypted store
// of generated people. See bench/README.md.

#include "../common/generatednetwork.h"
#include "../common/samplestore.h"
#include "aiapps/mcplistener.h"
#include "store/store.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Times JSON-RPC calls made through a child process and prints the median, 90th percentile and
// worst for a few queries. main fills a temporary store and starts the listener first, then
// startHelper forks the child and returns its pipe ends in a Helper. A client thread sends lines
// through roundTrip while the main thread runs the event loop. The thread closes the child's input
// when it is done and asks the loop to quit; the results are read after the join.
struct Helper
{
    // Stays -1, like the two descriptors, when the pipes can't be made.
    pid_t pid = -1;
    int in = -1; // the helper's standard input
    int out = -1; // its standard output
};

// Starts the helper in a mount namespace of its own in which `home` stands in
// the account's home folder and the Velka beside the helper is this program,
// so that it finds this program's listener and takes it for Velka.
Helper startHelper(const QString &helper, const QString &home)
{
    const passwd *entry = ::getpwuid(::getuid());
    const QByteArray realHome = entry ? QByteArray(entry->pw_dir) : QByteArray("/");
    const QByteArray fakeHome = QFile::encodeName(home);
    const QByteArray self
        = QFile::encodeName(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
    const QByteArray velka = QFile::encodeName(QFileInfo(helper).absolutePath() + QStringLiteral("/velka"));
    const QByteArray program = QFile::encodeName(helper);
    // A bind mount needs an existing target, and a file can only be mounted over a file, so an
    // empty one is created here. Paths are also worked out before the fork, leaving the child
    // little but system calls to make.
    QFile(QFile::decodeName(velka)).open(QIODevice::WriteOnly);

    // Close-on-exec keeps the original pipe ends out of the helper, while the copies dup2 makes on
    // 0 and 1 stay open across execv. If the helper inherited the write end of its own input, it
    // would never see that input end.
    int toHelper[2], fromHelper[2];
    if (::pipe2(toHelper, O_CLOEXEC) != 0 || ::pipe2(fromHelper, O_CLOEXEC) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(toHelper[0], 0);
        ::dup2(fromHelper[1], 1);
        // Making every mount private first keeps the two bind mounts from spreading back to the
        // rest of the system. A failure exits with 90, or 91 if execv fails, and the parent then
        // reads the end of the pipe as an empty reply.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount(fakeHome.constData(), realHome.constData(), nullptr, MS_BIND, nullptr) != 0
            || ::mount(self.constData(), velka.constData(), nullptr, MS_BIND, nullptr) != 0)
            ::_exit(90);
        const char *arguments[] = { program.constData(), nullptr };
        ::execv(program.constData(), const_cast<char *const *>(arguments));
        ::_exit(91);
    }
    ::close(toHelper[0]);
    ::close(fromHelper[1]);
    return Helper { pid, toHelper[1], fromHelper[0] };
}

// One request line out, one reply line back; the reply, or empty when the
// helper ended.
QByteArray roundTrip(const Helper &helper, const QByteArray &line, QByteArray &pending)
{
    // A short write counts as a failure, as half a line would get no reply.
    if (::write(helper.in, line.constData(), size_t(line.size())) != line.size())
        return {};
    char buffer[65536];
    for (;;) {
        // Looks in pending before reading, because an earlier read may have brought more than one
        // line. With "a\nb" pending, "a" is returned and "b" stays for the next call, so the
        // caller must pass the same buffer each time.
        const qsizetype end = pending.indexOf('\n');
        if (end >= 0) {
            const QByteArray reply = pending.left(end);
            pending.remove(0, end + 1);
            return reply;
        }
        const ssize_t n = ::read(helper.out, buffer, sizeof buffer);
        // Zero is the end of the pipe and a negative count an error; both give up, dropping any
        // unfinished line.
        if (n <= 0)
            return {};
        pending.append(buffer, n);
    }
}

QByteArray request(int id, const QString &method, const QJsonObject &params)
{
    // Compact JSON escapes line breaks inside strings, so the newline added at the end is the only
    // one and marks where the request stops.
    return QJsonDocument(QJsonObject { { QStringLiteral("jsonrpc"), QStringLiteral("2.0") },
                             { QStringLiteral("id"), id }, { QStringLiteral("method"), method },
                             { QStringLiteral("params"), params } })
               .toJson(QJsonDocument::Compact)
        + '\n';
}

double ms(qint64 nanoseconds)
{
    return double(nanoseconds) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Unsharing the mount namespace and mounting in it need privileges.
    if (::getuid() != 0) {
        std::printf(
            "bench_mcp gives velka-mcp a home folder of its own in a mount namespace: run it as root.\n");
        return 1;
    }
    // Text that isn't a number becomes 0; with 0 rounds only initialize is timed.
    const int people = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;
    const int rounds = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 200;

    QTemporaryDir root;
    const QString home = root.filePath(QStringLiteral("home"));
    const QString folder = home + QStringLiteral("/.local/share/com.tavemoor.velka");
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QDir().mkpath(root.filePath(QStringLiteral("bin")));
    const QString helperPath = root.filePath(QStringLiteral("bin/velka-mcp"));
    QFile::copy(QStringLiteral(VELKA_MCP_PROGRAM), helperPath);
    QFile::setPermissions(helperPath, QFile::permissions(helperPath) | QFileDevice::ExeOwner);

    AppDatabase database = bench::openSampleDatabase(root.path());
    bench::build(database, people);
    Store store(database);
    // Loading must be over before the first call, or it would be counted in the times.
    bench::waitUntilLoaded(store);

    // This program uses the folder by its temporary path; the helper reaches the same folder
    // through the account's home, where startHelper mounts it.
    MCPListener listener(folder, InstalledHelper::at(helperPath));
    listener.serveSessions(&store, {});
    listener.approval().setOthersCanAsk(true);
    // Answers yes at once, so no call waits for a person.
    listener.approval().setAsker([](const CodeIdentity::Client &, const std::optional<QString> &,
                                     MCPApproval::Decided answer) { answer(true); });
    // Listening comes before the helper starts, so that there is something for it to connect to.
    listener.listen();

    const Helper helper = startHelper(helperPath, home);
    struct Result
    {
        QString query;
        QList<qint64> times;
        int found = 0;
    };
    // The client thread writes this and failed without a lock; the main thread reads them only
    // after join.
    QList<Result> results;
    bool failed = false;
    // roundTrip blocks, so it needs a thread of its own while app.exec() keeps this one serving
    // events.
    std::thread client([&] {
        QByteArray pending;
        QElapsedTimer timer;
        timer.start();
        const QByteArray init = roundTrip(helper,
            request(1, QStringLiteral("initialize"),
                { { QStringLiteral("protocolVersion"), QStringLiteral("2025-06-18") } }),
            pending);
        std::printf("initialize through velka-mcp: %.1f ms (includes admitting the peer)\n",
            ms(timer.nsecsElapsed()));
        failed = init.isEmpty();
        int id = 2;
        for (const QString &query : { QStringLiteral("carla"), QStringLiteral("company 42"),
                 QStringLiteral("podcast garden"), QString() }) {
            Result result { query, {}, 0 };
            const QByteArray line = request(0, QStringLiteral("tools/call"),
                { { QStringLiteral("name"), QStringLiteral("find_people") },
                    { QStringLiteral("arguments"), QJsonObject { { QStringLiteral("query"), query } } } });
            for (int i = 0; i < rounds && !failed; ++i) {
                QByteArray numbered = line;
                // The line is built once with id 0 and only renumbered here, before the timer
                // restarts. Quotes inside a query are escaped, so the pattern matches only the
                // real id: "id":0 becomes "id":2 in the first call.
                numbered.replace("\"id\":0", "\"id\":" + QByteArray::number(id++));
                timer.restart();
                const QByteArray reply = roundTrip(helper, numbered, pending);
                result.times.append(timer.nsecsElapsed());
                if (reply.isEmpty()) {
                    failed = true;
                    break;
                }
                // The replies to one query are counted once, and after the time is taken, so
                // parsing isn't measured.
                if (i == 0) {
                    const QJsonObject structured = QJsonDocument::fromJson(reply)
                                                       .object()
                                                       .value(QLatin1String("result"))
                                                       .toObject()
                                                       .value(QLatin1String("structuredContent"))
                                                       .toObject();
                    result.found = int(structured.value(QLatin1String("people")).toArray().size());
                }
            }
            // After a failure the remaining queries are still added, with no times, and the
            // printing loop skips them.
            results.append(result);
        }
        ::close(helper.in);
        // Queued because this is another thread; a quit posted before exec() begins is still
        // handled once the loop runs.
        QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    app.exec();
    client.join();
    ::waitpid(helper.pid, nullptr, 0);

    std::printf("find_people round trip through velka-mcp, %d people, %d rounds each:\n", people, rounds);
    for (Result &result : results) {
        if (result.times.isEmpty())
            continue;
        std::sort(result.times.begin(), result.times.end());
        // With 200 sorted times, the median is at index 100, p90 at 180 and the worst at 199.
        std::printf("  %-18s %2d people  median %6.2f ms  p90 %6.2f ms  worst %6.2f ms\n",
            qPrintable(result.query.isEmpty() ? QStringLiteral("(no query)")
                                              : QLatin1Char('"') + result.query + QLatin1Char('"')),
            result.found, ms(result.times.at(result.times.size() / 2)),
            ms(result.times.at(result.times.size() * 9 / 10)), ms(result.times.last()));
    }
    if (failed)
        std::printf("the helper stopped answering\n");
    return failed ? 1 : 0;
}
