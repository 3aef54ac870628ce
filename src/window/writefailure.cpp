#include "window/writefailure.h"

#include "platform/whenfinished.h"
#include "store/db/database.h"
#include "window/windowlog.h"

#include <QPointer>

void reportWriteFailure(QFuture<void> write, QObject *context, const QString &what,
    std::function<void(const QString &sentence)> show)
{
    QPointer<QObject> guard(context);
    whenFinished(write, context, [guard, what, show](QFuture<void> done) {
        try {
            done.waitForFinished();
        } catch (...) {
            const QString sentence = failureSentence(std::current_exception());
            qCWarning(lcWindow).noquote() << what << "failed:" << sentence;
            if (guard && show)
                show(sentence);
        }
    });
}
