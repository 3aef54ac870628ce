// Reading the desktop's address book into import rows: one card to one row (organisations and empty
// cards left out, the first phone and e-mail, links made once, names decoded), and the reading
// itself, off the main thread, with its access answer and its failure.

#include "import/contactsapp.h"
#include "import/nameconvention.h"
#include "platform/clock.h"
#include "store/linkforms.h"
#include "support/eventloop.h"
#include "support/testmain.h"

#include <QTest>

// Lets whole cards travel through test columns. It stands at global scope because the macro
// specialises a global Qt template.
Q_DECLARE_METATYPE(AddressCard)

namespace tst_contactsapp {

// A fixed moment that creation times can be compared with exactly; UTC keeps it independent of the
// machine's time zone.
const QDateTime readingTime(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC);

// Everything but the names keeps its default. Such a card counts as a person, which is why tests
// for organisations have to clear isPerson themselves.
AddressCard named(const QString &given, const QString &family)
{
    AddressCard card;
    card.givenName = given;
    card.familyName = family;
    return card;
}

// Expected links pass through the same canonical form as the imported ones, so the tests fix which
// links are kept and in what order, not how the form is spelled. The placeholder makes a link
// without a canonical form show up as a mismatch.
QString canonical(const char *link)
{
    return LinkForms::canonical(QString::fromUtf8(link)).value_or(QStringLiteral("(none)"));
}

// The conversion tests call parsedRow directly on single cards. The last four go through the
// asynchronous functions with a fake address book and wait for the result.
class TestContactsApp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cardToRow_data();
    void cardToRow();
    void cardsWithoutRow_data();
    void cardsWithoutRow();
    void nameConvention();
    void readsEveryPersonInOrder();
    void emptyAddressBook();
    void failedReadGivesNoRows();
    void access();
};

void TestContactsApp::cardToRow_data()
{
    QTest::addColumn<AddressCard>("card");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("rawName");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QStringList>("links");

    AddressCard full = named(QStringLiteral("Ana"), QStringLiteral("Souza"));
    // The trailing space is deliberate. Names are trimmed, but the company must come through as
    // written, and trimming it would break the comparison in cardToRow.
    full.organizationName = QStringLiteral("Brightwater ");
    full.jobTitle = QStringLiteral("Product lead");
    full.phoneNumbers = { QStringLiteral("(555) 014-2000"), QStringLiteral("+1 555 0199") };
    full.emailAddresses = { QStringLiteral("Ana@Brightwater.io"), QStringLiteral("ana@home.org") };
    QTest::newRow("first phone and e-mail, as written")
        << full << QStringLiteral("Ana") << QStringLiteral("Souza") << QStringLiteral("Ana Souza")
        << QStringLiteral("(555) 014-2000") << QStringLiteral("Ana@Brightwater.io") << QStringList();

    // An e-mail alone is enough for a row, even though the names and the raw name are then empty.
    AddressCard onlyEmail;
    onlyEmail.emailAddresses = { QStringLiteral("someone@example.org") };
    QTest::newRow("only an e-mail") << onlyEmail << QString() << QString() << QString() << QString()
                                    << QStringLiteral("someone@example.org") << QStringList();

    AddressCard onlyPhone;
    onlyPhone.phoneNumbers = { QStringLiteral("+44 20 7946 0018") };
    QTest::newRow("only a phone") << onlyPhone << QString() << QString() << QString()
                                  << QStringLiteral("+44 20 7946 0018") << QString() << QStringList();

    // The raw name is joined from the trimmed parts, so the padding leaves just one space between
    // them.
    AddressCard padded = named(QStringLiteral(" \tAna "), QStringLiteral("\tSouza  "));
    QTest::newRow("names trimmed") << padded << QStringLiteral("Ana") << QStringLiteral("Souza")
                                   << QStringLiteral("Ana Souza") << QString() << QString() << QStringList();

    // With one name missing, the joining space must go as well: the raw name is "Souza", not "
    // Souza".
    QTest::newRow("family name only")
        << named(QString(), QStringLiteral("Souza")) << QString() << QStringLiteral("Souza")
        << QStringLiteral("Souza") << QString() << QString() << QStringList();

    AddressCard twice = named(QStringLiteral("Ana"), QString());
    twice.urlAddresses = { QStringLiteral("https://www.linkedin.com/in/anasouza/"),
        QStringLiteral("https://linkedin.com/in/anasouza"), QStringLiteral("https://brightwater.io") };
    QTest::newRow("one profile written twice")
        << twice << QStringLiteral("Ana") << QString() << QStringLiteral("Ana") << QString() << QString()
        << QStringList { canonical("https://www.linkedin.com/in/anasouza/"),
               canonical("https://brightwater.io") };

    AddressCard social = named(QStringLiteral("Ana"), QString());
    social.urlAddresses = { QStringLiteral("https://x.com/anasouza") };
    social.socialProfiles = {
        // Known network, no address, a user name with "@".
        { QString(), QStringLiteral("GitHub"), QStringLiteral("@anasouza") },
        // The same profile as the web address already taken.
        { QStringLiteral("https://twitter.com/anasouza"), QStringLiteral("twitter"),
            QStringLiteral("anasouza") },
        // An address with no canonical form adds nothing, user name or not.
        { QStringLiteral("not a link"), QStringLiteral("instagram"), QStringLiteral("ana") },
        // A network without a profile address.
        { QString(), QStringLiteral("skype"), QStringLiteral("ana.souza") },
        // No user name.
        { QString(), QStringLiteral("linkedin"), QString() },
    };
    // Five profiles add a single link. GitHub's is built from the network and the user name
    // without its "@", and it follows the web address because those are taken first.
    QTest::newRow("social profiles") << social << QStringLiteral("Ana") << QString() << QStringLiteral("Ana")
                                     << QString() << QString()
                                     << QStringList { canonical("https://x.com/anasouza"),
                                            canonical("https://github.com/anasouza") };
}

void TestContactsApp::cardToRow()
{
    QFETCH(AddressCard, card);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, rawName);
    QFETCH(QString, phone);
    QFETCH(QString, email);
    QFETCH(QStringList, links);

    // Has to exist before the card is converted and stay alive meanwhile, although nothing uses it
    // by name: the creation time checked at the end comes from it.
    const FixedClock clock(readingTime);
    const std::optional<ParsedRow> row = ContactImport::parsedRow(card);
    // Ends the test when there is no row, before the optional is dereferenced below.
    QVERIFY(row);
    const Contact &c = row->contact;
    QCOMPARE(c.firstName, first);
    QCOMPARE(c.lastName, last);
    QCOMPARE(row->rawName, rawName);
    // None of these names follows the convention, so the event and date fields must stay empty
    // too.
    QVERIFY(!row->conventionMatched);
    QCOMPARE(c.phone, phone);
    QCOMPARE(c.email, email);
    QCOMPARE(c.links, links);
    QCOMPARE(c.company, card.organizationName);
    QCOMPARE(c.role, card.jobTitle);
    QVERIFY(c.metEvent.isEmpty() && c.metDate.isEmpty() && c.notes.isEmpty());
    // An address book can't supply these, so a fresh row leaves them unset: no stored id, no
    // sample mark, no start for the touch clock.
    QVERIFY(!c.id && !c.isSample && !c.touchClockFrom);
    QCOMPARE(c.cadenceDays, 0);
    QVERIFY(c.tags.isEmpty() && c.circles.isEmpty());
    QCOMPARE(c.createdAt, readingTime);
}

void TestContactsApp::cardsWithoutRow_data()
{
    QTest::addColumn<AddressCard>("card");

    // A phone would earn a person's card a row, so isPerson alone is what rules this one out.
    AddressCard organisation;
    organisation.isPerson = false;
    organisation.organizationName = QStringLiteral("Brightwater");
    organisation.phoneNumbers = { QStringLiteral("+1 555 0100") };
    QTest::newRow("an organisation with a phone") << organisation;

    // Company, job title, city and link together still don't make a row; a name, phone or e-mail
    // is required.
    AddressCard nothing;
    nothing.organizationName = QStringLiteral("Brightwater");
    nothing.jobTitle = QStringLiteral("Reception");
    nothing.cities = { QStringLiteral("Lisbon") };
    nothing.urlAddresses = { QStringLiteral("https://brightwater.io") };
    QTest::newRow("no name, phone or e-mail") << nothing;
    // Blank names are trimmed before the check, so whitespace doesn't count as a name.
    QTest::newRow("blank names") << named(QStringLiteral("  "), QStringLiteral("\t"));
}

void TestContactsApp::cardsWithoutRow()
{
    QFETCH(AddressCard, card);
    QCOMPARE(ContactImport::parsedRow(card), std::nullopt);
}

void TestContactsApp::nameConvention()
{
    // The event sits in the family name field. Decoding works on the joined name, so the
    // convention is recognised across both fields.
    AddressCard card = named(QStringLiteral("Lena"), QStringLiteral("Startup Weekend 2023"));
    card.cities = { QStringLiteral(" Berlin\t"), QStringLiteral("Hamburg") };
    const std::optional<ParsedRow> row = ContactImport::parsedRow(card);
    QVERIFY(row);
    // Expected values come from the decoder itself, so this test covers how its result is carried
    // into the row, not the decoding rules.
    const NameConvention::Decoded decoded
        = NameConvention::decode(QStringLiteral("Lena Startup Weekend 2023"));
    // Guards the comparisons below: if the sample text stopped matching, they would no longer show
    // anything about decoded names.
    QVERIFY(decoded.matched);
    QVERIFY(row->conventionMatched);
    QCOMPARE(row->rawName, QStringLiteral("Lena Startup Weekend 2023"));
    QCOMPARE(row->contact.firstName, decoded.firstName);
    QCOMPARE(row->contact.lastName, decoded.lastName);
    QCOMPARE(row->contact.metEvent, decoded.metEvent);
    QCOMPARE(row->contact.metDate, QStringLiteral("2023"));
    QCOMPARE(row->contact.city, QStringLiteral("Berlin")); // the first address's city, trimmed
}

void TestContactsApp::readsEveryPersonInOrder()
{
    auto book = std::make_shared<FakeAddressBook>();
    AddressCard organisation = named(QString(), QString());
    organisation.isPerson = false;
    organisation.organizationName = QStringLiteral("Brightwater");
    // Of four cards, the organisation and the nameless one drop out. Zoe stands before Ana on
    // purpose, so sorting by name would be noticed.
    book->stored = { named(QStringLiteral("Zoe"), QStringLiteral("Adams")), organisation,
        named(QString(), QString()), named(QStringLiteral("Ana"), QStringLiteral("Souza")) };
    const QList<ParsedRow> rows = await(ContactImport::readContactsApp(book));
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).rawName, QStringLiteral("Zoe Adams"));
    QCOMPARE(rows.at(1).rawName, QStringLiteral("Ana Souza"));
}

void TestContactsApp::emptyAddressBook()
{
    // An empty book is a successful reading with no rows, unlike a failed one, which throws.
    QCOMPARE(await(ContactImport::readContactsApp(std::make_shared<FakeAddressBook>())), QList<ParsedRow>());
}

void TestContactsApp::failedReadGivesNoRows()
{
    auto book = std::make_shared<FakeAddressBook>();
    // The book holds a usable card besides its failure, so the error has to win over rows that
    // could have been given.
    book->stored = { named(QStringLiteral("Ana"), QString()) };
    book->failure = QStringLiteral("Backend is offline");
    try {
        await(ContactImport::readContactsApp(book));
        // Reached only when waiting didn't throw; without it, a reading that swallowed its error
        // would pass.
        QFAIL("the failed reading gave rows");
    } catch (const AddressBook::ReadError &error) {
        // The backend's own message must reach the caller unchanged.
        QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("Backend is offline"));
    }
}

void TestContactsApp::access()
{
    auto book = std::make_shared<FakeAddressBook>();
    // The answer is inverted: false means the book can be read, which is how the fake starts out.
    QCOMPARE(await(ContactImport::contactsAccessMissing(book)), false);
    // The same book is asked again after the change, so an answer remembered from the first call
    // would fail.
    book->readable = false;
    QCOMPARE(await(ContactImport::contactsAccessMissing(book)), true);
    QVERIFY(!AddressBook::noAccessNotice().contains(QLatin1String("System Settings")));
}

// Nothing here paints or opens windows, so no GUI application is needed.
VELKA_TEST_GUILESS_MAIN(TestContactsApp)
} // namespace tst_contactsapp
#include "tst_contactsapp.moc"
