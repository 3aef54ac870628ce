#pragma once

// The writes of the touch history, replies to shared links, observed
// touches and idea marks: each one write transaction on the writer, finished
// once it has committed.

#include "store/contact.h"
#include "store/db/database.h"
#include "store/ideamark.h"
#include "store/interaction.h"
#include "store/observedtouch.h"
#include "store/shareoutcome.h"

#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class HistoryWrites
{
public:
    // A touch to log.
    struct Touch
    {
        qint64 contactId = 0;
        Interaction::Kind kind = Interaction::Kind::other;
        QString note;
    };

    // Given all people and the shared links of a window, the reply seen for
    // each touch id. Runs inside the write, on the writer's thread.
    using ReplyFinder = std::function<QHash<qint64, QDateTime>(
        const QList<Contact> &people, const QList<Interaction> &sharedLinks)>;
    // Given all people, the last date observed per person id. Runs inside the
    // write, on the writer's thread.
    using ObservationFinder = std::function<QHash<qint64, QDateTime>(const QList<Contact> &people)>;

    explicit HistoryWrites(std::shared_ptr<db::DatabaseWriter> writer);

    // Logs the touches now; with a key, also marks that idea (or clears its
    // mark when no state is given). The new touches' ids, in order.
    QFuture<QList<qint64>> logTouches(const QList<Touch> &touches, const std::optional<QString> &key,
        std::optional<IdeaMark::State> state) const;
    QFuture<void> unlogTouches(const QList<qint64> &ids, const std::optional<QString> &key,
        std::optional<IdeaMark::State> state) const;
    static qint64 insertInteraction(db::Connection &connection, qint64 contactId, const QDateTime &date,
        Interaction::Kind kind, const QString &note, const QString &link, const QString &source);
    QFuture<bool> deleteInteraction(qint64 id) const;
    QFuture<void> putBackInteraction(
        const Interaction &interaction, const std::optional<ShareOutcome> &outcome) const;
    QFuture<void> editNote(qint64 id, const QString &note) const;
    // Puts restore back when given; else records a reply from source at date,
    // or, with no source, leaves the touch without one.
    static void setReplied(db::Connection &connection, qint64 id, const std::optional<ShareOutcome> &restore,
        std::optional<ShareOutcome::Source> source, const QDateTime &date);
    // Replaces the replies found in messages to links shared since then; a
    // reply marked by hand stays. How many were stored.
    QFuture<int> refreshMessageReplies(const QDateTime &since, ReplyFinder finder) const;
    QFuture<int> clearMessageReplies() const;
    static int clearMessageReplies(db::Connection &connection);
    // Replaces every observed touch of source; how many were stored.
    QFuture<int> replaceObservedTouches(ObservedTouch::Source source, ObservationFinder finder) const;
    QFuture<void> markIdeas(const QStringList &keys, std::optional<IdeaMark::State> state) const;

private:
    std::shared_ptr<db::DatabaseWriter> m_writer;
};
