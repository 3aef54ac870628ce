#pragma once

// Carrying the user's data over from the product's former name (Tolva): the
// data folder, the settings of this computer and the keyring item. Each step
// acts at most once and does nothing on a computer that never ran it.

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

class Defaults;
class Keychain;

class FormerName
{
public:
    class Failure : public std::runtime_error
    {
    public:
        enum class Case { stillRunning, keyUnreadable };

        static Failure stillRunning();
        static Failure keyUnreadable(const QString &systemMessage, int status);

        Case kind() const { return m_case; }
        QString description() const { return m_description; }

    private:
        Failure(Case kind, const QString &description);
        Case m_case;
        QString m_description;
    };

    static inline const QString folderName = QStringLiteral("com.tavemoor.tolva");
    static inline const QString fileName = QStringLiteral("tolva.sqlite");
    static inline const QString keyService = QStringLiteral("com.tavemoor.tolva.database");
    static inline const QString keyAccount = QStringLiteral("database-key");

    // Moves the former data folder's entries into the current folder when the
    // current database file does not exist yet and the former one does.
    // isFormerAppRunning decides whether the old program still has it open.
    // Throws Failure::stillRunning or std::runtime_error for file errors.
    static void moveDataFolder(const QString &databaseFile, const QString &supportFolder,
        const std::function<bool()> &isFormerAppRunning);

    // Copies the former settings file's keys that the current store lacks,
    // then deletes the former file. Never throws.
    static void moveDefaults(Defaults &current, const QString &formerFilePath);
    // Where the former program kept its settings file.
    static QString formerDefaultsPath();

    // The former keyring item's 32 bytes, or nothing when there is none.
    // Throws Failure::keyUnreadable.
    static std::optional<QByteArray> readFormerKey(Keychain &keychain);

    // Whether a process of this account runs the former program.
    static bool isFormerAppRunning();
};
