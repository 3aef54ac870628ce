// Masking what AI apps are told: contact details in free text and links that open a call, a text
// or a chat.

#include "aiapps/assistantmasking.h"
#include "support/testmain.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

namespace tst_assistantmasking {

// Covers four functions. redact masks free text, maskText does the same for answers but keeps
// Velka's own dates, maskJson reaches every string of a JSON value, and isShareableLink tells
// which links may be passed on. Rows whose input and output are equal matter as much as the
// others: they catch a pattern that has grown too greedy.
class TestAssistantMasking : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void redact_data();
    void redact();
    void answersKeepVelkasDays_data();
    void answersKeepVelkasDays();
    void everyStringOfAnAnswer();
    void shareableLinks_data();
    void shareableLinks();
};

void TestAssistantMasking::redact_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("masked");

    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("nothing to mask") << "Met at the design meetup, likes climbing"
                                     << "Met at the design meetup, likes climbing";
    // The mask takes the whole number, with its plus sign, brackets and dash, but leaves the
    // spaces on both sides.
    QTest::newRow("phone with country code") << "Call +1 (555) 123-4567 after six"
                                             << "Call [phone] after six";
    // Digits are what counts, not characters: this has eight characters but only six digits, one
    // short of the smallest number masked below.
    QTest::newRow("six digits stay") << "Locker 12-34-56"
                                     << "Locker 12-34-56";
    // 2024-05-17 holds eight digits, so redact takes it for a phone number. maskText, tested
    // further down, is the one that spares dates. The closing full stop is not part of the match.
    QTest::newRow("dashed date becomes a phone") << "Since 2024-05-17."
                                                 << "Since [phone].";
    QTest::newRow("seven digits") << "ext 1234567"
                                  << "ext [phone]";
    QTest::newRow("dotted number") << "555.123.4567"
                                   << "[phone]";
    QTest::newRow("address") << "write ana@example.com"
                             << "write [email]";
    // The comma after the address must survive, so the match has to end at the last letter of the
    // domain.
    QTest::newRow("plus and dots before the at") << "ana.lee+crm@mail.example.co.uk,"
                                                 << "[email],";
    // A dash can join the groups of a number, as in the rows below, yet the dashes around this one
    // stay because no digit follows on their far side.
    QTest::newRow("two addresses and a phone") << "a@x.io or b.c@y.org — or 020 7946 0958 — thanks"
                                               << "[email] or [email] — or [phone] — thanks";
    // Ten digits would pass as a phone number. If phones were replaced first, the result would be
    // "[phone]@sms.example.net" and the domain would be left standing.
    QTest::newRow("digits in an address never reach the phone step") << "5551234567@sms.example.net"
                                                                     << "[email]";
    QTest::newRow("number over a line break") << "call 555 123\n4567 today"
                                              << "call [phone] today";
    // Ten Arabic-Indic digits. Matching only 0 to 9 would let this number through.
    QTest::newRow("number in other digits") << "phone ٠١٢٣٤٥٦٧٨٩"
                                            << "phone [phone]";
    QTest::newRow("wide digits") << "phone ５５５１２３４５６７"
                                 << "phone [phone]";
    QTest::newRow("address with capitals") << "ANA@EXAMPLE.COM"
                                           << "[email]";
    // One letter after the last dot is too short for a top-level name, so this doesn't count as an
    // address.
    QTest::newRow("short top-level name stays") << "me@host.c"
                                                << "me@host.c";
    QTest::newRow("a year alone stays") << "since 2019"
                                        << "since 2019";
    QTest::newRow("en dashes") << "call 212–555–0147"
                               << "call [phone]";
    QTest::newRow("em dashes and a minus sign") << "212—555−0147"
                                                << "[phone]";
    QTest::newRow("slashes") << "212/555/0147"
                             << "[phone]";
    QTest::newRow("full-width brackets and plus") << "＋1（212）555－0147"
                                                  << "[phone]";
    // A thin space, a no-break space and a narrow no-break space. They look like ordinary spaces
    // but are different characters, so each has to count as a separator.
    QTest::newRow("thin and no-break spaces") << "+44\u200920\u00A07946\u202F0958"
                                              << "[phone]";
    // A zero-width space, a word joiner and a left-to-right mark. On screen the number reads as
    // one unbroken run of ten digits.
    QTest::newRow("invisible characters between digits") << "212\u200B555\u2060\u200E0147"
                                                         << "[phone]";
    QTest::newRow("six digits with en dashes stay") << "12–34–56"
                                                    << "12–34–56";
    QTest::newRow("accented domain") << "write zed@exämple.de now"
                                     << "write [email] now";
    QTest::newRow("accented name") << "zéd.ünal@example.com"
                                   << "[email]";
    QTest::newRow("another script") << "用户@例子.广告"
                                    << "[email]";
    // The encoded top-level name "xn--p1ai" contains a digit and hyphens, so a pattern that allows
    // only letters there would miss it.
    QTest::newRow("ascii form of a domain") << "zed@example.xn--p1ai"
                                            << "[email]";
    // The full-width forms are U+FF20 for the at sign and U+FF0E for the dot.
    QTest::newRow("full-width at sign and dot") << "zed＠example．com"
                                                << "[email]";
    // %40 stands for the at sign. Each mask ends at the edge of its parameter, so "email=", the
    // ampersand and "tel=" all stay in place.
    QTest::newRow("percent-encoded address and number")
        << "https://example.com/card?email=zed%40example.com&tel=2125550147 ok"
        << "https://example.com/card?email=[email]&tel=[phone] ok";
    // Needs two rounds of decoding: %2540 becomes %40, and that becomes the at sign. After a
    // single round the text still wouldn't read as an address.
    QTest::newRow("encoded twice") << "https://example.com/c?to=zed%2540example.com"
                                   << "https://example.com/c?to=[email]";
    // Decodes to "+1 212 555 0147". The escapes themselves contain digits, so the number can't be
    // judged from the encoded text.
    QTest::newRow("encoded spaces in a number") << "tel=%2B1%20212%20555%200147"
                                                << "tel=[phone]";
    // When there is nothing to mask, the text comes back with its escapes as they were: decoding
    // serves the search and must not leak into the result.
    QTest::newRow("an encoded link without details stays") << "https://example.com/a%20b?q=caf%C3%A9"
                                                           << "https://example.com/a%20b?q=caf%C3%A9";
    // A slash may separate the groups of a number, but the ones next to "people" and "card" belong
    // to the path and stay.
    QTest::newRow("a number in a path") << "https://example.com/people/212-555-0147/card"
                                        << "https://example.com/people/[phone]/card";

    // Addresses written out so that they don't read as addresses, and numbers whose groups are kept
    // apart by other marks.
    QTest::newRow("bracketed at and dots") << "ana (at) example (dot) com, ask her"
                                           << "[email], ask her";
    QTest::newRow("square brackets in capitals") << "ANA [AT] MAIL [DOT] EXAMPLE [DOT] ORG"
                                                 << "[email]";
    // Only the address itself goes: "write" in front and "today" behind are ordinary words and
    // have to stay.
    QTest::newRow("at and dot as words") << "write zed at example dot com today"
                                         << "write [email] today";
    QTest::newRow("dots as words in the name too") << "zed dot smith at example dot co dot uk"
                                                   << "[email]";
    QTest::newRow("spaced at sign") << "zed @ example.com"
                                    << "[email]";
    QTest::newRow("bracketed at with a real dot") << "zed(at)example.com"
                                                  << "[email]";
    QTest::newRow("small at sign") << "zed\uFE6Bexample.com"
                                   << "[email]";
    // Decimal 64 and hexadecimal 40 are the same character, the at sign. The row has both forms
    // because a reader of HTML would see either as a plain address.
    QTest::newRow("character reference for the at sign") << "zed&#64;example.com or zed&#x40;example.org"
                                                         << "[email] or [email]";
    QTest::newRow("character references for both") << "zed&commat;example&period;com"
                                                   << "[email]";
    // A quoted name may contain a space. Without that rule only "smith" and what follows would be
    // at risk of matching, and "zed" would remain.
    QTest::newRow("quoted name") << "mail \"zed smith\"@example.com please"
                                 << "mail [email] please";
    QTest::newRow("underscores") << "212_555_0147"
                                 << "[phone]";
    QTest::newRow("middle dots") << "212\u00B7555\u00B70147"
                                 << "[phone]";
    QTest::newRow("bullets") << "212\u2022555\u20220147"
                             << "[phone]";
    // Compare "12,500,000" below, which stays although it has eight digits. There the groups after
    // the first have three digits each, as in an amount; here the last one has four.
    QTest::newRow("commas") << "212,555,0147"
                            << "[phone]";
    // Accents and underlines set on the digits are characters of their own, standing between one
    // digit and the next. Without them this is a number of ten digits.
    QTest::newRow("combining marks between digits") << "2\u03011\u03012 5\u03325\u03325 0147"
                                                    << "[phone]";

    // Prose that only looks like the written-out forms stays as it is.
    QTest::newRow("meeting at a cafe") << "meet at the cafe dot com"
                                       << "meet at the cafe dot com";
    // Has the same shape as "zed at example dot com", with a single word between "at" and "dot",
    // so the shape alone is not enough to mask a text.
    QTest::newRow("a dot matrix") << "look at this dot matrix printer"
                                  << "look at this dot matrix printer";
    QTest::newRow("at and a dot in separate sentences") << "Lunch at noon. Dot the i’s."
                                                        << "Lunch at noon. Dot the i’s.";
    QTest::newRow("an at sign before a time") << "drinks @ 7 at the bar"
                                              << "drinks @ 7 at the bar";
    QTest::newRow("an amount with commas") << "they raised 12,500,000 last year"
                                           << "they raised 12,500,000 last year";
    QTest::newRow("a list of small numbers") << "rooms 1, 2 and 3"
                                             << "rooms 1, 2 and 3";
}

// These rows go through maskText, not redact. The difference is the date: redact turns 2024-05-17
// into [phone], while here a real calendar day stays readable, because answers state days in that
// form.
void TestAssistantMasking::answersKeepVelkasDays_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("masked");
    QTest::newRow("a touch's day") << "2025-03-14"
                                   << "2025-03-14";
    QTest::newRow("a last touch") << "2025-03-14 (3d ago)"
                                  << "2025-03-14 (3d ago)";
    QTest::newRow("a logged touch") << "Logged a call with Ana Lee on 2025-03-14."
                                    << "Logged a call with Ana Lee on 2025-03-14.";
    // Keeping the day must not shield what comes after it: the ten digits in the same text are
    // still masked.
    QTest::newRow("a number beside a day") << "2025-03-14: call 212–555–0147"
                                           << "2025-03-14: call [phone]";
    // There is no month 13, so this isn't a day and falls back to the phone rule with its eight
    // digits. Having the shape of a date doesn't earn the exception.
    QTest::newRow("no such day") << "2025-13-14"
                                 << "[phone]";
    QTest::newRow("an address") << "on 2025-03-14 from zed@exämple.de"
                                << "on 2025-03-14 from [email]";
}

void TestAssistantMasking::answersKeepVelkasDays()
{
    QFETCH(QString, text);
    QFETCH(QString, masked);
    QCOMPARE(Assistant::maskText(text), masked);
}

void TestAssistantMasking::everyStringOfAnAnswer()
{
    // Keys and numbers stay; every string, however deep, is masked.
    const QJsonObject answer {
        { "id", 2125550147 },
        { "role", "Agent 212/555/0147" },
        { "lists", QJsonArray({ "zed@exämple.de", QJsonObject({ { "note", "212–555–0147" } }) }) },
    };
    const QJsonObject expected {
        { "id", 2125550147 },
        { "role", "Agent [phone]" },
        { "lists", QJsonArray({ "[email]", QJsonObject({ { "note", "[phone]" } }) }) },
    };
    // Comparing whole objects also catches a key that was renamed, dropped or added along the way.
    QCOMPARE(Assistant::maskJson(answer).toObject(), expected);
}

void TestAssistantMasking::redact()
{
    QFETCH(QString, text);
    QFETCH(QString, masked);
    QCOMPARE(Assistant::redact(text), masked);
}

// The answer is false only for links that open a call, a message or a chat. True doesn't promise a
// working link: plain words and the empty text are shareable too.
void TestAssistantMasking::shareableLinks_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("shareable");

    QTest::newRow("web profile") << "https://www.linkedin.com/in/ana-lee" << true;
    QTest::newRow("site") << "https://ana.dev/about" << true;
    QTest::newRow("not a link") << "ask at the front desk" << true;
    QTest::newRow("empty") << "" << true;
    QTest::newRow("tel") << "tel:+15551234567" << false;
    QTest::newRow("SMS in capitals") << "SMS:+15551234567" << false;
    QTest::newRow("mailto") << "mailto:ana@example.com" << false;
    QTest::newRow("facetime") << "facetime:ana@example.com" << false;
    QTest::newRow("imessage") << "imessage:ana@example.com" << false;
    QTest::newRow("whatsapp scheme") << "whatsapp://send?phone=15551234567" << false;
    QTest::newRow("sgnl") << "sgnl://signal.me/#p/+15551234567" << false;
    QTest::newRow("signal") << "signal:+15551234567" << false;
    QTest::newRow("whatsapp short link") << "https://wa.me/15551234567" << false;
    QTest::newRow("whatsapp interface") << "https://api.whatsapp.com/send?phone=1555" << false;
    QTest::newRow("signal link") << "https://signal.me/#eu/abc" << false;
    QTest::newRow("telegram short") << "https://t.me/analee" << false;
    QTest::newRow("telegram full") << "http://telegram.me/analee" << false;
    // Subdomains count as the messaging host itself, so the comparison has to look at the end of
    // the host name.
    QTest::newRow("subdomain of a messaging host") << "https://www.wa.me/1555" << false;
    QTest::newRow("host in capitals") << "https://T.ME/analee" << false;
    // The name ends in the letters "wa.me" but is another host. A match at the end has to begin at
    // a dot or at the start of the name.
    QTest::newRow("same letters without the dot") << "https://swa.me/x" << true;
    // Here "t.me" sits in the middle of "robot.me.example", so searching for the text anywhere in
    // the host would wrongly refuse this link.
    QTest::newRow("a host ending in t.me") << "https://robot.me.example/x" << true;
    QTest::newRow("lookalike") << "https://notwa.me/x" << true;

    // Routes the first list missed: calls and chats by other schemes and hosts, a host written with
    // its closing dot, and a chat link written without its scheme.
    QTest::newRow("facetime-audio") << "facetime-audio:ana@example.com" << false;
    QTest::newRow("callto") << "callto:+15551234567" << false;
    QTest::newRow("sip") << "sip:ana@voip.example.com" << false;
    QTest::newRow("skype") << "skype:ana.lee?call" << false;
    QTest::newRow("telegram scheme") << "tg://resolve?domain=analee" << false;
    QTest::newRow("viber") << "viber://chat?number=%2B15551234567" << false;
    QTest::newRow("smsto") << "smsto:+15551234567" << false;
    QTest::newRow("xmpp") << "xmpp:ana@jabber.example.org" << false;
    // The space in front must not keep "tel" from being recognized as the scheme.
    QTest::newRow("leading space before tel") << " tel:+15551234567" << false;
    QTest::newRow("messenger link") << "https://m.me/ana.lee" << false;
    QTest::newRow("whatsapp group") << "https://chat.whatsapp.com/AbCdEf" << false;
    // A closing dot marks a fully qualified name in DNS, so "wa.me." leads to the same host as
    // "wa.me".
    QTest::newRow("host with its closing dot") << "https://wa.me./15551234567" << false;
    // With no scheme, the part before the first slash has to be read as the host. The next row
    // shows that a missing scheme alone isn't a reason to refuse.
    QTest::newRow("without a scheme") << "wa.me/15551234567" << false;
    QTest::newRow("web address without a scheme") << "ana.dev/about" << true;
    // Begins with the letters "tel" but has no colon after them, so it has no such scheme.
    QTest::newRow("scheme that merely begins alike") << "telephone-museum.example" << true;
}

void TestAssistantMasking::shareableLinks()
{
    QFETCH(QString, link);
    QFETCH(bool, shareable);
    QCOMPARE(Assistant::isShareableLink(link), shareable);
}

VELKA_TEST_APPLESS_MAIN(TestAssistantMasking)
} // namespace tst_assistantmasking
#include "tst_assistantmasking.moc"
