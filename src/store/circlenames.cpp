#include "store/circlenames.h"

#include "store/contact.h"

#include <QCollator>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>

QString CircleNames::cleaned(const QString &name)
{
    static const QRegularExpression runs(
        QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    QString text = name.trimmed();
    text.replace(runs, QStringLiteral(" "));
    return text;
}

bool CircleNames::sameCircle(const QString &a, const QString &b)
{
    return cleaned(a).toLower() == cleaned(b).toLower();
}

QStringList CircleNames::adding(const QString &name, const QStringList &list, const QStringList &known)
{
    QString circle = cleaned(name);
    for (const QString &existing : known) {
        if (sameCircle(existing, circle)) {
            circle = existing;
            break;
        }
    }
    if (circle.isEmpty())
        return list;
    for (const QString &held : list) {
        if (sameCircle(held, circle))
            return list;
    }
    QStringList added = list;
    added.append(circle);
    return added;
}

QStringList CircleNames::knownNames(const QList<Contact> &people)
{
    QStringList names;
    QHash<QString, int> members;
    for (const Contact &person : people) {
        QStringList seen;
        for (const QString &circle : person.circles) {
            if (seen.contains(circle))
                continue;
            seen.append(circle);
            if (!members.contains(circle))
                names.append(circle);
            ++members[circle];
        }
    }
    QCollator collator;
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(names.begin(), names.end(), [&](const QString &a, const QString &b) {
        if (members.value(a) != members.value(b))
            return members.value(a) > members.value(b);
        return collator.compare(a, b) < 0;
    });
    return names;
}
