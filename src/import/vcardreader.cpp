// The vCard reader of ContactImport: address-book exports of phones, desktop and web address books.

#include "import/contactimport.h"
#include "import/importtext.h"
#include "store/linkforms.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace {

bool startsWithBlank(const QString &line)
{
    return !line.isEmpty() && (line.at(0) == u' ' || line.at(0) == u'\t');
}

// Whether a content line's parameters say its value is quoted-printable, as vCard 2.1 writes
// "ENCODING=QUOTED-PRINTABLE" or the bare "QUOTED-PRINTABLE".
bool isQuotedPrintable(const QStringList &parameters)
{
    for (const QString &parameter : parameters) {
        const QString lower = parameter.trimmed().toLower();
        if (lower == QLatin1String("quoted-printable") || lower == QLatin1String("encoding=quoted-printable"))
            return true;
    }
    return false;
}

bool headIsQuotedPrintable(const QString &line)
{
    const qsizetype colon = line.indexOf(u':');
    if (colon < 0)
        return false;
    return isQuotedPrintable(line.left(colon).split(u';').mid(1));
}

int hexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

// The bytes a quoted-printable value stands for; "=" with two hex digits is one byte, anything
// else stays as written. Characters beyond ASCII (the file was already decoded) keep their UTF-8.
QByteArray quotedPrintableBytes(const QString &value)
{
    QByteArray bytes;
    bytes.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char16_t c = value.at(i).unicode();
        if (c == u'=' && i + 2 < value.size()) {
            const int high = hexValue(value.at(i + 1).unicode());
            const int low = hexValue(value.at(i + 2).unicode());
            if (high >= 0 && low >= 0) {
                bytes.append(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        if (c < 0x80)
            bytes.append(static_cast<char>(c));
        else
            bytes.append(QString(QChar(c)).toUtf8());
    }
    return bytes;
}

// A quoted-printable value in its charset (UTF-8 when none is named or the name is unknown; bytes
// that are no UTF-8 read as Windows-1252).
QString decodedQuotedPrintable(const QString &value, const QStringList &parameters)
{
    const QByteArray bytes = quotedPrintableBytes(value);
    const QString charset = ContactImport::parameterValue(QStringLiteral("charset"), parameters);
    if (!charset.isEmpty() && charset != QLatin1String("utf-8") && charset != QLatin1String("utf8")) {
        QStringDecoder named(charset.toLatin1().constData(), QStringConverter::Flag::Stateless);
        if (named.isValid()) {
            const QString text = named.decode(bytes);
            if (!named.hasError())
                return text;
        }
    }
    return decodeImportText(bytes).value_or(QString());
}

QString unescaped(QString value)
{
    static const QRegularExpression newline(
        QStringLiteral("\\\\n"), QRegularExpression::CaseInsensitiveOption);
    value.replace(QStringLiteral("\\,"), QStringLiteral(","));
    value.replace(QStringLiteral("\\:"), QStringLiteral(":"));
    value.replace(newline, QStringLiteral(" "));
    return value.trimmed();
}

enum class Property { fn, n, tel, email, org, title, adr, note, url, socialProfile, other };

Property propertyOf(const QString &name)
{
    static const QHash<QString, Property> known {
        { QStringLiteral("FN"), Property::fn },
        { QStringLiteral("N"), Property::n },
        { QStringLiteral("TEL"), Property::tel },
        { QStringLiteral("EMAIL"), Property::email },
        { QStringLiteral("ORG"), Property::org },
        { QStringLiteral("TITLE"), Property::title },
        { QStringLiteral("ADR"), Property::adr },
        { QStringLiteral("NOTE"), Property::note },
        { QStringLiteral("URL"), Property::url },
        { QStringLiteral("X-SOCIALPROFILE"), Property::socialProfile },
    };
    return known.value(name, Property::other);
}

std::optional<ParsedRow> cardRow(const QString &card)
{
    static const QRegularExpression groupPrefix(QStringLiteral("^[^.]+\\."));

    Contact contact = ParsedRow::emptyContact();
    QString displayName;
    QString structuredName;
    for (const QString &line : ContactImport::unfoldedLines(card)) {
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0)
            continue;
        const QString head = line.left(colon);
        const QStringList headParts = head.split(u';');
        const Property property = propertyOf(QString(headParts.first()).remove(groupPrefix).toUpper());
        // Photos, sounds and keys are passed over before their (possibly very long) value is touched.
        if (property == Property::other)
            continue;
        const QStringList parameters = headParts.mid(1);
        QString value = line.mid(colon + 1);
        if (isQuotedPrintable(parameters))
            value = decodedQuotedPrintable(value, parameters);
        value = unescaped(value);
        if (value.isEmpty())
            continue;

        switch (property) {
        case Property::fn:
            displayName = value;
            break;
        case Property::n:
            structuredName = value;
            break;
        case Property::tel:
            // vCard 4.0 may write the number as a "tel:" address.
            if (contact.phone.isEmpty())
                contact.phone = value.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive)
                    ? ContactImport::trimmedSpaces(value.mid(4))
                    : value;
            break;
        case Property::email:
            if (contact.email.isEmpty())
                contact.email = value;
            break;
        case Property::org:
            // Without its trailing semicolons (empty units); inner ones stay.
            while (value.endsWith(u';'))
                value.chop(1);
            contact.company = value;
            break;
        case Property::title:
            contact.role = value;
            break;
        case Property::adr:
            if (contact.city.isEmpty()) {
                const QStringList parts = value.split(u';');
                if (parts.size() >= 4) {
                    const QString locality = ContactImport::trimmedSpaces(parts.at(3));
                    if (!locality.isEmpty())
                        contact.city = locality;
                }
            }
            break;
        case Property::note:
            contact.notes = value;
            break;
        case Property::url:
            contact.links = LinkForms::adding(value, contact.links);
            break;
        case Property::socialProfile:
            contact.links
                = LinkForms::adding(ContactImport::socialProfileLink(parameters, value), contact.links);
            break;
        case Property::other:
            break;
        }
    }

    QString name = displayName;
    if (name.isEmpty() && !structuredName.isEmpty()) {
        const QStringList parts = structuredName.split(u';');
        QStringList given;
        if (parts.size() > 1 && !parts.at(1).isEmpty())
            given.append(parts.at(1));
        if (!parts.at(0).isEmpty())
            given.append(parts.at(0));
        name = given.join(u' ');
    }
    if (name.isEmpty() && contact.phone.isEmpty() && contact.email.isEmpty())
        return std::nullopt;
    return ParsedRow::finished(std::move(contact), name);
}

} // namespace

namespace ContactImport {

const QList<std::pair<QString, QString>> &profilePrefixes()
{
    static const QList<std::pair<QString, QString>> prefixes {
        { QStringLiteral("linkedin"), QStringLiteral("https://www.linkedin.com/in/") },
        { QStringLiteral("twitter"), QStringLiteral("https://x.com/") },
        { QStringLiteral("x"), QStringLiteral("https://x.com/") },
        { QStringLiteral("instagram"), QStringLiteral("https://www.instagram.com/") },
        { QStringLiteral("github"), QStringLiteral("https://github.com/") },
        { QStringLiteral("facebook"), QStringLiteral("https://www.facebook.com/") },
        { QStringLiteral("threads"), QStringLiteral("https://www.threads.net/@") },
    };
    return prefixes;
}

QStringList unfoldedLines(const QString &card)
{
    QStringList unfolded;
    // Whether the line being built is quoted-printable, worked out once when it starts.
    bool quotedPrintable = false;
    for (const QString &line : lines(card)) {
        if (!unfolded.isEmpty() && quotedPrintable && unfolded.last().endsWith(u'=')) {
            // A quoted-printable soft line break: the value goes on in the next line as written.
            QString &last = unfolded.last();
            last.chop(1);
            last.append(line);
        } else if (!unfolded.isEmpty() && startsWithBlank(line)) {
            unfolded.last().append(QStringView(line).sliced(1));
        } else {
            unfolded.append(line);
            quotedPrintable = headIsQuotedPrintable(line);
        }
    }
    return unfolded;
}

QString parameterValue(const QString &name, const QStringList &parameters)
{
    const QString prefix = name + u'=';
    for (const QString &parameter : parameters) {
        const QString lower = parameter.toLower();
        if (lower.startsWith(prefix))
            return lower.split(u'=').value(1);
    }
    return QString();
}

QString socialProfileLink(const QStringList &parameters, const QString &value)
{
    static const QRegularExpression web(
        QStringLiteral("^https?:"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression apple(
        QStringLiteral("^x-apple:"), QRegularExpression::CaseInsensitiveOption);
    if (web.match(value).hasMatch())
        return value;
    const QString network = parameterValue(QStringLiteral("type"), parameters);
    QString address;
    for (const auto &[word, prefix] : profilePrefixes()) {
        if (word == network) {
            address = prefix;
            break;
        }
    }
    QString handle = parameterValue(QStringLiteral("x-user"), parameters);
    if (handle.isEmpty())
        handle = QString(value).remove(apple);
    if (handle.startsWith(u'@'))
        handle.remove(0, 1);
    if (address.isEmpty() || handle.isEmpty())
        return QString();
    return address + handle;
}

QList<ParsedRow> parseVCards(const QString &text)
{
    static const QString begin = QStringLiteral("BEGIN:VCARD");
    QList<ParsedRow> rows;
    qsizetype at = text.indexOf(begin, 0, Qt::CaseInsensitive);
    while (at >= 0) {
        const qsizetype start = at + begin.size();
        const qsizetype next = text.indexOf(begin, start, Qt::CaseInsensitive);
        const QString card = text.mid(start, next < 0 ? -1 : next - start);
        if (std::optional<ParsedRow> row = cardRow(card))
            rows.append(std::move(*row));
        at = next;
    }
    return rows;
}

} // namespace ContactImport
