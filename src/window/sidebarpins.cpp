/*
 * Turns the stored pin text into the pins the sidebar can show. The text is decoded first, the ids
 * and names it mentions are then looked up among the contacts and projects, and the decoded list
 * is filtered against what was found. The filter walks the decoded list, so stored order carries
 * through, and the setting itself is only read.
 */
#include "window/sidebarpins.h"

#include <QSet>

namespace {

const QString settingKey = QStringLiteral("sidebar.pinned");

} // namespace

QList<Pin> pinnedItems(const Network &network)
{
    const auto stored = network.settings.constFind(settingKey);
    // An absent setting reaches the decoder as nullopt, which keeps it apart from one stored as
    // empty text.
    const std::optional<QString> text
        = stored == network.settings.cend() ? std::nullopt : std::optional(*stored);
    const QList<Pin> decoded = Pin::decodeList(text);
    // Only the people and circles the pins name are looked for: the window asks at every change
    // of place, and a set of everyone's ids and circles took milliseconds a call with many people.
    QSet<qint64> pinnedPeople;
    QSet<QString> pinnedCircles;
    for (const Pin &pin : decoded) {
        if (pin.kind() == Pin::Kind::person)
            pinnedPeople.insert(pin.id());
        else if (pin.kind() == Pin::Kind::circle)
            pinnedCircles.insert(pin.name());
    }
    QSet<qint64> people;
    QSet<QString> circles;
    // With project pins alone, or no pins, the walk over every contact is skipped.
    if (!pinnedPeople.isEmpty() || !pinnedCircles.isEmpty()) {
        for (const Contact &contact : network.contacts) {
            if (contact.id && pinnedPeople.contains(*contact.id))
                people.insert(*contact.id);
            for (const QString &circle : contact.circles) {
                if (pinnedCircles.contains(circle))
                    circles.insert(circle);
            }
        }
    }
    QSet<qint64> projects;
    for (const Project &project : network.projects) {
        // A project that is no longer active stays out of the set, so its pin is dropped below.
        if (project.id && project.status == Project::Status::active)
            projects.insert(*project.id);
    }
    QList<Pin> pins;
    for (const Pin &pin : decoded) {
        // Starts false, so a pin is kept only when the set for its own kind holds it.
        bool resolves = false;
        switch (pin.kind()) {
        case Pin::Kind::person:
            resolves = people.contains(pin.id());
            break;
        case Pin::Kind::circle:
            resolves = circles.contains(pin.name());
            break;
        case Pin::Kind::project:
            resolves = projects.contains(pin.id());
            break;
        }
        if (resolves)
            pins.append(pin);
    }
    return pins;
}
