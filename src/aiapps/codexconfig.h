#pragma once

#include "aiapps/configentry.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The one table of the codex configuration file that Velka reads and writes: [mcp_servers.<name>].
// Everything else in the file is kept byte for byte.
namespace CodexConfig {

// The "command" of the table [mcp_servers.<name>] (or [mcp_servers."<name>"]): single-quoted values
// as written, double-quoted ones with \" and \\ undone; any other value is unreadable. Text that is
// not UTF-8 reads as no entry, and so do lines ending in a carriage return, which never equal a
// header.
ConfigEntry entryCommand(const QByteArray &bytes, const QString &name);

// The text with the table of `name` (and its sub-tables) replaced by one holding only `command`, in
// the place of the old table or at the end. None when the file names the entry some other way (a
// dotted key, a key of [mcp_servers], an inline table), which a new table would clash with.
std::optional<QString> withEntry(const QString &text, const QString &name, const QString &command);

// The text without the table of `name` and its sub-tables; none as for withEntry.
std::optional<QString> withoutEntry(const QString &text, const QString &name);

} // namespace CodexConfig
