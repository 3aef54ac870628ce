#include "aiapps/assistantmasking.h"

#include "store/network.h"
#include "store/peoplesearch.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace Assistant {

namespace {

const QRegularExpression &emailPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"([A-Za-z0-9._%+\-]+@[A-Za-z0-9.\-]+\.[A-Za-z]{2,})"),
        QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

// Digits and white space in the Unicode sense, so a number in another script's digits, or one broken
// over a line, is caught too.
const QRegularExpression &phonePattern()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(\+?\(?\d[\d\s().\-]{5,}\d)"), QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

qsizetype numberCount(QStringView text)
{
    qsizetype count = 0;
    for (const char32_t codePoint : text.toUcs4()) {
        if (QChar::isDigit(codePoint))
            ++count;
    }
    return count;
}

// The query's words split as the people search splits them, lower-cased, and
// only those of ASCII letters and digits: the masked details (addresses and
// numbers) are made of nothing else.
QList<QByteArray> asciiTerms(const QString &query)
{
    QList<QByteArray> terms;
    QByteArray current;
    bool plain = true;
    const auto finish = [&] {
        if (!current.isEmpty() && plain)
            terms.append(current);
        current.clear();
        plain = true;
    };
    for (const QChar ch : query) {
        const char16_t unit = ch.unicode();
        if (unit >= 0x80) {
            current.append('?');
            plain = false;
        } else if ((unit >= u'a' && unit <= u'z') || (unit >= u'0' && unit <= u'9')) {
            current.append(char(unit));
        } else if (unit >= u'A' && unit <= u'Z') {
            current.append(char(unit - u'A' + u'a'));
        } else {
            finish();
        }
    }
    finish();
    return terms;
}

bool everyTermBeginsAWord(const QList<QByteArray> &terms, const QList<QByteArray> &words)
{
    for (const QByteArray &term : terms) {
        if (std::none_of(
                words.cbegin(), words.cend(), [&](const QByteArray &word) { return word.startsWith(term); }))
            return false;
    }
    return true;
}

bool isMessagingHost(QString host)
{
    // "wa.me." names the same host as "wa.me".
    while (host.endsWith(QLatin1Char('.')))
        host.chop(1);
    for (const QString &messaging : messagingHosts()) {
        if (host == messaging || host.endsWith(QLatin1Char('.') + messaging))
            return true;
    }
    return false;
}

} // namespace

QString redact(const QString &text)
{
    if (text.isEmpty())
        return text;
    QString emailsOut = text;
    emailsOut.replace(emailPattern(), QStringLiteral("[email]"));

    QString result;
    qsizetype copied = 0;
    QRegularExpressionMatchIterator matches = phonePattern().globalMatch(emailsOut);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        if (numberCount(match.capturedView()) < 7)
            continue;
        result += QStringView(emailsOut).mid(copied, match.capturedStart() - copied);
        result += QStringLiteral("[phone]");
        copied = match.capturedEnd();
    }
    result += QStringView(emailsOut).mid(copied);
    return result;
}

Contact masked(const Contact &contact)
{
    Contact out = contact;
    out.notes = redact(contact.notes);
    out.metEvent = redact(contact.metEvent);
    out.metContext = redact(contact.metContext);
    return out;
}

QHash<qint64, QString> masked(const QHash<qint64, QString> &conversations)
{
    QHash<qint64, QString> out;
    out.reserve(conversations.size());
    for (auto it = conversations.cbegin(); it != conversations.cend(); ++it)
        out.insert(it.key(), redact(it.value()));
    return out;
}

bool foundInMaskedText(const QString &query, const Contact &contact, const Network &network)
{
    const QList<QByteArray> terms = asciiTerms(query);
    if (terms.isEmpty())
        return true;
    const Contact seen = masked(contact);
    QStringList own { seen.firstName, seen.lastName, seen.company, seen.role, seen.city, seen.metEvent,
        seen.metContext, seen.notes };
    own += seen.tags;
    own += seen.circles;
    if (everyTermBeginsAWord(terms, ::PeopleSearch::words(own.join(QLatin1Char(' ')))))
        return true;
    if (!contact.id)
        return false;
    const auto history = network.historyByContact.constFind(*contact.id);
    if (history == network.historyByContact.cend())
        return false;
    for (const Interaction &touch : *history) {
        if (everyTermBeginsAWord(terms, ::PeopleSearch::words(redact(touch.note))))
            return true;
    }
    return false;
}

QStringList redact(const QStringList &texts)
{
    QStringList result;
    result.reserve(texts.size());
    for (const QString &text : texts)
        result.append(redact(text));
    return result;
}

const QStringList &routeSchemes()
{
    // Calls, text messages and chats; facetime-audio and the calling and chat apps' own schemes are
    // routes as much as tel: is.
    static const QStringList schemes {
        QStringLiteral("tel:"),
        QStringLiteral("sms:"),
        QStringLiteral("mailto:"),
        QStringLiteral("facetime:"),
        QStringLiteral("imessage:"),
        QStringLiteral("whatsapp:"),
        QStringLiteral("sgnl:"),
        QStringLiteral("signal:"),
        QStringLiteral("facetime-audio:"),
        QStringLiteral("callto:"),
        QStringLiteral("telprompt:"),
        QStringLiteral("smsto:"),
        QStringLiteral("mms:"),
        QStringLiteral("mmsto:"),
        QStringLiteral("sip:"),
        QStringLiteral("sips:"),
        QStringLiteral("xmpp:"),
        QStringLiteral("im:"),
        QStringLiteral("skype:"),
        QStringLiteral("tg:"),
        QStringLiteral("viber:"),
        QStringLiteral("threema:"),
        QStringLiteral("fb-messenger:"),
        QStringLiteral("messenger:"),
        QStringLiteral("weixin:"),
        QStringLiteral("wechat:"),
        QStringLiteral("line:"),
        QStringLiteral("kakaotalk:"),
        QStringLiteral("msteams:"),
        QStringLiteral("zoommtg:"),
        QStringLiteral("zoomus:"),
        QStringLiteral("matrix:"),
        QStringLiteral("discord:"),
    };
    return schemes;
}

const QStringList &messagingHosts()
{
    // WhatsApp's short links and programming interface, Signal's links, Telegram's short and full
    // links, and the other chat services' links that open a conversation with one person.
    static const QStringList hosts {
        QStringLiteral("wa.me"),
        QStringLiteral("api.whatsapp.com"),
        QStringLiteral("signal.me"),
        QStringLiteral("t.me"),
        QStringLiteral("telegram.me"),
        QStringLiteral("chat.whatsapp.com"),
        QStringLiteral("signal.group"),
        QStringLiteral("telegram.dog"),
        QStringLiteral("m.me"),
        QStringLiteral("line.me"),
        QStringLiteral("viber.me"),
        QStringLiteral("threema.id"),
        QStringLiteral("matrix.to"),
    };
    return hosts;
}

bool isShareableLink(const QString &link)
{
    // Leading white space does not stop a link from opening.
    const QString lowered = link.trimmed().toLower();
    for (const QString &scheme : routeSchemes()) {
        if (lowered.startsWith(scheme))
            return false;
    }
    const QUrl url(link, QUrl::StrictMode);
    if (url.isValid() && !url.host().isEmpty())
        return !isMessagingHost(url.host(QUrl::FullyEncoded).toLower());
    // A link written without its scheme ("wa.me/15551234567") still opens a chat once a browser
    // is handed it: read it as a web address.
    if (url.scheme().isEmpty()) {
        const QUrl web(QStringLiteral("https://") + link.trimmed(), QUrl::StrictMode);
        if (web.isValid() && !web.host().isEmpty())
            return !isMessagingHost(web.host(QUrl::FullyEncoded).toLower());
    }
    return true;
}

} // namespace Assistant
