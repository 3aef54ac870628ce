#pragma once

// The older web version's backup file and its import. The file is one JSON document read strictly
// (a value of the wrong type anywhere refuses the whole file); the import brings its people, their
// history, the projects, the share template and the marks on ideas into the store without
// disturbing what is there: a person already stored is recognised and left unchanged, a touch
// already logged is not logged twice, a project already present under its name is not added
// again, and the sample network gives way to real people. The import runs inside one write
// transaction, so it lands whole or not at all.

#include "import/webbackupimportsummary.h"
#include "store/contact.h"
#include "store/db/database.h"

#include <QByteArray>
#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

class Store;

class WebBackupImport
{
public:
    using Summary = WebBackupImportSummary;
    // A web id (a person's or a project's id within the file) to the stored id it became or
    // matched.
    using IdMap = QHash<qint64, qint64>;

    // Why a file gives no import; the sentence is shown to the user unchanged.
    class ImportError : public std::runtime_error
    {
    public:
        enum class Kind {
            // The file does not decode as a backup of the web version.
            notABackup,
        };

        explicit ImportError(Kind kind);
        Kind kind() const { return m_kind; }
        QString sentence() const;
        static QString sentenceFor(Kind kind);

        friend bool operator==(const ImportError &a, const ImportError &b) { return a.m_kind == b.m_kind; }

    private:
        Kind m_kind;
    };

    // One person of the file; every key may be missing.
    struct OldContact
    {
        std::optional<qint64> id;
        std::optional<QString> firstName;
        std::optional<QString> lastName;
        std::optional<QString> phone;
        std::optional<QString> email;
        std::optional<QString> company;
        std::optional<QString> role;
        std::optional<QString> metEvent;
        std::optional<QString> metDate;
        std::optional<QString> metContext;
        std::optional<QString> notes;
        std::optional<QStringList> tags;
        std::optional<QStringList> circles;
        std::optional<QStringList> links;
        std::optional<qint64> cadenceDays;
        std::optional<QString> createdAt;
        std::optional<bool> demo;

        // The person as the store keeps them: texts as written (tidying comes after), canonical
        // links without repeats, the target clamped to 0…3650 days (none when missing), the
        // creation date never later than now.
        Contact contact() const;

        friend bool operator==(const OldContact &, const OldContact &) = default;
    };

    // One touch of the file; only the person it belongs to is required.
    struct OldInteraction
    {
        std::optional<qint64> id;
        qint64 contactId = 0;
        std::optional<QString> date;
        std::optional<QString> type;
        std::optional<QString> note;
        std::optional<QString> link;

        friend bool operator==(const OldInteraction &, const OldInteraction &) = default;
    };

    // One project of the file; every key may be missing.
    struct OldProject
    {
        std::optional<qint64> id;
        std::optional<QString> name;
        std::optional<QString> need;
        std::optional<QString> status;
        std::optional<QString> createdAt;
        std::optional<bool> demo;

        friend bool operator==(const OldProject &, const OldProject &) = default;
    };

    struct OldSetting
    {
        QString key;
        QString value;

        friend bool operator==(const OldSetting &, const OldSetting &) = default;
    };

    // One mark of the "idea-state" setting's value.
    struct IdeaEntry
    {
        QString state;
        std::optional<QString> at;

        friend bool operator==(const IdeaEntry &, const IdeaEntry &) = default;
    };

    // The whole file.
    struct Backup
    {
        std::optional<QString> exportedAt;
        QList<OldContact> contacts;
        QList<OldInteraction> interactions;
        std::optional<QList<OldSetting>> settings;
        std::optional<QList<OldProject>> projects;

        friend bool operator==(const Backup &, const Backup &) = default;
    };

    // The file's bytes as a backup, all of it or nothing: not JSON, a top level that is no object,
    // a required key missing or null, or a value of another JSON type anywhere gives nothing.
    // Keys the backup does not name are ignored at every level.
    static std::optional<Backup> decode(const QByteArray &bytes);
    // The "idea-state" value as a map from idea key to mark; nothing when it does not decode.
    static std::optional<QHash<QString, IdeaEntry>> decodeIdeaState(const QString &value);
    // An internet date-time ("2024-05-01T09:30:00.250Z", "2024-05-01T09:30:00+02:00"); nothing
    // for any other text, a date without a time included.
    static std::optional<QDateTime> readDate(const QString &text);

    // The store's import of the file's bytes. The bytes are decoded first, on the calling thread: a
    // file that does not decode gives a failed future with ImportError (not a backup) and writes
    // nothing, and so does one started while another import is being saved (ImportGate::Busy).
    // Otherwise the import runs as one write transaction (the sample network's removal included)
    // and the future gives its summary, or the database's error with nothing of the import kept.
    // The new people reach the snapshot through the store's observation afterwards.
    static QFuture<Summary> start(const Store &store, const QByteArray &bytes);

    // Runs the import inside the caller's write transaction and says what it did. Database errors
    // are thrown unchanged; the caller's transaction then keeps nothing of the run.
    static Summary run(db::Connection &connection, const QList<OldContact> &contacts,
        const QList<OldInteraction> &interactions, const std::optional<QList<OldSetting>> &settings,
        const std::optional<QList<OldProject>> &projects);

    // A web idea key in its stored form, its ids replaced by the stored ones; nothing when it names
    // a person or project that was neither imported nor recognised, or is no key the store knows.
    static std::optional<QString> translatedIdeaKey(
        const QString &key, const IdMap &people, const IdMap &projects);
    // Stores the marks of one "idea-state" value, replacing stored marks with the same keys. A value
    // that does not decode, an unknown state and an untranslatable key are passed over.
    static void importIdeaStates(
        db::Connection &connection, const QString &value, const IdMap &people, const IdMap &projects);
};
