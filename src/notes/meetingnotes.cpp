// Finding the people in notes: the user's people by full name and by first name, new people by
// the name tagger, and the excerpt about each.

#include "notes/meetingnotes.h"

#include "platform/graphemes.h"

#include <algorithm>

namespace {

// The maximal runs of letters (marks left out): two names found this way are whole words exactly
// when containsWord would find them.
QStringList letterRuns(const QString &text)
{
    QStringList out;
    qsizetype start = -1;
    // The loop runs one step past the last character: there letter stays false, which closes a run
    // that reaches the end of the text.
    for (qsizetype i = 0; i <= text.size();) {
        bool letter = false;
        int width = 1;
        if (i < text.size()) {
            char32_t c = text.at(i).unicode();
            // A surrogate pair is judged as one character and stepped over whole, so letters
            // outside the basic plane don't split a run.
            if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
                width = 2;
            }
            letter = QChar::isLetter(c);
        }
        if (letter && start < 0)
            start = i;
        if (!letter && start >= 0) {
            out.append(text.mid(start, i - start));
            start = -1;
        }
        i += width;
    }
    return out;
}

// Whether a letter ends just before i, or starts at i.
bool letterBefore(const QString &text, qsizetype i)
{
    // The start of the text counts as a border, as its end does in letterAt.
    if (i <= 0)
        return false;
    const QChar c = text.at(i - 1);
    if (c.isLowSurrogate() && i >= 2 && text.at(i - 2).isHighSurrogate())
        return QChar::isLetter(QChar::surrogateToUcs4(text.at(i - 2), c));
    return c.isLetter();
}

bool letterAt(const QString &text, qsizetype i)
{
    if (i >= text.size())
        return false;
    const QChar c = text.at(i);
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
        return QChar::isLetter(QChar::surrogateToUcs4(c, text.at(i + 1)));
    return c.isLetter();
}

// Whether the whole text is one run of letters.
bool isOneRun(const QString &text)
{
    const QStringList runs = letterRuns(text);
    // True for "Ann", false for "Ann-Marie" (two runs), "Ann2" (one run that is shorter than the
    // text) and an empty text.
    return runs.size() == 1 && runs.first().size() == text.size();
}

// One person the user keeps, found in one segment. The position is an index into the segments, and
// the name is the full name or the first name, depending on which of them matched there.
struct KnownMention
{
    qint64 id;
    QString name;
    int position;
};

// One tagged name in one segment, before shorter and longer forms of the same name are brought
// together.
struct NewMention
{
    QString name;
    int position;
};

// One person on the way to the result, known or new (then without an id). first is the segment of
// their first mention and serves only to sort the records.
struct Record
{
    std::optional<qint64> id;
    QString name;
    QString excerpt;
    int first = 0;
};

// The excerpt of one person: their mentions, each followed by up to two continuation segments
// that nobody is mentioned in, in order, while they fit.
QString excerptOf(const QStringList &segments, const QList<qsizetype> &lengths,
    const QList<bool> &continuation, const QList<int> &mentions, const QSet<int> &stops)
{
    QList<int> chosen;
    QSet<int> seen;
    for (int at : mentions) {
        if (!seen.contains(at)) {
            seen.insert(at);
            chosen.append(at);
        }
        for (int next = at + 1; next <= at + 2 && next < segments.size(); ++next) {
            // The first segment that breaks the chain ends it: when at + 1 doesn't qualify, at + 2
            // isn't looked at, because it would continue something left out.
            if (stops.contains(next) || !continuation.at(next))
                break;
            if (!seen.contains(next)) {
                seen.insert(next);
                chosen.append(next);
            }
        }
    }
    // Continuations were added right after their mention, so the sort makes sure the excerpt reads
    // in the order of the notes.
    std::sort(chosen.begin(), chosen.end());
    QString excerpt;
    qsizetype length = 0;
    for (int at : chosen) {
        // Stops at the first segment that doesn't fit instead of trying shorter ones after it.
        // With 1,400 characters taken, a segment of 99 still fits (1,499) and one of 100 ends the
        // excerpt. The joining spaces aren't counted.
        if (length + lengths.at(at) > MeetingNotes::excerptLimit)
            break;
        if (!excerpt.isEmpty())
            excerpt += QLatin1Char(' ');
        excerpt += segments.at(at);
        length += lengths.at(at);
    }
    return excerpt;
}

} // namespace

// Gives each person a point for every company or role word the notes use, then settles equal
// scores by date. The group must not be empty, as one of its members is always returned.
Contact MeetingNotes::pickNamesake(
    const QList<Contact> &group, const QString &lowerNotes, const QHash<qint64, QDateTime> &lastTouches)
{
    QList<int> scores;
    int best = 0;
    for (const Contact &person : group) {
        int score = 0;
        const QString work = (person.company + QLatin1Char(' ') + person.role).toLower();
        QString word;
        const auto count = [&] {
            // Words under four characters, such as "of" or "and", would match almost any notes and
            // so earn nothing. A word that stands in both company and role counts twice: for "Acme
            // Design" and "Design Lead", notes with "design" give 2 points.
            if (graphemeCount(word) >= 4 && containsWord(lowerNotes, word, false))
                ++score;
            word.clear();
        };
        for (QChar c : work) {
            // Both halves of a surrogate pair are kept, since a single half is neither letter nor
            // number and would cut the word in two.
            if (c.isLetterOrNumber() || c.isMark() || c.isSurrogate())
                word += c;
            else
                count();
        }
        // The last word has no separator after it, so it is counted here.
        count();
        scores.append(score);
        best = std::max(best, score);
    }
    std::optional<qsizetype> choice;
    QDateTime choiceDate;
    for (qsizetype i = 0; i < group.size(); ++i) {
        if (scores.at(i) != best)
            continue;
        const QDateTime date = group.at(i).id ? lastTouches.value(*group.at(i).id) : QDateTime();
        if (!choice) {
            choice = i;
            // A valid date beats a missing one and a later date beats an earlier one. Equal or
            // missing dates change nothing, so the person listed first stays.
            choiceDate = date;
        } else if (date.isValid() && (!choiceDate.isValid() || date > choiceDate)) {
            choice = i;
            choiceDate = date;
        }
    }
    return group.at(choice.value_or(0));
}

QString MeetingNotes::excerpt(
    const QStringList &segments, const QList<int> &mentions, const QList<int> &others)
{
    QList<qsizetype> lengths;
    QList<bool> continuation;
    for (const QString &segment : segments) {
        lengths.append(graphemeCount(segment));
        continuation.append(isContinuation(segment));
    }
    // A person's own mentions are stops too: each one starts its own chain of continuations.
    QSet<int> stops(others.cbegin(), others.cend());
    for (int at : mentions)
        stops.insert(at);
    return excerptOf(segments, lengths, continuation, mentions, stops);
}

QList<MeetingNotes::Person> MeetingNotes::people(const QString &fullText, const QList<Contact> &contacts,
    const QHash<qint64, QDateTime> &lastTouches, const QString &ownNameText)
{
    // Cut by whole graphemes, so the limit never splits a character. All positions and excerpts
    // below refer to this shortened text.
    const QString text = graphemePrefix(fullText, textLimit);
    const QString ownName = ownNameText.toLower().trimmed();

    // The people matched against: the user's own, or the sample people when there are no others.
    QList<const Contact *> pool;
    // The pool, the groups and the full-name list hold pointers into contacts, which must stay
    // unchanged until the function returns.
    for (const Contact &person : contacts) {
        if (!person.isSample)
            pool.append(&person);
    }
    if (pool.isEmpty()) {
        for (const Contact &person : contacts)
            pool.append(&person);
    }

    const QStringList segments = MeetingNotes::segments(text);
    if (segments.isEmpty())
        return {};
    const QString lowerText = text.toLower();

    // First-name groups, found in a segment by the first person's first name as stored, case
    // respected. A segment is searched only for the names whose first run of letters it holds.
    QHash<QString, QList<const Contact *>> groups;
    QStringList groupOrder;
    for (const Contact *person : std::as_const(pool)) {
        // Later steps read the id unchecked, so nobody without one may enter a group.
        // One-character first names are left out and can be found only through the full name.
        if (!person->id || graphemeCount(person->firstName) < 2)
            continue;
        const QString key = person->firstName.toLower();
        auto found = groups.find(key);
        if (found == groups.end()) {
            groups.insert(key, { person });
            // A QHash has no fixed order; this list keeps the groups in the order of the contacts,
            // so the same input gives the same result.
            groupOrder.append(key);
        } else {
            found->append(person);
        }
    }
    QHash<QString, QStringList> groupsByRun; // a name's first run of letters → the groups' keys
    // First names without a single letter have no run to be filed under, so they are tried on
    // every segment.
    QStringList runlessGroups;
    for (const QString &key : std::as_const(groupOrder)) {
        const QStringList runs = letterRuns(groups.constFind(key)->first()->firstName);
        if (runs.isEmpty())
            runlessGroups.append(key);
        else
            groupsByRun[runs.first()].append(key);
    }

    // Full-name candidates: people named in full somewhere in the notes, looked for only where the
    // notes hold the first run of letters of their name.
    QHash<QString, QList<qsizetype>> runStarts; // a lower-cased run of letters → where it starts
    {
        qsizetype at = 0;
        for (const QString &run : letterRuns(lowerText)) {
            // Only non-letters lie between the end of one run and the start of the next, so the
            // first hit from here is the run itself. In "ann met anna" the starts are 0, 4 and 8.
            at = lowerText.indexOf(run, at);
            runStarts[run].append(at);
            at += run.size();
        }
    }
    const auto namedInFull = [&](const QString &lowerFull) {
        const QStringList runs = letterRuns(lowerFull);
        if (runs.isEmpty())
            return containsWord(lowerText, lowerFull, false);
        // The full name may begin with something other than a letter, so its start lies offset
        // characters before its first run. For "(ann) lee" the offset is 1: a run "ann" at 20
        // means comparing from 19.
        const qsizetype offset = lowerFull.indexOf(runs.first());
        const auto starts = runStarts.constFind(runs.first());
        if (starts == runStarts.constEnd())
            return false;
        for (qsizetype start : *starts) {
            const qsizetype at = start - offset;
            // The bounds are tested first, because a name near either end of the notes could reach
            // outside the text.
            if (at < 0 || at + lowerFull.size() > lowerText.size()
                || QStringView(lowerText).mid(at, lowerFull.size()) != lowerFull)
                continue;
            // The same test of the borders as the whole-word search.
            if (!letterBefore(lowerText, at) && !letterAt(lowerText, at + lowerFull.size()))
                return true;
        }
        return false;
    };
    QList<const Contact *> fullNamed;
    QStringList fullNames; // lower-cased, beside fullNamed
    for (const Contact *person : std::as_const(pool)) {
        // Without a last name the full name adds nothing to the first name, which the groups
        // cover.
        if (!person->id || person->lastName.isEmpty())
            continue;
        const QString lowerFull = person->fullName().toLower();
        if (namedInFull(lowerFull)) {
            fullNamed.append(person);
            fullNames.append(lowerFull);
        }
    }

    QList<bool> continuation;
    // Measured once for all segments, as excerptOf needs the lengths again for each person.
    QList<qsizetype> lengths;
    for (const QString &segment : segments) {
        continuation.append(isContinuation(segment));
        lengths.append(graphemeCount(segment));
    }

    QList<KnownMention> known;
    for (int position = 0; position < segments.size(); ++position) {
        // Names aren't looked for in continuation segments; these reach an excerpt only by
        // following a mention.
        if (continuation.at(position))
            continue;
        const QString &segment = segments.at(position);
        const QString lowerSegment = segment.toLower();
        QSet<qint64> matchedInFull;
        for (qsizetype c = 0; c < fullNamed.size(); ++c) {
            // fullNamed tells only that the name stands somewhere in the notes, so each segment is
            // searched for it again.
            if (containsWord(lowerSegment, fullNames.at(c), false)) {
                known.append({ *fullNamed.at(c)->id, fullNamed.at(c)->fullName(), position });
                matchedInFull.insert(*fullNamed.at(c)->id);
            }
        }
        QStringList foundGroups;
        QSet<QString> seenGroups;
        const auto consider = [&](const QString &key) {
            if (seenGroups.contains(key))
                return;
            const QString &name = groups.constFind(key)->first()->firstName;
            // A name that is one run has been matched whole by the lookup that led here. Others
            // have only their first run matched: "Ann-Marie" is filed under "Ann", and a segment
            // with just "Ann" must not find it.
            if (isOneRun(name) || containsWord(segment, name, true)) {
                seenGroups.insert(key);
                foundGroups.append(key);
            }
        };
        for (const QString &word : letterRuns(segment)) {
            const auto keys = groupsByRun.constFind(word);
            if (keys == groupsByRun.constEnd())
                continue;
            for (const QString &key : *keys)
                consider(key);
        }
        for (const QString &key : std::as_const(runlessGroups))
            consider(key);
        for (const QString &key : std::as_const(foundGroups)) {
            const QList<const Contact *> &group = *groups.constFind(key);
            // A full name in this segment already accounts for the first name within it. With two
            // Annas kept, "Anna Berg called" is a mention of Anna Berg alone and no guess about
            // the other is made.
            if (std::any_of(group.cbegin(), group.cend(),
                    [&](const Contact *person) { return matchedInFull.contains(*person->id); }))
                continue;
            const Contact *chosen = nullptr;
            if (group.size() == 1) {
                chosen = group.first();
            } else {
                // Among namesakes, one who is named in full anywhere in the notes is taken for the
                // bare first name too; the first in pool order wins if there are several. Only
                // when there is none does pickNamesake decide.
                const auto named = std::find_if(fullNamed.cbegin(), fullNamed.cend(),
                    [&](const Contact *person) { return person->firstName.toLower() == key; });
                if (named != fullNamed.cend()) {
                    chosen = *named;
                } else {
                    QList<Contact> namesakes;
                    for (const Contact *person : group)
                        namesakes.append(*person);
                    const Contact picked = pickNamesake(namesakes, lowerText, lastTouches);
                    // pickNamesake returns a copy, so its id leads back to the pointer in the
                    // group. The search can't fail, as the copy was made from a member and all
                    // members have ids.
                    chosen = *std::find_if(group.cbegin(), group.cend(),
                        [&](const Contact *person) { return person->id == picked.id; });
                }
            }
            known.append({ *chosen->id, chosen->firstName, position });
        }
    }

    // New names: tagged names that are neither the user nor anyone the user keeps, nor a company
    // or city of theirs.
    QSet<QString> knownNames;
    QSet<QString> places;
    // Goes over all contacts, not just the pool, so a sample person's name isn't reported as new
    // either.
    for (const Contact &person : contacts) {
        knownNames.insert(person.firstName.toLower());
        knownNames.insert(person.fullName().toLower());
        if (!person.company.trimmed().isEmpty())
            places.insert(person.company.trimmed().toLower());
        if (!person.city.trimmed().isEmpty())
            places.insert(person.city.trimmed().toLower());
    }
    QList<NewMention> fresh;
    for (int position = 0; position < segments.size(); ++position) {
        if (continuation.at(position))
            continue;
        for (const QString &name : personalNames(segments.at(position))) {
            const QString lower = name.toLower();
            const QString firstPart = lower.section(QLatin1Char(' '), 0, 0);
            // With the own name "sam hill", both "Sam Hill" and "Sam" are dropped. The added space
            // keeps "Sa" from matching as a mere beginning of "sam".
            if (!ownName.isEmpty() && (lower == ownName || ownName.startsWith(lower + QLatin1Char(' '))))
                continue;
            if (knownNames.contains(lower) || places.contains(lower))
                continue;
            if (!name.contains(QLatin1Char(' ')) && groups.contains(firstPart))
                continue;
            fresh.append({ name, position });
        }
    }

    // Distinct new names: a first name later given in full gives way to the full name.
    QStringList distinct;
    QSet<QString> listed;
    QHash<QString, int> prefixes; // a listed name's leading words → how many listed names begin so
    // The beginnings of a name that end at a space, shortest first: "Ana Maria Voss" gives "Ana"
    // and "Ana Maria", a single word gives nothing.
    const auto leading = [](const QString &name) {
        QStringList out;
        for (qsizetype at = name.indexOf(QLatin1Char(' ')); at >= 0;
             at = name.indexOf(QLatin1Char(' '), at + 1))
            out.append(name.left(at));
        return out;
    };
    for (const NewMention &mention : fresh) {
        // Skips a name already listed and one that begins a longer listed name: once "Mara Voss"
        // is listed, a later "Mara" adds nothing.
        if (listed.contains(mention.name) || prefixes.value(mention.name) > 0)
            continue;
        for (const QString &shorter : leading(mention.name)) {
            if (listed.remove(shorter)) {
                // The counts must cover listed names only, so a name that gives way takes back
                // what it added for its own beginnings.
                for (const QString &p : leading(shorter))
                    --prefixes[p];
            }
        }
        listed.insert(mention.name);
        distinct.append(mention.name);
        for (const QString &p : leading(mention.name))
            ++prefixes[p];
    }
    // A name removed and listed again takes its later place.
    {
        QHash<QString, qsizetype> latest;
        for (qsizetype i = 0; i < distinct.size(); ++i)
            latest.insert(distinct.at(i), i);
        QStringList kept;
        for (qsizetype i = 0; i < distinct.size(); ++i) {
            // distinct still holds the names that gave way to longer ones; listed tells which
            // remain. After "Mara" and then "Mara Voss", only "Mara Voss" is kept.
            if (listed.contains(distinct.at(i)) && latest.value(distinct.at(i)) == i)
                kept.append(distinct.at(i));
        }
        distinct = kept;
    }

    QSet<int> stops;
    for (const KnownMention &m : known)
        stops.insert(m.position);
    for (const NewMention &m : fresh)
        stops.insert(m.position);

    QList<Record> records;
    QList<qint64> order;
    QHash<qint64, QList<int>> mentionsOf;
    QHash<qint64, QString> nameOf;
    for (const KnownMention &m : known) {
        if (!mentionsOf.contains(m.id))
            order.append(m.id);
        mentionsOf[m.id].append(m.position);
        QString &name = nameOf[m.id];
        // The longest form wins wherever it stands: "Anna" in one segment and "Anna Berg" in a
        // later one give "Anna Berg". Between equal lengths the earlier stays.
        if (graphemeCount(m.name) > graphemeCount(name))
            name = m.name;
    }
    for (qint64 id : order) {
        const QList<int> &mentions = mentionsOf.value(id);
        // Segments were searched in ascending order, so the first entry is the earliest mention.
        records.append({ id, nameOf.value(id), excerptOf(segments, lengths, continuation, mentions, stops),
            mentions.first() });
    }
    QHash<QString, QList<int>> positionsOf;
    for (const NewMention &m : fresh)
        positionsOf[m.name].append(m.position);
    for (const QString &name : distinct) {
        QList<int> mentions = positionsOf.value(name);
        // Mentions by a shorter form belong to the full name as well: "Mara" in segment 0 and
        // "Mara Voss" in 3 give 0 and 3. If "Mara Lind" is listed too, both get segment 0.
        for (const QString &shorter : leading(name))
            mentions += positionsOf.value(shorter);
        // The added positions come out of order; unique removes only neighbours that are equal,
        // and first() must be the earliest.
        std::sort(mentions.begin(), mentions.end());
        mentions.erase(std::unique(mentions.begin(), mentions.end()), mentions.end());
        if (mentions.isEmpty())
            continue;
        records.append({ std::nullopt, name, excerptOf(segments, lengths, continuation, mentions, stops),
            mentions.first() });
    }
    // Stable, so when two people are first mentioned in the same segment, known people stay ahead
    // of new ones.
    std::stable_sort(
        records.begin(), records.end(), [](const Record &a, const Record &b) { return a.first < b.first; });

    QList<Person> out;
    for (const Record &record : records)
        out.append({ record.id, record.name, record.excerpt });
    return out;
}

QList<MeetingNotes::Person> MeetingNotes::including(
    const QList<Person> &found, const Contact &focus, const QString &text)
{
    // The list comes back unchanged when the focus has no id, is already in it, or, further down,
    // when no segment is left over for them.
    if (!focus.id)
        return found;
    for (const Person &person : found) {
        if (person.contactID == focus.id)
            return found;
    }
    QStringList excerpts;
    for (const Person &person : found)
        excerpts.append(person.excerpt);
    const QString joined = excerpts.join(QLatin1Char(' '));
    QString collected;
    qsizetype length = 0;
    for (const QString &segment : segments(graphemePrefix(text, textLimit))) {
        // A plain substring test: a short segment also counts as held when its text occurs inside
        // a longer one.
        if (joined.contains(segment))
            continue;
        const qsizetype size = graphemeCount(segment);
        // Unlike excerptOf, this passes over a segment that doesn't fit and goes on. With 1,400
        // characters taken, one of 200 is skipped and a later one of 60 still gets in.
        if (length + size >= excerptLimit + 1)
            continue;
        if (!collected.isEmpty())
            collected += QLatin1Char(' ');
        collected += segment;
        length += size;
    }
    if (collected.isEmpty())
        return found;
    // The focus goes first, ahead of the order by first mention, and under the first name, as the
    // notes may not name them at all.
    QList<Person> out { Person { focus.id, focus.firstName, collected } };
    out += found;
    return out;
}
