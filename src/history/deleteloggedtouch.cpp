#include "history/deleteloggedtouch.h"

#include "history/historylog.h"
#include "store/store.h"
#include "store/whencommitted.h"

void deleteLoggedTouch(Store &store, qint64 id, QObject *context,
    std::function<void(const std::optional<QString> &failure)> done)
{
    // `done` hears either way: with the failure's sentence, or none once the touch is gone.
    whenCommitted(
        store.deleteInteraction(id), context ? context : &store, &lcHistory,
        QStringLiteral("Deleting touch ") + QString::number(id), // untranslated: logged
        [done](const QString &sentence) {
            if (done)
                done(sentence);
        },
        [done](bool) {
            if (done)
                done(std::nullopt);
        });
}
