/*
 * Turns link and e-mail texts into the forms the program stores, compares and classifies.
 * canonical() builds the normal https text; matchKey() compares by host and path alone, while
 * findKey() keeps the case of the path and the query that canonical() left. Questions about a host
 * go through bareHost() first, because networkRow() expects a lower-case host without its prefix.
 * The tables and patterns inside the functions are built on first use and only read afterwards.
 */
#include "store/linkforms.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

const auto unicode = QRegularExpression::UseUnicodePropertiesOption;

// Parses like URL components: strict, so text with spaces or stray characters does not parse.
std::optional<QUrl> parsed(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

bool hasSchemeAndHost(const QUrl &url)
{
    return !url.scheme().isEmpty() && !url.host(QUrl::FullyEncoded).isEmpty();
}

} // namespace

std::optional<QUrl> LinkForms::addressOf(const QString &link)
{
    const std::optional<QUrl> url = parsed(link);
    if (!url || !hasSchemeAndHost(*url))
        return std::nullopt;
    return url;
}

std::optional<QUrl> LinkForms::webAddress(const QString &link)
{
    std::optional<QUrl> url = addressOf(link);
    if (!url)
        return std::nullopt;
    const QString scheme = url->scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    return url;
}

const QList<QStringList> &LinkForms::networkDomains()
{
    // networkRow() returns positions in this list, so inserting or moving a row changes the
    // numbers its callers get.
    static const QList<QStringList> rows = {
        { QStringLiteral("linkedin.com") },
        { QStringLiteral("x.com"), QStringLiteral("twitter.com") },
        { QStringLiteral("instagram.com") },
        { QStringLiteral("github.com") },
        { QStringLiteral("threads.net"), QStringLiteral("threads.com") },
        { QStringLiteral("bsky.app") },
        { QStringLiteral("tiktok.com") },
        { QStringLiteral("youtube.com") },
        { QStringLiteral("facebook.com"), QStringLiteral("fb.com") },
        { QStringLiteral("substack.com") },
    };
    return rows;
}

std::optional<qsizetype> LinkForms::networkRow(const QString &bare)
{
    const QList<QStringList> &rows = networkDomains();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        for (const QString &domain : rows.at(i)) {
            // The added dot makes subdomains match without matching longer names:
            // "open.substack.com" gives row 9, but "notx.com" is not taken for "x.com".
            if (bare == domain || bare.endsWith(u'.' + domain))
                return i;
        }
    }
    return std::nullopt;
}

bool LinkForms::isNetworkHost(const QString &bareHost)
{
    return networkRow(bareHost).has_value();
}

bool LinkForms::hasWebsite(const QStringList &links)
{
    for (const QString &link : links) {
        const std::optional<QUrl> url = addressOf(link);
        // A text without scheme and host can't be tied to a network, so it counts as a website
        // too. An empty list gives false.
        if (!url || !isNetworkHost(bareHost(url->host(QUrl::FullyEncoded))))
            return true;
    }
    return false;
}

const QSet<QString> &LinkForms::personalMailDomains()
{
    // Built once, on first use (thread-safe static initialisation), and only read afterwards.
    static const QSet<QString> domains = [] {
        static const char *const text = R"(
            gmail.com googlemail.com yahoo.com yahoo.co.uk yahoo.fr yahoo.de yahoo.co.jp yahoo.ca
            yahoo.com.au ymail.com rocketmail.com hotmail.com hotmail.co.uk hotmail.fr hotmail.de
            hotmail.it outlook.com outlook.fr outlook.de live.com live.co.uk live.fr msn.com aol.com
            icloud.com me.com mac.com privaterelay.appleid.com gmx.com gmx.de gmx.net gmx.at web.de
            t-online.de freenet.de orange.fr wanadoo.fr free.fr laposte.net sfr.fr libero.it
            virgilio.it btinternet.com sky.com virginmedia.com comcast.net verizon.net att.net
            sbcglobal.net cox.net proton.me protonmail.com pm.me tutanota.com tuta.io fastmail.com
            hey.com mail.com yandex.ru mail.ru qq.com
        )";
        static const QRegularExpression space(QStringLiteral("\\s+"), unicode);
        // The text starts and ends with white space; skipping empty parts keeps an empty domain
        // out of the set.
        const QStringList list = QString::fromLatin1(text).split(space, Qt::SkipEmptyParts);
        return QSet<QString>(list.cbegin(), list.cend());
    }();
    return domains;
}

QString LinkForms::bareHost(const QString &host)
{
    static const QRegularExpression leading(
        QStringLiteral("^(www|m|mobile)\\."), unicode); // untranslated: host name prefixes
    // Lower-cased first, since the pattern knows only lower-case prefixes: "Mobile.Twitter.com"
    // becomes "twitter.com".
    return host.toLower().remove(leading);
}

std::optional<QString> LinkForms::canonical(const QString &input)
{
    static const QRegularExpression trailing(QStringLiteral("[)\\].,;]+$"), unicode);
    static const QRegularExpression anySpace(QStringLiteral("\\s"), unicode);
    static const QRegularExpression webScheme(
        QStringLiteral("^https?:\\/\\/"), unicode | QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression bareDomain(
        QStringLiteral("^[a-z0-9-]+(\\.[a-z0-9-]+)*\\.[a-z]{2,}(\\/|$)"),
        unicode | QRegularExpression::CaseInsensitiveOption);
    // "ref" must be the whole name, while the others match as prefixes: "utm_source" goes but
    // "referrer" stays.
    static const QRegularExpression tracking(
        QStringLiteral("^(utm_|fbclid|gclid|mc_|ref$)"), unicode | QRegularExpression::CaseInsensitiveOption);

    QString text = input.trimmed().remove(trailing);
    if (text.isEmpty() || text.contains(anySpace))
        return std::nullopt;
    if (!webScheme.match(text).hasMatch()) {
        if (!bareDomain.match(text).hasMatch())
            return std::nullopt;
        text.prepend(QStringLiteral("https://"));
    }
    std::optional<QUrl> url = parsed(text);
    if (!url)
        return std::nullopt;
    const QString scheme = url->scheme().toLower();
    const QString host = url->host(QUrl::FullyEncoded);
    if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) || host.isEmpty()
        || !host.contains(u'.'))
        return std::nullopt;

    const int port = url->port();
    if ((scheme == QLatin1String("http") && port == 80) || (scheme == QLatin1String("https") && port == 443))
        url->setPort(-1);
    url->setScheme(QStringLiteral("https"));
    url->setHost(host.toLower(), QUrl::StrictMode);
    // A null fragment removes the "#" as well.
    url->setFragment(QString());
    if (url->path(QUrl::FullyEncoded).isEmpty())
        url->setPath(QStringLiteral("/"));

    if (url->hasQuery()) {
        if (isNetworkHost(bareHost(host))) {
            url->setQuery(QString());
        } else {
            const QStringList items = url->query(QUrl::FullyEncoded).split(u'&');
            QStringList kept;
            for (const QString &item : items) {
                const QString encodedName = item.section(u'=', 0, 0);
                // The name is decoded only for the test; kept items go back in their encoded form.
                // An item without "=" is all name.
                const QString name = QUrl::fromPercentEncoding(encodedName.toUtf8());
                if (!tracking.match(name).hasMatch())
                    kept.append(item);
            }
            if (kept.isEmpty())
                url->setQuery(QString());
            else if (kept.size() != items.size())
                url->setQuery(kept.join(u'&'), QUrl::StrictMode);
        }
    }

    if (!url->isValid())
        return std::nullopt;
    QString result = url->toString(QUrl::FullyEncoded);
    if (result.isEmpty())
        return std::nullopt;
    if (result.endsWith(u'/'))
        result.chop(1);
    return result;
}

QString LinkForms::matchKey(const QString &link)
{
    const std::optional<QUrl> url = addressOf(link);
    if (!url)
        return link.toLower();
    static const QRegularExpression trailingSlashes(QStringLiteral("\\/+$"), unicode);
    QString host = bareHost(url->host(QUrl::FullyEncoded));
    if (host == QLatin1String("twitter.com"))
        host = QStringLiteral("x.com");
    return (host + url->path(QUrl::FullyEncoded).remove(trailingSlashes)).toLower();
}

QString LinkForms::findKey(const QString &link)
{
    QString key = canonical(link).value_or(link);
    const qsizetype schemeEnd = key.indexOf(QStringLiteral("://"));
    if (schemeEnd >= 0) {
        const qsizetype hostStart = schemeEnd + 3;
        qsizetype hostEnd = key.size();
        for (const QChar stop : { u'/', u'?', u'#' }) {
            const qsizetype at = key.indexOf(stop, hostStart);
            if (at >= 0)
                hostEnd = std::min(hostEnd, at);
        }
        key = key.left(hostEnd).toLower() + key.mid(hostEnd);
    }
    return withoutWwwAndSlashes(key);
}

QString LinkForms::withoutWwwAndSlashes(QString key)
{
    // This match is case-sensitive, so findKey() lower-cases the host before calling.
    key.replace(QStringLiteral("://www."), QStringLiteral("://"));
    qsizetype start = 0;
    qsizetype end = key.size();
    while (start < end && key.at(start) == u'/')
        ++start;
    // Stopping at start keeps the length from going negative: "///" comes out empty.
    while (end > start && key.at(end - 1) == u'/')
        --end;
    return key.mid(start, end - start);
}

QStringList LinkForms::adding(const QString &link, const QStringList &links)
{
    const std::optional<QString> canon = canonical(link);
    if (!canon)
        return links;
    const QString key = matchKey(*canon);
    for (const QString &existing : links) {
        if (matchKey(existing) == key)
            return links;
    }
    return links + QStringList { *canon };
}

std::optional<QString> LinkForms::websiteFromEmail(const QString &email)
{
    static const QRegularExpression cut(
        QStringLiteral("[>\\s].*$"), unicode | QRegularExpression::DotMatchesEverythingOption);
    const QStringList pieces = email.trimmed().toLower().split(u'@');
    if (pieces.size() < 2)
        return std::nullopt;
    const QString domain = QString(pieces.at(1)).remove(cut);
    if (domain.isEmpty() || !domain.contains(u'.') || personalMailDomains().contains(domain))
        return std::nullopt;

    for (const QString &reserved :
        { QStringLiteral("example.com"), QStringLiteral("example.org"), QStringLiteral("example.net") }) {
        if (domain == reserved || domain.endsWith(u'.' + reserved))
            return std::nullopt;
    }
    const QStringList labels = domain.split(u'.');
    static const QStringList placeholders { QStringLiteral("test"), QStringLiteral("invalid"),
        QStringLiteral("localhost"), QStringLiteral("local"), QStringLiteral("example") };
    if (placeholders.contains(labels.last()))
        return std::nullopt;

    // The registrable part: the last two labels, or three for country domains such as "co.uk".
    const qsizetype n = labels.size();
    // Judged by label lengths, not by a list of suffixes: "co" and "uk" fit, so three labels stay,
    // while "mail.acme.com" keeps two. The domain has a dot, so there are at least two labels to
    // keep.
    const bool countryPattern = n >= 3 && labels.at(n - 2).size() <= 3 && labels.at(n - 1).size() == 2;
    const QStringList kept = labels.mid(n - (countryPattern ? 3 : 2));
    // "a@.com" or "a@acme..com" name no domain that could be a website.
    if (kept.contains(QString()))
        return std::nullopt;
    const QString reduced = kept.join(u'.');
    // Both checks are needed. "mail.gmail.com" is personal only once reduced, while
    // "privaterelay.appleid.com" is listed in full and would reduce to "appleid.com", which is
    // not.
    if (personalMailDomains().contains(reduced))
        return std::nullopt;
    return QStringLiteral("https://") + reduced;
}
