#pragma once

// Recent finds: what the user passed on, is about to pass on, or set aside for later. Never
// stored: derived on demand from the network's shared-find history entries, the pending share
// hand-offs and the saved finds, merged by their find key, newest first.

#include "history/handoffs.h"
#include "store/network.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

struct RecentFind
{
    QString key;
    QString title;
    QString content;
    QString link;
    // Ids of the people the find went to, in the order first met.
    QList<qint64> people;
    // Their first names; a person without one adds nothing.
    QStringList names;
    // First names of the people whose shared entry got a reply, each once.
    QStringList replied;
    // Share hand-offs of this find still waiting on the user's Send.
    qint64 waiting = 0;
    QDateTime date;
    std::optional<qint64> savedId;

    QString id() const { return key; }

    // "Saved for later", "Sent to …", "… replied", "N waiting on your Send" and the age, joined
    // with " · "; reads the clock.
    QString statusLine() const;

    // The find key: the link key of the link (scheme and host lower-cased only), else the first
    // 120 characters of the text lower-cased with white space collapsed.
    static QString makeKey(const QString &text, const QString &link);
    // The text without web addresses, trimmed of spaces, dashes, colons and middle dots; else the
    // link's host and path; else the link; else "A find".
    static QString displayTitle(const QString &text, const QString &link);
    // The text with its web addresses removed and white space collapsed.
    static QString withoutLinks(const QString &text);
    // The content of a shared history entry: its text without links, then the link.
    static QString joinedContent(const QString &text, const QString &link);

    friend bool operator==(const RecentFind &, const RecentFind &) = default;
};

size_t qHash(const RecentFind &find, size_t seed = 0);

// Every recent find of the network and the pending hand-offs, newest first (equal dates by key).
QList<RecentFind> recentFinds(const Network &network, const QList<Handoffs::Handoff> &pending);
// The same for a snapshot the store published; the finds its history shared are read once.
QList<RecentFind> recentFinds(
    const std::shared_ptr<const Network> &network, const QList<Handoffs::Handoff> &pending);
