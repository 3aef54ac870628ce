#include "store/linkforms.h"

#include <QRegularExpression>
#include <QSet>
#include <QUrl>

static const QList<QStringList> &networkDomains()
{
    // One row per network, searched in order.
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

static const QSet<QString> &personalMailDomains()
{
    static const QSet<QString> domains = [] {
        const QString text = QStringLiteral(
            "gmail.com googlemail.com yahoo.com yahoo.co.uk yahoo.fr yahoo.de yahoo.co.jp ymail.com\n"
            "rocketmail.com hotmail.com hotmail.co.uk hotmail.fr hotmail.de outlook.com\n"
            "outlook.fr outlook.de live.com live.co.uk live.fr msn.com aol.com icloud.com me.com mac.com\n"
            "privaterelay.appleid.com proton.me protonmail.com protonmail.ch pm.me tutanota.com tuta.io\n"
            "fastmail.com fastmail.fm hey.com zoho.com yandex.com yandex.ru mail.ru gmx.com gmx.de gmx.net\n"
            "web.de t-online.de orange.fr free.fr laposte.net sfr.fr wanadoo.fr libero.it virgilio.it\n"
            "comcast.net verizon.net att.net sbcglobal.net btinternet.com sky.com virginmedia.com\n"
            "bigpond.com shaw.ca qq.com 163.com\n");
        QSet<QString> set;
        static const QRegularExpression space(QStringLiteral("\\s+"));
        for (const QString &domain : text.split(space, Qt::SkipEmptyParts))
            set.insert(domain);
        return set;
    }();
    return domains;
}

QString LinkForms::bareHost(const QString &host)
{
    static const QRegularExpression leading(QStringLiteral("^(www|m|mobile)\\."));
    QString bare = host.toLower();
    bare.remove(leading);
    return bare;
}

bool LinkForms::isNetworkHost(const QString &bareHost)
{
    for (const QStringList &row : networkDomains()) {
        for (const QString &domain : row) {
            if (bareHost == domain || bareHost.endsWith(QLatin1Char('.') + domain))
                return true;
        }
    }
    return false;
}

std::optional<QString> LinkForms::canonical(const QString &input)
{
    static const QRegularExpression trailing(QStringLiteral("[)\\].,;]+$"));
    static const QRegularExpression anySpace(
        QStringLiteral("\\s"), QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression webScheme(
        QStringLiteral("^https?:\\/\\/"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression bareDomain(
        QStringLiteral("^[a-z0-9-]+(\\.[a-z0-9-]+)*\\.[a-z]{2,}(\\/|$)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tracking(
        QStringLiteral("^(utm_|fbclid|gclid|mc_|ref$)"), QRegularExpression::CaseInsensitiveOption);

    QString text = input.trimmed();
    text.remove(trailing);
    if (text.isEmpty() || anySpace.match(text).hasMatch())
        return std::nullopt;
    if (!webScheme.match(text).hasMatch()) {
        if (!bareDomain.match(text).hasMatch())
            return std::nullopt;
        text.prepend(QStringLiteral("https://"));
    }

    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    if (url.host().isEmpty() || !url.host().contains(QLatin1Char('.')))
        return std::nullopt;

    if ((scheme == QLatin1String("http") && url.port() == 80)
        || (scheme == QLatin1String("https") && url.port() == 443))
        url.setPort(-1);
    url.setScheme(QStringLiteral("https"));
    url.setHost(url.host().toLower());
    url.setFragment(QString());
    if (url.path().isEmpty())
        url.setPath(QStringLiteral("/"));

    if (url.hasQuery()) {
        if (isNetworkHost(bareHost(url.host()))) {
            url.setQuery(QString());
        } else {
            const QString query = url.query(QUrl::FullyEncoded);
            QStringList kept;
            for (const QString &item : query.split(QLatin1Char('&'))) {
                const QString encodedName = item.section(QLatin1Char('='), 0, 0);
                const QString name = QUrl::fromPercentEncoding(encodedName.toUtf8());
                if (tracking.match(name).hasMatch())
                    continue;
                kept.append(item);
            }
            if (kept.isEmpty())
                url.setQuery(QString());
            else if (kept.size() != query.split(QLatin1Char('&')).size())
                url.setQuery(kept.join(QLatin1Char('&')), QUrl::StrictMode);
        }
    }

    QString result = url.toString(QUrl::FullyEncoded);
    if (result.isEmpty())
        return std::nullopt;
    if (result.endsWith(QLatin1Char('/')))
        result.chop(1);
    return result;
}

QString LinkForms::matchKey(const QString &link)
{
    static const QRegularExpression trailingSlashes(QStringLiteral("\\/+$"));
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        return link.toLower();
    QString host = bareHost(url.host());
    if (host == QLatin1String("twitter.com"))
        host = QStringLiteral("x.com");
    QString path = url.path(QUrl::FullyEncoded);
    path.remove(trailingSlashes);
    return (host + path).toLower();
}

QStringList LinkForms::adding(const QString &link, const QStringList &list)
{
    const std::optional<QString> form = canonical(link);
    if (!form)
        return list;
    const QString key = matchKey(*form);
    for (const QString &existing : list) {
        if (matchKey(existing) == key)
            return list;
    }
    QStringList added = list;
    added.append(*form);
    return added;
}

bool LinkForms::hasWebsite(const QStringList &links)
{
    for (const QString &link : links) {
        const QUrl url(link, QUrl::StrictMode);
        if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
            return true;
        if (!isNetworkHost(bareHost(url.host())))
            return true;
    }
    return false;
}

std::optional<QString> LinkForms::websiteFromEmail(const QString &email)
{
    static const QRegularExpression cut(QStringLiteral("[>\\s].*$"),
        QRegularExpression::UseUnicodePropertiesOption | QRegularExpression::DotMatchesEverythingOption);
    const QStringList pieces = email.trimmed().toLower().split(QLatin1Char('@'));
    if (pieces.size() < 2)
        return std::nullopt;
    QString domain = pieces.at(1);
    domain.remove(cut);
    if (domain.isEmpty() || !domain.contains(QLatin1Char('.')))
        return std::nullopt;
    if (personalMailDomains().contains(domain))
        return std::nullopt;

    static const QStringList reserved
        = { QStringLiteral("example.com"), QStringLiteral("example.org"), QStringLiteral("example.net") };
    for (const QString &placeholder : reserved) {
        if (domain == placeholder || domain.endsWith(QLatin1Char('.') + placeholder))
            return std::nullopt;
    }
    static const QStringList reservedLast = { QStringLiteral("test"), QStringLiteral("invalid"),
        QStringLiteral("localhost"), QStringLiteral("local"), QStringLiteral("example") };
    const QStringList labels = domain.split(QLatin1Char('.'));
    if (reservedLast.contains(labels.last()))
        return std::nullopt;

    const qsizetype count = labels.size();
    qsizetype keep = 2;
    if (count >= 3 && labels.at(count - 2).size() <= 3 && labels.at(count - 1).size() == 2)
        keep = 3;
    const QString registrable = labels.mid(count - keep).join(QLatin1Char('.'));
    if (personalMailDomains().contains(registrable))
        return std::nullopt;
    return QStringLiteral("https://") + registrable;
}
