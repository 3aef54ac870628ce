/*
 * Turns a set of selected ids into the texts and lists shown for the selection. compute() looks
 * the people up once, and the faces, count, names, offered circles and remove title all come from
 * that list, while the projects are worked out from the ids. Nothing is kept between calls, so a
 * changed selection needs a new compute().
 */
#include "people/selectionsummary.h"

#include "people/circles.h"
#include "people/peopleselection.h"
#include "store/network.h"

#include <QCoreApplication>

namespace {

// The texts a person reads, translated under this name.
struct SelectionSummaryTexts
{
    Q_DECLARE_TR_FUNCTIONS(SelectionSummaryTexts)
};

} // namespace

SelectionSummary SelectionSummary::compute(const Network &network, const Ideas *ideas,
    const QSet<qint64> &selected, const std::optional<QString> &circleOnShow)
{
    SelectionSummary summary;
    summary.people = PeopleSelection::people(network, selected);
    summary.faces = summary.people.mid(0, maxFaces);
    // Counts the people found, not the ids in selected, so both counted texts agree with the
    // names.
    const qsizetype n = summary.people.size();
    summary.countText = SelectionSummaryTexts::tr("%n people selected", nullptr, int(n));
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
                summary.removeTitle = SelectionSummaryTexts::tr("Remove from %1").arg(*circleOnShow);
                break;
            }
        }
    }
    summary.deleteTitle = SelectionSummaryTexts::tr("Delete %n People…", nullptr, int(n));
    return summary;
}

QString SelectionSummary::hint()
{
    return SelectionSummaryTexts::tr("You can also drag them onto a circle or a project in the sidebar.");
}

QStringList SelectionSummary::circlesToOffer(const Network &network, const QList<Contact> &people)
{
    QStringList offered;
    if (people.isEmpty())
        return offered;
    // A circle drops out only when everyone holds it: with one person in A and B and another in A
    // alone, B is offered and A is not. The break keeps a circle from being added twice.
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
