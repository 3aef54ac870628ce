/*
 * Answers questions about people from the saved network. A question becomes a query either through
 * patterns and saved names in parse() or from a ready AskReading in fromReading(); matches() then
 * drops each contact that fails a field that is set and, when there are topics, lets Matcher rank
 * the rest. Questions that name one to five contacts have their own path in answerAboutNamed(),
 * which sorts the question into a kind and gathers facts. The steps share fixed word sets and also
 * exact reason texts: ordering and coldPhrase() recognise reasons by their wording, so such a
 * sentence has to change in step everywhere.
 */
#include "ideas/askquery.h"

#include "ideas/askreader.h"
#include "ideas/followup.h"
#include "ideas/matcher.h"
#include "ideas/touchfacts.h"
#include "ideas/whatlanded.h"
#include "keepwarm/agetexts.h"
#include "keepwarm/stablesorted.h"
#include "keepwarm/touchstatus.h"
#include "platform/graphemes.h"
#include "store/callname.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Makes word boundaries and white space follow Unicode, so an accented letter counts as part of
// its word. It does not fold case: the lower-case patterns below work only on lowered text.
constexpr auto unicode = QRegularExpression::UseUnicodePropertiesOption;

// The reason given for someone not touched once since they were added.
QString neverContactedReason()
{
    return QStringLiteral("never contacted since you added them");
}

// The word sets below are written as adjacent string pieces that the compiler joins, so each piece
// but the last must end in a space; without it two words would fuse into one that matches nothing.
QSet<QString> wordsOf(const QString &text)
{
    const QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    return QSet<QString>(words.begin(), words.end());
}

// Strips spaces and tabs at the ends only; line breaks there and white space inside stay.
QString trimSpacesTabs(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && (text.at(start) == u' ' || text.at(start) == u'\t'))
        ++start;
    while (end > start && (text.at(end - 1) == u' ' || text.at(end - 1) == u'\t'))
        --end;
    return text.mid(start, end - start);
}

// The curly apostrophe reads as the straight one in every question.
QString normalisedLower(const QString &text)
{
    QString lowered = text.toLower();
    lowered.replace(QChar(0x2019), QChar(u'\''));
    return lowered;
}

// Decides whether a question is about people going cold. It recognises more wordings than
// goingColdPhrases() removes, and what those leave behind is caught later by neverTopics() and the
// apostrophe test in parse().
const QRegularExpression &goingColdPattern()
{
    static const QRegularExpression re(
        QStringLiteral(
            "going cold|gone cold|lost touch|haven['\u2019]?t (i )?(talked|spoken|seen)|not talked|out of "
            "touch|overdue|catch up|check in|reach out|reconnect"),
        unicode);
    return re;
}

// The wordings blanked out of a question before its topics are read, so that "reach out" or "check
// in" does not become something to search for.
const QRegularExpression &goingColdPhrases()
{
    static const QRegularExpression re(
        QStringLiteral("going cold|lost touch|catch up|check in|reach out"), unicode);
    return re;
}

// How long it has been ("in a while", "lately", "for months"): about time, never words to look for.
const QRegularExpression &timePhrases()
{
    static const QRegularExpression re(
        QStringLiteral("\\b(?:(?:in|for) (?:a (?:long |good )?while|a long time|ages|forever|a bit|some "
                       "time|a few (?:days|weeks|months|years)|(?:days|weeks|months|years))|awhile|lately|"
                       "recently|of late|these days)\\b"),
        unicode);
    return re;
}

// A time phrase asks for the people not talked to only with a "not" in the question.
const QRegularExpression &negation()
{
    static const QRegularExpression re(
        QStringLiteral("\\b(?:not|never|no longer)\\b|n't\\b|\\b(?:havent|hasnt)\\b"), unicode);
    return re;
}

// "haven't seen", "not heard from": how the going-cold question is put, not what it is about.
const QRegularExpression &notTalkedPhrases()
{
    static const QRegularExpression re(
        QStringLiteral("\\b(?:haven't|havent|hasn't|hasnt|(?:have|has)(?: i| we)? not|not|never)(?: i| we)? "
                       "(?:talked|spoken|seen|heard|texted|called|caught up)(?: (?:to|from|with))?\\b"),
        unicode);
    return re;
}

// Must run on the question as typed, since capitals mark the place: "who lives in New York"
// captures "New York", while "who is in design" captures nothing. Further capitalised words join
// the same capture.
const QRegularExpression &placePattern()
{
    static const QRegularExpression re(QStringLiteral("\\b(?:in|near|around|based in|living in|lives "
                                                      "in)\\s+([A-Z][\\p{L}.'-]+(?:\\s+[A-Z][\\p{L}.'-]+)*)"),
        unicode);
    return re;
}

// Expects lowered text with straight apostrophes, like the pattern after it: "where did we first
// meet" and "how do i know" both fit.
const QRegularExpression &howMetPattern()
{
    static const QRegularExpression re(
        QStringLiteral(
            "\\b(how|where) (did|do) (i|we) (first )?(meet|know)|\\bwhere (we|i) met\\b|\\bhow do i "
            "know\\b|\\bmet .* (where|how)\\b"),
        unicode);
    return re;
}

// A time word has to come before the verb, as in "last spoke"; "when did i" or "how long since" is
// enough without one.
const QRegularExpression &lastTalkedPattern()
{
    static const QRegularExpression re(
        QStringLiteral(
            "\\b(last|recently|lately)\\b.*\\b(talk|talked|spoke|spoken|speak|saw|seen|see|met|meet|text|"
            "texted|message|messaged|call|called|email|emailed|hear|heard|contact|contacted|caught "
            "up|touch)\\b|\\bwhen did (i|we)\\b|\\bhow long since\\b|\\bhaven'?t (i )?(talked|spoken|"
            "seen)\\b"),
        unicode);
    return re;
}

// A word of a question: letters, numbers and apostrophes, each with the marks
// that belong to it.
const QRegularExpression &questionWord()
{
    static const QRegularExpression re(QStringLiteral("(?:[\\p{L}\\p{N}'\u2019]\\p{M}*)+"), unicode);
    return re;
}

// The phrase is escaped, so a dot or a plus in a saved name stands for itself and not for a
// pattern.
bool wholeWordIn(const QString &haystack, const QString &phrase, bool ignoreCase)
{
    QRegularExpression::PatternOptions options = unicode;
    if (ignoreCase)
        options |= QRegularExpression::CaseInsensitiveOption;
    const QRegularExpression re(
        QStringLiteral("\\b") + QRegularExpression::escape(phrase) + QStringLiteral("\\b"), options);
    return re.match(haystack).hasMatch();
}

// A character outside the basic plane takes two UTF-16 units, which are joined before the test.
// Titlecase letters, single characters that hold a capital and a small letter, count as capitals
// too.
bool startsUpperCase(const QString &word)
{
    if (word.isEmpty())
        return false;
    const char32_t first = word.at(0).isHighSurrogate() && word.size() > 1
        ? QChar::surrogateToUcs4(word.at(0), word.at(1))
        : char32_t(word.at(0).unicode());
    return QChar::isUpper(first) || QChar::category(first) == QChar::Letter_Titlecase;
}

// A null QString equals an empty one, so the one removal drops both.
QStringList distinctNonEmpty(QStringList values)
{
    values.removeAll(QString());
    values.removeDuplicates();
    return values;
}

// There is no default case, so a compiler that checks enum switches can point out a kind added
// later. The empty text after the switch is left out by lastTouchLine().
QString kindLabel(Interaction::Kind kind)
{
    switch (kind) {
    case Interaction::Kind::sharedLink:
        return QStringLiteral("you shared a link");
    case Interaction::Kind::text:
        return QStringLiteral("text");
    case Interaction::Kind::email:
        return QStringLiteral("email");
    case Interaction::Kind::call:
        return QStringLiteral("call");
    case Interaction::Kind::meeting:
        return QStringLiteral("met up");
    case Interaction::Kind::intro:
        return QStringLiteral("intro");
    case Interaction::Kind::other:
        return QStringLiteral("other");
    }
    return {};
}

struct Candidate
{
    // Index among the candidates, which follows the network's order; the last tie-breaker in
    // matches().
    qsizetype position = 0;
    Contact contact;
    QStringList reasons;
};

} // namespace

// Covers the same three fields as the defaulted ==, so equal matches hash alike. A field added to
// AskMatch should be weighed here as well.
size_t qHash(const AskMatch &match, size_t seed)
{
    return qHashMulti(seed, match.contact, match.reasons, match.score);
}

// Words that carry no topic. They also guard the name searches: a capitalised stop word breaks a
// run in namedKnownValue(), and a first name that is one is skipped in namedContacts().
const QSet<QString> &AskQuery::stopWords()
{
    static const QSet<QString> words
        = wordsOf(QStringLiteral("who whom whose which what anyone anybody someone somebody people person "
                                 "know knows knew met meet find "
                                 "show list give tell any does did can could would should mine friends "
                                 "contacts network works working work "
                                 "job jobs into interested about there them they their talk talked spoke "
                                 "around near based help helps me "
                                 "my i"));
    return words;
}

// First words that make a three or four word text a question in isQuestion(). The forms with an
// apostrophe use the straight one, because the text is normalised before the lookup.
const QSet<QString> &AskQuery::questionStarters()
{
    static const QSet<QString> words = wordsOf(QStringLiteral(
        "who whom whose which what what's whats when where why how did do does have has had is are was were "
        "can "
        "could should anyone anybody someone somebody find show list tell remind people who's whos"));
    return words;
}

// Leftovers of going-cold wording that the phrase patterns do not strip: "gone cold" is recognised
// but not blanked, and its two words would otherwise become topics.
const QSet<QString> &AskQuery::neverTopics()
{
    static const QSet<QString> words = wordsOf(QStringLiteral("cold touch lately recently going gone"));
    return words;
}

// First names that are also everyday words, in lower case. namedContacts() accepts these only in
// the capitals they are saved with.
const QSet<QString> &AskQuery::wordNames()
{
    static const QSet<QString> words = wordsOf(
        QStringLiteral("will may june april mark bill art grace joy hope rose faith sky summer dawn ray "
                       "max chase hunter sue pat rob jack frank dean page reed wade"));
    return words;
}

// Related words, looked up by the exact key and in one direction only: "invest" leads to "angel",
// but "angel" does not lead back. familyForms() also looks up the stem, so "investors", which has
// no entry, reaches the one for "invest".
const QHash<QString, QStringList> &AskQuery::topicExpansions()
{
    static const QHash<QString, QStringList> table = {
        { QStringLiteral("money"),
            { QStringLiteral("raising"), QStringLiteral("fundraising"), QStringLiteral("investor"),
                QStringLiteral("fund"), QStringLiteral("round"), QStringLiteral("seed") } },
        { QStringLiteral("raise"),
            { QStringLiteral("raising"), QStringLiteral("fundraising"), QStringLiteral("round"),
                QStringLiteral("seed"), QStringLiteral("investor") } },
        { QStringLiteral("funding"),
            { QStringLiteral("raising"), QStringLiteral("fundraising"), QStringLiteral("investor"),
                QStringLiteral("fund"), QStringLiteral("round") } },
        { QStringLiteral("invest"),
            { QStringLiteral("investor"), QStringLiteral("investing"), QStringLiteral("fund"),
                QStringLiteral("angel") } },
        { QStringLiteral("hire"),
            { QStringLiteral("hiring"), QStringLiteral("recruiting"), QStringLiteral("recruiter") } },
        { QStringLiteral("job"), { QStringLiteral("hiring"), QStringLiteral("recruiting") } },
        { QStringLiteral("press"),
            { QStringLiteral("media"), QStringLiteral("journalist"), QStringLiteral("reporter"),
                QStringLiteral("writer") } },
        { QStringLiteral("intro"), { QStringLiteral("intros"), QStringLiteral("introductions") } },
    };
    return table;
}

// Going cold counts as a request by itself, so a query without words or names can still have
// answers.
bool AskQuery::asksForNothing() const
{
    return topics.isEmpty() && company.isEmpty() && event.isEmpty() && place.isEmpty() && !goingCold;
}

// With a closing question mark two words are enough. Without one, five words pass, three or four
// pass only behind a question starter, and fewer never do: "who knows Ann" is a question, "met Ann
// today" is not.
bool AskQuery::isQuestion(const QString &text)
{
    const QString normalised = normalisedLower(trimSpacesTabs(text));
    const QStringList words
        = normalised.split(QRegularExpression(QStringLiteral("\\s+"), unicode), Qt::SkipEmptyParts);
    if (normalised.endsWith(u'?'))
        return words.size() >= 2;
    if (words.size() >= 5)
        return true;
    if (words.size() >= 3)
        return questionStarters().contains(words.first());
    return false;
}

AskQuery AskQuery::parse(const QString &question, const Network &network)
{
    // The curly apostrophe is read as the straight one here too, so "haven’t"
    // is one word with an apostrophe and never a topic.
    const QString lowered = normalisedLower(question);

    AskQuery query;
    query.goingCold = goingColdPattern().match(lowered).hasMatch()
        || (timePhrases().match(lowered).hasMatch() && negation().match(lowered).hasMatch());

    QString place;
    // When several places are named, the last one wins.
    QRegularExpressionMatchIterator it = placePattern().globalMatch(question);
    while (it.hasNext())
        place = it.next().captured(1);

    // Kept from the looser second search of namedKnownValue(), so that a city in the question is
    // not taken for an event or company that merely contains its name.
    QSet<QString> excluded;
    if (!place.isEmpty())
        excluded.insert(place.toLower());

    QStringList events;
    QStringList companies;
    // Empty values may go in here; namedKnownValue() drops names under three characters.
    for (const Contact &contact : network.contacts) {
        events.append(contact.metEvent);
        companies.append(contact.company);
    }
    events.removeDuplicates();
    companies.removeDuplicates();
    query.event = namedKnownValue(events, question, excluded);
    query.company = namedKnownValue(companies, question, excluded);

    // A place inside the event or company just found is the same words read twice: "in Lisbon
    // Summit" gives that place and, if saved, that event. Only the saved name is kept, so it does
    // not also become a place condition.
    if (!place.isEmpty()
        && (query.event.contains(place, Qt::CaseInsensitive)
            || query.company.contains(place, Qt::CaseInsensitive)))
        place.clear();
    query.place = place;

    // Split by the same keyword function as the question, so that the words of a found name
    // compare equal below and are not searched for again as topics.
    const QStringList takenList
        = Matcher::keywords(QStringList { query.event, query.company, query.place }.join(u' '));
    const QSet<QString> taken(takenList.begin(), takenList.end());

    QString cleaned = lowered;
    // Each phrase becomes a space, not nothing, so the words on either side stay apart. The "not
    // talked" wording goes only when the question is about going cold; otherwise its words stay
    // and face the filters below.
    cleaned.replace(goingColdPhrases(), QStringLiteral(" "));
    cleaned.replace(timePhrases(), QStringLiteral(" "));
    if (query.goingCold)
        cleaned.replace(notTalkedPhrases(), QStringLiteral(" "));
    const QSet<QString> &stops = stopWords();
    const QSet<QString> &never = neverTopics();
    for (const QString &word : Matcher::keywords(cleaned)) {
        // An apostrophe marks a contraction such as "haven't", which is never a topic.
        if (stops.contains(word) || taken.contains(word) || word.contains(u'\'') || never.contains(word))
            continue;
        query.topics.append(word);
    }
    return query;
}

// Finds which saved value a question names, in two passes. A value that stands in the question in
// full wins, the longest first; failing that, a capitalised phrase of the question is looked for
// as whole words inside the values. Returns an empty string when neither finds one. The exclusions
// apply to the second pass only.
QString AskQuery::namedKnownValue(
    const QStringList &known, const QString &question, const QSet<QString> &excluded)
{
    QStringList names;
    for (const QString &value : known) {
        const QString name = trimSpacesTabs(value);
        if (graphemeCount(name) >= 3)
            names.append(name);
    }

    const QString loweredQuestion = question.toLower();
    QString best;
    qsizetype bestLength = -1;
    for (const QString &name : names) {
        if (!loweredQuestion.contains(name.toLower()))
            continue;
        const qsizetype length = graphemeCount(name);
        // Strictly longer, so among names of equal length the first stays. With both "Summit" and
        // "Web Summit" saved, a question with "web summit" in it gets the latter.
        if (length > bestLength) {
            best = name;
            bestLength = length;
        }
    }
    if (bestLength >= 0)
        return best;

    QStringList words;
    QRegularExpressionMatchIterator it = questionWord().globalMatch(question);
    while (it.hasNext())
        words.append(it.next().captured(0));

    // Capitalised runs, from the second word on.
    const QSet<QString> &stops = stopWords();
    QStringList phrases;
    QStringList run;
    // The first word is skipped because a sentence starts with a capital anyway, which says
    // nothing about a name.
    for (qsizetype i = 1; i < words.size(); ++i) {
        const QString &word = words.at(i);
        if (startsUpperCase(word) && !stops.contains(word.toLower())) {
            run.append(word);
        } else if (!run.isEmpty()) {
            phrases.append(run.join(u' '));
            run.clear();
        }
    }
    if (!run.isEmpty())
        phrases.append(run.join(u' '));

    // Longer phrases say more, so they are tried first; phrases of equal length keep the order of
    // the question.
    phrases = stableSorted(std::move(phrases),
        [](const QString &a, const QString &b) { return graphemeCount(a) > graphemeCount(b); });

    for (const QString &phrase : phrases) {
        if (graphemeCount(phrase) < 3 || excluded.contains(phrase.toLower()))
            continue;
        // The shortest value holding the phrase has the least in it that was not asked for:
        // "Summit" picks "Web Summit" over "Web Summit Night".
        QString shortest;
        qsizetype shortestLength = -1;
        for (const QString &name : names) {
            if (!wholeWordIn(name, phrase, true))
                continue;
            const qsizetype length = graphemeCount(name);
            if (shortestLength < 0 || length < shortestLength) {
                shortest = name;
                shortestLength = length;
            }
        }
        if (shortestLength >= 0)
            return shortest;
    }
    return {};
}

// Maps a loosely written name to a saved one. An equal name, ignoring case, beats a partial fit
// wherever it stands in the list, which is why there are two loops. Under three characters gives
// nothing, as so short a text would fit inside many names.
QString AskQuery::resolveKnown(const QString &value, const QStringList &known)
{
    const QString needle = trimSpacesTabs(value).toLower();
    if (graphemeCount(needle) < 3)
        return {};
    for (const QString &candidate : known) {
        if (candidate.toLower() == needle)
            return candidate;
    }
    // Either may contain the other: "summit" finds "Web Summit", and "the web summit" finds it
    // too. In the second direction the saved name also needs three characters, or a two-letter one
    // would turn up inside unrelated text.
    for (const QString &candidate : known) {
        const QString lowered = candidate.toLower();
        if (lowered.contains(needle) || (needle.contains(lowered) && graphemeCount(candidate) > 2))
            return candidate;
    }
    return {};
}

// Builds the same kind of query as parse() from a reading that is already split into fields. Event
// and company must resolve to saved values or stay empty, while the place and the going-cold flag
// are taken as they come.
AskQuery AskQuery::fromReading(const AskReading &reading, const Network &network)
{
    QStringList events;
    QStringList companies;
    for (const Contact &contact : network.contacts) {
        events.append(contact.metEvent);
        companies.append(contact.company);
    }
    // Plain text order: UTF-16 code units, not the locale.
    events = distinctNonEmpty(events);
    companies = distinctNonEmpty(companies);
    // resolveKnown() returns the first fit, so sorting makes its choice independent of the order
    // of the contacts.
    std::sort(events.begin(), events.end());
    std::sort(companies.begin(), companies.end());

    AskQuery query;
    query.event = resolveKnown(reading.event, events);
    query.company = resolveKnown(reading.company, companies);
    // A topic may be several words long; its keywords are added one by one, and stop words are
    // removed afterwards.
    for (const QString &topic : reading.topics)
        query.topics.append(Matcher::keywords(topic));
    const QSet<QString> &stops = stopWords();
    query.topics.removeIf([&](const QString &word) { return stops.contains(word); });
    query.place = reading.place;
    query.goingCold = reading.goingColdOnly;
    return query;
}

// Adds simple plurals, singulars and "ing" forms, then related words, without checking that a form
// is a real word. "raise" gives raise, raises, raising, then fundraising, round, seed and
// investor; the second "raising" from the table is dropped. First appearance sets the order.
QStringList AskQuery::wordForms(const QStringList &topics)
{
    QStringList forms;
    const auto add = [&](const QString &word) {
        if (graphemeCount(word) >= 2 && !forms.contains(word))
            forms.append(word);
    };
    for (const QString &w : topics) {
        const qsizetype length = graphemeCount(w);
        // A one-character topic gives nothing, not even a plural.
        if (length < 2)
            continue;
        add(w);
        // The "ies" test must come before "es", which would also fit: "companies" should give
        // "company". The length limits keep short words from being cut to a stump.
        if (w.endsWith(QStringLiteral("ies")))
            add(w.chopped(3) + u'y');
        else if (w.endsWith(QStringLiteral("es")) && length >= 5)
            add(w.chopped(2));
        if (w.endsWith(u's') && !w.endsWith(QStringLiteral("ss")) && length >= 4)
            add(w.chopped(1));
        if (!w.endsWith(u's'))
            add(w + u's');
        if (w.endsWith(u'e') && length >= 4)
            add(w.chopped(1) + QStringLiteral("ing"));
        else if (!w.endsWith(QStringLiteral("ing")) && length >= 4)
            add(w + QStringLiteral("ing"));
        if (w.endsWith(QStringLiteral("ing")) && length >= 6)
            add(w.chopped(3));
        for (const QString &further : topicExpansions().value(w))
            add(further);
    }
    return forms;
}

// Widens wordForms() for ranking by cutting one ending off a topic and building a family on the
// stem. "investor" loses "or", and "invest" yields invested, investment and the others, then
// "fund" and "angel" from the table.
QStringList AskQuery::familyForms(const QStringList &topics)
{
    QStringList forms = wordForms(topics);
    const QSet<QString> &common = Matcher::commonTitleWords();
    const QSet<QString> &stops = Matcher::stopWords();
    // Made forms that Matcher treats as common title words or stop words are refused, as they
    // would match far too many people. The forms from wordForms() are already in the list and are
    // not filtered.
    const auto add = [&](const QString &word) {
        if (!forms.contains(word) && !common.contains(word) && !stops.contains(word))
            forms.append(word);
    };
    // Endings that make a doer, a thing or a doing of a stem; the longest is taken off first.
    static const QStringList endings = { QStringLiteral("ments"), QStringLiteral("ment"),
        QStringLiteral("ings"), QStringLiteral("ing"), QStringLiteral("ors"), QStringLiteral("ers"),
        QStringLiteral("or"), QStringLiteral("er"), QStringLiteral("ed"), QStringLiteral("s") };
    for (const QString &w : topics) {
        // Short words have too many look-alikes ("art", "arts", "arter").
        if (graphemeCount(w) < 5)
            continue;
        QString stem = w;
        for (const QString &ending : endings) {
            // At least four characters must remain: "singer" becomes "sing", but "timing" would
            // leave "tim" and stays whole. A final "ss" is no plural, so "wellness" keeps its last
            // letter.
            if (w.endsWith(ending) && graphemeCount(w) - ending.size() >= 4
                && !(ending == QLatin1String("s") && w.endsWith(QLatin1String("ss")))) {
                stem = w.chopped(ending.size());
                break;
            }
        }
        QStringList made;
        // A stem in "e" drops it before "ing" and takes only "d" or "r": "placement" gives
        // "place", then placed, placing and placer.
        if (stem.endsWith(u'e')) {
            made = { stem, stem + u's', stem + u'd', stem.chopped(1) + QStringLiteral("ing"), stem + u'r',
                stem + QStringLiteral("rs"), stem + QStringLiteral("ment"), stem + QStringLiteral("ments") };
        } else {
            made = { stem, stem + u's', stem + QStringLiteral("ing"), stem + QStringLiteral("ed"),
                stem + QStringLiteral("or"), stem + QStringLiteral("ors"), stem + QStringLiteral("er"),
                stem + QStringLiteral("ers"), stem + QStringLiteral("ment"), stem + QStringLiteral("ments") };
        }
        for (const QString &form : made)
            add(form);
        for (const QString &further : topicExpansions().value(stem))
            add(further);
    }
    return forms;
}

// Filters first, ranks second. The event, company, place and going-cold conditions must all hold,
// and each adds its reason in that order. Without topics the survivors are ordered here with a
// score of 1; with topics, Matcher orders them. Either way at most 12 come back.
QList<AskMatch> AskQuery::matches(const Network &network, const QDateTime &now) const
{
    if (asksForNothing())
        return {};

    const QHash<qint64, QString> conversations = TouchFacts::conversations(network);
    QHash<qint64, qint64> overdue;
    // Holds only those going cold, so being found in this map is itself the test further down.
    for (const TouchStatus &status : TouchStatus::all(network, now)) {
        if (status.isGoingCold() && status.contact.id)
            overdue.insert(*status.contact.id, status.overdueBy);
    }

    // Someone never contacted since they were added is who "haven't I talked to" means most.
    const QHash<qint64, QDateTime> lastTouches
        = goingCold ? TouchFacts::lastTouches(network) : QHash<qint64, QDateTime>();

    QList<Candidate> candidates;
    for (const Contact &person : network.contacts) {
        if (!person.id)
            continue;
        QStringList reasons;
        if (!event.isEmpty()) {
            // A circle whose name contains the event counts as well as the event where they met.
            const bool inCircle = std::any_of(person.circles.cbegin(), person.circles.cend(),
                [&](const QString &circle) { return circle.contains(event, Qt::CaseInsensitive); });
            if (!person.metEvent.contains(event, Qt::CaseInsensitive) && !inCircle)
                continue;
            reasons.append(QStringLiteral("met at ") + (person.metEvent.isEmpty() ? event : person.metEvent));
        }
        if (!company.isEmpty()) {
            if (!person.company.contains(company, Qt::CaseInsensitive))
                continue;
            reasons.append(QStringLiteral("at ") + person.company);
        }
        if (!place.isEmpty()) {
            // The city gives the stronger reason and a place at the front of the list. Otherwise a
            // mention in the notes, meeting details, company or conversations is enough to stay
            // in.
            if (person.city.contains(place, Qt::CaseInsensitive)) {
                reasons.append(QStringLiteral("based in ") + person.city);
            } else {
                const QString text = QStringList { person.notes, person.metContext, person.metEvent,
                    person.company, conversations.value(*person.id) }
                                         .join(u' ');
                if (!text.contains(place, Qt::CaseInsensitive))
                    continue;
                reasons.append(QStringLiteral("mentions ") + place);
            }
        }
        if (goingCold) {
            // Three outcomes: past their target, never contacted, or in touch recently enough to
            // be left out. The last touches are gathered only for a going-cold query, the one case
            // that reads them.
            const auto it = overdue.constFind(*person.id);
            if (it != overdue.constEnd())
                reasons.append(QString::number(it.value()) + QStringLiteral("d past their target"));
            else if (!lastTouches.contains(*person.id))
                reasons.append(neverContactedReason());
            else
                continue;
        }
        candidates.append({ candidates.size(), person, reasons });
    }

    QList<AskMatch> answers;
    if (topics.isEmpty()) {
        // Recognises the reason by the "based in" text written above, so the two must stay the
        // same.
        const auto basedIn = [](const Candidate &c) {
            return std::any_of(c.reasons.cbegin(), c.reasons.cend(),
                [](const QString &r) { return r.startsWith(QStringLiteral("based in")); });
        };
        // Most days overdue first. Never-contacted people are not in the map and count as 0, so
        // they follow someone 9 days over. When nobody is overdue, the network's order stands.
        const bool coldOrder = goingCold && !overdue.isEmpty();
        const QList<Candidate> sorted = stableSorted(candidates, [&](const Candidate &a, const Candidate &b) {
            const bool aBased = basedIn(a);
            const bool bBased = basedIn(b);
            if (aBased != bBased)
                return aBased;
            if (coldOrder) {
                const qint64 aDays = overdue.value(*a.contact.id, 0);
                const qint64 bDays = overdue.value(*b.contact.id, 0);
                if (aDays != bDays)
                    return aDays > bDays;
            }
            return a.position < b.position;
        });
        for (const Candidate &candidate : sorted.mid(0, 12))
            answers.append({ candidate.contact, candidate.reasons, 1 });
        return answers;
    }

    QList<Contact> people;
    QHash<qint64, QStringList> reasonsById;
    for (const Candidate &candidate : candidates) {
        people.append(candidate.contact);
        reasonsById.insert(*candidate.contact.id, candidate.reasons);
    }
    // Matcher sees only the people who passed the filters, so a high topic score cannot bring back
    // someone from the wrong event or place.
    Matcher::Options options;
    options.conversations = conversations;
    options.landed = WhatLanded::landedTopics(network);
    options.now = now;
    const QList<MatchResult> ranked
        = Matcher::rank(people, familyForms(topics).join(u' '), QString(), {}, {}, options);
    for (const MatchResult &result : ranked.mid(0, 12)) {
        if (!result.contact.id)
            continue;
        QStringList reasons = reasonsById.value(*result.contact.id);
        // Only the matcher's own remarks on contact are dropped here. The reasons from the filters
        // were copied in before, so "never contacted since you added them" stays when the question
        // asked for it.
        for (const QString &reason : result.reasons) {
            if (!reason.startsWith(QStringLiteral("never contacted"))
                && !reason.startsWith(QStringLiteral("no touch in")))
                reasons.append(reason);
        }
        answers.append({ result.contact, reasons, result.score });
    }
    return answers;
}

// Tells the two groups apart by the exact never-contacted reason; a match without it counts as
// going cold. An empty list therefore reads "going cold".
QString AskQuery::coldPhrase(const QList<AskMatch> &matches)
{
    bool cold = false;
    bool never = false;
    for (const AskMatch &match : matches) {
        if (match.reasons.contains(neverContactedReason()))
            never = true;
        else
            cold = true;
    }
    if (never && cold)
        return QStringLiteral("going cold or never contacted");
    return never ? QStringLiteral("never contacted") : QStringLiteral("going cold");
}

// Names go into the subject and the other fields into conditions joined by "and": an event
// "Summit" with the place "Paris" gives "Nobody from Summit is linked to Paris yet." With no
// conditions the sentence ends in "in Velka."
QString AskQuery::emptyAnswer() const
{
    QString subject = QStringLiteral("Nobody");
    QStringList parts;
    if (!event.isEmpty())
        parts.append(QStringLiteral("from ") + event);
    if (!company.isEmpty())
        parts.append(QStringLiteral("at ") + company);
    if (!parts.isEmpty())
        subject += u' ' + parts.join(u' ');

    QStringList conditions;
    if (!topics.isEmpty())
        conditions.append(QStringLiteral("mentions ") + WhatLanded::listFormatted(topics));
    if (!place.isEmpty())
        conditions.append(QStringLiteral("is linked to ") + place);
    if (goingCold)
        conditions.append(QStringLiteral("is going cold"));

    if (conditions.isEmpty())
        return subject + QStringLiteral(" in Velka.");
    return subject + u' ' + conditions.join(QStringLiteral(" and ")) + QStringLiteral(" yet.");
}

// Full names come first, and one hit there ends the search, so a question with "Ann Lee" in it
// does not also bring in every other Ann. Only without a full name are first names tried, and then
// everyone who shares the name is returned.
QList<Contact> AskQuery::namedContacts(const QString &question, const Network &network)
{
    const QString lowered = question.toLower();
    QList<Contact> named;
    for (const Contact &contact : network.contacts) {
        // The space test leaves contacts with a single name to the first-name pass. The plain text
        // search comes before the costlier whole-word one.
        const QString full = trimSpacesTabs(contact.fullName());
        if (full.contains(u' ') && lowered.contains(full.toLower()) && wholeWordIn(question, full, true))
            named.append(contact);
    }
    if (!named.isEmpty())
        return named;

    const QSet<QString> &stops = stopWords();
    const QSet<QString> &names = wordNames();
    for (const Contact &contact : network.contacts) {
        const QString first = trimSpacesTabs(contact.firstName);
        const QString firstLower = first.toLower();
        if (graphemeCount(first) < 3 || stops.contains(firstLower))
            continue;
        // Cheap test before the expression.
        if (!lowered.contains(firstLower))
            continue;
        // Case matters only for names that are also words: "who will help" does not name a saved
        // Will, whereas "ann" in small letters still finds Ann.
        if (wholeWordIn(question, first, !names.contains(firstLower)))
            named.append(contact);
    }
    return named;
}

// Returns nothing when the question names nobody, names more than five people, or is a general
// search that happens to contain a name.
std::optional<AskQuery::NamedAnswer> AskQuery::answerAboutNamed(
    const QString &question, const Network &network, const QList<FollowUp> &followUps, const QDateTime &now)
{
    const QList<Contact> named = namedContacts(question, network);
    if (named.isEmpty() || named.size() > 5)
        return std::nullopt;

    const QString normalised = normalisedLower(question);
    NamedKind kind = NamedKind::about;
    if (howMetPattern().match(normalised).hasMatch())
        kind = NamedKind::howMet;
    else if (lastTalkedPattern().match(normalised).hasMatch())
        kind = NamedKind::lastTalked;

    const QStringList pieces = question.toLower().split(u' ', Qt::SkipEmptyParts);
    const QString firstWord = pieces.isEmpty() ? QString() : pieces.first();
    static const QSet<QString> generalSearch
        = wordsOf(QStringLiteral("who anyone anybody someone find people list which"));
    // "who" or "find" at the start asks for other people, so the name is only part of the search.
    // Questions on meeting or last talking have been recognised by then and go through: "who" does
    // not stop them.
    if (kind == NamedKind::about && generalSearch.contains(firstWord))
        return std::nullopt;

    NamedAnswer answer;
    for (const Contact &contact : named) {
        if (contact.id)
            answer.matches.append({ contact, factsAbout(kind, contact, network, followUps, now), 1 });
    }
    const QString name = named.size() == 1 ? callName(named.first()) : QStringLiteral("them");
    switch (kind) {
    case NamedKind::lastTalked:
        answer.title = QStringLiteral("When you last talked to ") + name;
        break;
    case NamedKind::howMet:
        answer.title = QStringLiteral("How you met ") + name;
        break;
    case NamedKind::about:
        answer.title = named.size() == 1 ? QStringLiteral("About ") + name
                                         : QString::number(named.size()) + QStringLiteral(" people");
        break;
    }
    return answer;
}

// The meeting event and date are joined once, since both the howMet and the about answers use
// them; if one is missing, the other stands alone.
QStringList AskQuery::factsAbout(NamedKind kind, const Contact &contact, const Network &network,
    const QList<FollowUp> &followUps, const QDateTime &now)
{
    QStringList met;
    if (!contact.metEvent.isEmpty())
        met.append(contact.metEvent);
    if (!contact.metDate.isEmpty())
        met.append(contact.metDate);
    const QString placeMet = met.join(QStringLiteral(", "));

    QStringList facts;
    switch (kind) {
    case NamedKind::howMet:
        facts.append(placeMet.isEmpty() ? QStringLiteral("Where you met isn't saved")
                                        : QStringLiteral("Met at ") + placeMet);
        if (!contact.metContext.isEmpty()) {
            // Lengths count visible characters. A text of 90 stays whole; one of 91 is cut to 89
            // plus the ellipsis, so it never shows more than 90.
            if (graphemeCount(contact.metContext) <= 90)
                facts.append(contact.metContext);
            else
                facts.append(trimSpacesTabs(graphemePrefix(contact.metContext, 89)) + QChar(0x2026));
        }
        break;
    case NamedKind::about: {
        const QString work = contact.workLine();
        if (!work.isEmpty())
            facts.append(work);
        if (!contact.city.isEmpty())
            facts.append(QStringLiteral("based in ") + contact.city);
        if (!placeMet.isEmpty())
            facts.append(QStringLiteral("met at ") + placeMet);
        // The first follow-up for this contact settles it: if its phrase is empty, later ones are
        // not looked at.
        for (const FollowUp &followUp : followUps) {
            if (followUp.contact.id == contact.id) {
                if (!followUp.phrase.isEmpty())
                    facts.append(QStringLiteral("last heard: ") + followUp.aboutThem());
                break;
            }
        }
        QString line = lastTouchLine(network, contact.id, now);
        // Lowers the opening for use among the other facts. It relies on the exact words written
        // by lastTouchLine(); "Nothing logged yet" passes through unchanged.
        line.replace(QStringLiteral("Last in touch"), QStringLiteral("in touch"));
        facts.append(line);
        break;
    }
    case NamedKind::lastTalked: {
        facts.append(lastTouchLine(network, contact.id, now));
        const std::optional<TouchStatus> status = TouchStatus::make(contact, now, network);
        if (status && status->isGoingCold())
            facts.append(QString::number(status->overdueBy) + QStringLiteral("d past their target"));
        break;
    }
    }
    return facts;
}

// Gives up to three parts: how long ago, the date, and how. A contact with no id or no known touch
// gets "Nothing logged yet".
QString AskQuery::lastTouchLine(const Network &network, std::optional<qint64> contactId, const QDateTime &now)
{
    if (!contactId)
        return QStringLiteral("Nothing logged yet");
    const QHash<qint64, QDateTime> last = TouchFacts::lastTouches(network);
    const auto date = last.constFind(*contactId);
    if (date == last.constEnd())
        return QStringLiteral("Nothing logged yet");

    QString how;
    // An observed source names the channel ahead of the log. Otherwise the kind of the first entry
    // in the contact's history is used, and with no history that part is left out.
    const std::optional<ObservedTouch::Source> observed = TouchFacts::observedTouchSource(network, contactId);
    if (observed == ObservedTouch::Source::calendar) {
        how = QStringLiteral("by Calendar");
    } else if (observed == ObservedTouch::Source::messages) {
        how = QStringLiteral("by Messages");
    } else {
        const auto history = network.historyByContact.constFind(*contactId);
        if (history != network.historyByContact.constEnd() && !history->isEmpty())
            how = kindLabel(history->first().kind);
    }

    // The date is turned into local time before the day is taken, so a touch close to midnight
    // shows the day on the user's own calendar.
    QStringList parts { QStringLiteral("Last in touch ") + daysAgoText(date.value(), now),
        QLocale().toString(date.value().toLocalTime().date(), QStringLiteral("MMM d, yyyy")) };
    if (!how.isEmpty())
        parts.append(how);
    return parts.join(QStringLiteral(" · "));
}
