/*
 * Answers people searches from memory with a sorted word index built from one snapshot. build cuts
 * every searched field and history note into folded words, records which people and notes hold
 * each, and sorts them so that a typed term becomes a range of word ids; search then intersects
 * those ranges. PeopleSearchCache runs build on a pool thread, keeps the finished index and
 * answers only for the very snapshot it was built from. A generation counter ties each build to
 * the request that started it, so a late result can't replace a newer one.
 */
#include "store/peoplesearch.h"

#include "platform/whenfinished.h"
#include "store/contactfield.h"
#include "store/network.h"
#include "store/storelog.h"

#include <QFuture>
#include <QHash>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

// The store's index splits words at every character that is not a letter, a digit or for private use.
bool isWordCharacter(char32_t c)
{
    // ASCII is decided by ranges alone, without the Unicode table. Further down, combining marks
    // and lone surrogates are not in the list, so they end a word.
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    switch (QChar::category(c)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
    case QChar::Other_PrivateUse:
        return true;
    default:
        return false;
    }
}

// A character's folded ASCII form: lower-cased, and a Latin letter with accents as its plain letter;
// 0 when it folds to something else.
char foldedAscii(char32_t c)
{
    // For example "É" becomes "é", which decomposes into "e" and a combining acute accent, and so
    // folds to "e". "ß" has no canonical decomposition and gives 0.
    const char32_t lower = QChar::toLower(c);
    if (lower < 0x80)
        return char(lower);
    if (QChar::decompositionTag(lower) != QChar::Canonical)
        return 0;
    const QString parts = QChar::decomposition(lower);
    if (parts.isEmpty() || parts.at(0).unicode() >= 0x80 || !parts.at(0).isLetter())
        return 0;
    // Anything but non-spacing marks after the base letter means this is more than an accented
    // letter.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        if (parts.at(i).category() != QChar::Mark_NonSpacing)
            return 0;
    }
    return char(parts.at(0).toLower().unicode());
}

} // namespace

// Splits and folds in one pass. A word that meets an unfoldable character keeps only what came
// before it, and the rest is skipped up to the next separator: "Zoë Straße" gives "zoe" and
// "stra". A word that starts with such a character gives nothing. The kept part is enough for
// terms, which are pure ASCII and match from the start of a word.
QList<QByteArray> PeopleSearch::words(const QString &written)
{
    // Composed first, as the full-text index reads a letter and its combining accent as one.
    const QString text = written.normalized(QString::NormalizationForm_C);
    QList<QByteArray> found;
    QByteArray word;
    bool cut = false; // the word met a character that does not fold to ASCII
    bool inWord = false;
    const auto end = [&]() {
        if (!word.isEmpty())
            found.append(word);
        word.clear();
        cut = false;
        inWord = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            // Characters beyond the 16-bit range take two units, so the pair is joined and the
            // second unit skipped.
            c = QChar::surrogateToUcs4(text.at(i).unicode(), text.at(i + 1).unicode());
            ++i;
        }
        if (!isWordCharacter(c)) {
            if (inWord)
                end();
            continue;
        }
        inWord = true;
        if (cut)
            continue;
        const char folded = foldedAscii(c);
        if (folded)
            word.append(folded);
        else
            cut = true;
    }
    // The last word has no separator after it to close it.
    end();
    return found;
}

// One character outside ASCII gives up the whole query, not just its word. "Anna-2" gives "anna"
// and "2", as any other ASCII character separates words.
std::optional<QStringList> PeopleSearch::terms(const QString &query)
{
    QStringList terms;
    QString current;
    for (const QChar ch : query) {
        const char16_t unit = ch.unicode();
        if (unit >= 0x80)
            return std::nullopt; // the store's index decides how such a word splits and folds
        if ((unit >= u'a' && unit <= u'z') || (unit >= u'0' && unit <= u'9'))
            current.append(ch);
        else if (unit >= u'A' && unit <= u'Z')
            current.append(QChar(unit + (u'a' - u'A')));
        else if (!current.isEmpty()) {
            terms.append(current);
            current.clear();
        }
    }
    if (!current.isEmpty())
        terms.append(current);
    if (terms.isEmpty())
        return std::nullopt;
    return terms;
}

std::shared_ptr<const PeopleSearch> PeopleSearch::build(std::shared_ptr<const Network> network)
{
    auto index = std::make_shared<PeopleSearch>();
    index->m_network = network;
    QHash<QByteArray, int> ids;
    std::vector<Word> words;
    // Gives each distinct word an id in order of first appearance; the ids are renumbered after
    // sorting. A new word can move the elements of words, so no reference into it may be held
    // across a call.
    const auto wordId = [&](const QByteArray &text) {
        auto found = ids.constFind(text);
        if (found != ids.constEnd())
            return *found;
        const int id = int(words.size());
        ids.insert(text, id);
        words.push_back(Word { text, {}, {}, {} });
        return id;
    };
    // People and notes are visited in ascending order, so comparing with the last entry is enough
    // to keep a list sorted and free of duplicates.
    const auto addTo = [](std::vector<int> &list, int document) {
        if (list.empty() || list.back() != document)
            list.push_back(document);
    };

    const QList<Contact> &people = network->contacts;
    Documents &own = index->m_people;
    Documents &notes = index->m_notes;
    for (int p = 0; p < people.size(); ++p) {
        const Contact &c = people.at(p);
        const auto ownText = [&](const QString &text) {
            for (const QByteArray &word : PeopleSearch::words(text)) {
                const int id = wordId(word);
                addTo(words[size_t(id)].people, p);
                own.words.push_back(id);
            }
        };
        for (const ContactField &field : ContactField::all()) {
            if (!field.searched)
                continue;
            // A searched field without a text member must have a list member, as list is used
            // unchecked.
            if (field.text)
                ownText(c.*field.text);
            else
                for (const QString &item : c.*field.list)
                    ownText(item);
        }
        // Closes this person's span even when it is empty, and before any continue below, so that
        // offsets has one entry more than there are people. Spans of 3 and 2 words give offsets 0,
        // 3, 5.
        own.offsets.push_back(int(own.words.size()));
        // Someone without an id can't be looked up in the history but is still found by their own
        // fields.
        if (!c.id)
            continue;
        const auto history = network->historyByContact.constFind(*c.id);
        if (history == network->historyByContact.constEnd())
            continue;
        for (const Interaction &entry : *history) {
            // Notes are numbered across all people. Each one adds one entry to m_noteOwner and one
            // to the offsets, which keeps the two in step.
            const int note = int(index->m_noteOwner.size());
            index->m_noteOwner.push_back(p);
            for (const QByteArray &word : PeopleSearch::words(entry.note)) {
                const int id = wordId(word);
                Word &w = words[size_t(id)];
                addTo(w.notes, note);
                addTo(w.noteOwners, p);
                notes.words.push_back(id);
            }
            notes.offsets.push_back(int(notes.words.size()));
        }
    }

    // Sorted, a word's id is its place, so the words beginning with a term are one range of ids.
    std::vector<int> order(words.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    std::sort(order.begin(), order.end(),
        [&](int a, int b) { return words[size_t(a)].text < words[size_t(b)].text; });
    // The inverse of order, from old id to sorted position. If "mia", "zoe", "anna" got ids 0, 1,
    // 2, order is 2, 0, 1 and place is 1, 2, 0.
    std::vector<int> place(words.size());
    index->m_words.reserve(words.size());
    for (size_t i = 0; i < order.size(); ++i) {
        place[size_t(order[i])] = int(i);
        // Words may be moved out only now, as the sort above compares their texts in place.
        index->m_words.push_back(std::move(words[size_t(order[i])]));
    }
    // The documents still hold the old ids. The lists inside each Word hold people and notes, not
    // word ids, and need no change.
    for (int &id : own.words)
        id = place[size_t(id)];
    for (int &id : notes.words)
        id = place[size_t(id)];
    return index;
}

bool PeopleSearch::Documents::holds(size_t document, const Range &range) const
{
    // Scans the document's own words, so the cost grows with its length and not with the size of
    // the index.
    for (int at = offsets[document]; at < offsets[document + 1]; ++at) {
        if (words[size_t(at)] >= range.first && words[size_t(at)] < range.last)
            return true;
    }
    return false;
}

PeopleSearch::Range PeopleSearch::range(const QByteArray &term) const
{
    // Words that share a beginning are neighbours in byte order, and lower_bound finds the first
    // of them. With "an", "anna", "bo", the term "an" gives first 0 and last 2. A term nobody uses
    // gives an empty range with no postings.
    const auto begin = std::lower_bound(m_words.cbegin(), m_words.cend(), term,
        [](const Word &word, const QByteArray &t) { return word.text < t; });
    auto end = begin;
    Range range;
    for (; end != m_words.cend() && end->text.startsWith(term); ++end)
        range.postings += end->people.size() + end->notes.size();
    range.first = int(begin - m_words.cbegin());
    range.last = int(end - m_words.cbegin());
    return range;
}

// ranges must not be empty, since the smallest one is dereferenced. documents and notes must go
// together, because the flag picks the lists whose numbers index documents. A term without any
// words has the lowest count, becomes the driver and leaves nothing found. The counts add people
// and notes together, so they only estimate which term is rarest.
std::vector<char> PeopleSearch::matching(
    const Documents &documents, const std::vector<Range> &ranges, bool notes) const
{
    std::vector<char> found(documents.offsets.size() - 1, 0);
    // The rarest term drives; the others are checked on its documents only.
    const auto driver = std::min_element(ranges.cbegin(), ranges.cend(),
        [](const Range &a, const Range &b) { return a.postings < b.postings; });
    for (int id = driver->first; id < driver->last; ++id) {
        const Word &word = m_words[size_t(id)];
        for (const int document : notes ? word.notes : word.people) {
            // Several words of the driving range can lead to the same document.
            if (found[size_t(document)])
                continue;
            bool all = true;
            for (const Range &other : ranges) {
                // Compared by address, as only the driver's own entry may be skipped.
                if (&other != &*driver && !documents.holds(size_t(document), other)) {
                    all = false;
                    break;
                }
            }
            if (all)
                found[size_t(document)] = 1;
        }
    }
    return found;
}

std::vector<int> PeopleSearch::search(const QStringList &terms) const
{
    if (terms.isEmpty())
        return {};
    std::vector<Range> ranges;
    for (const QString &term : terms)
        ranges.push_back(range(term.toLatin1()));

    // With several terms, all must be met by the person's own fields or all by one single note.
    // For "anna chess", a name holding "anna" and a note holding only "chess" do not add up to a
    // match.
    std::vector<char> matched = matching(m_people, ranges, false);
    if (ranges.size() == 1) {
        // One word: whose notes hold it is known per word.
        for (int id = ranges.front().first; id < ranges.front().last; ++id) {
            for (const int person : m_words[size_t(id)].noteOwners)
                matched[size_t(person)] = 1;
        }
    } else {
        const std::vector<char> notes = matching(m_notes, ranges, true);
        for (size_t note = 0; note < notes.size(); ++note) {
            if (notes[note])
                matched[size_t(m_noteOwner[note])] = 1;
        }
    }
    // Walking the flags by position gives each person once, in the snapshot's order.
    std::vector<int> found;
    for (size_t p = 0; p < matched.size(); ++p) {
        if (matched[p])
            found.push_back(int(p));
    }
    return found;
}

void PeopleSearchCache::setNetwork(std::shared_ptr<const Network> network)
{
    // Snapshots are compared by pointer, so one that is being built or already indexed isn't built
    // again.
    if (!network || network == m_building || (m_index && m_index->network() == network))
        return;
    m_building = network;
    // The callback keeps this number; a later setNetwork or moveTo raises the counter, which marks
    // this build as outdated.
    const quint64 generation = ++m_generation;
    QPointer<PeopleSearchCache> self(this);
    // The task holds its own reference to the snapshot, which therefore outlives the build even if
    // the store has moved on.
    whenFinished(QtConcurrent::run([network]() { return PeopleSearch::build(network); }), this,
        [self, generation](QFuture<std::shared_ptr<const PeopleSearch>> built) {
            if (!self || generation != self->m_generation)
                return; // a newer snapshot is being read
            try {
                // result rethrows what the build threw, so a failure surfaces here.
                self->m_index = built.result();
            } catch (const std::exception &error) {
                qCWarning(lcStore) << "Building the people search index failed:" << error.what();
                // Cleared so that a later setNetwork with the same snapshot can try again.
                self->m_building.reset();
                return; // the full-text index keeps answering
            }
            // The index is in place and the build marked as finished before the signal, so a slot
            // can search at once.
            self->m_building.reset();
            Q_EMIT self->ready();
        });
}

void PeopleSearchCache::moveTo(const std::shared_ptr<const Network> &network)
{
    if (m_index && m_index->network() != network)
        m_index.reset();
    if (m_building && m_building != network) {
        // A running build isn't stopped. Without the new number, its callback would install the
        // index of a snapshot already left behind.
        ++m_generation; // its result is dropped when it arrives
        m_building.reset();
    }
}

bool PeopleSearchCache::isReady(const std::shared_ptr<const Network> &network) const
{
    return m_index && m_index->network() == network;
}

std::optional<std::vector<int>> PeopleSearchCache::search(
    const QString &query, const std::shared_ptr<const Network> &network) const
{
    // An empty vector is an answer, that nobody matches; nullopt means this index can't tell.
    if (!isReady(network))
        return std::nullopt;
    // Trimming also removes non-ASCII spaces at the ends, such as a no-break space, which would
    // otherwise make terms reject the query.
    const std::optional<QStringList> terms = PeopleSearch::terms(query.trimmed());
    if (!terms)
        return std::nullopt;
    return m_index->search(*terms);
}

#include "moc_peoplesearch.cpp"
