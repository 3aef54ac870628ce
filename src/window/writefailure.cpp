#include "window/writefailure.h"

#include "store/whencommitted.h"
#include "window/windowlog.h"

void reportWriteFailure(QFuture<void> write, QObject *context, const QString &what,
    std::function<void(const QString &sentence)> show)
{
    whenFailed(write, context, &lcWindow, what, std::move(show));
}
