#include "platform/useraccount.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

QString accountFullName()
{
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    if (size < 1024)
        size = 16384;
    std::vector<char> buffer(size_t(size), '\0');
    passwd entry {};
    passwd *result = nullptr;
    int rc;
    while ((rc = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result)) == ERANGE)
        buffer.resize(buffer.size() * 2);
    if (rc != 0 || !result || !result->pw_gecos)
        return QString();
    QString name = QString::fromLocal8Bit(result->pw_gecos).section(QLatin1Char(','), 0, 0).trimmed();
    if (name.contains(QLatin1Char('&')) && result->pw_name) {
        QString login = QString::fromLocal8Bit(result->pw_name);
        if (!login.isEmpty())
            login[0] = login.at(0).toUpper();
        name.replace(QLatin1Char('&'), login);
    }
    return name;
}
