/*
 * Expands one compactly stored pair into a full IntroIdea with its key, contacts, score and
 * sentences. at() follows indices from the kept entry into the contact, ask and outcome tables,
 * and asked(), offered() and phrase() turn them into text. The tables refer to each other by
 * position, so reordering one alone would attach sentences to the wrong people.
 */
#include "ideas/compactintros.h"

#include "ideas/callname.h"
#include "ideas/introideas.h"
#include "store/listphrase.h"

#include <cstdio>

namespace introwork {

// The words the two share as a phrase ("a, b and c", no serial comma), followed by `tail`.
QString CompactIntros::phrase(const KeptPair &idea, QStringView tail) const
{
    QStringList shared;
    // At most three words are spelled out: a count of 5 still reads only the first three ids.
    for (int i = 0; i < std::min(int(idea.count), 3); ++i)
        shared.append(words->text(WordTable::Id(idea.words[i])));
    return listPhrase(shared, 0, QStringLiteral("more"), SerialComma::no).append(tail);
}

QString CompactIntros::asked(int asker, const HelperOutcome &outcome) const
{
    const PersonDigest &person = digests[asker];
    return callName(person.contact) + u' ' + person.asks[outcome.ask].says;
}

QString CompactIntros::offered(int asker, const HelperOutcome &outcome) const
{
    const PersonDigest::Ask &best = digests[asker].asks[outcome.ask];
    const PersonDigest &offering = digests[outcome.helper];
    // The offer is worked out again here from the ask's concepts and words; the outcome supplies
    // just the helper and ask indices.
    const TextReading::Offer offer = TextReading::offer(best.concepts, best.words.items, offering);
    return callName(offering.contact) + QStringLiteral(": ") + IntroIdeas::offerPhrase(offering, offer);
}

IntroIdea CompactIntros::at(qsizetype index) const
{
    const Kept chosen = entry(index);
    const KeptPair &idea = *chosen.pair;
    // Ordering the ids makes the key independent of which side is a or b: 7 and 3 give "intro:3-7"
    // either way.
    const qint64 low = std::min(ids[size_t(idea.a)], ids[size_t(idea.b)]);
    const qint64 high = std::max(ids[size_t(idea.a)], ids[size_t(idea.b)]);
    char digits[64];
    // Two 64-bit ids take at most 20 characters each, so with the prefix and dash the text is at
    // most 47 and always fits; length can be used unchecked.
    const int length = std::snprintf(
        digits, sizeof digits, "intro:%lld-%lld", static_cast<long long>(low), static_cast<long long>(high));
    const QString key = QString::fromLatin1(digits, length);
    const std::shared_ptr<const Contact> &a = contacts[size_t(idea.a)];
    const std::shared_ptr<const Contact> &b = contacts[size_t(idea.b)];
    // With no asks and a single shared word, the sentences are built directly, skipping the lists
    // below.
    if (chosen.firstAsk < 0 && idea.count == 1) {
        const QString &word = words->text(WordTable::Id(idea.words[0]));
        return IntroIdea { key, a, b, chosen.score,
            QStringList { word + QStringLiteral(" comes up for both") },
            word + QStringLiteral(" comes up with both of you") };
    }
    QStringList reasons;
    QStringList why;
    // Skips repeats but keeps first-seen order, since several outcomes can yield the same line.
    const auto add = [](QStringList &list, const QString &text) {
        if (!list.contains(text))
            list.append(text);
    };
    // The asks form a linked list inside askRefs, ended by a negative index; slot selects both the
    // asker and that asker's outcomes.
    for (int ref = chosen.firstAsk; ref >= 0; ref = askRefs[size_t(ref)].next) {
        const AskRef &at = askRefs[size_t(ref)];
        const int asker = askers[size_t(at.slot)];
        const HelperOutcome &outcome = outcomes[at.slot][at.index];
        const QString askedLine = asked(asker, outcome);
        add(reasons, askedLine);
        add(reasons, offered(asker, outcome));
        // The offer goes into the reasons only, which keeps the summary short.
        add(why, askedLine);
    }
    // Shared words come after the asks, with the verb matching the count.
    if (idea.count > 0) {
        const bool one = idea.count == 1;
        add(reasons,
            phrase(idea, one ? QStringView(u" comes up for both") : QStringView(u" come up for both")));
        add(why,
            phrase(idea,
                one ? QStringView(u" comes up with both of you")
                    : QStringView(u" come up with both of you")));
    }
    return IntroIdea { key, a, b, chosen.score, reasons,
        why.size() == 1 ? why.first() : why.join(QStringLiteral(", and ")) };
}

} // namespace introwork
