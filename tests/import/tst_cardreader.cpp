/*
 * Tests how the text lines of a business card become a contact. CardReader::sort assigns the lines
 * to the fields of a Card, and apply then fills the gaps of an existing Contact from it. The rules
 * sort builds on, for links, names, companies and phone numbers, are also tested one by one, as is
 * the splitting of text into words. Whole cards come from text fixtures, the rest from rows in the
 * _data functions. Cards are flattened to string lists for comparing.
 */
#include "import/cards/cardreader.h"
#include "store/splitwords.h"
#include "support/testmain.h"

#include <QFile>
#include <QTest>

namespace tst_cardreader {

namespace {

QStringList cardLines(const QString &name)
{
    // VELKA_FIXTURES must be a string literal set by the build, since it is joined to the path at
    // compile time.
    QFile file(QStringLiteral(VELKA_FIXTURES "/cards/") + name + QStringLiteral(".txt"));
    // A missing fixture stops the whole test program at once, as an empty card would otherwise
    // look like a wrong result.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        qFatal("missing card fixture %s", qPrintable(name));
    // The newline at the end of the file leaves one empty string after the split, and only that
    // one is removed. Blank lines inside the card stay, as the reader has to cope with them.
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The card's fields in order, links last, so a failure shows which field differs.
QStringList fields(const CardReader::Card &card)
{
    // The six fields keep their places even when empty, so expected lists need "" for each missing
    // one. Links start at index 6.
    return QStringList { card.firstName, card.lastName, card.role, card.company, card.email, card.phone }
    + card.links;
}

// Everything but the two names stays at its default, so a row can set just the fields it is about.
Contact named(const QString &first, const QString &last)
{
    Contact contact;
    contact.firstName = first;
    contact.lastName = last;
    return contact;
}

} // namespace

class TestCardReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sortsCards_data();
    void sortsCards();
    void noLinesGiveAnEmptyCard();
    void shortPhoneNumbersAreRefused_data();
    void shortPhoneNumbersAreRefused();
    void webLinks_data();
    void webLinks();
    void looksLikeName_data();
    void looksLikeName();
    void companyHint_data();
    void companyHint();
    void isInText_data();
    void isInText();
    void isEmptyLooksAtNamesAndContactsOnly_data();
    void isEmptyLooksAtNamesAndContactsOnly();
    void applyFillsOnlyEmptyFields_data();
    void applyFillsOnlyEmptyFields();
    void splitWords_data();
    void splitWords();
    void freeMailLabelsAreNine();
};

void TestCardReader::sortsCards_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QStringList>("expected"); // first, last, role, company, e-mail, phone, links…
    QTest::addColumn<bool>("empty");

    QTest::newRow("six classic lines")
        << "product-lead"
        << QStringList { "Maya", "Lindqvist", "Head of Product", "Northwind Labs",
               "maya.lindqvist@northwindlabs.io", "+1 (415) 555-0132", "https://northwindlabs.io/team" }
        << false;
    // A name alone is enough for the card not to count as empty.
    QTest::newRow("conference badge")
        << "summit-badge" << QStringList { "Priya", "Raman", "Principal Engineer", "", "", "" } << false;
    // The address's label acmerobotics and the company Acme Robotics are the same once case and
    // spaces are ignored.
    QTest::newRow("company from the work address")
        << "company-from-address"
        << QStringList { "Tomás", "Ortega", "", "Acme Robotics", "tomas@acmerobotics.com", "" } << false;
    // The domain of a free mail service says nothing about an employer, so the company stays
    // empty.
    QTest::newRow("free mail gives no company")
        << "free-mail" << QStringList { "Tomás", "Ortega", "", "", "tomas.ortega@gmail.com", "" } << false;
    // A line that gave the address is used up, so the name written next to it is not picked up
    // either.
    QTest::newRow("a name beside an address is used")
        << "name-beside-address" << QStringList { "", "", "", "", "jane@example.com", "" } << false;
    // The card holds one address. The other line is left over and, like any unused line, can end
    // up as the role.
    QTest::newRow("second address stays a candidate")
        << "second-address" << QStringList { "Jane", "Doe", "sales@acme.io", "", "jane@acme.io", "" }
        << false;
    // The role keeps its whole line, comma and company included; it is not split to fill the
    // company field.
    QTest::newRow("typographic apostrophe, handles and links")
        << "capital-partner"
        << QStringList { "Siobhán", "O’Neil-Smith", "Partner, Brightline Capital", "", "", "+44 20 7946 0958",
               "https://brightline.vc", "https://linkedin.com/in/siobhan-oneil" }
        << false;
    // Role and company are filled, and the card still counts as empty because it has no name,
    // address or number.
    QTest::newRow("lines that are not names")
        << "not-names" << QStringList { "", "", "Lars van Berg, Engineer", "Berg Studio", "", "" } << true;
    // Two capitalised words without a known company word pass as a name, and the first such line
    // wins.
    QTest::newRow("a company above the name is taken as the name")
        << "company-above-name" << QStringList { "Acme", "Robotics", "", "", "jane@fastmail.com", "" }
        << false;
    QTest::newRow("web lines") << "web-lines"
                               << QStringList { "Kenji", "Sato", "", "", "", "", "https://sato.design",
                                      "https://kenji.works" }
                               << false;
}

void TestCardReader::sortsCards()
{
    QFETCH(QString, fixture);
    QFETCH(QStringList, expected);
    QFETCH(bool, empty);

    // The region tells the detector how to read numbers without a country code.
    const CardReader::Card card = CardReader::sort(cardLines(fixture), PhoneDetector(QStringLiteral("US")));
    QCOMPARE(fields(card), expected);
    QCOMPARE(card.isEmpty(), empty);
}

void TestCardReader::noLinesGiveAnEmptyCard()
{
    const PhoneDetector phones(QStringLiteral("US"));
    // Without any lines the result equals a newly made card, so no field gets a placeholder.
    QCOMPARE(CardReader::sort({}, phones), CardReader::Card());
    // Lines of spaces, tabs or line breaks count as no lines and don't become a role or company.
    const CardReader::Card blank = CardReader::sort({ "", "  ", "\t\n" }, phones);
    QCOMPARE(blank, CardReader::Card());
    QVERIFY(blank.isEmpty());
}

void TestCardReader::shortPhoneNumbersAreRefused_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("region");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QStringList>("candidatesLeft"); // lines still free to be role or company

    // 22 33 44 has six digits and is refused, while 412 34 567 has eight and is taken, without the
    // label in front of it.
    QTest::newRow("six digits, then seven")
        << QStringList { "Ola Nordmann", "Direct 22 33 44 Partner", "Mobile 412 34 567" } << "NO"
        << "412 34 567" << QStringList { "Direct 22 33 44 Partner" };
    // Seven digits are enough here. The line is then used up, so Sales is not left over as a role.
    QTest::newRow("seven digits in the user's region")
        << QStringList { "Ola Nordmann", "555-0132 Sales" } << "US"
        << "555-0132" << QStringList {};
    // The country code makes the number readable without a region. The label before it and the
    // text after it are cut off.
    QTest::newRow("international number in any region")
        << QStringList { "Ola Nordmann", "Tel. +47 412 34 567 · Sales" } << ""
        << "+47 412 34 567" << QStringList {};
}

void TestCardReader::shortPhoneNumbersAreRefused()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, region);
    QFETCH(QString, phone);
    QFETCH(QStringList, candidatesLeft);

    const CardReader::Card card = CardReader::sort(lines, PhoneDetector(region));
    QCOMPARE(card.phone, phone);
    // A line with a refused number is not used, so it can still be the role.
    QCOMPARE(card.role, candidatesLeft.value(0));
}

void TestCardReader::webLinks_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("link"); // empty: none
    // Length of the address as written in the line, before a scheme is added:
    // northwindlabs.io/team has 21 characters, though its link is longer.
    QTest::addColumn<int>("sourceLength");

    QTest::newRow("bare address with a path") << "northwindlabs.io/team"
                                              << "https://northwindlabs.io/team" << 21;
    QTest::newRow("scheme and www") << "Web: https://www.acme.com"
                                    << "https://www.acme.com" << 20;
    // A bare address may have a top level of up to six letters: design has six and passes, digital
    // in the next row has seven and doesn't.
    QTest::newRow("six-letter top level") << "sato.design"
                                          << "https://sato.design" << 11;
    QTest::newRow("seven-letter top level") << "kenji.digital"
                                            << "" << 0;
    // A leading www or a path is sign enough of a web address, so the length of the top level no
    // longer matters.
    QTest::newRow("www skips the label test") << "www.kenji.digital"
                                              << "https://www.kenji.digital" << 17;
    QTest::newRow("a path skips the label test") << "kenji.digital/about"
                                                 << "https://kenji.digital/about" << 19;
    // me.io has five characters, one below the least length.
    QTest::newRow("shorter than six") << "me.io"
                                      << "" << 0;
    QTest::newRow("an at sign without linkedin") << "LinkedIn: @siobhan"
                                                 << "" << 0;
    QTest::newRow("an e-mail address") << "jane@acme.io"
                                       << "" << 0;
    // Lines with an at sign are passed over as e-mail addresses or handles unless they name
    // linkedin. The link ends at the space, after 12 + 8 = 20 characters.
    QTest::newRow("an at sign with linkedin") << "linkedin.com/in/jane @jane"
                                              << "https://linkedin.com/in/jane" << 20;
    QTest::newRow("initials are not an address") << "J.R.R. Tolkien"
                                                 << "" << 0;
    QTest::newRow("no address") << "Head of Product"
                                << "" << 0;
}

void TestCardReader::webLinks()
{
    QFETCH(QString, line);
    QFETCH(QString, link);
    QFETCH(int, sourceLength);

    const auto web = CardReader::webLink(line);
    // No link at all is compared as an empty string and a length of 0.
    QCOMPARE(web ? web->link : QString(), link);
    QCOMPARE(web ? int(web->sourceLength) : 0, sourceLength);
}

// A name has two to four words, each starting with a capital, and no digit, at sign, title word or
// company word. The rows go through these rules mostly one at a time, next to cases that must
// still pass.
void TestCardReader::looksLikeName_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("name");

    QTest::newRow("two capitalised words") << "Maya Lindqvist" << true;
    QTest::newRow("four words") << "Anna Maria De Vries" << true;
    QTest::newRow("five words") << "Anna Maria Luisa De Vries" << false;
    QTest::newRow("one word") << "Madonna" << false;
    // One lower-case word is enough to refuse the line, so names with a small particle are not
    // recognised.
    QTest::newRow("lower-case particle") << "Lars van Berg" << false;
    QTest::newRow("typographic apostrophe and hyphen") << "Siobhán O’Neil-Smith" << true;
    QTest::newRow("initial with a full stop") << "J. Alfred Prufrock" << true;
    QTest::newRow("a digit") << "Lars Berg 2" << false;
    // Digits of other scripts count as digits too, so a test for 0 to 9 alone would not do.
    QTest::newRow("an arabic-indic digit") << "Lars Berg \u0662" << false;
    QTest::newRow("comma and title word") << "Jane Doe, Engineer" << false;
    // Its form is that of a name, two capitalised words; only the list of title words rules it
    // out.
    QTest::newRow("title word") << "Product Designer" << false;
    QTest::newRow("company word") << "Berg Studio" << false;
    QTest::newRow("at sign") << "Jane @Doe" << false;
    QTest::newRow("capitals") << "JANE DOE" << true;
    // The accent is a character of its own after the E. The word must be judged by its letter, not
    // split or refused at the mark.
    QTest::newRow("accent written with a combining mark") << "E\u0301mile Zola" << true;
    QTest::newRow("lower-case accented start") << "\u00E9mile Zola" << false;
    // The dash stands as a word of its own but has no letter to be a capital.
    QTest::newRow("word of marks only") << "Jane - Doe" << false;
    QTest::newRow("emoji") << "Jane Doe \U0001F600" << false;
    QTest::newRow("cyrillic") << "Анна Каренина" << true;
    // Only spaces part the words, so a tab doesn't turn this into a name of two words.
    QTest::newRow("tabs are not separators") << "Jane\tDoe" << false;
}

void TestCardReader::looksLikeName()
{
    QFETCH(QString, line);
    QFETCH(bool, name);
    QCOMPARE(CardReader::looksLikeName(line), name);
}

void TestCardReader::companyHint_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("hint"); // empty: none

    QTest::newRow("work address") << "tomas@acmerobotics.com"
                                  << "acmerobotics";
    // The hint is the first label after the at sign, so an address on a sub-domain gives mail and
    // not acme.
    QTest::newRow("sub-domain gives its own label") << "jane@mail.acme.io"
                                                    << "mail";
    QTest::newRow("free mail") << "jane@gmail.com"
                               << "";
    QTest::newRow("free mail, long label") << "jane@googlemail.com"
                                           << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("no domain") << "jane@"
                               << "jane";
}

void TestCardReader::companyHint()
{
    QFETCH(QString, email);
    QFETCH(QString, hint);
    // No hint and an empty hint compare as the same.
    QCOMPARE(CardReader::companyHint(email).value_or(QString()), hint);
}

// Each word of the value has to occur somewhere in the card's lines, in any order and also as part
// of a longer word.
void TestCardReader::isInText_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("inText");

    const QStringList card = { "ACME LABS", "Jane Doe", "Head of Growth" };
    // A value without any word is not in the text. Without this rule "all its words are found"
    // would hold for an empty value or a lone dash.
    QTest::newRow("empty value") << "" << card << false;
    QTest::newRow("a dash alone") << "-" << card << false;
    QTest::newRow("case ignored") << "Acme" << card << true;
    // Acme is on the card but Corp is not, and one missing word is enough.
    QTest::newRow("a word not on the card") << "Acme Corp" << card << false;
    // Jane and Labs come from different lines, so the words need not stand together.
    QTest::newRow("words across lines") << "Jane Labs" << card << true;
    QTest::newRow("part of a word counts") << "Grow" << card << true;
    QTest::newRow("punctuation ignored") << "Doe, Jane!" << card << true;
}

void TestCardReader::isInText()
{
    QFETCH(QString, value);
    QFETCH(QStringList, lines);
    QFETCH(bool, inText);
    QCOMPARE(CardReader::isInText(value, lines), inText);
}

void TestCardReader::isEmptyLooksAtNamesAndContactsOnly_data()
{
    QTest::addColumn<CardReader::Card>("card");
    QTest::addColumn<bool>("empty");

    CardReader::Card card;
    QTest::newRow("new card") << card << true;
    // The row above holds its own copy of the card, so filling this one further doesn't change it.
    card.role = QStringLiteral("Founder");
    card.company = QStringLiteral("Acme Labs");
    card.links = QStringList { QStringLiteral("https://acme.io") };
    QTest::newRow("role, company and links only") << card << true;
    // Starts from a new card, so the last name is the only thing that can make it count as filled.
    CardReader::Card withLast;
    withLast.lastName = QStringLiteral("Doe");
    QTest::newRow("last name") << withLast << false;
    CardReader::Card withPhone;
    withPhone.phone = QStringLiteral("555-0132");
    QTest::newRow("phone") << withPhone << false;
}

void TestCardReader::isEmptyLooksAtNamesAndContactsOnly()
{
    QFETCH(CardReader::Card, card);
    QFETCH(bool, empty);
    QCOMPARE(card.isEmpty(), empty);
}

void TestCardReader::applyFillsOnlyEmptyFields_data()
{
    QTest::addColumn<Contact>("person");
    QTest::addColumn<QStringList>("expected"); // first, last, role, company, e-mail, phone, links…

    QTest::newRow("new person takes everything")
        << Contact()
        << QStringList { "Maya", "Lindqvist", "Head of Product", "Northwind Labs", "maya@northwind.io",
               "+1 415 555 0132", "https://x.com/maya", "https://northwind.io" };
    // First and last name go together: once either is typed, the card's last name is not added, as
    // Mia Lindqvist would mix two people.
    QTest::newRow("a first name alone keeps both names")
        << named("Mia", "")
        << QStringList { "Mia", "", "Head of Product", "Northwind Labs", "maya@northwind.io",
               "+1 415 555 0132", "https://x.com/maya", "https://northwind.io" };
    Contact typed = named("", "");
    // A single space is not empty, so the card's role must not replace it.
    typed.role = QStringLiteral(" ");
    typed.email = QStringLiteral("me@example.com");
    QTest::newRow("spaces count as typed")
        << typed
        << QStringList { "Maya", "Lindqvist", " ", "Northwind Labs", "me@example.com", "+1 415 555 0132",
               "https://x.com/maya", "https://northwind.io" };
    Contact linked;
    // twitter.com and x.com count as the same site and a closing slash doesn't matter. The
    // contact's own spelling is kept, and only the second link is added.
    linked.links = { QStringLiteral("https://twitter.com/maya/") };
    QTest::newRow("the same profile under the older address")
        << linked
        << QStringList { "Maya", "Lindqvist", "Head of Product", "Northwind Labs", "maya@northwind.io",
               "+1 415 555 0132", "https://twitter.com/maya/", "https://northwind.io" };
}

void TestCardReader::applyFillsOnlyEmptyFields()
{
    QFETCH(Contact, person);
    QFETCH(QStringList, expected);

    CardReader::Card card;
    card.firstName = QStringLiteral("Maya");
    card.lastName = QStringLiteral("Lindqvist");
    card.role = QStringLiteral("Head of Product");
    card.company = QStringLiteral("Northwind Labs");
    card.email = QStringLiteral("maya@northwind.io");
    card.phone = QStringLiteral("+1 415 555 0132");
    // Four entries, of which two can be added: "not a link" is no address, and the last one is the
    // third again with www and a slash.
    card.links = { QStringLiteral("https://x.com/maya"), QStringLiteral("not a link"),
        QStringLiteral("https://northwind.io"), QStringLiteral("https://www.northwind.io/") };

    const Contact filled = card.apply(person);
    QCOMPARE((QStringList {
                  filled.firstName, filled.lastName, filled.role, filled.company, filled.email, filled.phone }
                 + filled.links),
        expected);
    // The card carries neither notes nor an id, so both must come through as they were.
    QCOMPARE(filled.notes, person.notes);
    QCOMPARE(filled.id, person.id);
}

void TestCardReader::splitWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("words");

    // Everything that isn't part of a word separates, so co-founder gives two words, and a lone &
    // or @ gives none rather than an empty one.
    QTest::newRow("punctuation and symbols")
        << "co-founder & ceo @ acme, inc." << QStringList { "co", "founder", "ceo", "acme", "inc" };
    QTest::newRow("empty") << "" << QStringList {};
    QTest::newRow("only separators") << " -- !! " << QStringList {};
    // Digits belong to words, which keeps v2 whole, but the full stop in 3.1 still separates.
    QTest::newRow("numbers are word characters") << "v2 beta 3.1" << QStringList { "v2", "beta", "3", "1" };
    // The mark after the e is neither letter nor digit, yet it must stay, or the accent would be
    // lost from the word.
    QTest::newRow("combining mark stays in its word")
        << "cafe\u0301 au lait" << QStringList { "cafe\u0301", "au", "lait" };
    // In a QString this emoji takes two UTF-16 units, which have to be read together as one
    // symbol.
    QTest::newRow("emoji separates") << "hi\U0001F44Bthere" << QStringList { "hi", "there" };
    QTest::newRow("case kept") << "ACME Labs" << QStringList { "ACME", "Labs" };
    // The words come in the order they are stored, whatever direction they are shown in.
    QTest::newRow("right-to-left script")
        << "\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD"
        << QStringList { "\u05E9\u05DC\u05D5\u05DD", "\u05E2\u05D5\u05DC\u05DD" };
}

void TestCardReader::splitWords()
{
    QFETCH(QString, text);
    QFETCH(QStringList, words);
    // The leading :: is needed: inside the class the plain name means this test method, not the
    // function under test.
    QCOMPARE(::splitWords(text), words);
}

void TestCardReader::freeMailLabelsAreNine()
{
    // A provider added to or taken from the list has to be counted here as well.
    QCOMPARE(CardReader::freeMailLabels().size(), 9);
    // Labels are kept in lower case, so a mail domain has to be lowered before it is looked up
    // among them.
    for (const QString &label : CardReader::freeMailLabels())
        QCOMPARE(label, label.toLower());
}

VELKA_TEST_GUILESS_MAIN(TestCardReader)
} // namespace tst_cardreader
#include "tst_cardreader.moc"
