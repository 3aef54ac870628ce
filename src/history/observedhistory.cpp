/*
 * Reduces phone numbers and addresses to comparable keys, maps the keys to person ids, and uses
 * the maps to tell whom a message row or a meeting concerns. index() fills the maps and
 * contactID() searches them through the same two key functions, so a change to either function
 * affects both sides alike. meetingIndex() adds the names for the title search, which
 * peopleInMeeting() runs after it has resolved the attendees. latestByPerson() and
 * latestMeetings() build on these lookups and keep the newest date for each id.
 */
#include "history/observedhistory.h"

#include "ideas/textlines.h"
#include "platform/graphemes.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace ObservedHistory {

namespace {

// A five-digit short code therefore gets no key and matches nobody.
constexpr qsizetype shortestPhoneKey = 7;
constexpr qsizetype longestPhoneKey = 10;
// Both names need this many characters for a person to be found by title.
constexpr qsizetype shortestName = 2;

// In plain ASCII no digit can carry a combining mark, which lets phoneKey() go through the text
// without a grapheme finder.
bool isAscii(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

// A word character as a regular expression's word boundary sees it: a letter, a digit or "_".
bool isWordCharacter(QStringView text, qsizetype at, bool before)
{
    // Positions outside the text count as non-word, so the start and end of the text can form a
    // boundary.
    if (at < 0 || at >= text.size())
        return false;
    char32_t code = text.at(at).unicode();
    // A character outside the basic plane takes two QChars. Looking back, the position is on its
    // second half; looking ahead, on its first. The halves are joined before the test because a
    // lone surrogate is no letter.
    if (before && QChar::isLowSurrogate(code) && at > 0 && text.at(at - 1).isHighSurrogate())
        code = QChar::surrogateToUcs4(text.at(at - 1), text.at(at));
    else if (!before && QChar::isHighSurrogate(code) && at + 1 < text.size()
        && text.at(at + 1).isLowSurrogate())
        code = QChar::surrogateToUcs4(text.at(at), text.at(at + 1));
    return code == U'_' || QChar::isLetterOrNumber(code);
}

// What the name's pattern (the escaped name between two word boundaries) finds: the name letter for
// letter, with a word boundary at each end.
bool containsName(QStringView text, const QString &name)
{
    // A hit that fails the boundary test does not end the search. In "cal bo, al bo" the name "al
    // bo" is first found inside "cal bo" and rejected, then accepted at position 8.
    for (qsizetype at = text.indexOf(name); at >= 0; at = text.indexOf(name, at + 1)) {
        const qsizetype end = at + name.size();
        const bool startsWord = isWordCharacter(text, at, false);
        const bool endsWord = isWordCharacter(text, end - 1, true);
        // A boundary lies where exactly one of the two neighbouring characters is a word
        // character. A name that ends in a full stop therefore needs a word character right after
        // it.
        if (isWordCharacter(text, at - 1, true) != startsWord
            && isWordCharacter(text, end, false) != endsWord)
            return true;
    }
    return false;
}

} // namespace

std::optional<QString> phoneKey(const QString &text)
{
    QString digits;
    if (isAscii(text)) {
        for (QChar c : text) {
            if (c >= u'0' && c <= u'9')
                digits.append(c);
        }
    } else {
        // A digit counts only as a character of its own: one carrying a combining mark is no
        // ASCII character, and neither are digits of other scripts.
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
        qsizetype start = 0;
        for (qsizetype next = finder.toNextBoundary(); next != -1; next = finder.toNextBoundary()) {
            if (next - start == 1) {
                const QChar c = text.at(start);
                if (c >= u'0' && c <= u'9')
                    digits.append(c);
            }
            start = next;
        }
    }
    if (digits.size() < shortestPhoneKey)
        return std::nullopt;
    // Cutting from the left drops a country code: "+1 234 567 8901" has eleven digits and gives
    // "2345678901", the same key as the number written without "+1".
    return digits.right(longestPhoneKey);
}

QString normalisedAddress(const QString &text)
{
    // Lowercasing comes before the removal, so that "MAILTO:A@B" loses its scheme too and becomes
    // "a@b".
    return trimmedHorizontalSpace(text).toLower().remove(
        QStringLiteral("mailto:")); // untranslated: a link's scheme
}

HandleMaps index(const QList<Contact> &people)
{
    HandleMaps maps;
    for (const Contact &person : people) {
        if (!person.id)
            continue;
        if (const auto key = phoneKey(person.phone))
            maps.byPhone.insert(*key, *person.id);
        const QString address = normalisedAddress(person.email);
        // contactID() searches this map only for handles with "@", so an entry without one could
        // never be found.
        if (address.contains(u'@'))
            maps.byEmail.insert(address, *person.id);
    }
    return maps;
}

std::optional<qint64> contactID(const QString &handle, const HandleMaps &maps)
{
    const QString address = normalisedAddress(handle);
    // Whatever holds "@" is settled here, found or not. Otherwise the digits of an address such as
    // "1234567@b" could match someone's phone key.
    if (address.contains(u'@')) {
        const auto found = maps.byEmail.constFind(address);
        return found == maps.byEmail.cend() ? std::nullopt : std::optional<qint64>(*found);
    }
    const auto key = phoneKey(handle);
    if (!key)
        return std::nullopt;
    const auto found = maps.byPhone.constFind(*key);
    return found == maps.byPhone.cend() ? std::nullopt : std::optional<qint64>(*found);
}

QHash<qint64, QDateTime> latestByPerson(const QList<MessagesHistory::Row> &rows, const HandleMaps &maps)
{
    QHash<qint64, QDateTime> latest;
    for (const MessagesHistory::Row &row : rows) {
        const auto id = contactID(row.handle, maps);
        if (!id)
            continue;
        // Several handles can lead to one person, for example a phone number and an address, so
        // their dates are merged here.
        auto found = latest.find(*id);
        if (found == latest.end())
            latest.insert(*id, row.date);
        else if (row.date > *found)
            *found = row.date;
    }
    return latest;
}

MeetingIndex meetingIndex(const QList<Contact> &people)
{
    MeetingIndex result;
    result.maps = index(people);
    for (const Contact &person : people) {
        const QString first = trimmedHorizontalSpace(person.firstName);
        const QString last = trimmedHorizontalSpace(person.lastName);
        // Leaves the person out of the title search only. The maps were filled from the whole list
        // above, so someone with a one-letter first name can still be found as an attendee.
        if (!person.id || graphemeCount(first) < shortestName || graphemeCount(last) < shortestName)
            continue;
        // Escaped, so a name with dots, brackets or plus signs is matched literally and every
        // pattern is valid.
        const QString name = (first + u' ' + last).toLower();
        const QString pattern
            = QStringLiteral("\\b") + QRegularExpression::escape(name) + QStringLiteral("\\b");
        const int position = int(result.namePatterns.size());
        result.namePatterns.append({ *person.id, pattern });
        result.names.append(name);
        // Holds positions that are valid in both names and namePatterns, which grow together. The
        // list keeps people with the same name, or names whose hashes collide, from displacing one
        // another.
        result.byName[qHash(QStringView(name))].append(position);
        if (!result.nameLengths.contains(name.size()))
            result.nameLengths.append(name.size());
    }
    return result;
}

QList<qint64> peopleInMeeting(const QString &title, const QStringList &attendees, const MeetingIndex &index)
{
    QList<qint64> people;
    for (const QString &attendee : attendees) {
        const auto id = contactID(attendee, index.maps);
        if (id && !people.contains(*id))
            people.append(*id);
    }

    const QString search = u' ' + title.toLower() + u' ';
    // Membership is tested before found() runs, so the search is skipped for people already listed
    // and nobody is added twice.
    const auto add = [&](int position, const auto &found) {
        const qint64 id = index.namePatterns.at(position).first;
        if (!people.contains(id) && found())
            people.append(id);
    };

    // Equal sizes show that every pattern has its plain name, as meetingIndex() leaves them.
    if (index.names.size() == index.namePatterns.size()) {
        // A pattern matches only where its name stands in the title letter for letter: look up
        // every stretch of the title as long as some name, and search just the names found, in the
        // order of the patterns.
        QList<int> candidates;
        const QStringView text(search);
        for (const qsizetype length : index.nameLengths) {
            for (qsizetype at = 0; at + length <= text.size(); ++at) {
                // A matching hash only makes a candidate; containsName() then confirms the text
                // and the boundaries. For "Lunch Jo Lee" and the name "jo lee", the six-character
                // stretch at position 7 of the padded title is the hit.
                const auto found = index.byName.constFind(qHash(text.mid(at, length)));
                if (found != index.byName.cend())
                    candidates.append(*found);
            }
        }
        // Candidates arrive by name length and place in the title, and repeated names arrive
        // repeatedly. Sorting must come first, as unique() drops only neighbouring duplicates.
        std::sort(candidates.begin(), candidates.end());
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
        for (int position : std::as_const(candidates))
            add(position, [&] { return containsName(text, index.names.at(position)); });
    } else {
        for (int position = 0; position < index.namePatterns.size(); ++position) {
            add(position, [&] {
                // The option makes \b treat letters beyond ASCII as word characters, in line with
                // isWordCharacter().
                const QRegularExpression pattern(
                    index.namePatterns.at(position).second, QRegularExpression::UseUnicodePropertiesOption);
                return pattern.match(search).hasMatch();
            });
        }
    }
    return people;
}

QHash<qint64, QDateTime> latestMeetings(
    const QList<Meeting> &meetings, const QList<Contact> &people, const QDateTime &now)
{
    const MeetingIndex index = meetingIndex(people);
    QHash<qint64, QDateTime> latest;
    for (const Meeting &meeting : meetings) {
        // A meeting from 10:00 to 11:00 does not count while it runs, but does once now is 11:00.
        if (meeting.end > now)
            continue;
        for (qint64 id : peopleInMeeting(meeting.title, meeting.attendeeEmails, index)) {
            auto found = latest.find(id);
            if (found == latest.end())
                latest.insert(id, meeting.end);
            else if (meeting.end > *found)
                *found = meeting.end;
        }
    }
    return latest;
}

} // namespace ObservedHistory
