#pragma once

#include "ideas/matchresult.h"
#include "store/contact.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

#include <optional>

class RankIndex;

// Who should get a find: turns free text into query words, concepts and tag
// terms, and ranks people on tags, notes, conversations, finds that drew a
// reply and a lapsed stay-in-touch target, with a short sentence per kind of
// evidence. Everything here is a pure function and may run on any thread; the
// only shared state is the word-set cache, guarded by its own lock.
class Matcher
{
public:
    struct Options
    {
        // When present, only the people in exactly this circle take part, and
        // all of them come back, even with nothing in their favour.
        std::optional<QString> circle;
        // contact id → conversation text.
        QHash<qint64, QString> conversations;
        // contact id → topic → how many shared finds on it drew a reply.
        QHash<qint64, QHash<QString, int>> landed;
        QDateTime now;
    };

    // The query words of a text: lower-cased, web addresses dropped, split at
    // every character other than a letter or digit of any script and the
    // apostrophe, short words only from the short-word list, stop words
    // dropped, each word once in order.
    static QStringList keywords(const QString &text);
    // The words of a page title that count for matching.
    static QStringList titleWords(const QString &title);
    // What a link's address says of its page, for a find whose page gave no title: the words of
    // its path and of its query's values, joined with spaces ("eu ai act enforcement begins
    // privacy"). Numbers, ids, file endings and tracking parameters say nothing and are left out,
    // and so is the host.
    static QString addressWords(const QString &link);
    // The concept names a text mentions through fixed phrases, in table order.
    static QStringList concepts(const QString &text);
    // The keywords of a text as a set, from the process-wide cache.
    static QSet<QString> wordSet(const QString &text);
    // The phrases of more than one word that the concepts and the built-in tags name ("machine
    // learning", "real estate"): their words stand for the phrase, not for themselves.
    static const QStringList &compoundPhrases();
    // The sixteen built-in tag names, in table order.
    static const QStringList &builtInTagNames();
    // The built-in tags whose phrases occur in the person's role, company, met
    // event, notes and how-met text, in table order.
    static QStringList suggestedTags(const Contact &contact);
    // A lower-cased text without what it says someone is looking for, hiring or raising: that is
    // a need, not what they are ("Looking for investors" makes nobody an investor). Such a clause
    // runs to the end of its sentence or to a "but".
    static QString withoutNeeds(const QString &lowered);

    // Ranks the people for a text: highest score first, ties in the given order.
    static QList<MatchResult> rank(const QList<Contact> &people, const QString &text, const QString &title,
        const QStringList &extraTerms, const QHash<qint64, QDateTime> &lastTouches, const Options &options);

    // One person of an index ranked for a text, by their position there.
    struct Ranked
    {
        qsizetype person = 0;
        qint64 score = 0;
        QStringList reasons;

        friend bool operator==(const Ranked &, const Ranked &) = default;
    };
    // The same ranking over an index's people, which brings their
    // conversations and last touches (the options' conversations are not
    // read): splits only the find and scores only the people under its
    // words, tags and landed finds.
    // With `sentences` false, the same order and scores with the reasons left unwritten (but a
    // circle member's "in …"): a list writes the sentences of the rows it shows only (reasonsOf).
    static QList<Ranked> rank(const RankIndex &index, const QString &text, const QString &title,
        const QStringList &extraTerms, const Options &options, bool sentences = true);
    // The reasons rank() gives the people at these index positions, in the same order (empty for
    // one who does not score).
    static QList<QStringList> reasonsOf(const RankIndex &index, const QList<qsizetype> &positions,
        const QString &text, const QString &title, const QStringList &extraTerms, const Options &options);
    // The score and reasons rank() gives the people at these index positions (no circle), in the
    // same order: score 0 and no reasons for one who does not score.
    static QList<Ranked> scoresOf(const RankIndex &index, const QList<qsizetype> &positions,
        const QString &text, const QString &title, const QStringList &extraTerms, const Options &options);
    // What the list ranking gives for `people` in id order (equal scores by ascending id), through an
    // index of them instead of over their texts: the people the index and the list share, with the
    // list's records. Without a circle.
    static QList<MatchResult> rankInIdOrder(const RankIndex &index, const QList<Contact> &people,
        const QString &text, const QString &title, const QStringList &extraTerms, const Options &options);

    // The first `count` people of the same ranking (no circle) who score at least `atLeast` and
    // whom `skip` (given an index position) does not leave out, with their reasons: what rank()
    // gives for them, in its order, while the reasons of everyone else are never written and people
    // who cannot reach the bar are not scored. With `tieKey`, equal scores go by its value, smallest
    // first, instead of the index's order.
    static QList<Ranked> best(const RankIndex &index, const QString &text, const QString &title,
        const QStringList &extraTerms, const Options &options, qint64 atLeast, qsizetype count,
        const std::function<bool(qsizetype position)> &skip = {},
        const std::function<qint64(qsizetype position)> &tieKey = {});

    // The two splitters, over lower-cased text: runs of letters, digits and
    // the apostrophe; runs of letters and digits only.
    static QStringList tokens(const QString &lowered);
    static QStringList phraseTokens(const QString &lowered);

    // The fixed word lists.
    static const QSet<QString> &shortWords();
    static const QSet<QString> &stopWords();
    static const QSet<QString> &commonTitleWords();
    // Whether a word found in someone's notes or talk says what they care about: not a common
    // title word, nor one of the words notes use for how people met and talked ("met", "sat next
    // to"), which nearly everyone's notes hold.
    static bool namesSomething(const QString &word);

    // How many texts the word-set cache holds (for tests and measurements).
    static qsizetype wordSetCacheSize();
    static void clearWordSetCache();
};
