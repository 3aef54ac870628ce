#include "sources/feedparser.h"

#include "sources/feedtext.h"
#include "sources/htmlentities.h"
#include "store/linkforms.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringList>
#include <QTime>
#include <QTimeZone>
#include <QXmlStreamReader>

#include <array>

namespace {

// The state of one parse, filled by the reader's events in document order.
struct FeedReader
{
    explicit FeedReader(const QUrl &base)
        : documentBase(base)
    { }

    Feeds::Parsed parsed;
    bool isFeed = false;
    std::optional<Feeds::Entry> entry;
    // An entry past the cap is still open, so what it holds is not taken for the feed's, but
    // nothing of it is collected.
    bool entryDropped = false;
    qsizetype depth = 0; // the open elements, this one included at its start and end
    // The depth of an entry's Atom source element while one is open: what it holds describes the
    // feed the entry was taken from (an aggregator's), never the entry.
    qsizetype sourceDepth = 0;
    // The depth of an Atom text construct of type xhtml while one is open: its child elements are
    // the text's markup, not the feed's, and are collected with the text as HTML.
    qsizetype xhtmlDepth = 0;
    QString text; // the character data since the last element start or end
    // The address the document came from, and the bases that xml:base attributes set on the open
    // elements (an element without one has its parent's); empty while none is in effect.
    QUrl documentBase;
    QList<QUrl> bases;

    // A link as written, made absolute against the xml:base in effect when there is one; the
    // address the document came from is applied when the feed is finished.
    QString based(const QString &link) const;
    void start(const QXmlStreamReader &xml);
    void characters(QStringView data);
    void end(const QXmlStreamReader &xml);
    // Appends to the element's text, up to its cap.
    void collect(QStringView data);
};

// Element names compare after lower-casing, exactly.
bool is(QStringView name, const char *lowered)
{
    return name.compare(QLatin1String(lowered), Qt::CaseInsensitive) == 0;
}

// Whether an HTML fragment shows no text. Most summaries show some outside their first tags, which a
// glance finds; the rest are read in full.
bool isBlank(const QString &html)
{
    bool inTag = false;
    for (const QChar c : html) {
        if (c == u'<')
            inTag = true;
        else if (c == u'>')
            inTag = false;
        else if (!inTag && !c.isSpace() && c != u'&')
            return html.contains(QLatin1String("<script"), Qt::CaseInsensitive)
                    || html.contains(QLatin1String("<style"), Qt::CaseInsensitive)
                ? Feeds::plainText(html).isEmpty()
                : false;
    }
    return Feeds::plainText(html).isEmpty();
}

QString FeedReader::based(const QString &link) const
{
    if (bases.isEmpty() || bases.last().isEmpty())
        return link;
    const QUrl relative(link.trimmed(), QUrl::StrictMode);
    if (!relative.isValid())
        return link;
    return bases.last().resolved(relative).toString(QUrl::FullyEncoded);
}

void FeedReader::start(const QXmlStreamReader &xml)
{
    const QStringView name = xml.qualifiedName();
    if (depth == 0)
        isFeed = is(name, "rss") || is(name, "feed") || is(name, "rdf:rdf") || is(name, "rdf");
    ++depth;
    // xml:base on the feed, an entry or the link itself, each relative to the one around it.
    QUrl base = bases.isEmpty() ? QUrl() : bases.last();
    const QStringView declared = xml.attributes().value(QLatin1String("xml:base"));
    if (!declared.isNull()) {
        const QUrl relative(declared.trimmed().toString(), QUrl::StrictMode);
        const QUrl outer = base.isEmpty() ? documentBase : base;
        if (relative.isValid())
            base = outer.isEmpty() ? relative : outer.resolved(relative);
    }
    bases.append(base);
    if (sourceDepth > 0)
        return;
    if (xhtmlDepth > 0) {
        collect(u"<");
        collect(name);
        collect(u">");
        return;
    }
    text.clear();
    if (entry && is(name, "source")) {
        sourceDepth = depth;
        return;
    }
    if ((is(name, "title") || is(name, "subtitle") || is(name, "summary") || is(name, "content")
            || is(name, "rights"))
        && xml.attributes().value(QLatin1String("type")) == QLatin1String("xhtml"))
        xhtmlDepth = depth;
    if (is(name, "item") || is(name, "entry")) {
        entry = Feeds::Entry();
        entryDropped = parsed.entries.size() >= Feeds::entryLimit;
    }
    if (is(name, "link") && !entryDropped) {
        const QXmlStreamAttributes attributes = xml.attributes();
        if (!attributes.hasAttribute(QStringLiteral("href")))
            return;
        if (attributes.hasAttribute(QStringLiteral("rel"))
            && !is(attributes.value(QStringLiteral("rel")), "alternate"))
            return;
        const QString href = based(attributes.value(QStringLiteral("href")).toString());
        if (!entry) {
            if (parsed.siteLink.isEmpty())
                parsed.siteLink = href;
        } else if (entry->link.isEmpty()) {
            entry->link = href;
        }
    }
}

void FeedReader::collect(QStringView data)
{
    // Hostile feeds can send megabytes in one element: only about the first 20000 characters
    // of an element's text are kept.
    if (!(entry && entryDropped) && text.size() <= Feeds::elementTextLimit - 1)
        text += data;
}

void FeedReader::characters(QStringView data)
{
    if (sourceDepth > 0)
        return;
    if (xhtmlDepth == 0) {
        collect(data);
        return;
    }
    // XHTML text is already plain: escaped as character references, which the HTML reading of
    // the text decodes once, so "&lt;b&gt;" written in the div stays the text "<b>".
    QString escaped;
    escaped.reserve(data.size());
    for (const QChar c : data) {
        if (c == u'&')
            escaped += QLatin1String("&#38;");
        else if (c == u'<')
            escaped += QLatin1String("&#60;");
        else if (c == u'>')
            escaped += QLatin1String("&#62;");
        else
            escaped += c;
    }
    collect(escaped);
}

void FeedReader::end(const QXmlStreamReader &xml)
{
    const QStringView name = xml.qualifiedName();
    if (sourceDepth > 0) {
        if (depth == sourceDepth)
            sourceDepth = 0;
        --depth;
        bases.removeLast();
        text.clear();
        return;
    }
    if (xhtmlDepth > 0 && depth > xhtmlDepth) {
        collect(u"</");
        collect(name);
        collect(u">");
        --depth;
        bases.removeLast();
        return;
    }
    xhtmlDepth = 0;
    const bool shallow = depth <= 3;
    if (is(name, "item") || is(name, "entry")) {
        if (entry && !entryDropped)
            parsed.entries.append(*entry);
        entry.reset();
        entryDropped = false;
    } else if (!entry) {
        if (is(name, "title") && shallow) {
            if (parsed.title.isEmpty())
                parsed.title = text;
        } else if (is(name, "link") && shallow) {
            if (parsed.siteLink.isEmpty() && !text.isEmpty())
                parsed.siteLink = based(text);
        }
    } else if (entryDropped) {
        // past the cap: nothing of it is kept
    } else if (is(name, "title")) {
        entry->title = text;
    } else if (is(name, "link")) {
        if (entry->link.isEmpty() && !text.isEmpty())
            entry->link = based(text);
    } else if (is(name, "guid") || is(name, "id")) {
        entry->guid = text;
    } else if (is(name, "description") || is(name, "summary") || is(name, "content")
        || is(name, "content:encoded") || is(name, "encoded")) {
        // A blank description counts as none, so the content that follows it can stand in.
        if (isBlank(entry->summary))
            entry->summary = text;
    } else if (is(name, "pubdate") || is(name, "published") || is(name, "dc:date") || is(name, "date")
        || is(name, "updated")) {
        if (!entry->published)
            entry->published = Feeds::parseDate(text);
    }
    if (depth > 0)
        --depth;
    if (!bases.isEmpty())
        bases.removeLast();
    text.clear();
}

// The encoding labels that browsers read as Windows-1252, Latin-1 and ASCII among them.
bool isWindows1252Label(const QByteArray &label)
{
    static const QList<QByteArray> labels = { "ansi_x3.4-1968", "ascii", "cp1252", "cp819", "csisolatin1",
        "ibm819", "iso-8859-1", "iso-ir-100", "iso8859-1", "iso88591", "iso_8859-1", "iso_8859-1:1987", "l1",
        "latin1", "us-ascii", "windows-1252", "x-cp1252" };
    return labels.contains(label.trimmed().toLower());
}

// A document whose declaration names Latin-1, ASCII or Windows-1252, as UTF-8 read the way browsers
// read it (as Windows-1252, so the quotes and dashes at 0x80 to 0x9F come out right); any other
// document as it is.
QByteArray asReadable(const QByteArray &data)
{
    static const QRegularExpression declaration(
        QStringLiteral("^<\\?xml[^>]*?\\bencoding\\s*=\\s*([\"'])([A-Za-z0-9._:-]+)\\1"));
    if (!data.startsWith("<?xml"))
        return data;
    const qsizetype end = data.indexOf("?>");
    const QString head = QString::fromLatin1(data.left(end < 0 ? 200 : end + 2));
    const QRegularExpressionMatch match = declaration.match(head);
    if (!match.hasMatch() || !isWindows1252Label(match.captured(2).toLatin1()))
        return data;
    QString text = Feeds::fromWindows1252(data);
    text.replace(match.capturedStart(2), match.capturedLength(2), QStringLiteral("UTF-8"));
    return text.toUtf8();
}

// The document without the white space some servers and blogging plugins send before its XML
// declaration, where XML allows none. A UTF-8 byte order mark stays in front.
QByteArray withoutLeadingSpace(const QByteArray &data)
{
    static const QByteArray bom("\xEF\xBB\xBF");
    const qsizetype from = data.startsWith(bom) ? bom.size() : 0;
    qsizetype at = from;
    while (at < data.size()
        && (data.at(at) == ' ' || data.at(at) == '\t' || data.at(at) == '\r' || data.at(at) == '\n'))
        ++at;
    if (at == from)
        return data;
    return data.left(from) + data.mid(at);
}

// Entities a document uses without declaring them, read as the HTML characters of those names.
// Each comes back as a character reference, so what it gives is one character: never markup,
// never another entity. A name HTML doesn't define is left unresolved, which the reader reports
// as the malformed document it is.
class HtmlEntityResolver : public QXmlStreamEntityResolver
{
public:
    QString resolveUndeclaredEntity(const QString &name) override
    {
        const std::optional<char32_t> character = HtmlEntities::character(name);
        if (!character)
            return {};
        return QStringLiteral("&#%1;").arg(uint(*character));
    }
};

// --- Dates ---------------------------------------------------------------------------------

struct DateFields
{
    int year = -1;
    int month = -1;
    int day = -1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    std::optional<int> offset; // seconds east of UTC
};

enum class Token {
    weekday,
    comma,
    space,
    day,
    monthName,
    year,
    hour,
    colon,
    minute,
    second,
    zone,
    dash,
    month,
    letterT
};

// A fixed-pattern reading of the whole text, field by field.
class PatternReader
{
public:
    explicit PatternReader(QStringView text)
        : m_text(text)
    { }

    bool read(std::initializer_list<Token> pattern, DateFields &fields)
    {
        m_at = 0;
        for (const Token token : pattern) {
            if (!readToken(token, fields))
                return false;
        }
        return m_at == m_text.size();
    }

private:
    bool readToken(Token token, DateFields &fields)
    {
        switch (token) {
        case Token::weekday:
            return readName(weekdays(), nullptr);
        case Token::comma:
            return literal(u',');
        case Token::space: {
            const qsizetype from = m_at;
            while (m_at < m_text.size() && (m_text.at(m_at) == u' ' || m_text.at(m_at) == u'\t'))
                ++m_at;
            return m_at > from;
        }
        case Token::day:
            return number(1, 2, fields.day);
        case Token::monthName:
            return readName(months(), &fields.month);
        case Token::year:
            return number(4, 4, fields.year);
        case Token::hour:
            return number(1, 2, fields.hour);
        case Token::minute:
            return number(2, 2, fields.minute);
        case Token::second:
            return number(2, 2, fields.second);
        case Token::month:
            return number(1, 2, fields.month);
        case Token::colon:
            return literal(u':');
        case Token::dash:
            return literal(u'-');
        case Token::letterT:
            return literal(u'T');
        case Token::zone:
            return readZone(fields);
        }
        return false;
    }

    static const std::array<const char *, 7> &weekdays()
    {
        static const std::array<const char *, 7> names
            = { "monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday" };
        return names;
    }
    static const std::array<const char *, 12> &months()
    {
        static const std::array<const char *, 12> names = { "january", "february", "march", "april", "may",
            "june", "july", "august", "september", "october", "november", "december" };
        return names;
    }

    // An English name in its three-letter or full form, in any letter case; its 1-based place.
    template <size_t N> bool readName(const std::array<const char *, N> &names, int *place)
    {
        for (size_t i = 0; i < N; ++i) {
            const QLatin1String full(names[i]);
            if (m_text.mid(m_at, full.size()).compare(full, Qt::CaseInsensitive) == 0
                && (m_at + full.size() == m_text.size() || !m_text.at(m_at + full.size()).isLetter())) {
                m_at += full.size();
            } else if (m_text.mid(m_at, 3).compare(full.left(3), Qt::CaseInsensitive) == 0
                && (m_at + 3 == m_text.size() || !m_text.at(m_at + 3).isLetter())) {
                m_at += 3;
            } else {
                continue;
            }
            if (place)
                *place = int(i) + 1;
            return true;
        }
        return false;
    }

    bool literal(QChar c)
    {
        if (m_at >= m_text.size() || m_text.at(m_at) != c)
            return false;
        ++m_at;
        return true;
    }

    bool number(int least, int most, int &value)
    {
        int digits = 0;
        int result = 0;
        while (digits < most && m_at < m_text.size() && m_text.at(m_at).unicode() >= u'0'
            && m_text.at(m_at).unicode() <= u'9') {
            result = result * 10 + (m_text.at(m_at).unicode() - u'0');
            ++m_at;
            ++digits;
        }
        if (digits < least)
            return false;
        value = result;
        return true;
    }

    // "+0100", "-08:00", "+01", "Z", "GMT", "UTC+2", "UT", or a North American zone name.
    bool readZone(DateFields &fields)
    {
        static const std::pair<const char *, int> names[]
            = { { "GMT", 0 }, { "UTC", 0 }, { "UT", 0 }, { "EST", -5 }, { "EDT", -4 }, { "CST", -6 },
                  { "CDT", -5 }, { "MST", -7 }, { "MDT", -6 }, { "PST", -8 }, { "PDT", -7 } };
        if (literal(u'Z')) {
            fields.offset = 0;
            return true;
        }
        for (const auto &[name, hours] : names) {
            const QLatin1String zone(name);
            if (m_text.mid(m_at, zone.size()).compare(zone, Qt::CaseInsensitive) == 0) {
                m_at += zone.size();
                fields.offset = hours * 3600;
                if (hours == 0 && m_at < m_text.size())
                    return readOffset(fields);
                return true;
            }
        }
        return readOffset(fields);
    }

    bool readOffset(DateFields &fields)
    {
        if (m_at >= m_text.size() || (m_text.at(m_at) != u'+' && m_text.at(m_at) != u'-'))
            return false;
        const int sign = m_text.at(m_at) == u'-' ? -1 : 1;
        ++m_at;
        int hours = 0;
        int minutes = 0;
        const qsizetype from = m_at;
        if (!number(1, 2, hours))
            return false;
        if (m_at - from == 2) {
            literal(u':');
            if (m_at < m_text.size())
                number(2, 2, minutes);
        }
        if (hours > 23 || minutes > 59)
            return false;
        fields.offset = sign * (hours * 3600 + minutes * 60);
        return true;
    }

    QStringView m_text;
    qsizetype m_at = 0;
};

std::optional<QDateTime> dateOf(const DateFields &fields)
{
    const QDate date(fields.year, fields.month, fields.day);
    const QTime time(fields.hour, fields.minute, fields.second, fields.millisecond);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    if (!fields.offset)
        return date.startOfDay(Qt::LocalTime).addMSecs(time.msecsSinceStartOfDay()).toUTC();
    const QDateTime moment(date, time, QTimeZone(*fields.offset));
    if (!moment.isValid())
        return std::nullopt;
    return moment.toUTC();
}

std::optional<QDateTime> isoDate(const QString &text)
{
    static const QRegularExpression iso(QStringLiteral(
        "^(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2}):(\\d{2})(?:\\.(\\d+))?(Z|[+-]\\d{2}(?::?\\d{2})?)$"));
    const QRegularExpressionMatch match = iso.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    DateFields fields;
    fields.year = match.capturedView(1).toInt();
    fields.month = match.capturedView(2).toInt();
    fields.day = match.capturedView(3).toInt();
    fields.hour = match.capturedView(4).toInt();
    fields.minute = match.capturedView(5).toInt();
    fields.second = match.capturedView(6).toInt();
    const QString fraction = match.captured(7);
    if (!fraction.isEmpty())
        fields.millisecond = (fraction + QStringLiteral("00")).left(3).toInt();
    const QStringView zone = match.capturedView(8);
    if (zone == u"Z") {
        fields.offset = 0;
    } else {
        const int sign = zone.startsWith(u'-') ? -1 : 1;
        const QString digits = zone.mid(1).toString().remove(u':');
        const int hours = digits.left(2).toInt();
        const int minutes = digits.size() >= 4 ? digits.mid(2, 2).toInt() : 0;
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        fields.offset = sign * (hours * 3600 + minutes * 60);
    }
    return dateOf(fields);
}

} // namespace

namespace Feeds {

std::optional<QDateTime> parseDate(const QString &input)
{
    const QString text = input.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    if (const std::optional<QDateTime> iso = isoDate(text))
        return iso;

    using T = Token;
    // The fixed patterns of feeds, in the order they are tried: EEE, dd MMM yyyy HH:mm:ss Z; the
    // same with a zone name; without the weekday; without seconds; with a one-digit day;
    // yyyy-MM-dd'T'HH:mm:ssZ; and a bare yyyy-MM-dd, which is midnight here.
    static const std::initializer_list<Token> patterns[] = {
        { T::weekday, T::comma, T::space, T::day, T::space, T::monthName, T::space, T::year, T::space,
            T::hour, T::colon, T::minute, T::colon, T::second, T::space, T::zone },
        { T::day, T::space, T::monthName, T::space, T::year, T::space, T::hour, T::colon, T::minute, T::colon,
            T::second, T::space, T::zone },
        { T::weekday, T::comma, T::space, T::day, T::space, T::monthName, T::space, T::year, T::space,
            T::hour, T::colon, T::minute, T::space, T::zone },
        { T::year, T::dash, T::month, T::dash, T::day, T::letterT, T::hour, T::colon, T::minute, T::colon,
            T::second, T::zone },
        { T::year, T::dash, T::month, T::dash, T::day },
    };
    PatternReader reader(text);
    for (const auto &pattern : patterns) {
        DateFields fields;
        if (reader.read(pattern, fields))
            return dateOf(fields);
    }
    return std::nullopt;
}

std::optional<QString> resolveLink(const QString &input, const QUrl &base)
{
    const QString text = input.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const QUrl relative(text, QUrl::StrictMode);
    if (!relative.isValid())
        return std::nullopt;
    QUrl url = base.isValid() && !base.isEmpty() ? base.resolved(relative) : relative;
    const QString scheme = url.scheme().toLower();
    if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        return std::nullopt;
    url.setScheme(QStringLiteral("https"));
    url.setUserInfo(QString());
    return LinkForms::canonical(url.toString(QUrl::FullyEncoded));
}

std::optional<Entry> finishEntry(const Entry &raw, const QUrl &base)
{
    Entry entry;
    entry.title = capped(plainText(raw.title), entryTitleLimit);
    entry.summary = capped(plainText(raw.summary), summaryLimit);
    entry.link = resolveLink(raw.link, base).value_or(QString());
    entry.guid = capped(raw.guid.trimmed(), guidLimit);
    if (entry.guid.isEmpty())
        entry.guid = entry.link;
    entry.summary = tidySummary(entry.summary, entry.title);
    entry.published = raw.published;
    if (entry.link.isEmpty())
        return std::nullopt;
    if (entry.title.isEmpty())
        entry.title = entry.link;
    return entry;
}

std::optional<Parsed> parse(const QByteArray &data, const QUrl &base)
{
    FeedReader reader(base);
    QXmlStreamReader xml(asReadable(withoutLeadingSpace(data)));
    xml.setNamespaceProcessing(false);
    HtmlEntityResolver htmlEntities;
    xml.setEntityResolver(&htmlEntities);
    bool failed = false;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            reader.start(xml);
            break;
        case QXmlStreamReader::EndElement:
            reader.end(xml);
            break;
        case QXmlStreamReader::Characters:
            reader.characters(xml.text());
            break;
        case QXmlStreamReader::DTD:
            // Entities the document declares itself are where expansion attacks live (a billion
            // laughs): such a document is not read any further.
            if (!xml.entityDeclarations().isEmpty())
                failed = true;
            break;
        default:
            break;
        }
        if (failed)
            break;
    }
    failed = failed || xml.hasError();
    if (failed && reader.parsed.entries.isEmpty())
        return std::nullopt;
    if (!reader.isFeed)
        return std::nullopt;

    Parsed result;
    result.title = capped(plainText(reader.parsed.title), feedTitleLimit);
    result.siteLink = resolveLink(reader.parsed.siteLink, base).value_or(QString());
    result.entries.reserve(reader.parsed.entries.size());
    for (const Entry &raw : std::as_const(reader.parsed.entries)) {
        if (std::optional<Entry> entry = finishEntry(raw, base))
            result.entries.append(std::move(*entry));
    }
    return result;
}

} // namespace Feeds
