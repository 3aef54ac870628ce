#pragma once

#include "store/interaction.h"
#include "store/network.h"
#include "store/shareoutcome.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

// What came of the finds the user shared: the topics of the finds each person
// replied to, one person's replied finds, and which shares drew a reply in the
// chat history. Every operation is a pure function of its arguments.
class WhatLanded
{
public:
    // One topic of finds that drew replies from a person.
    struct Topic
    {
        QString name;
        int replies = 0;

        friend bool operator==(const Topic &, const Topic &) = default;
    };

    // One shared find that drew a reply.
    struct Reply
    {
        Interaction entry;
        ShareOutcome outcome;
        QString title;

        qint64 id() const { return entry.id.value_or(-1); }
        // How soon the reply came, for a reply seen in the chat history only.
        std::optional<QString> delayText() const;

        friend bool operator==(const Reply &, const Reply &) = default;
    };

    struct ContactFinds
    {
        int shared = 0;
        QList<Reply> replies;
        QList<Topic> topics;
    };

    // The title shown for a find, made from its text and link (the recent
    // finds own the rule; the person page passes it in).
    using DisplayTitle = std::function<QString(const QString &text, const QString &link)>;
    // The person a chat handle belongs to, or nothing (the automatic history
    // owns the rule and passes it in).
    using HandleResolver = std::function<std::optional<qint64>(const QString &handle)>;

    struct Incoming
    {
        QString handle;
        QDateTime date;
    };

    // Every tag on any person, exactly as stored.
    static QSet<QString> allTags(const Network &network);
    // The keywords of a text that are in the vocabulary or are built-in tag
    // names, plus the text's concepts.
    static QSet<QString> topicWords(const QString &text, const QSet<QString> &vocabulary);
    // contact id → topic → number of replied shares on that topic.
    static QHash<qint64, QHash<QString, int>> landedTopics(const Network &network);
    static ContactFinds forContact(
        std::optional<qint64> contactId, const Network &network, const DisplayTitle &displayTitle);
    static QString topicsPhrase(const QList<Topic> &topics);
    static std::optional<Topic> topicToSuggest(
        const Contact &contact, const QList<Topic> &topics, const Network &network);
    // The ranking's sentence about finds that drew replies.
    static QString replyReason(const QList<Topic> &topics);
    // contact id → that person's incoming message dates, oldest first.
    static QHash<qint64, QList<QDateTime>> incomingByContact(
        const QList<Incoming> &messages, const HandleResolver &contactFor);
    // shared-link touch id → the date of the incoming message counted as its reply.
    static QHash<qint64, QDateTime> messageReplies(
        const QList<Interaction> &touches, const QHash<qint64, QList<QDateTime>> &incoming);

    // The text of a shared touch: its note without the "Shared: " prefix.
    static QString sharedText(const Interaction &touch);
    // Names joined the way the user's language lists things ("a, b, and c").
    static QString listFormatted(const QStringList &names);
};
