/*
 * Turns what someone knows about a friend and a found item into a short phrase naming what
 * connects them, or into nothing. write() runs writeNow() on a worker thread; that gives up early
 * when nothing is known, asks the model through respond(), and returns a phrase only if the model
 * says it connects and check() accepts the wording. Context::make() prepares the joined and
 * cleaned fields that prompt() and check() both read. A model error reaches the caller through the
 * future, apart from the empty result.
 */
#include "ideas/draftwriter.h"

#include "ideas/matcher.h"
#include "platform/graphemes.h"
#include "store/wordpatterns.h"

#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>

namespace {

// Makes \w, \b and \s follow Unicode, so an accented letter counts as part of a word and not as
// its edge.
constexpr auto unicodeWords = QRegularExpression::UseUnicodePropertiesOption;
constexpr auto unicodeCaseless
    = QRegularExpression::UseUnicodePropertiesOption | QRegularExpression::CaseInsensitiveOption;

bool isSpaceOrTab(QChar c)
{
    return c == u' ' || c == u'\t';
}

QString trimmedBy(const QString &text, const std::function<bool(QChar)> &strip)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && strip(text.at(start)))
        ++start;
    // Stopping at start means text made wholly of stripped characters gives an empty string.
    while (end > start && strip(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

QString trimS(const QString &text)
{
    return trimmedBy(text, isSpaceOrTab);
}

// Spaces, tabs and line breaks.
QString trimSL(const QString &text)
{
    return trimmedBy(text, [](QChar c) { return c.isSpace(); });
}

QString joinNonEmpty(const QStringList &parts, const QString &separator)
{
    QStringList kept;
    for (const QString &part : parts) {
        if (!part.isEmpty())
            kept.append(part);
    }
    return kept.join(separator);
}

const QRegularExpression &leadIn()
{
    static const QRegularExpression re(QStringLiteral("^this (made|makes) me think of\\s+"), unicodeCaseless);
    return re;
}

const QRegularExpression &systemWords()
{
    static const QRegularExpression re(
        QStringLiteral("\\b(notes?|tagged|mentions?|velka|tolva|link|article|find)\\b"), unicodeCaseless);
    return re;
}

const QRegularExpression &sensitiveWords()
{
    static const QRegularExpression re(
        QStringLiteral(
            "\\b(mom|mum|mother|dad|father|parents?|wife|husband|son|daughter|kids?|child(ren)?|baby|"
            "partner|girlfriend|boyfriend|sister|brother|grandm\\w*|grandp\\w*|family|health|illness|"
            "sick|cancer|surgery|therapy|therapist|diagnos\\w*|dementia|depression|anxiety|pregnan\\w*|"
            "due date|hospital stay|divorce\\w*|breakup|dating|death|died|funeral|grief|laid "
            "off|layoffs?|fired|unemployed|job hunt\\w*|debt|loan|salary|money)\\b"),
        unicodeCaseless);
    return re;
}

const QRegularExpression &genericWords()
{
    static const QRegularExpression re(
        QStringLiteral(
            "\\b(love (for|of)|passion (for|of)|interest in|work (in|on|with)|creativity|expertise|"
            "journey|endeavou?rs?|pursuits?|dedication)\\b"),
        unicodeCaseless);
    return re;
}

// Tested against what is known about the friend, not against the phrase: "She quit rowing" can't
// support "your rowing club". Both apostrophe forms are listed because notes may hold either.
const QRegularExpression &overWords()
{
    static const QRegularExpression re(
        QStringLiteral("\\b(not|no longer|isn't|isn\u2019t|wasn't|wasn\u2019t|never|stopped|quit|folded|shut "
                       "down|cancel\\w*|frozen|freeze|gave up|used to)\\b"),
        unicodeCaseless);
    return re;
}

bool intersects(const QSet<QString> &a, const QSet<QString> &b)
{
    return a.intersects(b);
}

} // namespace

DraftWriter::Context DraftWriter::Context::make(const Contact &contact, const QString &conversation,
    const QString &find, const QString &title, const QString &summary)
{
    Context context;
    context.firstName = trimS(contact.firstName);
    context.howYouMet
        = joinNonEmpty({ trimS(contact.metEvent), trimS(contact.metDate) }, QStringLiteral(", "));
    // Empty parts drop out with their separator, so a company without a role gives "Acme" and not
    // ", Acme".
    context.work = joinNonEmpty({ trimS(contact.role), trimS(contact.company) }, QStringLiteral(", "));
    // Inner line breaks are kept here, unlike in the find and summary, because sentences() cuts at
    // them when check() looks for support.
    context.knownAbout = joinNonEmpty(
        { trimSL(contact.metContext), trimSL(contact.notes), trimSL(conversation) }, QStringLiteral(" "));
    context.find = clean(find);
    context.title = title;
    context.summary = clean(summary);
    return context;
}

const AnswerShape &DraftWriter::Connection::schema()
{
    static const AnswerShape schema = [] {
        AnswerShape s;
        s.typeName = QStringLiteral("Connection");
        s.properties = {
            { QStringLiteral("phrase"), GeneratedProperty::Type::text,
                QStringLiteral(
                    "The specific thing of theirs this find connects to, named the way a friend would: "
                    "their project, their company, their hobby. Two to six words starting with 'your' or "
                    "'the'. Never a general phrase like 'your work in' or 'your interest in'."),
                std::nullopt, {} },
            { QStringLiteral("connects"), GeneratedProperty::Type::boolean,
                QStringLiteral("True only if the find is really about that thing, so the friend would see "
                               "why you sent it"),
                std::nullopt, {} },
        };
        return s;
    }();
    return schema;
}

// The keys must match the property names in schema() and toContent().
DraftWriter::Connection DraftWriter::Connection::fromContent(const QJsonObject &content)
{
    return { generatedText(content, QStringLiteral("phrase")),
        generatedBool(content, QStringLiteral("connects")) };
}

QJsonObject DraftWriter::Connection::toContent() const
{
    return { { QStringLiteral("phrase"), phrase }, { QStringLiteral("connects"), connects } };
}

bool DraftWriter::isThin(const Context &context)
{
    // Three empty fields join to two spaces, which the trim reduces to nothing. The name and the
    // find don't count, since check() looks for facts about the friend in these three.
    return trimS(QStringList { context.howYouMet, context.work, context.knownAbout }.join(u' ')).isEmpty();
}

const QString &DraftWriter::instructions()
{
    static const QString text = QStringLiteral(
        "Someone found a link and wants to send it to a friend. From what they know about the friend, pick "
        "the one "
        "thing the find is really about for them: their work, a project, or a hobby that's still going on. "
        "Say it "
        "as a short phrase addressed to the friend. Use only what you're told; never invent details. Never "
        "mention "
        "health, family members, money, relationships, losing a job, or anything said in confidence, and "
        "nothing "
        "the notes say is over or isn't happening. If nothing they know connects to the find, say it doesn't "
        "connect.");
    return text;
}

QString DraftWriter::prompt(const Context &context)
{
    QStringList lines;
    // A find "Tide maps" with the title "Harbour atlas" reads "Tide maps. Title: Harbour atlas";
    // the title alone gives just "Harbour atlas", without a label.
    const QString findLine = joinNonEmpty({ context.find, context.title }, QStringLiteral(". Title: "));
    lines.append(QStringLiteral("The find: ")
        + (findLine.isEmpty() ? QStringLiteral("a link with no description") : findLine));
    if (!context.summary.isEmpty())
        lines.append(QStringLiteral("What it says: ") + graphemePrefix(context.summary, 400));
    lines.append(QStringLiteral("The friend: ") + context.firstName);
    if (!context.work.isEmpty())
        lines.append(QStringLiteral("Their work: ") + context.work);
    if (!context.howYouMet.isEmpty())
        lines.append(QStringLiteral("Where you met: ") + context.howYouMet);
    if (!context.knownAbout.isEmpty())
        lines.append(QStringLiteral("What you know about them: ") + graphemePrefix(context.knownAbout, 1200));
    return lines.join(u'\n');
}

DraftWriter::Connection DraftWriter::respond(const Context &context, const LanguageModel &model)
{
    const std::unique_ptr<LanguageModelSession> session = model.makeSession(instructions());
    GenerationOptions options;
    // Greedy sampling takes the likeliest continuation instead of drawing at random, which keeps
    // answers steady for the same prompt.
    options.sampling = GenerationOptions::Sampling::greedy;
    return Connection::fromContent(session->respond(prompt(context), Connection::schema(), true, options));
}

std::optional<QString> DraftWriter::writeNow(const Context &context, const LanguageModel &model)
{
    // With nothing known, check() would find no supporting sentence, so the model isn't asked.
    if (isThin(context))
        return std::nullopt;
    const Connection answer = respond(context, model);
    if (!answer.connects)
        return std::nullopt;
    return check(answer.phrase, context);
}

QFuture<std::optional<QString>> DraftWriter::write(
    const Context &context, std::shared_ptr<LanguageModel> model)
{
    // The error travels as the future's exception, unwrapped, so the caller
    // can tell final model errors from passing ones.
    return QtConcurrent::run([context, model = std::move(model)](QPromise<std::optional<QString>> &promise) {
        try {
            static const UnsupportedLanguageModel none;
            // The cast gives both branches a const base reference, so the conditional picks an
            // object without copying; a null model falls back to the unsupported one.
            const LanguageModel &used = model ? static_cast<const LanguageModel &>(*model) : none;
            promise.addResult(writeNow(context, used));
        } catch (...) {
            promise.setException(std::current_exception());
        }
    });
}

std::optional<QString> DraftWriter::check(const QString &raw, const Context &context)
{
    static const QString trimmedMarks = QStringLiteral("\"\u201C\u201D'.,!:");
    // Outer quotes have to go before the lead-in, whose pattern is anchored at the start: a quoted
    // "This made me think of your kiln." ends up as "your kiln".
    QString phrase = trimmedBy(raw, [](QChar c) { return c.isSpace() || trimmedMarks.contains(c); });
    phrase.remove(leadIn());

    const QString &name = context.firstName;
    // An empty first name would turn the name tests into matches of nothing,
    // so they only run for a name.
    if (!name.isEmpty()) {
        // The comma form goes first, with two extra characters: "your kiln, Ann" becomes "your
        // kiln". Both tests respect case; a name left in another casing is refused further down.
        if (phrase.endsWith(QStringLiteral(", ") + name))
            phrase.chop(name.size() + 2);
        if (phrase.endsWith(u' ' + name))
            phrase.chop(name.size() + 1);
    }
    // Removing the name can bare new punctuation: "your kiln! Ann" is "your kiln!" until this
    // second trim.
    phrase = trimmedBy(
        phrase, [](QChar c) { return c == u' ' || c == u'\t' || c == u'.' || c == u',' || c == u'!'; });

    static const QSet<QString> lowerFirst = { QStringLiteral("Your"), QStringLiteral("You"),
        QStringLiteral("You\u2019re"), QStringLiteral("You're"), QStringLiteral("The"),
        QStringLiteral("That"), QStringLiteral("All"), QStringLiteral("Those") };
    QStringList words = phrase.split(u' ', Qt::SkipEmptyParts);
    // Only the listed words lose their capital, since another first word may be a proper name.
    if (!words.isEmpty() && lowerFirst.contains(words.first()))
        phrase[0] = phrase.at(0).toLower();

    // Sixty graphemes pass and 61 don't; below, nine words pass and ten don't. Past the emptiness
    // test a trimmed phrase has at least one word, which words.first() relies on.
    if (phrase.isEmpty() || graphemeCount(phrase) > 60)
        return std::nullopt;
    words = phrase.split(u' ', Qt::SkipEmptyParts);
    if (words.size() > 9)
        return std::nullopt;
    QString firstWord = words.first().toLower();
    // Folding the curly apostrophe lets one spelling in the set cover both. Whole first words are
    // compared, so "you're building kilns" is refused while "your kiln" goes on.
    firstWord.replace(QChar(0x2019), QChar(u'\''));
    static const QSet<QString> addressed = { QStringLiteral("you"), QStringLiteral("you're"),
        QStringLiteral("you've"), QStringLiteral("you'll") };
    if (addressed.contains(firstWord))
        return std::nullopt;
    if (!wordPatterns(phrase).isEmpty())
        return std::nullopt;
    if (!name.isEmpty()) {
        // Escaping keeps a dot or bracket in a name literal. With whole-word matching, "Ann"
        // refuses "ann's kiln" but not "the annual fair".
        const QRegularExpression nameTest(
            QStringLiteral("\\b") + QRegularExpression::escape(name) + QStringLiteral("\\b"),
            unicodeCaseless);
        if (nameTest.match(phrase).hasMatch())
            return std::nullopt;
    }
    if (systemWords().match(phrase).hasMatch() || sensitiveWords().match(phrase).hasMatch()
        || genericWords().match(phrase).hasMatch())
        return std::nullopt;

    // Grounded in what is known about the person.
    QSet<QString> phraseWords;
    for (const QString &word : wordSet(phrase)) {
        // Words of up to three graphemes, such as "lab", don't count as support; a phrase with
        // nothing longer is refused, because no sentence intersects an empty set.
        if (graphemeCount(word) > 3)
            phraseWords.insert(word);
    }
    const QStringList known
        = sentences(QStringList { context.howYouMet, context.work, context.knownAbout }.join(u' '));
    for (const QString &sentence : known) {
        if (!intersects(wordSet(sentence), phraseWords))
            continue;
        // A sentence saying the thing is over does not count.
        if (overWords().match(sentence).hasMatch())
            continue;
        // Grounded in the find as well.
        const QSet<QString> findWords = wordSet(context.find + u' ' + context.title + u' ' + context.summary);
        // The find's words are the same for every sentence, so a miss here is final. The word
        // shared with the find may differ from the one shared with the notes.
        if (!intersects(findWords, phraseWords))
            return std::nullopt;
        return phrase;
    }
    return std::nullopt;
}

QString DraftWriter::clean(const QString &text)
{
    static const QRegularExpression address(QStringLiteral("https?://\\S+"), unicodeWords);
    static const QRegularExpression space(QStringLiteral("\\s+"), unicodeWords);
    QString out = text;
    // Cutting an address from between two words leaves two spaces, which the next step merges into
    // one. After that only plain spaces can remain at the ends, so trimS is enough.
    out.remove(address);
    out.replace(space, QStringLiteral(" "));
    return trimS(out);
}

QSet<QString> DraftWriter::wordSet(const QString &text)
{
    QSet<QString> words;
    for (QString word : Matcher::keywords(text)) {
        // A rough singular, so that "kilns" in a note meets "kiln" in a phrase; "glass" and the
        // four-letter "news" stay as they are.
        if (word.size() >= 5 && word.endsWith(u's') && !word.endsWith(QStringLiteral("ss")))
            word.chop(1);
        words.insert(word);
    }
    return words;
}

QStringList DraftWriter::sentences(const QString &text)
{
    // A full stop inside a number cuts as well, so "v2.5" gives "v2" and "5".
    static const QRegularExpression cut(QStringLiteral("[.!?;\\n]"));
    return text.split(cut, Qt::SkipEmptyParts);
}

// Contexts that compare equal have to hash equal, so a field that equality ignores must not be
// mixed in here.
size_t qHash(const DraftWriter::Context &context, size_t seed)
{
    return qHashMulti(seed, context.firstName, context.howYouMet, context.work, context.knownAbout,
        context.find, context.title, context.summary);
}
