#pragma once

// The rows of people for a find, without their widgets, as the share page's list and the
// quick-capture panel both show them: each person with the line written for them, their send
// routes and their state (to send, waiting on a hand-off, sent), and what the user does with a
// row: select it, hover it, move the selection with the keyboard, send the line through another
// app, copy it, mark it as sent, say it has not gone out yet, or go back to the usual line. One
// notice shows at a time for four seconds, and once the find has settled for 0.7 s the drafter is
// asked for personal hooks of the people shown. The list and the panel say which people they show
// and who is current; everything else is the same for both. Main thread only.

#include "history/handoffs.h"
#include "ideas/draftbook.h"
#include "ideas/matchresult.h"
#include "people/sendroute.h"
#include "share/sharecontext.h"
#include "share/sharesend.h"
#include "share/sharesession.h"
#include "store/contact.h"

#include <QDateTime>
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
struct Network;
class UrlOpener;

class ShareRows : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds noticeLifetime { 4000 };
    static constexpr std::chrono::milliseconds draftingDelay { 700 };

    // A notice, at the row of `person`, or for the whole list without one.
    struct Notice
    {
        std::optional<qint64> person;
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

    // How the list and the panel differ.
    struct Manner
    {
        // The hand-off's source ("Share").
        QString source;
        // Whether a notice shows at the row it is about, rather than once for the whole list.
        bool noticesAtRows = true;
        ShareReach reach;
    };

    // Runs `action` after `delay` on the main thread unless `context` is gone by then.
    using Later = std::function<void(
        std::chrono::milliseconds delay, QObject *context, std::function<void()> action)>;

    // Replaceable parts; the shared ones by default.
    void setClipboard(Clipboard *clipboard) { m_clipboard = clipboard; }
    void setUrlOpener(UrlOpener *opener) { m_opener = opener; }
    void setLater(Later later) { m_later = std::move(later); }
    // The drafter of personal hooks; none drafts nothing. A hook it drafts shows at once.
    void setDraftBook(DraftBook *book);
    // The region of the user's locale, for local phone numbers; none without one.
    void setRegion(const std::optional<QString> &region) { m_region = region; }
    // The undo keys as this desktop writes them ("Ctrl+Z"), for "… undoes.".
    void setUndoKeys(const QString &keys) { m_undoKeys = keys; }

    ShareSession *session() const { return m_session; }
    std::optional<qint64> hovered() const { return m_hovered; }
    std::optional<Notice> notice() const { return m_notice; }
    std::optional<QString> noticeText() const;

    // The drafted message's subject: English, as the line it goes with.
    static QString subject() { return QStringLiteral("Thought of you"); } // untranslated: drafted
    static QString copiedNotice();
    // The find as the drafter reads it: its text, the link's title and whether it is blank.
    static DraftBook::Find draftFind(const ShareSession &session);

    // The row actions. A send without a route, or to someone without an id, copies the line.
    void send(const MatchResult &match, const std::optional<SendRoute> &route, const QString &line,
        const std::optional<QString> &hook);
    void copyLine(qint64 person, const QString &line, const std::optional<QString> &hook);
    void markAsSent(const MatchResult &match, const std::optional<QString> &hook);
    void notSentYet(qint64 person);
    void useUsualLine(qint64 person);
    // A click on a row, the pointer entering or leaving it, a keyboard move.
    virtual void select(qint64 person, const std::optional<QString> &hook);
    void hover(qint64 person, const std::optional<QString> &hook, bool entered);
    void moveSelection(int step);
    void showNotice(const QString &text, std::optional<qint64> person = std::nullopt);

Q_SIGNALS:
    // Something shown changed (the rows' own state; the session and the store tell their own).
    void changed();

protected:
    ShareRows(ShareSession *session, ShareContext context, Manner manner, QObject *parent);

    // The people the rows show, in order.
    virtual QList<MatchResult> shownPeople() const = 0;
    // Where the current person stands in `shown`; -1 when nowhere.
    virtual int currentPosition(const QList<MatchResult> &shown) const = 0;
    // A line is about to go out through `route`.
    virtual void sending(const SendRoute &) { }
    // What a send that opened says; none says nothing.
    virtual std::optional<QString> sentNotice(const SendRoute &route, const Contact &contact) const;
    // What marking a person as sent says.
    virtual QString loggedNotice(const Contact &contact) const;
    // The match text changed: the rows start over.
    virtual void findChanged() { }
    // The session changed; the base restarts the drafting when the match text moved.
    virtual void sessionChanged();

    const ShareContext &context() const { return m_context; }
    ShareContext &context() { return m_context; }
    QString undoKeys() const { return m_undoKeys; }
    const std::optional<QString> &region() const { return m_region; }
    Clipboard &clipboard() const;
    // Runs `action` after `delay` unless these rows are gone by then.
    void runLater(std::chrono::milliseconds delay, std::function<void()> action);

    // The hook the drafter offers for the person, with the built-in phrasings only.
    std::optional<QString> freshHook(const Contact &contact, const Network &network, bool builtIn) const;
    // The rows for the people shown, the hooks their lines use and who is selected.
    QList<Row> rowsFor(const QList<MatchResult> &shown, const QStringList &phrasings,
        const QHash<qint64, QString> &hooks, std::optional<qint64> selection) const;
    // person id → the hook the line uses, for the people shown.
    QHash<qint64, QString> hooksFor(const QList<MatchResult> &shown, const Network &network) const;
    void restartDrafting();

private:
    QPointer<ShareSession> m_session;
    ShareContext m_context;
    Manner m_manner;
    Clipboard *m_clipboard = nullptr;
    UrlOpener *m_opener = nullptr;
    QPointer<DraftBook> m_drafts;
    Later m_later;
    std::optional<QString> m_region;
    QString m_undoKeys = QStringLiteral("Ctrl+Z");

    std::optional<qint64> m_hovered;
    std::optional<Notice> m_notice;
    QString m_matchKey;
    quint64 m_drafting = 0;
};
