// The name tagger: which runs of capitalised words in a segment are the names of people. There is
// no language model for names here, so it goes by the shape of the text: a run of one to three
// capitalised words, none of them a common word, acronym or calendar word. A common word that is
// also a first name ("Will", "May", "Mark") counts only beside a surname or after a word that
// names a person ("with Will"); any other lone capitalised word counts only when the words around
// it read as a person ("with Anna", "Anna said", "Anna's", "Anna:"), so places and products pass.

#include "notes/meetingnotes.h"

#include "platform/graphemes.h"

namespace {

struct Token
{
    QString text;
    qsizetype start = 0;
    qsizetype end = 0;
    bool possessive = false; // ended in 's or ’s
};

bool isNameChar(QChar c)
{
    return c.isLetter() || c.isMark() || c == QLatin1Char('\'') || c == QChar(0x2019)
        || c == QLatin1Char('-');
}

QList<Token> tokens(const QString &segment)
{
    QList<Token> out;
    qsizetype i = 0;
    while (i < segment.size()) {
        if (!segment.at(i).isLetter() && !segment.at(i).isHighSurrogate()) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < segment.size() && (isNameChar(segment.at(i)) || segment.at(i).isSurrogate()))
            ++i;
        Token token { segment.mid(start, i - start), start, i };
        while (!token.text.isEmpty() && !token.text.back().isLetter())
            token.text.chop(1);
        if (token.text.endsWith(QLatin1String("'s")) || token.text.endsWith(QStringLiteral("’s"))) {
            token.text.chop(2);
            token.possessive = true;
        }
        if (!token.text.isEmpty())
            out.append(token);
    }
    return out;
}

QSet<QString> wordSet(std::initializer_list<const char *> words)
{
    QSet<QString> set;
    for (const char *word : words)
        set.insert(QString::fromLatin1(word));
    return set;
}

// Words that are never a name, capitalised or not.
const QSet<QString> &commonWords()
{
    static const QSet<QString> words = wordSet({ "a", "about", "above", "after", "again", "against", "ago",
        "all", "also", "always", "am", "an", "and", "another", "any", "anyone", "anything", "are", "around",
        "as", "ask", "asked", "at", "away", "back", "be", "because", "been", "before", "being", "below",
        "best", "better", "between", "big", "both", "brought", "but", "by", "call", "called", "came", "can",
        "catch", "caught", "chat", "chatted", "check", "come", "coming", "could", "did", "discussed", "do",
        "does", "doing", "done", "down", "during", "each", "either", "else", "email", "emailed", "even",
        "ever", "every", "everyone", "few", "find", "first", "follow", "followed", "following", "for",
        "found", "from", "further", "get", "gets", "getting", "give", "go", "going", "good", "got", "great",
        "had", "has", "have", "having", "he", "hello", "her", "here", "hers", "herself", "hey", "hi", "him",
        "himself", "his", "how", "however", "i", "idea", "ideas", "if", "in", "into", "intro", "introduced",
        "is", "it", "its", "itself", "just", "keep", "last", "later", "let", "lets", "like", "little", "look",
        "looking", "lot", "lots", "made", "make", "many", "maybe", "me", "meet", "meeting", "meetings",
        "mentioned", "met", "might", "more", "most", "much", "must", "my", "myself", "need", "needs", "never",
        "new", "next", "no", "nobody", "none", "nor", "not", "note", "notes", "nothing", "now", "of", "off",
        "often", "oh", "ok", "okay", "on", "once", "one", "only", "or", "other", "others", "our", "ours",
        "ourselves", "out", "over", "own", "per", "perhaps", "plan", "plans", "please", "plus", "quick",
        "quite", "re", "really", "recap", "regarding", "said", "same", "saw", "say", "says", "see", "seems",
        "send", "sent", "shared", "she", "should", "since", "so", "some", "someone", "something", "soon",
        "spoke", "still", "such", "summary", "sure", "sync", "take", "talk", "talked", "team", "than",
        "thanks", "that", "the", "their", "theirs", "them", "themselves", "then", "there", "these", "they",
        "thing", "things", "think", "this", "those", "though", "through", "to", "today", "todo", "told",
        "tomorrow", "too", "topic", "topics", "under", "until", "up", "update", "updates", "upon", "us",
        "very", "via", "want", "wanted", "wants", "was", "we", "well", "went", "were", "what", "when",
        "where", "whether", "which", "while", "who", "whom", "whose", "why", "with", "within", "without",
        "would", "yes", "yesterday", "yet", "you", "your", "yours", "yourself", "monday", "tuesday",
        "wednesday", "thursday", "friday", "saturday", "sunday", "january", "february", "march", "july",
        "august", "september", "october", "november", "december", "mr", "mrs", "ms", "dr", "prof", "sir" });
    return words;
}

// First names that are also common words: a name only beside a surname or after a word that
// names a person.
const QSet<QString> &wordNames()
{
    static const QSet<QString> words
        = wordSet({ "will", "may", "mark", "june", "april", "rose", "grace", "hope", "joy", "bill", "pat",
            "sue", "art", "dawn", "faith", "summer", "max", "frank", "sky", "hunter", "chase", "rob", "jack",
            "ray", "victor", "don", "guy", "sunny", "amber", "iris", "jean", "penny", "rich", "lily", "holly",
            "ivy", "cliff", "dale", "glen", "ward", "rusty", "buck", "bob", "pearl", "ruby", "august" });
    return words;
}

// Words after which a lone capitalised word names a person ("with Will").
const QSet<QString> &personBefore()
{
    static const QSet<QString> words = wordSet({ "with", "met", "asked", "told", "called", "emailed",
        "texted", "introduced", "cc", "thank", "thanked", "pinged", "ping", "meet", "call", "email", "text",
        "ask", "tell", "thanks", "invited", "invite", "hired", "per" });
    return words;
}

// Words after which a sentence's first word reads as a person ("Anna said").
const QSet<QString> &personAfter()
{
    static const QSet<QString> words = wordSet({ "said", "says", "is", "was", "will", "wants", "wanted",
        "mentioned", "asked", "thinks", "thought", "has", "had", "and", "from", "at", "who", "just", "also",
        "can", "could", "would", "should", "might", "told", "suggested", "shared", "needs", "needed", "loves",
        "likes", "joined", "left", "started", "leads", "runs", "works", "worked", "moved", "plans", "raised",
        "is", "agreed", "offered", "promised", "owes", "knows", "introduced", "explained", "noted", "replied",
        "hopes", "hired", "launched", "built", "recommended", "says", "did", "does", "isn't", "wasn't",
        "won't", "can't", "doesn't", "didn't" });
    return words;
}

// Lower-case words inside a name ("Priya van Dyke", "Ana de la Cruz").
const QSet<QString> &particles()
{
    static const QSet<QString> words = wordSet(
        { "van", "von", "de", "da", "del", "della", "der", "den", "di", "du", "la", "le", "bin", "al" });
    return words;
}

// Within a sentence, only what a person does reads as a person after a lone word ("and Priya
// said"); "Brightline is hiring" does not.
const QSet<QString> &personSpeaks()
{
    static const QSet<QString> words
        = wordSet({ "said", "says", "mentioned", "told", "asked", "thinks", "thought", "agreed", "promised",
            "offered", "suggested", "explained", "replied", "recommended", "introduced" });
    return words;
}

bool isCapitalised(const QString &word)
{
    if (word.isEmpty() || !word.at(0).isUpper())
        return false;
    // An acronym ("CEO", "NYC") is not a name.
    int upper = 0;
    int letters = 0;
    for (QChar c : word) {
        if (c.isLetter()) {
            ++letters;
            upper += c.isUpper() ? 1 : 0;
        }
    }
    return letters < 2 || upper < letters;
}

} // namespace

QStringList MeetingNotes::personalNames(const QString &segment)
{
    const QList<Token> all = tokens(segment);
    QStringList names;
    qsizetype i = 0;
    while (i < all.size()) {
        if (!isCapitalised(all.at(i).text) || commonWords().contains(all.at(i).text.toLower())) {
            ++i;
            continue;
        }
        // A run of capitalised words next to each other, separated by white space only.
        const auto spaced = [&](qsizetype k) {
            const QString between = segment.mid(all.at(k - 1).end, all.at(k).start - all.at(k - 1).end);
            return !between.isEmpty() && between.trimmed().isEmpty();
        };
        const auto nameWord = [&](qsizetype k) {
            return isCapitalised(all.at(k).text) && !commonWords().contains(all.at(k).text.toLower());
        };
        qsizetype j = i + 1;
        while (j < all.size() && !all.at(j - 1).possessive && spaced(j)) {
            if (nameWord(j)) {
                ++j;
                continue;
            }
            // Particles count only between capitalised words.
            qsizetype k = j;
            while (k < all.size() && particles().contains(all.at(k).text) && spaced(k))
                ++k;
            if (k == j || k >= all.size() || !spaced(k) || !nameWord(k))
                break;
            j = k + 1;
        }
        const qsizetype count = j - i;
        const Token &first = all.at(i);
        const Token &last = all.at(j - 1);
        const QString previous = i > 0 ? all.at(i - 1).text.toLower() : QString();
        const QString next = j < all.size() ? all.at(j).text.toLower() : QString();
        const QString after = segment.mid(last.end, 1);
        const bool leadsSentence = i == 0;

        bool isName = count <= 3;
        if (isName && count == 1) {
            // A lone word needs something around it that reads as a person.
            const bool cued = personBefore().contains(previous);
            if (wordNames().contains(first.text.toLower()))
                isName = !leadsSentence && cued;
            else
                isName = cued || last.possessive || after == QLatin1String(":")
                    || (leadsSentence ? personAfter() : personSpeaks()).contains(next);
        }
        if (isName) {
            const QString name = segment.mid(first.start, last.start + last.text.size() - first.start);
            if (graphemeCount(name) >= 2)
                names.append(name);
        }
        i = j;
    }
    return names;
}
