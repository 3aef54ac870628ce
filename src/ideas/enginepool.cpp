#include "ideas/enginepool.h"

#include <QList>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>

QThreadPool *enginePool()
{
    static QThreadPool *pool = [] {
        // Lives for the process, like the engine's other constants.
        auto *created = new QThreadPool();
        created->setMaxThreadCount(QThread::idealThreadCount());
        created->setExpiryTimeout(30000);
        return created;
    }();
    return pool;
}

void parallelFor(qsizetype count, const std::function<void(qsizetype)> &body)
{
    if (count <= 0)
        return;
    // One item is run where it is: handing it to a thread and waiting costs more than most items.
    if (count == 1) {
        body(0);
        return;
    }
    // A few chunks per thread balance uneven work without much overhead.
    const qsizetype chunks = std::min<qsizetype>(count, qsizetype(QThread::idealThreadCount()) * 8);
    const qsizetype size = (count + chunks - 1) / chunks;
    QList<qsizetype> starts;
    for (qsizetype start = 0; start < count; start += size)
        starts.append(start);
    QtConcurrent::blockingMap(enginePool(), starts, [&](qsizetype start) {
        const qsizetype end = std::min(count, start + size);
        for (qsizetype i = start; i < end; ++i)
            body(i);
    });
}
