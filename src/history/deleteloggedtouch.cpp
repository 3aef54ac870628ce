#include "history/deleteloggedtouch.h"

#include "history/historylog.h"
#include "platform/whenfinished.h"
#include "store/failuresentence.h"
#include "store/store.h"

void deleteLoggedTouch(Store &store, qint64 id, QObject *context,
    std::function<void(const std::optional<QString> &failure)> done)
{
    whenFinished(store.deleteInteraction(id), context ? context : &store,
        [id, done = std::move(done)](QFuture<bool> deleted) {
            std::optional<QString> failure;
            try {
                deleted.waitForFinished();
            } catch (...) {
                failure = failureSentence(std::current_exception());
                qCWarning(lcHistory).noquote() << "Deleting touch" << id << "failed:" << *failure;
            }
            if (done)
                done(failure);
        });
}
