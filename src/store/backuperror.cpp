#include "store/backuperror.h"

#include <cstring>

BackupError::BackupError(Case kind)
    : std::runtime_error(description(kind).toStdString())
    , m_case(kind)
{ }

QString BackupError::description(Case kind)
{
    switch (kind) {
    case Case::wrongPassword:
        return QStringLiteral("That password doesn’t open this backup.");
    case Case::notABackup:
        return QStringLiteral("This file isn’t a Velka backup.");
    case Case::newerVersion:
        return QStringLiteral("This backup is from a newer version of Velka. Update Velka, then restore it.");
    case Case::copyDidNotMatch:
        return QStringLiteral(
            "The backup didn’t check out after it was written, so nothing was saved. Try again.");
    case Case::damaged:
        return QStringLiteral("This backup is damaged, so Velka can’t restore it. Nothing was changed.");
    case Case::busy:
        return QStringLiteral("Velka is still busy with another backup or restore. Wait for it to finish, "
                              "then try again.");
    }
    return QString();
}

static QString systemText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

BackupFileError::BackupFileError(int code, const QString &path)
    : std::runtime_error((systemText(code) + QStringLiteral(": ") + path).toStdString())
    , m_code(code)
    , m_path(path)
{ }

QString BackupFileError::description() const
{
    return systemText(m_code);
}
