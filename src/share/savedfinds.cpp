#include "share/savedfinds.h"

#include "ideas/textlines.h"
#include "platform/clock.h"
#include "platform/whenfinished.h"
#include "share/sharelog.h"
#include "share/sharesession.h"
#include "store/failuresentence.h"
#include "store/network.h"
#include "store/savedfindwrites.h"
#include "store/store.h"
#include "store/table.h"
#include "store/whencommitted.h"

#include <QCoreApplication>

namespace {

// The texts a person reads, translated under this name.
struct SavedFindTexts
{
    Q_DECLARE_TR_FUNCTIONS(SavedFindTexts)
};

// Runs a write whose result nobody waits for, telling of a failure.
template <typename T> void quietly(QFuture<T> future, const ShareContext &context, const QString &what)
{
    whenFailed(future, context.store, &lcShare, what, context.failed);
}

QFuture<void> putBack(Store &store, const SavedFind &find)
{
    // A row moved by a save is put back where it stood; a removed one comes back with its id.
    return store.write<void>([find](db::Connection &connection) {
        SavedFind copy = find;
        if (Table<SavedFind>::fetchOne(connection, *find.id))
            Table<SavedFind>::update(connection, copy);
        else
            Table<SavedFind>::insert(connection, copy);
    });
}

} // namespace

SavedFinds::Saved SavedFinds::save(db::Connection &connection, const QString &key, const QDateTime &time,
    const QString &content, const QString &link)
{
    std::optional<SavedFind> before;
    for (const SavedFind &find : Table<SavedFind>::fetchAll(connection)) {
        if (Store::savedFindKey(find.content, find.link) == key) {
            before = find;
            break;
        }
    }
    return Saved { Store::saveFind(connection, key, time, content, link), before };
}

QFuture<SavedFind> SavedFinds::saveFeedItem(Store &store, const FeedItem &item)
{
    const QString content = item.shareText();
    const QString link = item.link;
    const QString key = Store::savedFindKey(content, link);
    const QDateTime now = Clock::now();
    return store.write<SavedFind>([key, now, content, link](db::Connection &connection) {
        return Store::saveFind(connection, key, now, content, link);
    });
}

void SavedFinds::saveForLater(const ShareSession &session, const ShareContext &context,
    std::function<void(const std::optional<Saved> &)> done)
{
    const QString text = session.content().trimmed();
    if (text.isEmpty() || !context.store) {
        if (done)
            done(std::nullopt);
        return;
    }
    const QString link = firstLink(text).value_or(QString());
    const QString key = keyOf(text, link);
    const QDateTime time = Clock::now();
    QFuture<Saved> write = context.store->write<Saved>([key, time, text, link](db::Connection &connection) {
        return save(connection, key, time, text, link);
    });
    // Whether it went or not, `done` hears of it: with what was saved, or nothing.
    const auto failed = [context, done](const QString &sentence) {
        if (context.failed)
            context.failed(sentence);
        if (done)
            done(std::nullopt);
    };
    const QString what = QStringLiteral("Saving a find for later"); // untranslated: logged
    whenCommitted(write, context.store, &lcShare, what, failed, [context, done](const Saved &saved) {
        if (saved.find.id && context.registerUndo) {
            const Saved result = saved;
            // Undo takes back only what the save did: the row it added, or the date it moved.
            context.registerUndo(
                SavedFindTexts::tr("Save for Later"),
                [context, result] {
                    if (context.store)
                        quietly(putBack(*context.store, result.find), context,
                            QStringLiteral("Saving a find again")); // untranslated: logged
                },
                [context, result] {
                    if (!context.store)
                        return;
                    if (result.before)
                        quietly(putBack(*context.store, *result.before), context,
                            QStringLiteral("Putting a saved find's date back")); // untranslated: logged
                    else
                        quietly(context.store->deleteSavedFind(*result.find.id), context,
                            QStringLiteral("Taking back a saved find")); // untranslated: logged
                },
                QString());
        }
        if (done)
            done(std::optional<Saved>(saved));
    });
}

void SavedFinds::remove(const SavedFind &find, const ShareContext &context)
{
    if (!find.id || !context.store)
        return;
    if (context.registerUndo) {
        context.registerUndo(
            SavedFindTexts::tr("Remove from Saved"),
            [context, find] {
                if (context.store)
                    quietly(context.store->deleteSavedFind(*find.id), context,
                        QStringLiteral("Removing a saved find")); // untranslated: logged
            },
            [context, find] {
                if (context.store)
                    quietly(putBack(*context.store, find), context,
                        QStringLiteral("Putting back a saved find")); // untranslated: logged
            },
            QString());
    }
    quietly(context.store->deleteSavedFind(*find.id), context,
        QStringLiteral("Removing a saved find")); // untranslated: logged
}

QString SavedFinds::keyOf(const QString &text, const QString &link)
{
    return SavedFindWrites::savedFindKey(text, link);
}

QString SavedFinds::keyOf(const SavedFind &find)
{
    return keyOf(find.content, find.link.isEmpty() ? firstLink(find.content).value_or(QString()) : find.link);
}

QString SavedFinds::keyOf(const ShareSession &session)
{
    // The same text a save stores: trimmed of white space and line breaks at both ends, so a find
    // typed with leading spaces is recognised as the copy saved from it.
    const QString text = session.content().trimmed();
    return keyOf(text, firstLink(text).value_or(QString()));
}

std::optional<SavedFind> SavedFinds::matching(const ShareSession &session, const Network &network)
{
    const QString key = keyOf(session);
    for (const SavedFind &saved : network.savedFinds) {
        if (keyOf(saved) == key)
            return saved;
    }
    return std::nullopt;
}
