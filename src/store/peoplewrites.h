#pragma once

// The writes of people and circles, and of the sample network: each one
// write transaction on the writer, finished once it has committed. What a
// removal takes with it comes back, so it can be put back.

#include "store/contact.h"
#include "store/db/database.h"
#include "store/interaction.h"
#include "store/profilechange.h"
#include "store/shareoutcome.h"

#include <QFuture>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class PeopleWrites
{
public:
    // Everything removing one person deleted, so the removal can be undone.
    struct RemovedContact
    {
        Contact contact;
        QList<Interaction> history;
        QList<ShareOutcome> outcomes;
        QList<ProfileChange> jobChanges;
    };

    // A new stay-in-touch target; no clockFrom clears the touch clock.
    struct CadenceChange
    {
        qint64 id = 0;
        qint64 cadenceDays = 0;
        std::optional<QDateTime> clockFrom;
    };

    explicit PeopleWrites(std::shared_ptr<db::DatabaseWriter> writer);

    QFuture<void> updateContact(qint64 id, std::function<void(Contact &)> change) const;
    QFuture<void> saveContact(const Contact &contact) const;
    QFuture<qint64> addContact(const Contact &contact) const;
    QFuture<std::optional<RemovedContact>> removeContact(qint64 id) const;
    QFuture<QList<RemovedContact>> removeContacts(const QList<qint64> &ids) const;
    QFuture<void> putBackContacts(const QList<RemovedContact> &removed) const;
    QFuture<void> setCadence(const QList<CadenceChange> &changes) const;
    // The ids of the people who were in the circle.
    QFuture<QList<qint64>> deleteCircle(const QString &name) const;
    QFuture<void> joinCircle(const QString &name, const QSet<qint64> &ids) const;
    QFuture<void> leaveCircle(const QString &name, const QSet<qint64> &ids) const;
    static void joinCircle(db::Connection &connection, const QString &name, const QSet<qint64> &ids);
    static void leaveCircle(db::Connection &connection, const QString &name, const QSet<qint64> &ids);

    QFuture<void> loadSampleNetwork() const;
    QFuture<void> removeSampleNetwork() const;

private:
    std::shared_ptr<db::DatabaseWriter> m_writer;
};
