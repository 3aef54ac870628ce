#pragma once

// The forms of web links, shared by the store's writes and every other part of
// the program: the one canonical text a link is stored and compared in, the
// key by which two stored links are the same, the hosts of the known networks,
// and the company website that follows from a work e-mail address. Pure
// functions over texts; safe on any thread.

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

class LinkForms
{
public:
    // The link parsed strictly (text with spaces or stray characters does not parse), when it has
    // a scheme and a host; nothing otherwise.
    static std::optional<QUrl> addressOf(const QString &link);
    // The same, only for an http or https address: the one test of a web address that every
    // link, feed item and pasted text goes through.
    static std::optional<QUrl> webAddress(const QString &link);
    // The canonical link text, or nothing when the text is no web link.
    static std::optional<QString> canonical(const QString &text);
    // The key by which two stored links are the same.
    static QString matchKey(const QString &link);
    // The key by which two finds of a link are the same find (a saved find,
    // a recent find, the share session's find): the canonical link, or the
    // text as given when it has none, with its scheme and host lower-cased,
    // "www." dropped and no slashes at either end. The path, query and
    // fragment keep their case: they can be case-sensitive, so links that
    // differ there are different finds.
    static QString findKey(const QString &link);
    // The key with "://www." made "://" and the slashes at both ends trimmed: the last steps of the
    // find key and of a feed item's link key.
    static QString withoutWwwAndSlashes(QString key);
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
    // The domains of each known network, one row per network, searched in this order.
    static const QList<QStringList> &networkDomains();
    // The row of networkDomains() whose domain is the bare host or a parent of it.
    static std::optional<qsizetype> networkRow(const QString &bareHost);
    // Domains of personal e-mail providers, which say nothing about an employer.
    static const QSet<QString> &personalMailDomains();
};
