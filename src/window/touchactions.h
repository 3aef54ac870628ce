#pragma once

// Reaching out to a person going cold from outside the main window (the tray panel, a Keep Warm
// notification): the check-in line and the ways to send it, and the two records of a touch, "I
// reached out" and "already caught up". A record logs one touch, puts "Logged a touch for …" over
// the Keep Warm board and registers a one-way undo step that takes the touch back, all only once
// the touch is stored; a failed write logs its reason and shows the failure sentence through the
// window instead. Main thread only.

#include "people/sendroute.h"
#include "store/contact.h"
#include "store/interaction.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>
#include <utility>

class Handoffs;
class Store;
class Workspace;

namespace TouchActions {

// The subject of every check-in by e-mail.
QString checkInSubject();

// The check-in line for the person (the template chosen by index) and every route that can carry it,
// in the order the routes are always listed; no routes when the person cannot be reached.
std::pair<QList<SendRoute>, QString> checkInRoutes(const Contact &contact, qint64 templateIndex,
    const std::optional<QString> &region = SendRoute::localeRegion());
// The first of those routes that an application on this computer opens (RouteOpener::offeredHere),
// with the line; nothing when no route opens here.
std::optional<std::pair<SendRoute, QString>> checkInRoute(const Contact &contact, qint64 templateIndex,
    const std::optional<QString> &region = SendRoute::localeRegion());

// What a record logs and how its undo step is named.
struct Record
{
    QString undoName;
    Interaction::Kind kind = Interaction::Kind::other;
    QString note;
};
// A check-in that went out through the channel: "Reach Out to " and the first name as stored.
Record reachOutRecord(const Contact &contact, SendRoute::Channel channel);
// Caught up by other means: "Caught Up with " and the first name.
Record caughtUpRecord(const Contact &contact);
// The Keep Warm notice once the touch is stored; undoKeys is the undo shortcut as written here.
QString loggedNotice(const Contact &contact, const QString &undoKeys);

// The check-in went out through the route: logs the touch. Only the hand-off it went out from
// (`handoff`, when it was handed over as one) is settled, as sent; the person's other waiting lines
// stay. A person never stored is left alone.
void reachOut(const Contact &contact, const SendRoute &route, Store *store, Workspace *workspace,
    Handoffs *handoffs, const std::optional<QUuid> &handoff = std::nullopt);
// The user has been in touch by other means: logs the touch, after settling as not sent every
// waiting line that is for this person alone. A person never stored is left alone.
void markCaughtUp(const Contact &contact, Store *store, Workspace *workspace, Handoffs *handoffs);

} // namespace TouchActions
