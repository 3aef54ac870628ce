#pragma once

// The forms of web links that the store relies on when it writes: the one
// canonical text a link is stored and compared in, the key by which two
// stored links are the same, and the company website that follows from a
// work e-mail address.

#include <QString>
#include <QStringList>

#include <optional>

class LinkForms
{
public:
    // The canonical link text, or nothing when the text is no web link.
    static std::optional<QString> canonical(const QString &text);
    // The key by which two stored links are the same.
    static QString matchKey(const QString &link);
    // list with the link's canonical form appended, unless it has none or a
    // link with the same key is there already.
    static QStringList adding(const QString &link, const QStringList &list);
    // Whether some link of the list is a plain website (no known network).
    static bool hasWebsite(const QStringList &links);
    // "https://" and the registrable part of a company's mail domain, or
    // nothing for personal providers, placeholders and non-addresses.
    static std::optional<QString> websiteFromEmail(const QString &email);

    // The host lower-cased, without one leading "www.", "m." or "mobile.".
    static QString bareHost(const QString &host);
    // Whether the bare host belongs to one of the known social networks.
    static bool isNetworkHost(const QString &bareHost);
};
