#pragma once

// The key SQLCipher derives from a password for one file, worked out here once. A restore opens the
// chosen file twice (to check and migrate its working copy, then to read its rows), and each opening
// with the password would repeat the whole, deliberately slow, derivation. The key is derived with
// the settings SQLCipher itself reports for that file (its salt, algorithm and number of rounds), so
// it is the key SQLCipher would derive; a file it doesn't open is still tried with the password.

#include <QByteArray>
#include <QString>

#include <optional>

class PasswordKey
{
public:
    // The raw 32-byte key of the file at path for password, or none when SQLCipher reports settings
    // this doesn't follow (the password is then used as it is). Reads nothing but the file's salt.
    static std::optional<QByteArray> derive(const QString &path, const QByteArray &password);
};
