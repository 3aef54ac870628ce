// The vCard reader of ContactImport: address-book exports of phones, desktop and web address books.

#include "import/contactimport.h"
#include "import/importtext.h"
#include "store/linkforms.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>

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

// A text value with its escapes undone: "\\", "\;", "\," and "\n" or "\N" (one space here, as the
// name and note fields hold one line); a backslash before any other character is dropped, since
// exporters escape more than the format asks ("\"", "\:"). A lone backslash at the end stays.
QString unescaped(QStringView value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != u'\\' || i + 1 == value.size()) {
            out.append(c);
            continue;
        }
        const QChar next = value.at(++i);
        out.append(next == u'n' || next == u'N' ? QChar(u' ') : next);
    }
    return out.trimmed();
}

// The components of a structured value (N, ORG, ADR), split at the semicolons that are not escaped,
// each with its escapes undone.
QStringList components(QStringView value)
{
    QStringList parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value.at(i) == u'\\') {
            ++i;
        } else if (value.at(i) == u';') {
            parts.append(unescaped(value.sliced(start, i - start)));
            start = i + 1;
        }
    }
    parts.append(unescaped(value.sliced(start)));
    return parts;
}

// A component that may list several values ("Philip,Paul"): those values, joined by spaces.
QString listedValues(const QString &component)
{
    return component.split(u',', Qt::SkipEmptyParts).join(u' ').simplified();
}

// The words a line's parameters give it, lower-cased: vCard 3.0 and 4.0 write "TYPE=cell,voice" or
// "TYPE=\"cell,voice\"" (and 4.0 "PREF=1"), 2.1 the bare words ("CELL;PREF").
struct Kinds
{
    QStringList types;
    // The preference, 1 most preferred; 0 when the line names none.
    int preference = 0;

    bool has(const char *type) const { return types.contains(QLatin1String(type)); }
};

Kinds kindsOf(const QStringList &parameters)
{
    Kinds kinds;
    for (const QString &parameter : parameters) {
        const qsizetype equals = parameter.indexOf(u'=');
        const QString name = (equals < 0 ? QString() : parameter.left(equals)).trimmed().toLower();
        const QString value = (equals < 0 ? parameter : parameter.mid(equals + 1)).toLower();
        if (name == QLatin1String("pref")) {
            bool ok = false;
            const int level = value.trimmed().toInt(&ok);
            kinds.preference = ok && level >= 1 ? level : 1;
            continue;
        }
        if (!name.isEmpty() && name != QLatin1String("type"))
            continue;
        for (QString type : value.split(u',', Qt::SkipEmptyParts)) {
            type.remove(u'"');
            type = type.trimmed();
            if (type == QLatin1String("pref") && kinds.preference == 0)
                kinds.preference = 1;
            else if (!type.isEmpty())
                kinds.types.append(type);
        }
    }
    return kinds;
}

// A number written as a "tel:" address (vCard 4.0): the number without the address's parameters
// (";ext=102", ";phone-context=…"), which a call or a text cannot carry.
QString telNumber(const QString &value)
{
    if (!value.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive)) // untranslated: a vCard scheme
        return value;
    const QString number = value.mid(4);
    return ContactImport::trimmedSpaces(number.left(number.indexOf(u';')));
}

// The name a card's structured name gives: given and family name, each as written (so a middle name
// or an honorific, which have their own places, never becomes part of them), unless the names hold
// where and when the person was met, as phones store them ("Lena Startup Weekend 2023" as the
// given name).
std::optional<ParsedRow> structuredRow(Contact contact, const QStringList &name)
{
    const QString family = listedValues(name.value(0));
    const QString given = listedValues(name.value(1));
    if (family.isEmpty() && given.isEmpty())
        return std::nullopt;
    const QString text = given.isEmpty() ? family : family.isEmpty() ? given : given + u' ' + family;
    ParsedRow row = ParsedRow::finished(std::move(contact), text);
    if (!row.conventionMatched && !given.isEmpty() && !family.isEmpty()) {
        row.contact.firstName = ParsedRow::withoutSymbols(given);
        row.contact.lastName = ParsedRow::withoutSymbols(family);
    }
    return row;
}

enum class Property { fn, n, tel, email, org, title, adr, note, url, socialProfile, showAs, other };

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
        { QStringLiteral("X-ABSHOWAS"), Property::showAs },
    };
    return known.value(name, Property::other);
}

std::optional<ParsedRow> cardRow(const QString &card)
{
    static const QRegularExpression groupPrefix(QStringLiteral("^[^.]+\\."));

    Contact contact = ParsedRow::emptyContact();
    QString displayName;
    QStringList structuredName;
    int phoneChoice = -1;
    int emailChoice = -1;
    bool showsAsCompany = false;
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
        QString raw = line.mid(colon + 1);
        if (isQuotedPrintable(parameters))
            raw = decodedQuotedPrintable(raw, parameters);
        // Structured values are split before their escapes are undone, so an escaped ";" stays text.
        const bool structured
            = property == Property::n || property == Property::org || property == Property::adr;
        const QStringList parts = structured ? components(raw) : QStringList();
        const QString value = structured ? parts.join(QString()) : unescaped(raw);
        if (value.isEmpty())
            continue;

        switch (property) {
        case Property::fn:
            displayName = value;
            break;
        case Property::n:
            structuredName = parts;
            break;
        case Property::tel: {
            // Of several numbers, the one marked preferred, else a cell, else the first; never a fax.
            const int rank = ContactImport::phoneRank(parameters);
            const QString number = telNumber(value);
            if (rank > phoneChoice && !number.isEmpty()) {
                contact.phone = number;
                phoneChoice = rank;
            }
            break;
        }
        case Property::email: {
            // vCard 4.0 may write the address as a "mailto:" URI (VALUE=uri).
            // untranslated: an address scheme
            static const QRegularExpression mailto(
                QStringLiteral("^mailto:"), QRegularExpression::CaseInsensitiveOption);
            const QString address = ContactImport::trimmedSpaces(QString(value).remove(mailto));
            const int rank = ContactImport::emailRank(parameters);
            if (rank > emailChoice && !address.isEmpty()) {
                contact.email = address;
                emailChoice = rank;
            }
            break;
        }
        case Property::org:
            // The organisation's name; the units after it ("Acme;Sales;EMEA") have no place here.
            contact.company = parts.first();
            break;
        case Property::title:
            contact.role = value;
            break;
        case Property::adr:
            if (contact.city.isEmpty()) {
                const QString locality = ContactImport::trimmedSpaces(parts.value(3));
                if (!locality.isEmpty())
                    contact.city = locality;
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
        case Property::showAs:
            showsAsCompany = value.compare(QLatin1String("company"), Qt::CaseInsensitive) == 0;
            break;
        case Property::other:
            break;
        }
    }

    const QString family = listedValues(structuredName.value(0));
    const QString given = listedValues(structuredName.value(1));
    const QString organisation = contact.company;
    // A company's card is named by the organisation, whole ("Acme Inc."): the card says so, or the
    // organisation is the only name it has.
    const bool company = !organisation.isEmpty()
        && (showsAsCompany
            || (family.isEmpty() && given.isEmpty()
                && (displayName.isEmpty() || displayName.simplified() == organisation.simplified())));
    if (company && (showsAsCompany || !contact.phone.isEmpty() || !contact.email.isEmpty())) {
        ParsedRow row = ParsedRow::finished(std::move(contact), QString());
        row.contact.firstName = organisation;
        row.rawName = organisation;
        return row;
    }
    // A family name alone ("van der Berg") is a last name, whatever its words.
    if (given.isEmpty() && !family.isEmpty()
        && (displayName.isEmpty() || displayName.simplified() == family.simplified())) {
        ParsedRow row = ParsedRow::finished(std::move(contact), family);
        if (!row.conventionMatched) {
            row.contact.firstName.clear();
            row.contact.lastName = ParsedRow::withoutSymbols(family);
        }
        return row;
    }
    if (!given.isEmpty() || displayName.isEmpty()) {
        if (std::optional<ParsedRow> row = structuredRow(contact, structuredName))
            return row;
    }
    // Without a structured name, the display name. Address books write honorifics, degrees and
    // suffixes after a comma ("Ana Ruiz, PhD"), so a comma never begins where the person was met;
    // and some write the family name first ("Doe, Jane").
    QString name = ContactImport::trimmedSpaces(displayName);
    if (const qsizetype comma = name.indexOf(u','); comma >= 0) {
        const QString before = ContactImport::trimmedSpaces(name.left(comma));
        const QString after = ContactImport::trimmedSpaces(name.mid(comma + 1));
        const QStringList words = after.split(u' ', Qt::SkipEmptyParts);
        const bool suffixes = std::all_of(words.cbegin(), words.cend(),
            [](const QString &word) { return ParsedRow::isNameSuffix(word) || word.contains(u','); });
        // The family name is one word or begins with a particle written in lower case ("van der").
        const QString firstWord = before.section(u' ', 0, 0);
        const bool familyFirst = !before.contains(u' ') || firstWord == firstWord.toLower();
        if (!after.isEmpty() && !suffixes && familyFirst && !after.contains(u',')) {
            ParsedRow row = ParsedRow::finished(std::move(contact), after + u' ' + before);
            if (!row.conventionMatched) {
                row.contact.firstName = ParsedRow::withoutSymbols(after);
                row.contact.lastName = ParsedRow::withoutSymbols(before);
            }
            row.rawName = name;
            return row;
        }
        name = before;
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

int phoneRank(const QStringList &parameters)
{
    const Kinds kinds = kindsOf(parameters);
    if (kinds.has("fax") || kinds.has("pager"))
        return -1;
    if (kinds.preference > 0)
        return 1000 - std::min(kinds.preference, 100);
    return kinds.has("cell") ? 1 : 0;
}

int emailRank(const QStringList &parameters)
{
    const Kinds kinds = kindsOf(parameters);
    return kinds.preference > 0 ? 1000 - std::min(kinds.preference, 100) : 0;
}

QString socialProfileLink(const QStringList &parameters, const QString &value)
{
    // untranslated: an address scheme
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

QList<ParsedRow> parseVCards(const QString &text, LeftOut *leftOut)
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
        else if (leftOut)
            ++leftOut->cards;
        at = next;
    }
    return rows;
}

} // namespace ContactImport
