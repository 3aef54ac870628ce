#include "import/importlimits.h"
#include "support/testmain.h"

#include <QtTest>

namespace tst_importlimits {

class TestImportLimits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cut_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("cut");
        QTest::newRow("short enough") << QStringLiteral("Ann") << 3 << QStringLiteral("Ann");
        QTest::newRow("cut with an ellipsis") << QStringLiteral("Annabel") << 4 << QStringLiteral("Ann…");
        // Never between the halves of a surrogate pair, nor between a letter and its accent.
        QTest::newRow("an emoji") << QStringLiteral("ab😀cd") << 4 << QStringLiteral("ab…");
        QTest::newRow("a combining accent") << QStringLiteral("abe\u0301cd") << 4 << QStringLiteral("ab…");
    }

    void cut()
    {
        QFETCH(QString, text);
        QFETCH(int, length);
        QFETCH(QString, cut);
        QCOMPARE(ImportLimits::cut(text, length), text != cut);
        QCOMPARE(text, cut);
    }

    // Every text of a read person fits its limit; the row says whether anything was cut.
    void aRowFitsItsLimits()
    {
        ParsedRow row;
        row.rawName = QString(5000, u'n');
        row.contact.firstName = QString(5000, u'f');
        row.contact.metEvent = QString(20 * 1000 * 1000, u'w');
        row.contact.metContext = QString(9000, u'c');
        row.contact.notes = QString(300 * 1000, u'x');
        row.contact.links = { QStringLiteral("https://example.org/") + QString(3000, u'p'),
            QStringLiteral("https://example.org/ann") };
        QVERIFY(ImportLimits::fit(row));
        QCOMPARE(row.rawName.size(), ImportLimits::fieldLength);
        QCOMPARE(row.contact.firstName.size(), ImportLimits::fieldLength);
        QCOMPARE(row.contact.metEvent.size(), ImportLimits::fieldLength);
        QCOMPARE(row.contact.metContext.size(), ImportLimits::contextLength);
        QCOMPARE(row.contact.notes.size(), ImportLimits::noteLength);
        QCOMPARE(row.contact.links, QStringList { QStringLiteral("https://example.org/ann") });

        ParsedRow fine;
        fine.contact.firstName = QStringLiteral("Ann");
        fine.contact.notes = QString(ImportLimits::noteLength, u'x');
        QVERIFY(!ImportLimits::fit(fine));
        QCOMPARE(fine.contact.notes.size(), ImportLimits::noteLength);
    }

    // Control characters never reach a stored value: one-line values read them as spaces or drop
    // them, notes keep their line feeds and tabs.
    void controlsAreTakenOut()
    {
        ParsedRow row;
        row.rawName = QStringLiteral("Ann\u0000 Lee");
        row.contact.firstName = QStringLiteral("A\u0000nn");
        row.contact.email = QStringLiteral("ann@exa\u0000mple.org\u001B");
        row.contact.company = QStringLiteral("Acme\tLabs\r\nEast");
        row.contact.notes = QStringLiteral("one\r\ntwo\rthree\tfour\u0007\u0000");
        row.contact.links = { QStringLiteral("https://example.org/\u0000x") };
        ImportLimits::fit(row);
        QCOMPARE(row.rawName, QStringLiteral("Ann Lee"));
        QCOMPARE(row.contact.firstName, QStringLiteral("Ann"));
        QCOMPARE(row.contact.email, QStringLiteral("ann@example.org"));
        QCOMPARE(row.contact.company, QStringLiteral("Acme Labs  East"));
        QCOMPARE(row.contact.notes, QStringLiteral("one\ntwo\nthree\tfour"));
        QVERIFY(row.contact.links.isEmpty());
    }
};

VELKA_TEST_GUILESS_MAIN(TestImportLimits)
} // namespace tst_importlimits
#include "tst_importlimits.moc"
