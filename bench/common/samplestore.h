#pragma once

// The store a benchmark measures: a real encrypted database with a random key in a folder of its
// own, and the Store over it once its first snapshot has loaded. What goes in first (generated
// people, the sample network) is each benchmark's.

#include "store/appdatabase.h"
#include "store/databasekey.h"
#include "store/store.h"

#include <QDir>
#include <QEventLoop>
#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QString>

#include <type_traits>

namespace bench {

// A new encrypted database, "bench.sqlite" in `folder`.
inline AppDatabase openSampleDatabase(const QString &folder)
{
    return AppDatabase::openEncrypted(
        QDir(folder).filePath(QStringLiteral("bench.sqlite")), DatabaseKey::systemRandom(32));
}

// Runs the event loop until the store's first snapshot is there.
inline void waitUntilLoaded(Store &store)
{
    QEventLoop loop;
    QObject::connect(&store, &Store::loadedChanged, &loop, &QEventLoop::quit);
    if (!store.isLoaded())
        loop.exec();
}

// Runs the event loop until the future has finished, and gives its result.
template <typename T> T wait(QFuture<T> future)
{
    QFutureWatcher<T> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcher<T>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    if (!future.isFinished())
        loop.exec();
    if constexpr (std::is_void_v<T>)
        future.waitForFinished();
    else
        return future.result();
}

} // namespace bench
