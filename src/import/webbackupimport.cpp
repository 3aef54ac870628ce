#include "import/webbackupimport.h"

#include "store/store.h"

#include <QFutureInterface>

QFuture<PrototypeImport::Summary> importWebBackup(const Store &store, const QByteArray &bytes)
{
    std::optional<PrototypeImport::Backup> backup = PrototypeImport::decode(bytes);
    if (!backup) {
        QFutureInterface<PrototypeImport::Summary> failed;
        failed.reportStarted();
        failed.reportException(std::make_exception_ptr(
            PrototypeImport::ImportError(PrototypeImport::ImportError::Kind::notABackup)));
        failed.reportFinished();
        return failed.future();
    }
    return store.write<PrototypeImport::Summary>([backup = std::move(*backup)](db::Connection &connection) {
        return PrototypeImport::run(
            connection, backup.contacts, backup.interactions, backup.settings, backup.projects);
    });
}
