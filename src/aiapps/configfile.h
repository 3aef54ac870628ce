#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <stdexcept>

// A file could not be written; the text is the sentence to show.
class ConfigFileError : public std::runtime_error
{
public:
    explicit ConfigFileError(const QString &message);
    QString message() const { return QString::fromStdString(what()); }
};

// Careful file writes for the configuration files of other apps: the new bytes are written aside and
// moved into place, so a reader sees the old file or the new one, never half of either. A symbolic
// link is kept and its target is what changes, and the file never holds the new bytes under looser
// permissions than the ones it ends with.
namespace ConfigFile {

// The permission bits of the file (following links), or none when it can't be read.
std::optional<unsigned> permissions(const QString &path);

// The file's bytes; none when there is no file or it can't be read.
std::optional<QByteArray> read(const QString &path);

// The path a write to `path` changes: the final target of its links, or `path` itself.
QString writtenPath(const QString &path);

// Writes `bytes` to `path` atomically with the permission bits `mode`. Throws ConfigFileError.
void write(const QString &path, const QByteArray &bytes, unsigned mode);

// Creates the folder and its missing parents. Throws ConfigFileError.
void makeFolder(const QString &folder);

} // namespace ConfigFile
