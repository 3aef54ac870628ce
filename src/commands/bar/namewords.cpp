/*
 * Flattens the names of a snapshot into one text with index arrays and answers prefix questions
 * from them. The constructor fills the arrays in step, one person after another. A caller gets the
 * table from of, turns an id into a position, and hands that position to covers.
 */
#include "commands/bar/namewords.h"

#include "store/splitwords.h"

NameWords::NameWords(const Network &network)
{
    m_positions.reserve(network.contacts.size());
    m_firstWords.reserve(size_t(network.contacts.size()) + 1);
    for (qsizetype p = 0; p < network.contacts.size(); ++p) {
        const Contact &person = network.contacts.at(p);
        if (person.id)
            m_positions.insert(*person.id, p);
        const QString name = (person.firstName + QLatin1Char(' ') + person.lastName).toLower();
        for (const QString &word : splitWords(name)) {
            m_text += word;
            // Each entry ends one word and starts the next: for the words ann, lee and bo the
            // starts become 0, 3, 6, 8.
            m_wordStarts.push_back(m_text.size());
        }
        m_firstWords.push_back(qsizetype(m_wordStarts.size()) - 1);
    }
    m_text.squeeze();
}

std::shared_ptr<const NameWords> NameWords::of(const std::shared_ptr<const Network> &network)
{
    // Each keystroke asks again, and the people rarely change meanwhile.
    static std::weak_ptr<const Network> seen;
    static std::shared_ptr<const NameWords> kept;
    // A snapshot that is gone locks to null, so a new one at the same address isn't taken for it.
    if (!kept || seen.lock() != network) {
        kept = std::make_shared<const NameWords>(*network);
        seen = network;
    }
    return kept;
}

std::optional<qsizetype> NameWords::position(qint64 id) const
{
    const auto found = m_positions.constFind(id);
    if (found == m_positions.cend())
        return std::nullopt;
    return *found;
}

bool NameWords::covers(qsizetype position, const QStringList &words) const
{
    if (words.isEmpty())
        return true;
    const qsizetype first = m_firstWords[size_t(position)];
    const qsizetype last = m_firstWords[size_t(position) + 1];
    if (first == last)
        return false;
    const QStringView text(m_text);
    for (const QString &word : words) {
        bool found = false;
        for (qsizetype w = first; w < last && !found; ++w) {
            const qsizetype start = m_wordStarts[size_t(w)];
            // The comparison is case-sensitive, so the words asked about must already be
            // lower-cased.
            found = text.sliced(start, m_wordStarts[size_t(w) + 1] - start).startsWith(word);
        }
        if (!found)
            return false;
    }
    return true;
}
