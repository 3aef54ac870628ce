#include "aiapps/assistantmasking.h"

#include "store/contactfield.h"
#include "store/network.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace Assistant {

namespace {

const QRegularExpression &emailPattern()
{
    // Letters, marks and digits of any script before and after the at sign ("zed@exämple.de"), or a
    // quoted name before it ("zed smith"@…), the full-width and small at signs, the ideographic dots
    // that domain names read as dots, and a top-level name of letters or in its ASCII form (xn--…).
    static const QRegularExpression pattern(
        QStringLiteral(
            R"((?:["\x{201C}\x{201D}][^"\x{201C}\x{201D}\r\n]{1,64}["\x{201C}\x{201D}]|[\p{L}\p{M}\p{N}._%+\-]+)[@\x{FF20}\x{FE6B}])"
            R"((?:[\p{L}\p{M}\p{N}\-]+[.\x{3002}\x{FF0E}\x{FF61}])+)"
            R"((?:xn--[\p{L}\p{N}\-]+|[\p{L}\p{M}]{2,}))"),
        QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

// The parts of an address written out so that it doesn't read as one. The at sign, spaced out
// ("zed @ example.com"), bracketed ("ana (at) example (dot) com") or as an HTML character reference
// ("zed&#64;example.com"), may stand with dots of any of those forms; the bare words ("zed at
// example dot com") only with dots written as words too and a top-level name that is one, so that
// "meet at the cafe" or "look at this dot matrix" stay prose.
const QRegularExpression &writtenEmailPattern()
{
    static const QRegularExpression pattern = [] {
        const QString atom = QStringLiteral(R"([\p{L}\p{M}\p{N}_%+\-]+)");
        const QString label = QStringLiteral(R"([\p{L}\p{M}\p{N}\-]+)");
        const QString notInWord = QStringLiteral(R"((?<![\p{L}\p{M}\p{N}._%+\-]))");
        const QString wordEnd = QStringLiteral(R"((?![\p{L}\p{M}\p{N}]))");
        const QString writtenDot = QStringLiteral(R"((?:\s*[(\[{<]\s*(?i:dot)\s*[)\]}>]\s*|\s+(?i:dot)\s+))");
        const QString anyDot
            = QStringLiteral(R"((?:[.\x{3002}\x{FF0E}\x{FF61}]|&#0*46;|&#[xX]0*2[eE];|&period;|)")
            + writtenDot + QLatin1Char(')');
        const QString at = QStringLiteral(R"((?:\s*[@\x{FF20}\x{FE6B}]\s*|\s*[(\[{<]\s*(?i:at)\s*[)\]}>]\s*)"
                                          R"(|\s*&#0*64;\s*|\s*&#[xX]0*40;\s*|\s*&commat;\s*))");
        const QString topLevel = QStringLiteral(R"((?:xn--[\p{L}\p{N}\-]+|[\p{L}\p{M}]{2,}))");
        const QString wordTopLevel
            = QStringLiteral(R"((?i:com|net|org|edu|gov|mil|int|info|biz|io|co|me|app|dev|ai|[a-z]{2}))");
        const auto address = [&](const QString &dot, const QString &separator, const QString &last) {
            return notInWord + atom + QStringLiteral("(?:") + dot + atom + QStringLiteral(")*") + separator
                + label + QStringLiteral("(?:") + dot + label + QStringLiteral(")*") + dot + last + wordEnd;
        };
        return QRegularExpression(address(anyDot, at, topLevel) + QLatin1Char('|')
                + address(writtenDot, QStringLiteral(R"(\s+(?i:at)\s+)"), wordTopLevel),
            QRegularExpression::UseUnicodePropertiesOption);
    }();
    return pattern;
}

// A run of digits and commas that reads as an amount (12,500,000), not as a number to call.
bool isAmount(QStringView run)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^\d{1,3}(?:,\d{3})+$)"));
    return pattern.match(run).hasMatch();
}

// Digits of any script. Between them: white space and line breaks of every kind (no-break and thin
// spaces too), brackets, dots, middle dots and bullets, underscores, commas, slashes, plus signs,
// every dash (en and em dashes, the minus sign, the full-width forms), and the invisible characters
// (joiners, direction marks) and combining marks that could be slipped between digits to break a
// number up.
const QRegularExpression &phonePattern()
{
    static const QRegularExpression pattern(
        QStringLiteral(
            R"([+\x{FF0B}]?[(\x{FF08}]?\d)"
            R"([\d\s\p{Zs}\p{Pd}\p{Cf}\p{M}().\-/+_,\x{00B7}\x{2022}\x{2027}\x{2219}\x{22C5}\x{30FB}\x{FF65})"
            R"(\x{2212}\x{FF08}\x{FF09}\x{FF0E}\x{FF0F}\x{FF0B}\x{2044}\x{2215}]{5,})"
            R"(\d)"),
        QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

// A run of text without spaces that holds percent-encoded bytes: a link's query or path, or a text
// copied out of one.
const QRegularExpression &percentEncodedRun()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(\S*%[0-9A-Fa-f]{2}\S*)"), QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

// A day as Velka writes it on its pages (2025-03-14).
const QRegularExpression &dayDatePattern()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"((?<![0-9])([0-9]{4})-([0-9]{2})-([0-9]{2})(?![0-9]))"));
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

QString phonesOut(QStringView text)
{
    QString result;
    qsizetype copied = 0;
    QRegularExpressionMatchIterator matches = phonePattern().globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        if (numberCount(match.capturedView()) < 7 || isAmount(match.capturedView()))
            continue;
        result += text.mid(copied, match.capturedStart() - copied);
        result += QStringLiteral("[phone]");
        copied = match.capturedEnd();
    }
    result += text.mid(copied);
    return result;
}

// The same, with every day written as Velka writes days kept: the parts between the days are masked
// each on its own.
QString phonesOutKeepingDays(const QString &text)
{
    QString result;
    qsizetype copied = 0;
    QRegularExpressionMatchIterator days = dayDatePattern().globalMatch(text);
    while (days.hasNext()) {
        const QRegularExpressionMatch day = days.next();
        if (!QDate(day.captured(1).toInt(), day.captured(2).toInt(), day.captured(3).toInt()).isValid())
            continue;
        result += phonesOut(QStringView(text).mid(copied, day.capturedStart() - copied));
        result += day.capturedView();
        copied = day.capturedEnd();
    }
    result += phonesOut(QStringView(text).mid(copied));
    return result;
}

QString detailsOut(const QString &text, bool keepDays)
{
    QString emailsOut = text;
    emailsOut.replace(emailPattern(), QStringLiteral("[email]"));
    emailsOut.replace(writtenEmailPattern(), QStringLiteral("[email]"));
    return keepDays ? phonesOutKeepingDays(emailsOut) : phonesOut(emailsOut);
}

// Percent-encoded bytes are read as what they stand for ("zed%40example.com" is an address, and one
// encoded twice is read twice); a run that then holds a detail is given back read and masked.
QString encodedDetailsOut(const QString &text, bool keepDays)
{
    if (!text.contains(QLatin1Char('%')))
        return text;
    QString result;
    qsizetype copied = 0;
    QRegularExpressionMatchIterator runs = percentEncodedRun().globalMatch(text);
    while (runs.hasNext()) {
        const QRegularExpressionMatch run = runs.next();
        QString decoded = run.captured();
        for (int round = 0; round < 4; ++round) {
            const QString once = QUrl::fromPercentEncoding(decoded.toUtf8());
            if (once == decoded)
                break;
            decoded = once;
        }
        const QString masked = detailsOut(decoded, keepDays);
        if (masked == decoded)
            continue;
        result += QStringView(text).mid(copied, run.capturedStart() - copied);
        result += masked;
        copied = run.capturedEnd();
    }
    result += QStringView(text).mid(copied);
    return result;
}

QString redacted(const QString &text, bool keepDays)
{
    if (text.isEmpty())
        return text;
    return detailsOut(encodedDetailsOut(text, keepDays), keepDays);
}

// A text's words as the search compares them: runs of letters and digits of any script, with letter
// case and accents folded away as the full-text index folds them, so "exämple" is the word
// "example".
QStringList foldedWords(const QString &text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QStringList words;
    QString word;
    const auto finish = [&] {
        if (!word.isEmpty())
            words.append(word.toCaseFolded());
        word.clear();
    };
    for (const char32_t c : decomposed.toUcs4()) {
        const QChar::Category category = QChar::category(c);
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
            || category == QChar::Mark_Enclosing)
            continue;
        if (QChar::isLetterOrNumber(c))
            word += QString::fromUcs4(&c, 1);
        else
            finish();
    }
    finish();
    return words;
}

bool everyTermBeginsAWord(const QStringList &terms, const QStringList &words)
{
    for (const QString &term : terms) {
        if (std::none_of(
                words.cbegin(), words.cend(), [&](const QString &word) { return word.startsWith(term); }))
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
    return redacted(text, false);
}

QString maskText(const QString &text)
{
    return redacted(text, true);
}

QJsonValue maskJson(const QJsonValue &value)
{
    if (value.isString())
        return maskText(value.toString());
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue &item : value.toArray())
            out.append(maskJson(item));
        return out;
    }
    if (value.isObject()) {
        QJsonObject out;
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            out.insert(it.key(), maskJson(it.value()));
        return out;
    }
    return value;
}

bool mayHoldDetail(const QString &text, qsizetype &digits)
{
    // Every detail holds an at sign of some form, a character reference, a percent sign, the word
    // "at" or seven digits.
    return std::any_of(text.cbegin(), text.cend(), [&digits](QChar c) {
        return c == u'@' || c == u'\uFF20' || c == u'\uFE6B' || c == u'%' || c == u'&'
            || (c.isDigit() && ++digits >= 7);
    }) || text.contains(QLatin1String("at"), Qt::CaseInsensitive);
}

bool holdsDetail(const QString &text)
{
    qsizetype digits = 0;
    return mayHoldDetail(text, digits) && redact(text) != text;
}

Contact masked(const Contact &contact)
{
    Contact out = contact;
    for (const ContactField &field : ContactField::all()) {
        if (!field.shownToApps)
            continue;
        if (field.text)
            out.*field.text = redact(contact.*field.text);
        else
            out.*field.list = redact(contact.*field.list);
    }
    return out;
}

bool holdsDetail(const Contact &contact)
{
    for (const ContactField &field : ContactField::all()) {
        if (!field.shownToApps)
            continue;
        if (field.text) {
            if (holdsDetail(contact.*field.text))
                return true;
        } else {
            const QStringList &texts = contact.*field.list;
            if (std::any_of(
                    texts.cbegin(), texts.cend(), [](const QString &text) { return holdsDetail(text); }))
                return true;
        }
    }
    return false;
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
    const QStringList terms = foldedWords(query);
    if (terms.isEmpty())
        return true;
    const Contact seen = masked(contact);
    QStringList own;
    for (const ContactField &field : ContactField::all()) {
        if (!field.searchedByApps)
            continue;
        if (field.text)
            own.append(seen.*field.text);
        else
            own += seen.*field.list;
    }
    if (everyTermBeginsAWord(terms, foldedWords(own.join(QLatin1Char(' ')))))
        return true;
    if (!contact.id)
        return false;
    const auto history = network.historyByContact.constFind(*contact.id);
    if (history == network.historyByContact.cend())
        return false;
    for (const Interaction &touch : *history) {
        if (everyTermBeginsAWord(terms, foldedWords(redact(touch.note))))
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
    // untranslated: link schemes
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
