/*
 * Runs the File menu's import of a web backup and words its result for an alert. run reads the
 * file at once, passes the bytes to WebBackupImport::start and turns the finished future into an
 * Outcome. Failures from either step go through failed, so the caller gets an Outcome and has no
 * exception to handle for them.
 */
#include "import/webbackupfileimport.h"

#include "import/cards/importlog.h"
#include "import/importfile.h"
#include "import/webbackupimport.h"
#include "store/failuresentence.h"

#include <QCoreApplication>

namespace {

// The texts a person reads, translated under this name.
struct WebBackupFileImportTexts
{
    Q_DECLARE_TR_FUNCTIONS(WebBackupFileImportTexts)
};

} // namespace

QString WebBackupFileImport::panelTitle()
{
    return WebBackupFileImportTexts::tr("Import from the Web App");
}

QString WebBackupFileImport::panelFilter()
{
    return WebBackupFileImportTexts::tr("JSON files (*.json)");
}

QFuture<WebBackupFileImport::Outcome> WebBackupFileImport::run(const Store &store, const QString &path)
{
    QByteArray bytes;
    try {
        bytes = ImportFile::read(path);
    } catch (const ImportFile::Failure &failure) {
        qCWarning(lcImport) << "The web app's backup was not read:" << failure.sentence();
        return QtFuture::makeReadyFuture(failed(failure.sentence()));
    }
    // The continuation takes the future itself and not its Summary, because Qt skips a
    // continuation that takes the value when the future has failed. result() then throws the
    // stored error here, where it becomes a warning.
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
        summary.contactsAdded > 0 ? WebBackupFileImportTexts::tr("Your network is here")
                                  : WebBackupFileImportTexts::tr("Nothing new to import"),
        summary.message() };
}

WebBackupFileImport::Outcome WebBackupFileImport::failed(const QString &sentence)
{
    return { true, WebBackupFileImportTexts::tr("Couldn’t import that file"), sentence };
}
