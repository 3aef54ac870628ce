#include "people/profilelinks.h"

#include <QRegularExpression>

#include <algorithm>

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

QStringList pathSegments(const QUrl &url)
{
    return url.path(QUrl::FullyEncoded).split(u'/', Qt::SkipEmptyParts);
}

QString trimmedText(const QString &text)
{
    return text.trimmed();
}

} // namespace

QString ProfileLink::rawValue(Kind kind)
{
    switch (kind) {
    case Kind::linkedin:
        return QStringLiteral("linkedin");
    case Kind::x:
        return QStringLiteral("x");
    case Kind::instagram:
        return QStringLiteral("instagram");
    case Kind::github:
        return QStringLiteral("github");
    case Kind::threads:
        return QStringLiteral("threads");
    case Kind::bluesky:
        return QStringLiteral("bluesky");
    case Kind::tiktok:
        return QStringLiteral("tiktok");
    case Kind::youtube:
        return QStringLiteral("youtube");
    case Kind::facebook:
        return QStringLiteral("facebook");
    case Kind::substack:
        return QStringLiteral("substack");
    case Kind::website:
        return QStringLiteral("website");
    }
    return QString();
}

std::optional<ProfileLink::Kind> ProfileLink::kindFromRawValue(const QString &raw)
{
    for (int i = int(Kind::linkedin); i <= int(Kind::website); ++i) {
        if (rawValue(Kind(i)) == raw)
            return Kind(i);
    }
    return std::nullopt;
}

const QList<ProfileLink::Network> &ProfileLink::networks()
{
    static const QList<Network> table {
        { Kind::linkedin, QStringLiteral("LinkedIn"), { QStringLiteral("linkedin.com") } },
        { Kind::x, QStringLiteral("X"), { QStringLiteral("x.com"), QStringLiteral("twitter.com") } },
        { Kind::instagram, QStringLiteral("Instagram"), { QStringLiteral("instagram.com") } },
        { Kind::github, QStringLiteral("GitHub"), { QStringLiteral("github.com") } },
        { Kind::threads, QStringLiteral("Threads"),
            { QStringLiteral("threads.net"), QStringLiteral("threads.com") } },
        { Kind::bluesky, QStringLiteral("Bluesky"), { QStringLiteral("bsky.app") } },
        { Kind::tiktok, QStringLiteral("TikTok"), { QStringLiteral("tiktok.com") } },
        { Kind::youtube, QStringLiteral("YouTube"), { QStringLiteral("youtube.com") } },
        { Kind::facebook, QStringLiteral("Facebook"),
            { QStringLiteral("facebook.com"), QStringLiteral("fb.com") } },
        { Kind::substack, QStringLiteral("Substack"), { QStringLiteral("substack.com") } },
    };
    return table;
}

const QStringList &ProfileLink::nonProfilePaths()
{
    static const QStringList paths { QStringLiteral("intent"), QStringLiteral("share"),
        QStringLiteral("home"), QStringLiteral("p"), QStringLiteral("reel") };
    return paths;
}

const QSet<QString> &ProfileLink::personalMailDomains()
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
        const QStringList list = QString::fromLatin1(text).split(space, Qt::SkipEmptyParts);
        return QSet<QString>(list.cbegin(), list.cend());
    }();
    return domains;
}

QString ProfileLink::bareHost(const QString &host)
{
    static const QRegularExpression leading(QStringLiteral("^(www|m|mobile)\\."), unicode);
    return host.toLower().remove(leading);
}

std::optional<ProfileLink::NetworkMatch> ProfileLink::networkForHost(const QString &bare)
{
    for (const Network &row : networks()) {
        for (const QString &domain : row.domains) {
            if (bare == domain || bare.endsWith(u'.' + domain))
                return NetworkMatch { row.kind, row.name };
        }
    }
    return std::nullopt;
}

ProfileLink::ProfileLink(const QString &link)
    : url(link)
{
    const std::optional<QUrl> parsedURL = parsed(link);
    if (!parsedURL || !hasSchemeAndHost(*parsedURL)) {
        kind = Kind::website;
        label = link;
        network = QStringLiteral("Website");
        return;
    }
    const QString host = bareHost(parsedURL->host(QUrl::FullyEncoded));
    const QStringList segments = pathSegments(*parsedURL);
    const std::optional<NetworkMatch> match = networkForHost(host);
    if (!match) {
        kind = Kind::website;
        network = QStringLiteral("Website");
        label = host;
        if (!segments.isEmpty()) {
            const QString path = u'/' + segments.join(u'/');
            if (path.size() <= 16)
                label += path;
        }
        return;
    }
    kind = match->kind;
    network = match->name;
    const QString first = segments.value(0);
    QString handle;
    switch (kind) {
    case Kind::x:
    case Kind::instagram:
    case Kind::github:
    case Kind::threads:
        if (!first.isEmpty() && !nonProfilePaths().contains(first))
            handle = first.startsWith(u'@') ? first.mid(1) : first;
        break;
    case Kind::bluesky:
        if (first == QLatin1String("profile"))
            handle = segments.value(1);
        break;
    case Kind::tiktok:
    case Kind::youtube:
        if (first.startsWith(u'@'))
            handle = first.mid(1);
        break;
    case Kind::substack: {
        const QString suffix = QStringLiteral(".substack.com");
        if (host.endsWith(suffix))
            handle = host.left(host.size() - suffix.size());
        break;
    }
    case Kind::linkedin:
    case Kind::facebook:
    case Kind::website:
        break;
    }
    if (kind != Kind::linkedin && !handle.isEmpty()) {
        if (kind == Kind::github || kind == Kind::substack)
            label = network + QStringLiteral(" · ") + handle;
        else
            label = u'@' + handle;
    } else {
        label = network;
    }
}

std::optional<QString> ProfileLink::canonical(const QString &input)
{
    static const QRegularExpression trailing(QStringLiteral("[)\\].,;]+$"), unicode);
    static const QRegularExpression anySpace(QStringLiteral("\\s"), unicode);
    static const QRegularExpression webScheme(
        QStringLiteral("^https?:\\/\\/"), unicode | QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression bareDomain(
        QStringLiteral("^[a-z0-9-]+(\\.[a-z0-9-]+)*\\.[a-z]{2,}(\\/|$)"),
        unicode | QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tracking(
        QStringLiteral("^(utm_|fbclid|gclid|mc_|ref$)"), unicode | QRegularExpression::CaseInsensitiveOption);

    QString text = trimmedText(input).remove(trailing);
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
    url->setFragment(QString());
    if (url->path(QUrl::FullyEncoded).isEmpty())
        url->setPath(QStringLiteral("/"));

    if (url->hasQuery()) {
        if (networkForHost(bareHost(host))) {
            url->setQuery(QString());
        } else {
            const QStringList items = url->query(QUrl::FullyEncoded).split(u'&');
            QStringList kept;
            for (const QString &item : items) {
                const QString encodedName = item.section(u'=', 0, 0);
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

QString ProfileLink::matchKey(const QString &link)
{
    const std::optional<QUrl> url = parsed(link);
    if (!url || !hasSchemeAndHost(*url))
        return link.toLower();
    static const QRegularExpression trailingSlashes(QStringLiteral("\\/+$"), unicode);
    QString host = bareHost(url->host(QUrl::FullyEncoded));
    if (host == QLatin1String("twitter.com"))
        host = QStringLiteral("x.com");
    return (host + url->path(QUrl::FullyEncoded).remove(trailingSlashes)).toLower();
}

QStringList ProfileLink::adding(const QString &link, const QStringList &links)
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

bool ProfileLink::contains(Kind kind, const QStringList &links)
{
    return std::any_of(
        links.cbegin(), links.cend(), [kind](const QString &link) { return ProfileLink(link).kind == kind; });
}

std::optional<QUrl> ProfileLink::webURL(const QString &text)
{
    const QUrl url(trimmedText(text), QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if ((scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || url.host(QUrl::FullyEncoded).isEmpty())
        return std::nullopt;
    return url;
}

std::optional<QString> ProfileLink::websiteFromEmail(const QString &email)
{
    static const QRegularExpression cut(
        QStringLiteral("[>\\s].*$"), unicode | QRegularExpression::DotMatchesEverythingOption);
    const QStringList pieces = trimmedText(email).toLower().split(u'@');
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
    const bool countryPattern = n >= 3 && labels.at(n - 2).size() <= 3 && labels.at(n - 1).size() == 2;
    const QStringList kept = labels.mid(n - (countryPattern ? 3 : 2));
    // "a@.com" or "a@acme..com" name no domain that could be a website.
    if (kept.contains(QString()))
        return std::nullopt;
    const QString reduced = kept.join(u'.');
    if (personalMailDomains().contains(reduced))
        return std::nullopt;
    return QStringLiteral("https://") + reduced;
}

QString shortLinkText(const QString &link)
{
    const QUrl url(link);
    const QString host = url.host(QUrl::FullyEncoded);
    if (host.isEmpty())
        return link;
    const QString path = url.path(QUrl::FullyEncoded);
    return path == QLatin1String("/") ? ProfileLink::bareHost(host) : ProfileLink::bareHost(host) + path;
}
