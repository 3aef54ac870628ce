// Turning a page's bytes into text: the charset from the header, a meta tag or a byte-order mark.

#include "fetch/pagetextdecoder.h"
#include "support/testmain.h"

#include <QTest>

namespace tst_pagetextdecoder {

// Runs byte strings through decodePageText, which takes the page's bytes and the header's charset,
// and through mediaTypeOfContentType and charsetOfContentType, which take a Content-Type value
// apart. The decode rows fix an order of precedence: a byte-order mark beats the header, the
// header beats a meta tag, and without a usable charset the bytes are read as UTF-8. Both tests
// are table-driven, with the rows in the matching _data slot.
class TestPageTextDecoder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decode_data();
    void decode();
    void contentType_data();
    void contentType();
};

void TestPageTextDecoder::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QString>("text");
    QTest::newRow("latin header in capitals")
        << QByteArray("caf\xE9") << QByteArray("ISO-8859-1") << QStringLiteral("caf\u00E9");
    // In UTF-8 the byte E9 opens a three-byte sequence; with nothing after it, it becomes one
    // U+FFFD.
    QTest::newRow("same byte as utf-8")
        << QByteArray("caf\xE9") << QByteArray("utf-8") << QStringLiteral("caf\uFFFD");
    QTest::newRow("same byte without charset")
        << QByteArray("caf\xE9") << QByteArray() << QStringLiteral("caf\uFFFD");
    QTest::newRow("windows-1252 punctuation")
        << QByteArray("\x93quoted\x94 \x80") << QByteArray("windows-1252")
        << QStringLiteral("\u201Cquoted\u201D \u20AC");
    // windows-1252 assigns no character to these five bytes, so each becomes the control character
    // of the same number instead of U+FFFD.
    QTest::newRow("undefined windows-1252 bytes")
        << QByteArray("a\x81\x8D\x8F\x90\x9Dz") << QByteArray("latin1")
        << QStringLiteral("a\u0081\u008D\u008F\u0090\u009Dz");
    QTest::newRow("meta charset") << QByteArray("<meta charset=\"windows-1252\"><p>caf\xE9") << QByteArray()
                                  << QStringLiteral("<meta charset=\"windows-1252\"><p>caf\u00E9");
    // The charset sits inside the content attribute here, and the tag and attribute names are
    // matched whatever their case. The tag itself stays in the text.
    QTest::newRow("meta http-equiv") << QByteArray("<META http-equiv=Content-Type content='text/html; "
                                                   "charset=ISO-8859-1'>\xE9")
                                     << QByteArray()
                                     << QStringLiteral("<META http-equiv=Content-Type content='text/html; "
                                                       "charset=ISO-8859-1'>\u00E9");
    // C3 A9 is one letter in UTF-8 but would be two in Latin-1, so the text shows which charset
    // was used.
    QTest::newRow("header beats meta") << QByteArray("<meta charset=latin1>\xC3\xA9") << QByteArray("utf-8")
                                       << QStringLiteral("<meta charset=latin1>\u00E9");
    // The mark decides the charset and is then left out of the text.
    QTest::newRow("utf-8 bom beats header")
        << QByteArray("\xEF\xBB\xBF\xC3\xA9") << QByteArray("latin1") << QStringLiteral("\u00E9");
    // The length 6 is given because the data contains zero bytes, at which QByteArray would
    // otherwise stop. The literal is split because "a" is a hex digit and would be read as part of
    // the \xFE escape.
    QTest::newRow("utf-16le bom") << QByteArray("\xFF\xFE"
                                                "a\0\xE9\0",
        6) << QByteArray() << QStringLiteral("a\u00E9");
    QTest::newRow("utf-16be bom") << QByteArray("\xFE\xFF\0a\0\xE9", 6) << QByteArray()
                                  << QStringLiteral("a\u00E9");
    // A meta tag that can be read as single bytes proves that the page is not UTF-16, so UTF-8 is
    // used.
    QTest::newRow("utf-16 in meta means utf-8") << QByteArray("<meta charset=utf-16>\xC3\xA9") << QByteArray()
                                                << QStringLiteral("<meta charset=utf-16>\u00E9");
    QTest::newRow("unknown charset") << QByteArray("\xC3\xA9") << QByteArray("x-klingon")
                                     << QStringLiteral("\u00E9");
    // E2 opens a three-byte sequence that the end of the input cuts off; it is replaced, not
    // dropped.
    QTest::newRow("cut sequence") << QByteArray("ab\xE2") << QByteArray() << QStringLiteral("ab\uFFFD");
}

void TestPageTextDecoder::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, header);
    QFETCH(QString, text);
    QCOMPARE(decodePageText(bytes, header), text);
}

void TestPageTextDecoder::contentType_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("mediaType");
    QTest::addColumn<QByteArray>("charset");
    QTest::newRow("plain") << QByteArray("text/html") << QByteArray("text/html") << QByteArray();
    // Both results come back in lower case, and the quotes around the charset are removed.
    QTest::newRow("capitals") << QByteArray("TEXT/HTML; Charset=\"UTF-8\"") << QByteArray("text/html")
                              << QByteArray("utf-8");
    // An unrelated parameter is skipped, even with a space before its semicolon.
    QTest::newRow("other parameter first") << QByteArray("text/html; q=1 ; charset=iso-8859-1")
                                           << QByteArray("text/html") << QByteArray("iso-8859-1");
}

void TestPageTextDecoder::contentType()
{
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, mediaType);
    QFETCH(QByteArray, charset);
    QCOMPARE(mediaTypeOfContentType(value), mediaType);
    QCOMPARE(charsetOfContentType(value), charset);
}

VELKA_TEST_GUILESS_MAIN(TestPageTextDecoder)
} // namespace tst_pagetextdecoder
#include "tst_pagetextdecoder.moc"
