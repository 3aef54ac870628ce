#pragma once

// The brief on one person that the share page shows while a find meant for them has no content
// yet: what they are into, what the user last heard from them, which projects they could help
// with, the user's notes and what was last shared with them, then how to go on. Worked out from
// the values it is given each time it is drawn. Pure.

#include "store/contact.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class ShareSession;
struct Ideas;
struct Network;

class RecipientPrompt
{
public:
    struct Line
    {
        QString label;
        QString text;
        // A short age shown before the text ("today", "3d ago").
        std::optional<QString> when;

        friend bool operator==(const Line &, const Line &) = default;
    };

    // The prompt shows for a find meant for one person that is still blank, when the person is in
    // the snapshot.
    static std::optional<Contact> recipient(const ShareSession &session, const Network &network);
    // The lines, each present only when its source has something; `ideas` may be absent.
    static QList<Line> lines(
        const Contact &contact, const Network &network, const Ideas *ideas, const QDateTime &now);
    static QString instruction(const Contact &contact);
};
