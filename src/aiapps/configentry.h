#pragma once

#include <QString>

// What reading one named entry of an AI app's MCP configuration gives: the entry with its command,
// no such entry, or something there that can't be read.
struct ConfigEntry
{
    enum class Kind { found, absent, unreadable };

    Kind kind = Kind::absent;
    QString command;

    static ConfigEntry found(const QString &command) { return { Kind::found, command }; }
    static ConfigEntry absent() { return { Kind::absent, {} }; }
    static ConfigEntry unreadable() { return { Kind::unreadable, {} }; }

    friend bool operator==(const ConfigEntry &, const ConfigEntry &) = default;
};
