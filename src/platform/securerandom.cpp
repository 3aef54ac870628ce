#include "platform/securerandom.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>

#include <QCoreApplication>

namespace {

// The texts a person reads, translated under this name.
struct SecureRandomTexts
{
    Q_DECLARE_TR_FUNCTIONS(SecureRandomTexts)
};

} // namespace

SecureRandomError::SecureRandomError(int code)
    : std::runtime_error(
        SecureRandomTexts::tr("The system couldn’t make random bytes (error %1).").arg(code).toStdString())
    , m_code(code)
{ }

QString SecureRandomError::message() const
{
    return QString::fromUtf8(what());
}

QByteArray SecureRandom::bytes(int count)
{
    if (count < 0)
        throw SecureRandomError(EINVAL);
    QByteArray buffer(count, Qt::Uninitialized);
    int filled = 0;
    while (filled < count) {
        // Blocks only until the kernel's pool is first seeded; never falls
        // back to a weaker source.
        const ssize_t got = getrandom(buffer.data() + filled, size_t(count - filled), 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const int code = errno;
            buffer.fill('\0');
            throw SecureRandomError(code);
        }
        filled += int(got);
    }
    return buffer;
}
