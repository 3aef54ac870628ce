/*
 * Checks the random byte source and the hex formatter used beside it. A request for n bytes must
 * return n, a negative count must throw, and 64 keys drawn in a row must all differ. The hex cases
 * compare fixed bytes with their text, then format a fresh key, so both headers meet in one test.
 */
#include "platform/hexstring.h"
#include "platform/securerandom.h"
#include "support/testmain.h"

#include <QSet>
#include <QTest>

namespace tst_securerandom {

class TestSecureRandom : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void givesExactlyTheBytesAskedFor_data();
    void givesExactlyTheBytesAskedFor();
    void keysDoNotRepeat();
    void negativeCountFails();
    void hexStringIsLowerCaseWithoutSeparators_data();
    void hexStringIsLowerCaseWithoutSeparators();
};

void TestSecureRandom::givesExactlyTheBytesAskedFor_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("none") << 0;
    QTest::newRow("database key") << 32;
    QTest::newRow("large") << (1 << 20);
}

void TestSecureRandom::givesExactlyTheBytesAskedFor()
{
    QFETCH(int, count);
    QCOMPARE(SecureRandom::bytes(count).size(), count);
}

void TestSecureRandom::keysDoNotRepeat()
{
    QSet<QByteArray> keys;
    for (int i = 0; i < 64; ++i)
        keys.insert(SecureRandom::bytes(32));
    // A set drops duplicates, so 64 entries after 64 inserts prove that no two keys were equal.
    QCOMPARE(keys.size(), 64);
    // Not all zero, not one repeated byte.
    const QByteArray key = SecureRandom::bytes(32);
    // Counts the bytes equal to the first one; 32 would mean a single value fills the key.
    QVERIFY(key.count(key.at(0)) < 32);
}

void TestSecureRandom::negativeCountFails()
{
    QVERIFY_THROWS_EXCEPTION(SecureRandomError, SecureRandom::bytes(-1));
}

void TestSecureRandom::hexStringIsLowerCaseWithoutSeparators_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("hex");
    QTest::newRow("empty") << QByteArray() << QString();
    // The length 3 is given because the literal begins with a zero byte, which would end a C
    // string.
    QTest::newRow("leading zeros kept")
        << QByteArray::fromRawData("\x00\x01\x0a", 3) << QStringLiteral("00010a");
    QTest::newRow("lower case") << QByteArray("\xAB\xCD\xEF\xFF") << QStringLiteral("abcdefff");
}

void TestSecureRandom::hexStringIsLowerCaseWithoutSeparators()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, hex);
    QCOMPARE(hexString(bytes), hex);
    // Two digits for each byte: 32 bytes give 64 characters.
    QCOMPARE(hexString(SecureRandom::bytes(32)).size(), 64);
}

VELKA_TEST_GUILESS_MAIN(TestSecureRandom)
} // namespace tst_securerandom
#include "tst_securerandom.moc"
