/*
 * Checks how a contact's phone, e-mail and profile links become an ordered list of routes, each
 * with a channel, a URL and a flag for copying the message first. The building blocks come first:
 * digit filtering, international numbers, e-mail validation, LinkedIn hosts and escaping. Then
 * whole route lists are compared as text, followed by the wording shown for each channel and the
 * stored values, calling codes and equality. Only the channel wording test changes shared state,
 * the installed handler names, and it resets them after each row.
 */
#include "people/handlernames.h"
#include "people/sendroute.h"
#include "support/testmain.h"

#include <QScopeGuard>
#include <QTest>

namespace tst_sendroute {

using Channel = SendRoute::Channel;
using Region = std::optional<QString>;

} // namespace tst_sendroute
// Q_DECLARE_METATYPE specialises a Qt template and has to stand at global scope, so the namespace
// is closed before it and opened again after. The metatype lets an optional region be a test
// column.
Q_DECLARE_METATYPE(tst_sendroute::Region)
namespace tst_sendroute {

namespace {

// Fully encoded output keeps the percent escapes visible, so a comparison can tell an escaped mark
// from a bare one. The default format of toString would decode some of them.
QString linkText(const SendRoute &route)
{
    return route.url.toString(QUrl::FullyEncoded);
}

// Builds a contact from just the fields that routes are made from here. The first name is the same
// each time, and an empty string stands for a missing phone or e-mail.
Contact person(const QString &phone, const QString &email, const QStringList &links = {})
{
    Contact contact;
    contact.firstName = QStringLiteral("Ada");
    contact.phone = phone;
    contact.email = email;
    contact.links = links;
    return contact;
}

} // namespace

class TestSendRoute : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void phoneDigits_data();
    void phoneDigits();
    void internationalNumber_data();
    void internationalNumber();
    void validEmail_data();
    void validEmail();
    void isLinkedIn_data();
    void isLinkedIn();
    void escaping_data();
    void escaping();
    void smsBodyHoldsOnlyUnreservedCharacters_data();
    void smsBodyHoldsOnlyUnreservedCharacters();
    void routesPerPerson_data();
    void routesPerPerson();
    void bodyNeverBreaksTheLinksQuery();
    void anAddressIsEscapedInItsLink();
    void onlyTheFirstLinkedInLinkIsUsed();
    void channelTexts_data();
    void channelTexts();
    void copiedNote_data();
    void copiedNote();
    void channelStoredValues();
    void callingCodesHaveTwentyNineRows();
    void equalityAndHashCoverEveryField();
};

void TestSendRoute::phoneDigits_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("expected");

    // The filter keeps digits and plus signs and drops everything else. It does not judge whether
    // the result is a usable number; that is left to internationalNumber.
    QTest::newRow("punctuation") << "+1 (415) 555-0132"
                                 << "+14155550132";
    QTest::newRow("dots and letters") << "tel. 020.7946.0958 ext"
                                      << "02079460958";
    QTest::newRow("letters only") << "call me"
                                  << "";
    // A plus sign is kept wherever it stands, not only at the front.
    QTest::newRow("plus signs stay where they stand") << "12+34+"
                                                      << "12+34+";
    // Digits of other scripts pass through unchanged; they are not turned into 0 to 9.
    QTest::newRow("arabic-indic digits") << "\u0660\u0661\u0662-\u0663"
                                         << "\u0660\u0661\u0662\u0663";
    QTest::newRow("fullwidth digits") << "\uFF10\uFF19\uFF10"
                                      << "\uFF10\uFF19\uFF10";
    // The digit U+1D7D9 takes two UTF-16 units in a QString, so a filter that looked at one QChar
    // at a time would lose it. In the literal, \U reads exactly eight hex digits, which makes the
    // last 2 a separate character.
    QTest::newRow("mathematical digit outside the basic plane") << "1\U0001D7D92"
                                                                << "1\U0001D7D92";
    QTest::newRow("empty") << ""
                           << "";
}

void TestSendRoute::phoneDigits()
{
    QFETCH(QString, phone);
    QFETCH(QString, expected);
    QCOMPARE(SendRoute::phoneDigits(phone), expected);
}

void TestSendRoute::internationalNumber_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<Region>("region");
    QTest::addColumn<QString>("expected"); // empty: none

    QTest::newRow("plus sign, no region") << "+44 20 7946 0958" << Region() << "+442079460958";
    // A leading plus means the number already holds its country code, so the US region adds
    // nothing.
    QTest::newRow("plus sign ignores the region") << "+49 30 123456" << Region("US") << "+4930123456";
    // A leading 00 is read as a plus sign: 0044 20 7946 0958 becomes +442079460958, whatever the
    // region and even without one.
    QTest::newRow("00 prefix is international") << "0044 20 7946 0958" << Region("US") << "+442079460958";
    QTest::newRow("00 prefix with no region") << "00 33 1 23 45 67 89" << Region() << "+33123456789";
    // Without a plus, a 00 prefix or a region there is no way to know the country, so the result
    // is none.
    QTest::newRow("national number, no region") << "020 7946 0958" << Region() << "";
    // The four rows from here mark both ends of the allowed length: 8 to 15 digits, not counting
    // the plus sign. 7 and 16 are refused.
    QTest::newRow("plus with 7 digits") << "+1234567" << Region() << "";
    QTest::newRow("plus with 8 digits") << "+12345678" << Region() << "+12345678";
    QTest::newRow("plus with 15 digits") << "+123456789012345" << Region() << "+123456789012345";
    QTest::newRow("plus with 16 digits") << "+1234567890123456" << Region() << "";
    QTest::newRow("a single plus sign") << "+" << Region("US") << "";
    // Regions with code 1 accept two shapes: ten digits, which get the 1 put in front, and eleven
    // digits that already start with 1, as in the PR row.
    QTest::newRow("US 10 digits") << "(415) 555-0132" << Region("US") << "+14155550132";
    QTest::newRow("CA 10 digits") << "416 555 0199" << Region("CA") << "+14165550199";
    QTest::newRow("PR 11 digits starting with 1") << "1 787 555 0100" << Region("PR") << "+17875550100";
    // Eleven digits with another first digit are refused, as are nine and twelve, even though the
    // general limit of 8 to 15 digits would let them through.
    QTest::newRow("US 11 digits starting otherwise") << "2 415 555 0132" << Region("US") << "";
    QTest::newRow("US 9 digits") << "415 555 013" << Region("US") << "";
    QTest::newRow("US 12 digits") << "141 555 501 322" << Region("US") << "";
    // All ten digits are kept behind the 1, including the 0. Dropping it would leave nine digits
    // and no result.
    QTest::newRow("US never drops a leading 0") << "0415550132" << Region("US") << "+10415550132";
    // The 0 used for calls inside the country goes before the code is added: 02079460958 becomes
    // 2079460958, then +442079460958.
    QTest::newRow("GB drops one leading 0") << "020 7946 0958" << Region("GB") << "+442079460958";
    // In Italy the 0 is part of the number, so 0612345678 follows 39 unchanged. The choice comes
    // from the region's row in the table.
    QTest::newRow("IT keeps its leading 0") << "06 1234 5678" << Region("IT") << "+390612345678";
    QTest::newRow("lower-case region") << "030 1234567" << Region("de") << "+49301234567";
    // A region without a calling code gives none for a national number, but the next row shows
    // that a number with a plus sign does not need the table.
    QTest::newRow("region outside the table") << "030 1234567" << Region("XK") << "";
    QTest::newRow("region outside the table, plus sign")
        << "+383 44 123 456" << Region("XK") << "+38344123456";
    // Dropping the 0 leaves 123, and 44123 has five digits, below the minimum of eight.
    QTest::newRow("too short after the code") << "0123" << Region("GB") << "";
    // The length is measured with the country code included: 0123456 loses its 0, and 972 plus six
    // digits makes nine, which is enough.
    QTest::newRow("the code's digits count") << "0123456" << Region("IL") << "+972123456";
    // Thirteen digits would fit alone, but the three digits of the country code bring them to
    // sixteen, one over the limit.
    QTest::newRow("too long after the code") << "1234567890123" << Region("IE") << "";
    QTest::newRow("letters only") << "n/a" << Region("GB") << "";
}

void TestSendRoute::internationalNumber()
{
    QFETCH(QString, phone);
    QFETCH(Region, region);
    QFETCH(QString, expected);
    // An optional without a value is turned into an empty string, so both outcomes fit in one text
    // column.
    QCOMPARE(SendRoute::internationalNumber(phone, region).value_or(QString()), expected);
}

void TestSendRoute::validEmail_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("expected"); // empty: refused

    QTest::newRow("plain") << "ada@example.com"
                           << "ada@example.com";
    QTest::newRow("case kept") << "Ada.Lovelace@Example.CO.uk"
                               << "Ada.Lovelace@Example.CO.uk";
    // Outer white space is trimmed and the trimmed address is what comes back, so callers should
    // use the result and not their input.
    QTest::newRow("surrounding white space and line break") << "  ada@example.com\n"
                                                            << "ada@example.com";
    QTest::newRow("plus, apostrophe, hyphen") << "o'neil+velka-x@mail.example.org"
                                              << "o'neil+velka-x@mail.example.org";
    // One letter after the last full stop is refused, while two are enough, as "uk" shows above.
    QTest::newRow("one-letter top level") << "ada@example.c"
                                          << "";
    QTest::newRow("no full stop after the at sign") << "ada@localhost"
                                                    << "";
    QTest::newRow("space inside") << "ada lovelace@example.com"
                                  << "";
    QTest::newRow("non-ASCII letters") << "zoë@example.com"
                                       << "";
    QTest::newRow("two at signs") << "a@b@example.com"
                                  << "";
    // The whole text must be an address; finding one inside a longer text does not count.
    QTest::newRow("only contains an address") << "mail ada@example.com now"
                                              << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestSendRoute::validEmail()
{
    QFETCH(QString, email);
    QFETCH(QString, expected);
    QCOMPARE(SendRoute::validEmail(email).value_or(QString()), expected);
}

void TestSendRoute::isLinkedIn_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<bool>("expected");

    QTest::newRow("domain") << QUrl("https://linkedin.com/in/ada") << true;
    QTest::newRow("www") << QUrl("https://www.linkedin.com/in/ada") << true;
    QTest::newRow("country subdomain") << QUrl("https://uk.linkedin.com/in/ada") << true;
    // QUrl lower-cases the host as it parses, so a link typed in mixed case still matches.
    QTest::newRow("host letter case") << QUrl("https://LinkedIn.com/in/ada") << true;
    // A subdomain counts only with a full stop before "linkedin.com". A plain test for the ending
    // would accept "notlinkedin.com", and a test for the beginning would accept the host in the
    // next row.
    QTest::newRow("look-alike suffix") << QUrl("https://notlinkedin.com/in/ada") << false;
    QTest::newRow("look-alike prefix") << QUrl("https://linkedin.com.example.net/in/ada") << false;
    // Without a scheme, QUrl reads the whole text as a path, so the host is empty and nothing
    // matches.
    QTest::newRow("no host") << QUrl("linkedin.com/in/ada") << false;
}

void TestSendRoute::isLinkedIn()
{
    QFETCH(QUrl, url);
    QFETCH(bool, expected);
    QCOMPARE(SendRoute::isLinkedIn(url), expected);
}

void TestSendRoute::escaping_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("unreserved marks stay") << "a-b_c.d!e~f*g'h(i)j"
                                           << "a-b_c.d!e~f*g'h(i)j";
    // The percent sign itself becomes %25; left bare, it could be read as the start of another
    // escape. The plus sign is escaped too, since some readers take it for a space.
    QTest::newRow("query marks") << "a b&c=d?e+f/g#h%i"
                                 << "a%20b%26c%3Dd%3Fe%2Bf%2Fg%23h%25i";
    // Line breaks are escaped as they stand: a carriage return stays beside its line feed and the
    // two are not merged.
    QTest::newRow("line breaks") << "hi\nthere\r\n"
                                 << "hi%0Athere%0D%0A";
    QTest::newRow("accented letter") << "café"
                                     << "caf%C3%A9";
    // One emoji is four UTF-8 bytes and therefore four escapes, though it is two units in the
    // QString.
    QTest::newRow("emoji") << "\U0001F44B"
                           << "%F0%9F%91%8B";
    QTest::newRow("empty") << ""
                           << "";
}

void TestSendRoute::escaping()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(SendRoute::escaped(text), expected);
}

void TestSendRoute::routesPerPerson_data()
{
    QTest::addColumn<Contact>("contact");
    QTest::addColumn<Region>("region");
    // "channel link copyFirst", one per route, in order.
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("nothing to reach") << person("", "") << Region("US") << QStringList {};
    // The text message link uses the filtered digits as typed, 4155550132, while WhatsApp and
    // Signal get the international number. The figure at the end is copyFirst, 1 for Signal
    // because its link cannot hold the message.
    QTest::newRow("phone in the region")
        << person("(415) 555-0132", "") << Region("US")
        << QStringList { "messages sms:4155550132?body=Hi 0", "whatsApp https://wa.me/14155550132?text=Hi 0",
               "signal https://signal.me/#p/+14155550132 1" };
    // With no international number, WhatsApp and Signal drop out, but a text message can still go
    // to the national number.
    QTest::newRow("national phone without a region")
        << person("020 7946 0958", "") << Region() << QStringList { "messages sms:02079460958?body=Hi 0" };
    // WhatsApp's link takes the international number without its plus sign; Signal's keeps it.
    QTest::newRow("sms keeps the plus sign as typed") << person("+44 20 7946 0958", "") << Region()
                                                      << QStringList { "messages sms:+442079460958?body=Hi 0",
                                                             "whatsApp https://wa.me/442079460958?text=Hi 0",
                                                             "signal https://signal.me/#p/+442079460958 1" };
    // A lone plus passes the digit filter, so the text message route exists, but it has no digits
    // for an international number and gives no other route.
    QTest::newRow("a single plus sign")
        << person("+", "") << Region("US") << QStringList { "messages sms:+?body=Hi 0" };
    QTest::newRow("punctuation and letters only")
        << person("(n/a) - -", "") << Region("US") << QStringList {};
    // The address is trimmed before it enters the link, and the subject is escaped so that its
    // space cannot break the query.
    QTest::newRow("e-mail only") << person("", " ada@example.com ") << Region("US")
                                 << QStringList {
                                        "email mailto:ada@example.com?subject=Checking%20in&body=Hi 0"
                                    };
    QTest::newRow("invalid e-mail") << person("", "ada@example") << Region("US") << QStringList {};
    QTest::newRow("linkedIn only") << person("", "", { "https://www.linkedin.com/in/ada" }) << Region("US")
                                   << QStringList { "linkedIn https://www.linkedin.com/in/ada 1" };
    // The host test fails here because the text has no scheme. The next row has the right host,
    // yet ftp is refused as well.
    QTest::newRow("linkedIn without a scheme")
        << person("", "", { "linkedin.com/in/ada" }) << Region("US") << QStringList {};
    QTest::newRow("linkedIn on another scheme")
        << person("", "", { "ftp://linkedin.com/in/ada" }) << Region("US") << QStringList {};
    QTest::newRow("linkedIn subdomain") << person("", "", { "https://de.linkedin.com/in/ada" }) << Region()
                                        << QStringList { "linkedIn https://de.linkedin.com/in/ada 1" };
    QTest::newRow("other profile links give nothing")
        << person("", "", { "https://x.com/ada", "https://github.com/ada" }) << Region() << QStringList {};
    // Routes come out as messages, e-mail, LinkedIn, WhatsApp, Signal, whatever the order of the
    // contact's fields. This differs from the order of allChannels, where LinkedIn is last. The
    // plus sign makes the GB region irrelevant, and the x.com link is skipped.
    QTest::newRow("everything, in the fixed order")
        << person(
               "+1 415 555 0132", "ada@example.com", { "https://x.com/ada", "https://linkedin.com/in/ada" })
        << Region("GB")
        << QStringList { "messages sms:+14155550132?body=Hi 0",
               "email mailto:ada@example.com?subject=Checking%20in&body=Hi 0",
               "linkedIn https://linkedin.com/in/ada 1", "whatsApp https://wa.me/14155550132?text=Hi 0",
               "signal https://signal.me/#p/+14155550132 1" };
}

void TestSendRoute::routesPerPerson()
{
    QFETCH(Contact, contact);
    QFETCH(Region, region);
    QFETCH(QStringList, expected);

    QStringList actual;
    // Each route is flattened to one line in the form of the expected rows. The bool goes through
    // QString::number as an integer and so prints as 0 or 1.
    for (const SendRoute &route :
        SendRoute::routes(contact, QStringLiteral("Hi"), QStringLiteral("Checking in"), region))
        actual.append(SendRoute::storedValue(route.channel) + u' ' + linkText(route) + u' '
            + QString::number(route.copyFirst));
    QCOMPARE(actual, expected);
}

void TestSendRoute::bodyNeverBreaksTheLinksQuery()
{
    // The body holds the marks that could end or split a query, &, ?, #, + and =, along with a
    // line break and an emoji.
    const QString body = QStringLiteral("Fish & chips? #1 + 2 = 3\nsee you \U0001F44B");
    const QString escapedBody
        = QStringLiteral("Fish%20%26%20chips%3F%20%231%20%2B%202%20%3D%203%0Asee%20you%20%F0%9F%91%8B");
    const auto routes = SendRoute::routes(
        person("+14155550132", "ada@example.com"), body, QStringLiteral("A & B"), Region());
    // A contact with no LinkedIn link gives four routes. The size is compared first because a
    // failed QCOMPARE returns from the test, which keeps the indexes below within range.
    QCOMPARE(routes.size(), 4);
    QCOMPARE(linkText(routes[0]), QStringLiteral("sms:+14155550132?body=") + escapedBody);
    QCOMPARE(linkText(routes[1]),
        QStringLiteral("mailto:ada@example.com?subject=A%20%26%20B&body=") + escapedBody);
    QCOMPARE(linkText(routes[2]), QStringLiteral("https://wa.me/14155550132?text=") + escapedBody);
    // Decoding the query gives back both texts exactly. The & between subject and body is the
    // link's own separator, while the others came from the texts.
    QCOMPARE(routes[1].url.query(QUrl::FullyDecoded),
        QStringLiteral("subject=A & B&body=Fish & chips? #1 + 2 = 3\nsee you \U0001F44B"));
    // Signal's link never carries the line.
    QCOMPARE(linkText(routes[3]), QStringLiteral("https://signal.me/#p/+14155550132"));
}

void TestSendRoute::smsBodyHoldsOnlyUnreservedCharacters_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("smsBody");
    QTest::addColumn<QString>("mailBody");

    // A text message link's body allows only unreserved characters; the other links keep the marks.
    QTest::newRow("marks") << "Hey Ana! It's (finally) *done*"
                           << "Hey%20Ana%21%20It%27s%20%28finally%29%20%2Adone%2A"
                           << "Hey%20Ana!%20It's%20(finally)%20*done*";
    // Letters, hyphen, underscore, full stop and tilde need no escape under either rule, so both
    // links carry the same text.
    QTest::newRow("unreserved stay") << "a-b_c.d~e"
                                     << "a-b_c.d~e"
                                     << "a-b_c.d~e";
}

void TestSendRoute::smsBodyHoldsOnlyUnreservedCharacters()
{
    QFETCH(QString, body);
    QFETCH(QString, smsBody);
    QFETCH(QString, mailBody);
    const auto routes
        = SendRoute::routes(person("+14155550132", "ada@example.com"), body, QStringLiteral("Hi"), Region());
    QCOMPARE(routes.size(), 4);
    QCOMPARE(linkText(routes[0]), QStringLiteral("sms:+14155550132?body=") + smsBody);
    // The stricter escaping changes only how the link is written; decoded, the body is the
    // original text again.
    QCOMPARE(routes[0].url.query(QUrl::FullyDecoded), QStringLiteral("body=") + body);
    QCOMPARE(linkText(routes[1]), QStringLiteral("mailto:ada@example.com?subject=Hi&body=") + mailBody);
}

void TestSendRoute::anAddressIsEscapedInItsLink()
{
    // A plus sign stays a plus sign for every mail program: it goes in escaped, the "@" as it is.
    const auto routes = SendRoute::routes(
        person(QString(), " ada+news@example.com "), QStringLiteral("Hi"), QStringLiteral("Hi"), Region());
    QCOMPARE(routes.size(), 1);
    QCOMPARE(linkText(routes[0]), QStringLiteral("mailto:ada%2Bnews@example.com?subject=Hi&body=Hi"));
    // Decoding the path gives the real address back, without the spaces around the input.
    QCOMPARE(routes[0].url.path(QUrl::FullyDecoded), QStringLiteral("ada+news@example.com"));
    // Apart from the plus sign, the marks that are common in addresses, including the apostrophe
    // and the @, stay readable.
    QCOMPARE(SendRoute::escapedAddress(QStringLiteral("o'neil.x_y-z@mail.example.org")),
        QStringLiteral("o'neil.x_y-z@mail.example.org"));
}

void TestSendRoute::onlyTheFirstLinkedInLinkIsUsed()
{
    // Both links would qualify, so the contact's own order decides and the second is ignored. The
    // body and subject can be empty because a LinkedIn link carries neither.
    const auto routes = SendRoute::routes(
        person("", "", { "https://linkedin.com/in/first", "https://linkedin.com/in/second" }), {}, {},
        Region());
    QCOMPARE(routes.size(), 1);
    QCOMPARE(linkText(routes.first()), QStringLiteral("https://linkedin.com/in/first"));
}

void TestSendRoute::channelTexts_data()
{
    QTest::addColumn<Channel>("channel");
    QTest::addColumn<QStringList>("texts"); // label, app name, symbol, button title for "Ada", help
    QTest::addColumn<Interaction::Kind>("touchKind");

    // Text messages and e-mail go to the program this desktop opens their links with; with none
    // named, the texts say what the line is instead of naming another system's apps.
    QTest::newRow("messages") << Channel::messages
                              << QStringList { "Text Message", "a text message", "message", "Text Ada",
                                     "Opens a text message with a check-in written — you press Send" }
                              << Interaction::Kind::text;
    // The test looks for the ending ", named" in the row's tag to decide whether to install
    // handler names, so the tag is part of the input here. Changing that ending would make the row
    // expect names that are not installed.
    QTest::newRow("messages, named") << Channel::messages
                                     << QStringList { "Open in KDE Connect", "KDE Connect", "message",
                                            "Text Ada",
                                            "Opens KDE Connect with a check-in written — you press Send" }
                                     << Interaction::Kind::text;
    QTest::newRow("email") << Channel::email
                           << QStringList { "Email", "an e-mail", "envelope", "Email Ada",
                                  "Opens an e-mail with a check-in written — you press Send" }
                           << Interaction::Kind::email;
    QTest::newRow("email, named") << Channel::email
                                  << QStringList { "Email", "Thunderbird", "envelope", "Email Ada",
                                         "Opens Thunderbird with a check-in written — you press Send" }
                                  << Interaction::Kind::email;
    // WhatsApp, Signal and LinkedIn are named in the texts without any installed handler, as these
    // rows run with none. WhatsApp's link carries the message, so its button names the person,
    // while the two copying channels say "Copy & Open".
    QTest::newRow("whatsApp") << Channel::whatsApp
                              << QStringList { "WhatsApp", "WhatsApp", "bubble.left.and.bubble.right",
                                     "WhatsApp Ada",
                                     "Opens WhatsApp with a check-in written — you press Send" }
                              << Interaction::Kind::text;
    QTest::newRow("signal") << Channel::signal
                            << QStringList { "Signal", "Signal", "lock.shield", "Copy & Open Signal",
                                   "Copies a check-in and opens Signal — paste it there and press Send" }
                            << Interaction::Kind::text;
    // LinkedIn is recorded as "other", although a message is sent; WhatsApp and Signal count as
    // text.
    QTest::newRow("linkedIn") << Channel::linkedIn
                              << QStringList { "LinkedIn", "LinkedIn", "briefcase", "Copy & Open LinkedIn",
                                     "Copies a check-in and opens LinkedIn — paste it there and press Send" }
                              << Interaction::Kind::other;
}

void TestSendRoute::channelTexts()
{
    QFETCH(Channel, channel);
    QFETCH(QStringList, texts);
    QFETCH(Interaction::Kind, touchKind);
    if (QString::fromLatin1(QTest::currentDataTag()).endsWith(QLatin1String(", named"))) {
        // Names are looked up by URL scheme, so "sms" serves the messages channel and "mailto"
        // serves e-mail.
        HandlerNames::install(std::make_shared<FixedHandlerNames>(
            QHash<QString, QString> { { QStringLiteral("sms"), QStringLiteral("KDE Connect") },
                { QStringLiteral("mailto"), QStringLiteral("Thunderbird") } }));
    }
    // The installed names are shared by the whole program. The guard clears them when the function
    // ends, even when a failed QCOMPARE returns early, so the next row starts with none.
    const auto forget = qScopeGuard([] { HandlerNames::install(nullptr); });
    // The order of this list must match the texts column: label, app name, symbol, button title,
    // help.
    const QStringList actual
        = { SendRoute::label(channel), SendRoute::appName(channel), SendRoute::symbol(channel),
              SendRoute::actionTitle(channel, QStringLiteral("Ada")), SendRoute::help(channel) };
    QCOMPARE(actual, texts);
    QCOMPARE(SendRoute::touchKind(channel), touchKind);
}

void TestSendRoute::copiedNote_data()
{
    QTest::addColumn<Channel>("channel");
    QTest::addColumn<bool>("copyFirst");
    QTest::addColumn<QString>("expected"); // empty: none

    // Links that carry the message have nothing to paste, so they give no note. The copying
    // channels get a note naming the app.
    QTest::newRow("messages") << Channel::messages << false << "";
    QTest::newRow("email") << Channel::email << false << "";
    QTest::newRow("whatsApp") << Channel::whatsApp << false << "";
    QTest::newRow("signal") << Channel::signal << true << "Message copied — paste it in Signal.";
    QTest::newRow("linkedIn") << Channel::linkedIn << true << "Message copied — paste it in LinkedIn.";
}

void TestSendRoute::copiedNote()
{
    QFETCH(Channel, channel);
    QFETCH(bool, copyFirst);
    QFETCH(QString, expected);
    // The URL is only a filler, unrelated to the channel; the expected note names the channel's
    // app and not the address.
    const SendRoute route { channel, QUrl(QStringLiteral("https://example.com")), copyFirst };
    QCOMPARE(route.copiedNote().value_or(QString()), expected);
}

void TestSendRoute::channelStoredValues()
{
    QStringList raw;
    // Each channel is written as text and read back, which must give the same channel. The list
    // below then fixes both the exact spelling and the order.
    for (const Channel channel : SendRoute::allChannels()) {
        raw.append(SendRoute::storedValue(channel));
        QCOMPARE(SendRoute::channelFromStoredValue(raw.last()), channel);
    }
    QCOMPARE(raw, (QStringList { "messages", "email", "whatsApp", "signal", "linkedIn" }));
    // Reading is exact: a different letter case gives no channel, and neither does a link scheme
    // such as "sms".
    QVERIFY(!SendRoute::channelFromStoredValue(QStringLiteral("Messages")));
    QVERIFY(!SendRoute::channelFromStoredValue(QStringLiteral("sms")));
}

void TestSendRoute::callingCodesHaveTwentyNineRows()
{
    const auto &codes = SendRoute::callingCodes();
    QCOMPARE(codes.size(), 29);
    // Codes are stored as bare digits without a plus sign, and the flag beside them says whether a
    // national number loses its leading 0: yes for AE, no for NO.
    QCOMPARE(codes.value(QStringLiteral("AE")).code, QStringLiteral("971"));
    QVERIFY(codes.value(QStringLiteral("AE")).dropsLeadingZero);
    QVERIFY(!codes.value(QStringLiteral("NO")).dropsLeadingZero);
}

// One field is changed at a time and b is reset from a in between, so each inequality can come
// from that field alone. Hashes are compared only for equal routes, since unequal ones may share a
// hash.
void TestSendRoute::equalityAndHashCoverEveryField()
{
    const SendRoute a { Channel::signal, QUrl(QStringLiteral("https://signal.me/#p/+14155550132")), true };
    SendRoute b = a;
    QCOMPARE(a, b);
    QCOMPARE(qHash(a), qHash(b));
    b.copyFirst = false;
    QVERIFY(a != b);
    b = a;
    b.channel = Channel::whatsApp;
    QVERIFY(a != b);
    b = a;
    b.url = QUrl(QStringLiteral("https://signal.me/#p/+14155550133"));
    QVERIFY(a != b);
}

VELKA_TEST_GUILESS_MAIN(TestSendRoute)
} // namespace tst_sendroute
#include "tst_sendroute.moc"
