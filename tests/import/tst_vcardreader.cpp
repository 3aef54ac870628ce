/*
 * Feeds vCard text to ContactImport and compares the contacts that come back. Whole exports are
 * read from fixture files through fixture() and parse(), while single rules use short bodies that
 * card() wraps for parseVCards(). The tables cover how names, phones, addresses and links are
 * chosen when a card offers several, and smaller tests call the helpers for parameters and folded
 * lines directly. The tests share no state, so they can run in any order. Two large inputs at the
 * end guard against work that grows too fast with the size of the text.
 */
#include "import/contactimport.h"
#include "import/importtext.h"
#include "support/testmain.h"

#include <QElapsedTimer>
#include <QFile>
#include <QtTest>

namespace tst_vcardreader {

// Gives the decoded text of a file below the import fixtures, or an empty string if it can't be
// read.
QString fixture(const QString &name)
{
    // VELKA_FIXTURES has to be a plain string literal, because it is joined to "/import/" at
    // compile time.
    return readImportText(QUrl::fromLocalFile(QStringLiteral(VELKA_FIXTURES "/import/") + name))
        .value_or(QString());
}

// One card around the given content lines.
QString card(const QString &body)
{
    // The body comes without a final line break, since one is added before END. Rows that use 2.1
    // or 4.0 syntax are wrapped as version 3.0 as well, so their results must not hinge on the
    // VERSION line.
    return QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\n") + body + QStringLiteral("\r\nEND:VCARD\r\n");
}

// Each test compares the number of rows before it reads one. A failed QCOMPARE leaves the slot, so
// a short list ends as a failed test and not as an index out of range.
class TestVCardReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void phoneExport()
    {
        const QList<ParsedRow> rows = ContactImport::parse(fixture(QStringLiteral("iphone.vcf")));
        QCOMPARE(rows.size(), 3);

        const Contact maya = rows.at(0).contact;
        QCOMPARE(rows.at(0).rawName, QStringLiteral("Maya Lindqvist"));
        // This flag tells whether the name itself carried where and when the person was met. The
        // note below begins with "Met at the Founders dinner", but notes do not count.
        QVERIFY(!rows.at(0).conventionMatched);
        QCOMPARE(maya.firstName, QStringLiteral("Maya"));
        QCOMPARE(maya.lastName, QStringLiteral("Lindqvist"));
        QCOMPARE(maya.company, QStringLiteral("Northwind Studio"));
        QCOMPARE(maya.role, QStringLiteral("Creative Director"));
        QCOMPARE(maya.email, QStringLiteral("maya@northwind.studio"));
        QCOMPARE(maya.phone, QStringLiteral("+46 70 123 45 67"));
        QCOMPARE(maya.city, QStringLiteral("Stockholm"));
        // The escaped line break reads as a space; the fold joins "wate" and "r." without one.
        QCOMPARE(maya.notes,
            QStringLiteral("Met at the Founders dinner. Loves ceramics and long walks by the water."));
        // The list is compared in order, so the sequence of links matters too. The outer
        // parentheses are needed because the preprocessor would otherwise split the macro's
        // arguments at the commas inside the braces.
        QCOMPARE(maya.links,
            (QStringList { "https://www.northwind.studio", "https://www.linkedin.com/in/mayalindqvist",
                "https://x.com/mayal" }));
        QCOMPARE(maya.cadenceDays, 0);

        // The second card's name follows the where-met convention: the event and the year are
        // taken out of it, which leaves Sam Okafor as the name and sets the flag.
        QCOMPARE(rows.at(1).contact.firstName, QStringLiteral("Sam"));
        QCOMPARE(rows.at(1).contact.lastName, QStringLiteral("Okafor"));
        QCOMPARE(rows.at(1).contact.metEvent, QStringLiteral("Startup Weekend"));
        QCOMPARE(rows.at(1).contact.metDate, QStringLiteral("2023"));
        QVERIFY(rows.at(1).conventionMatched);

        // A company's card is named by the organisation, whole, and brings its phone.
        QCOMPARE(rows.at(2).rawName, QStringLiteral("Cedar Health"));
        QCOMPARE(rows.at(2).contact.firstName, QStringLiteral("Cedar Health"));
        // Splitting the organisation like a person's name would have left "Health" here.
        QVERIFY(rows.at(2).contact.lastName.isEmpty());
        QCOMPARE(rows.at(2).contact.phone, QStringLiteral("+1 555 010 7000"));
        QCOMPARE(rows.at(2).contact.company, QStringLiteral("Cedar Health"));
    }

    void androidExportWithQuotedPrintable()
    {
        const QList<ParsedRow> rows = ContactImport::parse(fixture(QStringLiteral("android.vcf")));
        QCOMPARE(rows.size(), 3);
        const Contact juergen = rows.at(0).contact;
        QCOMPARE(rows.at(0).rawName, QStringLiteral("Jürgen Müller"));
        QCOMPARE(juergen.firstName, QStringLiteral("Jürgen"));
        QCOMPARE(juergen.lastName, QStringLiteral("Müller"));
        QCOMPARE(juergen.phone, QStringLiteral("+49 151 2345 6789"));
        QCOMPARE(juergen.email, QStringLiteral("j.mueller@brightline.dev"));
        QCOMPARE(juergen.company, QStringLiteral("Brightline GmbH"));
        // A soft line break of quoted-printable joins the two halves of the word.
        QCOMPARE(juergen.notes,
            QStringLiteral("Kennt sich mit Fahrrädern aus und fährt jeden Sommer an die Ostsee."));
        // A Latin-1 charset on a structured name.
        QCOMPARE(rows.at(1).contact.firstName, QStringLiteral("François"));
        QCOMPARE(rows.at(1).contact.lastName, QStringLiteral("Dubois"));
        // A name of one word goes into the first name.
        QCOMPARE(rows.at(2).contact.firstName, QStringLiteral("Mom"));
    }

    void desktopVersionFour()
    {
        const QList<ParsedRow> rows = ContactImport::parse(fixture(QStringLiteral("desktop-v4.vcf")));
        QCOMPARE(rows.size(), 2);
        const Contact ines = rows.at(0).contact;
        // The structured name gives the names; the display name's commas are no where-met.
        QCOMPARE(rows.at(0).rawName, QStringLiteral("Ines Alvarez"));
        // Text after a comma in a display name can be read as the place of meeting, so metEvent
        // and metDate are checked to be empty below.
        QCOMPARE(ines.firstName, QStringLiteral("Ines"));
        QCOMPARE(ines.lastName, QStringLiteral("Alvarez"));
        QCOMPARE(ines.metEvent, QString());
        QCOMPARE(ines.metDate, QString());
        QCOMPARE(ines.city, QStringLiteral("San Francisco"));
        QCOMPARE(ines.phone, QStringLiteral("+1-555-010-4050"));
        QCOMPARE(ines.links, QStringList { "https://www.linkedin.com/in/inesalvarez" });
        QCOMPARE(rows.at(1).contact.links, QStringList { "https://www.instagram.com/rosa.letterpress" });
    }

    // Outlook writes its cards in Windows-1252, quoted-printable notes in that code page too.
    void outlookCard()
    {
        const QList<ParsedRow> rows = ContactImport::parse(fixture(QStringLiteral("outlook.vcf")));
        QCOMPARE(rows.size(), 1);
        const Contact zoe = rows.first().contact;
        // The curly apostrophe is a printable character in Windows-1252 but a control code in
        // Latin-1, so decoding with the wrong one of the two fails on this name.
        QCOMPARE(rows.first().rawName, QStringLiteral("Zoë O’Neill"));
        QCOMPARE(zoe.lastName, QStringLiteral("O’Neill"));
        QCOMPARE(zoe.city, QStringLiteral("Dublin"));
        QCOMPARE(zoe.phone, QStringLiteral("+353 1 555 0199"));
        QCOMPARE(zoe.links, QStringList { "https://www.lumenlabs.ie" });
        // A line break inside the quoted-printable note is kept as it is, unlike the escaped line
        // break in phoneExport(), which turns into a space.
        QCOMPARE(
            zoe.notes, QStringLiteral("Café owner’s sister.\r\nKnows everyone in Dublin’s startup scene."));
    }

    // The desktop address book's export: the first address with a locality, the first e-mail.
    void evolutionCard()
    {
        const QList<ParsedRow> rows = ContactImport::parse(fixture(QStringLiteral("evolution.vcf")));
        QCOMPARE(rows.size(), 1);
        const Contact priya = rows.first().contact;
        QCOMPARE(priya.firstName, QStringLiteral("Priya"));
        QCOMPARE(priya.email, QStringLiteral("priya@fieldnote.app"));
        QCOMPARE(priya.company, QStringLiteral("Fieldnote"));
        QCOMPARE(priya.city, QStringLiteral("Edinburgh"));
        // Two links are expected in this order, the person's own site before the profile.
        QCOMPARE(priya.links, (QStringList { "https://fieldnote.app", "https://github.com/priyaraman" }));
        QCOMPARE(priya.notes, QStringLiteral("Met at the Founders dinner – Edinburgh chapter."));
    }

    void cards_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected"); // first, last, phone, email, company, role, city, notes
        // Turns UTF-8 literals into the expected list. Values are matched by position, so the
        // order has to stay the same as in the list built by cards().
        const auto fields = [](std::initializer_list<const char *> list) {
            QStringList out;
            for (const char *item : list)
                out.append(QString::fromUtf8(item));
            return out;
        };
        // A structured name puts the family name first, so "Doe;Jane" gives Jane as the first name
        // and Doe as the last.
        QTest::newRow("structured name only")
            << card(QStringLiteral("N:Doe;Jane;;;")) << fields({ "Jane", "Doe", "", "", "", "", "", "" });
        // The empty first part means there is no family name, so Cher becomes the first name. The
        // names table has the reverse case, "N:Cher;;;;", where it is the last name.
        QTest::newRow("given name only")
            << card(QStringLiteral("N:;Cher;;;")) << fields({ "Cher", "", "", "", "", "", "", "" });
        // Repeated properties are not all treated alike: the first of two equal phones wins, while
        // a later organisation replaces an earlier one.
        QTest::newRow("first phone and last org")
            << card(QStringLiteral("FN:A B\r\nTEL:111 1111\r\nTEL:222 2222\r\nORG:First\r\nORG:Second"))
            << fields({ "A", "B", "111 1111", "", "Second", "", "", "" });
        // The locality is the fourth part of an address. It is empty in the first address, Oslo in
        // the second, and Bergen comes too late to replace it.
        QTest::newRow("first locality that is not empty")
            << card(QStringLiteral("FN:A\r\nADR:;;Street;;;;\r\nADR:;;Street;Oslo;;;\r\nADR:;;;Bergen;;;"))
            << fields({ "A", "", "", "", "", "", "Oslo", "" });
        QTest::newRow("organisation without its units") << card(QStringLiteral("FN:A\r\nORG:Acme;Sales;"))
                                                        << fields({ "A", "", "", "", "Acme", "", "", "" });
        // The value has to be split at bare semicolons before the escapes are undone. The other
        // way round, the company would end at "Smith".
        QTest::newRow("escaped semicolon in an organisation's name")
            << card(QStringLiteral("FN:A\r\nORG:Smith\\; Sons;Sales"))
            << fields({ "A", "", "", "", "Smith; Sons", "", "", "" });
        QTest::newRow("escaped line break") << card(QStringLiteral("FN:A\r\nNOTE:One.\\nTwo.\\NThree."))
                                            << fields({ "A", "", "", "", "", "", "", "One. Two. Three." });
        QTest::newRow("escapes undone") << card(QStringLiteral("FN:A\r\nNOTE:x\\, y\\; z\\\\ \\\"q\\\""))
                                        << fields({ "A", "", "", "", "", "", "", "x, y; z\\ \"q\"" });
        QTest::newRow("lower-case property names")
            << card(QStringLiteral("fn:Ann Lee\r\nemail:ann@lee.dev"))
            << fields({ "Ann", "Lee", "", "ann@lee.dev", "", "", "", "" });
        // END does not close the card, so the phone after it still counts. This row also uses bare
        // line feeds where card() writes CRLF.
        QTest::newRow("lines after END belong to the card")
            << QStringLiteral("BEGIN:VCARD\nFN:A\nEND:VCARD\nTEL:555 0101\n")
            << fields({ "A", "", "555 0101", "", "", "", "", "" });
        // An FN without a value must not block the name in N, and a title made of spaces leaves
        // the role empty. N may also stop after two of its five parts.
        QTest::newRow("empty value skipped") << card(QStringLiteral("FN:\r\nN:Doe;Jane\r\nTITLE:   "))
                                             << fields({ "Jane", "Doe", "", "", "", "", "", "" });
    }

    void cards()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        const QList<ParsedRow> rows = ContactImport::parseVCards(text);
        QCOMPARE(rows.size(), 1);
        const Contact c = rows.first().contact;
        // Comparing one list checks all eight fields at once, and a failure reports the index of
        // the first that differs.
        QCOMPARE(
            (QStringList { c.firstName, c.lastName, c.phone, c.email, c.company, c.role, c.city, c.notes }),
            expected);
    }

    // A card as each address book writes one: an honorific, middle names and a suffix in the
    // structured name, a display name with a comma, an organisation with units, a fax before the
    // cell, escapes in the note, and (vCard 4.0) numbers as tel: addresses with parameters.
    void clients_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("expected"); // first, last, company, phone, email, notes
        // The same helper as in cards_data(), but the order of fields differs: company and phone
        // come before the e-mail address, and role and city are left out.
        const auto fields = [](std::initializer_list<const char *> list) {
            QStringList out;
            for (const char *item : list)
                out.append(QString::fromUtf8(item));
            return out;
        };
        QTest::newRow("phone") << QStringLiteral("iphone.vcf")
                               << fields({ "John", "Public", "Acme Corp", "+1 (917) 555-0142",
                                      "john.public@acme.example",
                                      "Met at the bar association dinner; sat next to Ana. Likes "
                                      "\"Moby-Dick\", sailing, and chess." });
        // Both given names stay in the first name, because the structured name already marks where
        // the family name begins.
        QTest::newRow("android, quoted-printable 2.1")
            << QStringLiteral("android.vcf")
            << fields({ "Ana María", "Ruiz", "Hospital Clínic", "+34 612 555 034", "ana.ruiz@example.es",
                   "Cardiología, Barcelona; asked about the study." });
        // The particles stay with the family name, so the last name is "de la Cruz" and not just
        // "Cruz".
        QTest::newRow("webmail") << QStringLiteral("google.vcf")
                                 << fields({ "María José", "de la Cruz", "Northwind Traders",
                                        "+52 1 55 5555 0102", "mjcruz@northwind.example",
                                        "Intro via Tomás; prefers WhatsApp, not calls." });
        // The comma belongs to the company's name and must not cut it short at "Contoso".
        QTest::newRow("mail program 2.1")
            << QStringLiteral("outlook.vcf")
            << fields({ "Robert", "Smith", "Contoso, Ltd.", "(425) 555-0112", "rsmith@contoso.example",
                   "Knows the \"Devices\" org inside out." });
        // The phone is expected without its "tel:" prefix and without the extension, but with its
        // hyphens.
        QTest::newRow("mail program 4.0, tel: with an extension")
            << QStringLiteral("thunderbird.vcf")
            << fields({ "Li", "Chen", "Example University", "+44-20-7946-0959", "l.chen@university.example",
                   "Teaches optics; office hours Tue, Thu. Ask about the lab tour." });
        // The backslash in \o/ is part of the note's text, so undoing escapes must not swallow it.
        QTest::newRow("webmail 4.0, pager and preferences")
            << QStringLiteral("fastmail.vcf")
            << fields({ "Grace", "Hopper", "US Navy, Reserve", "+1-202-555-0149", "grace.hopper@navy.example",
                   "Found the first \"bug\" \\o/ in 1947; kept it." });
    }

    void clients()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, expected);
        // Some of these files have the same names as those one folder up but hold other cards,
        // hence the "clients/" prefix.
        const QList<ParsedRow> rows = ContactImport::parse(fixture(QStringLiteral("clients/") + file));
        QCOMPARE(rows.size(), 1);
        const Contact c = rows.first().contact;
        QCOMPARE((QStringList { c.firstName, c.lastName, c.company, c.phone, c.email, c.notes }), expected);
        // Commas in names and a note that begins with "Met at" must not be taken for the where-met
        // convention.
        QCOMPARE(c.metEvent, QString());
        QCOMPARE(c.metDate, QString());
        QVERIFY(!rows.first().conventionMatched);
    }

    void names_data()
    {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QStringList>("expected"); // first, last, where met, when met
        // The parts of N are family, given, additional, prefix and suffix. Only the first two are
        // used, so Quinlan, Mr. and Esq. are dropped, and the display name has no say.
        QTest::newRow("structured name over the display name")
            << QStringLiteral("FN:Mr. John Q. Public, Esq.\r\nN:Public;John;Quinlan;Mr.;Esq.")
            << QStringList { "John", "Public", "", "" };
        QTest::newRow("several given names stay the first name")
            << QStringLiteral("N:Ruiz;Ana María;;Dr.;PhD") << QStringList { "Ana María", "Ruiz", "", "" };
        // A comma inside one part lists several values, which are joined with a space: "John,Paul"
        // becomes "John Paul". Philip sits in the additional part and is left out.
        QTest::newRow("listed values joined") << QStringLiteral("N:Stevenson;John,Paul;Philip;Dr.;Jr.")
                                              << QStringList { "John Paul", "Stevenson", "", "" };
        // A family name alone is a last name, whatever its words.
        QTest::newRow("family name only")
            << QStringLiteral("N:Cher;;;;") << QStringList { "", "Cher", "", "" };
        // With no given name the family name is not split into a first and a last name; it stays
        // whole, particles included.
        QTest::newRow("family name with particles only")
            << QStringLiteral("N:van der Berg;;;;") << QStringList { "", "van der Berg", "", "" };
        // A structured name of nothing but semicolons counts as absent, so the display name is
        // used, and its comma marks the family name as coming first.
        QTest::newRow("family name first in the display name")
            << QStringLiteral("FN:Doe\\, Jane\r\nN:;;;;") << QStringList { "Jane", "Doe", "", "" };
        QTest::newRow("family name first, comma unescaped")
            << QStringLiteral("FN:Doe, Jane") << QStringList { "Jane", "Doe", "", "" };
        // Everything before the comma is the family name, so the particles move along with it.
        QTest::newRow("family name with a particle first")
            << QStringLiteral("FN:van der Berg\\, Jan") << QStringList { "Jan", "van der Berg", "", "" };
        // A company's card is named by the organisation, whole.
        QTest::newRow("a card shown as a company") << QStringLiteral(
            "FN:Acme Inc.\r\nN:;;;;\r\nORG:Acme Inc.;\r\nX-ABShowAs:COMPANY\r\nTEL:555 0100 100")
                                                   << QStringList { "Acme Inc.", "", "", "" };
        // The "item1." group prefix is ignored and the value is matched in any case. Without a
        // display name, the organisation supplies the name.
        QTest::newRow("a card shown as a company, no display name")
            << QStringLiteral("item1.X-ABShowAs:company\r\nORG:Acme Inc.\r\nEMAIL:hello@acme.example")
            << QStringList { "Acme Inc.", "", "", "" };
        // The organisation's name looks just like a where-met text, but it is kept whole and
        // nothing is split off. The phone matters here: noRow_data() has an organisation with only
        // a title, and that gives no row.
        QTest::newRow("only an organisation and a number")
            << QStringLiteral("ORG:Startup Weekend 2023\r\nTEL:555 0100 100")
            << QStringList { "Startup Weekend 2023", "", "", "" };
        // Symbols and emoji are no name words.
        QTest::newRow("an emoji between the names")
            << QStringLiteral("FN:Mia \U0001F338 Chen") << QStringList { "Mia", "Chen", "", "" };
        // The heart is followed by the variation selector U+FE0F, which has to go as well, or an
        // invisible character would stay in the last name.
        QTest::newRow("an emoji in the structured name") << QStringLiteral(
            "N:Chen \u2764\uFE0F;Mia \U0001F338;;;") << QStringList { "Mia", "Chen", "", "" };
        // A flag is two regional indicators, each stored as a surrogate pair in a QString. Looking
        // at single QChars would not recognise them as symbols.
        QTest::newRow("a flag and a pictograph before the name") << QStringLiteral(
            "FN:\U0001F1EA\U0001F1F8 \u2615 Ana Ruiz") << QStringList { "Ana", "Ruiz", "", "" };
        // Phones offer no field for where someone was met, so the text sits in the given name. The
        // convention is therefore applied to N as well, not just to FN.
        QTest::newRow("where met stored in the given name, as phones do")
            << QStringLiteral("FN:Lena Startup Weekend 2023\r\nN:;Lena Startup Weekend 2023;;;")
            << QStringList { "Lena", "", "Startup Weekend", "2023" };
        // The commas are escaped and so belong to the given name, where they then separate name,
        // event and year.
        QTest::newRow("where met with escaped commas in the given name")
            << QStringLiteral("N:;Ines\\, Spring Tech Fair\\, 2024;;;")
            << QStringList { "Ines", "", "Spring Tech Fair", "2024" };
        // Compare "Doe, Jane" above: a degree after the comma does not turn the name round, so Ana
        // remains the first name.
        QTest::newRow("display name only, a comma before a degree")
            << QStringLiteral("FN:Ana Ruiz\\, PhD") << QStringList { "Ana", "Ruiz", "", "" };
        QTest::newRow("display name only, an honorific before it")
            << QStringLiteral("FN:Mr. John Public") << QStringList { "John", "Public", "", "" };
        // A display name doesn't tell where the family name begins, so the first word is the first
        // name and the rest the last. The structured form of the same name above keeps "Ana María"
        // together.
        QTest::newRow("display name only, suffixes after it")
            << QStringLiteral("FN:Prof. Ana María Ruiz PhD") << QStringList { "Ana", "María Ruiz", "", "" };
        QTest::newRow("display name only, the dash convention") << QStringLiteral(
            "FN:Jane Doe - Startup Weekend 2023") << QStringList { "Jane", "Doe", "Startup Weekend", "2023" };
        // N comes before FN here, so an empty N must not settle the name before FN has been read.
        QTest::newRow("empty structured name, display name")
            << QStringLiteral("N:;;;;\r\nFN:Rosa Lind") << QStringList { "Rosa", "Lind", "", "" };
    }

    void names()
    {
        QFETCH(QString, lines);
        QFETCH(QStringList, expected);
        const QList<ParsedRow> rows = ContactImport::parseVCards(card(lines));
        QCOMPARE(rows.size(), 1);
        const Contact c = rows.first().contact;
        // The event and date are compared along with the names, so text moved into the wrong field
        // fails the row.
        QCOMPARE((QStringList { c.firstName, c.lastName, c.metEvent, c.metDate }), expected);
    }

    void phonesAndAddresses_data()
    {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("email");
        // The name and parameters end at the first colon that follows them, and the number then
        // ends at the first semicolon, which drops ext and phone-context.
        QTest::newRow("tel: address without its parameters")
            << QStringLiteral("TEL;VALUE=uri:tel:+1-555-010-4050;ext=102;phone-context=example.com")
            << QStringLiteral("+1-555-010-4050") << QString();
        // No number is better than one that cannot be called, so the phone stays empty even though
        // the card has nothing else.
        QTest::newRow("a fax is never the number")
            << QStringLiteral("TEL;TYPE=FAX:555 0100 100") << QString() << QString();
        QTest::newRow("fax and pager passed over for a voice number")
            << QStringLiteral(
                   "TEL;TYPE=fax:555 0100 100\r\nTEL;TYPE=PAGER:555 0100 200\r\nTEL;TYPE=WORK:555 0100 300")
            << QStringLiteral("555 0100 300") << QString();
        // A cell beats a work number that comes earlier in the card, so order only decides between
        // numbers of equal standing.
        QTest::newRow("a cell over an earlier voice number")
            << QStringLiteral("TEL;TYPE=WORK,VOICE:555 0100 100\r\nTEL;TYPE=CELL:555 0100 200")
            << QStringLiteral("555 0100 200") << QString();
        // TYPE is given twice on the second line and both values count. Reading just the first
        // would miss "pref" and choose the cell.
        QTest::newRow("the preferred over a cell")
            << QStringLiteral("TEL;TYPE=CELL:555 0100 100\r\nTEL;TYPE=HOME;TYPE=pref:555 0100 200")
            << QStringLiteral("555 0100 200") << QString();
        // A smaller PREF ranks higher, so 1 wins although it is neither the first nor the last
        // line.
        QTest::newRow("the lowest preference wins")
            << QStringLiteral("TEL;PREF=3:555 0100 100\r\nTEL;PREF=1:555 0100 200\r\nTEL;PREF=2:555 0100 300")
            << QStringLiteral("555 0100 200") << QString();
        // The quotes hold a list, so it must be split into "fax" and "pref". Being a fax then
        // rules the number out before its preference is looked at.
        QTest::newRow("a preferred fax is still a fax")
            << QStringLiteral("TEL;TYPE=\"fax,pref\":555 0100 100\r\nTEL:555 0100 200")
            << QStringLiteral("555 0100 200") << QString();
        // Version 2.1 writes types without "TYPE=". The three bare words FAX, CELL and PREF must
        // have the same effect as their longer forms, so the last number wins.
        QTest::newRow("bare 2.1 words") << QStringLiteral(
            "TEL;WORK;FAX:555 0100 100\r\nTEL;CELL:555 0100 200\r\nTEL;HOME;PREF:555 0100 300")
                                        << QStringLiteral("555 0100 300") << QString();
        QTest::newRow("the preferred e-mail address")
            << QStringLiteral("EMAIL;TYPE=home:a@home.example\r\nEMAIL;TYPE=work,pref:a@work.example")
            << QString() << QStringLiteral("a@work.example");
        // The scheme is removed whatever its case, and the colon after it must not be mistaken for
        // the one that ends the parameters.
        QTest::newRow("an address written as a mailto URI")
            << QStringLiteral("EMAIL;TYPE=work;VALUE=uri:MAILTO:wei@example.cn") << QString()
            << QStringLiteral("wei@example.cn");
        QTest::newRow("otherwise the first e-mail address")
            << QStringLiteral("EMAIL;TYPE=home:a@home.example\r\nEMAIL;TYPE=work:a@work.example") << QString()
            << QStringLiteral("a@home.example");
    }

    void phonesAndAddresses()
    {
        QFETCH(QString, lines);
        // The added name makes sure there is a row to look at, even where the table expects
        // neither a phone nor an e-mail address.
        const QList<ParsedRow> rows = ContactImport::parseVCards(card(QStringLiteral("FN:Jane\r\n") + lines));
        QCOMPARE(rows.size(), 1);
        QTEST(rows.first().contact.phone, "phone");
        QTEST(rows.first().contact.email, "email");
    }

    // Text that must not add a contact: a card without a person or a way to reach the company,
    // properties outside any card, a card with no content, and lines that are no properties.
    void noRow_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("organisation and title only") << card(QStringLiteral("ORG:Acme\r\nTITLE:CEO"));
        QTest::newRow("no card") << QStringLiteral("FN:Jane Doe\nTEL:555 0101");
        QTest::newRow("empty card") << QStringLiteral("BEGIN:VCARD\nEND:VCARD");
        QTest::newRow("lines without colons") << QStringLiteral("begin:vcard\nFN Jane\nTEL 555");
    }

    void noRow()
    {
        QFETCH(QString, text);
        QVERIFY(ContactImport::parseVCards(text).isEmpty());
    }

    void links_data()
    {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QStringList>("links");
        QTest::newRow("grouped url") << QStringLiteral(
            "item1.URL:https://jane.dev\r\nURL:https://www.jane.dev/")
                                     << QStringList { "https://jane.dev" };
        // The escaped colon has to be restored before the text is recognised as an address. The
        // scheme is then changed from http to https.
        QTest::newRow("escaped colon after the scheme")
            << QStringLiteral("URL:http\\://example.org/jane") << QStringList { "https://example.org/jane" };
        // The value is no web address, so the link is built from the network and the handle:
        // twitter leads to x.com, and JaneDoe is put in lower case.
        QTest::newRow("apple handle")
            << QStringLiteral("X-SOCIALPROFILE;type=twitter;x-user=JaneDoe:x-apple:JaneDoe")
            << QStringList { "https://x.com/janedoe" };
        // The at sign is not part of an Instagram address and is removed, while the dot in the
        // handle stays.
        QTest::newRow("handle with at sign") << QStringLiteral("X-SOCIALPROFILE;type=instagram:@jane.doe")
                                             << QStringList { "https://www.instagram.com/jane.doe" };
        QTest::newRow("address as the value")
            << QStringLiteral("X-SOCIALPROFILE;type=linkedin:https://www.linkedin.com/in/jane-doe/")
            << QStringList { "https://www.linkedin.com/in/jane-doe" };
        // Here the at sign belongs to the address, so it is added to a handle that came without
        // one.
        QTest::newRow("threads") << QStringLiteral("X-SOCIALPROFILE;type=threads:jane")
                                 << QStringList { "https://www.threads.net/@jane" };
        // There is no address to build for a network that isn't known, so the handle is dropped
        // instead of being stored as a link.
        QTest::newRow("unknown network")
            << QStringLiteral("X-SOCIALPROFILE;type=mastodon:@jane@example.social") << QStringList {};
        // The bare word "twitter" is not read as a type, unlike the bare words of a phone in
        // phonesAndAddresses_data().
        QTest::newRow("parameter without a value")
            << QStringLiteral("X-SOCIALPROFILE;twitter:jane") << QStringList {};
        QTest::newRow("not a web link") << QStringLiteral("URL:not a link") << QStringList {};
    }

    void links()
    {
        QFETCH(QString, lines);
        const QList<ParsedRow> rows = ContactImport::parseVCards(card(QStringLiteral("FN:Jane\r\n") + lines));
        QCOMPARE(rows.size(), 1);
        QTEST(rows.first().contact.links, "links");
    }

    void parameterValue_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("parameters");
        QTest::addColumn<QString>("value");
        // Names match in any case and the first match is used: X=1 is another parameter,
        // TYPE=Twitter gives "twitter", and type=x is not reached.
        QTest::newRow("first match, lower-cased")
            << QStringLiteral("type") << QStringList { "X=1", "TYPE=Twitter", "type=x" }
            << QStringLiteral("twitter");
        QTest::newRow("only up to a further equals sign")
            << QStringLiteral("x-user") << QStringList { "x-user=a=b" } << QStringLiteral("a");
        // Bare words have no name to match, so asking for "type" finds nothing here.
        QTest::newRow("absent") << QStringLiteral("type") << QStringList { "CELL", "PREF" } << QString();
    }

    void parameterValue()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, parameters);
        QTEST(ContactImport::parameterValue(name, parameters), "value");
    }

    void unfolding()
    {
        // A line that starts with a space or tab continues the one before it and loses that one
        // character, so a, b and c become "NOTE:abc". The very first line has nothing to join and
        // keeps its space, and the empty line is kept as a line of its own.
        QCOMPARE(ContactImport::unfoldedLines(QStringLiteral(" first\r\nNOTE:a\r\n b\r\n\tc\r\n\r\nFN:x")),
            (QStringList { " first", "NOTE:abc", "", "FN:x" }));
    }

    // A file of ten thousand cards, each with a small photo, is read whole and quickly.
    void tenThousandCards()
    {
        QString text;
        for (int i = 0; i < 10000; ++i) {
            // The first arg() fills all the places marked %1 and the second fills %2. Counting
            // from 1000000 keeps the last part of the phone at seven digits for each card. The
            // photo is folded once, so unfolding is part of the load.
            text += QStringLiteral(
                "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Person%1;Test;;;\r\nFN:Test Person%1\r\n"
                "EMAIL;type=INTERNET:test%1@example.org\r\nTEL;type=CELL:+1 555 %2\r\n"
                "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAMCAgICAgMCAgID\r\n"
                " AwMDBAYEBAQEBAgGBgUGCQgKCgkICQkKDA8MCgsOCwkJDRENDg8QEBEQCgwSExIQEw8QEBD/\r\n"
                "END:VCARD\r\n")
                        .arg(i)
                        .arg(1000000 + i);
        }
        const QList<ParsedRow> rows = ContactImport::parse(text);
        QCOMPARE(rows.size(), 10000);
        // The last card holds number 9999, which shows that the rows keep the order of the file
        // and that none is lost at the end.
        QCOMPARE(rows.last().contact.email, QStringLiteral("test9999@example.org"));
    }

    // One card whose photo is ten megabytes, folded as phones write it, is read without holding up
    // on the photo.
    void largePhoto()
    {
        QString photo;
        // The spare room covers the overshoot of the loop below, which stops only after passing
        // ten megabytes, so the string isn't reallocated while it grows. Sizes are in QChars,
        // which take two bytes each.
        photo.reserve(10 * 1024 * 1024 + 200000);
        const QString chunk
            = QStringLiteral("QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVphYmNkZWZnaGlqa2xtbm9wcXJzdHV2d3h5");
        // Each round adds 71 characters, a line break, a space and 68 of data, which makes about
        // 147,700 folded lines. Copying the joined line again for each of them would make the test
        // crawl.
        while (photo.size() < 10 * 1024 * 1024)
            photo += QStringLiteral("\r\n ") + chunk;
        // The e-mail address comes after the photo, so it is found only if reading carries on
        // properly past the folded lines.
        const QString text = card(QStringLiteral("FN:Big Photo\r\nPHOTO;ENCODING=b;TYPE=JPEG:") + photo
            + QStringLiteral("\r\nEMAIL:big@photo.dev"));
        const QList<ParsedRow> rows = ContactImport::parse(text);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().contact.email, QStringLiteral("big@photo.dev"));
        QCOMPARE(rows.first().contact.firstName, QStringLiteral("Big"));
    }
};

VELKA_TEST_APPLESS_MAIN(TestVCardReader)
} // namespace tst_vcardreader
#include "tst_vcardreader.moc"
