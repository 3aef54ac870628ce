/*
 * Finds the one contact a query names, or throws a Failure whose description() tells the AI app
 * why not. findPerson() tries id, whole name, first name and search in turn; a step that finds
 * nobody passes on to the next, and a name or search step that finds several ends the lookup with
 * their candidate lines. The number in such a line is what the app sends back, and the id step
 * then settles it.
 */
#include "aiapps/assistantlookup.h"

#include "aiapps/assistantpages.h"
#include "store/network.h"

#include <QRegularExpression>

namespace Assistant {

namespace {

// Case does not matter; accents, spacing and punctuation do, and canonically equal spellings (one
// accented letter or a letter and a combining accent) are the same name.
QString folded(const QString &name)
{
    return name.toLower().normalized(QString::NormalizationForm_C);
}

QStringList candidateLines(const QList<Contact> &people, qsizetype limit = -1)
{
    QStringList lines;
    for (const Contact &person : people) {
        if (limit >= 0 && lines.size() >= limit)
            break;
        lines.append(candidateLine(person));
    }
    return lines;
}

} // namespace

std::optional<qint64> wholeNumber(const QString &text)
{
    // toLongLong() alone would also take surrounding blanks, so the pattern checks the form first;
    // ok then catches numbers beyond 64 bits, such as 9223372036854775808.
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    if (!decimal.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}

Failure::Failure(Case kind, const QString &query, const QStringList &candidates)
    : std::runtime_error("person lookup failed")
    , m_case(kind)
    , m_query(query)
    , m_candidates(candidates)
{ }

Failure Failure::notFound(const QString &query)
{
    return Failure(Case::notFound, query, {});
}

Failure Failure::ambiguous(const QString &query, const QStringList &candidates)
{
    return Failure(Case::ambiguous, query, candidates);
}

QString Failure::description() const
{
    if (m_case == Case::notFound)
        return QStringLiteral("There’s nobody called “") + m_query + QStringLiteral("” in Velka.");
    return QStringLiteral("More than one person matches “") + m_query + QStringLiteral("”: ")
        + m_candidates.join(QStringLiteral("; ")) + QStringLiteral(". Ask again with their id.");
}

QString candidateLine(const Contact &contact)
{
    QStringList parts { contact.fullName() };
    if (const std::optional<QString> work = nonBlank(contact.workLine()))
        parts.append(*work);
    parts.append(QStringLiteral("id ") + QString::number(contact.id.value_or(-1)));
    return parts.join(QStringLiteral(", "));
}

Contact findPerson(const QString &query, const Network &network, const PeopleSearch &search)
{
    const QString q = query.trimmed();

    if (const std::optional<qint64> id = wholeNumber(q)) {
        if (const std::optional<Contact> person = network.contact(*id))
            return *person;
    }

    const QString wanted = folded(q);
    // Whole names go first, so “Sam” finds the contact named just that even if a “Sam Lee” exists;
    // two such contacts throw before first names are compared.
    for (const auto &nameOf : { std::function<QString(const Contact &)>(&Contact::fullName),
             std::function<QString(const Contact &)>([](const Contact &c) { return c.firstName; }) }) {
        QList<Contact> named;
        for (const Contact &person : network.contacts) {
            if (folded(nameOf(person)) == wanted)
                named.append(person);
        }
        if (named.size() == 1)
            return named.first();
        if (named.size() > 1)
            throw Failure::ambiguous(q, candidateLines(named));
    }

    // An empty search function counts as finding nobody. The loop then follows the order of
    // network.contacts and drops ids that are not in it.
    const QSet<qint64> ids = search ? search(q) : QSet<qint64>();
    QList<Contact> found;
    for (const Contact &person : network.contacts) {
        if (person.id && ids.contains(*person.id))
            found.append(person);
    }
    if (found.isEmpty())
        throw Failure::notFound(q);
    // With twelve found, the message names the first eight; the name steps above list all of
    // theirs.
    if (found.size() > 1)
        throw Failure::ambiguous(q, candidateLines(found, searchCandidateLimit));
    return found.first();
}

} // namespace Assistant
