#include "people/circles.h"

#include <QCollator>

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

QString Circles::cleaned(const QString &name)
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

QString Circles::key(const QString &name)
{
    return composed(composed(cleaned(name)).toLower());
}

QString Circles::canonicalName(const QString &name, const QStringList &known)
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

QStringList Circles::adding(const QString &name, const QStringList &list, const QStringList &known)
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

QList<Circles::Summary> Circles::summaries(const QList<Contact> &people)
{
    QList<Summary> list;
    QHash<QString, qsizetype> index;
    for (const Contact &person : people) {
        for (const QString &name : person.circles) {
            const QString exact = composed(name);
            auto at = index.constFind(exact);
            if (at == index.cend()) {
                at = index.insert(exact, list.size());
                list.append(Summary { name, {} });
            }
            list[*at].members.append(person);
        }
    }
    // The locale's default comparison: case and accents count only after the letters, digits
    // compare one by one.
    QCollator collator;
    collator.setNumericMode(false);
    collator.setCaseSensitivity(Qt::CaseSensitive);
    std::stable_sort(list.begin(), list.end(), [&collator](const Summary &a, const Summary &b) {
        if (a.members.size() != b.members.size())
            return a.members.size() > b.members.size();
        return collator.compare(a.name, b.name) < 0;
    });
    return list;
}

QHash<qint64, QStringList> Circles::addEventCircles(
    const QList<Contact> &people, const std::optional<QSet<qint64>> &ids)
{
    QList<Contact> sorted = people;
    std::stable_sort(sorted.begin(), sorted.end(),
        [](const Contact &a, const Contact &b) { return a.id.value_or(0) < b.id.value_or(0); });

    QStringList known;
    for (const Summary &summary : summaries(sorted))
        known.append(summary.name);

    QList<QList<Contact>> groups;
    QHash<QString, qsizetype> groupIndex;
    for (const Contact &person : sorted) {
        if (cleaned(person.metEvent).isEmpty())
            continue;
        const QString eventKey = key(person.metEvent);
        auto at = groupIndex.constFind(eventKey);
        if (at == groupIndex.cend()) {
            at = groupIndex.insert(eventKey, groups.size());
            groups.append(QList<Contact>());
        }
        groups[*at].append(person);
    }

    QHash<qint64, QStringList> changed;
    for (const QList<Contact> &group : std::as_const(groups)) {
        if (group.size() < 2)
            continue;
        if (ids) {
            const bool hasNew = std::any_of(group.cbegin(), group.cend(),
                [&ids](const Contact &p) { return p.id && ids->contains(*p.id); });
            if (!hasNew)
                continue;
        }
        const QString circle = canonicalName(group.first().metEvent, known);
        for (const Contact &person : group) {
            if (!person.id)
                continue;
            const QStringList next = adding(circle, person.circles, { circle });
            if (next != person.circles)
                changed.insert(*person.id, next);
        }
    }
    return changed;
}
