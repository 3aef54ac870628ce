#pragma once

// Why a backup could not be written, opened or restored, each with the sentence the sheets show.
// File-system failures of the backup code carry the system's own text (BackupFileError).

#include <QString>

#include <stdexcept>

class BackupError : public std::runtime_error
{
public:
    enum class Case {
        wrongPassword,
        notABackup,
        newerVersion,
        copyDidNotMatch,
        // The file is damaged, or lacks data every backup has.
        damaged,
        // Another backup, restore or undo of a restore is running; this one must wait for it.
        busy,
    };

    explicit BackupError(Case kind);
    Case kind() const { return m_case; }
    QString description() const { return description(m_case); }
    static QString description(Case kind);

    friend bool operator==(const BackupError &a, const BackupError &b) { return a.m_case == b.m_case; }

private:
    Case m_case;
};

// A file operation of the backup code failed: errno and the path it was about.
class BackupFileError : public std::runtime_error
{
public:
    BackupFileError(int code, const QString &path);
    int code() const { return m_code; }
    QString path() const { return m_path; }
    // The system's description of the failure.
    QString description() const;

private:
    int m_code;
    QString m_path;
};
