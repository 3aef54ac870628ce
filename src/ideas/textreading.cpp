/*
 * Reads what people ask for out of free text and scores how well a person fits an ask. Text is
 * folded and cut into words, which are filtered to keywords and matched to concepts through fixed
 * tables. asks() does this clause by clause and, where a note has a usable reading, keeps only
 * what that reading confirms. wanted() turns an ask's concepts and words into ids of one word
 * table, and offer() and score() compare those ids with a person's digest, the first listing the
 * matches, the second giving the number alone. The tables and patterns are built on first use and
 * only read afterwards.
 */
#include "ideas/textreading.h"

#include "store/foldedtext.h"

#include "ideas/jsregex.h"
#include "ideas/notetexts.h"

#include <functional>
#include <string>
#include <string_view>

namespace {

// One way of asking. The last group of `re` is the phrase asked for, and `says` turns the cleaned
// phrase into a sentence. `when`, if set, must be found in that phrase or the clause is dropped.
// `force` names concepts the ask carries even when its words do not point to them.
struct AskPattern
{
    JSRegex re;
    std::function<QString(const QString &phrase, const JSRegex::Match &match)> says;
    std::optional<JSRegex> when;
    QStringList force;
};

struct Patterns
{
    // The lookbehind leaves the punctuation mark with the clause before it. "and" separates only
    // in front of a word that can open a new statement: "hiring a designer and raising a seed
    // round" becomes two clauses, while "design and marketing" stays whole.
    JSRegex clauseSeparator { QStringLiteral(
                                  "(?<=[.!?;])\\s+|\\n+|\\s+[—–]\\s+|\\s+-\\s+|,?\\s+and\\s+(?=(?:wants?|"
                                  "needs?|is|was|has|he|she|they|looking|hiring|raising|asked)\\b)"),
        JSRegex::Option::caseInsensitive };
    // Cuts from the first mark to the end, so "a designer, maybe two" leaves "a designer".
    JSRegex tailCut { QStringLiteral("[.!?;:,)].*$") };
    // White space is needed on both sides of the word, so one that ends the phrase stays. "a
    // lawyer who knows leases" leaves "a lawyer".
    JSRegex clauseCut { QStringLiteral("\\s+(?:but|so|because|since|which|who)\\s.*$"),
        JSRegex::Option::caseInsensitive };
    JSRegex possessivePronoun { QStringLiteral("\\b(his|her|their)\\b"), JSRegex::Option::caseInsensitive };
    JSRegex objectPronoun { QStringLiteral("\\b(him|them)\\b"), JSRegex::Option::caseInsensitive };
    JSRegex reflexivePronoun { QStringLiteral("\\b(himself|herself|themselves)\\b"),
        JSRegex::Option::caseInsensitive };
    JSRegex headCut { QStringLiteral("\\s+(?:for|at|in|on|with|who|that|so)\\s+"),
        JSRegex::Option::caseInsensitive };
    JSRegex whiteSpace { QStringLiteral("\\s+") };
    // Each pattern names one of the words mayAsk() looks for first.
    QList<AskPattern> askPatterns;

    // The rows are tried in this order and the first match takes the clause, so narrow rows stand
    // before wide ones. Without the intros row in front, "wants warm intros to investors" would
    // reach the general "wants" row and keep "warm intros to" in its phrase. A new row must put
    // the asked phrase in its last group.
    Patterns()
    {
        const auto ci = JSRegex::Option::caseInsensitive;
        const auto prefixed = [](const QString &prefix) {
            // The prefix is captured by value because the returned function outlives this
            // constructor, while the argument is a temporary.
            return [prefix](const QString &phrase, const JSRegex::Match &) { return prefix + phrase; };
        };
        askPatterns.append(
            { JSRegex(
                  QStringLiteral("\\bwants?\\s+(?:warm\\s+)?(?:intros?|introductions?)\\s+to\\s+(.+)"), ci),
                prefixed(QStringLiteral("wants intros to ")), std::nullopt, {} });
        askPatterns.append({ JSRegex(QStringLiteral("\\bhiring\\s+(.+)"), ci),
            prefixed(QStringLiteral("is hiring ")), std::nullopt, {} });
        // "raising" alone is ambiguous, so the phrase must also speak of money: "a $2M round"
        // passes, "two kids" does not. None of the words in "a $2M round" is a listed keyword, so
        // the investor concept is forced.
        askPatterns.append({ JSRegex(QStringLiteral("\\b(?:raising|fundraising for)\\s+(.+)"), ci),
            prefixed(QStringLiteral("is raising ")),
            JSRegex(QStringLiteral("pre-?seed|seed|round|series|money|funds?|capital|\\$|angel"), ci),
            { QStringLiteral("investor") } });
        askPatterns.append({ JSRegex(QStringLiteral("\\b(?:looking|searching)\\s+for\\s+(.+)"), ci),
            prefixed(QStringLiteral("is looking for ")), std::nullopt, {} });
        askPatterns.append({ JSRegex(QStringLiteral("\\blooking\\s+at\\s+(.+)"), ci),
            prefixed(QStringLiteral("is looking at ")), std::nullopt, {} });
        askPatterns.append(
            { JSRegex(
                  QStringLiteral("\\bwants?\\s+to\\s+(hear|learn|know|meet|find|talk to|talk with)\\s+(.+)"),
                  ci),
                [](const QString &phrase, const JSRegex::Match &match) {
                    // The verb is the first group and the phrase the second. Matching ignores
                    // case, so the verb is lowered here; otherwise "Wants to Meet" and "wants to
                    // meet" would give two different sentences for one ask.
                    return QStringLiteral("wants to ") + match.group(1).value_or(QString()).toLower() + u' '
                        + phrase;
                },
                std::nullopt, {} });
        // The lookahead turns away an action such as "needs to rest", which asks for nothing. The
        // "wants" row below does the same, and the "wants to" verbs that do count have their own
        // row above.
        askPatterns.append({ JSRegex(QStringLiteral("\\bneeds?\\s+(?!to\\b)(.+)"), ci),
            prefixed(QStringLiteral("needs ")), std::nullopt, {} });
        askPatterns.append({ JSRegex(QStringLiteral("\\bwants?\\s+(?!to\\b)(.+)"), ci),
            prefixed(QStringLiteral("wants ")), std::nullopt, {} });
        // The phrase is matched as short as possible, up to the first "advice", and the filler
        // words stay outside it: "asked me for some legal advice" gives "legal", and the sentence
        // becomes "asked for legal advice".
        askPatterns.append(
            { JSRegex(
                  QStringLiteral("\\basked\\s+(?:me\\s+)?(?:for\\s+)?(?:some\\s+)?(.+?)\\s+advice\\b"), ci),
                [](const QString &phrase, const JSRegex::Match &) {
                    return QStringLiteral("asked for ") + phrase + QStringLiteral(" advice");
                },
                std::nullopt, {} });
    }
};

const Patterns &patterns()
{
    // Compiling the expressions is done once, on first use; a function's static is initialised
    // safely even when several threads arrive together.
    static const Patterns instance;
    return instance;
}

// `index` leads from a keyword in its singular() form to the concepts it stands for. `phrases`
// holds terms of more than one word, which can't be index keys because words() splits at spaces.
struct ConceptTables
{
    QHash<QString, QStringList> index;
    QList<std::pair<QString, QString>> phrases;
};

const ConceptTables &conceptTables()
{
    static const ConceptTables tables = [] {
        const QList<std::pair<QString, QStringList>> rows = {
            { QStringLiteral("founder"),
                { QStringLiteral("founder"), QStringLiteral("cofounder"), QStringLiteral("co-founder"),
                    QStringLiteral("startup"), QStringLiteral("entrepreneur") } },
            { QStringLiteral("investor"),
                { QStringLiteral("investor"), QStringLiteral("vc"), QStringLiteral("angel"),
                    QStringLiteral("funding"), QStringLiteral("fundraising"), QStringLiteral("fundraise"),
                    QStringLiteral("raise"), QStringLiteral("pre-seed"), QStringLiteral("preseed"),
                    QStringLiteral("seed"), QStringLiteral("capital"), QStringLiteral("investment"),
                    QStringLiteral("investing") } },
            { QStringLiteral("engineering"),
                { QStringLiteral("engineer"), QStringLiteral("engineering"), QStringLiteral("developer"),
                    QStringLiteral("technical"), QStringLiteral("cto"), QStringLiteral("programmer"),
                    QStringLiteral("coder"), QStringLiteral("software") } },
            { QStringLiteral("design"),
                { QStringLiteral("designer"), QStringLiteral("design"), QStringLiteral("brand"),
                    QStringLiteral("branding"), QStringLiteral("ux"), QStringLiteral("ui"),
                    QStringLiteral("researcher"), QStringLiteral("logo"), QStringLiteral("figma") } },
            { QStringLiteral("marketing"),
                { QStringLiteral("marketer"), QStringLiteral("marketing"), QStringLiteral("growth"),
                    QStringLiteral("seo"), QStringLiteral("advertising"), QStringLiteral("ads"),
                    QStringLiteral("content"), QStringLiteral("newsletter") } },
            { QStringLiteral("media"),
                { QStringLiteral("press"), QStringLiteral("journalist"), QStringLiteral("reporter"),
                    QStringLiteral("coverage"), QStringLiteral("media"), QStringLiteral("podcast"),
                    QStringLiteral("writer"), QStringLiteral("editor"), QStringLiteral("publicity"),
                    QStringLiteral("pr") } },
            { QStringLiteral("recruiting"),
                { QStringLiteral("hr"), QStringLiteral("recruiter"), QStringLiteral("recruiting"),
                    QStringLiteral("talent") } },
            { QStringLiteral("health"),
                { QStringLiteral("health"), QStringLiteral("healthcare"), QStringLiteral("healthtech"),
                    QStringLiteral("hospital"), QStringLiteral("medical"), QStringLiteral("doctor"),
                    QStringLiteral("patient"), QStringLiteral("clinic"), QStringLiteral("clinical") } },
            { QStringLiteral("ai"),
                { QStringLiteral("ai"), QStringLiteral("ml"), QStringLiteral("llm"),
                    QStringLiteral("machine-learning") } },
            { QStringLiteral("legal"),
                { QStringLiteral("lawyer"), QStringLiteral("attorney"), QStringLiteral("legal"),
                    QStringLiteral("counsel") } },
            { QStringLiteral("realestate"),
                { QStringLiteral("landlord"), QStringLiteral("venue"), QStringLiteral("office"),
                    QStringLiteral("lease"), QStringLiteral("property"), QStringLiteral("realtor"),
                    QStringLiteral("broker") } },
            { QStringLiteral("sales"),
                { QStringLiteral("sales"), QStringLiteral("salespeople"), QStringLiteral("distribution") } },
            { QStringLiteral("product"), { QStringLiteral("pm") } },
            { QStringLiteral("finance"),
                { QStringLiteral("accountant"), QStringLiteral("accounting"), QStringLiteral("cfo"),
                    QStringLiteral("bookkeeping"), QStringLiteral("bookkeeper"), QStringLiteral("finance"),
                    QStringLiteral("tax") } },
            { QStringLiteral("events"),
                { QStringLiteral("event"), QStringLiteral("meetup"), QStringLiteral("conference"),
                    QStringLiteral("venue"), QStringLiteral("sponsor"), QStringLiteral("speaker"),
                    QStringLiteral("community") } },
            { QStringLiteral("crypto"),
                { QStringLiteral("crypto"), QStringLiteral("web3"), QStringLiteral("blockchain") } },
        };
        ConceptTables built;
        for (const auto &[conceptName, keywords] : rows) {
            // Keys go through the same singular() as the words looked up later, or plural keywords
            // would not be found: "sales" is stored as "sale", and "sales" in a text is reduced to
            // "sale" too. Appending lets one keyword serve several concepts, as "venue" does for
            // realestate and events.
            for (const QString &keyword : keywords)
                built.index[TextReading::singular(keyword)].append(conceptName);
        }
        built.phrases = {
            { QStringLiteral("real estate"), QStringLiteral("realestate") },
            { QStringLiteral("office space"), QStringLiteral("realestate") },
            { QStringLiteral("machine learning"), QStringLiteral("ai") },
            { QStringLiteral("product manager"), QStringLiteral("product") },
            { QStringLiteral("product management"), QStringLiteral("product") },
        };
        return built;
    }();
    return tables;
}

// A word begins with a letter or digit of any script; inside one, combining
// marks, apostrophes and hyphens carry on. Read by whole code points.
char32_t codePointAt(const QString &text, qsizetype at, qsizetype *next)
{
    // `at` must lie inside the text. `next` moves on by one unit, or by two for a surrogate pair,
    // so a loop over it always advances. Half a pair on its own is returned as it stands and is no
    // letter, so it separates words.
    const QChar c = text[at];
    if (c.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
        *next = at + 2;
        return QChar::surrogateToUcs4(c, text[at + 1]);
    }
    *next = at + 1;
    return c.unicode();
}

bool isTokenStart(char32_t c)
{
    // Only lower-case ASCII letters are accepted, so the text must be folded beforehand, as
    // words() does; a capital would count as a separator.
    if (c < 0x80)
        return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
    return QChar::isLetter(c) || QChar::isDigit(c);
}

bool isTokenPart(char32_t c)
{
    return isTokenStart(c) || c == u'\'' || c == u'’' || c == u'-' || (c >= 0x80 && QChar::isMark(c));
}

bool isApostrophe(QChar c)
{
    return c == u'\'' || c == u'’';
}

// Whether some ask's pattern could match a clause of the text: every pattern names one of these
// words. Only plain ASCII is ruled out this way; other texts are always read clause by clause.
bool mayAsk(const QString &text)
{
    // Found anywhere in the text, so "want" also covers "wants" and "raising" covers "fundraising
    // for". A needless hit costs only the reading of the clauses, but a missing word loses asks
    // without a trace: a new ask pattern needs its word here as well.
    static constexpr std::string_view needles[]
        = { "want", "hiring", "raising", "looking", "searching", "need", "asked" };
    std::string lowered(size_t(text.size()), '\0');
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80)
            return true;
        // Every unit that gets here is below 0x80, so narrowing it to char loses nothing.
        lowered[size_t(i)] = c >= u'A' && c <= u'Z' ? char(c + 32) : char(c);
    }
    for (const std::string_view needle : needles) {
        if (lowered.find(needle) != std::string::npos)
            return true;
    }
    return false;
}

// Whether the smaller set's items are at least half found in the other. An
// empty smaller set never covers anything.
bool covers(const OrderedSet &first, const OrderedSet &second)
{
    // With equal counts the first is taken as the smaller and the second as the larger, so the two
    // choices never land on the same set. The result does not depend on the order of the
    // arguments.
    const OrderedSet &smaller = first.count() <= second.count() ? first : second;
    const OrderedSet &larger = first.count() <= second.count() ? second : first;
    if (smaller.isEmpty())
        return false;
    qsizetype found = 0;
    for (const QString &item : smaller.items) {
        if (larger.contains(item))
            ++found;
    }
    // Exactly half is enough: one shared word out of two passes, one out of three does not.
    return double(found) / double(smaller.count()) >= 0.5;
}

// Keeps the part before the first linking word, which is the thing asked for itself: "a designer
// for a health startup" gives "a designer", so the health and founder concepts are not taken as
// wanted.
QString headOf(const QString &phrase)
{
    return patterns().headCut.split(phrase).first();
}

} // namespace

// The words below three characters that keywords() lets through; a shorter word not listed here is
// dropped.
const QSet<QString> &TextReading::shortWords()
{
    static const QSet<QString> words = {
        QStringLiteral("ai"),
        QStringLiteral("ml"),
        QStringLiteral("ux"),
        QStringLiteral("ui"),
        QStringLiteral("vc"),
        QStringLiteral("pm"),
        QStringLiteral("hr"),
        QStringLiteral("pr"),
        QStringLiteral("3d"),
        QStringLiteral("ar"),
        QStringLiteral("vr"),
    };
    return words;
}

const QSet<QString> &TextReading::stopWords()
{
    static const QSet<QString> words = [] {
        // keywords() looks a word up here before reducing it to its singular, so both forms need
        // an entry, as with "deal" and "deals". The pieces join into one string, so each but the
        // last must end in a space or two words would run together.
        const QString text = QStringLiteral(
            "a an the and or but of to in on for with at by from is are was were be been being this that "
            "these "
            "those it its as our your their his her him she he they them we you i me my not just really very "
            "about into over after before more most some any all can will would could should might than then "
            "so "
            "if what when where who how out up down new old good great also too much many lot lots one two "
            "three "
            "four five year years month months week weeks day days today time times get got gets getting "
            "make "
            "makes made take thing things stuff way ways person people want wants wanted need needs looking "
            "look "
            "looks asked ask said says told talked talk talking chat chatted met meet meeting call called "
            "coffee "
            "lunch dinner sent send shared went going go goes started start starting still always never "
            "every "
            "other others own side long first last next know knows knew like likes loves love interested "
            "cares "
            "care thinks think idea ideas super big small via per etc who's he's she's they're i'm it's "
            "that's "
            "intro intros introduction introductions advice help helps team company project projects early "
            "only "
            "prefer prefers warm deal deals flow hour stories story war plan plans update updates news "
            "question "
            "questions grabbed hiring raising building launching planning training moving opening writing "
            "renovating recording interviewing shipping releasing fundraising searching launch beta spring "
            "summer fall winter round");
        const QStringList list = text.split(u' ', Qt::SkipEmptyParts);
        return QSet<QString>(list.cbegin(), list.cend());
    }();
    return words;
}

// Keys are singular() forms, so a word has to go through singular() before it is looked up.
const QHash<QString, QStringList> &TextReading::conceptIndex()
{
    return conceptTables().index;
}

QStringList TextReading::words(const QString &text)
{
    const QString lowered = foldedText(text);
    QStringList result;
    const qsizetype size = lowered.size();
    qsizetype at = 0;
    while (at < size) {
        qsizetype next = at;
        if (!isTokenStart(codePointAt(lowered, at, &next))) {
            at = next;
            continue;
        }
        const qsizetype start = at;
        at = next;
        // Stops with `at` on the first character that is not part of the word; the outer loop
        // carries on from there.
        while (at < size && isTokenPart(codePointAt(lowered, at, &next)))
            at = next;
        qsizetype end = at;
        // A possessive "'s" at the end goes first, then every apostrophe,
        // then trailing hyphens.
        if (end - start >= 2 && lowered[end - 1] == u's' && isApostrophe(lowered[end - 2]))
            end -= 2;
        // Only a word that still holds an apostrophe has to be rebuilt character by character.
        // "o'brien's" loses its "'s" above and then becomes "obrien"; "founders'" becomes
        // "founders".
        bool apostrophe = false;
        for (qsizetype i = start; i < end && !apostrophe; ++i)
            apostrophe = isApostrophe(lowered[i]);
        if (!apostrophe) {
            // Most words are a plain run of the text, taken whole.
            while (end > start && lowered[end - 1] == u'-')
                --end;
            if (end > start)
                result.append(QString(lowered.constData() + start, end - start));
            continue;
        }
        QString word;
        word.reserve(end - start);
        for (qsizetype i = start; i < end; ++i) {
            if (!isApostrophe(lowered[i]))
                word.append(lowered[i]);
        }
        // Hyphens are removed after the apostrophes, since dropping an apostrophe can bring a
        // hyphen to the end.
        while (word.endsWith(u'-'))
            word.chop(1);
        if (!word.isEmpty())
            result.append(word);
    }
    return result;
}

QString TextReading::singular(const QString &word)
{
    // The result is a key for comparing and need not be a real word; what matters is that both
    // sides pass through here. "companies" gives "company", while "series" gives "sery" wherever
    // it occurs.
    const qsizetype n = word.size();
    if (n >= 5 && word.endsWith(QLatin1String("ies")))
        return word.left(n - 3) + u'y';
    // The length limit leaves "ads" alone, and the endings "ss" and "us" protect words such as
    // "press" and "campus".
    if (n >= 4 && word.endsWith(u's') && !word.endsWith(QLatin1String("ss"))
        && !word.endsWith(QLatin1String("us")))
        return word.left(n - 1);
    return word;
}

// Filters the words as written and only then reduces them to the singular. "Looking for 2 senior
// designers in 2024" leaves "senior" and "designer": the rest are stop words, too short or plain
// numbers.
OrderedSet TextReading::keywords(const QString &text)
{
    OrderedSet result;
    const QSet<QString> &shorts = shortWords();
    const QSet<QString> &stops = stopWords();
    for (const QString &word : words(text)) {
        if (word.size() < 3 && !shorts.contains(word))
            continue;
        if (stops.contains(word))
            continue;
        // Years and amounts say nothing about a subject, but one letter is enough to keep a word,
        // as in "web3" or "3d".
        bool digitsOnly = true;
        for (const QChar c : word) {
            if (!c.isDigit()) {
                digitsOnly = false;
                break;
            }
        }
        if (digitsOnly)
            continue;
        result.insert(singular(word));
    }
    return result;
}

// Maps each concept to the piece of text that pointed to it. Phrases go first and words only fill
// concepts still absent, so "machine learning and ai" keeps "machine learning" as the term for ai.
// The tags act as further concepts and must be in folded form to match.
OrderedMap TextReading::concepts(const QString &text, const QSet<QString> &tags)
{
    OrderedMap result;
    const QString lowered = foldedText(text);
    const ConceptTables &tables = conceptTables();
    for (const auto &[phrase, conceptName] : tables.phrases) {
        if (lowered.contains(phrase))
            result.set(conceptName, phrase);
    }
    for (const QString &word : words(text)) {
        const QString single = singular(word);
        const auto listed = tables.index.constFind(single);
        if (listed != tables.index.cend()) {
            for (const QString &conceptName : listed.value()) {
                if (!result.contains(conceptName))
                    result.set(conceptName, word);
            }
        }
        // A tag may be stored in either form, so both are tried: the tag "robotics" is missed by
        // the singular "robotic" and found by the word as written below.
        if (tags.contains(single) && !result.contains(single))
            result.set(single, word);
        if (tags.contains(word) && !result.contains(word))
            result.set(word, word);
    }
    return result;
}

QStringList TextReading::clauses(const QString &text)
{
    QStringList result;
    for (const QString &piece : patterns().clauseSeparator.split(text)) {
        const QString clause = piece.trimmed();
        if (!clause.isEmpty())
            result.append(clause);
    }
    return result;
}

// Cuts a phrase down to its core and, unless `possessive` is empty, makes its pronouns fit the
// given one: "your" brings "you" and "yourself", anything else "them" and "themselves". With
// "their", "a designer for her startup, ideally soon" becomes "a designer for their startup".
QString TextReading::neutralPronouns(const QString &phrase, const QString &possessive)
{
    const Patterns &p = patterns();
    QString text = p.clauseCut.removeFirst(p.tailCut.removeFirst(phrase));
    QStringList pieces = text.trimmed().split(p.whiteSpace.expression(), Qt::SkipEmptyParts);
    // At most nine words remain. The count comes after the two cuts, so words they removed do not
    // use it up.
    if (pieces.size() > 9)
        pieces.resize(9);
    text = pieces.join(u' ');
    if (possessive.isEmpty())
        return text;
    const bool second = possessive == QLatin1String("your");
    text = p.possessivePronoun.replaceAll(text, possessive);
    text = p.objectPronoun.replaceAll(text, second ? QStringLiteral("you") : QStringLiteral("them"));
    text = p.reflexivePronoun.replaceAll(
        text, second ? QStringLiteral("yourself") : QStringLiteral("themselves"));
    return text;
}

// Takes the sources in order, and from each first the asks found by pattern, then the phrases its
// reading lists as looked for. `result` and `seen` run across all sources, so a sentence found in
// two notes is returned once, with the concepts and words of its first finding.
QList<PersonDigest::Ask> TextReading::asks(
    qint64 contactId, const QList<PersonDigest::Source> &sources, const QSet<QString> &tags)
{
    QList<PersonDigest::Ask> result;
    QSet<QString> seen;
    const Patterns &p = patterns();
    for (const PersonDigest::Source &source : sources) {
        // Unset and empty mean different things. Unset, with no reading or a refused one, lets
        // pattern asks through unchecked; a reading without any fact of the two kinds gives an
        // empty list, which confirms nothing and so rejects them all.
        std::optional<QList<OrderedSet>> confirmations;
        if (source.reading && !source.reading->refused) {
            QList<OrderedSet> sets;
            for (const NoteReading::Fact &fact : source.reading->facts) {
                if (fact.kind == NoteReading::Kind::underway || fact.kind == NoteReading::Kind::lookingFor)
                    sets.append(keywords(fact.phrase));
            }
            confirmations = sets;
        }
        // A text without any of the asking words has no clause an ask's pattern can match.
        for (const QString &clause : mayAsk(source.text) ? clauses(source.text) : QStringList()) {
            const AskPattern *row = nullptr;
            std::optional<JSRegex::Match> match;
            // The first matching row is final. If its phrase fails a test further down, the clause
            // yields no ask and the later rows are not tried.
            for (const AskPattern &candidate : p.askPatterns) {
                match = candidate.re.firstMatch(clause);
                if (match) {
                    row = &candidate;
                    break;
                }
            }
            if (!row)
                continue;
            // The last group, not the first, because the "wants to" row captures its verb ahead of
            // the phrase.
            const QString last
                = match->groups.size() > 1 ? match->groups.last().value_or(QString()) : QString();
            const QString phrase = neutralPronouns(last, QStringLiteral("their"));
            // Also catches a phrase the cuts have emptied: "needs ..." is captured as "..." and
            // cut at its first dot.
            if (phrase.size() <= 2)
                continue;
            // Tested on the cut phrase, not on the whole clause: in "raising kids, money is tight"
            // only "kids" is left, so "money" does not turn it into a funding ask.
            if (row->when && !row->when->hasMatch(phrase))
                continue;
            // Concepts come from the head alone, while the words below come from the whole phrase.
            // "a designer for a health startup" wants only design, yet keeps "health" and
            // "startup" as words to match.
            OrderedMap concepts = TextReading::concepts(headOf(phrase), tags);
            for (const QString &conceptName : row->force) {
                // No single word led to a forced concept, so the whole phrase stands as its term.
                if (!concepts.contains(conceptName))
                    concepts.set(conceptName, phrase);
            }
            const QString says = row->says(phrase, *match);
            const OrderedSet phraseWords = keywords(phrase);
            if (confirmations) {
                bool confirmed = false;
                for (const OrderedSet &set : *confirmations) {
                    // One fact sharing half the words of the smaller set is enough. A phrase
                    // without keywords can't be confirmed, because an empty set covers nothing.
                    if (covers(phraseWords, set)) {
                        confirmed = true;
                        break;
                    }
                }
                if (!confirmed)
                    continue;
            }
            if (seen.contains(says))
                continue;
            // Recorded only once the ask is accepted, so a sentence rejected for one source can
            // still be added from a later one.
            seen.insert(says);
            result.append(PersonDigest::Ask { contactId, says, concepts, phraseWords });
        }
        if (!source.reading)
            continue;
        for (const QString &phrase : lookingForPhrases(*source.reading)) {
            const OrderedSet phraseWords = keywords(phrase);
            bool covered = false;
            for (const PersonDigest::Ask &ask : result) {
                // Compares with the asks of earlier sources too. The text check catches phrases
                // made only of stop words, which have no keywords for covers() to compare.
                if (covers(ask.words, phraseWords) || ask.says.contains(phrase, Qt::CaseInsensitive)) {
                    covered = true;
                    break;
                }
            }
            if (covered)
                continue;
            const QString says = QStringLiteral("is looking for ") + phrase;
            if (seen.contains(says))
                continue;
            seen.insert(says);
            result.append(PersonDigest::Ask {
                contactId, says, TextReading::concepts(headOf(phrase), tags), phraseWords });
        }
    }
    return result;
}

// The ids stand in the same order as the concepts and words given, because offer() and score()
// pair them by position. The table must be the one the person's digest uses, since ids are looked
// up in that digest's sets; the result can then serve every person who shares the table. Without a
// table each entry is WordTable::none.
TextReading::Wanted TextReading::wanted(
    const OrderedMap &concepts, const QStringList &words, const WordTable *table)
{
    Wanted result;
    result.concepts.reserve(size_t(concepts.keys.size()));
    for (const QString &key : concepts.keys)
        result.concepts.push_back(table ? table->id(key) : WordTable::none);
    result.words.reserve(size_t(words.size()));
    for (const QString &word : words)
        result.words.push_back(table ? table->id(word) : WordTable::none);
    return result;
}

TextReading::Offer TextReading::offer(
    const OrderedMap &concepts, const QStringList &words, const PersonDigest &person)
{
    // Looks the ids up in this person's own table on each call; for many people with one table,
    // call wanted() once and use the overload below.
    return offer(concepts, words, wanted(concepts, words, person.words.get()), person);
}

// `wanted` must have been made from these same concepts and words, as it is indexed by their
// positions. A concept counts once, 10 as a tag or else 7 as inferred, and the hit's flag tells
// which. A design tag plus one role word gives 10 + 4 = 14.
TextReading::Offer TextReading::offer(
    const OrderedMap &concepts, const QStringList &words, const Wanted &wanted, const PersonDigest &person)
{
    Offer result;
    for (qsizetype i = 0; i < concepts.keys.size(); ++i) {
        const QString &key = concepts.keys[i];
        if (person.tags.contains(key)) {
            result.score += 10;
            result.hits.append({ key, concepts.terms.value(i), true });
        } else if (person.inferred.contains(wanted.concepts[size_t(i)])) {
            result.score += 7;
            result.hits.append({ key, concepts.terms.value(i), false });
        }
    }
    for (qsizetype i = 0; i < words.size(); ++i) {
        const WordTable::Id id = wanted.words[size_t(i)];
        if (person.roleWords.contains(id)) {
            result.score += 4;
            result.matched.append(words[i]);
        } else if (result.matched.size() < 3 && person.noteWords.contains(id)) {
            // Note words count only while fewer than three words have matched, and role words use
            // up that allowance too. Four note words therefore give 9, not 12.
            result.score += 3;
            result.matched.append(words[i]);
        }
    }
    return result;
}

// Repeats the weights and the limit of offer() without building its lists; a change to either has
// to be made in both or the two would disagree. `concepts` is read only for a digest that has no
// table.
int TextReading::score(const OrderedMap &concepts, const Wanted &wanted, const PersonDigest &person)
{
    int score = 0;
    for (size_t i = 0; i < wanted.concepts.size(); ++i) {
        const WordTable::Id id = wanted.concepts[i];
        // A person's tags are words of their table, so a concept the table does not hold is none
        // of their tags; a digest without a table is read by its texts.
        const bool isTag
            = person.words ? person.tagWords.contains(id) : person.tags.contains(concepts.keys[qsizetype(i)]);
        if (isTag)
            score += 10;
        else if (person.inferred.contains(id))
            score += 7;
    }
    // Stands in for the length of offer()'s matched list. Word order matters: three note words
    // followed by a role word give 9 + 4 = 13, but with the role word first the third note word is
    // past the limit and the sum is 4 + 3 + 3 = 10.
    int matched = 0;
    for (const WordTable::Id id : wanted.words) {
        if (person.roleWords.contains(id)) {
            score += 4;
            ++matched;
        } else if (matched < 3 && person.noteWords.contains(id)) {
            score += 3;
            ++matched;
        }
    }
    return score;
}
