/*
 * Decides which links and send routes can open on this computer, words the reason when one cannot,
 * and passes the rest to the URL opener. The static checks ask the shared scheme handlers, while
 * the other methods ask the handlers the object was built with. Sending runs in a fixed order:
 * link check, handler check, clipboard, then open(), which makes both checks again because it can
 * also be called directly.
 */
#include "people/routeopener.h"

#include "people/peoplelog.h"
#include "people/safelink.h"
#include "platform/clipboard.h"
#include "platform/urlopener.h"

#include <QCoreApplication>

namespace {

// The texts a person reads, translated under this name.
struct RouteOpenerTexts
{
    Q_DECLARE_TR_FUNCTIONS(RouteOpenerTexts)
};

} // namespace

// Both arguments are kept as references, so they must outlive this object; m_shared stays null
// here.
RouteOpener::RouteOpener(UrlOpener &opener, const SchemeHandlers &handlers)
    : m_opener(opener)
    , m_handlers(handlers)
{ }

// m_shared is declared before m_handlers and so is set first; swapping the two members would
// dereference an empty pointer. Holding it also keeps these handlers alive if setShared() replaces
// them later.
RouteOpener::RouteOpener()
    : m_opener(UrlOpener::shared())
    , m_shared(SchemeHandlers::shared())
    , m_handlers(*m_shared)
{ }

bool RouteOpener::opensHere(const QUrl &url)
{
    // The link check comes first, so no handler is looked up for a refused link. The shared
    // handlers are fetched on each call, so a replacement counts at once.
    return SafeLink::isOpenable(url) && SchemeHandlers::shared()->opens(url.scheme().toLower());
}

QList<SendRoute> RouteOpener::offeredHere(const QList<SendRoute> &routes)
{
    QList<SendRoute> kept;
    for (const SendRoute &route : routes) {
        if (opensHere(route.url))
            kept.append(route);
    }
    return kept;
}

QList<SendRoute> RouteOpener::offered(const QList<SendRoute> &routes) const
{
    QList<SendRoute> kept;
    for (const SendRoute &route : routes) {
        // Only the scheme is asked about here; SafeLink is applied when the route is sent.
        if (m_handlers.opens(route.url.scheme()))
            kept.append(route);
    }
    return kept;
}

QStringList RouteOpener::notes(const QList<SendRoute> &routes) const
{
    QStringList sentences;
    for (const SendRoute &route : routes) {
        if (!m_handlers.opens(route.url.scheme()))
            sentences.append(noHandlerNote(route.channel));
    }
    return sentences;
}

QString RouteOpener::noHandlerNote(SendRoute::Channel channel)
{
    if (channel == SendRoute::Channel::messages)
        return RouteOpenerTexts::tr("No app on this computer opens text messages.");
    if (channel == SendRoute::Channel::email)
        return RouteOpenerTexts::tr("No app on this computer opens e-mail links.");
    return RouteOpenerTexts::tr("No app on this computer opens %1 links.").arg(SendRoute::appName(channel));
}

QString RouteOpener::notOpenedNote(const QUrl &url, Outcome outcome)
{
    // Refused and failed links share this general sentence; only a missing handler gets one that
    // depends on the scheme.
    if (outcome != Outcome::noHandler)
        return RouteOpenerTexts::tr("The link didn’t open on this computer.");
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https") || scheme == QLatin1String("http"))
        return RouteOpenerTexts::tr("No browser on this computer opens web links.");
    if (scheme == QLatin1String("sms"))
        return noHandlerNote(SendRoute::Channel::messages);
    if (scheme == QLatin1String("mailto"))
        return noHandlerNote(SendRoute::Channel::email);
    return RouteOpenerTexts::tr("No app on this computer opens this link.");
}

RouteOpener::Outcome RouteOpener::send(
    const SendRoute &route, const QString &line, Clipboard &clipboard) const
{
    // Both checks stand before the clipboard write, so a link that is refused or has no handler
    // leaves the clipboard's content alone.
    if (!SafeLink::isOpenable(route.url)) {
        qCWarning(lcPeople) << "A send link was refused; its scheme is" << route.url.scheme();
        return Outcome::refused;
    }
    if (!m_handlers.opens(route.url.scheme()))
        return Outcome::noHandler;
    // Copied before opening, so the line is ready to paste once the other program appears. It
    // stays on the clipboard even if open() then reports a failure.
    if (route.copyFirst)
        clipboard.setText(line);
    return open(route.url);
}

RouteOpener::Outcome RouteOpener::open(const QUrl &url) const
{
    if (!SafeLink::isOpenable(url)) {
        // Only the scheme is logged, which keeps addresses and message texts out of the log.
        qCWarning(lcPeople) << "A link was refused; its scheme is" << url.scheme();
        return Outcome::refused;
    }
    if (!m_handlers.opens(url.scheme()))
        return Outcome::noHandler;
    if (!m_opener.open(url)) {
        qCWarning(lcPeople) << "The desktop could not open a" << url.scheme() << "link";
        return Outcome::failed;
    }
    return Outcome::opened;
}
