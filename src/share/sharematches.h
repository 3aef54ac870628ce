#pragma once

// Who should get the find, without its widgets: the ranked people of a share session, at most
// twelve until the user asks for all, each with the line written for them, their send routes and
// their state (to send, waiting on a hand-off, sent), and what the user does with a row: send the
// line through another app, copy it, reword it, go back to the usual line, mark it as sent, or say
// it has not gone out yet. It keeps the highlighted person in the session, follows the keyboard
// moves the session passes on, shows one notice at a time for four seconds, and asks the drafter
// for personal hooks of the first twelve people once the find has settled for 0.7 s. The list view
// draws what state() gives. Main thread only.

#include "history/handoffs.h"
#include "ideas/draftbook.h"
#include "ideas/matchresult.h"
#include "people/sendroute.h"
#include "share/sharecontext.h"
#include "share/sharesession.h"
#include "store/contact.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

class Clipboard;
class UrlOpener;

class ShareMatches : public QObject
{
    Q_OBJECT

public:
    static constexpr int rowCap = 12;
    static constexpr int waitingShown = 3;
    static constexpr std::chrono::milliseconds noticeLifetime { 4000 };
    static constexpr std::chrono::milliseconds draftingDelay { 700 };

    struct Notice
    {
        qint64 id = 0;
        QString text;

        friend bool operator==(const Notice &, const Notice &) = default;
    };

    // One row as the list shows it.
    struct Row
    {
        MatchResult match;
        QString message;
        QList<SendRoute> routes;
        std::optional<QDateTime> lastTouch;
        bool isSelected = false;
        bool isHovered = false;
        bool isSent = false;
        std::optional<Handoffs::Handoff> waiting;
        bool canReword = false;
        std::optional<QString> notice;
        // A drafted hook is in the line; the row offers "Use the Usual Line".
        bool isPersonal = false;
        std::optional<QString> hook;

        std::optional<qint64> id() const { return match.contact.id; }
    };

    // Everything the list draws, worked out from the session and the store's snapshot.
    struct State
    {
        // Every ranked person; rows are the first twelve of them unless all are shown.
        QList<MatchResult> all;
        QList<Row> rows;
        QStringList phrasings;
        bool builtInPhrasings = false;
        // person id → the hook their line uses.
        QHash<qint64, QString> hooks;
        // The highlighted person: the session's selection when shown, else the first row.
        std::optional<qint64> selection;
        // This session's hand-offs of earlier finds that still wait, the first three.
        QList<Handoffs::Handoff> waitingElsewhere;
        // The header: how many rows, whether any row scored, and the first name of a find just
        // for one person.
        int count = 0;
        bool ranked = false;
        std::optional<QString> justFor;
        // "Show 8 More" or "Show Fewer"; none for twelve matches or fewer.
        std::optional<QString> showSwitch;
        // Everyone ranked was sent the find; the footer's two lines.
        bool everyoneCovered = false;
        QString coveredTitle;
        QString coveredDetail;
        // "Nobody fits this yet" and its description stand instead of the rows.
        bool isEmpty() const { return rows.isEmpty(); }
    };

    // Runs `action` after `delay` on the main thread unless `context` is gone by then.
    using Later = std::function<void(
        std::chrono::milliseconds delay, QObject *context, std::function<void()> action)>;

    ShareMatches(ShareSession *session, ShareContext context, QObject *parent = nullptr);

    // Replaceable parts; the shared ones by default.
    void setClipboard(Clipboard *clipboard) { m_clipboard = clipboard; }
    void setUrlOpener(UrlOpener *opener) { m_opener = opener; }
    void setLater(Later later) { m_later = std::move(later); }
    // The drafter of personal hooks; none drafts nothing.
    void setDraftBook(DraftBook *book);
    // The region of the user's locale, for local phone numbers; none without one.
    void setRegion(const std::optional<QString> &region) { m_region = region; }

    ShareSession *session() const { return m_session; }
    State state() const;

    static QString emptyTitle();
    // The find as the drafter reads it: its text, the link's title and whether it is blank.
    static DraftBook::Find draftFind(const ShareSession &session);
    static QString emptyDescription();
    static QString coveredTitle();
    static QString coveredDetail(int count);
    static QString subject() { return QStringLiteral("Thought of you"); }
    static QString copiedNotice() { return QStringLiteral("Copied."); }
    // "Logged. ⌘Z undoes." with the undo keys as this desktop writes them.
    QString loggedNotice() const
    {
        return QStringLiteral("Logged. ") + m_undoKeys + QStringLiteral(" undoes.");
    }
    void setUndoKeys(const QString &keys) { m_undoKeys = keys; }

    std::optional<qint64> hovered() const { return m_hovered; }
    std::optional<Notice> notice() const { return m_notice; }
    bool showAll() const { return m_showAll; }
    void setShowAll(bool on);
    void toggleShowAll() { setShowAll(!m_showAll); }
    bool listFocused() const { return m_listFocused; }
    void setListFocused(bool focused);

    // The row actions.
    void send(const MatchResult &match, const SendRoute &route, const QString &message,
        const std::optional<QString> &hook);
    void copyLine(qint64 person, const QString &message, const std::optional<QString> &hook);
    void rewordLine(qint64 person, const std::optional<QString> &hook);
    void useUsualLine(qint64 person);
    void markAsSent(const MatchResult &match, const std::optional<QString> &hook);
    void notSentYet(qint64 person);
    // A click on a row, the pointer entering or leaving it, a keyboard move.
    void select(qint64 person, const std::optional<QString> &hook);
    void hover(qint64 person, const std::optional<QString> &hook, bool entered);
    void moveSelection(int step);
    void showNotice(const QString &text, qint64 person);

Q_SIGNALS:
    // Something the list shows changed (its own state; the session and the store tell their own).
    void changed();
    // A write failed; its sentence.
    void writeFailed(const QString &sentence);

private:
    void sessionChanged();
    void restartDrafting();
    Row rowFor(const MatchResult &match, int position, const State &state) const;

    QPointer<ShareSession> m_session;
    ShareContext m_context;
    Clipboard *m_clipboard = nullptr;
    UrlOpener *m_opener = nullptr;
    DraftBook *m_drafts = nullptr;
    Later m_later;
    std::optional<QString> m_region;
    QString m_undoKeys = QStringLiteral("Ctrl+Z");

    std::optional<qint64> m_hovered;
    std::optional<Notice> m_notice;
    bool m_showAll = false;
    bool m_listFocused = false;

    // What the reactions compare against.
    int m_focusMatches = 0;
    int m_nudgeCount = 0;
    QString m_matchKey;
    quint64 m_drafting = 0;
};
