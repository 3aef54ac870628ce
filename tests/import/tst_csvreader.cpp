#include "import/contactimport.h"
#include "import/importtext.h"
#include "support/testmain.h"

#include <QtTest>

#include <functional>

namespace tst_csvreader {

QString fixture(const QString &name)
{
    return readImportText(QUrl::fromLocalFile(QStringLiteral(VELKA_FIXTURES "/import/") + name))
        .value_or(QString());
}

class TestCsvReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void linkedInExport()
    {
        const QString text = fixture(QStringLiteral("linkedin-connections.csv"));
        QVERIFY(ContactImport::isLinkedInExport(text));
        const QList<ParsedRow> rows = ContactImport::parse(text);
        QCOMPARE(rows.size(), 4);
        const Contact maya = rows.at(0).contact;
        QCOMPARE(maya.firstName, QStringLiteral("Maya"));
        QCOMPARE(maya.lastName, QStringLiteral("Lindqvist"));
        QCOMPARE(maya.company, QStringLiteral("Northwind Studio"));
        QCOMPARE(maya.role, QStringLiteral("Creative Director"));
        QCOMPARE(maya.links, QStringList { "https://www.linkedin.com/in/mayalindqvist" });
        QVERIFY(maya.email.isEmpty());
        QCOMPARE(rows.at(1).contact.email, QStringLiteral("theo@brightline.dev"));
        // The name columns are kept as they stand: two given names stay the first name.
        QCOMPARE(rows.at(2).contact.firstName, QStringLiteral("Ana María"));
        QCOMPARE(rows.at(2).contact.lastName, QStringLiteral("Suárez López"));
        QCOMPARE(rows.at(2).contact.company, QStringLiteral("Cedar Health, Inc."));
        QCOMPARE(rows.at(3).contact.role, QStringLiteral("Founder & CEO"));
    }

    // A full name written with an honorific and a degree: neither is a name, nor is the degree
    // where the person was met.
    void aFullNameLosesItsTitles()
    {
        const QList<ParsedRow> rows
            = ContactImport::parse(QStringLiteral("Name,Email\n\"Dr. Eva Ruiz, PhD\",e@r.dev\n"));
        QCOMPARE(rows.size(), 1);
        const Contact eva = rows.first().contact;
        QCOMPARE((QStringList { eva.firstName, eva.lastName, eva.metEvent }),
            (QStringList { QStringLiteral("Eva"), QStringLiteral("Ruiz"), QString() }));
        QCOMPARE(rows.first().rawName, QStringLiteral("Dr. Eva Ruiz, PhD"));
    }

    // Google's export is read by the exact names of its columns: a phonetic name is no phone, a
    // label column is no address, a prefix is no full name; several values in a cell give the first.
    void googleExport_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("utf-8") << QStringLiteral("google-contacts.csv");
        QTest::newRow("utf-16 with its mark") << QStringLiteral("google-contacts-utf16.csv");
    }

    void googleExport()
    {
        QFETCH(QString, file);
        const QString text = fixture(file);
        QVERIFY(!ContactImport::isLinkedInExport(text));
        const QList<ParsedRow> rows = ContactImport::parse(text);
        QCOMPARE(rows.size(), 3);

        const Contact haruto = rows.at(0).contact;
        QCOMPARE(rows.at(0).rawName, QStringLiteral("Haruto Sato"));
        QCOMPARE(haruto.phone, QStringLiteral("+81 90 1234 5678"));
        QCOMPARE(haruto.email, QStringLiteral("haruto@kumo-robotics.jp"));
        QCOMPARE(haruto.company, QStringLiteral("Kumo Robotics"));
        QCOMPARE(haruto.role, QStringLiteral("CTO"));
        QCOMPARE(haruto.city, QStringLiteral("Tokyo"));
        QCOMPARE(haruto.links,
            (QStringList { "https://github.com/harutosato", "https://kumo-robotics.jp/team/haruto" }));

        const Contact eleanor = rows.at(1).contact;
        QCOMPARE(rows.at(1).rawName, QStringLiteral("Eleanor Price"));
        QCOMPARE(eleanor.email, QStringLiteral("eleanor.price@outlook.com"));
        QCOMPARE(eleanor.phone, QStringLiteral("+44 20 7946 0321"));
        QCOMPARE(eleanor.role, QStringLiteral("Cardiologist"));
        // A quoted note over several lines, with a blank line and doubled quotes, is one person's note.
        QCOMPARE(eleanor.notes,
            QStringLiteral(
                "Met at the \"Heart & Code\" meetup.\n\nAsked about our health app, follow up in spring."));

        QCOMPARE(rows.at(2).contact.firstName, QStringLiteral("Lena"));
        QCOMPARE(rows.at(2).contact.phone, QStringLiteral("+1 555 010 2030"));
    }

    // Google's First, Middle and Last Name columns say where the first name ends: they are kept as
    // they stand, as a card's structured name is, unless the name holds where the person was met.
    void googleNameColumns_data()
    {
        QTest::addColumn<QString>("row"); // first, middle, last
        QTest::addColumn<QStringList>("expected"); // first, last, where met, when met
        QTest::newRow("two given names")
            << QStringLiteral("Ana Mar\u00EDa,,Ruiz") << QStringList { "Ana Mar\u00EDa", "Ruiz", "", "" };
        QTest::newRow("a middle name is neither")
            << QStringLiteral("Ana,Mar\u00EDa,Ruiz") << QStringList { "Ana", "Ruiz", "", "" };
        QTest::newRow("two family names") << QStringLiteral("Jos\u00E9,,Garc\u00EDa L\u00F3pez")
                                          << QStringList { "Jos\u00E9", "Garc\u00EDa L\u00F3pez", "", "" };
        QTest::newRow("an emoji after the first name")
            << QStringLiteral("Mia \U0001F338,,Chen") << QStringList { "Mia", "Chen", "", "" };
        QTest::newRow("where met in the first name") << QStringLiteral("Lena Startup Weekend 2023,,")
                                                     << QStringList { "Lena", "", "Startup Weekend", "2023" };
    }

    void googleNameColumns()
    {
        QFETCH(QString, row);
        const QString text
            = QStringLiteral("First Name,Middle Name,Last Name,Organization Name,E-mail 1 - Label,"
                             "E-mail 1 - Value\n")
            + row + QStringLiteral(",Acme,* Work,someone@acme.example\n");
        const QList<ParsedRow> rows = ContactImport::parse(text);
        QCOMPARE(rows.size(), 1);
        const Contact c = rows.first().contact;
        QTEST((QStringList { c.firstName, c.lastName, c.metEvent, c.metDate }), "expected");
        QCOMPARE(c.company, QStringLiteral("Acme"));
    }

    // Outlook's export, saved in Windows-1252: "Title" is Mr. or Ms., "Company Main Phone" and
    // "Manager's Name" belong to others; the first phone of the person's own is taken.
    void outlookExport()
    {
        const QString text = fixture(QStringLiteral("outlook-contacts.csv"));
        const QList<ParsedRow> rows = ContactImport::parse(text);
        QCOMPARE(rows.size(), 2);
        const Contact zoe = rows.at(0).contact;
        QCOMPARE(rows.at(0).rawName, QStringLiteral("Zoë O’Neill"));
        QCOMPARE(zoe.role, QStringLiteral("Head of Partnerships"));
        QCOMPARE(zoe.company, QStringLiteral("Lumen Labs"));
        QCOMPARE(zoe.phone, QStringLiteral("+353 1 555 0199"));
        QCOMPARE(zoe.email, QStringLiteral("zoe.oneill@lumenlabs.ie"));
        QCOMPARE(zoe.city, QStringLiteral("Dublin"));
        QCOMPARE(zoe.links, QStringList { "https://www.lumenlabs.ie" });
        QCOMPARE(zoe.notes, QStringLiteral("Café owner’s sister; knows everyone in Dublin’s startup scene."));
        const Contact rene = rows.at(1).contact;
        QCOMPARE(rene.firstName, QStringLiteral("René"));
        QCOMPARE(rene.phone, QStringLiteral("+33 6 12 34 56 78"));
        QCOMPARE(rene.role, QStringLiteral("Chef"));
        QCOMPARE(rene.city, QStringLiteral("Lyon"));
    }

    void csvFields_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("plain") << QStringLiteral("a,b , c") << QStringList { "a", "b", "c" };
        QTest::newRow("doubled quote") << QStringLiteral("\"a\"\"b\"") << QStringList { "a\"b" };
        QTest::newRow("quote inside an unquoted field")
            << QStringLiteral("5\" tall, Bob") << QStringList { "5 tall, Bob" };
        QTest::newRow("quoted comma")
            << QStringLiteral("\"Doe, Jane\",x") << QStringList { "Doe, Jane", "x" };
        QTest::newRow("text after the closing quote")
            << QStringLiteral("\"a\"b,c") << QStringList { "ab", "c" };
        QTest::newRow("empty") << QString() << QStringList { "" };
        QTest::newRow("trailing comma") << QStringLiteral("a,") << QStringList { "a", "" };
        QTest::newRow("quoted spaces are trimmed") << QStringLiteral("\" a \",b") << QStringList { "a", "b" };
        QTest::newRow("line break inside quotes")
            << QStringLiteral("\"a\nb\",c") << QStringList { "a\nb", "c" };
    }

    void csvFields()
    {
        QFETCH(QString, record);
        QTEST(ContactImport::csvFields(record), "fields");
    }

    void csvRecords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("records");
        QTest::newRow("blank lines dropped")
            << QStringLiteral("a,b\r\n\r\n  \nc,d") << QStringList { "a,b", "c,d" };
        QTest::newRow("quoted field over lines")
            << QStringLiteral("Name,Notes\r\nAnn,\"one\r\n\r\ntwo\"\r\nBob,x")
            << QStringList { "Name,Notes", "Ann,\"one\n\ntwo\"", "Bob,x" };
        QTest::newRow("doubled quote at a line end stays open")
            << QStringLiteral("a,\"x\"\"\ny\"") << QStringList { "a,\"x\"\"\ny\"" };
        QTest::newRow("a quote inside a field ends with its line")
            << QStringLiteral("Ann,5\" tall\nBob,x") << QStringList { "Ann,5\" tall", "Bob,x" };
    }

    void csvRecords()
    {
        QFETCH(QString, text);
        QTEST(ContactImport::csvRecords(text), "records");
    }

    // A quote that opens a field and never closes would make the rest of the file one field and
    // lose everyone after it: the file is refused, naming the line its record starts on.
    void anUnclosedQuoteRefusesTheFile_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("line");
        QTest::newRow("in the second row")
            << QStringLiteral("Name,Email,Where\r\nAnn,ann@example.org,\"Berlin\r\nBob,bob@example.org,x\r\n")
            << 2;
        QTest::newRow("blank lines count")
            << QStringLiteral("Name,Email\n\n\nAnn,\"a@b.org\nBob,b@c.org") << 4;
        QTest::newRow("in the header") << QStringLiteral(
            "\"First Name,Last Name,Email\nAnn,Lee,ann@example.org\nBob,Ray,bob@example.org")
                                       << 1;
        QTest::newRow("after a closed one over lines")
            << QStringLiteral("Name,Email,Notes\nAnn,a@b.org,\"one\ntwo\"\nBob,b@c.org,\"three") << 4;
        // A header Velka has no column for is still a header: the open quote refuses the file
        // rather than making each line after it a person.
        QTest::newRow("under a header of names only")
            << QStringLiteral("First Name,Last Name\nAna,Ruiz\n\"xxxx\nxxxx\nxxxx\nxxxx") << 3;
        QTest::newRow("under a header with an unknown column")
            << QStringLiteral("First Name,Last Name,Where Met\nAna,Ruiz,Expo\nBob,Lee,\"Fair\nxxxx") << 3;
    }

    void anUnclosedQuoteRefusesTheFile()
    {
        QFETCH(QString, text);
        QFETCH(int, line);
        for (const auto &read : { std::function<void()>([&] { ContactImport::parse(text); }),
                 std::function<void()>([&] { ContactImport::csvRecords(text); }) }) {
            try {
                read();
                QFAIL("the text was read");
            } catch (const ContactImport::UnclosedQuote &open) {
                QCOMPARE(open.line(), line);
            }
        }
        // Telling the kind of text never fails: the quote is taken to end with its line there.
        QVERIFY(ContactImport::hasCsvHeader(text));
        QVERIFY(!ContactImport::isLinkedInExport(text));
    }

    // A pasted list with a stray quote is no CSV and is read line by line.
    void anUnclosedQuoteInAPastedList()
    {
        const QList<ParsedRow> rows
            = ContactImport::parse(QStringLiteral("\"Ann Lee, +1 555 010 2030\nBob Ray +1 555 010 4050"));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(1).contact.firstName, QStringLiteral("Bob"));
    }

    void headers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("header"); // -1: none, read as a pasted list
        QTest::addColumn<int>("rows");
        QTest::newRow("example list")
            << QStringLiteral("Lena Startup Weekend 2023, +1 555 010 2030\nRosa Lind") << -1 << 2;
        QTest::newRow("one column") << QStringLiteral("Name\nAnn\nBob") << -1 << 3;
        QTest::newRow("name and a birthday")
            << QStringLiteral("First Name,Birthday\nAnn,1990-01-01") << 0 << 1;
        QTest::newRow("names only") << QStringLiteral("First Name,Last Name\nAna,Ruiz\nBob,Lee") << 0 << 2;
        QTest::newRow("where met") << QStringLiteral(
            "First Name,Last Name,Where Met\nAna,Ruiz,Expo\nBob,Lee,Fair")
                                   << 0 << 2;
        QTest::newRow("an unknown column, as many fields as the rows")
            << QStringLiteral("Given,Surname,Lieblingsfarbe\nAna,Ruiz,blau\nBob,Lee,rot") << 0 << 2;
        QTest::newRow("an unknown column, rows of other lengths")
            << QStringLiteral("Given,Surname,Lieblingsfarbe\nAna,Ruiz\nBob,Lee,rot,x") << -1 << 3;
        QTest::newRow("a pasted list of names and companies")
            << QStringLiteral("Jane Doe, Acme\nBob Roe, Beta\nAnn Lee, Gamma") << -1 << 3;
        QTest::newRow("header after notes")
            << QStringLiteral("Notes:\nsomething\n\nName,Email\nAnn,ann@x.dev") << 2 << 1;
        QTest::newRow("header on the eleventh line")
            << QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\nName,Email\nAnn,ann@x.dev") << -1 << 12;
    }

    void headers()
    {
        QFETCH(QString, text);
        QFETCH(int, header);
        QCOMPARE(ContactImport::headerRowIndex(ContactImport::csvRecords(text)).value_or(-1), header);
        QTEST(int(ContactImport::parse(text).size()), "rows");
    }

    // The delimiter is the one that splits the header into its columns, as spreadsheets choose it:
    // Excel and Outlook write semicolons in most European locales, often after a byte-order mark.
    void delimiters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected"); // first, last, e-mail, company, met date of each row
        QTest::newRow("semicolons after a byte-order mark") << QStringLiteral(
            "\uFEFF\"Title\";\"First Name\";\"Middle Name\";\"Last Name\";\"Company\";\"Job Title\";"
            "\"Business Phone\";\"E-mail Address\";\"Birthday\"\r\n"
            "\"\";\"Jana\";\"\";\"Nov\u00E1kov\u00E1\";\"Acme; s.r.o.\";\"Sales\";\"+420 601 000 111\";"
            "\"jana@acme.example\";\"3.4.1985\"\r\n"
            "\"Dr.\";\"Piet\";\"\";\"Jansen\";\"\";\"\";\"\";\"piet@example.nl\";\"\"\r\n")
                                                            << QStringList { "Jana", "Nov\u00E1kov\u00E1",
                                                                   "jana@acme.example", "Acme; s.r.o.", "",
                                                                   "Piet", "Jansen", "piet@example.nl", "",
                                                                   "" };
        QTest::newRow("a byte-order mark before Google's first column") << QStringLiteral(
            "\uFEFFFirst Name,Last Name,E-mail 1 - Label,E-mail 1 - Value\nAna,Ruiz,* "
            "Work,ana@ruiz.example\n") << QStringList { "Ana", "Ruiz", "ana@ruiz.example", "", "" };
        QTest::newRow("semicolons, unquoted")
            << QStringLiteral("Name;Email;Company\nAnn Lee;ann@lee.dev;Lee, Lee & Co\n")
            << QStringList { "Ann", "Lee", "ann@lee.dev", "Lee, Lee & Co", "" };
        QTest::newRow("tabs") << QStringLiteral("First Name\tLast Name\tEmail\nAnn\tLee\tann@lee.dev\n")
                              << QStringList { "Ann", "Lee", "ann@lee.dev", "", "" };
        QTest::newRow("commas with semicolons in a cell")
            << QStringLiteral("Name,Email,Notes\nAnn Lee,ann@lee.dev,one; two; three\n")
            << QStringList { "Ann", "Lee", "ann@lee.dev", "", "" };
    }

    void delimiters()
    {
        QFETCH(QString, text);
        QStringList actual;
        for (const ParsedRow &row : ContactImport::parse(text)) {
            const Contact &c = row.contact;
            actual << c.firstName << c.lastName << c.email << c.company << c.metDate;
        }
        QTEST(actual, "expected");
    }

    // Columns of any other CSV are found by words in their headers.
    void columns_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected"); // raw name, phone, email, company, role, city, notes
        QTest::newRow("two given names")
            << QStringLiteral("First Name,Last Name,Email\nMary Ann,Smith,m@a.dev")
            << QStringList { "Mary Ann Smith", "", "m@a.dev", "", "", "", "" };
        QTest::newRow("name with the convention")
            << QStringLiteral("Name,Phone\nJane Doe - Startup Weekend 2023,555 0101")
            << QStringList { "Jane Doe - Startup Weekend 2023", "555 0101", "", "", "", "", "" };
        QTest::newRow("display name, else first and last")
            << QStringLiteral(
                   "Display Name,First Name,Last Name,E-mail\nJ. Doe,Jane,Doe,j@d.dev\n,Ann,Lee,a@l.dev")
            << QStringList { "J. Doe", "", "j@d.dev", "", "", "", "", "Ann Lee", "", "a@l.dev", "", "", "",
                   "" };
        QTest::newRow("prefix and suffix are no full name")
            << QStringLiteral("Name Prefix,First Name,Last Name,Name Suffix,Email\nDr.,Eva,Ruiz,PhD,e@r.dev")
            << QStringList { "Eva Ruiz", "", "e@r.dev", "", "", "", "" };
        QTest::newRow("nickname and company name are no full name")
            << QStringLiteral("Nickname,Company Name,First,Email\nEvi,Acme,Eva,e@r.dev")
            << QStringList { "Eva", "", "e@r.dev", "Acme", "", "", "" };
        QTest::newRow("one cell feeds two fields")
            << QStringLiteral("Name,Organization Title\nAnn,Chief of Staff")
            << QStringList { "Ann", "", "", "Chief of Staff", "Chief of Staff", "", "" };
        QTest::newRow("hotel holds tel") << QStringLiteral("Name,Hotel,Email\nAnn,Ritz,a@b.dev")
                                         << QStringList { "Ann", "Ritz", "a@b.dev", "", "", "", "" };
        QTest::newRow("phonetic name is no phone")
            << QStringLiteral(
                   "Phonetic First Name,First Name,Mobile,Email\nはな,Hana,+81 90 0000 1111,h@k.jp")
            << QStringList { "Hana", "+81 90 0000 1111", "h@k.jp", "", "", "", "" };
        QTest::newRow("label column is no address")
            << QStringLiteral("Name,E-mail 1 - Label,E-mail 1 - Value\nAnn,* Work,ann@work.dev")
            << QStringList { "Ann", "", "ann@work.dev", "", "", "", "" };
        QTest::newRow("short rows and extra fields")
            << QStringLiteral("Name,Email,City\nAnn,a@b.dev\nBob,b@c.dev,Oslo,extra")
            << QStringList { "Ann", "", "a@b.dev", "", "", "", "", "Bob", "", "b@c.dev", "", "", "Oslo", "" };
        QTest::newRow("rows of spaces and commas give nobody")
            << QStringLiteral("Name,Email\n  , ,\n,,") << QStringList {};
        QTest::newRow("a quoted note with a line break stays one row")
            << QStringLiteral("Name,Email,Notes\nAnn,a@b.dev,\"Line one\nLine two\"\nBob,b@c.dev,")
            << QStringList { "Ann", "", "a@b.dev", "", "", "", "Line one\nLine two", "Bob", "", "b@c.dev", "",
                   "", "", "" };
    }

    void columns()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QStringList actual;
        for (const ParsedRow &row : ContactImport::parse(text)) {
            const Contact &c = row.contact;
            actual << row.rawName << c.phone << c.email << c.company << c.role << c.city << c.notes;
        }
        QCOMPARE(actual, expected);
    }

    void linkColumns()
    {
        const QList<ParsedRow> rows
            = ContactImport::parse(QStringLiteral("Name,Email,Website Type,Website,LinkedIn,Twitter\n"
                                                  "Ann,a@b.dev,https://type.example.org,https://"
                                                  "ann.dev,linkedin.com/in/ann,https://twitter.com/ann\n"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().contact.links,
            (QStringList { "https://ann.dev", "https://linkedin.com/in/ann", "https://twitter.com/ann" }));
    }

    void isLinkedInExport_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("linkedIn");
        QTest::newRow("connected on in any case")
            << QStringLiteral("First Name,Last Name,Email Address, CONNECTED ON \nAnn,Lee,,1 Jan 2024")
            << true;
        QTest::newRow("position, url and first name")
            << QStringLiteral("First Name,URL,Position\nAnn,https://linkedin.com/in/ann,CEO") << true;
        QTest::newRow("without position") << QStringLiteral("First Name,URL,Company\nAnn,x,Acme") << false;
        QTest::newRow("vCard text in a cell")
            << QStringLiteral("First Name,URL,Position,Connected On\nBEGIN:VCARD,x,y,z") << false;
        QTest::newRow("pasted list") << QStringLiteral("Ann Lee\nBob Ray") << false;
    }

    void isLinkedInExport()
    {
        QFETCH(QString, text);
        QTEST(ContactImport::isLinkedInExport(text), "linkedIn");
    }

    void vCardMentionWins()
    {
        const QList<ParsedRow> rows = ContactImport::parse(
            QStringLiteral("Name,Email,Notes\nAnn,a@b.dev,exported with BEGIN:VCARD by mistake\n"));
        // The text is read as vCards: the piece after the mention has no name, phone or e-mail.
        QVERIFY(rows.isEmpty());
    }

    // Ten thousand rows of a CSV are read quickly.
    void tenThousandRows()
    {
        QString text = QStringLiteral("First Name,Last Name,Email,Phone,Company,Title,Notes\r\n");
        for (int i = 0; i < 10000; ++i)
            text += QStringLiteral(
                "Test,Person%1,test%1@example.org,+1 555 %2,Acme,Engineer,\"Note, with comma\"\r\n")
                        .arg(i)
                        .arg(1000000 + i);
        const QList<ParsedRow> rows = ContactImport::parse(text);
        QCOMPARE(rows.size(), 10000);
        QCOMPARE(rows.last().contact.notes, QStringLiteral("Note, with comma"));
    }
};

VELKA_TEST_APPLESS_MAIN(TestCsvReader)
} // namespace tst_csvreader
#include "tst_csvreader.moc"
