#pragma once

// The writes of saved finds: each one write transaction on the writer,
// finished once it has committed.

#include "store/db/database.h"
#include "store/savedfind.h"

#include <QDateTime>
#include <QFuture>
#include <QString>

#include <memory>

class SavedFindWrites
{
public:
    explicit SavedFindWrites(std::shared_ptr<db::DatabaseWriter> writer);

    // Saves the find, or moves the one saved before under the same key to time.
    static SavedFind saveFind(db::Connection &connection, const QString &key, const QDateTime &time,
        const QString &content, const QString &link);
    // The key by which a find saved again is recognised.
    static QString savedFindKey(const QString &content, const QString &link);
    QFuture<bool> deleteSavedFind(qint64 id) const;
    QFuture<void> putBackSavedFind(const SavedFind &find) const;

private:
    std::shared_ptr<db::DatabaseWriter> m_writer;
};
