#pragma once

#include "store/contact.h"
#include "store/interaction.h"
#include "store/project.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <optional>

// Asks the touch views for the touch-log sheet of one person.
struct LogRequest
{
    qint64 contactId = 0;
    std::optional<Interaction::Kind> kind;

    friend bool operator==(const LogRequest &, const LogRequest &) = default;
};

// Asks the window for the project sheet: a new project, or `project` to edit. Each request is a new
// sheet (a fresh id), so requests have no equality.
struct ProjectRequest
{
    QUuid id = QUuid::createUuid();
    std::optional<Project> project;
};

// Asks the window for the circle sheet with `name` typed and `picked` ticked.
struct CircleRequest
{
    QUuid id = QUuid::createUuid();
    QString name;
    QSet<qint64> picked;
};

// Asks the window for the back-up sheet, or the restore sheet of one backup file.
struct BackupRequest
{
    enum class Kind { restore, backUp };
    Kind kind = Kind::backUp;
    QUrl file;
    QUuid id = QUuid::createUuid();

    static BackupRequest backUp() { return BackupRequest {}; }
    static BackupRequest restore(const QUrl &file) { return BackupRequest { Kind::restore, file }; }
};

// A file handed to the window for the import sheet, which reads it.
struct PendingImport
{
    QUrl file;
};

// The sheets the window is asked for: the project, circle, backup and import sheets, the touch log,
// and the people waiting for the delete confirmation. Requests have no equality and notify on every
// store; the touch log, the importing flag and the people to delete compare first. Main thread only.
class SheetRequests : public QObject
{
    Q_OBJECT

public:
    explicit SheetRequests(QObject *parent = nullptr);

    std::optional<ProjectRequest> projectRequest() const { return m_projectRequest; }
    void setProjectRequest(const std::optional<ProjectRequest> &request);
    std::optional<LogRequest> logRequest() const { return m_logRequest; }
    void setLogRequest(const std::optional<LogRequest> &request);
    std::optional<CircleRequest> circleRequest() const { return m_circleRequest; }
    void setCircleRequest(const std::optional<CircleRequest> &request);
    std::optional<BackupRequest> backupRequest() const { return m_backupRequest; }
    void setBackupRequest(const std::optional<BackupRequest> &request);

    bool importing() const { return m_importing; }
    void setImporting(bool value);
    std::optional<PendingImport> pendingImport() const { return m_pendingImport; }
    void setPendingImport(const std::optional<PendingImport> &import);

    std::optional<QList<Contact>> peopleToDelete() const { return m_peopleToDelete; }
    void setPeopleToDelete(const std::optional<QList<Contact>> &people);

    // Whether the welcome sheet shows; the shell's onboarding state answers it.
    void setWelcomeShowing(std::function<bool()> showsWelcome) { m_showsWelcome = std::move(showsWelcome); }
    // A sheet is up or asked for: import, circle, project, backup, or the welcome sheet.
    bool showsSheet() const;

    // Asks for the import sheet to read `file`.
    void openImport(const QUrl &file);
    // Unticks the people of an open circle sheet, which stays open (same id).
    void untickCircleSheet();

Q_SIGNALS:
    void projectRequestChanged();
    void logRequestChanged();
    void circleRequestChanged();
    void backupRequestChanged();
    void importingChanged();
    void pendingImportChanged();
    void peopleToDeleteChanged();

private:
    std::function<bool()> m_showsWelcome;
    std::optional<ProjectRequest> m_projectRequest;
    std::optional<LogRequest> m_logRequest;
    std::optional<CircleRequest> m_circleRequest;
    std::optional<BackupRequest> m_backupRequest;
    bool m_importing = false;
    std::optional<PendingImport> m_pendingImport;
    std::optional<QList<Contact>> m_peopleToDelete;
};
