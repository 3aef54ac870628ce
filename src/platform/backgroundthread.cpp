/*
 * Raises the calling thread's nice value once, using the kernel's own thread id.
 */
#include "platform/backgroundthread.h"

#include <QCoreApplication>
#include <QThread>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

bool isMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

void BackgroundThread::lower()
{
    thread_local bool lowered = false;
    if (lowered || isMainThread())
        return;
    lowered = true;
    // On Linux a thread's nice value is its own, set by its thread id.
    const auto thread = id_t(::gettid());
    // -1 is also a valid nice value, so only errno, cleared beforehand, tells a failed read from
    // it.
    errno = 0;
    const int now = getpriority(PRIO_PROCESS, thread);
    if (now == -1 && errno != 0)
        return;
    // From 0 this gives 5; from 17 it stops at 19, the weakest priority.
    setpriority(PRIO_PROCESS, thread, std::min(now + step, 19));
}

int BackgroundThread::niceness()
{
    return getpriority(PRIO_PROCESS, id_t(::gettid()));
}
