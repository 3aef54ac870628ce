/*
 * Turns a backup failure's case or an errno value into readable text, once for what() when the
 * exception is built and again at each description() call.
 */
#include "store/backuperror.h"

#include <cstring>

#include <QCoreApplication>

namespace {

// The texts a person reads, translated under this name.
struct BackupErrorTexts
{
    Q_DECLARE_TR_FUNCTIONS(BackupErrorTexts)
};

} // namespace

// The base class is initialised before m_case, so the text has to come from the kind argument
// through the static overload.
BackupError::BackupError(Case kind)
    : std::runtime_error(description(kind).toStdString())
    , m_case(kind)
{ }

QString BackupError::description(Case kind)
{
    switch (kind) {
    case Case::wrongPassword:
        return BackupErrorTexts::tr("That password doesn’t open this backup.");
    case Case::notABackup:
        return BackupErrorTexts::tr("This file isn’t a Velka backup.");
    case Case::newerVersion:
        return BackupErrorTexts::tr(
            "This backup is from a newer version of Velka. Update Velka, then restore it.");
    case Case::copyDidNotMatch:
        return BackupErrorTexts::tr(
            "The backup didn’t check out after it was written, so nothing was saved. Try again.");
    case Case::damaged:
        return BackupErrorTexts::tr(
            "This backup is damaged, so Velka can’t restore it. Nothing was changed.");
    case Case::busy:
        return BackupErrorTexts::tr(
            "Velka is still busy with another backup or restore. Wait for it to finish, "
            "then try again.");
    }
    // Reached only by a value outside the enumerators; with no default label, compilers can warn
    // when a new case lacks its text.
    return QString();
}

static QString systemText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// Only what() includes the path: ENOENT on /a/b reads "No such file or directory: /a/b" there,
// while description() stops before the colon.
BackupFileError::BackupFileError(int code, const QString &path)
    : std::runtime_error((systemText(code) + QStringLiteral(": ") + path).toStdString())
    , m_code(code)
    , m_path(path)
{ }

QString BackupFileError::description() const
{
    return systemText(m_code);
}
