#include "import/importfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The texts a person reads, translated under this name.
struct ImportFileTexts
{
    Q_DECLARE_TR_FUNCTIONS(ImportFileTexts)
};

} // namespace

ImportFile::Failure::Failure(Kind kind, const QString &fileName, qint64 limit)
    : std::runtime_error(sentenceFor(kind, fileName, limit).toStdString())
    , m_kind(kind)
{ }

QString ImportFile::Failure::sentenceFor(Kind kind, const QString &fileName, qint64 limit)
{
    switch (kind) {
    case Kind::unreadable:
        return ImportFileTexts::tr("The file “%1” couldn’t be opened.").arg(fileName);
    case Kind::folder:
        return ImportFileTexts::tr("“%1” is a folder. Choose a file instead.").arg(fileName);
    case Kind::notAFile:
        return ImportFileTexts::tr("“%1” isn’t a file Velka can read.").arg(fileName);
    case Kind::tooLarge:
        return ImportFileTexts::tr("The file “%1” is too large to import (over %2 MB).")
            .arg(fileName)
            .arg(limit / (1024 * 1024));
    }
    return {};
}

namespace {

// Closes the descriptor on every way out.
class Descriptor
{
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    { }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

QByteArray ImportFile::read(const QString &path, qint64 limit)
{
    const QString name = QFileInfo(path).fileName();
    // Not blocking: opening a pipe for reading would otherwise wait for a writer.
    const Descriptor fd(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0)
        throw Failure(Failure::Kind::unreadable, name);
    // The type and size of what was opened, not of what the path names by now.
    struct stat info
    {
    };
    if (::fstat(fd.get(), &info) != 0)
        throw Failure(Failure::Kind::unreadable, name);
    if (S_ISDIR(info.st_mode))
        throw Failure(Failure::Kind::folder, name);
    if (!S_ISREG(info.st_mode))
        throw Failure(Failure::Kind::notAFile, name);
    if (info.st_size > limit)
        throw Failure(Failure::Kind::tooLarge, name, limit);

    // A file that grows while it is read is still held to the limit.
    QByteArray bytes;
    bytes.reserve(qsizetype(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw Failure(Failure::Kind::unreadable, name);
        }
        if (got == 0)
            break;
        if (bytes.size() + got > limit)
            throw Failure(Failure::Kind::tooLarge, name, limit);
        bytes.append(buffer, got);
    }
    return bytes;
}
