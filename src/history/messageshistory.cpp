/*
 * Builds its SQL texts from one shared list of lines and runs them through read(), which checks
 * the folder and the file, opens a connection and turns rows into handles and dates. Each query
 * names its columns "handle" and "last", because read() looks them up by those names. Foreseen
 * trouble comes back as a Failure inside Result, while exceptions other than db::DatabaseError
 * leave read() and are caught in lastMessages(), incoming() and lastSent(). Dates pass through
 * dateFromStored() on the way out and storedFromDate() on the way in, both counted from the same
 * reference date.
 */
#include "history/messageshistory.h"

#include "history/historylog.h"
#include "store/db/database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <dirent.h>
#include <exception>

namespace {

// The texts a person reads, translated under this name.
struct MessagesHistoryTexts
{
    Q_DECLARE_TR_FUNCTIONS(MessagesHistoryTexts)
};

} // namespace

namespace MessagesHistory {

namespace {

// Messages counts its dates from the start of 2001 (UTC).
const QDateTime &referenceDate()
{
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return reference;
}

// As seconds this limit lies over 31,000 years after the reference date, as nanoseconds less than
// 17 minutes after it, so dates in ordinary use fall clearly on one side.
constexpr qint64 largestSeconds = 1'000'000'000'000;
// lastSentQuery() and incomingQuery() write 45 out in their own text. Change it there too: a
// replace() that finds no match leaves the query unfiltered.
constexpr int oneToOneStyle = 45;

// Primary SQLite result codes that mean the file may not be opened.
constexpr int cantOpen = 14;
constexpr int notAuthorized = 23;

// The order of the lines is a contract with incomingQuery(): SELECT stays first, GROUP BY last,
// and WHERE directly before it.
QStringList lastMessageLines()
{
    // untranslated: SQL
    return {
        QStringLiteral("SELECT handle.id AS handle, MAX(message.date) AS last"),
        QStringLiteral("FROM message"),
        QStringLiteral("JOIN chat_message_join ON chat_message_join.message_id = message.ROWID"),
        QStringLiteral("JOIN chat ON chat.ROWID = chat_message_join.chat_id"),
        QStringLiteral("JOIN chat_handle_join ON chat_handle_join.chat_id = chat.ROWID"),
        QStringLiteral("JOIN handle ON handle.ROWID = chat_handle_join.handle_id"),
        QStringLiteral("WHERE chat.style = %1").arg(oneToOneStyle),
        QStringLiteral("GROUP BY handle.id"),
    };
}

QString folderOf(const QString &path)
{
    return QFileInfo(path).absolutePath();
}

// Opening the folder asks the system itself for permission instead of interpreting mode bits. A
// folder that does not exist fails the same way, so read() reports it as noAccess, not as missing.
bool canList(const QString &folder)
{
    DIR *directory = ::opendir(QFile::encodeName(folder).constData());
    if (!directory)
        return false;
    ::closedir(directory);
    return true;
}

} // namespace

QString Failure::sentence() const
{
    switch (kind) {
    case Kind::unreadable:
        return MessagesHistoryTexts::tr(
            "Velka couldn’t read the Messages history — its format may have changed (%1).")
            .arg(detail);
    case Kind::noAccess:
        // Linux has no single permission for this: the folder itself must be readable.
        return MessagesHistoryTexts::tr(
            "Velka needs read access to the Messages folder to see when you last texted people.");
    case Kind::missing:
        return MessagesHistoryTexts::tr("There’s no Messages history on this computer.");
    }
    // Reached only by a value outside the enum, since each kind returns from its own case.
    return QString();
}

Failure Failure::fromDatabase(int code, const QString &message)
{
    // SQLite keeps the primary code in the low eight bits of an extended one: 270 & 0xff is 14,
    // which counts as no access.
    const int primary = code & 0xff;
    if (primary == cantOpen || primary == notAuthorized)
        return { Kind::noAccess, QString() };
    // Without a message the code stands in for it: 266 becomes the detail "error 10".
    return { Kind::unreadable,
        message.isEmpty() ? MessagesHistoryTexts::tr("error %1").arg(primary) : message };
}

QString lastMessageQuery()
{
    return lastMessageLines().join(u'\n');
}

// The added condition filters before the grouping, so MAX sees sent messages only, and a handle
// the user never wrote to has no row at all.
const QString &lastSentQuery()
{
    // Made once; a function-local static is safe to reach from several threads.
    // untranslated: SQL
    static const QString query = lastMessageQuery().replace(QStringLiteral("WHERE chat.style = 45"),
        QStringLiteral("WHERE chat.style = 45 AND message.is_from_me = 1"));
    return query;
}

QString incomingQuery()
{
    QStringList lines = lastMessageLines();
    // Without GROUP BY there is one row per message, so a handle may come up many times. Its
    // removal also makes WHERE the last line, the one overwritten below.
    lines.removeLast();
    lines.first() = QStringLiteral("SELECT handle.id AS handle, message.date AS last");
    lines.last() = QStringLiteral(
        "WHERE chat.style = 45 AND message.is_from_me = 0 AND message.date > ?"); // untranslated: SQL
    return lines.join(u'\n');
}

QString databasePath()
{
    return QDir::homePath() + QStringLiteral("/Library/Messages/chat.db");
}

bool hasAccess(const QString &path)
{
    return canList(folderOf(path));
}

QDateTime dateFromStored(qint64 stored)
{
    // The limit itself still counts as seconds, and so do zero and negative values. Both 86'400
    // and 86'400'000'000'000 give 2001-01-02 00:00 UTC, the first as seconds and the second as
    // nanoseconds.
    if (stored <= largestSeconds)
        return referenceDate().addMSecs(stored * 1000);
    // Nanoseconds, kept to the millisecond (the finest a QDateTime holds).
    return referenceDate().addMSecs(stored / 1'000'000);
}

qint64 storedFromDate(const QDateTime &date)
{
    // msecsTo() compares instants, so the time zone of the date makes no difference. 2001-01-02
    // 00:00 UTC is 86'400'000 ms away and gives 86'400'000'000'000.
    return referenceDate().msecsTo(date) * 1'000'000;
}

Result read(const QString &path, const QString &sql, const QVariantList &arguments)
{
    // The folder comes first because exists() can also be false where access is denied, and the
    // user would then be told that there is no history.
    if (!canList(folderOf(path)))
        return Failure { Failure::Kind::noAccess, QString() };
    if (!QFileInfo::exists(path))
        return Failure { Failure::Kind::missing, QString() };

    try {
        db::Configuration config;
        config.readOnly = true;
        config.label = QStringLiteral("Velka.messages");
        // A locked file fails at once: nothing is retried here, the callers read again later.
        config.busyTimeoutMilliseconds = 0;
        const auto queue = db::DatabaseQueue::open(path, config);
        QList<Row> rows;
        queue->read<void>([&](db::Connection &connection) {
            connection.forEachRow(sql, arguments, [&rows](const db::Row &row) {
                if (!row.hasColumn(u"handle") || !row.hasColumn(u"last"))
                    return;
                const QVariant handle = row.value(u"handle");
                const QVariant last = row.value(u"last");
                // The types are checked before converting, because toLongLong() turns a value it
                // can't convert into 0, which would pass for a real date at the start of 2001.
                if (handle.metaType().id() != QMetaType::QString
                    || last.metaType().id() != QMetaType::LongLong)
                    return;
                rows.append(Row { handle.toString(), dateFromStored(last.toLongLong()) });
            });
        });
        // Has a try of its own: an exception from close() would otherwise reach the outer catch or
        // leave read(), and the rows would be lost.
        try {
            queue->close();
        } catch (const std::exception &) {
            // A failure to close changes nothing that was read.
        }
        return rows;
    } catch (const db::DatabaseError &error) {
        return Failure::fromDatabase(error.code(), error.message());
    }
}

Result lastMessages(const QString &path)
{
    // A Failure from read() is logged and passed on as it is; a std::exception that read() lets
    // through is logged and turned into an unreadable Failure carrying its text.
    try {
        Result result = read(path, lastMessageQuery());
        if (const auto *failure = std::get_if<Failure>(&result))
            qCWarning(lcHistory) << "The Messages history could not be read:" << failure->sentence();
        return result;
    } catch (const std::exception &error) {
        qCWarning(lcHistory) << "The Messages history could not be read:" << error.what();
        return Failure { Failure::Kind::unreadable, QString::fromUtf8(error.what()) };
    }
}

std::optional<QList<Row>> incoming(const QDateTime &since, const QString &path)
{
    try {
        // The date fills the query's single "?". The comparison there is strict, so a message
        // stamped exactly at that value is left out.
        Result result = read(path, incomingQuery(), { QVariant::fromValue<qint64>(storedFromDate(since)) });
        if (auto *rows = std::get_if<QList<Row>>(&result))
            return std::move(*rows);
        qCWarning(lcHistory) << "Incoming messages could not be read:"
                             << std::get<Failure>(result).sentence();
    } catch (const std::exception &error) {
        qCWarning(lcHistory) << "Incoming messages could not be read:" << error.what();
    }
    return std::nullopt;
}

// An empty list means that the read worked and found no sent message; nullopt means that it
// failed.
std::optional<QList<Row>> lastSent(const QString &path)
{
    try {
        Result result = read(path, lastSentQuery());
        if (auto *rows = std::get_if<QList<Row>>(&result))
            return std::move(*rows);
    } catch (const std::exception &error) {
        qCWarning(lcHistory) << "Sent messages could not be read:" << error.what();
    }
    return std::nullopt;
}

} // namespace MessagesHistory
