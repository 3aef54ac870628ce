#pragma once

#include <QString>

#include <optional>

// Who an AI app is, as the listener remembers it: the identity key its decisions are matched on, the
// name shown, the path of its program, and who signed it where that is known. The listener's own
// client record has the same four fields; the settings pane only carries these between the two.
struct AIAppClient
{
    QString key;
    QString name;
    QString path;
    std::optional<QString> signer;

    friend bool operator==(const AIAppClient &, const AIAppClient &) = default;
};
