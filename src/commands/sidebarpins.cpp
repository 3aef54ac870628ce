/*
 * Works out which stored sidebar pins still point at something in the network: the ids and circle
 * names in use are gathered first, then the setting is decoded and pins without a match are left
 * out, in the decoded order. The setting itself is not rewritten, so a hidden pin comes back once
 * its target does.
 */
#include "commands/sidebarpins.h"

#include <QSet>

namespace {

const QString settingKey = QStringLiteral("sidebar.pinned");

} // namespace

QList<Pin> pinnedItems(const Network &network)
{
    QSet<QString> circles;
    QSet<qint64> people;
    for (const Contact &contact : network.contacts) {
        for (const QString &circle : contact.circles)
            circles.insert(circle);
        // A contact without an id matches no pin, though its circles still count.
        if (contact.id)
            people.insert(*contact.id);
    }
    QSet<qint64> projects;
    for (const Project &project : network.projects) {
        if (project.id && project.status == Project::Status::active)
            projects.insert(*project.id);
    }
    const auto stored = network.settings.constFind(settingKey);
    const std::optional<QString> text
        = stored == network.settings.cend() ? std::nullopt : std::optional(*stored);
    QList<Pin> pins;
    for (const Pin &pin : Pin::decodeList(text)) {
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
