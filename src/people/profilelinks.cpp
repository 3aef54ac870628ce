/*
 * Sorts a link text into a network kind with a short label, and hands canonical forms, match keys
 * and list joining on to LinkForms. The constructor does the sorting: it parses the text, reduces
 * the host, looks up the network's row and then takes a handle from the path or the host,
 * depending on the kind. Row numbers tie the parts together: the names listed here, the domains
 * from LinkForms and the row that LinkForms finds for a host must all stay in the same order.
 */
#include "people/profilelinks.h"

#include "store/linkforms.h"

#include <QCoreApplication>
#include <algorithm>

namespace {

// The texts a person reads, translated under this name.
struct ProfileLinksTexts
{
    Q_DECLARE_TR_FUNCTIONS(ProfileLinksTexts)
};

QStringList pathSegments(const QUrl &url)
{
    // The path is split while still encoded, so an escaped slash (%2F) stays inside its segment.
    // Empty parts are dropped: "/in//anna/" gives "in" and "anna".
    return url.path(QUrl::FullyEncoded).split(u'/', Qt::SkipEmptyParts);
}

QString trimmedText(const QString &text)
{
    return text.trimmed();
}

} // namespace

QString ProfileLink::storedValue(Kind kind)
{
    // Each kind needs a text of its own, because kindFromStoredValue finds a kind by comparing
    // these texts. A value outside the enum falls through to an empty string.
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

std::optional<ProfileLink::Kind> ProfileLink::kindFromStoredValue(const QString &raw)
{
    // Runs over the enum by number, so linkedin must stay the first kind and website the last; a
    // kind declared after website would never be read back. The comparison is exact, so "GitHub"
    // gives nothing while "github" does.
    for (int i = int(Kind::linkedin); i <= int(Kind::website); ++i) {
        if (storedValue(Kind(i)) == raw)
            return Kind(i);
    }
    return std::nullopt;
}

const QList<ProfileLink::Network> &ProfileLink::networks()
{
    // The names here; the domains are the store's rows, in the same order as the kinds.
    static const QList<Network> table = [] {
        // untranslated: the networks' own names
        const QList<std::pair<Kind, QString>> names {
            { Kind::linkedin, QStringLiteral("LinkedIn") },
            { Kind::x, QStringLiteral("X") },
            { Kind::instagram, QStringLiteral("Instagram") },
            { Kind::github, QStringLiteral("GitHub") },
            { Kind::threads, QStringLiteral("Threads") },
            { Kind::bluesky, QStringLiteral("Bluesky") },
            { Kind::tiktok, QStringLiteral("TikTok") },
            { Kind::youtube, QStringLiteral("YouTube") },
            { Kind::facebook, QStringLiteral("Facebook") },
            { Kind::substack, QStringLiteral("Substack") },
        };
        QList<Network> rows;
        // Names and domains are paired by position alone. LinkForms must supply at least as many
        // rows as there are names, since at() requires a valid index. Website has no row: it is
        // what remains when no network matches.
        for (qsizetype i = 0; i < names.size(); ++i)
            rows.append(Network { names.at(i).first, names.at(i).second, LinkForms::networkDomains().at(i) });
        return rows;
    }();
    return table;
}

const QStringList &ProfileLink::nonProfilePaths()
{
    // Compared as whole segments, so "p" excludes the path "/p/123" but not an account called
    // "paula".
    static const QStringList paths { QStringLiteral("intent"), QStringLiteral("share"),
        QStringLiteral("home"), QStringLiteral("p"), QStringLiteral("reel") };
    return paths;
}

const QSet<QString> &ProfileLink::personalMailDomains()
{
    return LinkForms::personalMailDomains();
}

QString ProfileLink::bareHost(const QString &host)
{
    return LinkForms::bareHost(host);
}

std::optional<ProfileLink::NetworkMatch> ProfileLink::networkForHost(const QString &bare)
{
    const std::optional<qsizetype> row = LinkForms::networkRow(bare);
    if (!row)
        return std::nullopt;
    // The row found by LinkForms is used directly as an index into networks(), which holds only
    // while both lists have the same order and length.
    const Network &network = networks().at(*row);
    return NetworkMatch { network.kind, network.name };
}

ProfileLink::ProfileLink(const QString &link)
    : url(link)
{
    // Text that yields no address keeps its full wording as the label, so the entry still shows
    // what was typed.
    const std::optional<QUrl> parsedURL = LinkForms::addressOf(link);
    if (!parsedURL) {
        kind = Kind::website;
        label = link;
        network = ProfileLinksTexts::tr("Website");
        return;
    }
    const QString host = bareHost(parsedURL->host(QUrl::FullyEncoded));
    const QStringList segments = pathSegments(*parsedURL);
    const std::optional<NetworkMatch> match = networkForHost(host);
    if (!match) {
        kind = Kind::website;
        network = ProfileLinksTexts::tr("Website");
        label = host;
        if (!segments.isEmpty()) {
            const QString path = u'/' + segments.join(u'/');
            // The limit of 16 counts the leading slash and the encoded form, where one escape
            // takes three characters. "/team/anna" has 10 and is shown after the host; a longer
            // path is left out whole, not cut. A trailing slash is already gone, as the path is
            // rebuilt from its segments.
            if (path.size() <= 16)
                label += path;
        }
        return;
    }
    kind = match->kind;
    network = match->name;
    // value() answers an empty string when there is no such segment, so a link without a path
    // simply ends up without a handle.
    const QString first = segments.value(0);
    QString handle;
    switch (kind) {
    case Kind::x:
    case Kind::instagram:
    case Kind::github:
    case Kind::threads:
        // The "@" is removed here because the label adds its own: both "/@anna" and "/anna" become
        // "@anna".
        if (!first.isEmpty() && !nonProfilePaths().contains(first))
            handle = first.startsWith(u'@') ? first.mid(1) : first;
        break;
    case Kind::bluesky:
        if (first == QLatin1String("profile"))
            handle = segments.value(1);
        break;
    case Kind::tiktok:
    case Kind::youtube:
        // Only a segment marked with "@" counts as an account here; a path such as "/watch" leaves
        // the handle empty and the label becomes the network's name.
        if (first.startsWith(u'@'))
            handle = first.mid(1);
        break;
    case Kind::substack: {
        const QString suffix = QStringLiteral(".substack.com");
        // The account is the subdomain: "anna.substack.com" has 17 characters, the suffix 13,
        // which leaves "anna". The suffix begins with a dot, so "substack.com" itself gives no
        // handle.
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

std::optional<QString> ProfileLink::canonical(const QString &text)
{
    return LinkForms::canonical(text);
}

QString ProfileLink::matchKey(const QString &link)
{
    return LinkForms::matchKey(link);
}

QStringList ProfileLink::adding(const QString &link, const QStringList &links)
{
    return LinkForms::adding(link, links);
}

bool ProfileLink::contains(Kind kind, const QStringList &links)
{
    // Each link is parsed and classified afresh until one matches; an empty list gives false.
    return std::any_of(
        links.cbegin(), links.cend(), [kind](const QString &link) { return ProfileLink(link).kind == kind; });
}

std::optional<QUrl> ProfileLink::webURL(const QString &text)
{
    return LinkForms::webAddress(trimmedText(text));
}

std::optional<QString> ProfileLink::websiteFromEmail(const QString &email)
{
    return LinkForms::websiteFromEmail(email);
}

QString shortLinkText(const QString &link)
{
    // The text is parsed as it stands, so one without a scheme, such as "example.com/a", has no
    // host and comes back unchanged. Only host and path are read, so a query or fragment never
    // appears in the result.
    const QUrl url(link);
    const QString host = url.host(QUrl::FullyEncoded);
    if (host.isEmpty())
        return link;
    const QString path = url.path(QUrl::FullyEncoded);
    return path == QLatin1String("/") ? ProfileLink::bareHost(host) : ProfileLink::bareHost(host) + path;
}
