#include "import/contactsapp.h"

#include "import/contactimport.h"
#include "store/linkforms.h"

#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

QFuture<bool> ContactImport::contactsAccessMissing(std::shared_ptr<AddressBook> book)
{
    return QtConcurrent::run([book = std::move(book)] { return !book->canRead(); });
}

QFuture<QList<ParsedRow>> ContactImport::readContactsApp(std::shared_ptr<AddressBook> book)
{
    // Through a promise, so the address book's own error reaches the caller as it was thrown.
    return QtConcurrent::run([book = std::move(book)](QPromise<QList<ParsedRow>> &promise) {
        try {
            QList<ParsedRow> rows;
            for (const AddressCard &card : book->cards()) {
                if (std::optional<ParsedRow> row = parsedRow(card))
                    rows.append(std::move(*row));
            }
            promise.addResult(std::move(rows));
        } catch (...) {
            promise.setException(std::current_exception());
        }
    });
}

namespace {

// The card's links: its web addresses, then its social profiles, each in its canonical form and
// once. A profile without an address is made from its network's profile address and the user name.
QStringList cardLinks(const AddressCard &card)
{
    QStringList links;
    for (const QString &url : card.urlAddresses)
        links = LinkForms::adding(url, links);
    for (const AddressCard::SocialProfile &profile : card.socialProfiles) {
        if (!profile.urlString.isEmpty()) {
            links = LinkForms::adding(profile.urlString, links);
            continue;
        }
        if (profile.username.isEmpty())
            continue;
        const QString service = profile.service.toLower();
        for (const auto &[network, prefix] : ContactImport::profilePrefixes()) {
            if (network != service)
                continue;
            QString user = profile.username;
            if (user.startsWith(u'@'))
                user.remove(0, 1);
            links = LinkForms::adding(prefix + user, links);
            break;
        }
    }
    return links;
}

} // namespace

std::optional<ParsedRow> ContactImport::parsedRow(const AddressCard &card)
{
    if (!card.isPerson)
        return std::nullopt;
    Contact contact = ParsedRow::emptyContact();
    contact.company = card.organizationName;
    contact.role = card.jobTitle;
    contact.city = trimmedSpaces(card.cities.value(0));
    // The first number and address only: the address book gives the one to keep first.
    contact.phone = card.phoneNumbers.value(0);
    contact.email = card.emailAddresses.value(0);
    contact.links = cardLinks(card);

    const QString given = trimmedSpaces(card.givenName);
    const QString family = trimmedSpaces(card.familyName);
    QStringList names;
    for (const QString &name : { given, family }) {
        if (!name.isEmpty())
            names.append(name);
    }
    const QString rawName = names.join(u' ');
    if (rawName.isEmpty() && contact.phone.isEmpty() && contact.email.isEmpty())
        return std::nullopt;

    ParsedRow row = ParsedRow::finished(contact, rawName);
    if (!row.conventionMatched) {
        // The card keeps its own split of the name.
        row.contact.firstName = given;
        row.contact.lastName = family;
        row.contact.metEvent.clear();
        row.contact.metDate.clear();
    }
    return row;
}
