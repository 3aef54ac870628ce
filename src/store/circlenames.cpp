#include "store/circlenames.h"

#include "store/contact.h"

#include <QCollator>
#include <QHash>

#include <algorithm>

namespace {

// Names compare under canonical equivalence: a precomposed and a decomposed accent are one text.
QString composed(const QString &text)
{
    return text.normalized(QString::NormalizationForm_C);
}

bool isForbiddenControl(QChar c)
{
    return c.category() == QChar::Other_Control && !c.isSpace();
}

} // namespace

QString CircleNames::cleaned(const QString &name)
{
    QString result;
    result.reserve(name.size());
    bool pendingSpace = false;
    for (const QChar c : name) {
        if (c.isSpace()) {
            pendingSpace = !result.isEmpty();
            continue;
        }
        if (isForbiddenControl(c))
            return QString();
        if (pendingSpace)
            result += u' ';
        pendingSpace = false;
        result += c;
    }
    return result;
}

QString CircleNames::key(const QString &name)
{
    return composed(composed(cleaned(name)).toLower());
}

QString CircleNames::canonicalName(const QString &name, const QStringList &known)
{
    const QString clean = cleaned(name);
    // An empty name names no circle, so it never picks up a stored spelling.
    if (clean.isEmpty())
        return clean;
    const QString wanted = key(clean);
    for (const QString &existing : known) {
        if (key(existing) == wanted)
            return existing;
    }
    return clean;
}

QStringList CircleNames::adding(const QString &name, const QStringList &list, const QStringList &known)
{
    const QString canonical = canonicalName(name, known);
    if (canonical.isEmpty())
        return list;
    const QString wanted = key(canonical);
    for (const QString &existing : list) {
        if (key(existing) == wanted)
            return list;
    }
    return list + QStringList { canonical };
}

QStringList CircleNames::knownNames(const QList<Contact> &people)
{
    // Spellings that differ only in composition are one name; each one counts every time it is
    // held, and the first spelling met stands for it.
    QStringList names;
    QList<qsizetype> counts;
    QHash<QString, qsizetype> index;
    for (const Contact &person : people) {
        for (const QString &name : person.circles) {
            const QString exact = composed(name);
            auto at = index.constFind(exact);
            if (at == index.cend()) {
                at = index.insert(exact, names.size());
                names.append(name);
                counts.append(0);
            }
            ++counts[*at];
        }
    }
    QList<qsizetype> order(names.size());
    for (qsizetype i = 0; i < order.size(); ++i)
        order[i] = i;
    // The locale's default comparison: case and accents count only after the letters, digits
    // compare one by one.
    QCollator collator;
    collator.setNumericMode(false);
    collator.setCaseSensitivity(Qt::CaseSensitive);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        if (counts.at(a) != counts.at(b))
            return counts.at(a) > counts.at(b);
        return collator.compare(names.at(a), names.at(b)) < 0;
    });
    QStringList sorted;
    sorted.reserve(names.size());
    for (const qsizetype i : std::as_const(order))
        sorted.append(names.at(i));
    return sorted;
}
