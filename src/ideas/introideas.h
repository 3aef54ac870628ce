#pragma once

#include "ideas/introidea.h"
#include "ideas/introlist.h"
#include "ideas/persondigest.h"
#include "ideas/textreading.h"
#include "store/ideamark.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>

// Introductions between two of the user's people: one asks for what the
// other offers, or the two share uncommon interests.
class IntroCache;

class IntroIdeas
{
public:
    IntroIdeas() = delete;

    // Introductions, best first, kept compact: each is written when read. With a cache, a run
    // after a small change reads again only what the change reaches. A run from nothing stops
    // between its phases and inside the pair gathering once `cancelled` is set, and finds nothing
    // (the cache then starts afresh next time).
    static IntroList find(const QList<PersonDigest> &people, const QHash<QString, IdeaMark> &marks, int limit,
        IntroCache *cache = nullptr, const std::atomic_bool *cancelled = nullptr);
    // The same introductions, each written out.
    static QList<IntroIdea> build(
        const QList<PersonDigest> &people, const QHash<QString, IdeaMark> &marks, int limit);
    static bool tooClose(const PersonDigest &first, const PersonDigest &second);
    static bool mayIntroduce(const PersonDigest &first, const PersonDigest &second, bool hasIntroMarks,
        const QHash<QString, IdeaMark> &marks);
    static QStringList sharedTags(const PersonDigest &first, const PersonDigest &second);
    static QString offerPhrase(const PersonDigest &helper, const TextReading::Offer &offer);
    // Whether an asker's asks are scored once for each kind of helper (the default), or for every
    // candidate; the introductions are the same either way. For tests.
    static void boundAsks(bool bounded);
    // The number of people of a group that may share a word before it stops
    // telling anyone apart.
    static int sharingBound(qsizetype groupSize);
};
