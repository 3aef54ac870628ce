#pragma once

// The texts of feeds made fit to show: an HTML fragment as one line of plain text, a summary
// without a placeholder word or a leading copy of its title, and a text cut to a length. Pure
// functions; safe on any thread.

#include <QString>

namespace Feeds {

// The fragment without scripts, styles and tags, the common named entities and the numeric
// character references decoded, C1 controls mended, white space folded into single spaces and
// trimmed.
QString plainText(const QString &html);
// The summary to show: empty for a placeholder ("Read more"), and without a leading copy of the
// title and the separators after it.
QString tidySummary(const QString &summary, const QString &title);

// The fourteen named entities, then the numeric references (a reference that names no character
// is removed). Only what holds an "&" is changed.
QString decodeEntities(const QString &text);
// The C1 controls (U+0080 to U+009F) as the Windows-1252 characters they were written as, before
// a publisher's software decoded them as Latin-1: U+0092 is "’", U+0085 "…". The five code points
// Windows-1252 leaves unassigned stay as they are.
QString mendedC1(const QString &text);
// Bytes in Windows-1252, the encoding browsers read for text labelled ISO-8859-1 or US-ASCII.
QString fromWindows1252(const QByteArray &bytes);
// The text trimmed of spaces and tabs at both ends; line breaks stay.
QString trimSpaces(const QString &text);
// A text longer than `limit` characters: its first limit - 1, trimmed of spaces, and "…".
QString capped(const QString &text, qsizetype limit);

} // namespace Feeds
