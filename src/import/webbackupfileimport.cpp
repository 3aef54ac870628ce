#include "import/webbackupfileimport.h"

#include "import/cards/importlog.h"
#include "import/importfile.h"
#include "import/webbackupimport.h"
#include "store/failuresentence.h"

QFuture<WebBackupFileImport::Outcome> WebBackupFileImport::run(const Store &store, const QString &path)
{
    QByteArray bytes;
    try {
        bytes = ImportFile::read(path);
    } catch (const ImportFile::Failure &failure) {
        qCWarning(lcImport) << "The web app's backup was not read:" << failure.sentence();
        return QtFuture::makeReadyFuture(failed(failure.sentence()));
    }
    return WebBackupImport::start(store, bytes).then([](QFuture<WebBackupImport::Summary> done) {
        try {
            return succeeded(done.result());
        } catch (...) {
            const QString sentence = failureSentence(std::current_exception());
            qCWarning(lcImport) << "The web app's backup was not imported:" << sentence;
            return failed(sentence);
        }
    });
}

WebBackupFileImport::Outcome WebBackupFileImport::succeeded(const WebBackupImport::Summary &summary)
{
    return { false,
        summary.contactsAdded > 0 ? QStringLiteral("Your network is here")
                                  : QStringLiteral("Nothing new to import"),
        summary.message() };
}

WebBackupFileImport::Outcome WebBackupFileImport::failed(const QString &sentence)
{
    return { true, QStringLiteral("Couldn’t import that file"), sentence };
}
