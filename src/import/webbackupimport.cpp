#include "import/webbackupimport.h"

#include "import/cards/importlog.h"
#include "import/importgate.h"
#include "store/store.h"

#include <QPromise>
#include <QScopeGuard>

namespace {

QFuture<PrototypeImport::Summary> failed(std::exception_ptr error)
{
    QPromise<PrototypeImport::Summary> refused;
    refused.start();
    refused.setException(std::move(error));
    refused.finish();
    return refused.future();
}

} // namespace

QFuture<PrototypeImport::Summary> importWebBackup(const Store &store, const QByteArray &bytes)
{
    std::optional<PrototypeImport::Backup> backup = PrototypeImport::decode(bytes);
    if (!backup)
        return failed(std::make_exception_ptr(
            PrototypeImport::ImportError(PrototypeImport::ImportError::Kind::notABackup)));
    // One import at a time, like every import.
    std::shared_ptr<ImportGate::Ticket> ticket = ImportGate::tryEnter();
    if (!ticket) {
        qCWarning(lcImport) << "A web backup import was refused while another import was being saved";
        return failed(std::make_exception_ptr(ImportGate::Busy()));
    }
    return store.write<PrototypeImport::Summary>(
        [backup = std::move(*backup), ticket](db::Connection &connection) {
            // The gate opens as the write ends, done or failed, before the caller hears of it.
            const auto release = qScopeGuard([&ticket] { ticket->release(); });
            return PrototypeImport::run(
                connection, backup.contacts, backup.interactions, backup.settings, backup.projects);
        });
}
