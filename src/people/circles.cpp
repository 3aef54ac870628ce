/*
 * Circles are worked out from the lists that contacts carry, with no state kept between calls. The
 * rules for a single name are handed to CircleNames, while ordering, counting and grouping happen
 * here. names fixes the order; summaries and counts each fill a hash in one pass over the people
 * and then walk that order. addEventCircles builds on these to propose new lists, which it returns
 * without changing the people.
 */
#include "people/circles.h"

#include "store/circlenames.h"

#include <QCollator>

#include <algorithm>

namespace {

// Names compare under canonical equivalence: a precomposed and a decomposed accent are one text.
QString composed(const QString &text)
{
    return text.normalized(QString::NormalizationForm_C);
}

} // namespace

QString Circles::cleaned(const QString &name)
{
    return CircleNames::cleaned(name);
}

QString Circles::key(const QString &name)
{
    return CircleNames::key(name);
}

QString Circles::canonicalName(const QString &name, const QStringList &known)
{
    return CircleNames::canonicalName(name, known);
}

QStringList Circles::adding(const QString &name, const QStringList &list, const QStringList &known)
{
    return CircleNames::adding(name, list, known);
}

QStringList Circles::names(const QList<Contact> &people)
{
    // The store's names give the circles, listed by name, numbers by value and case aside, so a
    // circle keeps its place when someone joins or leaves it. Spellings that still compare equal
    // keep the store's order, whose first spelling is the one a typed name takes.
    QStringList list = CircleNames::knownNames(people);
    const QCollator collator = Contact::nameCollator();
    std::stable_sort(list.begin(), list.end(),
        [&collator](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    return list;
}

QList<Circles::Summary> Circles::summaries(const QList<Contact> &people)
{
    // The members are gathered in one pass.
    QHash<QString, QList<Contact>> members;
    for (const Contact &person : people) {
        // The hash is keyed by the composed spelling, not by key(), so "Design" and "design"
        // gather their members apart.
        for (const QString &name : person.circles)
            members[composed(name)].append(person);
    }
    QList<Summary> list;
    for (const QString &name : names(people))
        list.append(Summary { name, members.value(composed(name)) });
    return list;
}

QList<Circles::Count> Circles::counts(const QList<Contact> &people)
{
    // Keyed just as in summaries, so each number equals the size of that member list.
    QHash<QString, qsizetype> members;
    for (const Contact &person : people) {
        for (const QString &name : person.circles)
            ++members[composed(name)];
    }
    QList<Count> list;
    for (const QString &name : names(people))
        list.append(Count { name, members.value(composed(name)) });
    return list;
}

QHash<qint64, QStringList> Circles::addEventCircles(
    const QList<Contact> &people, const std::optional<QSet<qint64>> &ids)
{
    // Sorting by id makes the result independent of the order of the input. People without an id
    // count as 0, and ties keep their order.
    QList<Contact> sorted = people;
    std::stable_sort(sorted.begin(), sorted.end(),
        [](const Contact &a, const Contact &b) { return a.id.value_or(0) < b.id.value_or(0); });

    QStringList known;
    for (const Summary &summary : summaries(sorted))
        known.append(summary.name);

    QList<QList<Contact>> groups;
    QHash<QString, qsizetype> groupIndex;
    for (const Contact &person : sorted) {
        // Without this, everyone with no usable event name would fall into one group.
        if (cleaned(person.metEvent).isEmpty())
            continue;
        const QString eventKey = key(person.metEvent);
        auto at = groupIndex.constFind(eventKey);
        if (at == groupIndex.cend()) {
            // The size before the append is the new group's index: with two groups already there,
            // it is 2. An index stays valid when the outer list grows and moves its elements.
            at = groupIndex.insert(eventKey, groups.size());
            groups.append(QList<Contact>());
        }
        groups[*at].append(person);
    }

    QHash<qint64, QStringList> changed;
    for (const QList<Contact> &group : std::as_const(groups)) {
        if (group.size() < 2)
            continue;
        // No set means every group counts, while an empty set matches no one and so skips them
        // all. One match is enough for the whole group to be handled.
        if (ids) {
            const bool hasNew = std::any_of(group.cbegin(), group.cend(),
                [&ids](const Contact &p) { return p.id && ids->contains(*p.id); });
            if (!hasNew)
                continue;
        }
        // If no known circle has this key, the spelling of the first person in id order is used:
        // id 4 with "Tech Fair" and id 9 with "tech fair" both get "Tech Fair".
        const QString circle = canonicalName(group.first().metEvent, known);
        for (const Contact &person : group) {
            // Someone without an id still counts towards the group's size, but has no key to be
            // returned under.
            if (!person.id)
                continue;
            const QStringList next = adding(circle, person.circles, { circle });
            // A person already in the circle gets the same list back and is left out of the
            // result.
            if (next != person.circles)
                changed.insert(*person.id, next);
        }
    }
    return changed;
}
