// Times writing a password-locked backup of a generated 10,000-person database and restoring it
// (the restore point of the data replaced included); the aim is 2 s or less for each. Run by hand:
// see bench/README.md.

#include "../common/generatednetwork.h"

#include "backup/backups.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

namespace {

const QString password = QStringLiteral("a benchmark password");

template <class F> qint64 timed(F run)
{
    QElapsedTimer timer;
    timer.start();
    run();
    return timer.elapsed();
}

// Takes the list by value, so sorting leaves the caller's run order alone. For five times it gives
// the third smallest; an even count would give the upper of the two middle ones. The list must not
// be empty.
qint64 median(QList<qint64> times)
{
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int people = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;
    // Declared before the database and so destroyed after it: the database object is gone before
    // its folder is deleted.
    const QTemporaryDir dir;
    const AppDatabase database
        = AppDatabase::openEncrypted(dir.filePath(QStringLiteral("velka.sqlite")), QByteArray(32, '\x42'));
    bench::build(database, people);
    out << people << " people, " << people * 20 << " touches\n";

    const QString file = dir.filePath(QStringLiteral("bench.velkabackup"));
    QList<qint64> backups;
    QList<qint64> restores;
    QList<qint64> replaces;
    for (int run = 0; run < 5; ++run) {
        backups.append(timed([&] {
            database.writeBackup(file, BackupKey::password(password), QDateTime::currentDateTimeUtc());
        }));
        QString point;
        restores.append(timed([&] {
            point = Backups::restoreWithUndo(database, file, password, dir.path()).result().point.path;
        }));
        // The path is carried out of the timed call so that deleting the restore point isn't
        // counted, and the five runs don't pile up their points.
        AppDatabase::removeDatabaseFiles(point);
        // Restores the same file without making a restore point; set against the median above, it
        // shows what the point costs.
        replaces.append(timed([&] {
            database.restoreBackup(
                file, BackupKey::password(password), AppDatabase::RestoreSource::backup, dir.path());
        }));
    }
    out << "backup file: " << QFileInfo(file).size() / 1024 << " KiB\n";
    out << "back up (written, reopened, checked): median " << median(backups) << " ms, best "
        << *std::min_element(backups.cbegin(), backups.cend()) << " ms\n";
    out << "restore with its restore point: median " << median(restores) << " ms, best "
        << *std::min_element(restores.cbegin(), restores.cend()) << " ms\n";
    out << "of it, the restore alone: median " << median(replaces) << " ms\n";
    out.flush();
    // The two full operations decide the exit code: medians of 1,900 and 2,100 ms give 1. The
    // restore alone is printed but not judged.
    return median(backups) <= 2000 && median(restores) <= 2000 ? 0 : 1;
}
