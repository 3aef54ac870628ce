/*
 * Checks how a pasted list becomes contacts, one line to a person. A phone number is looked for at
 * the end of the line and taken off; what is left, without a comma that stood before the number,
 * is kept as the raw name and split into names, event and date. The table checks single lines
 * through pastedRow(), and the later tests check a whole list through parse() and very long lines.
 * Taking the phone off first matters, since digits left behind would end up in the name or event.
 */
#include "import/contactimport.h"
#include "support/testmain.h"

#include <QtTest>

namespace tst_pastedlist {

class TestPastedList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pastedRow_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("phone");
        // The text left once the phone is off. Honorifics and suffixes stay in it even where the
        // name fields leave them out.
        QTest::addColumn<QString>("rawName");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("date");

        // The example list offered for pasting.
        QTest::newRow("comma before the phone")
            << QStringLiteral("Lena Startup Weekend 2023, +1 555 010 2030")
            << QStringLiteral("+1 555 010 2030") << QStringLiteral("Lena Startup Weekend 2023")
            << QStringLiteral("Lena") << QString() << QStringLiteral("Startup Weekend")
            << QStringLiteral("2023");
        // The plus sign starts the number, so the year in front of it stays with the event. In
        // "year taken into the phone" nothing marks that start: 2023 joins the digits after it,
        // and with the year gone "Startup Weekend" becomes the last name.
        QTest::newRow("hyphenated event")
            << QStringLiteral("Tomas - Design Conf 2022 +1 555 010 4050") << QStringLiteral("+1 555 010 4050")
            << QStringLiteral("Tomas - Design Conf 2022") << QStringLiteral("Tomas") << QString()
            << QStringLiteral("Design Conf") << QStringLiteral("2022");
        // The last part ends in digits too, but the four of 2024 are too few for a phone, so they
        // are left to be read as the year.
        QTest::newRow("no phone") << QStringLiteral("Ines, Spring Tech Fair, 2024") << QString()
                                  << QStringLiteral("Ines, Spring Tech Fair, 2024") << QStringLiteral("Ines")
                                  << QString() << QStringLiteral("Spring Tech Fair")
                                  << QStringLiteral("2024");
        QTest::newRow("plain name") << QStringLiteral("Rosa Lind") << QString() << QStringLiteral("Rosa Lind")
                                    << QStringLiteral("Rosa") << QStringLiteral("Lind") << QString()
                                    << QString();
        QTest::newRow("short year") << QStringLiteral("Ravi AB Pitch Night '25 +1 555 010 6070")
                                    << QStringLiteral("+1 555 010 6070")
                                    << QStringLiteral("Ravi AB Pitch Night '25") << QStringLiteral("Ravi")
                                    << QString() << QStringLiteral("AB Pitch Night")
                                    << QStringLiteral("2025");
        // Edge cases.
        QTest::newRow("year taken into the phone")
            << QStringLiteral("Anna Startup Weekend 2023 555 123 4567") << QStringLiteral("2023 555 123 4567")
            << QStringLiteral("Anna Startup Weekend") << QStringLiteral("Anna")
            << QStringLiteral("Startup Weekend") << QString() << QString();
        // Seven digits are enough for a phone, and the hyphen between them is part of the number
        // rather than a separator after the name.
        QTest::newRow("short number")
            << QStringLiteral("Bob 555-1234") << QStringLiteral("555-1234") << QStringLiteral("Bob")
            << QStringLiteral("Bob") << QString() << QString() << QString();
        // Five digits are not enough, so they stay in the line and, not being a year either,
        // become the last name.
        QTest::newRow("too short for a phone")
            << QStringLiteral("Bob 12345") << QString() << QStringLiteral("Bob 12345")
            << QStringLiteral("Bob") << QStringLiteral("12345") << QString() << QString();
        // The number takes the whole line, so the raw name and all fields split from it are empty.
        // The row is still made, with its phone.
        QTest::newRow("only a phone")
            << QStringLiteral("+44 (20) 7946-0321") << QStringLiteral("+44 (20) 7946-0321") << QString()
            << QString() << QString() << QString() << QString();
        // The closing parenthesis stands before the number but isn't part of it: the phone starts
        // at the first 5, and "(work)" stays in the name as the last name.
        QTest::newRow("parenthesis in the name")
            << QStringLiteral("Ann (work) 555 0101") << QStringLiteral("555 0101")
            << QStringLiteral("Ann (work)") << QStringLiteral("Ann") << QStringLiteral("(work)") << QString()
            << QString();
        // Here the parenthesis opens the number itself, so it must go with the phone and not be
        // left hanging after Dana.
        QTest::newRow("opening parenthesis of the number")
            << QStringLiteral("Dana (555) 010-3344") << QStringLiteral("(555) 010-3344")
            << QStringLiteral("Dana") << QStringLiteral("Dana") << QString() << QString() << QString();
        // White space after the number doesn't hide it, and the tab before it is not left in the
        // raw name.
        QTest::newRow("trailing spaces")
            << QStringLiteral("Eve\t555 0101 22   ") << QStringLiteral("555 0101 22") << QStringLiteral("Eve")
            << QStringLiteral("Eve") << QString() << QString() << QString();
        // A number counts only at the end of the line. The word after it keeps the digits in the
        // text, where they fall into the last name.
        QTest::newRow("letters after the digits")
            << QStringLiteral("Call 555 0101 22 later") << QString()
            << QStringLiteral("Call 555 0101 22 later") << QStringLiteral("Call")
            << QStringLiteral("555 0101 22 later") << QString() << QString();
        // Honorifics and suffixes are no first or last name; the name text stays as written.
        QTest::newRow("an honorific before the name")
            << QStringLiteral("Dr. Ana Ruiz 555 0101") << QStringLiteral("555 0101")
            << QStringLiteral("Dr. Ana Ruiz") << QStringLiteral("Ana") << QStringLiteral("Ruiz") << QString()
            << QString();
        // The comma would normally start an event, as in "Ines, Spring Tech Fair, 2024", but a
        // suffix after it is neither event nor a reason to end up with one.
        QTest::newRow("suffixes after the name")
            << QStringLiteral("John Public Jr., PhD") << QString() << QStringLiteral("John Public Jr., PhD")
            << QStringLiteral("John") << QStringLiteral("Public") << QString() << QString();
        // Honorific, suffix and separator together: Mr. and III are left out of the name fields,
        // and the event after the hyphen is read as usual.
        QTest::newRow("a suffix before where met")
            << QStringLiteral("Mr. John Public III - Design Conf 2022") << QString()
            << QStringLiteral("Mr. John Public III - Design Conf 2022") << QStringLiteral("John")
            << QStringLiteral("Public") << QStringLiteral("Design Conf") << QStringLiteral("2022");
        // Leaving it out would give a row with no name at all, so a lone honorific is kept as the
        // first name.
        QTest::newRow("an honorific alone stays")
            << QStringLiteral("Dr.") << QString() << QStringLiteral("Dr.") << QStringLiteral("Dr.")
            << QString() << QString() << QString();
        QTest::newRow("empty line") << QString() << QString() << QString() << QString() << QString()
                                    << QString() << QString();
    }

    void pastedRow()
    {
        QFETCH(QString, line);
        // Each check below looks at the same row, so a phone that took too much or too little
        // shows up in the raw name as well.
        const ParsedRow row = ContactImport::pastedRow(line);
        QTEST(row.contact.phone, "phone");
        QTEST(row.rawName, "rawName");
        QTEST(row.contact.firstName, "first");
        QTEST(row.contact.lastName, "last");
        QTEST(row.contact.metEvent, "event");
        QTEST(row.contact.metDate, "date");
    }

    void aPastedListSkipsBlankLines()
    {
        // Between the first two people lie an empty line and one of spaces and a tab. Both must be
        // skipped, and the last line counts though no line feed follows it.
        const QList<ParsedRow> rows
            = ContactImport::parse(QStringLiteral("Lena Startup Weekend 2023, +1 555 010 2030\r\n\r\n  "
                                                  "\t\nTomas - Design Conf 2022 +1 555 010 4050\nRosa Lind"));
        QCOMPARE(rows.size(), 3);
        // Looking at the last row shows that the skipped lines neither left an empty row nor moved
        // the order.
        QCOMPARE(rows.at(2).rawName, QStringLiteral("Rosa Lind"));
    }

    // A long pasted line of digits and spaces that ends in a letter is read in one pass.
    void longLineWithoutAPhone()
    {
        QString line;
        for (int i = 0; i < 200000; ++i)
            line += QStringLiteral("1 ");
        // The letter at the very end rules out a phone after 400,000 characters of digits and
        // spaces. A search that started over at each digit would take time growing with the square
        // of the length.
        line += u'x';
        const ParsedRow row = ContactImport::pastedRow(line);
        QVERIFY(row.contact.phone.isEmpty());

        // A long run of commas inside the name before a phone number.
        const QString commas
            = QStringLiteral("Ann") + QString(200000, u',') + QStringLiteral("x, 555 0101 22");
        // The same concern for the comma before the phone: trying to strip commas from each place
        // in the long run would be just as slow.
        const ParsedRow withPhone = ContactImport::pastedRow(commas);
        QCOMPARE(withPhone.contact.phone, QStringLiteral("555 0101 22"));
        // Only the comma right before the number goes; those inside the name stay, so the text
        // still ends in a comma and x.
        QVERIFY(withPhone.rawName.endsWith(QLatin1String(",x")));
    }
};

VELKA_TEST_APPLESS_MAIN(TestPastedList)
} // namespace tst_pastedlist
#include "tst_pastedlist.moc"
