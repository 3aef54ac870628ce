/*
 * Sorts a card's lines by elimination. sort() first pulls the e-mail address, phone number and
 * links out of the lines, then drops badge and event lines, and from the rest takes the name, the
 * title and the company in that order, so one line serves at most one of the three. When no line
 * has a company word, the e-mail domain may point to one. Card::apply() then fills the gaps of a
 * contact, and isInText() tells whether a proposed value is really printed on the card. The word
 * patterns are built on first use and only read afterwards.
 */
#include "import/cards/cardreader.h"

#include "import/cards/eventwords.h"
#include "platform/graphemes.h"
#include "store/linkforms.h"
#include "store/splitwords.h"

#include <QTextBoundaryFinder>

namespace {

// Without the Unicode option \b would see a word end before an accented letter, and "Coën" would
// match the company word "co".
const auto patternOptions
    = QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption;

bool matches(const QRegularExpression &pattern, const QString &text)
{
    return pattern.match(text).hasMatch();
}

// The user-perceived characters of a text.
QList<QStringView> characters(const QString &text)
{
    QList<QStringView> list;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = graphemes.toNextBoundary();
        // No further boundary is reported as -1; taking the rest of the text then ends the loop.
        if (end < 0)
            end = text.size();
        list.append(QStringView(text).mid(start, end - start));
        start = end;
    }
    return list;
}

char32_t firstCodePoint(QStringView character)
{
    // Needs a non-empty character, which characters() guarantees, as constFirst() may not be
    // called on an empty list.
    return character.toUcs4().constFirst();
}

bool isLetter(QStringView character)
{
    return QChar::isLetter(firstCodePoint(character));
}

bool hasNumber(const QString &text)
{
    for (const char32_t c : text.toUcs4()) {
        if (QChar::isNumber(c))
            return true;
    }
    return false;
}

qsizetype numberCount(const QString &text)
{
    qsizetype count = 0;
    for (const char32_t c : text.toUcs4()) {
        if (QChar::isNumber(c))
            ++count;
    }
    return count;
}

// The line split at spaces, empty pieces dropped: first piece and the rest joined by one space.
std::pair<QString, QString> nameParts(const QString &line)
{
    // "Ada  King Lovelace" gives "Ada" and "King Lovelace"; a single word leaves the second part
    // empty.
    QStringList pieces = line.split(u' ', Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return {};
    const QString first = pieces.takeFirst();
    return { first, pieces.join(u' ') };
}

} // namespace

// Whole words only: "Lead Engineer" matches, "Leadership" does not. The pattern also bars a line
// from being the name in looksLikeName(), so a word added here that is also a surname stops such
// names from being found.
const QRegularExpression &CardReader::titleWords()
{
    // untranslated: the words a card's lines are read by
    static const QRegularExpression pattern(
        QStringLiteral(
            "\\b(founder|co-?founder|ceo|cto|cfo|coo|cmo|chief|president|vp|vice president|director|"
            "head|manager|lead|engineer|developer|designer|partner|principal|associate|analyst|"
            "consultant|advisor|investor|owner|officer|specialist|coordinator|producer|editor|"
            "writer|reporter|recruiter|scientist|researcher|architect|strategist|marketer|product|"
            "sales|student|professor|attorney|counsel|broker|realtor|organizer)\\b"),
        patternOptions);
    return pattern;
}

const QRegularExpression &CardReader::companyWords()
{
    // untranslated: the words a card's lines are read by
    static const QRegularExpression pattern(
        QStringLiteral(
            "\\b(inc|llc|ltd|corp|corporation|company|co|group|labs?|studio|ventures|capital|partners|"
            "agency|university|college|hospital|bank|foundation|institute|technologies|tech|"
            "systems|solutions|consulting|media|health)\\b\\.?"),
        patternOptions);
    return pattern;
}

// sort() drops a line with one of these words whole, before it looks for the name, title or
// company.
const QRegularExpression &CardReader::badgeWords()
{
    // untranslated: the words a card's lines are read by
    static const QRegularExpression pattern(
        QStringLiteral("\\b(attendee|speaker|sponsor|staff|volunteer|press|vip|exhibitor|pass|badge|"
                       "hello my name is|admit one)\\b"),
        patternOptions);
    return pattern;
}

const QSet<QString> &CardReader::freeMailLabels()
{
    // Google's service has a short and a long label.
    static const QSet<QString> labels
        = { QStringLiteral("gmail"), QStringLiteral("googlemail"), QStringLiteral("yahoo"),
              QStringLiteral("hotmail"), QStringLiteral("outlook"), QStringLiteral("icloud"),
              QStringLiteral("aol"), QStringLiteral("protonmail"), QStringLiteral("gmx") };
    return labels;
}

bool CardReader::Card::isEmpty() const
{
    return firstName.isEmpty() && lastName.isEmpty() && email.isEmpty() && phone.isEmpty();
}

Contact CardReader::Card::apply(const Contact &person) const
{
    Contact filled = person;
    // The name is filled as a pair: a person who has only a first name keeps it and gets no last
    // name from the card, so two people's names are never mixed.
    if (filled.firstName.isEmpty() && filled.lastName.isEmpty()) {
        filled.firstName = firstName;
        filled.lastName = lastName;
    }
    if (filled.role.isEmpty())
        filled.role = role;
    if (filled.company.isEmpty())
        filled.company = company;
    if (filled.email.isEmpty())
        filled.email = email;
    if (filled.phone.isEmpty())
        filled.phone = phone;
    for (const QString &link : links) {
        const auto canonical = LinkForms::canonical(link);
        if (!canonical)
            continue;
        // Links are compared by match key, not by text. Those added here join the list being
        // searched, so two card links with the same key add only one.
        const QString key = LinkForms::matchKey(*canonical);
        bool known = false;
        for (const QString &existing : std::as_const(filled.links)) {
            if (LinkForms::matchKey(existing) == key) {
                known = true;
                break;
            }
        }
        if (!known)
            filled.links.append(*canonical);
    }
    return filled;
}

CardReader::Card CardReader::sort(const QStringList &lines, const PhoneDetector &phones)
{
    static const QRegularExpression emailPattern(
        QStringLiteral("[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}"));

    Card card;
    QStringList kept;
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        bool used = false;

        // The address and number checks are independent, so one line can fill both fields. Once a
        // field is set, later lines are no longer searched for it.
        if (card.email.isEmpty()) {
            const QRegularExpressionMatch found = emailPattern.match(line);
            if (found.hasMatch()) {
                card.email = found.captured().toLower();
                used = true;
            }
        }
        if (card.phone.isEmpty()) {
            // Six digits or fewer are a street number, a postcode or a date, not a phone.
            const auto number = phones.first(line);
            if (number && numberCount(number->text) >= 7) {
                card.phone = number->text;
                used = true;
            }
        }
        if (const auto web = webLink(line)) {
            card.links = LinkForms::adding(web->link, card.links);
            // A line that is little more than the address ("W: acme.com") is done with.
            if (graphemeCount(line) - web->sourceLength <= 4)
                continue;
        }
        if (!used)
            kept.append(line);
    }

    QStringList candidates;
    for (const QString &line : std::as_const(kept)) {
        // Must run before the name search: "Guest Speaker" is two capitalised words and would pass
        // as a name.
        if (!matches(badgeWords(), line) && !matches(eventWords(), line))
            candidates.append(line);
    }

    for (qsizetype i = 0; i < candidates.size(); ++i) {
        if (looksLikeName(candidates.at(i))) {
            // takeAt() removes the line so it cannot also become the role or company; it shifts
            // the later indexes too, hence the break straight after.
            std::tie(card.firstName, card.lastName) = nameParts(candidates.takeAt(i));
            break;
        }
    }
    // The role is chosen before the company, so a line with both kinds of word, such as "Sales
    // Director, Acme Group", goes whole to the role.
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        if (matches(titleWords(), candidates.at(i))) {
            card.role = candidates.takeAt(i);
            break;
        }
    }
    for (const QString &line : std::as_const(candidates)) {
        if (matches(companyWords(), line)) {
            card.company = line;
            return card;
        }
    }
    if (const auto hint = companyHint(card.email)) {
        for (const QString &line : std::as_const(candidates)) {
            QString squeezed = line.toLower();
            squeezed.remove(u' ');
            if (squeezed.contains(*hint)) {
                card.company = line;
                break;
            }
        }
    }
    return card;
}

std::optional<CardReader::WebLink> CardReader::webLink(const QString &line)
{
    // untranslated: the words a card's lines are read by
    static const QRegularExpression webAddress(
        QStringLiteral("(https?:\\/\\/)?([a-z0-9-]+\\.)+[a-z]{2,}(\\/\\S*)?"), patternOptions);

    // Keeps the domain of an e-mail address from being taken for a web link.
    if (line.contains(u'@') && !line.contains(QLatin1String("linkedin")))
        return std::nullopt;
    const QRegularExpressionMatch found = webAddress.match(line);
    if (!found.hasMatch())
        return std::nullopt;
    const QString candidate = found.captured();
    if (!candidate.contains(u'/')
        && !candidate.toLower().startsWith(QLatin1String("www."))) { // untranslated: an address
        // A bare address must end in a plausible top-level label, so "J.R.R. Tolkien" or
        // "v2.0.1" are not links.
        const QStringList labels = candidate.split(u'.', Qt::SkipEmptyParts);
        if (labels.isEmpty())
            return std::nullopt;
        const qsizetype last = graphemeCount(labels.last());
        if (last < 2 || last > 6)
            return std::nullopt;
    }
    const qsizetype length = graphemeCount(candidate);
    // "ab.io" has 5 characters and is refused; "abc.io" has 6 and passes.
    if (length < 6)
        return std::nullopt;
    const auto canonical = LinkForms::canonical(candidate);
    if (!canonical)
        return std::nullopt;
    // The length is that of the printed text, not of the canonical link, because sort() subtracts
    // it from the printed line's length.
    return WebLink { *canonical, length };
}

bool CardReader::looksLikeName(const QString &line)
{
    const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
    if (words.size() < 2 || words.size() > 4)
        return false;
    if (hasNumber(line) || line.contains(u'@'))
        return false;
    if (matches(titleWords(), line) || matches(companyWords(), line))
        return false;

    static const QString marks = QStringLiteral("-'.\u2019");
    for (const QString &word : words) {
        // Going by whole characters lets a letter followed by a separate combining accent count as
        // one letter; taken alone, the accent would be refused below.
        const QList<QStringView> chars = characters(word);
        bool sawLetter = false;
        for (const QStringView character : chars) {
            if (isLetter(character)) {
                // Only the first letter of each word must be upper case, so "McKay" and "O’Brien"
                // pass, while "Ann de Vries" fails at "de".
                if (!sawLetter && !QChar::isUpper(firstCodePoint(character)))
                    return false;
                sawLetter = true;
            } else if (!(character.size() == 1 && marks.contains(character.front()))) {
                return false;
            }
        }
        // A word of marks alone is refused, as the dash in "Ada - Lovelace".
        if (!sawLetter)
            return false;
    }
    return true;
}

std::optional<QString> CardReader::companyHint(const QString &email)
{
    const QStringList parts = email.split(u'@', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return std::nullopt;
    const QStringList labels = parts.last().split(u'.', Qt::SkipEmptyParts);
    if (labels.isEmpty())
        return std::nullopt;
    const QString label = labels.first();
    // Only the first label is compared, so "yahoo.co.uk" counts as free mail just as "yahoo.com"
    // does.
    if (freeMailLabels().contains(label))
        return std::nullopt;
    return label;
}

bool CardReader::isInText(const QString &value, const QStringList &lines)
{
    // Joining the lines lets a value's words come from different lines and in another order. Each
    // word is looked for as a substring, so "ann" is also found in "Joanne".
    const QString text = lines.join(u' ').toLower();
    const QStringList words = splitWords(value.toLower());
    // An empty value counts as not printed, so CardScan::merged() keeps the sorted card's field
    // when the model leaves its own empty.
    if (words.isEmpty())
        return false;
    for (const QString &word : words) {
        if (!text.contains(word))
            return false;
    }
    return true;
}
