#pragma once

#include "people/schemehandlers.h"
#include "people/sendroute.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

class Clipboard;
class UrlOpener;

// Opens send routes on this computer. Only routes whose scheme some program here opens are
// offered; where one is left out, the send menu shows one sentence saying why. Every link goes
// through the URL opener, and only after SafeLink has passed it.
class RouteOpener
{
public:
    enum class Outcome {
        opened,
        // SafeLink refused the link; nothing was opened.
        refused,
        // No program here opens the link's scheme.
        noHandler,
        // The desktop could not open the link.
        failed,
    };

    RouteOpener(UrlOpener &opener, const SchemeHandlers &handlers);
    // The application's opener and shared handlers.
    RouteOpener();

    // The one question every page asks before it offers a link or a route: whether SafeLink passes
    // the link and an application on this computer opens its scheme (the shared handlers).
    static bool opensHere(const QUrl &url);
    // The routes that pass opensHere, in their order.
    static QList<SendRoute> offeredHere(const QList<SendRoute> &routes);

    // The routes that can open here, in their order.
    QList<SendRoute> offered(const QList<SendRoute> &routes) const;
    // One sentence for each route left out of offered(), in the routes' order.
    QStringList notes(const QList<SendRoute> &routes) const;
    // Why a channel's route is not offered here.
    static QString noHandlerNote(SendRoute::Channel channel);
    // The sentence a page shows for a link that did not open (any outcome but opened): no program
    // here opens its scheme, or the desktop could not open it.
    static QString notOpenedNote(const QUrl &url, Outcome outcome);

    // Opens the route's link. A copy-first route first puts the line on the clipboard as plain
    // text; nothing is copied when the link is refused or has no handler.
    Outcome send(const SendRoute &route, const QString &line, Clipboard &clipboard) const;
    // Opens a link: refused unless SafeLink passes it, noHandler unless its scheme opens here.
    Outcome open(const QUrl &url) const;

private:
    UrlOpener &m_opener;
    std::shared_ptr<const SchemeHandlers> m_shared;
    const SchemeHandlers &m_handlers;
};
