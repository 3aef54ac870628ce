#pragma once

#include "ideas/askmatch.h"
#include "store/network.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

struct AskReading;
struct FollowUp;

// A question about the people the user knows, read into what it asks for:
// topics, a company, an event where they met, a place, and whether it asks
// only for people going cold. Reading and answering are pure functions.
struct AskQuery
{
    QStringList topics;
    QString company;
    QString event;
    QString place;
    bool goingCold = false;

    friend bool operator==(const AskQuery &, const AskQuery &) = default;

    // No topics, no company, event or place, not going cold.
    bool asksForNothing() const;

    // Parsing, with fixed word patterns and the user's own data.
    static bool isQuestion(const QString &text);
    static AskQuery parse(const QString &question, const Network &network);
    // The known value the question names: by a direct hit of the whole value,
    // else by a capitalised phrase of the question that is a whole word of it.
    static QString namedKnownValue(
        const QStringList &known, const QString &question, const QSet<QString> &excluded);

    // The model's reading tied to the user's data.
    static AskQuery fromReading(const AskReading &reading, const Network &network);
    static QString resolveKnown(const QString &value, const QStringList &known);

    // Answers: at most 12, in answer order.
    QList<AskMatch> matches(const Network &network, const QDateTime &now) const;
    static QStringList wordForms(const QStringList &topics);
    // The other words made from the same stem as each topic, with the forms above: "investing"
    // gives invest, investor, investors, investment, investments, invested, so a question finds
    // the investor tag, the Angel Investor and the Investment Analyst as well as the notes.
    static QStringList familyForms(const QStringList &topics);
    // The sentence shown when nobody fits.
    QString emptyAnswer() const;

    // Answers about people the question names.
    enum class NamedKind { lastTalked, howMet, about };
    struct NamedAnswer
    {
        QString title;
        QList<AskMatch> matches;
    };
    static std::optional<NamedAnswer> answerAboutNamed(const QString &question, const Network &network,
        const QList<FollowUp> &followUps, const QDateTime &now);
    static QList<Contact> namedContacts(const QString &question, const Network &network);
    static QStringList factsAbout(NamedKind kind, const Contact &contact, const Network &network,
        const QList<FollowUp> &followUps, const QDateTime &now);
    static QString lastTouchLine(
        const Network &network, std::optional<qint64> contactId, const QDateTime &now);

    // The fixed word sets.
    static const QSet<QString> &stopWords();
    static const QSet<QString> &questionStarters();
    static const QSet<QString> &neverTopics();
    static const QSet<QString> &wordNames();
    static const QHash<QString, QStringList> &topicExpansions();
};
