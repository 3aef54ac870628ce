#pragma once

// A real encrypted store in a temporary folder for the history tests, an undo stack the changes
// register on, a hand-driven timer for the delays, and a way to make the history's writes fail.

#include "store/network.h"
#include "store/store.h"
#include "support/encryptedstore.h"
#include "support/eventloop.h"
#include "ui/undo.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <QUndoStack>

#include <chrono>
#include <functional>
#include <memory>

// Delays that run only when the test says so.
class DrivenTimers
{
public:
    struct Pending
    {
        std::chrono::milliseconds at;
        QPointer<QObject> context;
        std::function<void()> action;
    };

    std::function<void(std::chrono::milliseconds, QObject *, std::function<void()>)> later()
    {
        return [this](std::chrono::milliseconds delay, QObject *context, std::function<void()> action) {
            pending.append(Pending { elapsed + delay, context, std::move(action) });
        };
    }

    // Moves time on, running every action that falls due, in the order they fall due.
    void advance(std::chrono::milliseconds by)
    {
        elapsed += by;
        for (;;) {
            int due = -1;
            for (int i = 0; i < pending.size(); ++i) {
                if (pending.at(i).at <= elapsed && (due < 0 || pending.at(i).at < pending.at(due).at))
                    due = i;
            }
            if (due < 0)
                return;
            const Pending next = pending.takeAt(due);
            if (next.context)
                next.action();
        }
    }

    std::chrono::milliseconds elapsed { 0 };
    QList<Pending> pending;
};

class HistoryFixture : public EncryptedStore
{
public:
    Contact add(const QString &first, const QString &last = {})
    {
        Contact contact;
        contact.firstName = first;
        contact.lastName = last;
        const qint64 id = await(store->addContact(contact));
        mustSettle([&] { return bool(store->network()->contact(id)); });
        return *store->network()->contact(id);
    }

    // Writes a touch directly and waits until the snapshot holds it.
    Interaction log(qint64 contactId, Interaction::Kind kind, const QString &note, const QDateTime &date,
        const QString &link = {}, const QString &source = {})
    {
        const qint64 id = await(store->write<qint64>([=](db::Connection &c) {
            return Store::insertInteraction(c, contactId, date, kind, note, link, source);
        }));
        mustSettle([&] { return bool(touch(id)); });
        return *touch(id);
    }

    void setOutcome(qint64 id, ShareOutcome::Source source, const QDateTime &date)
    {
        await(store->write<void>(
            [=](db::Connection &c) { Store::setReplied(c, id, std::nullopt, source, date); }));
        mustSettle([&] { return store->network()->outcomes.contains(id); });
    }

    std::optional<Interaction> touch(qint64 id) const
    {
        for (const QList<Interaction> &history : store->network()->historyByContact) {
            for (const Interaction &entry : history) {
                if (entry.id == id)
                    return entry;
            }
        }
        return std::nullopt;
    }

    QList<Interaction> historyOf(qint64 contactId) const
    {
        return store->network()->historyByContact.value(contactId);
    }

    std::optional<ShareOutcome> outcomeOf(qint64 id) const
    {
        const auto found = store->network()->outcomes.constFind(id);
        if (found == store->network()->outcomes.constEnd())
            return std::nullopt;
        return *found;
    }

    // As the shared settle(): the event loop runs until `done` holds.
    template <typename F> static bool settle(F done) { return ::settle(done); }

    // Lets the writes started so far commit and their follow-ups run.
    void drain()
    {
        for (int i = 0; i < 20; ++i) {
            await(store->write<int>([](db::Connection &) { return 0; }));
            QCoreApplication::processEvents();
        }
    }

    // From now on, every write to the history or the replies fails with SQLite's error.
    void breakWrites()
    {
        await(store->write<int>([](db::Connection &c) {
            for (const char *table : { "interaction", "shareOutcome" }) {
                for (const char *event : { "INSERT", "UPDATE", "DELETE" }) {
                    c.execute(QStringLiteral("CREATE TRIGGER \"refuse_%1_%2\" BEFORE %2 ON \"%1\" BEGIN "
                                             "SELECT RAISE(ABORT, 'The disk refused the change.'); END")
                                  .arg(QLatin1String(table), QLatin1String(event)));
                }
            }
            return 0;
        }));
    }

    void mendWrites()
    {
        await(store->write<int>([](db::Connection &c) {
            for (const char *table : { "interaction", "shareOutcome" }) {
                for (const char *event : { "INSERT", "UPDATE", "DELETE" })
                    c.execute(QStringLiteral("DROP TRIGGER \"refuse_%1_%2\"")
                                  .arg(QLatin1String(table), QLatin1String(event)));
            }
            return 0;
        }));
    }

    // Undo and redo run their writes after the current turn; this runs them to the end.
    void undoStep()
    {
        undo.undo();
        QCoreApplication::processEvents();
        drain();
    }
    void redoStep()
    {
        undo.redo();
        QCoreApplication::processEvents();
        drain();
    }

    std::function<void(const QString &, std::function<void()>, std::function<void()>)> registerUndo()
    {
        return [this](const QString &name, std::function<void()> redo, std::function<void()> undoIt) {
            pushTwoWayUndo(&undo, name, std::move(redo), std::move(undoIt));
        };
    }

    QUndoStack undo;
};
