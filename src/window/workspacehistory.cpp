// The back and forward history of the window, and the two follow rules that refine the current
// place without leaving a history entry.

#include "window/workspace.h"

namespace {

bool keepsPerson(const Destination &destination)
{
    return destination.is(Destination::Kind::Circle) || destination.is(Destination::Kind::Person)
        || destination.is(Destination::Kind::Contacts);
}

} // namespace

std::optional<Workspace::Place> Workspace::currentPlace() const
{
    if (!m_destination)
        return std::nullopt;
    Place place { *m_destination, std::nullopt };
    if (keepsPerson(*m_destination) && m_selectedContactIDs.size() == 1)
        place.contactId = *m_selectedContactIDs.cbegin();
    return place;
}

Workspace::MoveKind Workspace::recordMove(const std::optional<Destination> &old)
{
    const std::optional<Place> current = currentPlace();

    if (m_traveling && m_destination && *m_destination == m_traveling->destination) {
        m_traveling.reset();
        m_here = current;
        return MoveKind::travelled;
    }
    m_traveling.reset();

    if (m_refining) {
        m_refining = false;
        m_here = current;
        return MoveKind::refined;
    }

    if (old && (!m_destination || *m_destination != *old)) {
        const Place entry = (m_here && m_here->destination == *old) ? *m_here : Place { *old, std::nullopt };
        QList<Place> back = m_backStack;
        back.append(entry);
        if (back.size() > maxBackStack)
            back.removeFirst();
        setBackStack(back);
        setForwardStack({});
    }
    m_here = current;
    return MoveKind::recorded;
}

void Workspace::noteSelection()
{
    if (!m_destination || !m_here || m_here->destination != *m_destination)
        return;
    m_here->contactId = currentPlace()->contactId;
}

void Workspace::goBack()
{
    step(Direction::back);
}

void Workspace::goForward()
{
    step(Direction::forward);
}

void Workspace::step(Direction direction)
{
    QList<Place> from = direction == Direction::back ? m_backStack : m_forwardStack;
    QList<Place> to = direction == Direction::back ? m_forwardStack : m_backStack;
    if (from.isEmpty())
        return;
    const Place target = from.takeLast();
    // This append never trims: the limit applies to recordings only.
    if (m_here)
        to.append(*m_here);
    if (direction == Direction::back) {
        setBackStack(from);
        setForwardStack(to);
    } else {
        setForwardStack(from);
        setBackStack(to);
    }
    travel(target);
}

void Workspace::travel(const Place &place)
{
    if (m_destination && *m_destination == place.destination) {
        m_here = place;
    } else {
        m_traveling = place;
        setDestination(place.destination);
    }
    // Same turn as the change of place, so the recording that follows already sees the person.
    if (keepsPerson(place.destination) && place.contactId)
        selectContact(place.contactId);
}

void Workspace::followComposer(const QSet<QString> &recentKeys)
{
    if (!m_destination)
        return;
    if (!m_destination->is(Destination::Kind::Share) && !m_destination->is(Destination::Kind::Find))
        return;
    const Destination wanted = composerFindIsRecent(recentKeys)
        ? Destination::find(recentFindKey(m_share->content()))
        : Destination::share();
    if (*m_destination != wanted) {
        m_refining = true;
        setDestination(wanted);
    }
}

void Workspace::followSelection(const QSet<qint64> &pinnedPeople)
{
    if (!m_destination)
        return;
    if (m_destination->is(Destination::Kind::Person)) {
        if (m_selectedContactIDs != QSet<qint64> { m_destination->number() }) {
            m_refining = true;
            setDestination(Destination::contacts());
        }
        return;
    }
    if (m_destination->is(Destination::Kind::Contacts) && m_selectedContactIDs.size() == 1) {
        const qint64 id = *m_selectedContactIDs.cbegin();
        if (pinnedPeople.contains(id) && *m_destination != Destination::person(id)) {
            m_refining = true;
            setDestination(Destination::person(id));
        }
    }
}
