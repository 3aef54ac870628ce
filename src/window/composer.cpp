/*
 * Applies finds, texts, links and people to one ShareSession and then points the workspace at the
 * composer. The undoable changes take a snapshot first and push a single step whose two directions
 * restore whole snapshots. registerReplaceFind() covers the session alone, for incoming shares,
 * while changeUndoably() also covers the set-aside draft, for opening and replacing finds. Whether
 * a find counts as recent is decided by looking its key up in the set the caller passes in.
 */
#include "window/composer.h"

#include "ideas/textlines.h"
#include "ui/undo.h"
#include "window/workspace.h"

#include <QUndoStack>

#include <QPointer>

namespace {

// Registers "Replace Find" when the composer held something before the change.
void registerReplaceFind(ShareSession &session, const ShareSession::Snapshot &before, bool wasStarted)
{
    QUndoStack *stack = mainUndoStack();
    if (!wasStarted || !stack)
        return;
    // The caller has already made its change, so this is the state redo brings back.
    const ShareSession::Snapshot after = session.snapshot();
    // The step can stay on the stack after the session is gone; the weak pointer then turns it
    // into a no-op.
    QPointer<ShareSession> weak(&session);
    pushTwoWayUndo(
        stack, Composer::tr("Replace Find"),
        [weak, after]() {
            if (weak)
                weak->restore(after);
        },
        [weak, before]() {
            if (weak)
                weak->restore(before);
        });
}

} // namespace

Composer::Composer(Workspace &workspace)
    : QObject(&workspace)
    , m_workspace(workspace)
    , m_share(new ShareSession(this))
{ }

void Composer::setDraftFind(const std::optional<ShareSession::Snapshot> &snapshot)
{
    m_draftFind = snapshot;
    Q_EMIT draftFindChanged();
}

// --- Going places ----------------------------------------------------------------------------------

void Composer::go(const Destination &place, const QSet<QString> &recentKeys)
{
    if (!place.is(Destination::Kind::Share)) {
        m_workspace.setDestination(place);
        return;
    }
    // An unsent find is left in place and merely shown. A recent one gives way to the set-aside
    // draft, or to an empty composer when there is none.
    if (findIsRecent(recentKeys))
        replaceFind(tr("New Find"), true);
    m_workspace.setDestination(Destination::share());
    m_workspace.setListWantsFocus(true);
}

// Without `force`, a find that is not recent stays as it is. With it, a started find is cleared,
// and a draft already set aside stays there, because bringBack is true just for a recent find.
void Composer::newFind(const QSet<QString> &recentKeys, bool force)
{
    const bool recent = findIsRecent(recentKeys);
    if (recent || (force && m_share->isStarted()))
        replaceFind(tr("New Find"), recent);
    m_workspace.setDestination(Destination::share());
    m_workspace.setListWantsFocus(true);
}

void Composer::shareText(const QString &text)
{
    const ShareSession::Snapshot before = m_share->snapshot();
    // Read before setContent(), which could itself make the session count as started.
    const bool wasStarted = m_share->isStarted();
    m_share->setContent(text);
    registerReplaceFind(*m_share, before, wasStarted);
    m_workspace.setDestination(Destination::share());
}

void Composer::shareJustFor(std::optional<qint64> contactId)
{
    // Without a contact nothing happens at all: the composer keeps its find and the window stays
    // where it is.
    if (!contactId)
        return;
    const ShareSession::Snapshot before = m_share->snapshot();
    const bool wasStarted = m_share->isStarted();
    m_share->clear();
    m_share->setRecipient(contactId);
    registerReplaceFind(*m_share, before, wasStarted);
    m_workspace.setDestination(Destination::share());
    m_workspace.setListWantsFocus(true);
}

void Composer::shareLinkJustFor(const QUrl &link, std::optional<qint64> contactId)
{
    if (!contactId)
        return;
    const ShareSession::Snapshot before = m_share->snapshot();
    const bool wasStarted = m_share->isStarted();
    // Clearing comes first so that nothing of the earlier find remains beside the link. The
    // snapshot above spans all three calls, so one undo reverts them together.
    m_share->clear();
    m_share->setContent(link.toString(QUrl::FullyEncoded));
    m_share->setRecipient(contactId);
    registerReplaceFind(*m_share, before, wasStarted);
    m_workspace.setDestination(Destination::share());
}

// --- Composer finds --------------------------------------------------------------------------------

QString Composer::recentFindKey(const QString &text)
{
    return RecentFind::makeKey(text, firstLink(text).value_or(QString()));
}

bool Composer::findIsRecent(const QSet<QString> &recentKeys) const
{
    // A blank composer never counts as recent, whatever keys the set holds.
    if (m_share->isBlank())
        return false;
    return recentKeys.contains(recentFindKey(m_share->content()));
}

void Composer::reset(bool bringBack)
{
    if (bringBack && m_draftFind) {
        // Restore before dropping the draft: the snapshot is read from m_draftFind itself, which
        // the next call empties.
        m_share->restore(*m_draftFind);
        setDraftFind(std::nullopt);
    } else {
        m_share->clear();
    }
}

void Composer::replaceFind(const QString &actionName, bool bringBack)
{
    changeUndoably(actionName, [this, bringBack]() { reset(bringBack); });
}

void Composer::changeUndoably(const QString &actionName, const std::function<void()> &change)
{
    // Session and draft are captured together, since a change may move a find from one to the
    // other.
    const ShareSession::Snapshot before = m_share->snapshot();
    const std::optional<ShareSession::Snapshot> draftBefore = m_draftFind;
    const bool wasStarted = m_share->isStarted();
    change();
    // An empty composer with nothing set aside lost nothing visible: no undo step.
    if (!wasStarted && !draftBefore)
        return;
    // Without a stack the change still stands; it just cannot be undone.
    QUndoStack *stack = mainUndoStack();
    if (!stack)
        return;
    const ShareSession::Snapshot after = m_share->snapshot();
    const std::optional<ShareSession::Snapshot> draftAfter = m_draftFind;
    QPointer<Composer> weak(this);
    const auto restoreState
        = [weak](const ShareSession::Snapshot &snapshot, const std::optional<ShareSession::Snapshot> &draft) {
              if (!weak)
                  return;
              weak->share().restore(snapshot);
              weak->setDraftFind(draft);
          };
    pushTwoWayUndo(
        stack, actionName, [restoreState, after, draftAfter]() { restoreState(after, draftAfter); },
        [restoreState, before, draftBefore]() { restoreState(before, draftBefore); });
}

void Composer::openFind(const RecentFind &find, const QSet<QString> &recentKeys)
{
    // The find is already showing, so reloading it would reset the composer for nothing.
    if (!m_share->isBlank() && recentFindKey(m_share->content()) == find.key)
        return;
    changeUndoably(tr("Open Find"), [this, find, recentKeys]() { loadFind(find, recentKeys); });
}

void Composer::loadFind(const RecentFind &find, const QSet<QString> &recentKeys)
{
    // An unsent find would be lost: set it aside (only one is ever kept).
    if (m_share->isStarted() && !findIsRecent(recentKeys))
        setDraftFind(m_share->snapshot());
    // Must follow the snapshot above, or the draft would be empty. The find's people are then
    // marked as sent on a cleared session.
    m_share->clear();
    m_share->setContent(find.content);
    for (const qint64 id : find.people)
        m_share->markSent(id);
}

#include "moc_composer.cpp"
