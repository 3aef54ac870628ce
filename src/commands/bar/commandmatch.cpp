#include "commands/bar/commandmatch.h"

#include "store/splitwords.h"

#include <QSet>

namespace {

QString nameText(const Contact &person)
{
    return person.firstName + QLatin1Char(' ') + person.lastName;
}

} // namespace

QStringList CommandMatch::queryWords(const QString &query)
{
    return query.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

bool CommandMatch::coversQuery(const QString &text, const QString &query)
{
    return coversWords(text, queryWords(query));
}

bool CommandMatch::coversWords(const QString &text, const QStringList &words)
{
    if (words.isEmpty())
        return true;
    const QString lower = text.toLower();
    // Every word of the text is a part of it, so a query word found nowhere in it matches no word:
    // most texts fail here without being split.
    for (const QString &word : words) {
        if (!lower.contains(word))
            return false;
    }
    const QStringList textWords = splitWords(lower);
    if (textWords.isEmpty())
        return false;
    for (const QString &word : words) {
        bool found = false;
        for (const QString &textWord : textWords) {
            if (textWord.startsWith(word)) {
                found = true;
                break;
            }
        }
        if (!found)
            return false;
    }
    return true;
}

QList<Contact> CommandMatch::namedFirst(const QList<Contact> &people, const QString &query, qsizetype limit)
{
    const QStringList words = queryWords(query);
    const qsizetype most = limit < 0 ? people.size() : limit;
    QList<Contact> named;
    QList<Contact> others;
    for (const Contact &person : people) {
        if (named.size() >= most)
            break;
        if (coversWords(nameText(person), words))
            named.append(person);
        else if (others.size() < most)
            others.append(person);
    }
    QSet<qint64> namedIds;
    for (const Contact &person : named) {
        if (person.id)
            namedIds.insert(*person.id);
    }
    // A person is left for the second part only when nobody of the first has the same id.
    for (const Contact &person : others) {
        if (named.size() >= most)
            break;
        if (!person.id || !namedIds.contains(*person.id))
            named.append(person);
    }
    return named;
}

std::optional<QString> CommandMatch::matchReason(
    const Contact &person, const QString &query, const QList<Interaction> &history)
{
    const QStringList words = queryWords(query);
    const QString work = person.workLine();
    const std::optional<QString> workLine = work.isEmpty() ? std::nullopt : std::optional(work);
    if (coversWords(nameText(person), words))
        return workLine;
    if (workLine && coversWords(*workLine, words))
        return workLine;
    if (!person.metEvent.isEmpty() && coversWords(person.metEvent, words))
        return QStringLiteral("met at ") + person.metEvent;
    for (const QString &tag : person.tags) {
        if (coversWords(tag, words))
            return QStringLiteral("tagged ") + tag;
    }
    if (coversWords(person.notes, words) || coversWords(person.metContext, words))
        return QStringLiteral("in your notes");
    for (const Interaction &touch : history) {
        if (coversWords(touch.note, words))
            return QStringLiteral("in your history");
    }
    return workLine;
}
