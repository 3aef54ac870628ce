#include "window/writefailure.h"

#include "store/db/database.h"
#include "window/windowlog.h"

#include <QPointer>

QString failureSentence(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const db::DatabaseError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Something went wrong.");
    }
}

void reportWriteFailure(QFuture<void> write, QObject *context, const QString &what,
    std::function<void(const QString &sentence)> show)
{
    QPointer<QObject> guard(context);
    write.then(context, [guard, what, show](QFuture<void> done) {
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
