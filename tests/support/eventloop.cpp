#include "support/eventloop.h"

#include <QThreadPool>

void flush()
{
    // A queued reaction may queue another; a few rounds deliver the chains the code makes.
    for (int round = 0; round < 8; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

void flushPool()
{
    flush();
    QThreadPool::globalInstance()->waitForDone(int(settleBound.count()));
    flush();
}
