// The identities AI apps' programs are remembered under, and their cache: the same function names
// the apps found here and the apps that launch the helper.

#include "aiapps/aiappclient.h"
#include "aiapps/launchvetting.h"
#include "support/testmain.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <utime.h>

namespace tst_aiappidentities {

namespace {

// Truncates what is there, so the file holds exactly the given bytes and the hashes worked out
// from the same bytes match.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Works out the expected key without asking CodeIdentity: "path:", the path, "#", then the SHA-256
// of the contents as 64 lowercase hex digits. A changed byte or a changed path therefore gives a
// different key.
QString hashKey(const QString &path, const QByteArray &bytes)
{
    return QStringLiteral("path:") + path + u'#'
        + QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

} // namespace

class TestAIAppIdentities : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keys();
    void replacedFileIsReadAgain();
    void toolNames_data();
    void toolNames();
};

// Checks the identity of an unsigned program, then of a path where there is no file.
void TestAIAppIdentities::keys()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cursor"));
    writeFile(path, "program");
    const AIAppClient client = CodeIdentity::client(path, QStringLiteral("Cursor"));
    QCOMPARE(client.key, hashKey(path, "program"));
    QCOMPARE(client.name, QStringLiteral("Cursor"));
    QCOMPARE(client.path, path);
    // A plain file carries no signature, so the key has to rest on path and contents instead of a
    // signer.
    QVERIFY(!client.signer);
    const QString missing = dir.filePath(QStringLiteral("gone"));
    // With nothing to hash, the key is the bare path with no "#" part, so it can't equal the key
    // of a file that was read.
    QCOMPARE(CodeIdentity::client(missing, QStringLiteral("Gone")).key, QStringLiteral("path:") + missing);
}

void TestAIAppIdentities::replacedFileIsReadAgain()
{
    // An update that puts a new file of the same size in place and keeps its modification time (a
    // package manager does) must not keep the old identity.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("claude"));
    writeFile(path, "version-1");
    struct stat before
    {
    };
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &before), 0);
    // This first call gives the cache an entry for the path; without it the last check would pass
    // even if replaced files were never noticed.
    QCOMPARE(CodeIdentity::client(path, QStringLiteral("claude")).key, hashKey(path, "version-1"));

    const QString next = dir.filePath(QStringLiteral("claude.new"));
    // Both contents are nine bytes long, so the size gives the change away no more than the time
    // does.
    writeFile(next, "version-2");
    struct utimbuf times
    {
        before.st_atime, before.st_mtime
    };
    QCOMPARE(::utime(QFile::encodeName(next).constData(), &times), 0);
    // The rename comes after the times are set and puts a different file under the old name,
    // instead of rewriting the old one in place.
    QCOMPARE(::rename(QFile::encodeName(next).constData(), QFile::encodeName(path).constData()), 0);
    struct stat after
    {
    };
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &after), 0);
    // These two checks guard the test itself: if size or time differed, a cache that compares only
    // those would pass too.
    QCOMPARE(after.st_size, before.st_size);
    QCOMPARE(after.st_mtime, before.st_mtime);

    QCOMPARE(CodeIdentity::client(path, QStringLiteral("claude")).key, hashKey(path, "version-2"));
}

// QTest runs toolNames once for each row here. The paths are not created by the test, so the name
// has to come from the path alone.
void TestAIAppIdentities::toolNames_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << QStringLiteral("/usr/bin/codex") << QStringLiteral("codex");
    // The last part, 1.0.3, is only a version, so it and the "versions" folder above it are passed
    // over and claude is the name.
    QTest::newRow("version") << QStringLiteral("/home/u/.local/share/claude/versions/1.0.3")
                             << QStringLiteral("claude");
    QTest::newRow("digits only") << QStringLiteral("/a/tool/v/42") << QStringLiteral("tool");
    // One letter is enough to make the last part count as a name: 1.0b stays, where 42 in the row
    // above gives way to tool.
    QTest::newRow("letters in version") << QStringLiteral("/a/tool/v/1.0b") << QStringLiteral("1.0b");
}

void TestAIAppIdentities::toolNames()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QCOMPARE(CodeIdentity::toolName(path), name);
}

VELKA_TEST_GUILESS_MAIN(TestAIAppIdentities)
} // namespace tst_aiappidentities
#include "tst_aiappidentities.moc"
