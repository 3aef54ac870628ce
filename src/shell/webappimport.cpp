/*
 * Turns a backup file into an Outcome with a title and a sentence to show. The file is read before
 * run() returns, its bytes go to PrototypeImport, and a continuation shapes what comes back. A
 * file that can't be read and an import that throws both end in failed(), so the caller gets a
 * sentence rather than an exception.
 */
#include "shell/webappimport.h"

#include "import/importfile.h"
#include "import/prototypeimport.h"
#include "shell/shelllog.h"
#include "store/failuresentence.h"

QFuture<WebAppImport::Outcome> WebAppImport::run(const Store &store, const QString &path)
{
    QByteArray bytes;
    try {
        bytes = ImportFile::read(path);
    } catch (const ImportFile::Failure &failure) {
        qCWarning(lcShell) << "The web app's backup was not read:" << failure.sentence();
        return QtFuture::makeReadyFuture(failed(failure.sentence()));
    }
    // Taking the future instead of its value makes the continuation run after a failed import too;
    // result() then rethrows inside the try.
    return PrototypeImport::start(store, bytes).then([](QFuture<PrototypeImport::Summary> done) {
        try {
            return succeeded(done.result());
        } catch (...) {
            const QString sentence = failureSentence(std::current_exception());
            qCWarning(lcShell) << "The web app's backup was not imported:" << sentence;
            return failed(sentence);
        }
    });
}

WebAppImport::Outcome WebAppImport::succeeded(const PrototypeImport::Summary &summary)
{
    return { false,
        summary.contactsAdded > 0 ? QStringLiteral("Your network is here")
                                  : QStringLiteral("Nothing new to import"),
        summary.message() };
}

WebAppImport::Outcome WebAppImport::failed(const QString &sentence)
{
    return { true, QStringLiteral("Couldn’t import that file"), sentence };
}
