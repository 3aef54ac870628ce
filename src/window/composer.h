#pragma once

#include "share/recentfinds.h"
#include "share/sharesession.h"
#include "window/destination.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class Workspace;

// The window's share composer and the work handed to it: texts and people to share with, finds
// opened from the recent finds, and the one unsent find set aside while another is open. Changes a
// user would miss are undoable. Main thread only.
class Composer : public QObject
{
    Q_OBJECT

public:
    explicit Composer(Workspace &workspace);

    ShareSession &share() const { return *m_share; }

    // The unsent find set aside while a recent one is open; notifies on every store.
    std::optional<ShareSession::Snapshot> draftFind() const { return m_draftFind; }
    void setDraftFind(const std::optional<ShareSession::Snapshot> &snapshot);

    // Goes to `place`; going to the composer while it shows a sent find starts a new one.
    void go(const Destination &place, const QSet<QString> &recentKeys);
    void newFind(const QSet<QString> &recentKeys, bool force);
    void shareText(const QString &text);
    void shareJustFor(std::optional<qint64> contactId);
    void shareLinkJustFor(const QUrl &link, std::optional<qint64> contactId);

    // The key under which a find is listed among the recent finds.
    static QString recentFindKey(const QString &text);
    bool findIsRecent(const QSet<QString> &recentKeys) const;
    void replaceFind(const QString &actionName, bool bringBack);
    // Empties the composer, or brings the set-aside find back when asked and there is one.
    void reset(bool bringBack);
    void changeUndoably(const QString &actionName, const std::function<void()> &change);
    void openFind(const RecentFind &find, const QSet<QString> &recentKeys);
    void loadFind(const RecentFind &find, const QSet<QString> &recentKeys);

Q_SIGNALS:
    void draftFindChanged();

private:
    Workspace &m_workspace;
    ShareSession *m_share;
    std::optional<ShareSession::Snapshot> m_draftFind;
};
