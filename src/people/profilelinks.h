#pragma once

// What a profile link is: which network it belongs to and its short label, the one canonical text
// in which links are stored and compared, when two links are the same, how a link joins a
// person's list, how typed text becomes an address that opens, and which company website follows
// from a work e-mail address. Pure functions over texts; safe on any thread.

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

struct ProfileLink
{
    // Declaration order is the order of the kinds everywhere.
    enum class Kind {
        linkedin,
        x,
        instagram,
        github,
        threads,
        bluesky,
        tiktok,
        youtube,
        facebook,
        substack,
        website
    };

    struct Network
    {
        Kind kind;
        QString name;
        QStringList domains;
    };

    struct NetworkMatch
    {
        Kind kind;
        QString name;

        friend bool operator==(const NetworkMatch &, const NetworkMatch &) = default;
    };

    // The link text exactly as given (not trimmed, not canonical).
    QString url;
    Kind kind = Kind::website;
    // "@handle", "GitHub · owner", the network's name alone, or a host with a short path.
    QString label;
    // The network's display name, or "Website".
    QString network;

    // Classifies a link; never fails (text that is no URL is a website labelled with itself).
    explicit ProfileLink(const QString &link);

    // The kind's own name ("linkedin", "x", …); and back, nothing for any other text.
    static QString storedValue(Kind kind);
    static std::optional<Kind> kindFromStoredValue(const QString &storedValue);

    // The known networks, searched in this order.
    static const QList<Network> &networks();
    // First path segments that name no account on the networks that put the handle first.
    static const QStringList &nonProfilePaths();
    // Domains of personal e-mail providers, which say nothing about an employer.
    static const QSet<QString> &personalMailDomains();

    // The canonical link text, or nothing when the text is no web link.
    static std::optional<QString> canonical(const QString &text);
    // The key by which two stored links are the same.
    static QString matchKey(const QString &link);
    // links with the link's canonical form appended; unchanged when it has none or the list holds
    // a link with the same match key.
    static QStringList adding(const QString &link, const QStringList &links);
    // Whether some link of the list classifies as the kind.
    static bool contains(Kind kind, const QStringList &links);
    // An address that opens (http or https with a host), or nothing.
    static std::optional<QUrl> webURL(const QString &text);
    // "https://" and the registrable part of a company's mail domain; nothing for personal
    // providers, placeholder domains and texts that are no address.
    static std::optional<QString> websiteFromEmail(const QString &email);
    // The host lower-cased, without one leading "www.", "m." or "mobile.".
    static QString bareHost(const QString &host);
    // The network whose domain is the bare host or a parent of it.
    static std::optional<NetworkMatch> networkForHost(const QString &bareHost);

    friend bool operator==(const ProfileLink &, const ProfileLink &) = default;
};

// A link in short: its bare host and its path unless that is a lone "/"; the link itself when it
// has no host.
QString shortLinkText(const QString &link);
