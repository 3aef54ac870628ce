// The stored-person match of ContactImport: which stored person an imported one describes.

#include "history/observedhistory.h"
#include "import/contactimport.h"
#include "people/profilelinks.h"
#include "store/linkforms.h"

#include <QRegularExpression>

namespace {

// Trimmed, every run of white space one space, lower-cased.
QString cleanedKeyPart(const QString &text)
{
    // Built once, on the first call. With the Unicode option \s also takes in a no-break space, so
    // a name pasted from a web page still equals the same name typed with a plain one.
    static const QRegularExpression runs(
        QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    return QString(text).replace(runs, QStringLiteral(" ")).trimmed().toLower();
}

// The space between the two names goes again in the trimming when either is empty: "Ann" with no
// last name gives "ann", and two blank names give an empty text, which callers take as no name.
QString cleanedName(const Contact &contact)
{
    return cleanedKeyPart(contact.firstName + u' ' + contact.lastName);
}

QString linkAndNameKey(const QString &linkKey, const QString &name)
{
    return linkKey + u'|' + name;
}

// Enters a link under its key unless another person gave the same key before: then the key names
// nobody, whoever gives it next.
void enterLink(QHash<QString, qint64> &table, QSet<QString> &shared, const QString &key, qint64 id)
{
    // Asked first because a shared key is no longer in the table. If persons 1, 2 and 3 give one
    // key, 1 enters it, 2 removes it and marks it shared, and without this check 3 would be
    // entered as its sole owner.
    if (shared.contains(key))
        return;
    const auto there = table.constFind(key);
    if (there == table.cend()) {
        // A person who lists the same link twice arrives here with an equal id, which leaves the
        // entry as it is.
        table.insert(key, id);
    } else if (*there != id) {
        table.remove(key);
        shared.insert(key);
    }
}

// The pages of the networks that belong to no one person: a company's or a school's page, a
// group, a post.
bool isNetworkPage(const QString &segment)
{
    static const QStringList pages { QStringLiteral("company"), QStringLiteral("school"),
        QStringLiteral("showcase"), QStringLiteral("groups"), QStringLiteral("pages"),
        QStringLiteral("events"), QStringLiteral("sharer"), QStringLiteral("watch"),
        QStringLiteral("marketplace") };
    return pages.contains(segment.toLower()) || ProfileLink::nonProfilePaths().contains(segment);
}

} // namespace

namespace ContactImport {

// The result may be a text that is no address, so the callers below use it only when it contains
// an @.
QString emailKey(const QString &email)
{
    return ObservedHistory::normalisedAddress(email);
}

// Name, event and year joined by bars, or none without a name. An empty event or year still takes
// its place: Ana Ruiz met at Expo in 2023 gives "ana ruiz|expo|2023", and with neither known "ana
// ruiz||", so the two don't match.
std::optional<QString> nameKey(const Contact &contact)
{
    const QString name = cleanedName(contact);
    if (name.isEmpty())
        return std::nullopt;
    return name + u'|' + cleanedKeyPart(contact.metEvent) + u'|' + trimmedSpaces(contact.metDate);
}

bool isOwnProfile(const QString &link)
{
    const ProfileLink profile(link);
    if (profile.kind == ProfileLink::Kind::website)
        return false;
    const std::optional<QUrl> address = LinkForms::addressOf(link);
    // Empty parts are skipped, so "/in/ann/" gives "in" and "ann". A link without a readable
    // address gives no segments, which the LinkedIn and Facebook cases below both answer with no.
    const QStringList segments = address ? address->path().split(u'/', Qt::SkipEmptyParts) : QStringList();
    switch (profile.kind) {
    case ProfileLink::Kind::linkedin:
        // A person's page is /in/handle; /company/…, /school/… and the rest are not.
        return segments.size() >= 2 && segments.first().toLower() == QLatin1String("in");
    case ProfileLink::Kind::facebook:
        return !segments.isEmpty() && !isNetworkPage(segments.first());
    default:
        // The other networks name an account in the link's label ("@ann", "GitHub · ann").
        return profile.label != profile.network;
    }
}

// Only a value present on both sides can differ; a missing email or phone says nothing. One
// differing pair is enough: equal emails with two different phones still give true.
bool reachDiffers(const Contact &imported, const Contact &stored)
{
    const QString importedEmail = emailKey(imported.email);
    const QString storedEmail = emailKey(stored.email);
    if (importedEmail.contains(u'@') && storedEmail.contains(u'@') && importedEmail != storedEmail)
        return true;
    const std::optional<QString> importedPhone = ObservedHistory::phoneKey(imported.phone);
    const std::optional<QString> storedPhone = ObservedHistory::phoneKey(stored.phone);
    return importedPhone && storedPhone && *importedPhone != *storedPhone;
}

// Builds the lookup tables that storedHit searches, with keys made by the same functions on both
// sides. Sample people and those without an id are left out, so they can't be matched. The
// sharedByRows set, which storedHit also reads, is not filled here.
StoredIndex storedIndex(const QList<Contact> &people)
{
    StoredIndex index;
    QSet<QString> sharedProfiles;
    QSet<QString> sharedLinks;
    for (const Contact &person : people) {
        if (person.isSample || !person.id)
            continue;
        const qint64 id = *person.id;
        if (const QString email = emailKey(person.email); email.contains(u'@'))
            index.byEmail.insert(email, id);
        if (const std::optional<QString> phone = ObservedHistory::phoneKey(person.phone))
            index.byPhone.insert(*phone, id);
        const QString name = cleanedName(person);
        for (const QString &link : person.links) {
            const QString key = LinkForms::matchKey(link);
            // A person's own page identifies them by itself. Any other link, such as an employer's
            // site, counts only together with the name, so colleagues who list the same site keep
            // separate entries; without a name it is not entered.
            if (isOwnProfile(link))
                enterLink(index.byLink, sharedProfiles, key, id);
            else if (!name.isEmpty())
                enterLink(index.byLinkAndName, sharedLinks, linkAndNameKey(key, name), id);
        }
        if (const std::optional<QString> nameKeyOf = nameKey(person))
            index.byNameKey.insert(*nameKeyOf, id);
    }
    return index;
}

// Tries email, phone, links and then the name key, and the first hit decides: an email found under
// person 4 wins over a phone found under person 7. A value that finds nobody falls through to the
// next step.
std::optional<StoredHit> storedHit(const Contact &contact, const StoredIndex &index)
{
    if (const QString email = emailKey(contact.email); email.contains(u'@') && !index.byEmail.isEmpty()) {
        if (const auto hit = index.byEmail.constFind(email); hit != index.byEmail.cend())
            return StoredHit { *hit, MatchedBy::email };
    }
    if (const std::optional<QString> phone = ObservedHistory::phoneKey(contact.phone)) {
        if (const auto hit = index.byPhone.constFind(*phone); hit != index.byPhone.cend())
            return StoredHit { *hit, MatchedBy::phone };
    }
    const QString name = cleanedName(contact);
    for (const QString &link : contact.links) {
        const QString key = LinkForms::matchKey(link);
        // A link in this set points to no single person, so it is passed over even with a matching
        // name; the contact's other links are still tried.
        if (index.sharedByRows.contains(key))
            continue;
        if (isOwnProfile(link)) {
            if (const auto hit = index.byLink.constFind(key); hit != index.byLink.cend())
                return StoredHit { *hit, MatchedBy::link };
        } else if (!name.isEmpty()) {
            // Reported as a match by name, since the link alone would not have told who it is.
            const auto hit = index.byLinkAndName.constFind(linkAndNameKey(key, name));
            if (hit != index.byLinkAndName.cend())
                return StoredHit { *hit, MatchedBy::name };
        }
    }
    if (const std::optional<QString> nameKeyOf = nameKey(contact)) {
        if (const auto hit = index.byNameKey.constFind(*nameKeyOf); hit != index.byNameKey.cend())
            return StoredHit { *hit, MatchedBy::name };
    }
    return std::nullopt;
}

std::optional<qint64> storedMatch(const Contact &contact, const StoredIndex &index)
{
    if (const std::optional<StoredHit> hit = storedHit(contact, index))
        return hit->id;
    return std::nullopt;
}

// Gives the keys of links found in more than one row. Each row's keys are gathered in a set first,
// so a link repeated within one row counts once: rows (a, a) and (a, b) give only a.
QSet<QString> sharedLinkKeys(const QList<QStringList> &linksOfEachRow)
{
    QSet<QString> seen;
    QSet<QString> shared;
    for (const QStringList &links : linksOfEachRow) {
        QSet<QString> ofRow;
        for (const QString &link : links)
            ofRow.insert(LinkForms::matchKey(link));
        for (const QString &key : std::as_const(ofRow)) {
            if (seen.contains(key))
                shared.insert(key);
            else
                seen.insert(key);
        }
    }
    return shared;
}

} // namespace ContactImport
