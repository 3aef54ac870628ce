/*
 * Collects the texts written about people, and turns the facts of a note's reading into short
 * phrases that can stand inside a sentence. noteTexts pairs each text with the person's first
 * name, and textFingerprint gives a text a short, repeatable key. lookingForPhrases passes its
 * facts through askPhrase, while underwayPhrase applies its own tests; both give nothing for a
 * refused reading.
 */
#include "ideas/notetexts.h"

#include "ideas/textreading.h"
#include "ideas/touchfacts.h"
#include "platform/graphemes.h"
#include "store/network.h"

#include <QCryptographicHash>

namespace {

// First words that make a phrase read as a clause instead of a thing sought: "help with hiring" is
// turned down, "a designer" is not. Entries must be lower-case, as the lookup uses the lowered
// first word.
const QSet<QString> &askRejectWords()
{
    static const QSet<QString> words = {
        QStringLiteral("wants"),
        QStringLiteral("want"),
        QStringLiteral("needs"),
        QStringLiteral("need"),
        QStringLiteral("asked"),
        QStringLiteral("asks"),
        QStringLiteral("is"),
        QStringLiteral("are"),
        QStringLiteral("was"),
        QStringLiteral("looking"),
        QStringLiteral("trying"),
        QStringLiteral("could"),
        QStringLiteral("would"),
        QStringLiteral("hoping"),
        QStringLiteral("help"),
        QStringLiteral("break"),
        QStringLiteral("find"),
        QStringLiteral("get"),
        QStringLiteral("start"),
        QStringLiteral("learn"),
        QStringLiteral("meet"),
    };
    return words;
}

// Opening words that lose their capital inside a sentence. Any other first word keeps its case, so
// a name such as "Berlin" is not spoiled.
const QSet<QString> &askLowercaseWords()
{
    static const QSet<QString> words = {
        QStringLiteral("a"),
        QStringLiteral("an"),
        QStringLiteral("the"),
        QStringLiteral("some"),
        QStringLiteral("any"),
        QStringLiteral("more"),
        QStringLiteral("good"),
        QStringLiteral("new"),
        QStringLiteral("better"),
    };
    return words;
}

// Replaces the first blank-separated piece with its lower-cased form and keeps
// everything after it exactly as it was.
QString withLowercasedFirstPiece(const QString &text, const QString &firstPiece)
{
    // The piece must come from this text's own split at blanks; its first occurrence is then the
    // start of the phrase, after any leading blanks.
    const qsizetype at = text.indexOf(firstPiece);
    return text.left(at) + firstPiece.toLower() + text.mid(at + firstPiece.size());
}

} // namespace

QList<NoteText> noteTexts(const Network &network)
{
    QList<NoteText> texts;
    for (const Contact &contact : network.contacts) {
        // Trimming only decides whether there is a text; what is stored keeps its blanks.
        if (!contact.notes.trimmed().isEmpty())
            texts.append({ contact.notes, contact.firstName });
        if (!contact.metContext.trimmed().isEmpty())
            texts.append({ contact.metContext, contact.firstName });
        // History is keyed by id, so a contact without one still contributes the notes and met
        // text above but no interactions.
        if (!contact.id)
            continue;
        const auto history = network.historyByContact.constFind(*contact.id);
        if (history == network.historyByContact.cend())
            continue;
        for (const Interaction &interaction : history.value()) {
            if (TouchFacts::isUserNote(interaction))
                texts.append({ interaction.note, contact.firstName });
        }
    }
    return texts;
}

QString textFingerprint(const QString &text)
{
    // Blanks around the text do not change the key, while any change inside it, even of case,
    // does. The first 12 of the 32 digest bytes give 24 hex characters.
    const QByteArray digest = QCryptographicHash::hash(text.trimmed().toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.left(12).toHex());
}

std::optional<QString> askPhrase(const NoteReading::Fact &fact)
{
    const QString phrase = TextReading::neutralPronouns(fact.phrase, QStringLiteral("their"));
    if (phrase.size() < 3)
        return std::nullopt;
    // A phrase of three or more blanks passes the length test yet has no pieces, so the empty
    // check must precede first().
    const QStringList pieces = phrase.split(u' ', Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return std::nullopt;
    const QString first = pieces.first().toLower();
    if (askRejectWords().contains(first))
        return std::nullopt;
    if (askLowercaseWords().contains(first))
        return withLowercasedFirstPiece(phrase, pieces.first());
    return phrase;
}

QStringList lookingForPhrases(const NoteReading &reading)
{
    QStringList phrases;
    if (reading.refused)
        return phrases;
    for (const NoteReading::Fact &fact : reading.facts) {
        if (fact.kind != NoteReading::Kind::lookingFor)
            continue;
        // Facts that askPhrase turns down are skipped, so the list can be shorter than the number
        // of such facts; order and repeats are kept.
        if (const auto phrase = askPhrase(fact))
            phrases.append(*phrase);
    }
    return phrases;
}

std::optional<QString> underwayPhrase(const NoteReading &reading, const QString &possessive)
{
    if (reading.refused)
        return std::nullopt;
    // The first fact that passes every test wins; one that fails moves the search on to the next.
    for (const NoteReading::Fact &fact : reading.facts) {
        if (fact.kind != NoteReading::Kind::underway)
            continue;
        const QString phrase = TextReading::neutralPronouns(fact.phrase, possessive);
        const QStringList pieces = phrase.split(u' ', Qt::SkipEmptyParts);
        // Wants an "-ing" word of at least five characters with something after it: "Building a
        // robot" gives "building a robot", while "Building" alone and "King of chess" are passed
        // over.
        if (pieces.size() < 2 || graphemeCount(pieces.first()) < 5)
            continue;
        if (!pieces.first().toLower().endsWith(QLatin1String("ing")))
            continue;
        return withLowercasedFirstPiece(phrase, pieces.first());
    }
    return std::nullopt;
}
