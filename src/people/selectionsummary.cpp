#include "people/selectionsummary.h"

#include "people/circles.h"
#include "people/peopleselection.h"
#include "store/network.h"

SelectionSummary SelectionSummary::compute(const Network &network, const Ideas *ideas,
    const QSet<qint64> &selected, const std::optional<QString> &circleOnShow)
{
    SelectionSummary summary;
    summary.people = PeopleSelection::people(network, selected);
    summary.faces = summary.people.mid(0, maxFaces);
    const qsizetype n = summary.people.size();
    summary.countText = QString::number(n) + QStringLiteral(" people selected");
    QStringList names;
    names.reserve(n);
    for (const Contact &contact : std::as_const(summary.people))
        names.append(contact.fullName());
    summary.names = names.join(QStringLiteral(", "));
    summary.offeredCircles = circlesToOffer(network, summary.people);
    summary.projects = PeopleSelection::projectChoices(network, ideas, selected);
    if (circleOnShow) {
        for (const Contact &contact : std::as_const(summary.people)) {
            if (contact.circles.contains(*circleOnShow)) {
                summary.removeTitle = QStringLiteral("Remove from ") + *circleOnShow;
                break;
            }
        }
    }
    summary.deleteTitle = QStringLiteral("Delete ") + QString::number(n) + QStringLiteral(" People…");
    return summary;
}

QStringList SelectionSummary::circlesToOffer(const Network &network, const QList<Contact> &people)
{
    QStringList offered;
    if (people.isEmpty())
        return offered;
    for (const QString &circle : Circles::names(network.contacts)) {
        for (const Contact &contact : people) {
            if (!contact.circles.contains(circle)) {
                offered.append(circle);
                break;
            }
        }
    }
    return offered;
}
