/*
 * Packs the reasons a person fits a project into integer codes and spells them out only on
 * request. codes() turns a reading into places in the pass's word lists, and read() wraps them in
 * a table of their own, while the constructor can also view a slice of a shared table. texts()
 * looks the places up again, so codes mean something only beside the words they were made with,
 * and equality compares those words too.
 */
#include "ideas/fitreasons.h"

#include "ideas/matcher.h"

#include <QHashFunctions>

#include <algorithm>

FitReasons::FitReasons(std::shared_ptr<const Table> table, quint32 first, quint32 count)
    : m_table(std::move(table))
    , m_first(first)
    , m_count(quint16(count))
{
    Q_ASSERT(count <= 0xffff);
}

FitReasons FitReasons::of(const Words &words, const std::vector<quint32> &codes)
{
    auto table = std::make_shared<Table>();
    table->words = std::make_shared<const Words>(words);
    table->codes = codes;
    return FitReasons(std::move(table), 0, quint32(codes.size()));
}

std::vector<quint32> FitReasons::codes(const Words &words, const TextReading::Offer &offer)
{
    std::vector<quint32> codes;
    codes.reserve(size_t(offer.hits.size() + std::min<qsizetype>(offer.matched.size(), 3)));
    for (const TextReading::Hit &hit : offer.hits) {
        const qsizetype at = words.concepts.keys.indexOf(hit.tag);
        codes.push_back(hit.byTag ? tagged(at) : byWork(at));
    }
    int mentioned = 0;
    for (const QString &word : offer.matched) {
        bool explained = false;
        for (const TextReading::Hit &hit : offer.hits) {
            if (word == TextReading::singular(hit.term) || word == hit.tag) {
                explained = true;
                break;
            }
        }
        // The count moves only for unexplained words, so a word a concept already covers doesn't
        // use up one of the three.
        if (!explained && mentioned++ < 3)
            codes.push_back(mentions(words.keywords.indexOf(word)));
    }
    return codes;
}

FitReasons FitReasons::read(const std::shared_ptr<const Words> &words, const TextReading::Offer &offer)
{
    auto table = std::make_shared<Table>();
    table->words = words;
    table->codes = codes(*words, offer);
    // Counted before the return, where the table is moved from and arguments have no fixed order.
    const auto count = quint32(table->codes.size());
    return FitReasons(std::move(table), 0, count);
}

const quint32 *FitReasons::begin() const
{
    // Without a table both ends are null, which makes an empty range.
    return m_table ? m_table->codes.data() + m_first : nullptr;
}

const quint32 *FitReasons::end() const
{
    return m_table ? m_table->codes.data() + m_first + m_count : nullptr;
}

void FitReasons::setMoment(Moment moment, qint64 days)
{
    m_moment = moment;
    // Days are kept for overdue alone, so other moments compare and hash alike whatever was
    // passed.
    m_days = moment == Moment::overdue ? qint32(days) : 0;
}

QStringList FitReasons::texts(const Contact &contact, bool picked) const
{
    QStringList reasons;
    if (picked)
        reasons.append(QStringLiteral("you added them"));
    QStringList mentioned;
    if (m_table && m_table->words) {
        const Words &words = *m_table->words;
        for (const quint32 code : *this) {
            // The low two bits hold the kind, the rest the place: 21 is place 5 with kind 1, by
            // their work.
            const qsizetype at = qsizetype(code >> 2);
            if ((code & 3) == 2) {
                const QString word = words.keywords.value(at);
                // A word dropped here keeps its code, so size() can exceed what is shown.
                if (Matcher::namesSomething(word))
                    mentioned.append(word);
                continue;
            }
            const QString tag = words.concepts.keys.value(at);
            const QString term = words.concepts.termOf(tag);
            QString reason;
            if ((code & 3) == 0) {
                reason = QStringLiteral("tagged ") + tag;
            } else {
                reason = contact.role.trimmed();
                if (reason.isEmpty())
                    reason = contact.company.trimmed();
            }
            // The term is added only when it says more than the tag, singular forms compared.
            if (TextReading::singular(term) != TextReading::singular(tag))
                reason += QStringLiteral(", for the ") + term;
            reasons.append(reason);
        }
    }
    if (!mentioned.isEmpty())
        reasons.append(QStringLiteral("mentions ") + mentioned.join(QStringLiteral(", ")));
    if (m_moment == Moment::neverContacted)
        reasons.append(QStringLiteral("never contacted since meeting"));
    else if (m_moment == Moment::overdue)
        reasons.append(QStringLiteral("no touch in %1 days").arg(qint64(m_days)));
    return reasons;
}

bool operator==(const FitReasons &a, const FitReasons &b)
{
    if (a.m_moment != b.m_moment || a.m_days != b.m_days || a.m_count != b.m_count)
        return false;
    // Must come before the tables are read: default-made reasons have none.
    if (a.m_count == 0)
        return true;
    if (a.m_table != b.m_table) {
        const auto &x = a.m_table->words;
        const auto &y = b.m_table->words;
        // Equal codes over different words name different things; the pointer checks spare
        // comparing the lists when they are shared.
        if (x != y && (!x || !y || !(*x == *y)))
            return false;
    }
    return std::equal(a.begin(), a.end(), b.begin());
}

size_t qHash(const FitReasons &reasons, size_t seed)
{
    // The words are left out of the hash; equal reasons still hash alike, and equality separates
    // the rest.
    seed = qHashMulti(seed, int(reasons.moment()), reasons.days());
    return qHashRange(reasons.begin(), reasons.end(), seed);
}
