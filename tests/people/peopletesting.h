#pragma once

// A real encrypted store in a temporary folder for the people tests, with an undo stack that the
// operations register on, and a way to make the next writes fail.

#include "people/peopleselection.h"
#include "store/network.h"
#include "store/store.h"
#include "support/encryptedstore.h"
#include "support/eventloop.h"
#include "ui/undo.h"

#include <QCoreApplication>
#include <QTest>
#include <QUndoStack>

#include <memory>

class StoreFixture : public EncryptedStore
{
public:
    Contact add(const QString &first, const QString &last = {}, const QStringList &circles = {})
    {
        Contact contact;
        contact.firstName = first;
        contact.lastName = last;
        contact.circles = circles;
        const qint64 id = await(store->addContact(contact));
        mustSettle([&] { return bool(store->network()->contact(id)); });
        return *store->network()->contact(id);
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

    // From now on, every write that touches a person (or a mark) fails with SQLite's error.
    void breakWrites()
    {
        await(store->write<int>([](db::Connection &c) {
            for (const char *event : { "INSERT", "UPDATE", "DELETE" }) {
                c.execute(
                    QStringLiteral("CREATE TRIGGER \"refuse_contact_%1\" BEFORE %1 ON \"contact\" BEGIN "
                                   "SELECT RAISE(ABORT, 'The disk refused the change.'); END")
                        .arg(QLatin1String(event)));
                c.execute(QStringLiteral("CREATE TRIGGER \"refuse_mark_%1\" BEFORE %1 ON \"ideaMark\" BEGIN "
                                         "SELECT RAISE(ABORT, 'The disk refused the change.'); END")
                              .arg(QLatin1String(event)));
            }
            return 0;
        }));
    }

    QUndoStack undo;
    QStringList failures;
    QStringList notices;

    PeopleSelection::Context context()
    {
        PeopleSelection::Context c;
        c.store = store.get();
        c.registerUndo
            = [this](const QString &name, std::function<void()> redo, std::function<void()> undoIt) {
                  pushTwoWayUndo(&undo, name, std::move(redo), std::move(undoIt));
              };
        c.failed = [this](const QString &sentence) { failures.append(sentence); };
        c.done = [this](const QString &sentence) { notices.append(sentence); };
        c.undoKey = QStringLiteral("Ctrl+Z");
        return c;
    }
};
