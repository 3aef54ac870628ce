// Reading a file picked for an import: its bytes, or the sentence for a missing file, a folder, a
// pipe or a file over the size limit, without waiting on a pipe and without reading a huge file.

#include "import/importfile.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

Q_DECLARE_METATYPE(ImportFile::Failure::Kind)

namespace tst_importfile {

class TestImportFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsTheBytes_data();
    void readsTheBytes();
    void refuses_data();
    void refuses();

private:
    QTemporaryDir m_dir;
};

void TestImportFile::readsTheBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("a backup") << QByteArray(R"({"contacts": [], "interactions": []})");
    QTest::newRow("binary") << QByteArray("\xff\xfe\0a\0", 5);
    QTest::newRow("larger than one read") << QByteArray(200000, 'x');
}

void TestImportFile::readsTheBytes()
{
    QFETCH(QByteArray, bytes);
    QFile file(m_dir.filePath(QStringLiteral("backup.json")));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    QCOMPARE(ImportFile::read(file.fileName()), bytes);
}

void TestImportFile::refuses_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<ImportFile::Failure::Kind>("kind");
    QTest::addColumn<QString>("sentence");

    QTest::newRow("missing") << QStringLiteral("gone.json") << ImportFile::Failure::Kind::unreadable
                             << QStringLiteral("The file “gone.json” couldn’t be opened.");
    QTest::newRow("no permission") << QStringLiteral("locked.json") << ImportFile::Failure::Kind::unreadable
                                   << QStringLiteral("The file “locked.json” couldn’t be opened.");
    QTest::newRow("folder") << QStringLiteral("Downloads") << ImportFile::Failure::Kind::folder
                            << QStringLiteral("“Downloads” is a folder. Choose a file instead.");
    QTest::newRow("pipe") << QStringLiteral("pipe.json") << ImportFile::Failure::Kind::notAFile
                          << QStringLiteral("“pipe.json” isn’t a file Velka can read.");
    QTest::newRow("over the limit") << QStringLiteral("huge.json") << ImportFile::Failure::Kind::tooLarge
                                    << QStringLiteral(
                                           "The file “huge.json” is too large to import (over 50 MB).");
}

void TestImportFile::refuses()
{
    QFETCH(QString, name);
    QFETCH(ImportFile::Failure::Kind, kind);
    QFETCH(QString, sentence);

    const QString path = m_dir.filePath(name);
    switch (kind) {
    case ImportFile::Failure::Kind::unreadable:
        if (name == QLatin1String("locked.json")) {
            if (::geteuid() == 0)
                QSKIP("root reads every file");
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.close();
            QVERIFY(file.setPermissions(QFileDevice::Permissions()));
        }
        break;
    case ImportFile::Failure::Kind::folder:
        QVERIFY(QDir(m_dir.path()).mkpath(name));
        break;
    case ImportFile::Failure::Kind::notAFile:
        // Nobody writes to it: a blocking read would never return.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        break;
    case ImportFile::Failure::Kind::tooLarge: {
        // Sparse: the size is there without the bytes.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(ImportFile::sizeLimit + 1));
        break;
    }
    }
    try {
        ImportFile::read(path);
        QFAIL("the file was read");
    } catch (const ImportFile::Failure &failure) {
        QCOMPARE(failure.kind(), kind);
        QCOMPARE(failure.sentence(), sentence);
    }
}

VELKA_TEST_APPLESS_MAIN(TestImportFile)
} // namespace tst_importfile
#include "tst_importfile.moc"
