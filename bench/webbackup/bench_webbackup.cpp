// Measures importing the web version's backup: a file of 10,000 people (five touches each, a
// hundred projects and an idea mark per ten people) brought into a real encrypted database in a
// temporary folder that holds the sample network, and the same file imported again, when every
// person is recognised and every dated touch is found already logged.

#include "../common/samplestore.h"

#include "import/webbackupimport.h"
#include "store/network.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Nothing here is random, so one count gives the same bytes on every run and timings can be
// compared. A count of 10,000 gives 10,000 contacts, 50,000 interactions, 100 projects and 1,000
// idea marks.
QByteArray backup(int count)
{
    // Indexed by t below, so the list needs as many entries as the touch loop has rounds.
    static const char *const kinds[] = { "text", "email", "call", "meeting", "shared-link" };
    QJsonArray contacts;
    QJsonArray interactions;
    QJsonObject ideaState;
    for (int i = 0; i < count; ++i) {
        // Ids start at 1, and both the touches' contactId and the idea marks use the same i + 1.
        // The company repeats every 700 people: persons 0 and 700 share Company 0.
        contacts.append(QJsonObject {
            { QStringLiteral("id"), i + 1 },
            { QStringLiteral("firstName"), QStringLiteral("Sam") },
            { QStringLiteral("lastName"), QStringLiteral("Person%1").arg(i) },
            { QStringLiteral("email"),
                QStringLiteral("sam.person%1@company%2.example.com").arg(i).arg(i % 700) },
            { QStringLiteral("phone"), QStringLiteral("+1 555 %1").arg(1000000 + i) },
            { QStringLiteral("company"), QStringLiteral("Company %1").arg(i % 700) },
            { QStringLiteral("role"), QStringLiteral("Product designer") },
            { QStringLiteral("notes"),
                QStringLiteral("Met at the spring meetup. Into ceramics and cycling.") },
            { QStringLiteral("tags"), QJsonArray { QStringLiteral("Design"), QStringLiteral("events") } },
            { QStringLiteral("links"),
                QJsonArray { QStringLiteral("https://www.linkedin.com/in/sam-person-%1/").arg(i) } },
            { QStringLiteral("cadenceDays"), 60 },
            { QStringLiteral("createdAt"), QStringLiteral("2023-11-14T09:30:00.250Z") },
        });
        // The five touches fall in months 1, 3, 5, 7 and 9, and the day stays within 1 to 28, so
        // every date exists. For i = 30 and t = 2 the date is 2024-05-03.
        for (int t = 0; t < 5; ++t) {
            interactions.append(QJsonObject {
                { QStringLiteral("contactId"), i + 1 },
                { QStringLiteral("date"),
                    QStringLiteral("2024-%1-%2T10:00:00Z")
                        .arg(1 + t * 2, 2, 10, QLatin1Char('0'))
                        .arg(1 + i % 28, 2, 10, QLatin1Char('0')) },
                { QStringLiteral("type"), QString::fromLatin1(kinds[t]) },
                { QStringLiteral("note"), QStringLiteral("Caught up about the move, part %1").arg(t) },
            });
        }
        // The key pairs two neighbouring ids, such as intro:11-12 for i = 10. The second test
        // keeps the pair inside the file: with a count of 11, id 12 would name nobody.
        if (i % 10 == 0 && i + 2 <= count)
            ideaState.insert(QStringLiteral("intro:%1-%2").arg(i + 1).arg(i + 2),
                QJsonObject { { QStringLiteral("state"), QStringLiteral("done") } });
    }
    QJsonArray projects;
    for (int p = 0; p < count / 100; ++p)
        projects.append(QJsonObject { { QStringLiteral("id"), p + 1 },
            { QStringLiteral("name"), QStringLiteral("Project %1").arg(p) } });
    // The setting's value is JSON text held in a string, so the idea marks are serialised on their
    // own before the whole document is.
    const QJsonArray settings { QJsonObject { { QStringLiteral("key"), QStringLiteral("idea-state") },
        { QStringLiteral("value"),
            QString::fromUtf8(QJsonDocument(ideaState).toJson(QJsonDocument::Compact)) } } };
    return QJsonDocument(
        QJsonObject { { QStringLiteral("exportedAt"), QStringLiteral("2024-06-02T18:04:11.512Z") },
            { QStringLiteral("contacts"), contacts }, { QStringLiteral("interactions"), interactions },
            { QStringLiteral("projects"), projects }, { QStringLiteral("settings"), settings } })
        .toJson(QJsonDocument::Compact);
}

// Returns milliseconds from the call that starts the import until its result is in, and leaves the
// counts in summary.
double timed(Store &store, const QByteArray &bytes, WebBackupImport::Summary *summary)
{
    QElapsedTimer timer;
    timer.start();
    *summary = bench::wait(WebBackupImport::start(store, bytes));
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Text that isn't a number becomes 0, which gives a backup without people.
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;
    const QByteArray bytes = backup(count);
    // Each round starts from a new folder and database, so its first import never meets people
    // from the round before.
    for (int round = 0; round < 3; ++round) {
        // Declared before the store, so the store is destroyed first and the folder is removed
        // after it.
        QTemporaryDir dir;
        Store store(bench::openSampleDatabase(dir.path()));
        bench::waitUntilLoaded(store);
        bench::wait(store.loadSampleNetwork());
        WebBackupImport::Summary first;
        WebBackupImport::Summary again;
        const double firstMs = timed(store, bytes, &first);
        // Must follow the first import into the same store, because it times a file whose people
        // are already there.
        const double againMs = timed(store, bytes, &again);
        std::printf("%d people, %.1f MB: first import %7.1f ms (%d people, %d touches added), again %7.1f ms "
                    "(%d already here, %d touches added)\n",
            count, bytes.size() / 1e6, firstMs, first.contactsAdded, first.interactionsAdded, againMs,
            again.contactsAlreadyHere, again.interactionsAdded);
    }
    return 0;
}
