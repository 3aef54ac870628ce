#include "fetch/linkguard.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QUrlQuery>

#include <array>

namespace {

bool allNumeric(const QString &piece)
{
    for (const QChar c : piece) {
        if (!c.isNumber())
            return false;
    }
    return true;
}

// The C library and URL parsers read 0x7f.1, 0177.0.0.1 and 127.1 as addresses too: a host made
// only of decimal, octal or hexadecimal pieces is a number, whatever its dots say.
bool numericInAnySpelling(const QStringList &pieces)
{
    static const QRegularExpression number(QStringLiteral("^(0x[0-9a-f]*|[0-9]+)$"));
    for (const QString &piece : pieces) {
        if (!number.match(piece).hasMatch())
            return false;
    }
    return true;
}

const QSet<QString> &secretNames()
{
    static const QSet<QString> names {
        QStringLiteral("token"),
        QStringLiteral("access_token"),
        QStringLiteral("id_token"),
        QStringLiteral("code"),
        QStringLiteral("key"),
        QStringLiteral("api_key"),
        QStringLiteral("apikey"),
        QStringLiteral("sig"),
        QStringLiteral("signature"),
        QStringLiteral("auth"),
        QStringLiteral("session"),
        QStringLiteral("sessionid"),
        QStringLiteral("otp"),
        QStringLiteral("password"),
        QStringLiteral("secret"),
        QStringLiteral("magic"),
        QStringLiteral("ticket"),
    };
    return names;
}

bool hostPasses(const QUrl &url)
{
    QString host = url.host(QUrl::FullyEncoded).toLower();
    if (host.isEmpty())
        return false;
    // A trailing dot names the same host ("localhost." is localhost), so the name tests look
    // at the host without it.
    while (host.endsWith(QLatin1Char('.')))
        host.chop(1);
    if (host.isEmpty() || host == QLatin1String("localhost") || !host.contains(QLatin1Char('.'))
        || host.contains(QLatin1Char(':')))
        return false;
    static const std::array<QLatin1String, 6> localSuffixes { QLatin1String(".local"),
        QLatin1String(".localhost"), QLatin1String(".internal"), QLatin1String(".lan"),
        QLatin1String(".home"), QLatin1String(".arpa") };
    for (const QLatin1String suffix : localSuffixes) {
        if (host.endsWith(suffix))
            return false;
    }
    const QStringList pieces = host.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    bool numeric = true;
    for (const QString &piece : pieces)
        numeric = numeric && allNumeric(piece);
    if (numeric || numericInAnySpelling(pieces))
        return false;
    return true;
}

bool queryPasses(const QUrl &url)
{
    if (!url.hasQuery())
        return true;
    const QUrlQuery query(url.query(QUrl::FullyEncoded));
    const auto items = query.queryItems(QUrl::FullyDecoded);
    for (const auto &item : items) {
        if (secretNames().contains(item.first.toLower()))
            return false;
    }
    return true;
}

} // namespace

bool isFetchableURLIgnoringScheme(const QUrl &url)
{
    if (!url.isValid() || url.scheme().isEmpty())
        return false;
    if (!url.userName().isEmpty() || !url.password().isEmpty()
        || url.authority(QUrl::FullyEncoded).contains(QLatin1Char('@')))
        return false;
    return hostPasses(url) && queryPasses(url);
}

bool isFetchableURL(const QUrl &url)
{
    return url.scheme().toLower() == QLatin1String("https") && isFetchableURLIgnoringScheme(url);
}

bool isPublicIPv4(quint32 a)
{
    struct Block
    {
        quint32 prefix;
        int length;
    };
    static constexpr std::array<Block, 10> refused { {
        { 0x00000000u, 8 }, // this network
        { 0x0a000000u, 8 }, // private
        { 0x64400000u, 10 }, // shared (carrier-grade NAT)
        { 0x7f000000u, 8 }, // loopback
        { 0xa9fe0000u, 16 }, // link-local
        { 0xac100000u, 12 }, // private
        { 0xc0000000u, 24 }, // IETF protocol assignments
        { 0xc0a80000u, 16 }, // private
        { 0xc6120000u, 15 }, // benchmarking
        { 0xe0000000u, 3 }, // multicast, reserved, broadcast
    } };
    for (const Block &block : refused) {
        const int shift = 32 - block.length;
        if ((a >> shift) == (block.prefix >> shift))
            return false;
    }
    return true;
}

bool isPublicIPv6(const QByteArray &bytes)
{
    if (bytes.size() != 16)
        return false;
    const auto b = [&bytes](int i) { return quint8(bytes.at(i)); };
    const auto zeros = [&b](int from, int to) {
        for (int i = from; i <= to; ++i) {
            if (b(i) != 0)
                return false;
        }
        return true;
    };
    const auto ipv4At = [&b](int at) {
        return (quint32(b(at)) << 24) | (quint32(b(at + 1)) << 16) | (quint32(b(at + 2)) << 8)
            | quint32(b(at + 3));
    };
    // IPv4-mapped ::ffff:a.b.c.d
    if (zeros(0, 9) && b(10) == 0xff && b(11) == 0xff)
        return isPublicIPv4(ipv4At(12));
    // NAT64, well-known prefix 64:ff9b::/96
    static const QByteArray nat64 = QByteArray::fromHex("0064ff9b0000000000000000");
    if (bytes.startsWith(nat64))
        return isPublicIPv4(ipv4At(12));
    // NAT64 for local use, 64:ff9b:1::/48: where it embeds the IPv4 address depends on the
    // network, and it never leaves one, so none of it is public.
    if (b(0) == 0x00 && b(1) == 0x64 && b(2) == 0xff && b(3) == 0x9b && b(4) == 0x00 && b(5) == 0x01)
        return false;
    // IPv4-compatible ::a.b.c.d, with :: and ::1 among them
    if (zeros(0, 11))
        return !zeros(12, 14) && isPublicIPv4(ipv4At(12));
    // The rest of ::/8 is reserved.
    if (b(0) == 0x00)
        return false;
    // 6to4 2002:a.b.c.d::/48
    if (b(0) == 0x20 && b(1) == 0x02)
        return isPublicIPv4(ipv4At(2));
    // Teredo 2001:0::/32 carries its client's address inverted in the last four bytes.
    if (b(0) == 0x20 && b(1) == 0x01 && b(2) == 0x00 && b(3) == 0x00)
        return isPublicIPv4(~ipv4At(12));
    if (b(0) == 0xfc || b(0) == 0xfd) // unique local fc00::/7
        return false;
    if (b(0) == 0xff) // multicast
        return false;
    if (b(0) == 0xfe && b(1) >= 0x80) // link-local fe80::/10, site-local fec0::/10
        return false;
    return true;
}

bool isPublicAddress(const QHostAddress &address)
{
    switch (address.protocol()) {
    case QAbstractSocket::IPv4Protocol:
        return isPublicIPv4(address.toIPv4Address());
    case QAbstractSocket::IPv6Protocol: {
        const Q_IPV6ADDR raw = address.toIPv6Address();
        return isPublicIPv6(QByteArray(reinterpret_cast<const char *>(raw.c), 16));
    }
    default:
        return false;
    }
}
