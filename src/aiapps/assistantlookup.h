#pragma once

// Turning the words an AI app names a person by into exactly one person: an id first, then a whole
// name, then a first name, and only then a full-text search. An ambiguity is never settled by
// guessing: the app gets the candidates with their ids and is asked to repeat itself with one.

#include "store/contact.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

struct Network;

namespace Assistant {

// Why a person could not be settled on; description() is the sentence for the AI app.
class Failure : public std::runtime_error
{
public:
    enum class Case { notFound, ambiguous };

    static Failure notFound(const QString &query);
    static Failure ambiguous(const QString &query, const QStringList &candidates);

    Case kind() const { return m_case; }
    // The query after trimming, in the letters the app used.
    const QString &query() const { return m_query; }
    const QStringList &candidates() const { return m_candidates; }
    QString description() const;

    friend bool operator==(const Failure &a, const Failure &b)
    {
        return a.m_case == b.m_case && a.m_query == b.m_query && a.m_candidates == b.m_candidates;
    }

private:
    Failure(Case kind, const QString &query, const QStringList &candidates);

    Case m_case;
    QString m_query;
    QStringList m_candidates;
};

// The ids of the people a full-text search finds for a text.
using PeopleSearch = std::function<QSet<qint64>(const QString &text)>;

// The most ambiguous candidates the full-text step names.
constexpr qsizetype searchCandidateLimit = 8;

// The one person the query names; throws Failure otherwise. Calls search at most once.
Contact findPerson(const QString &query, const Network &network, const PeopleSearch &search);

// "Sam Lee, Designer · Acme, id 4".
QString candidateLine(const Contact &contact);

// A whole number written in decimal with an optional sign, or none (also when it is out of range).
std::optional<qint64> wholeNumber(const QString &text);

} // namespace Assistant
