#pragma once

// Where feeds are found besides a typed address: the feeds an OPML list names, the feeds a web
// page announces in its link tags, and the conventional feed addresses of a site. None of these
// fetches anything or checks that a candidate serves a feed; the callers do, through the page
// fetcher. Pure functions; safe on any thread.

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>

namespace Feeds {

// Raw addresses read from one OPML list, at most.
inline constexpr qsizetype opmlOutlineLimit = 500;

// The https feed addresses of an OPML document's outlines, each once, in document order; empty for
// anything that is no OPML list. Entities are never expanded (see Feeds::parse).
QList<QUrl> opmlFeeds(const QByteArray &data);
// One outline's address: http or https, as https, when its text is not in `seen` (which then
// holds it).
std::optional<QUrl> opmlAddress(const QString &raw, QSet<QString> &seen);
// The https feeds a page announces in its alternate link tags of an RSS or Atom type, resolved
// against the page's address, each once, in page order.
QList<QUrl> feedLinks(const QString &html, const QUrl &base);
// The six conventional feed addresses on the page's host; empty unless the page is https.
QList<QUrl> fallbackFeedAddresses(const QUrl &page);

} // namespace Feeds
