/*
 * Decides whether typed words match a text, orders the people a search found, and explains each
 * match. The query is split once into lower-case words, and all matching goes through the same
 * prefix rule, so rows and reasons follow one notion of a match.
 */
#include "commands/bar/commandmatch.h"

#include "commands/bar/namewords.h"
#include "store/splitwords.h"

#include <QCoreApplication>

namespace {

// The texts a person reads, translated under this name.
struct CommandMatchTexts
{
    Q_DECLARE_TR_FUNCTIONS(CommandMatchTexts)
};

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
    // For the text "Ann Lee", the words "an le" pass, as each begins a word. "ee" gets through the
    // containment test above but fails here, since no word begins with it.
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

// With positions 4, 7, 9, a limit of 2 and only 9 matching by name, the others hold 4 and 7, and
// the result is 9, 4. A negative limit keeps everyone.
QList<int> CommandMatch::namedFirst(
    const QList<int> &found, const NameWords &names, const QStringList &words, qsizetype limit)
{
    const qsizetype most = limit < 0 ? found.size() : limit;
    QList<int> named;
    QList<int> others;
    for (const int position : found) {
        // Once names alone fill the limit, later positions cannot change the result.
        if (named.size() >= most)
            break;
        if (names.covers(position, words))
            named.append(position);
        else if (others.size() < most)
            others.append(position);
    }
    // A search finds each person once, so the two parts never share anyone.
    for (const int position : std::as_const(others)) {
        if (named.size() >= most)
            break;
        named.append(position);
    }
    return named;
}

// Returns the first single field that covers all the words. When they are spread over several
// fields, none does, and the work line stands in.
std::optional<QString> CommandMatch::matchReason(
    const Contact &person, const QString &query, const QList<Interaction> &history)
{
    const QStringList words = queryWords(query);
    const QString work = person.workLine();
    // An empty work line becomes no value, so the caller gets no detail instead of a blank one.
    const std::optional<QString> workLine = work.isEmpty() ? std::nullopt : std::optional(work);
    if (coversWords(nameText(person), words))
        return workLine;
    if (workLine && coversWords(*workLine, words))
        return workLine;
    if (!person.metEvent.isEmpty() && coversWords(person.metEvent, words))
        return CommandMatchTexts::tr("met at %1").arg(person.metEvent);
    for (const QString &tag : person.tags) {
        if (coversWords(tag, words))
            return CommandMatchTexts::tr("tagged %1").arg(tag);
    }
    if (coversWords(person.notes, words) || coversWords(person.metContext, words))
        return CommandMatchTexts::tr("in your notes");
    for (const Interaction &touch : history) {
        if (coversWords(touch.note, words))
            return CommandMatchTexts::tr("in your history");
    }
    return workLine;
}
