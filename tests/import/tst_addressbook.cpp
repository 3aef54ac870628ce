// The desktop's address book as Evolution Data Server keeps it: a copy of this test runs inside a
// D-Bus session of its own with a private home, puts cards written the way phones and address books
// write them into the built-in address book, and reads them back through EdsAddressBook. Another
// copy runs without any session bus, where the address book can't be read.

#include "import/addressbook.h"
#include "import/contactsapp.h"
#include "support/testmain.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <libebook/libebook.h>

namespace tst_addressbook {

// Set in the copies of this test that run in a session of their own.
const char *sessionMarker = "VELKA_TEST_ADDRESSBOOK_SESSION";

const char *anaCard = "BEGIN:VCARD\r\n"
                      "VERSION:3.0\r\n"
                      "N:Souza;Ana;;;\r\n"
                      "FN:Ana Souza\r\n"
                      "ORG:Brightwater;\r\n"
                      "TITLE:Product lead\r\n"
                      "item1.TEL;type=pref:(555) 014-2000\r\n"
                      "TEL;type=HOME:+1 555 0199\r\n"
                      "EMAIL;type=INTERNET;type=WORK;type=pref:ana@brightwater.io\r\n"
                      "EMAIL;type=INTERNET;type=HOME:ana@home.org\r\n"
                      "ADR;type=WORK:;;12 Rua Augusta;Lisbon;;1100-053;Portugal\r\n"
                      "ADR;type=HOME:;;1 Main St;Porto;;;Portugal\r\n"
                      "URL;type=WORK:https://brightwater.io\r\n"
                      "X-SOCIALPROFILE;type=twitter;x-user=anasouza:https://twitter.com/anasouza\r\n"
                      "X-SOCIALPROFILE;type=github;x-user=@anasouza:\r\n"
                      "NOTE:Never read\r\n"
                      "END:VCARD\r\n";

const char *companyCard = "BEGIN:VCARD\r\n"
                          "VERSION:3.0\r\n"
                          "N:;;;;\r\n"
                          "FN:Brightwater\r\n"
                          "ORG:Brightwater;\r\n"
                          "TEL;type=WORK:+1 555 0100\r\n"
                          "X-ABShowAs:COMPANY\r\n"
                          "END:VCARD\r\n";

const char *benCard = "BEGIN:VCARD\r\n"
                      "VERSION:3.0\r\n"
                      "N:Okafor;Ben;;;\r\n"
                      "FN:Ben Okafor\r\n"
                      "EMAIL:ben.okafor@gmail.com\r\n"
                      "X-TWITTER:benokafor\r\n"
                      "END:VCARD\r\n";

// Numbers as a business card lists them, fax first: the cell is the one to keep, and neither the
// fax nor the pager is a number for Velka.
const char *cruzCard = "BEGIN:VCARD\r\n"
                       "VERSION:3.0\r\n"
                       "N:Cruz;Marta;;;\r\n"
                       "FN:Marta Cruz\r\n"
                       "TEL;TYPE=WORK,FAX:+1 555 0300\r\n"
                       "TEL;TYPE=PAGER:+1 555 0301\r\n"
                       "TEL;TYPE=WORK,VOICE:+1 555 0302\r\n"
                       "TEL;TYPE=CELL:+1 555 0303\r\n"
                       "EMAIL;TYPE=HOME:marta@home.org\r\n"
                       "EMAIL;TYPE=WORK,PREF:marta@cruz.studio\r\n"
                       "END:VCARD\r\n";

// Puts the cards into the built-in address book of the session.
bool addCards(const QList<const char *> &cards)
{
    GError *error = nullptr;
    ESourceRegistry *registry = e_source_registry_new_sync(nullptr, &error);
    if (!registry) {
        qWarning() << "no registry:" << (error ? error->message : "");
        g_clear_error(&error);
        return false;
    }
    ESource *source = e_source_registry_ref_builtin_address_book(registry);
    EClient *client = e_book_client_connect_sync(source, guint32(-1), nullptr, &error);
    bool added = client != nullptr;
    for (const char *vcard : cards) {
        if (!added)
            break;
        EContact *contact = e_contact_new_from_vcard(vcard);
        added = e_book_client_add_contact_sync(
            E_BOOK_CLIENT(client), contact, E_BOOK_OPERATION_FLAG_NONE, nullptr, nullptr, &error);
        g_object_unref(contact);
    }
    if (!added)
        qWarning() << "cards not added:" << (error ? error->message : "");
    g_clear_error(&error);
    if (client)
        g_object_unref(client);
    g_object_unref(source);
    g_object_unref(registry);
    return added;
}

std::optional<AddressCard> withFamilyName(const QList<AddressCard> &cards, const QString &family)
{
    for (const AddressCard &card : cards) {
        if (card.familyName == family)
            return card;
    }
    return std::nullopt;
}

class TestAddressBook : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsTheDesktopsAddressBook();
    void noSessionBus();

private:
    // Runs the test function again in a copy of this program, with a private home, inside its own
    // D-Bus session when asked, and checks that it passed.
    void runApart(const char *function, bool withBus);
};

void TestAddressBook::runApart(const char *function, bool withBus)
{
    const QString runSession = QStandardPaths::findExecutable(QStringLiteral("dbus-run-session"));
    if (withBus
        && (runSession.isEmpty() || !QFile::exists(QStringLiteral("/usr/libexec/evolution-source-registry"))))
        QSKIP("dbus-run-session or Evolution Data Server is not installed, so the real address book is not "
              "tested.");
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(sessionMarker), QStringLiteral("1"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // Under the sanitizers: GLib is built without frame pointers, so only the slow unwinder sees
    // which library a leak report comes from (and matches it against the suppressions).
    if (environment.contains(QStringLiteral("ASAN_OPTIONS")))
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
            environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":fast_unwind_on_malloc=0"));

    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments { QCoreApplication::applicationFilePath(), TestMain::currentName(),
        QString::fromLatin1(function) };
    if (withBus)
        process.start(runSession, QStringList { QStringLiteral("--") } + arguments);
    else
        process.start(arguments.takeFirst(), arguments);
    QVERIFY(process.waitForFinished(120000));
    const QByteArray output = process.readAll();
    QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0, output.constData());
    QVERIFY2(output.contains("PASS   : tst_addressbook::TestAddressBook::" + QByteArray(function) + "()"),
        output.constData());
}

void TestAddressBook::readsTheDesktopsAddressBook()
{
    if (!qEnvironmentVariableIsSet(sessionMarker)) {
        runApart("readsTheDesktopsAddressBook", true);
        return;
    }

    EdsAddressBook book;
    QVERIFY(book.canRead());
    // A new address book is empty, and reading it is no failure.
    QCOMPARE(book.cards(), QList<AddressCard>());

    QVERIFY(addCards({ anaCard, companyCard, benCard, cruzCard }));
    const QList<AddressCard> cards = book.cards();
    QCOMPARE(cards.size(), 4);

    const AddressCard ana = *withFamilyName(cards, QStringLiteral("Souza"));
    QVERIFY(ana.isPerson);
    QCOMPARE(ana.givenName, QStringLiteral("Ana"));
    QCOMPARE(ana.organizationName, QStringLiteral("Brightwater"));
    QCOMPARE(ana.jobTitle, QStringLiteral("Product lead"));
    QCOMPARE(
        ana.phoneNumbers, (QStringList { QStringLiteral("(555) 014-2000"), QStringLiteral("+1 555 0199") }));
    QCOMPARE(ana.emailAddresses,
        (QStringList { QStringLiteral("ana@brightwater.io"), QStringLiteral("ana@home.org") }));
    QCOMPARE(ana.cities, (QStringList { QStringLiteral("Lisbon"), QStringLiteral("Porto") }));
    QCOMPARE(ana.urlAddresses, QStringList { QStringLiteral("https://brightwater.io") });
    QCOMPARE(ana.socialProfiles,
        (QList<AddressCard::SocialProfile> { { QStringLiteral("https://twitter.com/anasouza"),
                                                 QStringLiteral("twitter"), QStringLiteral("anasouza") },
            { QString(), QStringLiteral("github"), QStringLiteral("@anasouza") } }));

    const AddressCard company = *withFamilyName(cards, QString());
    QVERIFY(!company.isPerson);
    QCOMPARE(company.organizationName, QStringLiteral("Brightwater"));

    // The vCard reader's choice: the preferred, else a cell, else the first voice number.
    const AddressCard cruz = *withFamilyName(cards, QStringLiteral("Cruz"));
    QCOMPARE(
        cruz.phoneNumbers, (QStringList { QStringLiteral("+1 555 0303"), QStringLiteral("+1 555 0302") }));
    QCOMPARE(cruz.emailAddresses,
        (QStringList { QStringLiteral("marta@cruz.studio"), QStringLiteral("marta@home.org") }));
    QCOMPARE(ContactImport::parsedRow(cruz)->contact.phone, QStringLiteral("+1 555 0303"));

    const AddressCard ben = *withFamilyName(cards, QStringLiteral("Okafor"));
    QVERIFY(ben.isPerson);
    QCOMPARE(ben.socialProfiles,
        (QList<AddressCard::SocialProfile> {
            { QString(), QStringLiteral("twitter"), QStringLiteral("benokafor") } }));
}

void TestAddressBook::noSessionBus()
{
    if (!qEnvironmentVariableIsSet(sessionMarker)) {
        runApart("noSessionBus", false);
        return;
    }
    EdsAddressBook book;
    QVERIFY(!book.canRead());
    QVERIFY_THROWS_EXCEPTION(AddressBook::ReadError, book.cards());
}

VELKA_TEST_GUILESS_MAIN(TestAddressBook)
} // namespace tst_addressbook
#include "tst_addressbook.moc"
