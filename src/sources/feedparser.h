#pragma once

// Reading a feed document (RSS 2.0, RSS 1.0 and Atom) into its title, its site's address and its
// entries, every link absolute https in canonical form and every text plain and capped. The
// document is read as a stream of events with QXmlStreamReader: external entities are never
// fetched, and a document that declares entities of its own is not read past its DTD, so no
// entity is ever expanded. HTML's named entities, which feeds use without declaring them, read
// as the one character each names. An Atom entry's source (the feed an aggregator took it from)
// never describes the entry, and Atom text of type xhtml is read as the HTML of its div. Pure
// functions; each call has its own reader, so any thread may call.

#include "store/parsedfeed.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>

namespace Feeds {

using Parsed = ParsedFeed;
using Entry = ParsedFeed::Entry;

// Caps of a parse.
inline constexpr qsizetype entryLimit = 200;
inline constexpr qsizetype elementTextLimit = 20000;
inline constexpr qsizetype feedTitleLimit = 120;
inline constexpr qsizetype entryTitleLimit = 200;
inline constexpr qsizetype summaryLimit = 400;
inline constexpr qsizetype guidLimit = 500;

// The feed, or nothing when the bytes are not one (another root element, or malformed before its
// first complete entry). `base` resolves relative links: the address the document came from.
std::optional<Parsed> parse(const QByteArray &data, const QUrl &base = {});
// The date a feed's date text stands for: ISO 8601 first, then the fixed patterns of RSS and its
// kin; nothing when none reads it.
std::optional<QDateTime> parseDate(const QString &text);
// The canonical absolute https address of a link text, resolved against base; nothing for an
// empty text, another scheme (javascript:, mailto:, ftp:) or an address without a host.
std::optional<QString> resolveLink(const QString &text, const QUrl &base);
// A raw entry cleaned and capped, or nothing when it has no usable link.
std::optional<Entry> finishEntry(const Entry &entry, const QUrl &base);

} // namespace Feeds
