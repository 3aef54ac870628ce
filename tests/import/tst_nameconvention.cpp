/*
 * Checks how one text holding a name is split into first name, last name, and where and when the
 * person was met. A separator such as a comma, a bar or a spaced hyphen ends the name, so both
 * names can be kept; with only a year to go by, the first word is the name and the rest is the
 * event. Further tests check that ParsedRow::finished() puts such a split into a contact, and how
 * a whole text is cut into lines.
 */
#include "import/contactimport.h"
#include "import/nameconvention.h"
#include "import/parsedrow.h"
#include "support/testmain.h"

#include <QtTest>

namespace tst_nameconvention {

class TestNameConvention : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decode_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("matched");

        // Expected values are plain literals read as UTF-8; the name stays a QString so that rows
        // can spell out unusual characters by code point.
        const auto row = [](const char *tag, const QString &name, const char *first, const char *last,
                             const char *event, const char *date, bool matched) {
            QTest::newRow(tag) << name << QString::fromUtf8(first) << QString::fromUtf8(last)
                               << QString::fromUtf8(event) << QString::fromUtf8(date) << matched;
        };
        // The shapes of the example list offered for pasting.
        row("event and year", QStringLiteral("Lena Startup Weekend 2023"), "Lena", "", "Startup Weekend",
            "2023", true);
        row("hyphen", QStringLiteral("Tomas - Design Conf 2022"), "Tomas", "", "Design Conf", "2022", true);
        row("commas", QStringLiteral("Ines, Spring Tech Fair, 2024"), "Ines", "", "Spring Tech Fair", "2024",
            true);
        // With neither separator nor year there is no event: the first word is the first name, the
        // rest the last name, and matched stays false.
        row("plain name", QStringLiteral("Rosa Lind"), "Rosa", "Lind", "", "", false);
        row("short year", QStringLiteral("Ravi AB Pitch Night '25"), "Ravi", "", "AB Pitch Night", "2025",
            true);
        // Compare "date keeps one word" below: here the hyphen shows where the name ends, so Doe
        // is kept as the last name.
        row("full name and event", QStringLiteral("Jane Doe - Startup Weekend 2023"), "Jane", "Doe",
            "Startup Weekend", "2023", true);
        row("bars", QStringLiteral("Ann Lee | Board Games Night | 2022"), "Ann", "Lee", "Board Games Night",
            "2022", true);
        // A separator alone is enough for a match; the date just stays empty.
        row("comma without year", QStringLiteral("Jane Doe, Acme"), "Jane", "Doe", "Acme", "", true);
        row("year only", QStringLiteral("Ann 2022"), "Ann", "", "", "2022", true);
        // A hyphen with no white space beside it belongs to the word, so double names aren't torn
        // apart. The em dash further down separates even without spaces.
        row("hyphen inside a word", QStringLiteral("Mary-Jane van Dijk"), "Mary-Jane", "van Dijk", "", "",
            false);
        row("en dash", QStringLiteral("Kai \u2013 Berlin Meetup"), "Kai", "", "Berlin Meetup", "", true);
        row("em dash", QStringLiteral("Kai\u2014Berlin Meetup"), "Kai", "", "Berlin Meetup", "", true);
        // Edge cases.
        row("last name first", QStringLiteral("Doe, Jane"), "Doe", "", "Jane", "", true);
        // Nothing tells the surname Park from the event's first word, so only Olga is taken as the
        // name.
        row("date keeps one word", QStringLiteral("Olga Park Startup Weekend 2023"), "Olga", "",
            "Park Startup Weekend", "2023", true);
        row("year in range", QStringLiteral("Kim Expo 2031"), "Kim", "", "Expo", "2031", true);
        // 2131 is no year here, and without a year or separator the text is a plain name, so "Expo
        // 2131" ends up as the last name. 1899 below goes the same way.
        row("year too late", QStringLiteral("Kim Expo 2131"), "Kim", "Expo 2131", "", "", false);
        row("year too early", QStringLiteral("Kim Expo 1899"), "Kim", "Expo 1899", "", "", false);
        row("digits inside a number", QStringLiteral("Lee 12345"), "Lee", "12345", "", "", false);
        // Only the first year is taken out as the date; the event closes up around the gap, giving
        // "Berlin 2020".
        row("second year stays", QStringLiteral("Omar Berlin 2019 2020"), "Omar", "", "Berlin 2020", "2019",
            true);
        // Two digits after a straight apostrophe always land in the 2000s here: '99 gives 2099,
        // not 1999.
        row("short year of the nineties", QStringLiteral("Ivo Expo '99"), "Ivo", "", "Expo", "2099", true);
        row("typographic apostrophe", QStringLiteral("Ivo Expo \u201999"), "Ivo", "Expo \u201999", "", "",
            false);
        // The first apostrophe has no digits after it and stays in the name; only '21 is read as a
        // year.
        row("apostrophe in the name", QStringLiteral("O'Brien '21"), "O'Brien", "", "", "2021", true);
        // Only the digits 0 to 9 make a year. Digits of other scripts stay in the text as written.
        row("arabic-indic digits", QStringLiteral("Kim Expo \u0662\u0660\u0662\u0662"), "Kim",
            "Expo \u0662\u0660\u0662\u0662", "", "", false);
        row("full-width digits", QStringLiteral("Kim Expo \uFF12\uFF10\uFF12\uFF12"), "Kim",
            "Expo \uFF12\uFF10\uFF12\uFF12", "", "", false);
        row("breaks and tabs", QStringLiteral("  Rosa\n\tLind  \r\n"), "Rosa", "Lind", "", "", false);
        row("empty", QString(), "", "", "", "", false);
        row("blank", QStringLiteral(" \t\n "), "", "", "", "", false);
        // The last hyphen has no white space left beside it once the bar took it: it is the name.
        row("only separators", QStringLiteral(" , | - "), "-", "", "", "", false);
    }

    void decode()
    {
        QFETCH(QString, name);
        const NameConvention::Decoded decoded = NameConvention::decode(name);
        QTEST(decoded.firstName, "first");
        QTEST(decoded.lastName, "last");
        QTEST(decoded.metEvent, "event");
        QTEST(decoded.metDate, "date");
        QTEST(decoded.matched, "matched");
    }

    void finishedRowKeepsTheNameAsRead()
    {
        // The stale values must be replaced by what the raw name says, while the phone, which the
        // name says nothing about, must survive.
        Contact contact = ParsedRow::emptyContact();
        contact.firstName = QStringLiteral("stale");
        contact.metEvent = QStringLiteral("stale");
        contact.phone = QStringLiteral("555 0101");
        const ParsedRow row = ParsedRow::finished(contact, QStringLiteral("Ann Lee | Expo | 2022"));
        QCOMPARE(row.rawName, QStringLiteral("Ann Lee | Expo | 2022"));
        QVERIFY(row.conventionMatched);
        QCOMPARE(row.contact.firstName, QStringLiteral("Ann"));
        QCOMPARE(row.contact.lastName, QStringLiteral("Lee"));
        QCOMPARE(row.contact.metEvent, QStringLiteral("Expo"));
        QCOMPARE(row.contact.metDate, QStringLiteral("2022"));
        QCOMPARE(row.contact.phone, QStringLiteral("555 0101"));
        // A reader's row carries no stay-in-touch target until it is saved.
        QCOMPARE(row.contact.cadenceDays, 0);
        QVERIFY(!row.contact.id && !row.contact.touchClockFrom && !row.contact.isSample);
    }

    void lines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("mixed endings") << QStringLiteral("a\r\nb\n\nc") << QStringList { "a", "b", "", "c" };
        // Empty text still gives one empty line, and a line feed at the end gives a last empty
        // one, so callers have to skip blanks themselves.
        QTest::newRow("empty text") << QString() << QStringList { "" };
        // A carriage return ends a line only together with a line feed; alone it stays inside the
        // line.
        QTest::newRow("bare carriage returns") << QStringLiteral("a\rb\rc") << QStringList { "a\rb\rc" };
        QTest::newRow("trailing line feed") << QStringLiteral("a\n") << QStringList { "a", "" };
    }

    void lines()
    {
        QFETCH(QString, text);
        QTEST(ContactImport::lines(text), "lines");
    }
};

VELKA_TEST_APPLESS_MAIN(TestNameConvention)
} // namespace tst_nameconvention
#include "tst_nameconvention.moc"
