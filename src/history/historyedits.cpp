/*
 * Turns each change to a history row into a store write, and into one undo step once that write
 * has gone through. Edits, reply toggles and deletions share a path: copy what both directions
 * need, start the write, then on completion either emit `failed` or hand a redo and an undo
 * closure to the registered callback. The closures carry the old and new values themselves, so
 * undo never has to read back what was overwritten.
 */
#include "history/historyedits.h"

#include "history/deleteloggedtouch.h"
#include "history/historylog.h"
#include "platform/clock.h"
#include "store/store.h"
#include "store/whencommitted.h"

HistoryEdits::HistoryEdits(Store *store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{ }

QString HistoryEdits::editNoteName()
{
    return tr("Edit Note");
}

QString HistoryEdits::markRepliedName()
{
    return tr("Mark as Replied");
}

QString HistoryEdits::notReplyName()
{
    return tr("Not a Reply");
}

QString HistoryEdits::deleteName(Interaction::Kind kind)
{
    return tr("Delete %1").arg(Interaction::label(kind));
}

void HistoryEdits::watch(QFuture<void> write, const QString &what)
{
    QPointer<HistoryEdits> self(this);
    // The store, while it lives, is the context instead of this object, so the callback may run
    // after this object is gone and has to test its guarded pointer.
    whenFailed(write, m_store ? static_cast<QObject *>(m_store.data()) : this, &lcHistory, what,
        [self](const QString &sentence) {
            if (self)
                Q_EMIT self->failed(sentence);
        });
}

bool HistoryEdits::editNote(const Interaction &entry, const QString &draft)
{
    if (!entry.id)
        return false;
    const qint64 id = *entry.id;
    const QString before = entry.note;
    const QString after = draft.trimmed();
    // With the note "Met", the draft " Met Ann " makes redo write "Met Ann" and undo write "Met".
    // The draft "Met " trims to the same note, so it ends here with no write and no undo step.
    if (after == before || !m_store)
        return true;
    QPointer<Store> store = m_store;
    QPointer<HistoryEdits> self(this);
    const auto failed = [self](const QString &sentence) { Q_EMIT self->failed(sentence); };
    // untranslated: logged
    whenCommitted(
        m_store->editNote(id, after), this, &lcHistory, QStringLiteral("Editing a note"), failed, [=] {
            // Tested after the commit because the callback is optional, and calling an empty
            // std::function throws.
            if (!self->m_registerUndo)
                return;
            self->m_registerUndo(
                editNoteName(),
                [self, store, id, after] {
                    if (self && store)
                        self->watch(store->editNote(id, after),
                            QStringLiteral("Editing a note again")); // untranslated: logged
                },
                [self, store, id, before] {
                    if (self && store)
                        self->watch(store->editNote(id, before),
                            QStringLiteral("Undoing a note edit")); // untranslated: logged
                });
        });
    return true;
}

void HistoryEdits::toggleReplied(const Interaction &entry, const std::optional<ShareOutcome> &outcome)
{
    if (!entry.id || !m_store)
        return;
    const qint64 id = *entry.id;
    // An outcome alone does not mean replied: one whose source is notReplied counts as unanswered.
    // No outcome or notReplied therefore leads to marked, and any other source leads to
    // notReplied.
    const bool replied = outcome && outcome->source != ShareOutcome::Source::notReplied;
    const ShareOutcome::Source next
        = replied ? ShareOutcome::Source::notReplied : ShareOutcome::Source::marked;
    const QString name = replied ? notReplyName() : markRepliedName();
    QPointer<Store> store = m_store;
    QPointer<HistoryEdits> self(this);
    // The clock is read on each call, so a redo passes the time of the redo, not of the first
    // toggle.
    const auto set = [store, id, next]() -> QFuture<void> {
        const QDateTime now = Clock::now();
        return store->write<void>([id, next, now](db::Connection &connection) {
            Store::setReplied(connection, id, std::nullopt, next, now);
        });
    };
    // Hands back the earlier outcome whole, or none if there was none. Toggling a second time
    // instead would turn a reply from another source into a marked one.
    const auto restore = [store, id, outcome]() -> QFuture<void> {
        return store->write<void>([id, outcome](db::Connection &connection) {
            Store::setReplied(connection, id, outcome, std::nullopt, QDateTime());
        });
    };
    const auto failed = [self](const QString &sentence) { Q_EMIT self->failed(sentence); };
    whenCommitted(set(), this, &lcHistory, name, failed, [=] {
        if (!self->m_registerUndo)
            return;
        self->m_registerUndo(
            name,
            [self, store, set, name] {
                if (self && store)
                    self->watch(set(), QStringLiteral("Redoing ") + name);
            },
            [self, store, restore, name] {
                if (self && store)
                    self->watch(restore(), QStringLiteral("Undoing ") + name);
            });
    });
}

void HistoryEdits::deleteEntry(const Interaction &entry, const std::optional<ShareOutcome> &outcome)
{
    if (!entry.id || !m_store)
        return;
    const qint64 id = *entry.id;
    const QString name = deleteName(entry.kind);
    QPointer<Store> store = m_store;
    QPointer<HistoryEdits> self(this);
    deleteLoggedTouch(*m_store, id, this, [=](const std::optional<QString> &failure) {
        if (failure) {
            Q_EMIT self->failed(*failure);
            return;
        }
        if (!self->m_registerUndo)
            return;
        // Redo can delete by the same id because undo puts back the copied entry, id included,
        // along with the outcome copied before the deletion.
        self->m_registerUndo(
            name,
            [self, store, id] {
                if (self && store)
                    deleteLoggedTouch(*store, id, self, [self](const std::optional<QString> &again) {
                        if (again)
                            Q_EMIT self->failed(*again);
                    });
            },
            [self, store, entry, outcome] {
                if (self && store)
                    self->watch(store->putBackInteraction(entry, outcome),
                        QStringLiteral("Putting a touch back")); // untranslated: logged
            });
    });
}

#include "moc_historyedits.cpp"
