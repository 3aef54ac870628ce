// The stored-person match of ContactImport: which stored person an imported one describes.

#include "history/observedhistory.h"
#include "import/contactimport.h"
#include "store/linkforms.h"

#include <QRegularExpression>

namespace {

// Trimmed, every run of white space one space, lower-cased.
QString cleanedKeyPart(const QString &text)
{
    static const QRegularExpression runs(
        QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    return QString(text).replace(runs, QStringLiteral(" ")).trimmed().toLower();
}

} // namespace

namespace ContactImport {

QString emailKey(const QString &email)
{
    return ObservedHistory::normalisedAddress(email);
}

std::optional<QString> nameKey(const Contact &contact)
{
    const QString name = cleanedKeyPart(contact.firstName + u' ' + contact.lastName);
    if (name.isEmpty())
        return std::nullopt;
    return name + u'|' + cleanedKeyPart(contact.metEvent) + u'|' + trimmedSpaces(contact.metDate);
}

StoredIndex storedIndex(const QList<Contact> &people)
{
    StoredIndex index;
    for (const Contact &person : people) {
        if (person.isSample || !person.id)
            continue;
        const qint64 id = *person.id;
        if (const QString email = emailKey(person.email); email.contains(u'@'))
            index.byEmail.insert(email, id);
        if (const std::optional<QString> phone = ObservedHistory::phoneKey(person.phone))
            index.byPhone.insert(*phone, id);
        for (const QString &link : person.links)
            index.byLink.insert(LinkForms::matchKey(link), id);
        if (const std::optional<QString> name = nameKey(person))
            index.byNameKey.insert(*name, id);
    }
    return index;
}

std::optional<qint64> storedMatch(const Contact &contact, const StoredIndex &index)
{
    if (const QString email = emailKey(contact.email); email.contains(u'@') && !index.byEmail.isEmpty()) {
        if (const auto hit = index.byEmail.constFind(email); hit != index.byEmail.cend())
            return *hit;
    }
    if (const std::optional<QString> phone = ObservedHistory::phoneKey(contact.phone)) {
        if (const auto hit = index.byPhone.constFind(*phone); hit != index.byPhone.cend())
            return *hit;
    }
    for (const QString &link : contact.links) {
        if (const auto hit = index.byLink.constFind(LinkForms::matchKey(link)); hit != index.byLink.cend())
            return *hit;
    }
    if (const std::optional<QString> name = nameKey(contact)) {
        if (const auto hit = index.byNameKey.constFind(*name); hit != index.byNameKey.cend())
            return *hit;
    }
    return std::nullopt;
}

} // namespace ContactImport
