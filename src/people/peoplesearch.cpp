/*
 * Answers people searches from an in-memory word index built off the calling thread.
 * PeopleSearch::build splits a network's texts into folded words and sorts them, terms() splits a
 * query the same way, and search() looks each term up as a word prefix. PeopleSearchCache starts a
 * build for each new snapshot and answers only for the very snapshot its index was built from. A
 * missing result means that the index cannot answer, while an empty list means that nobody
 * matched.
 */
#include "people/peoplesearch.h"

#include "store/network.h"

#include <QFuture>
#include <QHash>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

// The store's index splits words at every character that is not a letter, a digit or for private use.
bool isWordCharacter(char32_t c)
{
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
    const char32_t lower = QChar::toLower(c);
    if (lower < 0x80)
        return char(lower);
    // Only canonical decompositions count, so a ligature or a letter with no decomposition gives
    // 0. For é the parts are e and a combining acute accent, which gives e.
    if (QChar::decompositionTag(lower) != QChar::Canonical)
        return 0;
    const QString parts = QChar::decomposition(lower);
    if (parts.isEmpty() || parts.at(0).unicode() >= 0x80 || !parts.at(0).isLetter())
        return 0;
    // Whatever follows the base letter must be a nonspacing mark; anything else means the
    // character is more than an accented letter.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        if (parts.at(i).category() != QChar::Mark_NonSpacing)
            return 0;
    }
    return char(parts.at(0).toLower().unicode());
}

} // namespace

// Returns the folded words of a text, each cut at its first character without an ASCII form: "Zoë"
// gives "zoe" and "straße" gives "stra". The cut loses no match, because query terms are pure
// ASCII and are compared as prefixes, so none could reach past that character. A word that starts
// with such a character is left out.
QList<QByteArray> PeopleSearch::words(const QString &text)
{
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
        // Joins a surrogate pair into one code point, so that its category is read for the whole
        // character.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i).unicode(), text.at(i + 1).unicode());
            ++i;
        }
        if (!isWordCharacter(c)) {
            if (inWord)
                end();
            continue;
        }
        inWord = true;
        // The rest of a cut word is skipped, not started as a new word; only a separator ends it.
        if (cut)
            continue;
        const char folded = foldedAscii(c);
        if (folded)
            word.append(folded);
        else
            cut = true;
    }
    end();
    return found;
}

// Splits an ASCII query into lower-case terms: "O'Brien 3rd" gives o, brien and 3rd. Gives no
// value for a query without letters or digits, as well as for one with any character outside
// ASCII.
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
    // The index stores positions in this network's contacts, so it keeps the network alive along
    // with them.
    index->m_network = network;
    QHash<QByteArray, int> ids;
    std::vector<Word> words;
    const auto wordId = [&](const QByteArray &text) {
        auto found = ids.constFind(text);
        if (found != ids.constEnd())
            return *found;
        // The number is a place in `words` and holds only until the sort below; nothing looks one
        // up after that.
        const int id = int(words.size());
        ids.insert(text, id);
        words.push_back(Word { text, {}, {} });
        return id;
    };

    const QList<Contact> &people = network->contacts;
    for (int p = 0; p < people.size(); ++p) {
        const Contact &c = people.at(p);
        for (const QString *field : { &c.firstName, &c.lastName, &c.company, &c.role, &c.city, &c.metEvent,
                 &c.metContext, &c.notes }) {
            for (const QByteArray &word : PeopleSearch::words(*field)) {
                std::vector<int> &list = words[wordId(word)].people;
                // People are visited in ascending order, so a repeat of the same person can only
                // be the last entry. Comparing with back() is enough to keep the list free of
                // duplicates.
                if (list.empty() || list.back() != p)
                    list.push_back(p);
            }
        }
        for (const QStringList *list : { &c.tags, &c.circles }) {
            for (const QString &item : *list) {
                for (const QByteArray &word : PeopleSearch::words(item)) {
                    std::vector<int> &owners = words[wordId(word)].people;
                    if (owners.empty() || owners.back() != p)
                        owners.push_back(p);
                }
            }
        }
        // Someone without an id has no history to look up, but their own fields are indexed by
        // now.
        if (!c.id)
            continue;
        const auto history = network->historyByContact.constFind(*c.id);
        if (history == network->historyByContact.constEnd())
            continue;
        for (const Interaction &entry : *history) {
            // Notes are numbered across the whole network, and m_noteOwner leads from a note back
            // to its person. Keeping notes apart lets search() require all terms within a single
            // note.
            const int note = int(index->m_noteOwner.size());
            index->m_noteOwner.push_back(p);
            for (const QByteArray &word : PeopleSearch::words(entry.note)) {
                std::vector<int> &notes = words[wordId(word)].notes;
                if (notes.empty() || notes.back() != note)
                    notes.push_back(note);
            }
        }
    }
    std::sort(words.begin(), words.end(), [](const Word &a, const Word &b) { return a.text < b.text; });
    index->m_words = std::move(words);
    return index;
}

void PeopleSearch::mark(const QByteArray &term, bool notes, std::vector<char> &marks) const
{
    // The words are sorted, so those starting with the term stand together from the first one not
    // less than it. For "an" the walk passes "ann" and "anton" and stops at "bo". `marks` must
    // have a place for every person, or for every note when `notes` is set.
    auto it = std::lower_bound(m_words.cbegin(), m_words.cend(), term,
        [](const Word &word, const QByteArray &t) { return word.text < t; });
    for (; it != m_words.cend() && it->text.startsWith(term); ++it) {
        for (const int at : notes ? it->notes : it->people)
            marks[size_t(at)] = 1;
    }
}

// Finds people for whom every term occurs in their own fields, or every term in one and the same
// note. For "paris wine", a city Paris plus a note about wine does not match, but a note "Wine in
// Paris" does. The result keeps the network's order.
QList<Contact> PeopleSearch::search(const QStringList &terms) const
{
    const QList<Contact> &people = m_network->contacts;
    if (terms.isEmpty())
        return {};
    std::vector<char> own(size_t(people.size()), 0);
    std::vector<char> notes(m_noteOwner.size(), 0);
    std::vector<char> termOwn;
    std::vector<char> termNotes;
    bool first = true;
    for (const QString &term : terms) {
        const QByteArray text = term.toLatin1();
        // The first term marks directly; each later one is marked separately and intersected with
        // what is left.
        if (first) {
            mark(text, false, own);
            mark(text, true, notes);
            first = false;
            continue;
        }
        termOwn.assign(own.size(), 0);
        termNotes.assign(notes.size(), 0);
        mark(text, false, termOwn);
        mark(text, true, termNotes);
        for (size_t i = 0; i < own.size(); ++i)
            own[i] &= termOwn[i];
        for (size_t i = 0; i < notes.size(); ++i)
            notes[i] &= termNotes[i];
    }
    // Notes are carried over to their owners only after all terms are intersected. Earlier, terms
    // from different notes of one person could add up to a match.
    for (size_t note = 0; note < notes.size(); ++note) {
        if (notes[note])
            own[size_t(m_noteOwner[note])] = 1;
    }
    QList<Contact> found;
    for (size_t p = 0; p < own.size(); ++p) {
        if (own[p])
            found.append(people.at(qsizetype(p)));
    }
    return found;
}

void PeopleSearchCache::setNetwork(std::shared_ptr<const Network> network)
{
    // A network that is null, being read or already indexed starts no new build.
    if (!network || network == m_building || (m_index && m_index->network() == network))
        return;
    m_building = network;
    // Each build carries its own number. If a second network arrives while the first is being
    // read, the first result no longer matches m_generation and is dropped, whichever finishes
    // first.
    const quint64 generation = ++m_generation;
    QPointer<PeopleSearchCache> self(this);
    // The build runs on a pool thread with its own share of the network; the continuation runs in
    // this object's thread, where the members are changed.
    QtConcurrent::run([network]() {
        return PeopleSearch::build(network);
    }).then(this, [self, generation](std::shared_ptr<const PeopleSearch> index) {
        if (!self || generation != self->m_generation)
            return; // a newer snapshot is being read
        self->m_index = std::move(index);
        self->m_building.reset();
        Q_EMIT self->ready();
    });
}

bool PeopleSearchCache::isReady(const std::shared_ptr<const Network> &network) const
{
    // Compares pointers, not contents: an index for an earlier snapshot does not answer for a
    // later one, even if the people are the same.
    return m_index && m_index->network() == network;
}

std::optional<QList<Contact>> PeopleSearchCache::search(
    const QString &query, const std::shared_ptr<const Network> &network) const
{
    if (!isReady(network))
        return std::nullopt;
    const std::optional<QStringList> terms = PeopleSearch::terms(query.trimmed());
    if (!terms)
        return std::nullopt;
    return m_index->search(*terms);
}
