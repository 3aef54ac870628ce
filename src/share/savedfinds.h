#pragma once

// Saving the find for later and taking a saved find out, each as one undoable step ("Save for
// Later", "Remove from Saved"). Saving a find already saved moves that saved find to the new date;
// undoing such a save puts the date back instead of deleting a row the save did not add. Main
// thread only; the writes finish later.

#include "share/sharecontext.h"
#include "store/savedfind.h"

#include <QFuture>
#include <QString>

#include <functional>
#include <optional>

struct FeedItem;
struct Network;
class Store;
class ShareSession;

class SavedFinds
{
public:
    // The saved find as written, and the row it moved when the find was saved before.
    struct Saved
    {
        SavedFind find;
        std::optional<SavedFind> before;
    };

    // Saves the session's find, trimmed; nothing for a find of only white space. `done` hears the
    // result (nothing when the write failed or nothing was saved).
    static void saveForLater(const ShareSession &session, const ShareContext &context,
        std::function<void(const std::optional<Saved> &)> done = {});
    // Saves a feed item for later as its title and link; saving it again moves its date. The caller
    // hears how the write went (no undo step: the item stays in its feed either way).
    static QFuture<SavedFind> saveFeedItem(Store &store, const FeedItem &item);
    // Takes the saved find out; nothing for one without an id. The undo step is registered
    // before the delete starts.
    static void remove(const SavedFind &find, const ShareContext &context);

    // The one key by which a find is recognised among saved and recent finds: the link key of the
    // link when there is one, else the first 120 characters of the text, lower-cased, with white
    // space collapsed.
    static QString keyOf(const QString &text, const QString &link);
    // The key of a stored saved find: by its link, or by the first link of its content.
    static QString keyOf(const SavedFind &find);
    // The key of the session's find, from its content trimmed as a save stores it.
    static QString keyOf(const ShareSession &session);
    // The saved find that is the session's find, or none.
    static std::optional<SavedFind> matching(const ShareSession &session, const Network &network);

    // The write of a save, in one transaction: the row moved or added, and the one it moved.
    static Saved save(db::Connection &connection, const QString &key, const QDateTime &time,
        const QString &content, const QString &link);
};
