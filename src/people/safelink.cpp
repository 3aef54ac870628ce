#include "people/safelink.h"

#include <QSet>

namespace {

bool isDirectionControl(char32_t c)
{
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F
        || c == 0x061C;
}

} // namespace

bool SafeLink::hasControlCharacters(const QString &text, bool allowLineBreaks)
{
    for (const char32_t c : text.toUcs4()) {
        if (allowLineBreaks && (c == U'\n' || c == U'\r' || c == U'\t'))
            continue;
        if (QChar::category(c) == QChar::Other_Control || isDirectionControl(c))
            return true;
    }
    return false;
}

bool SafeLink::isOpenable(const QUrl &url)
{
    static const QSet<QString> allowed = { QStringLiteral("https"), QStringLiteral("http"),
        QStringLiteral("mailto"), QStringLiteral("tel"), QStringLiteral("sms") };
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (!allowed.contains(scheme))
        return false;
    if ((scheme == QLatin1String("https") || scheme == QLatin1String("http")) && url.host().isEmpty())
        return false;
    // Escaped control characters count as much as raw ones once the address is decoded. A
    // text-message link carries its body in the path, after the number and an ampersand.
    QString path = url.path(QUrl::FullyDecoded);
    QString body;
    if (scheme == QLatin1String("sms")) {
        const qsizetype ampersand = path.indexOf(u'&');
        if (ampersand >= 0) {
            body = path.mid(ampersand);
            path.truncate(ampersand);
        }
    }
    // The user info is read in its two parts: Qt refuses to decode it whole and would answer empty.
    const QString address = url.userName(QUrl::FullyDecoded) + url.password(QUrl::FullyDecoded)
        + url.host(QUrl::FullyDecoded) + path;
    if (hasControlCharacters(address) || hasControlCharacters(body, true))
        return false;
    return !hasControlCharacters(url.query(QUrl::FullyDecoded), true)
        && !hasControlCharacters(url.fragment(QUrl::FullyDecoded), true);
}

std::optional<QUrl> SafeLink::openable(const QString &text)
{
    if (hasControlCharacters(text))
        return std::nullopt;
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!isOpenable(url))
        return std::nullopt;
    return url;
}
