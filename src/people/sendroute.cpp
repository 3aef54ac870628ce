/*
 * Works out which channels can reach a person and builds the link for each. In routes() the phone,
 * e-mail address and profile links each pass their own check, the text is percent-escaped into the
 * link, and parsedLink() drops a result that does not parse. The other functions map a channel to
 * its stored value, its touch kind and its texts, asking HandlerNames for a program name at the
 * time of the call where one is used. The stored values also feed the hashes and the way back from
 * text to channel.
 */
#include "people/sendroute.h"

#include <QLocale>

#include "people/handlernames.h"
#include "people/profilelinks.h"

#include <QChar>
#include <QCoreApplication>
#include <QRegularExpression>

namespace {

// The texts a person reads, translated under this name.
struct SendRouteTexts
{
    Q_DECLARE_TR_FUNCTIONS(SendRouteTexts)
};

// A link built from text; nothing when the text does not parse as a URL.
std::optional<QUrl> parsedLink(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    // The scheme is tested as well because a relative reference such as "a/b" is a valid URL
    // without one, and no program could be chosen to open it.
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    return url;
}

// Any character with a Unicode numeric value: decimal digits of every script, Roman numerals,
// circled and fraction numbers.
bool isNumberCodePoint(char32_t codePoint)
{
    return QChar::isNumber(codePoint);
}

// The number characters of the text, plus signs removed.
QString numberCharacters(const QString &text)
{
    QString digits;
    // Walks code points, not UTF-16 units: a digit outside the Basic Multilingual Plane takes two
    // QChars, and neither half alone counts as a number.
    for (const char32_t codePoint : text.toUcs4()) {
        if (isNumberCodePoint(codePoint))
            digits += QString::fromUcs4(&codePoint, 1);
    }
    return digits;
}

qsizetype codePointCount(const QString &text)
{
    // size() would count such a digit twice and upset the length limits in internationalNumber().
    return text.toUcs4().size();
}

// The program that opens the channel's links here, for the channels whose program varies by
// computer (text messages and e-mail); nothing when none is named.
QString handlerName(SendRoute::Channel channel)
{
    switch (channel) {
    case SendRoute::Channel::messages:
        return HandlerNames::current().name(QStringLiteral("sms"));
    case SendRoute::Channel::email:
        return HandlerNames::current().name(QStringLiteral("mailto"));
    case SendRoute::Channel::whatsApp:
    case SendRoute::Channel::signal:
    case SendRoute::Channel::linkedIn:
        break;
    }
    return {};
}

} // namespace

const QByteArray &SendRoute::queryAllowed()
{
    static const QByteArray allowed
        = QByteArrayLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.!~*'()");
    return allowed;
}

QString SendRoute::escaped(const QString &text)
{
    // toPercentEncoding keeps the ASCII letters, digits and -._~ on its own; the rest of the set
    // is passed as the characters it must also keep.
    static const QByteArray alsoKept = QByteArrayLiteral("!*'()");
    // Each UTF-8 byte gets its own escape, so "é" becomes %C3%A9, and a space becomes %20 rather
    // than a plus sign. "&", "=" and "#" are escaped too; left alone, one typed in a message would
    // end the body early or start another query item.
    const QByteArray encoded = QUrl::toPercentEncoding(text, alsoKept);
    if (encoded.isNull())
        return text;
    return QString::fromLatin1(encoded);
}

QString SendRoute::escapedSmsBody(const QString &text)
{
    // toPercentEncoding keeps exactly the unreserved characters when asked to keep nothing more.
    const QByteArray encoded = QUrl::toPercentEncoding(text);
    if (encoded.isNull())
        return text;
    return QString::fromLatin1(encoded);
}

QString SendRoute::escapedAddress(const QString &address)
{
    // Only an "@" can have produced "%40" here, since a percent sign in the address is itself
    // escaped: a typed "%40" becomes "%2540", which the replacement does not touch.
    return escaped(address).replace(QStringLiteral("%40"), QStringLiteral("@"));
}

const QHash<QString, SendRoute::CallingCode> &SendRoute::callingCodes()
{
    // The flag tells internationalNumber() whether to drop one leading zero before it puts the
    // code in front. Rows with the code 1 are answered earlier there, so their flag is not read.
    // The keys must be upper case, because the lookup upper-cases the region first.
    static const QHash<QString, CallingCode> table = {
        { QStringLiteral("US"), { QStringLiteral("1"), false } },
        { QStringLiteral("CA"), { QStringLiteral("1"), false } },
        { QStringLiteral("PR"), { QStringLiteral("1"), false } },
        { QStringLiteral("GB"), { QStringLiteral("44"), true } },
        { QStringLiteral("IE"), { QStringLiteral("353"), true } },
        { QStringLiteral("AU"), { QStringLiteral("61"), true } },
        { QStringLiteral("NZ"), { QStringLiteral("64"), true } },
        { QStringLiteral("DE"), { QStringLiteral("49"), true } },
        { QStringLiteral("FR"), { QStringLiteral("33"), true } },
        { QStringLiteral("NL"), { QStringLiteral("31"), true } },
        { QStringLiteral("BE"), { QStringLiteral("32"), true } },
        { QStringLiteral("CH"), { QStringLiteral("41"), true } },
        { QStringLiteral("AT"), { QStringLiteral("43"), true } },
        { QStringLiteral("SE"), { QStringLiteral("46"), true } },
        { QStringLiteral("FI"), { QStringLiteral("358"), true } },
        { QStringLiteral("IT"), { QStringLiteral("39"), false } },
        { QStringLiteral("ES"), { QStringLiteral("34"), false } },
        { QStringLiteral("PT"), { QStringLiteral("351"), false } },
        { QStringLiteral("DK"), { QStringLiteral("45"), false } },
        { QStringLiteral("NO"), { QStringLiteral("47"), false } },
        { QStringLiteral("IN"), { QStringLiteral("91"), true } },
        { QStringLiteral("JP"), { QStringLiteral("81"), true } },
        { QStringLiteral("KR"), { QStringLiteral("82"), true } },
        { QStringLiteral("SG"), { QStringLiteral("65"), false } },
        { QStringLiteral("MX"), { QStringLiteral("52"), false } },
        { QStringLiteral("BR"), { QStringLiteral("55"), true } },
        { QStringLiteral("ZA"), { QStringLiteral("27"), true } },
        { QStringLiteral("IL"), { QStringLiteral("972"), true } },
        { QStringLiteral("AE"), { QStringLiteral("971"), true } },
    };
    return table;
}

QString SendRoute::phoneDigits(const QString &phone)
{
    QString kept;
    for (const char32_t codePoint : phone.toUcs4()) {
        // Spaces, brackets and hyphens fall away, so "(555) 010-1234" gives "5550101234". A plus
        // is kept wherever it stands; internationalNumber() gives meaning only to a leading one
        // and loses the rest in numberCharacters().
        if (codePoint == U'+' || isNumberCodePoint(codePoint))
            kept += QString::fromUcs4(&codePoint, 1);
    }
    return kept;
}

std::optional<QString> SendRoute::internationalNumber(
    const QString &phone, const std::optional<QString> &region)
{
    // Stripping comes first so that a bracket or space before the number cannot hide a leading
    // plus or 00. "00 44 7700 900123" becomes "+447700900123" and then takes the same path as a
    // number typed with a plus.
    QString s = phoneDigits(phone);
    // An international call prefix is a plus sign.
    if (s.startsWith(QLatin1String("00")))
        s.replace(0, 2, QStringLiteral("+"));
    const QString digits = numberCharacters(s);
    const qsizetype count = codePointCount(digits);

    if (s.startsWith(u'+')) {
        // The limits count the calling code too, and fifteen digits is the most E.164 allows. The
        // region plays no part here, so a number with a plus works without one.
        if (count >= 8 && count <= 15)
            return QStringLiteral("+") + digits;
        return std::nullopt;
    }
    if (!region)
        return std::nullopt;
    // Without a plus the calling code has to come from the region. A region that has no row gives
    // nothing rather than a guess.
    const auto row = callingCodes().constFind(region->toUpper());
    if (row == callingCodes().cend())
        return std::nullopt;

    // Numbers under the code 1 have a fixed length, so the length shows whether the code is
    // already there: "5550101234" has ten digits and gains "+1", while "15550101234" has eleven,
    // starts with 1 and gains only the plus. Other lengths give nothing.
    if (row->code == QLatin1String("1")) {
        if (count == 10)
            return QStringLiteral("+1") + digits;
        if (count == 11 && digits.startsWith(u'1'))
            return QStringLiteral("+") + digits;
        return std::nullopt;
    }
    QString national = digits;
    // For GB, "07700900123" loses its zero and becomes "447700900123", twelve digits, so the
    // answer is "+447700900123". For IT the zero belongs to the number and stays: "0612345678"
    // gives "+390612345678".
    if (row->dropsLeadingZero && national.startsWith(u'0'))
        national.remove(0, 1);
    const QString number = row->code + national;
    const qsizetype length = codePointCount(number);
    // This test also catches an empty phone: only the calling code is left then, two or three
    // digits, which is too short.
    if (length >= 8 && length <= 15)
        return QStringLiteral("+") + number;
    return std::nullopt;
}

std::optional<QString> SendRoute::validEmail(const QString &email)
{
    static const QRegularExpression address(QRegularExpression::anchoredPattern(
        QStringLiteral("[A-Za-z0-9._+'-]+@[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)*\\.[A-Za-z]{2,}")));
    const QString trimmed = email.trimmed();
    if (!address.match(trimmed).hasMatch())
        return std::nullopt;
    return trimmed;
}

bool SendRoute::isLinkedIn(const QUrl &url)
{
    // Hosts are compared as the URL type holds them, lower-cased: host names are not
    // case-sensitive, so LinkedIn.com is LinkedIn's site as much as linkedin.com.
    const QString host = url.host(QUrl::FullyEncoded);
    if (host.isEmpty())
        return false;
    const QString domain = linkedInDomain();
    return host == domain || host.endsWith(u'.' + domain);
}

QList<SendRoute> SendRoute::routes(
    const Contact &person, const QString &body, const QString &subject, const std::optional<QString> &region)
{
    // A channel whose value is absent or fails its check is left out, so the list can be empty.
    // The blocks below run in the order the list promises; moving one changes the order callers
    // get.
    QList<SendRoute> list;

    // A text message takes the number as written, without internationalNumber(), so a local number
    // still gets this route when the region is unknown.
    const QString digits = phoneDigits(person.phone);
    if (!digits.isEmpty()) {
        // The standard form of a text-message link: the number, then the body as a query.
        // untranslated: a link
        if (const auto url
            = parsedLink(QStringLiteral("sms:") + digits + QStringLiteral("?body=") + escapedSmsBody(body)))
            list.append({ Channel::messages, *url, false });
    }

    if (const auto address = validEmail(person.email)) {
        // untranslated: a link
        const QString text = QStringLiteral("mailto:") + escapedAddress(*address)
            + QStringLiteral("?subject=") + escaped(subject) + QStringLiteral("&body=") + escaped(body);
        if (const auto url = parsedLink(text))
            list.append({ Channel::email, *url, false });
    }

    for (const QString &link : person.links) {
        const auto web = ProfileLink::webURL(link);
        // The first LinkedIn link wins, and the break keeps the list to one route for this
        // channel. The link opens a profile and has no place for the text, hence copyFirst.
        if (web && isLinkedIn(*web)) {
            list.append({ Channel::linkedIn, *web, true });
            break;
        }
    }

    // Both routes below need the full international number. A local number with no known region
    // therefore gives neither, though the text message route above may still be there.
    if (const auto number = internationalNumber(person.phone, region)) {
        // mid(1) takes off the plus, as the WhatsApp link wants bare digits: "+447700900123" goes
        // in as "447700900123". The Signal link below keeps the plus and carries no body, so its
        // route is copy-first.
        const QString whatsApp = QStringLiteral("https://") + whatsAppHost() + u'/' + number->mid(1)
            + QStringLiteral("?text=") + escaped(body);
        if (const auto url = parsedLink(whatsApp))
            list.append({ Channel::whatsApp, *url, false });
        const QString signal = QStringLiteral("https://") + signalHost() + QStringLiteral("/#p/") + *number;
        if (const auto url = parsedLink(signal))
            list.append({ Channel::signal, *url, true });
    }
    return list;
}

std::optional<QString> SendRoute::copiedNote() const
{
    if (!copyFirst)
        return std::nullopt;
    return SendRouteTexts::tr("Message copied — paste it in %1.").arg(label(channel));
}

QString SendRoute::storedValue(Channel channel)
{
    // channelFromStoredValue() compares against these strings, so each must be unique and stay as
    // it is: a value saved under an old spelling would no longer find its channel.
    switch (channel) {
    case Channel::messages:
        return QStringLiteral("messages");
    case Channel::email:
        return QStringLiteral("email");
    case Channel::whatsApp:
        return QStringLiteral("whatsApp");
    case Channel::signal:
        return QStringLiteral("signal");
    case Channel::linkedIn:
        return QStringLiteral("linkedIn");
    }
    return {};
}

const QList<SendRoute::Channel> &SendRoute::allChannels()
{
    // channelFromStoredValue() searches this list, so a new channel has to be added here as well
    // as in storedValue(), or it cannot be read back.
    static const QList<Channel> channels
        = { Channel::messages, Channel::email, Channel::whatsApp, Channel::signal, Channel::linkedIn };
    return channels;
}

std::optional<SendRoute::Channel> SendRoute::channelFromStoredValue(const QString &storedValue)
{
    for (const Channel channel : allChannels()) {
        // The comparison is exact and case-sensitive: "whatsapp" finds nothing, and neither does
        // an unknown or empty value.
        if (SendRoute::storedValue(channel) == storedValue)
            return channel;
    }
    return std::nullopt;
}

Interaction::Kind SendRoute::touchKind(Channel channel)
{
    // WhatsApp and Signal count as texts, the same as text messages. LinkedIn has no kind of its
    // own and goes under other.
    switch (channel) {
    case Channel::messages:
    case Channel::whatsApp:
    case Channel::signal:
        return Interaction::Kind::text;
    case Channel::email:
        return Interaction::Kind::email;
    case Channel::linkedIn:
        return Interaction::Kind::other;
    }
    return Interaction::Kind::other;
}

QString SendRoute::label(Channel channel)
{
    switch (channel) {
    case Channel::messages: {
        // Only text messages name their program here; e-mail keeps a fixed label, although
        // appName() does ask for its program.
        const QString program = handlerName(channel);
        return program.isEmpty() ? SendRouteTexts::tr("Text Message")
                                 : SendRouteTexts::tr("Open in %1").arg(program);
    }
    case Channel::email:
        return SendRouteTexts::tr("Email");
    case Channel::whatsApp:
        return QStringLiteral("WhatsApp");
    case Channel::signal:
        return QStringLiteral("Signal"); // untranslated: a name
    case Channel::linkedIn:
        return QStringLiteral("LinkedIn");
    }
    return {};
}

QString SendRoute::appName(Channel channel)
{
    switch (channel) {
    case Channel::messages: {
        const QString program = handlerName(channel);
        // The fallback carries its article because it stands inside a sentence: help() then reads
        // "Opens a text message with a check-in written".
        return program.isEmpty() ? SendRouteTexts::tr("a text message") : program;
    }
    case Channel::email: {
        const QString program = handlerName(channel);
        return program.isEmpty() ? SendRouteTexts::tr("an e-mail") : program;
    }
    case Channel::whatsApp:
        return QStringLiteral("WhatsApp");
    case Channel::signal:
        return QStringLiteral("Signal"); // untranslated: a name
    case Channel::linkedIn:
        return QStringLiteral("LinkedIn");
    }
    return {};
}

QString SendRoute::symbol(Channel channel)
{
    switch (channel) {
    case Channel::messages:
        return QStringLiteral("message");
    case Channel::email:
        return QStringLiteral("envelope");
    case Channel::whatsApp:
        return QStringLiteral("bubble.left.and.bubble.right");
    case Channel::signal:
        return QStringLiteral("lock.shield");
    case Channel::linkedIn:
        return QStringLiteral("briefcase");
    }
    return {};
}

QString SendRoute::actionTitle(Channel channel, const QString &name)
{
    switch (channel) {
    case Channel::messages:
        return SendRouteTexts::tr("Text %1").arg(name);
    case Channel::email:
        return SendRouteTexts::tr("Email %1").arg(name);
    case Channel::whatsApp:
        return SendRouteTexts::tr("WhatsApp %1").arg(name);
    case Channel::signal:
        return SendRouteTexts::tr("Copy & Open Signal");
    case Channel::linkedIn:
        return SendRouteTexts::tr("Copy & Open LinkedIn");
    }
    return {};
}

QString SendRoute::help(Channel channel)
{
    // The wording follows copyFirst in routes(): the channels whose link carries the text say it
    // is written, and the other two tell the reader to paste. A channel that changes sides needs
    // both places changed.
    switch (channel) {
    case Channel::messages:
    case Channel::email:
        return SendRouteTexts::tr("Opens %1 with a check-in written — you press Send").arg(appName(channel));
    case Channel::whatsApp:
        return SendRouteTexts::tr("Opens WhatsApp with a check-in written — you press Send");
    case Channel::signal:
        return SendRouteTexts::tr("Copies a check-in and opens Signal — paste it there and press Send");
    case Channel::linkedIn:
        return SendRouteTexts::tr("Copies a check-in and opens LinkedIn — paste it there and press Send");
    }
    return {};
}

QString SendRoute::whatsAppHost()
{
    return QStringLiteral("wa.me");
}

QString SendRoute::signalHost()
{
    return QStringLiteral("signal.me");
}

QString SendRoute::linkedInDomain()
{
    return QStringLiteral("linkedin.com");
}

size_t qHash(SendRoute::Channel channel, size_t seed)
{
    return qHash(SendRoute::storedValue(channel), seed);
}

size_t qHash(const SendRoute &route, size_t seed)
{
    // These are the same three members the defaulted comparison reads, so equal routes hash alike,
    // as QSet and QHash require.
    return qHashMulti(seed, SendRoute::storedValue(route.channel), route.url, route.copyFirst);
}

std::optional<QString> SendRoute::localeRegion()
{
    const QLocale::Territory territory = QLocale::system().territory();
    // A system locale without a territory gives no region, and then only numbers with a plus or 00
    // can be made international.
    if (territory == QLocale::AnyTerritory)
        return std::nullopt;
    const QString code = QLocale::territoryToCode(territory);
    if (code.isEmpty())
        return std::nullopt;
    return code;
}
