#pragma once

// The 32-byte key that opens the database. It is made once per computer and
// kept only in the keyring, never in a file.

#include <QByteArray>
#include <QString>

#include <functional>
#include <stdexcept>

class Keychain;

class DatabaseKey
{
public:
    // The keyring refused the key, or no new key could be made. The text is
    // the sentence the launch failure screen shows.
    class KeyError : public std::runtime_error
    {
    public:
        enum class Case {
            keychain, // the keyring failed, or its item is damaged
            locked, // the keyring stayed locked: its unlock was cancelled or couldn't be asked for
            wrongKey, // the keyring's key doesn't open the database file
            randomness,
            noKeyring, // the keyring has no default collection, and none could be made
            noService, // no keyring runs on the session bus
        };

        static KeyError keychain(const QString &systemMessage, int status);
        // An item that is there but not a key: its length is not 32 bytes.
        static KeyError damagedItem(qsizetype length);
        static KeyError locked();
        static KeyError wrongKey();
        static KeyError noKeyring();
        static KeyError noService();
        static KeyError randomness(int status);

        Case kind() const { return m_case; }
        int status() const { return m_status; }
        QString description() const { return m_description; }

    private:
        KeyError(Case kind, int status, const QString &description);
        Case m_case;
        int m_status;
        QString m_description;
    };

    // Makes count secure random bytes; throws KeyError::randomness on failure.
    using RandomSource = std::function<QByteArray(int count)>;

    static inline const QString service = QStringLiteral("com.tavemoor.velka.database");
    static inline const QString account = QStringLiteral("database-key");
    static inline const QString label = QStringLiteral("Velka database key"); // untranslated: stored label
    static constexpr int keyLength = 32;

    // The key: read from the keyring, carried over from the former name's
    // item, or newly made and stored. databaseFile is the file the key is
    // for: when it exists and is already encrypted but no item holds its key,
    // a new key would orphan the data, so this fails instead of making one.
    static QByteArray key(Keychain &keychain, const QString &databaseFile, const RandomSource &random);

    // The current item's bytes, or nothing when there is no item. A locked
    // keyring throws KeyError::locked; an item that cannot be read or is not
    // 32 bytes long throws KeyError::keychain.
    static std::optional<QByteArray> read(Keychain &keychain);
    // Adds the item; throws KeyError::keychain.
    static void store(Keychain &keychain, const QByteArray &key);
    // Removes the items of service and account; never throws. Returns
    // whether the keyring answered without an error.
    static bool remove(Keychain &keychain, const QString &service, const QString &account);

    // SecureRandom wrapped so its failure becomes KeyError::randomness.
    static QByteArray systemRandom(int count);

    // The key as SQLCipher takes a raw key: x'<64 lower-case hex digits>'.
    static QString keyText(const QByteArray &key);
};
