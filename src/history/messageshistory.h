#pragma once

// Reads the Messages app's database, read-only, for dates and nothing else: when the user last
// exchanged a one-to-one message with each handle, when the user last sent one, and which one-to-one
// messages came in after a date. Message text is never selected. Every read opens its own read-only
// connection through the record layer and closes it before returning, so the file is never kept
// open. All reads are synchronous: callers run them off the GUI thread.

#include "history/messagesrow.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>
#include <variant>

namespace MessagesHistory {

// Why a read gave no rows; the sentence is what the user sees.
struct Failure
{
    enum class Kind { unreadable, noAccess, missing };
    Kind kind = Kind::unreadable;
    // For unreadable: the database's message, or "error " and the code.
    QString detail;

    QString sentence() const;

    // A failure of the database itself, by its primary result code: no permission to open the file
    // means no access, anything else an unreadable file.
    static Failure fromDatabase(int code, const QString &message);

    friend bool operator==(const Failure &, const Failure &) = default;
};

using Result = std::variant<QList<Row>, Failure>;

// The last message per handle in one-to-one chats.
QString lastMessageQuery();
// The same, counting only the messages the user sent.
const QString &lastSentQuery();
// The incoming one-to-one messages after a date (one argument: the date in nanoseconds).
QString incomingQuery();

// The Messages database of the current user: "Library/Messages/chat.db" in the home folder.
QString databasePath();
// Whether the database's folder can be listed; the file itself is not opened.
bool hasAccess(const QString &path = databasePath());

// A stored message date: up to 10^12 it counts seconds since 2001-01-01 00:00 UTC, above that
// nanoseconds.
QDateTime dateFromStored(qint64 stored);
// A date as the queries take it: nanoseconds since 2001-01-01 00:00 UTC.
qint64 storedFromDate(const QDateTime &date);

// Runs one query on the database at path and returns its (handle, date) rows, or the failure. Rows
// with a NULL handle or date are skipped. Errors that don't come from the database pass through.
Result read(const QString &path, const QString &sql, const QVariantList &arguments = {});

// The last message per one-to-one handle, or the failure; never throws.
Result lastMessages(const QString &path = databasePath());
// The incoming one-to-one messages after `since`; nothing when the read failed for any reason.
std::optional<QList<Row>> incoming(const QDateTime &since, const QString &path = databasePath());
// The last message the user sent per one-to-one handle; nothing when the read failed for any reason.
std::optional<QList<Row>> lastSent(const QString &path = databasePath());

} // namespace MessagesHistory
