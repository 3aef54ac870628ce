/*
 * Checks how the bytes of an import file become text, and which files are refused. The decoding
 * rows go through decodeImportText() directly and then through a real file with readImportText(),
 * and both must agree. The remaining tests hand readImportFile() a URL it can't use and compare
 * the sentence it gives as the problem. All files live in one temporary folder shared by the whole
 * run, so each row needs a name of its own.
 */
#include "import/importtext.h"
#include "support/testmain.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace tst_importtext {

class TestImportText : public QObject
{
    Q_OBJECT

private:
    // Deleted with its contents when the test object goes. It isn't emptied between rows, so the
    // "missing" row holds only as long as no other row creates a file of that name.
    QTemporaryDir m_dir;

    // Returns an invalid URL when the file can't be written in full, because QVERIFY can't be used
    // in a function that returns a value; callers check isValid() instead. The file is closed as
    // the function returns, so the bytes are flushed before a reader opens it.
    QUrl write(const QString &name, const QByteArray &bytes)
    {
        QFile file(m_dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return QUrl();
        return QUrl::fromLocalFile(file.fileName());
    }

private Q_SLOTS:
    void decoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // An unset optional means the bytes were refused, which differs from an empty text: a file
        // of no bytes gives the first, a file holding only the UTF-8 mark gives the second.
        QTest::addColumn<std::optional<QString>>("text");
        QTest::newRow("empty file") << QByteArray() << std::optional<QString>();
        QTest::newRow("utf-8") << QByteArray("Ren\xC3\xA9,Caf\xC3\xA9\r\n")
                               << std::optional(QStringLiteral("René,Café\r\n"));
        QTest::newRow("utf-8 with its mark")
            << QByteArray("\xEF\xBB\xBFName,Email\n") << std::optional(QStringLiteral("Name,Email\n"));
        QTest::newRow("only a mark") << QByteArray("\xEF\xBB\xBF") << std::optional(QString());
        // The size is passed because the literal holds zero bytes, and without it QByteArray would
        // stop at the first one. The pair 1C 20 is low byte first, so it reads as U+201C, the
        // opening quotation mark.
        QTest::newRow("utf-16 little-endian") << QByteArray("\xFF\xFEZ\x00\xEB\x00,\x00\x1C\x20\n\x00", 12)
                                              << std::optional(QStringLiteral("Zë,“\n"));
        QTest::newRow("utf-16 big-endian")
            << QByteArray("\xFE\xFF\x00Z\x00\xEB\x00\n", 8) << std::optional(QStringLiteral("Zë\n"));
        // Five bytes are the mark, one whole unit for Z and half of another. The whole file is
        // refused rather than the text cut short.
        QTest::newRow("utf-16 cut in a code unit")
            << QByteArray("\xFF\xFEZ\x00\xEB", 5) << std::optional<QString>();
        // E9 followed by a space is not valid UTF-8, so the line falls back to Windows-1252, where
        // 92 is the apostrophe, 80 the euro sign and 93 and 94 the quotation marks.
        QTest::newRow("windows-1252") << QByteArray("Ren\xE9 O\x92Neill \x80 \x93quoted\x94")
                                      << std::optional(QStringLiteral("René O’Neill € “quoted”"));
        // Windows-1252 gives 81 and 9D no character. They come through as the code points of the
        // same value instead of making the file unreadable.
        QTest::newRow("unassigned windows-1252 bytes")
            << QByteArray("a\x81z\x9D") << std::optional(QStringLiteral("a\u0081z\u009D"));
        // Valid UTF-8 is never read as Windows-1252, though every byte would decode that way too.
        QTest::newRow("valid utf-8 stays utf-8")
            << QByteArray("\xC3\xA9") << std::optional(QStringLiteral("é"));
        // Without its mark, UTF-16 is told by the zero bytes of its every other byte.
        QTest::newRow("utf-16 little-endian without a mark") << QByteArray("N\x00"
                                                                           "a\x00m\x00"
                                                                           "e\x00,\x00\xE9\x00\n\x00",
            14) << std::optional(QStringLiteral("Name,é\n"));
        // The literals are split because a hex escape takes in every hex digit after it: \x00
        // directly followed by the letter a would become the single byte 0A.
        QTest::newRow("utf-16 big-endian without a mark") << QByteArray("\x00N\x00"
                                                                        "a\x00m\x00"
                                                                        "e\x00\n",
            10) << std::optional(QStringLiteral("Name\n"));
        // The zero bytes still mark this as UTF-16, so the odd fifth byte leads to a refusal, as
        // it does with a mark.
        QTest::newRow("utf-16 without a mark, cut") << QByteArray("A\x00"
                                                                  "B\x00"
                                                                  "C",
            5) << std::optional<QString>();
        // One line saved in Windows-1252 garbles no other line's UTF-8.
        QTest::newRow("a line that isn't utf-8")
            << QByteArray("Name,Where\nAnn,Caf\xC3\xA9 Blue\nRen\xE9,Bistro\n")
            << std::optional(QStringLiteral("Name,Where\nAnn,Café Blue\nRené,Bistro\n"));
        // NUL and the other control characters say nothing in a list; tab and line breaks stay.
        QTest::newRow("controls taken out") << QByteArray("A\x00nn\x01,\x1B[2Jx\ty\r\n", 15)
                                            << std::optional(QStringLiteral("Ann,[2Jx\ty\r\n"));
        // The zeros sit at offsets 4, 10, 13 and 14, not at every other byte, so they must not
        // pass for UTF-16, nor may the rest be read as Windows-1252.
        QTest::newRow("a binary file") << QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01",
            16) << std::optional<QString>();
        QTest::newRow("line endings and blank lines stay")
            << QByteArray("\n\r\na\rb\n\n") << std::optional(QStringLiteral("\n\r\na\rb\n\n"));
    }

    void decoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(std::optional<QString>, text);
        QCOMPARE(decodeImportText(bytes), text);
        // The row's tag is the file name, so tags must be unique and hold no slash, which would
        // point into a subfolder that doesn't exist.
        const QUrl file = write(QString::fromLatin1(QTest::currentDataTag()), bytes);
        QVERIFY(file.isValid());
        QCOMPARE(readImportText(file), text);
    }

    void unusableFiles_data()
    {
        QTest::addColumn<QString>("kind");
        // Each says why, as the sheet shows it.
        QTest::addColumn<QString>("problem");
        QTest::newRow("folder") << QStringLiteral("folder")
                                << QStringLiteral("“folder” is a folder. Choose a file instead.");
        QTest::newRow("missing") << QStringLiteral("missing")
                                 << QStringLiteral("The file “missing” couldn’t be opened.");
        QTest::newRow("named pipe") << QStringLiteral("fifo")
                                    << QStringLiteral("“fifo” isn’t a file Velka can read.");
        QTest::newRow("a link to a device")
            << QStringLiteral("zero") << QStringLiteral("“zero” isn’t a file Velka can read.");
        QTest::newRow("a link loop") << QStringLiteral("loop")
                                     << QStringLiteral("The file “loop” couldn’t be opened.");
        QTest::newRow("unreadable") << QStringLiteral("unreadable")
                                    << QStringLiteral("The file “unreadable” couldn’t be opened.");
        // A URL that isn't a local file is refused without a sentence, so the expected problem is
        // empty.
        QTest::newRow("not a local file") << QStringLiteral("remote") << QString();
    }

    void unusableFiles()
    {
        QFETCH(QString, kind);
        QUrl url;
        const QString path = m_dir.filePath(kind);
        if (kind == QLatin1String("folder")) {
            QVERIFY(QDir(m_dir.path()).mkpath(kind));
            url = QUrl::fromLocalFile(path);
        } else if (kind == QLatin1String("missing")) {
            url = QUrl::fromLocalFile(path);
        } else if (kind == QLatin1String("fifo")) {
            // Nobody writes to it: reading it would wait for ever.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
            url = QUrl::fromLocalFile(path);
        } else if (kind == QLatin1String("zero")) {
            // Reading this device never reaches an end. The sentence names the link the user
            // chose, not the device behind it.
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
            url = QUrl::fromLocalFile(path);
        } else if (kind == QLatin1String("loop")) {
            // Each link points at the other, so following them never arrives at a file. The first
            // may be made before its target exists.
            QVERIFY(QFile::link(path + QStringLiteral("-other"), path));
            QVERIFY(QFile::link(path, path + QStringLiteral("-other")));
            url = QUrl::fromLocalFile(path);
        } else if (kind == QLatin1String("unreadable")) {
            // The content would import well, so only the permissions can be the reason for the
            // refusal.
            url = write(kind, "Name,Email\n");
            QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
            // A superuser opens the file in spite of its permissions, and then there is no refusal
            // to check.
            if (QFile(path).open(QIODevice::ReadOnly))
                QSKIP("Running as a user that reads any file");
        } else {
            url = QUrl(QStringLiteral("https://example.org/contacts.vcf"));
        }
        QFETCH(QString, problem);
        const ImportFileText read = readImportFile(url);
        QVERIFY(!read.text);
        QCOMPARE(read.problem, problem);
        // The shorter call must refuse the same URL, though it gives no reason.
        QVERIFY(!readImportText(url));
    }

    // A file over the cap is refused, with a sentence, before anything is read.
    void tooLarge()
    {
        const QString path = m_dir.filePath(QStringLiteral("huge.csv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One byte over the cap is the smallest size that must fail. Resizing sets the length
        // without the test having to write that much data.
        QVERIFY(file.resize(maxImportFileBytes + 1));
        file.close();
        const ImportFileText read = readImportFile(QUrl::fromLocalFile(path));
        QVERIFY(!read.text);
        // The limit is spelled out in the expected sentence, so a change to the wording or to the
        // figure shown has to be made here too.
        QCOMPARE(read.problem, QStringLiteral("The file “huge.csv” is too large to import (over 50 MB)."));
    }
};

VELKA_TEST_GUILESS_MAIN(TestImportText)
} // namespace tst_importtext
#include "tst_importtext.moc"
