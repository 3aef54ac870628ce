#include "people/peoplelist.h"

#include "people/peopleselection.h"
#include "store/network.h"

PeopleList::View PeopleList::compute(
    const Network &network, const QList<Contact> &results, const Inputs &inputs)
{
    View view;
    if (inputs.circle) {
        const QString &circle = *inputs.circle;
        view.people.reserve(results.size());
        for (const Contact &contact : results) {
            if (contact.circles.contains(circle))
                view.people.append(contact);
        }
        for (const Contact &contact : network.contacts) {
            if (contact.circles.contains(circle))
                ++view.total;
        }
        view.title = circle;
        view.newContactHelp = QStringLiteral("Add someone to ") + circle;
    } else {
        view.people = results;
        view.total = network.contacts.size();
        view.title = QStringLiteral("Contacts");
        view.newContactHelp = QStringLiteral("Add someone");
    }

    const qsizetype shown = view.people.size();
    if (!inputs.loaded) {
        // The first snapshot is still being read: no count and no empty state yet.
        view.countLine = loadingLine();
        return view;
    }
    if (!inputs.query.isEmpty())
        view.countLine = QString::number(shown) + QStringLiteral(" of ") + QString::number(view.total);
    else
        view.countLine
            = QString::number(shown) + (shown == 1 ? QStringLiteral(" person") : QStringLiteral(" people"));

    if (!inputs.query.isEmpty() && shown == 0) {
        view.empty = EmptyState::searchUnavailable;
        view.emptyTitle = QStringLiteral("No Results for “") + inputs.query + QStringLiteral("”");
        view.emptyDescription = QStringLiteral("Check the spelling or try a new search.");
    } else if (view.total == 0 && inputs.loaded) {
        if (inputs.circle) {
            view.empty = EmptyState::noOneInCircle;
            view.emptyTitle = QStringLiteral("No One in ") + *inputs.circle;
            view.emptyDescription = QStringLiteral("Add the people you know from here.");
        } else {
            view.empty = EmptyState::noContactsYet;
            view.emptyTitle = QStringLiteral("No Contacts Yet");
            view.emptyDescription = QStringLiteral(
                "Bring in your phone’s contacts, a LinkedIn export, or add someone you just met.");
        }
    }
    return view;
}

QString PeopleList::loadingLine()
{
    return QStringLiteral("Loading people…");
}

QString PeopleList::contextLine(const Contact &contact)
{
    const QString work = contact.workLine();
    return work.isEmpty() ? contact.metLine() : work;
}

QList<qint64> PeopleList::dragIds(const Contact &contact, const QSet<qint64> &selected)
{
    if (!contact.id)
        return {};
    if (selected.contains(*contact.id))
        return QList<qint64>(selected.cbegin(), selected.cend());
    return { *contact.id };
}

QString PeopleList::badgeText(const QList<Contact> &people)
{
    if (people.size() == 1)
        return people.first().fullName();
    return QString::number(people.size()) + QStringLiteral(" people");
}

PeopleList::DeleteRequest PeopleList::deleteRequest(const Network &network, const QSet<qint64> &selected)
{
    DeleteRequest request;
    if (selected.size() < 2) {
        if (!selected.isEmpty())
            request.one = network.contact(*selected.cbegin());
        return request;
    }
    request.several = PeopleSelection::people(network, selected);
    return request;
}
