#pragma once

// Messages histories for the tests: a plain SQLite file with the five tables the reader relies on,
// filled from the fixture script or row by row.

#include "history/messageshistory.h"
#include "store/db/database.h"

#include <QDateTime>
#include <QFile>
#include <QString>

#include <memory>

class ChatDatabase
{
public:
    // Makes the file with the tables (and the fixture's rows when `withFixture`).
    explicit ChatDatabase(const QString &path, bool withFixture = false)
    {
        m_queue = db::DatabaseQueue::open(path, db::Configuration());
        execute(script(QStringLiteral("schema.sql")));
        if (withFixture)
            execute(script(QStringLiteral("chat.sql")));
    }

    static QString script(const QString &name)
    {
        QFile file(QStringLiteral(VELKA_FIXTURES "/messages/") + name);
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromUtf8(file.readAll());
    }

    void execute(const QString &sql, const db::Arguments &args = {})
    {
        m_queue->writeWithoutTransaction([&](db::Connection &c) { c.execute(sql, args); });
    }

    // One message in a one-to-one chat of its own with the handle (or a group chat when style is
    // not 45); the date is stored in nanoseconds.
    void addMessage(const QString &handle, const QDateTime &date, bool fromMe, int style = 45)
    {
        m_queue->writeWithoutTransaction([&](db::Connection &c) {
            c.execute(QStringLiteral("INSERT INTO handle (id) VALUES (?1)"), { handle });
            const qint64 handleId = c.lastInsertRowId();
            c.execute(QStringLiteral("INSERT INTO chat (style) VALUES (?1)"), { qint64(style) });
            const qint64 chatId = c.lastInsertRowId();
            c.execute(QStringLiteral("INSERT INTO chat_handle_join (chat_id, handle_id) VALUES (?1, ?2)"),
                { chatId, handleId });
            c.execute(QStringLiteral("INSERT INTO message (date, is_from_me) VALUES (?1, ?2)"),
                { MessagesHistory::storedFromDate(date), qint64(fromMe ? 1 : 0) });
            c.execute(QStringLiteral("INSERT INTO chat_message_join (chat_id, message_id) VALUES (?1, ?2)"),
                { chatId, c.lastInsertRowId() });
        });
    }

    db::DatabaseQueue &queue() { return *m_queue; }
    void close() { m_queue->close(); }

private:
    std::shared_ptr<db::DatabaseQueue> m_queue;
};
