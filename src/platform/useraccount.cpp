/*
 * Reads the passwd entry of the process's real user and derives a full name from it, which is
 * empty when there is no entry.
 */
#include "platform/useraccount.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

std::optional<AccountEntry> accountEntry()
{
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    if (size < 1024)
        size = 16384;
    std::vector<char> buffer(size_t(size), '\0');
    passwd entry {};
    passwd *result = nullptr;
    int rc;
    // ERANGE means the buffer was too small, so it doubles until the entry fits.
    while ((rc = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result)) == ERANGE)
        buffer.resize(buffer.size() * 2);
    if (rc != 0 || !result)
        return std::nullopt;
    // Copies the text, since the fields point into the local buffer.
    const auto text = [](const char *field) { return field ? QString::fromLocal8Bit(field) : QString(); };
    return AccountEntry { text(result->pw_name), text(result->pw_dir),
        text(result->pw_gecos).section(QLatin1Char(','), 0, 0).trimmed() };
}

QString accountFullName()
{
    const std::optional<AccountEntry> entry = accountEntry();
    if (!entry)
        return QString();
    QString name = entry->comment;
    // In this field "&" stands for the capitalised login: "& Admin" with login "site" becomes
    // "Site Admin".
    if (name.contains(QLatin1Char('&')) && !entry->login.isEmpty()) {
        QString login = entry->login;
        login[0] = login.at(0).toUpper();
        name.replace(QLatin1Char('&'), login);
    }
    return name;
}
