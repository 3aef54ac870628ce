/*
 * Keeps back and forward stacks in step with the workspace's destination. The destination changes
 * first; recordMove() is then given the old one and sorts the change into a travel, a refinement
 * or an ordinary move, and just the last adds to the back stack. travel(), followComposer() and
 * followSelection() announce their own changes through m_traveling or m_refining before making
 * them. m_here holds the place being shown with its selected person, so that it can be stacked
 * once it is left.
 */
#include "window/navigationhistory.h"

#include "window/composer.h"
#include "window/workspace.h"

namespace {

// Places where a single selected contact is remembered and selected again on return.
bool keepsPerson(const Destination &destination)
{
    return destination.is(Destination::Kind::circle) || destination.is(Destination::Kind::person)
        || destination.is(Destination::Kind::contacts);
}

} // namespace

NavigationHistory::NavigationHistory(Workspace &workspace)
    : QObject(&workspace)
    , m_workspace(workspace)
{ }

void NavigationHistory::setBackStack(const QList<Place> &places)
{
    if (m_backStack == places)
        return;
    m_backStack = places;
    Q_EMIT backStackChanged();
}

void NavigationHistory::setForwardStack(const QList<Place> &places)
{
    if (m_forwardStack == places)
        return;
    m_forwardStack = places;
    Q_EMIT forwardStackChanged();
}

void NavigationHistory::clear()
{
    setBackStack({});
    setForwardStack({});
    // Forgotten too, so the next recorded move cannot pick up a person remembered from before.
    m_here.reset();
}

std::optional<NavigationHistory::Place> NavigationHistory::currentPlace() const
{
    const std::optional<Destination> destination = m_workspace.destination();
    if (!destination)
        return std::nullopt;
    Place place { *destination, std::nullopt };
    const QSet<qint64> selected = m_workspace.selectedContactIds();
    // With none or several selected, no person is remembered.
    if (keepsPerson(*destination) && selected.size() == 1)
        place.contactId = *selected.cbegin();
    return place;
}

NavigationHistory::MoveKind NavigationHistory::recordMove(const std::optional<Destination> &old)
{
    const std::optional<Place> current = currentPlace();
    const std::optional<Destination> destination = m_workspace.destination();

    // Arrival at the travel's target: step() has already updated the stacks, so pushing here would
    // add the place twice.
    if (m_traveling && destination && *destination == m_traveling->destination) {
        m_traveling.reset();
        m_here = current;
        return MoveKind::travelled;
    }
    // A move to somewhere else cancels the pending travel and is judged on its own.
    m_traveling.reset();

    if (m_refining) {
        m_refining = false;
        m_here = current;
        return MoveKind::refined;
    }

    // Going from contacts to Keep Warm stacks contacts and drops the forward places. Without an
    // old place, or when it is unchanged, the stacks stay as they are.
    if (old && (!destination || *destination != *old)) {
        // The person comes from m_here because the live selection may already belong to the new
        // place.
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

void NavigationHistory::noteSelection()
{
    const std::optional<Destination> destination = m_workspace.destination();
    if (!destination || !m_here || m_here->destination != *destination)
        return;
    // currentPlace() has a value here, since the destination was checked above.
    m_here->contactId = currentPlace()->contactId;
}

void NavigationHistory::goBack()
{
    step(Direction::back);
}

void NavigationHistory::goForward()
{
    step(Direction::forward);
}

// With A and B on the back stack and C showing, going back leaves A there, puts C on the forward
// stack and travels to B.
void NavigationHistory::step(Direction direction)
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

void NavigationHistory::travel(const Place &place)
{
    const std::optional<Destination> destination = m_workspace.destination();
    if (destination && *destination == place.destination) {
        // The destination does not change, so no travel is announced and the current place is
        // updated directly.
        m_here = place;
    } else {
        // Set before the destination changes, so that recordMove() recognises the travel even if
        // it runs during that call.
        m_traveling = place;
        m_workspace.setDestination(place.destination);
    }
    // Same turn as the change of place, so the recording that follows already sees the person.
    if (keepsPerson(place.destination) && place.contactId)
        m_workspace.selectContact(place.contactId);
}

void NavigationHistory::followComposer(const QSet<QString> &recentKeys)
{
    const std::optional<Destination> destination = m_workspace.destination();
    if (!destination)
        return;
    if (!destination->is(Destination::Kind::share) && !destination->is(Destination::Kind::find))
        return;
    const Destination wanted = m_workspace.composer().findIsRecent(recentKeys)
        ? Destination::find(Composer::recentFindKey(m_workspace.share().content()))
        : Destination::share();
    // The flag is raised only when a move really follows; otherwise it would linger and make the
    // next ordinary move pass as a refinement.
    if (*destination != wanted) {
        m_refining = true;
        m_workspace.setDestination(wanted);
    }
}

void NavigationHistory::followSelection(const QSet<qint64> &pinnedPeople)
{
    const std::optional<Destination> destination = m_workspace.destination();
    if (!destination)
        return;
    const QSet<qint64> selected = m_workspace.selectedContactIds();
    if (destination->is(Destination::Kind::person)) {
        // On a person's place, selecting someone else, several people or nobody falls back to
        // contacts.
        if (selected != QSet<qint64> { destination->number() }) {
            m_refining = true;
            m_workspace.setDestination(Destination::contacts());
        }
        return;
    }
    if (destination->is(Destination::Kind::contacts) && selected.size() == 1) {
        const qint64 id = *selected.cbegin();
        // The reverse step: selecting one pinned person in contacts switches to that person's own
        // place without adding to the back stack.
        if (pinnedPeople.contains(id) && *destination != Destination::person(id)) {
            m_refining = true;
            m_workspace.setDestination(Destination::person(id));
        }
    }
}

#include "moc_navigationhistory.cpp"
