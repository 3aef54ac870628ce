/*
 * Builds a cleaned copy of a person in a fixed order: plain texts first, then tags and circles,
 * and last the website, which is derived from the e-mail address once that is trimmed.
 */
#include "store/contacttidy.h"

#include "store/circlenames.h"
#include "store/contactfield.h"
#include "store/linkforms.h"

QStringList normalizedTags(const QStringList &tags)
{
    QStringList kept;
    for (const QString &tag : tags) {
        const QString normal = tag.trimmed().toLower();
        // Compared after trimming and lower-casing, so " Work" and "work" leave one tag.
        if (normal.isEmpty() || kept.contains(normal))
            continue;
        kept.append(normal);
    }
    return kept;
}

Contact tidied(const Contact &contact)
{
    Contact tidy = contact;
    for (const ContactField &field : ContactField::all()) {
        if (field.text)
            tidy.*field.text = (tidy.*field.text).trimmed();
    }

    tidy.tags = normalizedTags(tidy.tags);

    QStringList circles;
    for (const QString &circle : std::as_const(tidy.circles))
        circles = CircleNames::adding(circle, circles, circles);
    tidy.circles = circles;

    if (const std::optional<QString> website = LinkForms::websiteFromEmail(tidy.email)) {
        if (!LinkForms::hasWebsite(tidy.links))
            tidy.links = LinkForms::adding(*website, tidy.links);
    }
    return tidy;
}
