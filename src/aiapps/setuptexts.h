#pragma once

#include <QString>

// The texts a user copies to set an AI app up by hand: a JSON entry, a command for Terminal, or the
// bare helper command.
namespace SetupTexts {

// {"mcpServers": {"velka": {"command": helper}}}, pretty, with "/" unescaped.
QString setupJSON(const QString &helper);
// The [mcp_servers.velka] table for the codex configuration file.
QString codexTable(const QString &helper);
// The path with each ' written '\'' so that, between single quotes, a shell reads it unchanged.
QString shellQuoted(const QString &path);
QString claudeCodeCommand(const QString &helper);
QString codexCommand(const QString &tool, const QString &helper);

} // namespace SetupTexts
