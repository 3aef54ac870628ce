/*
 * Ranks people by how well they fit a shared text, and suggests topic tags for a person. A text is
 * cut into runs of word characters and filtered into keywords; readQuery turns these into a Query
 * of words, tag terms and topic words, and scored adds up one person's points and the sentences
 * explaining them. The rankings choose and order people differently but share these two functions,
 * so a change to the points belongs in scored and must be matched in the bound that best computes.
 * The state shared between calls is the word-set cache, guarded by its mutex.
 */
#include "ideas/matcher.h"

#include "store/foldedtext.h"

#include "platform/graphemes.h"

#include "ideas/rankindex.h"
#include "ideas/textlines.h"
#include "ideas/whatlanded.h"
#include "keepwarm/stablesorted.h"

#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QUrl>
#include <QUrlQuery>
#include <QVarLengthArray>

#include <algorithm>

namespace {

// One topic and the phrases that stand for it. The two tables of rows are matched differently:
// concepts compares with a text rebuilt from tokens, suggestedTags searches the lower-cased text
// itself.
struct Row
{
    // Compared exactly with a person's tags in scored, so after a rename people who carry the old
    // name no longer match.
    QString name;
    // Written in lower case, because a phrase is never lowered before it is compared. One phrase
    // found is enough, so their order affects speed and not the outcome.
    QStringList phrases;
};

// Splits on runs of white space and drops empty pieces, so a word list can be wrapped freely in
// the source, and a word repeated in it does no harm.
QSet<QString> setOfWords(const QString &text)
{
    const QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    return QSet<QString>(words.begin(), words.end());
}

// Phrases for concepts, which looks for each one between spaces in a text rebuilt from
// phraseTokens. No plural is derived there, so "founder" and "founders" both need an entry, and a
// hyphen must be written as a space: "pre-seed" arrives as "pre seed". Every name here is also a
// name in builtInTags, so a concept found in a title can equal a suggested tag.
const QList<Row> &conceptPhrases()
{
    // Built on the first call and kept from then on, which is why callers may hold references and
    // compoundPhrases may take the table's address.
    static const QList<Row> rows = {
        { QStringLiteral("ai"),
            { QStringLiteral("ai"), QStringLiteral("artificial intelligence"),
                QStringLiteral("machine learning"), QStringLiteral("llm"), QStringLiteral("llms"),
                QStringLiteral("generative ai"), QStringLiteral("genai"),
                QStringLiteral("neural network") } },
        { QStringLiteral("engineering"),
            { QStringLiteral("engineering"), QStringLiteral("programmer"), QStringLiteral("programmers"),
                QStringLiteral("programming"), QStringLiteral("software engineer"),
                QStringLiteral("software engineers"), QStringLiteral("developer"),
                QStringLiteral("developers") } },
        { QStringLiteral("founder"),
            { QStringLiteral("founder"), QStringLiteral("founders"), QStringLiteral("cofounder"),
                QStringLiteral("cofounders"), QStringLiteral("startup"), QStringLiteral("startups"),
                QStringLiteral("entrepreneur"), QStringLiteral("entrepreneurs") } },
        { QStringLiteral("investor"),
            { QStringLiteral("investor"), QStringLiteral("investors"), QStringLiteral("venture capital"),
                QStringLiteral("angel investor"), QStringLiteral("angel investors"),
                QStringLiteral("fundraising"), QStringLiteral("pre seed"), QStringLiteral("seed round") } },
        { QStringLiteral("design"),
            { QStringLiteral("design"), QStringLiteral("designer"), QStringLiteral("designers"),
                QStringLiteral("typography"), QStringLiteral("ux design"),
                QStringLiteral("product design") } },
        { QStringLiteral("marketing"),
            { QStringLiteral("marketing"), QStringLiteral("marketer"), QStringLiteral("marketers"),
                QStringLiteral("seo") } },
        { QStringLiteral("product"),
            { QStringLiteral("product manager"), QStringLiteral("product managers"),
                QStringLiteral("product management") } },
        { QStringLiteral("crypto"),
            { QStringLiteral("crypto"), QStringLiteral("blockchain"), QStringLiteral("web3"),
                QStringLiteral("bitcoin"), QStringLiteral("ethereum") } },
        { QStringLiteral("realestate"), { QStringLiteral("real estate") } },
        { QStringLiteral("health"),
            { QStringLiteral("healthcare"), QStringLiteral("healthtech"), QStringLiteral("health tech"),
                QStringLiteral("patients"), QStringLiteral("medical") } },
        { QStringLiteral("recruiting"),
            { QStringLiteral("recruiter"), QStringLiteral("recruiters"), QStringLiteral("recruiting"),
                QStringLiteral("hiring") } },
        { QStringLiteral("legal"),
            { QStringLiteral("lawyer"), QStringLiteral("lawyers"), QStringLiteral("attorney"),
                QStringLiteral("attorneys") } },
        { QStringLiteral("finance"),
            { QStringLiteral("finance"), QStringLiteral("accounting"), QStringLiteral("accountant"),
                QStringLiteral("accountants") } },
        { QStringLiteral("media"),
            { QStringLiteral("journalist"), QStringLiteral("journalists"), QStringLiteral("journalism"),
                QStringLiteral("podcast"), QStringLiteral("reporter") } },
        { QStringLiteral("events"),
            { QStringLiteral("conference"), QStringLiteral("meetup"), QStringLiteral("meetups") } },
    };
    return rows;
}

// The phrases match whole words (see containsWholeWords); "data science"
// and "data scientist" stand for the one word stem.
const QList<Row> &builtInTags()
{
    // The outer spaces in entries such as " ae " do not narrow the match, since containsWholeWords
    // and compoundPhrases both trim them. Simple plurals need no entry because containsWholeWords
    // lets a final "s" pass, and "co-founder" keeps its hyphen because the text is searched as
    // written.
    static const QList<Row> rows = {
        { QStringLiteral("design"),
            { QStringLiteral("design"), QStringLiteral("designer"), QStringLiteral("ux"),
                QStringLiteral("ui"), QStringLiteral("figma"), QStringLiteral("brand"),
                QStringLiteral("creative"), QStringLiteral("typography"), QStringLiteral("illustrator") } },
        { QStringLiteral("engineering"),
            { QStringLiteral("engineer"), QStringLiteral("developer"), QStringLiteral("dev"),
                QStringLiteral("software"), QStringLiteral("cto"), QStringLiteral("programmer"),
                QStringLiteral("coding"), QStringLiteral("backend"), QStringLiteral("frontend"),
                QStringLiteral("ios"), QStringLiteral("android") } },
        { QStringLiteral("founder"),
            { QStringLiteral("founder"), QStringLiteral("ceo"), QStringLiteral("co-founder"),
                QStringLiteral("cofounder"), QStringLiteral("startup"), QStringLiteral("entrepreneur") } },
        { QStringLiteral("investor"),
            { QStringLiteral("investor"), QStringLiteral("vc"), QStringLiteral("venture"),
                QStringLiteral("angel"), QStringLiteral("capital"), QStringLiteral("fund"),
                QStringLiteral("partner at") } },
        { QStringLiteral("marketing"),
            { QStringLiteral("marketing"), QStringLiteral("growth"), QStringLiteral("seo"),
                QStringLiteral("content"), QStringLiteral("social media"), QStringLiteral("demand gen"),
                QStringLiteral("cmo") } },
        { QStringLiteral("sales"),
            { QStringLiteral("sales"), QStringLiteral("account executive"), QStringLiteral(" ae "),
                QStringLiteral("business development"), QStringLiteral("bd "), QStringLiteral("revenue") } },
        { QStringLiteral("product"),
            { QStringLiteral("product manager"), QStringLiteral("product lead"), QStringLiteral(" pm "),
                QStringLiteral("product owner"), QStringLiteral("head of product") } },
        { QStringLiteral("ai"),
            { QStringLiteral(" ai "), QStringLiteral("artificial intelligence"),
                QStringLiteral("machine learning"), QStringLiteral(" ml "), QStringLiteral("llm"),
                QStringLiteral("data science"), QStringLiteral("data scientist") } },
        { QStringLiteral("crypto"),
            { QStringLiteral("crypto"), QStringLiteral("web3"), QStringLiteral("blockchain"),
                QStringLiteral("defi") } },
        { QStringLiteral("finance"),
            { QStringLiteral("finance"), QStringLiteral("accounting"), QStringLiteral("cfo"),
                QStringLiteral("banker"), QStringLiteral("analyst") } },
        { QStringLiteral("legal"),
            { QStringLiteral("lawyer"), QStringLiteral("attorney"), QStringLiteral("legal"),
                QStringLiteral("counsel") } },
        { QStringLiteral("media"),
            { QStringLiteral("journalist"), QStringLiteral("writer"), QStringLiteral("podcast"),
                QStringLiteral("editor"), QStringLiteral("press"), QStringLiteral("reporter"),
                QStringLiteral("youtube"), QStringLiteral("creator") } },
        { QStringLiteral("realestate"),
            { QStringLiteral("real estate"), QStringLiteral("realtor"), QStringLiteral("broker"),
                QStringLiteral("property") } },
        { QStringLiteral("recruiting"),
            { QStringLiteral("recruiter"), QStringLiteral("recruiting"), QStringLiteral("talent"),
                QStringLiteral("hiring") } },
        { QStringLiteral("events"),
            { QStringLiteral("event"), QStringLiteral("conference"), QStringLiteral("meetup"),
                QStringLiteral("organizer"), QStringLiteral("community") } },
        { QStringLiteral("health"),
            { QStringLiteral("health"), QStringLiteral("medical"), QStringLiteral("doctor"),
                QStringLiteral("fitness"), QStringLiteral("wellness"), QStringLiteral("biotech") } },
    };
    return rows;
}

// Runs to the next white space, so punctuation glued to the end of an address goes with it. The
// pattern is case-sensitive and expects text that is already lowered.
const QRegularExpression &webAddress()
{
    static const QRegularExpression re(
        QStringLiteral("https?://\\S+"), QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

// Only lower-case letters count, so a capital would end a run: "Ab" would yield just "b". The text
// must be lowered before it is cut.
bool isAsciiWordUnit(char16_t u, bool apostrophe)
{
    return (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || (apostrophe && u == u'\'');
}

// A whole character (grapheme cluster) of a word: one that begins with a
// letter or digit of any script, its accents included, or the apostrophe.
bool isWordCharacter(QStringView grapheme, bool apostrophe)
{
    // A lone ASCII unit follows the same rule as the ASCII path of forEachRun, so a plain letter
    // or apostrophe is judged alike whether or not the text also holds other scripts.
    if (grapheme.size() == 1 && grapheme.front().unicode() < 0x80)
        return isAsciiWordUnit(grapheme.front().unicode(), apostrophe);
    // A letter outside the basic plane takes two code units, and neither half is a letter by
    // itself, so the pair is joined before the test. Only the first code point decides: "e" with a
    // combining accent passes because of the "e".
    const char32_t first = grapheme.front().isHighSurrogate() && grapheme.size() > 1
        ? QChar::surrogateToUcs4(grapheme[0], grapheme[1])
        : grapheme.front().unicode();
    return QChar::isLetter(first) || QChar::isDigit(first);
}

// An empty view counts as ASCII. In an ASCII word the length in code units is also the number of
// characters, which lets keywords do without graphemeCount.
bool isAscii(QStringView text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

// Cuts a lower-cased text into maximal runs of word characters and hands
// each run's start and length (in code units) to `emit`. A character is a
// whole grapheme cluster: "e" followed by a combining accent is one letter.
template <typename Emit> void forEachRun(const QString &text, bool apostrophe, Emit &&emit)
{
    // ASCII text needs no boundary finder, since every unit that can belong to a word is a
    // character of its own. One unit from 0x80 up sends the whole text down the grapheme path.
    bool ascii = true;
    for (QChar c : text) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii) {
        // Start of the open run, or -1 between runs. With the apostrophe allowed, "don't stop"
        // emits (0, 5) and (6, 4); without it, (0, 3), (4, 1) and (6, 4).
        qsizetype start = -1;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (isAsciiWordUnit(text.at(i).unicode(), apostrophe)) {
                if (start < 0)
                    start = i;
            } else if (start >= 0) {
                emit(start, i - start);
                start = -1;
            }
        }
        // A run that reaches the end of the text meets no separator to close it, so it is emitted
        // here.
        if (start >= 0)
            emit(start, text.size() - start);
        return;
    }
    // The finder begins at 0 and returns each following boundary, the last one at the end of the
    // text, and then -1. The stretch between two boundaries is one whole character, so runs open
    // and close only where a character does.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype from = 0;
    qsizetype start = -1;
    qsizetype to;
    while ((to = finder.toNextBoundary()) != -1) {
        const bool word = isWordCharacter(QStringView(text).mid(from, to - from), apostrophe);
        if (word) {
            if (start < 0)
                start = from;
        } else if (start >= 0) {
            // The run ends where the current non-word character begins, which is at from and not
            // at to.
            emit(start, from - start);
            start = -1;
        }
        from = to;
    }
    if (start >= 0)
        emit(start, text.size() - start);
}

// Copies the runs out in text order, repeats included; unlike keywords, it filters nothing.
QStringList splitRuns(const QString &text, bool apostrophe)
{
    QStringList pieces;
    forEachRun(
        text, apostrophe, [&](qsizetype start, qsizetype length) { pieces.append(text.mid(start, length)); });
    return pieces;
}

// Accepts decimal digits of any script. The empty word is turned away at the end, since the loop
// alone would let it pass.
bool isAllDigits(const QString &word)
{
    for (QChar c : word) {
        if (!c.isDigit())
            return false;
    }
    return !word.isEmpty();
}

// Keyed by the full text, so an edited text misses and gets an entry of its own; nothing has to
// invalidate the old one.
struct WordSetCache
{
    // Every read or write of sets needs this lock. wordSet hands out copies, so no reference into
    // the hash outlives it.
    QMutex mutex;
    QHash<QString, QSet<QString>> sets;
};

// The local static is built once, even when several threads arrive together, and is shared by
// wordSet, wordSetCacheSize and clearWordSetCache.
WordSetCache &wordSetCache()
{
    static WordSetCache cache;
    return cache;
}

} // namespace

// The only two-character words that keywords keeps; without its entry here, "ux" would fail the
// minimum of three characters.
const QSet<QString> &Matcher::shortWords()
{
    static const QSet<QString> words = setOfWords(QStringLiteral("ai ml ux ui vc pm ar vr hr 3d"));
    return words;
}

// keywords looks here after shortWords, so a word put in both lists would be dropped. A double
// space in the list would add an empty word to the set.
const QSet<QString> &Matcher::stopWords()
{
    // Split at each single space, as the list is written.
    static const QSet<QString> words = [] {
        const QStringList list
            = QStringLiteral("the a an and or but of to in on for with at by from is are was were be been "
                             "this that it as its our your their his her they we you i not just really very "
                             "about into over after before more most some any all can will would could "
                             "should might than then so if what when where who how out up down new old good "
                             "great")
                  .split(u' ');
        return QSet<QString>(list.begin(), list.end());
    }();
    return words;
}

// Words too general to say what a title is about. keywords does not look here, so "people" in a
// find's text stays a query word, while titleWords drops it from a title. namesSomething also
// refuses it, which keeps it from earning points in notes or conversations.
const QSet<QString> &Matcher::commonTitleWords()
{
    static const QSet<QString> words = setOfWords(QStringLiteral(
        "also always another anyone anything around away back because become becomes being best better "
        "between "
        "both bring built came cannot come comes coming could day days does doing done during each easy "
        "either "
        "else even ever every everyone everything fact fast faster feel find first flow found free full gets "
        "getting give given goes going gone got great happen happens hard harness have having help here high "
        "himself however idea ideas instead itself just keep kind know known last later least less like "
        "likes "
        "little long look looking looks lot lots made make makes making many maybe mean means might more "
        "most "
        "much must need needs never next nothing now once ones only other others ours ourselves part people "
        "place "
        "point power put quite rather read ready real right said same say says see seem seems seen should "
        "show "
        "shows side sign since small something sometimes soon start started starting stay still such sure "
        "take "
        "takes taking tell than thank thanks them themselves then there these thing things think those "
        "though "
        "thought three through time times today together told too took true try trying turn two under until "
        "upon used using want wants way ways week weeks well went were whatever whether which while whole "
        "why "
        "will with within without work works world worth would year years yesterday yet yours"));
    return words;
}

// A word that fails here stays in the query and may still match as a tag name, but scored gives it
// no points for notes or conversations. Of "met people about typography" only "typography" passes:
// "met" is a meeting word, "people" a common title word and "about" a stop word.
bool Matcher::namesSomething(const QString &word)
{
    static const QSet<QString> meetingWords = setOfWords(
        QStringLiteral("met meet meets meeting talk talked talking chat chatted sat ran mine each other"));
    return !stopWords().contains(word) && !commonTitleWords().contains(word) && !meetingWords.contains(word);
}

// Keeps the apostrophe inside words, so "founder's pitch" gives "founder's" and "pitch". ASCII
// capitals would act as separators, hence the lowered input.
QStringList Matcher::tokens(const QString &lowered)
{
    return splitRuns(lowered, true);
}

// Cuts at the apostrophe as well: "founder's pitch" gives "founder", "s" and "pitch", so concepts
// can find "founder" standing alone.
QStringList Matcher::phraseTokens(const QString &lowered)
{
    return splitRuns(lowered, false);
}

// Returns distinct words in order of first appearance, an order that later decides which three
// words a sentence names. "the ux of a 3d pen" gives "ux", "3d" and "pen": "the" is a stop word,
// "of" has two characters and no place in shortWords, and "a" is too short.
QStringList Matcher::keywords(const QString &text)
{
    QString lowered = foldedText(text);
    // Most texts hold no address; the expression only runs where one can be.
    if (lowered.contains(QStringLiteral("http")))
        lowered.replace(webAddress(), QStringLiteral(" "));
    const QSet<QString> &shorts = shortWords();
    const QSet<QString> &stops = stopWords();
    QStringList out;
    QSet<QString> taken;
    forEachRun(lowered, true, [&](qsizetype start, qsizetype length) {
        // Lengths count characters; one-letter runs never count.
        QString piece = lowered.mid(start, length);
        // A combining accent adds a code unit but no character, so a piece with non-ASCII units is
        // counted by graphemes; by plain length, one accented letter could pass for two.
        const qsizetype characters = isAscii(piece) ? length : graphemeCount(piece);
        if (characters < 2)
            return;
        if (characters < 3 && !shorts.contains(piece))
            return;
        if (stops.contains(piece) || taken.contains(piece))
            return;
        taken.insert(piece);
        // Moved only after taken has stored its own copy; in the other order a moved-from string
        // would be inserted there and repeats would slip through.
        out.append(std::move(piece));
    });
    return out;
}

// A stricter filter on top of keywords. "typography trends in 2024 aren't new" leaves "typography"
// and "trends": keywords already drops "in" and "new", and here "2024" falls for its digits and
// "aren't" for its apostrophe.
QStringList Matcher::titleWords(const QString &title)
{
    if (title.isEmpty())
        return {};
    const QSet<QString> &common = commonTitleWords();
    QStringList out;
    for (const QString &word : keywords(title)) {
        if (word.size() >= 4 && !common.contains(word) && !word.contains(u'\'') && !isAllDigits(word))
            out.append(word);
    }
    return out;
}

// Reads words from the path and the query values; host, query keys and fragment add nothing. The
// path /2024/05/rust-for-designers.html with the query q=type+systems&utm_source=x gives "rust for
// designers type systems". An invalid address gives an empty string, which untitledFindText takes
// as nothing to add.
QString Matcher::addressWords(const QString &link)
{
    const QUrl url(link, QUrl::TolerantMode);
    if (!url.isValid())
        return {};
    QStringList words;
    const auto readPart = [&words](const QString &part) {
        static const QRegularExpression separators(
            QStringLiteral("[^\\p{L}\\p{N}]+"), QRegularExpression::UseUnicodePropertiesOption);
        for (const QString &piece : part.split(separators, Qt::SkipEmptyParts)) {
            // Dates, ids and hashes hold digits; words do not.
            if (std::none_of(piece.cbegin(), piece.cend(), [](QChar c) { return c.isDigit(); }))
                words.append(piece);
        }
    };
    // Removed before the segment is split, since "html" or "php" would otherwise be read as a
    // word. It matches only at the end of a segment, so the same letters elsewhere stay.
    static const QRegularExpression fileEnding(QStringLiteral("\\.(?:s?html?|php\\d?|aspx?|jsp|cms|cgi)$"),
        QRegularExpression::CaseInsensitiveOption);
    // The path is decoded first, so an accented letter arrives as a letter and not as hex codes
    // cut apart at the percent signs.
    for (QString segment : url.path(QUrl::FullyDecoded).split(u'/', Qt::SkipEmptyParts)) {
        segment.remove(fileEnding);
        readPart(segment);
    }
    // Compared with the lowered key, so entries must be in lower case. The utm_ family is caught
    // by its prefix instead.
    static const QSet<QString> tracking = { QStringLiteral("fbclid"), QStringLiteral("gclid"),
        QStringLiteral("mc_cid"), QStringLiteral("mc_eid"), QStringLiteral("ref"), QStringLiteral("igshid") };
    const QUrlQuery query(url);
    for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded)) {
        const QString name = key.toLower();
        if (name.startsWith(QStringLiteral("utm_")) || tracking.contains(name))
            continue;
        // A query's values are what it names; "+" stands for a space there.
        readPart(QString(value).replace(u'+', u' '));
    }
    return words.join(u' ');
}

// keywords strips addresses from a text, so the words inside a link count only because they are
// spelled out here. The address words and the trimmed comment each follow a space, which keeps
// them from joining the word before.
QString Matcher::untitledFindText(const QString &text, const QString &comment)
{
    QString out = text;
    if (const std::optional<QString> link = firstLink(text)) {
        const QString address = addressWords(*link);
        if (!address.isEmpty())
            out += u' ' + address;
    }
    const QString said = comment.trimmed();
    if (!said.isEmpty())
        out += u' ' + said;
    return out;
}

// The tokens are joined by single spaces and padded at both ends, so a phrase with a space on each
// side matches whole words even at the edges of the text. "pre-seed ai startup" becomes " pre seed
// ai startup " and gives "ai", "founder" and "investor", in table order.
QStringList Matcher::concepts(const QString &text)
{
    if (text.isEmpty())
        return {};
    const QString padded = u' ' + phraseTokens(foldedText(text)).join(u' ') + u' ';
    QStringList out;
    for (const Row &row : conceptPhrases()) {
        for (const QString &phrase : row.phrases) {
            if (padded.contains(u' ' + phrase + u' ')) {
                out.append(row.name);
                // Going on after a hit would list the same name once for each further phrase
                // found.
                break;
            }
        }
    }
    return out;
}

// The lock is released while keywords runs, so two threads may both work out the same text; the
// second insert then replaces the first with an equal set. The result is an implicitly shared copy
// and stays valid when the cache is cleared.
QSet<QString> Matcher::wordSet(const QString &text)
{
    WordSetCache &cache = wordSetCache();
    {
        QMutexLocker lock(&cache.mutex);
        const auto it = cache.sets.constFind(text);
        if (it != cache.sets.constEnd())
            return it.value();
    }
    const QStringList words = keywords(text);
    QSet<QString> set(words.begin(), words.end());
    QMutexLocker lock(&cache.mutex);
    // The cache is emptied outright, not trimmed, and the test comes before the insert, so it
    // never holds more than 50001 texts and the new one survives the clearing.
    if (cache.sets.size() > 50000)
        cache.sets.clear();
    cache.sets.insert(text, set);
    return set;
}

// A snapshot: another thread may change the number as soon as the lock is released.
qsizetype Matcher::wordSetCacheSize()
{
    WordSetCache &cache = wordSetCache();
    QMutexLocker lock(&cache.mutex);
    return cache.sets.size();
}

// Costs only time, since sets already handed out are copies and a later wordSet call computes its
// text again.
void Matcher::clearWordSetCache()
{
    WordSetCache &cache = wordSetCache();
    QMutexLocker lock(&cache.mutex);
    cache.sets.clear();
}

// Names in table order. Through this list readQuery turns a query word into a tag term, so a find
// that says "design" matches people tagged "design".
const QStringList &Matcher::builtInTagNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (const Row &row : builtInTags())
            list.append(row.name);
        return list;
    }();
    return names;
}

namespace {

// Marks count too, so a phrase whose last letter carries a combining accent in the text is not
// taken for a whole word.
bool isWordUnit(QChar c)
{
    return c.isLetterOrNumber() || c.isMark();
}

// Whether the phrase stands in the text as whole words: no letter or digit
// right before it, and none right after it but an "s" that makes the last
// word plural ("founders" for "founder"). So "vc" is not found in "vcard",
// nor "ui" in "building".
bool containsWholeWords(const QString &text, const QString &phrase)
{
    // Without trimming, " ae " would need literal spaces around it and miss the word at either end
    // of the text or beside a comma.
    const QString needle = phrase.trimmed();
    if (needle.isEmpty())
        return false;
    // A rejected place does not end the search, which goes on one unit further. In "building a ui"
    // the "ui" at 1 fails because of the "b" before it, and the one at 11 matches.
    for (qsizetype at = text.indexOf(needle); at >= 0; at = text.indexOf(needle, at + 1)) {
        if (at > 0 && isWordUnit(text.at(at - 1)))
            continue;
        qsizetype end = at + needle.size();
        // One "s" at most is passed over, and the boundary test then applies after it: "founders"
        // matches "founder", "foundership" does not.
        if (end < text.size() && text.at(end) == u's')
            ++end;
        if (end == text.size() || !isWordUnit(text.at(end)))
            return true;
    }
    return false;
}

} // namespace

// Cuts out what someone is looking for, so a wish is not read as a trait. In "designer looking for
// a developer. likes tea" the part from "looking for" up to the full stop becomes a space, and
// suggestedTags finds design but not engineering. A need runs to the nearest of the listed marks,
// a line break, the word "but" or the end, and the lookahead leaves that stop in place. The
// pattern is case-sensitive, so the input must be lowered.
QString Matcher::withoutNeeds(const QString &lowered)
{
    static const QRegularExpression need(
        QStringLiteral(
            "\\b(?:looking for|searching for|seeking|in search of|on the hunt for|hoping to find|trying to "
            "(?:find|hire|raise)|wants? to "
            "(?:find|hire|meet)|needs?|hiring|raising)\\b.*?(?=[.;!?\\n]|\\bbut\\b|$)"),
        QRegularExpression::UseUnicodePropertiesOption);
    QString text = lowered;
    return text.replace(need, QStringLiteral(" "));
}

// Phrases of several words from both tables, concepts first and each one once. The space is looked
// for after trimming, so " ae " and "bd " do not qualify while "partner at" does.
const QStringList &Matcher::compoundPhrases()
{
    static const QStringList phrases = [] {
        QStringList found;
        for (const QList<Row> *table : { &conceptPhrases(), &builtInTags() }) {
            for (const Row &row : *table) {
                for (const QString &phrase : row.phrases) {
                    const QString trimmed = phrase.trimmed();
                    if (trimmed.contains(u' ') && !found.contains(trimmed))
                        found.append(trimmed);
                }
            }
        }
        return found;
    }();
    return phrases;
}

// Needs are cut from the notes and the meeting context only; role, company and event are read
// whole. So "hiring" in a role suggests recruiting, while in the notes it goes out with the rest
// of its clause.
QStringList Matcher::suggestedTags(const Contact &contact)
{
    // Notes and context are cleaned one by one, because in the joined text a need without a
    // closing mark in the notes would swallow the context too. The last toLower is for the role,
    // company and event, which have not been lowered yet.
    const QString text = QStringList { contact.role, contact.company, contact.metEvent,
        Matcher::withoutNeeds(contact.notes.toLower()), Matcher::withoutNeeds(contact.metContext.toLower()) }
                             .join(u' ')
                             .toLower();
    QStringList out;
    for (const Row &row : builtInTags()) {
        for (const QString &phrase : row.phrases) {
            if (containsWholeWords(text, phrase)) {
                out.append(row.name);
                break;
            }
        }
    }
    return out;
}

namespace {

// What a ranking reads of its find, once per call: the query words, the tag
// terms and the landed topic words.
struct Query
{
    // Distinct words, the text's first and then the title's. notesHold and talkHold name a word by
    // its place in this list.
    QStringList words;
    // Per word: whether it says what someone cares about (Matcher::namesSomething), asked once
    // per find rather than once per person.
    QList<bool> namesSomething;
    // The caller's extra terms, the query words that are built-in tag names, and the concepts of
    // the title.
    QSet<QString> tagTerms;
    // Stays empty when options.landed is empty, and scored then leaves out the step for landed
    // topics.
    QSet<QString> landedWords;
};

// Text and title are read differently. Title words must pass the stricter titleWords, and only the
// title is searched for concepts: "venture capital" adds the term "investor" from a title but not
// from the text.
Query readQuery(
    const QString &text, const QString &title, const QStringList &extraTerms, const Matcher::Options &options)
{
    Query query;
    query.words = Matcher::keywords(text);
    {
        // Keeps a word that stands in both text and title from being listed, and so scored, twice.
        QSet<QString> seen(query.words.begin(), query.words.end());
        for (const QString &word : Matcher::titleWords(title)) {
            if (!seen.contains(word)) {
                seen.insert(word);
                query.words.append(word);
            }
        }
    }

    // Filled only once words is complete, because scored reads both lists by the same index.
    query.namesSomething.reserve(query.words.size());
    for (const QString &word : std::as_const(query.words))
        query.namesSomething.append(Matcher::namesSomething(word));

    query.tagTerms = QSet<QString>(extraTerms.begin(), extraTerms.end());
    {
        const QStringList &tagNames = Matcher::builtInTagNames();
        const QSet<QString> tagNameSet(tagNames.begin(), tagNames.end());
        for (const QString &word : std::as_const(query.words)) {
            if (tagNameSet.contains(word))
                query.tagTerms.insert(word);
        }
        for (const QString &name : Matcher::concepts(title))
            query.tagTerms.insert(name);
    }

    if (!options.landed.isEmpty()) {
        // Topics of all people together, so topicWords is asked once per find and not once per
        // person.
        QSet<QString> vocabulary;
        for (auto it = options.landed.cbegin(); it != options.landed.cend(); ++it) {
            for (auto topic = it.value().cbegin(); topic != it.value().cend(); ++topic)
                vocabulary.insert(topic.key());
        }
        query.landedWords = WhatLanded::topicWords(text + u' ' + title, vocabulary);
    }
    return query;
}

// One person's score and sentences for a find. notesHold(i) and talkHold(i)
// tell whether the person's notes and conversations hold the i-th query
// word (talkHold is only asked when the person has a conversation); last()
// gives the person's last touch.
// The person's score, and with withReasons the sentences behind it (a search for the best few
// reads only the score of most people).
template <bool withReasons = true, typename NotesHold, typename TalkHold, typename Last>
std::optional<Matcher::Ranked> scored(const Contact &person, qsizetype position, const Query &query,
    const Matcher::Options &options, bool hasConversation, NotesHold &&notesHold, TalkHold &&talkHold,
    Last &&last)
{
    // Both rank functions filter by circle beforehand to save work, but reasonsOf relies on this
    // test to turn away non-members.
    if (options.circle && !person.circles.contains(*options.circle))
        return std::nullopt;

    qint64 score = 0;
    QStringList reasons;

    // Tags, in the person's order; exact comparison.
    QStringList matchedTags;
    // A tag that stands twice on the person counts once; two different matching tags give 20
    // points.
    for (const QString &tag : person.tags) {
        if (query.tagTerms.contains(tag) && !matchedTags.contains(tag))
            matchedTags.append(tag);
    }
    if (!matchedTags.isEmpty()) {
        score += 10 * qint64(matchedTags.size());
        if constexpr (withReasons)
            reasons.append(QStringLiteral("tagged ") + matchedTags.join(QStringLiteral(", ")));
    }

    // Notes: everything written on the person, the sentence says notes.
    const qsizetype wordCount = query.words.size();
    // Remembers which words the notes have already been paid for, so the conversation step does
    // not pay for them again.
    QVarLengthArray<bool, 16> noteHit(wordCount);
    std::fill(noteHit.begin(), noteHit.end(), false);
    // Without the sentences the hits are only counted.
    QStringList noteHits;
    qsizetype noteHitCount = 0;
    for (qsizetype i = 0; i < wordCount; ++i) {
        const QString &word = query.words[i];
        // A word that matched as a tag earns nothing more here. The rank over contacts puts the
        // tags into the person's text, so the tag "design" would otherwise bring 10 points and
        // then 3 for the same word.
        if (query.namesSomething[i] && notesHold(i) && !matchedTags.contains(word)) {
            noteHit[i] = true;
            ++noteHitCount;
            if constexpr (withReasons)
                noteHits.append(word);
        }
    }
    if (noteHitCount > 0) {
        // Points stop at five words and the sentence at three: seven hits give 15 points and name
        // the first three in query order.
        score += 3 * qint64(std::min<qsizetype>(noteHitCount, 5));
        if constexpr (withReasons)
            reasons.append(QStringLiteral("mentions ") + noteHits.mid(0, 3).join(QStringLiteral(", "))
                + QStringLiteral(" in their notes"));
    }

    // Conversations.
    if (person.id && hasConversation) {
        // Conversations have their own cap of five words, so together with the notes they can
        // bring 30 points, but a word held by both is credited to the notes alone.
        QStringList hits;
        qsizetype hitCount = 0;
        for (qsizetype i = 0; i < wordCount; ++i) {
            const QString &word = query.words[i];
            if (query.namesSomething[i] && !noteHit[i] && talkHold(i) && !matchedTags.contains(word)) {
                ++hitCount;
                if constexpr (withReasons)
                    hits.append(word);
            }
        }
        if (hitCount > 0) {
            score += 3 * qint64(std::min<qsizetype>(hitCount, 5));
            if constexpr (withReasons)
                reasons.append(
                    hits.mid(0, 3).join(QStringLiteral(", ")) + QStringLiteral(" came up when you talked"));
        }
    }

    // Finds on these topics that drew a reply.
    if (person.id && !query.landedWords.isEmpty()) {
        const auto landed = options.landed.constFind(*person.id);
        if (landed != options.landed.constEnd()) {
            QList<WhatLanded::Topic> topics;
            for (auto topic = landed.value().cbegin(); topic != landed.value().cend(); ++topic) {
                if (query.landedWords.contains(topic.key()))
                    topics.append({ topic.key(), topic.value() });
            }
            // The map's order is arbitrary: name order first, then the stable count order.
            std::sort(topics.begin(), topics.end(),
                [](const WhatLanded::Topic &a, const WhatLanded::Topic &b) { return a.name < b.name; });
            topics = stableSorted(std::move(topics),
                [](const WhatLanded::Topic &a, const WhatLanded::Topic &b) { return a.replies > b.replies; });
            if (!topics.isEmpty()) {
                // With 3 replies on crypto and 2 each on design and ai, the order is crypto, ai,
                // design, and the first two bring 10 points. best counts on 10 being the most this
                // step can give.
                const QList<WhatLanded::Topic> firstTwo = topics.mid(0, 2);
                score += 5 * qint64(firstTwo.size());
                if constexpr (withReasons)
                    reasons.append(WhatLanded::replyReason(firstTwo));
            }
        }
    }

    // A lapsed stay-in-touch target adds to a person who already fits.
    if (score > 0 && person.cadenceDays > 0) {
        // last is called only for a person with an id, because the caller's function may read the
        // id unchecked, as the one in rank does. Without an id the person is treated as never
        // contacted.
        const std::optional<QDateTime> lastTouch = person.id ? last() : std::nullopt;
        if (!lastTouch) {
            score += 4;
            if constexpr (withReasons)
                reasons.append(QStringLiteral("never contacted since meeting"));
        } else {
            // 86400000 is the number of milliseconds in a day. The comparison keeps the fraction
            // and the sentence drops it: with a target of 30 days, a touch 30.5 days ago has
            // lapsed and reads "no touch in 30 days". A touch later than options.now gives a
            // negative number and no points.
            const double daysSince = double(lastTouch->msecsTo(options.now)) / 86400000.0;
            if (daysSince > double(person.cadenceDays)) {
                score += 4;
                if constexpr (withReasons)
                    reasons.append(QStringLiteral("no touch in ") + QString::number(qint64(daysSince))
                        + QStringLiteral(" days"));
            }
        }
    }

    if (score > 0)
        return Matcher::Ranked { position, score, reasons };
    // Only a set circle brings back someone without points. The sentence is added even when
    // withReasons is false.
    if (options.circle)
        return Matcher::Ranked { position, 0, { QStringLiteral("in ") + *options.circle } };
    return std::nullopt;
}

} // namespace

// Works straight from the contacts: gathers each person's text, gets its word set through the
// cache and looks the query words up in it. Ranking unchanged people again costs little more than
// building the texts.
QList<MatchResult> Matcher::rank(const QList<Contact> &people, const QString &text, const QString &title,
    const QStringList &extraTerms, const QHash<qint64, QDateTime> &lastTouches, const Options &options)
{
    const Query query = readQuery(text, title, extraTerms, options);
    QList<MatchResult> results;
    for (qsizetype position = 0; position < people.size(); ++position) {
        const Contact &person = people[position];
        // scored would turn this person away as well; testing here avoids building and caching
        // their words for nothing.
        if (options.circle && !person.circles.contains(*options.circle))
            continue;
        QString personText;
        personText.reserve(person.notes.size() + person.metContext.size() + person.role.size()
            + person.company.size() + person.metEvent.size() + person.city.size() + 64);
        // The spaces keep the last word of one field from joining the first of the next. The
        // finished string is also the key in wordSet, so a change to any of these fields leads to
        // a new entry.
        personText.append(person.notes).append(u' ').append(person.metContext).append(u' ');
        personText.append(person.role).append(u' ').append(person.company).append(u' ');
        personText.append(person.metEvent).append(u' ').append(person.tags.join(u' ')).append(u' ');
        personText.append(person.city);
        const QSet<QString> personWords = wordSet(personText);
        // A person without an id has no key to look up, so the end iterator takes the place of a
        // failed search and the comparison below covers both cases.
        const auto conversation
            = person.id ? options.conversations.constFind(*person.id) : options.conversations.constEnd();
        const bool hasConversation = conversation != options.conversations.constEnd();
        const QSet<QString> talked = hasConversation ? wordSet(conversation.value()) : QSet<QString>();
        std::optional<Ranked> ranked = scored(
            person, position, query, options, hasConversation,
            [&](qsizetype i) { return personWords.contains(query.words[i]); },
            [&](qsizetype i) { return talked.contains(query.words[i]); },
            [&]() -> std::optional<QDateTime> {
                const auto it = lastTouches.constFind(*person.id);
                if (it == lastTouches.constEnd())
                    return std::nullopt;
                return it.value();
            });
        if (ranked)
            results.append({ person, ranked->score, std::move(ranked->reasons) });
    }

    // A stable sort that moves rather than copies: equal scores keep the caller's order.
    std::stable_sort(results.begin(), results.end(),
        [](const MatchResult &a, const MatchResult &b) { return a.score > b.score; });
    return results;
}

// Takes its candidates from the index's lists and scores them with the same function as the rank
// over contacts. With sentences false, scores and order are unchanged and the reasons stay empty,
// except for the line a circle member without points receives.
QList<Matcher::Ranked> Matcher::rank(const RankIndex &index, const QString &text, const QString &title,
    const QStringList &extraTerms, const Options &options, bool sentences)
{
    const Query query = readQuery(text, title, extraTerms, options);
    // Ids in the order of query.words, so index i means the same word in both lists; leaving a
    // word out here would shift all that follow.
    std::vector<int> wordIds;
    wordIds.reserve(size_t(query.words.size()));
    for (const QString &word : query.words)
        wordIds.push_back(index.wordId(word));

    // Only people under a query word, a tag term or a landed find can score;
    // with a circle, every member comes back.
    std::vector<int> candidates;
    if (options.circle) {
        for (qsizetype position = 0; position < index.size(); ++position) {
            if (index.person(position).circles.contains(*options.circle))
                candidates.push_back(int(position));
        }
    } else {
        // Marked, then read in index order: the holder lists of common words hold most people,
        // and sorting all of them together would cost more than the scoring.
        std::vector<char> marked(size_t(index.size()), 0);
        const auto add = [&marked](const std::vector<int> &positions) {
            for (int position : positions)
                marked[size_t(position)] = 1;
        };
        for (int word : wordIds) {
            add(index.noteHolders(word));
            add(index.talkHolders(word));
        }
        for (const QString &term : query.tagTerms)
            add(index.tagHolders(term));
        if (!query.landedWords.isEmpty()) {
            // Marks everyone who has landed topics, matching or not; scored compares the topics
            // and drops those who earn nothing.
            for (auto it = options.landed.cbegin(); it != options.landed.cend(); ++it) {
                for (int position : index.positionsOf(it.key()))
                    marked[size_t(position)] = 1;
            }
        }
        // Reading the marks upwards gives each person once and in index order, which the stable
        // sort below preserves among equal scores.
        for (size_t position = 0; position < marked.size(); ++position) {
            if (marked[position])
                candidates.push_back(int(position));
        }
    }

    QList<Ranked> results;
    results.reserve(qsizetype(candidates.size()));
    for (int position : candidates) {
        const auto notesHold = [&](qsizetype i) { return index.notesHold(position, wordIds[size_t(i)]); };
        const auto talkHold = [&](qsizetype i) { return index.talkHolds(position, wordIds[size_t(i)]); };
        const auto last = [&]() { return index.lastTouch(position); };
        std::optional<Ranked> ranked = sentences
            ? scored(index.person(position), position, query, options, index.hasConversation(position),
                notesHold, talkHold, last)
            : scored<false>(index.person(position), position, query, options, index.hasConversation(position),
                notesHold, talkHold, last);
        if (ranked)
            results.append(std::move(*ranked));
    }
    std::stable_sort(
        results.begin(), results.end(), [](const Ranked &a, const Ranked &b) { return a.score > b.score; });
    return results;
}

namespace {

// Each given person scored for the query as the ranking scores them, none for one who doesn't
// count; the people are at positions of the index.
QList<std::optional<Matcher::Ranked>> scoredAt(const RankIndex &index, const QList<qsizetype> &positions,
    const QString &text, const QString &title, const QStringList &extraTerms, const Matcher::Options &options)
{
    const Query query = readQuery(text, title, extraTerms, options);
    std::vector<int> wordIds;
    wordIds.reserve(size_t(query.words.size()));
    for (const QString &word : query.words)
        wordIds.push_back(index.wordId(word));
    // One entry for each given position, in the given order, with an empty optional for someone
    // who doesn't count. reasonsOf and scoresOf need this to line up with their callers' lists.
    QList<std::optional<Matcher::Ranked>> results;
    results.reserve(positions.size());
    for (qsizetype position : positions) {
        results.append(scored(
            index.person(position), position, query, options, index.hasConversation(position),
            [&](qsizetype i) { return index.notesHold(position, wordIds[size_t(i)]); },
            [&](qsizetype i) { return index.talkHolds(position, wordIds[size_t(i)]); },
            [&]() { return index.lastTouch(position); }));
    }
    return results;
}

} // namespace

// Respects options.circle: a non-member gets an empty list, and a member without points gets the
// sentence naming the circle. An empty list holds the person's place, so result i belongs to
// position i.
QList<QStringList> Matcher::reasonsOf(const RankIndex &index, const QList<qsizetype> &positions,
    const QString &text, const QString &title, const QStringList &extraTerms, const Options &options)
{
    QList<QStringList> reasons;
    reasons.reserve(positions.size());
    for (std::optional<Ranked> &ranked : scoredAt(index, positions, text, title, extraTerms, options))
        reasons.append(ranked ? std::move(ranked->reasons) : QStringList());
    return reasons;
}

// The circle is removed from a copy of the options, so people are scored on the find alone.
// Whoever earns nothing comes back with score 0 and no reasons, and the results follow the given
// positions, unsorted.
QList<Matcher::Ranked> Matcher::scoresOf(const RankIndex &index, const QList<qsizetype> &positions,
    const QString &text, const QString &title, const QStringList &extraTerms, const Options &options)
{
    Options open = options;
    open.circle.reset();
    QList<std::optional<Ranked>> scoredPeople = scoredAt(index, positions, text, title, extraTerms, open);
    QList<Ranked> results;
    results.reserve(positions.size());
    for (qsizetype i = 0; i < positions.size(); ++i)
        results.append(scoredPeople[i] ? std::move(*scoredPeople[i]) : Ranked { positions.at(i), 0, {} });
    return results;
}

// Ranks through the index but returns the caller's contacts, and only people found in both. Equal
// scores go by ascending id, so with unique ids the result does not depend on the order of the
// index or of the list.
QList<MatchResult> Matcher::rankInIdOrder(const RankIndex &index, const QList<Contact> &people,
    const QString &text, const QString &title, const QStringList &extraTerms, const Options &options)
{
    Options open = options;
    open.circle.reset();
    // Leads from an id to its place in people. Contacts without an id are left out and so never
    // returned; of two with the same id, the later one is used.
    QHash<qint64, qsizetype> listed;
    listed.reserve(people.size());
    for (qsizetype i = 0; i < people.size(); ++i) {
        if (people.at(i).id)
            listed.insert(*people.at(i).id, i);
    }
    // Holds places instead of contacts, so the sort moves a few numbers and the contacts are
    // copied once, at the end.
    struct Entry
    {
        // Place in the ranked list, not a position of the index.
        qsizetype ranked = 0;
        qsizetype person = 0;
        qint64 score = 0;
        qint64 id = 0;
    };
    QList<Ranked> ranked = rank(index, text, title, extraTerms, open);
    std::vector<Entry> entries;
    entries.reserve(size_t(ranked.size()));
    for (qsizetype i = 0; i < ranked.size(); ++i) {
        // A missing id is looked up as -1, which finds nothing as long as no contact has that id.
        const qint64 id = index.person(ranked.at(i).person).id.value_or(-1);
        const auto at = listed.constFind(id);
        if (at != listed.constEnd())
            entries.push_back(Entry { i, *at, ranked.at(i).score, id });
    }
    std::sort(entries.begin(), entries.end(),
        [](const Entry &a, const Entry &b) { return a.score != b.score ? a.score > b.score : a.id < b.id; });
    QList<MatchResult> results;
    results.reserve(qsizetype(entries.size()));
    // Each ranked person was entered at most once, so the reasons can be moved out without leaving
    // another result empty.
    for (const Entry &entry : entries)
        results.append({ people.at(entry.person), entry.score, std::move(ranked[entry.ranked].reasons) });
    return results;
}

// Works in three passes: an upper bound from the index's lists, a score without sentences for
// those whose bound can reach atLeast, and a full scoring for the people returned. The circle in
// the options is ignored.
QList<Matcher::Ranked> Matcher::best(const RankIndex &index, const QString &text, const QString &title,
    const QStringList &extraTerms, const Options &options, qint64 atLeast, qsizetype count,
    const std::function<bool(qsizetype position)> &skip,
    const std::function<qint64(qsizetype position)> &tieKey)
{
    Options open = options;
    open.circle.reset();
    const Query query = readQuery(text, title, extraTerms, open);
    std::vector<int> wordIds;
    wordIds.reserve(size_t(query.words.size()));
    for (const QString &word : query.words)
        wordIds.push_back(index.wordId(word));

    // What each candidate can score at most, from the words and tags it holds: a person whose
    // bound stays under the bar is not scored at all.
    std::vector<qint32> bound(size_t(index.size()), 0);
    std::vector<int> candidates;
    // A bound of 0 means the person is not a candidate yet, so worth must be positive; otherwise
    // the same person could be listed again.
    const auto add = [&](const std::vector<int> &positions, qint32 worth) {
        for (int position : positions) {
            if (bound[size_t(position)] == 0)
                candidates.push_back(position);
            bound[size_t(position)] += worth;
        }
    };
    // A word counts once, whether in the notes, the conversations or both.
    std::vector<int> lastWord(size_t(index.size()), -1);
    for (size_t w = 0; w < wordIds.size(); ++w) {
        for (const std::vector<int> *holders :
            { &index.noteHolders(wordIds[w]), &index.talkHolders(wordIds[w]) }) {
            for (int position : *holders) {
                if (lastWord[size_t(position)] == int(w))
                    continue;
                lastWord[size_t(position)] = int(w);
                if (bound[size_t(position)] == 0)
                    candidates.push_back(position);
                // The bound may be too high, since it leaves aside the caps of five and
                // namesSomething, but it must not be too low, or a person who reaches the bar
                // would be lost. A new source of points in scored needs its share here.
                bound[size_t(position)] += 3;
            }
        }
    }
    for (const QString &term : query.tagTerms)
        add(index.tagHolders(term), 10);
    if (!query.landedWords.isEmpty()) {
        for (auto it = open.landed.cbegin(); it != open.landed.cend(); ++it) {
            for (int position : index.positionsOf(it.key())) {
                if (bound[size_t(position)] == 0)
                    candidates.push_back(position);
                // Two topics at 5 points each are the most scored gives for landed topics; whether
                // they match this find is left to scored.
                bound[size_t(position)] += 10;
            }
        }
    }
    // Candidates were collected word by word and tag by tag. Put in position order, they let the
    // stable sort below keep the index's order among equals.
    std::sort(candidates.begin(), candidates.end());

    struct Entry
    {
        int position = 0;
        qint64 score = 0;
    };
    std::vector<Entry> entries;
    // With a bar of 10, a person holding one query word has a bound of 3, and 3 + 4 falls short,
    // so they are passed over; with two words 6 + 4 reaches 10 and they are scored.
    for (int position : candidates) {
        // The lapsed target adds 4 to whoever scores at all.
        if (bound[size_t(position)] + 4 < atLeast)
            continue;
        const std::optional<Ranked> ranked = scored<false>(
            index.person(position), position, query, open, index.hasConversation(position),
            [&](qsizetype i) { return index.notesHold(position, wordIds[size_t(i)]); },
            [&](qsizetype i) { return index.talkHolds(position, wordIds[size_t(i)]); },
            [&]() { return index.lastTouch(position); });
        if (ranked && ranked->score >= atLeast)
            entries.push_back({ position, ranked->score });
    }
    // Equal scores keep the index's order, or go by the caller's tie key.
    std::stable_sort(entries.begin(), entries.end(), [&tieKey](const Entry &a, const Entry &b) {
        if (a.score != b.score)
            return a.score > b.score;
        // An empty tieKey tests as false, which leaves the two entries equal. A given one is
        // called repeatedly during the sort, so it must return the same key for a position each
        // time.
        return tieKey && tieKey(a.position) < tieKey(b.position);
    });

    QList<Ranked> results;
    for (const Entry &entry : entries) {
        // Tested before skip is called, so skip is asked in ranking order and no more once the
        // list is full. A skipped person takes up no place.
        if (results.size() >= count)
            break;
        if (skip && skip(entry.position))
            continue;
        const int position = entry.position;
        // Scored a second time for the sentences. Query and options are the same as before, so the
        // score agrees with the one the entry was sorted by.
        std::optional<Ranked> ranked = scored(
            index.person(position), position, query, open, index.hasConversation(position),
            [&](qsizetype i) { return index.notesHold(position, wordIds[size_t(i)]); },
            [&](qsizetype i) { return index.talkHolds(position, wordIds[size_t(i)]); },
            [&]() { return index.lastTouch(position); });
        if (ranked)
            results.append(std::move(*ranked));
    }
    return results;
}

// Results that compare equal must hash alike, so only fields that take part in that comparison
// belong in the mix.
size_t qHash(const MatchResult &result, size_t seed)
{
    return qHashMulti(seed, result.contact, result.score, result.reasons);
}
