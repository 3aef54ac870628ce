#pragma once

// Reading a file the user picked for an import, all of it into memory, within a size limit: a
// folder, a pipe or a device is refused without waiting on it, and a file over the limit is
// refused before it is read.

#include <QByteArray>
#include <QString>

#include <stdexcept>

class ImportFile
{
public:
    // No import file of any kind comes near this.
    static constexpr qint64 sizeLimit = 50 * 1024 * 1024;

    // Why a file could not be read, with the sentence shown to the user unchanged.
    class Failure : public std::runtime_error
    {
    public:
        enum class Kind {
            // Missing, or not readable by this account.
            unreadable,
            folder,
            // A pipe, a socket or a device: nothing to read a list from.
            notAFile,
            tooLarge,
        };

        Failure(Kind kind, const QString &fileName, qint64 limit = sizeLimit);
        Kind kind() const { return m_kind; }
        QString sentence() const { return QString::fromStdString(what()); }
        static QString sentenceFor(Kind kind, const QString &fileName, qint64 limit = sizeLimit);

    private:
        Kind m_kind;
    };

    // The file's bytes, at most `limit` of them; throws Failure. An empty file gives empty bytes.
    static QByteArray read(const QString &path, qint64 limit = sizeLimit);
};
