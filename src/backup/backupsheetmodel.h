#pragma once

// What the back-up sheet shows and does, without a display: the password typed twice, why it can't
// go on, the save running off the main thread, and the done screen. The passwords live only here;
// they are handed to the writer and emptied once the backup is saved.

#include "store/backupsummary.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class Defaults;
class Store;

class BackupSheetModel : public QObject
{
    Q_OBJECT

public:
    static constexpr int minimumPasswordLength = 10;

    struct Saved
    {
        BackupSummary summary;
        QString path;
    };

    BackupSheetModel(Store *store, Defaults &defaults, QObject *parent = nullptr);

    QString password() const { return m_password; }
    void setPassword(const QString &password);
    QString confirm() const { return m_confirm; }
    void setConfirm(const QString &confirm);

    bool working() const { return m_working; }
    std::optional<QString> problem() const { return m_problem; }
    std::optional<Saved> saved() const { return m_saved; }

    // At least ten characters (as the user sees them) and typed the same twice.
    bool isReady() const;
    // The confirmation is as long as the password or longer, and differs.
    bool showsMismatch() const;
    // The one notice under the fields: the mismatch, else the last failure, else none.
    std::optional<QString> notice() const;
    bool canBackUp() const { return isReady() && !m_working; }

    // "Everyone in Velka — <what is here now> — in one file, …".
    QString description(const QDateTime &now) const;
    // Where Velka reads last-talked dates on this computer, which a backup leaves out: the
    // calendars, and the text messages where a messages history is kept here.
    static QString readHere();
    static QString placeholder();

    // Starts writing the backup to the chosen file. Does nothing unless ready and idle.
    void save(const QString &path);

    // The done screen's lines.
    QStringList doneLines() const;

Q_SIGNALS:
    void changed();

private:
    void finish(const std::optional<BackupSummary> &summary, const QString &path, const QString &failure);

    QPointer<Store> m_store;
    Defaults &m_defaults;
    QString m_password;
    QString m_confirm;
    bool m_working = false;
    std::optional<QString> m_problem;
    std::optional<Saved> m_saved;
};
