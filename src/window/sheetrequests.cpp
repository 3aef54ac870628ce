/*
 * Keeps each requested sheet in a field of its own and signals only after the field is written, so
 * a listener that reads back gets the new value. The combined requests at the end go through the
 * same setters and so are announced like any other change.
 */
#include "window/sheetrequests.h"

SheetRequests::SheetRequests(QObject *parent)
    : QObject(parent)
{ }

void SheetRequests::setProjectRequest(const std::optional<ProjectRequest> &request)
{
    m_projectRequest = request;
    Q_EMIT projectRequestChanged();
}

void SheetRequests::setLogRequest(const std::optional<LogRequest> &request)
{
    if (m_logRequest == request)
        return;
    m_logRequest = request;
    Q_EMIT logRequestChanged();
}

void SheetRequests::setCircleRequest(const std::optional<CircleRequest> &request)
{
    m_circleRequest = request;
    Q_EMIT circleRequestChanged();
}

void SheetRequests::setBackupRequest(const std::optional<BackupRequest> &request)
{
    m_backupRequest = request;
    Q_EMIT backupRequestChanged();
}

void SheetRequests::setImporting(bool value)
{
    if (m_importing == value)
        return;
    m_importing = value;
    Q_EMIT importingChanged();
}

void SheetRequests::setPendingImport(const std::optional<PendingImport> &import)
{
    m_pendingImport = import;
    Q_EMIT pendingImportChanged();
}

void SheetRequests::setPeopleToDelete(const std::optional<QList<Contact>> &people)
{
    if (m_peopleToDelete == people)
        return;
    m_peopleToDelete = people;
    Q_EMIT peopleToDeleteChanged();
}

// The touch log and the delete confirmation do not count. Without a welcome function set, the
// welcome sheet counts as not showing.
bool SheetRequests::showsSheet() const
{
    if (m_importing || m_circleRequest || m_projectRequest || m_backupRequest)
        return true;
    return m_showsWelcome && m_showsWelcome();
}

void SheetRequests::openImport(const QUrl &file)
{
    // The file goes in before the flag, so whoever reacts to importingChanged already finds it.
    setPendingImport(PendingImport { file });
    setImporting(true);
}

void SheetRequests::untickCircleSheet()
{
    if (!m_circleRequest || m_circleRequest->picked.isEmpty())
        return;
    // Changing a copy keeps the id and the typed name.
    CircleRequest request = *m_circleRequest;
    request.picked.clear();
    setCircleRequest(request);
}

#include "moc_sheetrequests.cpp"
