#pragma once

#include "aiapps/aiappclient.h"

#include <QList>
#include <QString>

#include <optional>

// One AI app (or command-line tool) on this computer that can start Velka's helper as an MCP server.
// Two targets are the same when their ids are.
struct AIAppTarget
{
    // Where the app keeps its MCP servers.
    struct Setup
    {
        enum class Kind {
            jsonFile, // a JSON file whose top-level object holds the servers under `key`
            commandLine, // the Claude Code tool at `file`; its servers live in ~/.claude.json
            codex, // the codex tool at `file`; its servers live in ~/.codex/config.toml
            codexFile, // ~/.codex/config.toml itself, at `file`, where no codex tool is installed
        };
        Kind kind = Kind::jsonFile;
        QString file;
        QString key;

        friend bool operator==(const Setup &, const Setup &) = default;
    };

    QString id;
    QString name;
    // The app's desktop entry; none for a command-line tool.
    std::optional<QString> app;
    Setup setup;
    // The identities under which the app (or each installed copy of the tool) will ask.
    QList<AIAppClient> identities;

    bool isApp() const { return app.has_value(); }
    // Who receives what the app reads: its maker's company, or none when it runs on this computer.
    std::optional<QString> dataRecipient() const;
    // What the app can read and where it goes, said before it is connected.
    QString privacyNote() const;

    friend bool operator==(const AIAppTarget &a, const AIAppTarget &b) { return a.id == b.id; }
};
