// The time of day without seconds, in the locale's own short form.

#include "platform/shorttime.h"
#include "support/testmain.h"

#include <QTest>

namespace tst_shorttime {

class TestShortTime : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void format_data();
    void format();
};

void TestShortTime::format_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text"); // 14:05:09
    QTest::newRow("C keeps seconds in its short form") << QLocale::c() << "HH:mm"
                                                       << "14:05";
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << "HH:mm"
                            << "14:05";
    QTest::newRow("US") << QLocale(QLocale::English, QLocale::UnitedStates) << "h:mm AP"
                        << "2:05 PM";
}

void TestShortTime::format()
{
    QFETCH(QLocale, locale);
    // Locale data differ in the space before the day period; compare with plain spaces.
    QString format = ShortTime::format(locale);
    format.replace(QChar(0x202f), QLatin1Char(' '));
    QTEST(format, "format");
    QString text = ShortTime::text(QTime(14, 5, 9), locale);
    text.replace(QChar(0x202f), QLatin1Char(' '));
    QTEST(text, "text");
}

VELKA_TEST_GUILESS_MAIN(TestShortTime)
} // namespace tst_shorttime
#include "tst_shorttime.moc"
