#pragma once

// Reading a small file whole, within a size limit, when it is a regular file: opening never waits,
// so a pipe, a device or a folder put in the file's place is refused at once instead of hanging
// whoever reads it.

#include <QByteArray>
#include <QString>

#include <optional>

class RegularFile
{
public:
    // The file's bytes; none when it is missing, unreadable, not a regular file or larger than
    // limit (also when it grows past the limit while it is read).
    static std::optional<QByteArray> read(const QString &path, qint64 limit);
};
