#include "store/appdatabase.h"
#include "store/db/databaseerror.h"
#include "support/encryptedstore.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace tst_quietcipher {

// What the process writes to its standard error while `run` runs (SQLCipher writes there itself,
// past Qt's logging).
template <typename F> QByteArray standardErrorOf(const QString &capture, F run)
{
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    const int file = ::open(QFile::encodeName(capture).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(file, STDERR_FILENO);
    ::close(file);
    run();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    QFile read(capture);
    return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
}

// A key that doesn't fit (a wrong backup password comes to the same) is an error the caller turns
// into a sentence; SQLCipher's own "hmac check failed" lines stay off the terminal unless the
// database's debug lines are asked for.
class TestQuietCipher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aWrongKeyPrintsNothing();
};

void TestQuietCipher::aWrongKeyPrintsNothing()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("velka.sqlite"));
    {
        const AppDatabase database = EncryptedStore::open(path);
        QVERIFY(database.writer());
    }
    bool refused = false;
    const QByteArray noise = standardErrorOf(dir.filePath(QStringLiteral("stderr.txt")), [&] {
        try {
            AppDatabase::openEncrypted(path, QByteArray(32, 'w'));
        } catch (const db::DatabaseError &) {
            refused = true;
        }
    });
    QVERIFY(refused);
    QVERIFY2(!noise.contains("hmac check failed"), noise.constData());
    QVERIFY2(!noise.contains("ERROR CORE"), noise.constData());
}

VELKA_TEST_GUILESS_MAIN(TestQuietCipher)
} // namespace tst_quietcipher
#include "tst_quietcipher.moc"
