#pragma once

// The ways to reach a person with a line the user is about to send: Messages, e-mail, LinkedIn,
// WhatsApp and Signal, each with the link that opens it at this person and whether the line has
// to travel through the clipboard because the link cannot carry it. Every send button and menu
// is built from these routes. Pure computation over values: opening a link, writing the
// clipboard and logging the touch belong to the callers. Safe on any thread.

#include "store/contact.h"
#include "store/interaction.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>

#include <QMetaType>

#include <optional>

struct SendRoute
{
    // Declaration order is not the order of the routes list.
    enum class Channel { messages, email, whatsApp, signal, linkedIn };

    struct CallingCode
    {
        QString code;
        bool dropsLeadingZero = false;
    };

    Channel channel = Channel::messages;
    // Opens the channel at this person, with the line in it where the channel allows.
    QUrl url;
    // The link cannot carry the line: the caller writes the line to the clipboard as plain text,
    // then opens the link, then shows copiedNote().
    bool copyFirst = false;

    // A list of routes holds at most one route per channel.
    Channel id() const { return channel; }

    // The routes that the person's phone, e-mail address and profile links allow, in the order
    // Messages, e-mail, LinkedIn, WhatsApp, Signal. The subject is used by the e-mail route only;
    // the region is that of the user's locale, or none.
    static QList<SendRoute> routes(const Contact &person, const QString &body, const QString &subject,
        const std::optional<QString> &region);

    // A plus sign and 8 to 15 digits, or nothing.
    // The two-letter region of the user's locale, or none: the region phone numbers are read in.
    static std::optional<QString> localeRegion();
    static std::optional<QString> internationalNumber(
        const QString &phone, const std::optional<QString> &region);
    // The number characters (any with a Unicode numeric value) and plus signs of the text, in order.
    static QString phoneDigits(const QString &phone);
    // The address trimmed, when it passes the address test.
    static std::optional<QString> validEmail(const QString &email);
    // Whether the link's host is LinkedIn's domain or one of its subdomains.
    static bool isLinkedIn(const QUrl &url);

    // The text percent-escaped for a link: every UTF-8 byte outside queryAllowed() becomes a
    // percent sign and two hexadecimal digits.
    static QString escaped(const QString &text);
    // The body of an sms: link: a text message link's body holds only unreserved characters (ASCII
    // letters and digits and -._~) and percent-escapes, so ! ' * ( ) are escaped there too.
    static QString escapedSmsBody(const QString &text);
    // An e-mail address for a mailto link: escaped like the text, the "@" kept.
    static QString escapedAddress(const QString &address);
    // The characters that stay as they are inside a link: ASCII letters and digits and -_.!~*'()
    static const QByteArray &queryAllowed();
    // Region code (two upper-case letters) to calling code and whether a trunk 0 is dropped.
    static const QHash<QString, CallingCode> &callingCodes();

    // "Message copied — paste it in Signal." for a copy-first route; nothing otherwise.
    std::optional<QString> copiedNote() const;

    static QString storedValue(Channel channel);
    static std::optional<Channel> channelFromStoredValue(const QString &storedValue);
    // Every channel, in declaration order.
    static const QList<Channel> &allChannels();

    // The kind of touch a line sent through the channel is logged as.
    static Interaction::Kind touchKind(Channel channel);
    // The name in send menus and in the copied note: "Open in " and the program that opens text
    // messages here ("Text Message" when none is named), "Email", "WhatsApp", "Signal", "LinkedIn".
    static QString label(Channel channel);
    // The app or service named in sentences ("Written in Thunderbird."): the program that opens
    // the link here (HandlerNames), or "a text message" / "an e-mail" when none is named.
    static QString appName(Channel channel);
    // The symbol shown beside the label.
    static QString symbol(Channel channel);
    // The button title for a person called name (Signal and LinkedIn do not use the name).
    static QString actionTitle(Channel channel, const QString &name);
    static QString help(Channel channel);

    // The hosts the links use.
    static QString whatsAppHost();
    static QString signalHost();
    static QString linkedInDomain();

    friend bool operator==(const SendRoute &, const SendRoute &) = default;
};

size_t qHash(SendRoute::Channel channel, size_t seed = 0);
size_t qHash(const SendRoute &route, size_t seed = 0);

Q_DECLARE_METATYPE(SendRoute::Channel)
