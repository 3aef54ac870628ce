#pragma once

// The share in progress: the find being passed on (a link, text around a link or a short
// description), the options that narrow who gets it, and what already happened within this find
// (the send ledger: who was marked sent, which hook a line keeps, how far a phrasing was reworded;
// the frozen order and the lock). One object per owner, on the main thread; nothing of it is stored.

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "history/handoffs.h"
#include "ideas/matchresult.h"
#include "share/sendledger.h"
#include "share/shareranking.h"

struct Network;
class RankIndex;

class ShareSession : public QObject
{
    Q_OBJECT

public:
    enum class Kind { share, notes };

    struct LinkTitle
    {
        QString url;
        QString title;
        QString summary;

        friend bool operator==(const LinkTitle &, const LinkTitle &) = default;
    };

    struct Nudge
    {
        int step = 0;
        int count = 0;

        friend bool operator==(const Nudge &, const Nudge &) = default;
    };

    using Frozen = ShareRanking::Frozen;

    // The find as it was at its first send or mark.
    struct Lock
    {
        QString find;
        QString text;
        QString content;

        friend bool operator==(const Lock &, const Lock &) = default;
    };

    using Holds = SendLedger::Holds;

    // A copy of the find for undo; it leaves out the celebration, the requests and the frozen order.
    struct Snapshot
    {
        QString content;
        QString comment;
        std::optional<Kind> chosenKind;
        QStringList selectedTags;
        std::optional<QString> circle;
        std::optional<LinkTitle> linkTitle;
        std::optional<qint64> selectedId;
        std::optional<qint64> recipient;
        SendLedger ledger;
        std::optional<Lock> locked;
    };

    explicit ShareSession(QObject *parent = nullptr);

    // Never shared by two sessions of one run, so hand-offs can name the session they belong to.
    quint64 identity() const { return m_identity; }

    // Whether a text reads as notes about people rather than a find; the note reader installs
    // its rule at start. Without one, every find is a share.
    static void setNotesTest(std::function<bool(const QString &)> test);

    QString content() const { return m_content; }
    void setContent(const QString &content);
    std::optional<Kind> chosenKind() const { return m_chosenKind; }
    void setChosenKind(const std::optional<Kind> &kind);
    QString comment() const { return m_comment; }
    void setComment(const QString &comment);
    QStringList selectedTags() const { return m_selectedTags; }
    void setSelectedTags(const QStringList &tags);
    std::optional<QString> circle() const { return m_circle; }
    void setCircle(const std::optional<QString> &circle);
    std::optional<LinkTitle> linkTitle() const { return m_linkTitle; }
    void setLinkTitle(const std::optional<LinkTitle> &title);
    std::optional<qint64> selectedId() const { return m_selectedID; }
    void setSelectedId(const std::optional<qint64> &id);
    std::optional<qint64> recipient() const { return m_recipient; }
    void setRecipient(const std::optional<qint64> &id);
    bool celebrate() const { return m_celebrate; }
    void setCelebrate(bool on);
    int focusMatches() const { return m_focusMatches; }
    void setFocusMatches(int count);
    Nudge nudge() const { return m_nudge; }
    void setNudge(const Nudge &nudge);

    // The sends of this session's finds (SendLedger), whichever find they belong to.
    const SendLedger &ledger() const { return m_ledger; }
    // The ledger's maps read under the current find key.
    QSet<qint64> sent() const;
    Holds holds() const;
    QHash<qint64, int> shifts() const;
    // The ledger's writes under the current find key, told to observers.
    void writeSent(const std::function<void(QSet<qint64> &)> &change);
    void writeHolds(const std::function<void(Holds &)> &change);
    void writeShifts(const std::function<void(QHash<qint64, int> &)> &change);

    // Marks the person sent in the current find, locks the find and keeps the hook the line used.
    void markSent(qint64 id, const std::optional<QString> &hook = std::nullopt);
    // Takes a mark back, whatever find it was made in.
    void unmarkSent(qint64 id);
    // Keeps the hook for the person unless this find already holds an entry for them.
    void holdHook(qint64 id, const std::optional<QString> &hook);
    // The person's line keeps no hook from now on in this find.
    void dropHook(qint64 id);

    std::optional<Frozen> frozen() const { return m_frozen; }
    // Silent: the frozen order is bookkeeping of the ranking, not something views show.
    void setFrozen(const std::optional<Frozen> &frozen) { m_frozen = frozen; }
    std::optional<Lock> locked() const { return m_locked; }

    // Empties the find; marks, holds, shifts, the frozen order and the lock stay.
    void clear();
    bool isBlank() const;
    bool isStarted() const;
    Kind kind() const;

    // The identity of the find: the link key of its first link, else its words lower-cased with
    // white space collapsed.
    QString findKey() const;
    // The normal form of a link, the same key the store gives a saved find (LinkForms::findKey).
    static QString linkKey(const QString &link);
    QString findTitle() const;
    QString matchText() const;
    QString matchSummary() const;
    // What the people are ranked for: the match text, and for a link whose page gave no title
    // (the preview failed, or has not come) the words of its address and the user's comment,
    // which then are all that says what the find is about.
    QString rankText() const;

    void lockFind();
    QString lockedText() const;
    bool lockedUnchanged() const;

    Snapshot snapshot() const;
    void restore(const Snapshot &snapshot);

    // --- Ranking (ShareRanking) ----------------------------------------------------------------

    // Everything the ranking depends on: the rank text, the tags, the circle and the recipient.
    QString matchKey() const;
    // The people for the find, in the order the list shows them; the first ranking of a find is
    // frozen in the session (see ShareRanking::matches).
    QList<MatchResult> matches(const Network &network, const RankIndex *index = nullptr);
    // The same order with the records and reasons of its first `shown` people only.
    ShareRanking::Ranking ranking(const Network &network, const RankIndex *index, qsizetype shown);
    // The hook the person's line uses in this find: the held one when there is an entry, else the
    // fresh one.
    std::optional<QString> hook(qint64 id, const std::optional<QString> &fresh) const;

    // --- Hand-offs of this find -----------------------------------------------------------------

    // The hand-off of this find waiting for the person, or none.
    std::optional<Handoffs::Handoff> handoff(std::optional<qint64> id, const Handoffs &handoffs) const;
    // This session's pending hand-offs of the current find (true) or of other finds (false).
    QList<Handoffs::Handoff> handoffs(bool current, const Handoffs &handoffs) const;

Q_SIGNALS:
    // Any observed field changed.
    void changed();

private:
    bool titleApplies() const;
    template <typename T> void assign(T &field, const T &value);

    quint64 m_identity;
    QString m_content;
    std::optional<Kind> m_chosenKind;
    QString m_comment;
    QStringList m_selectedTags;
    std::optional<QString> m_circle;
    std::optional<LinkTitle> m_linkTitle;
    std::optional<qint64> m_selectedID;
    std::optional<qint64> m_recipient;
    bool m_celebrate = false;
    int m_focusMatches = 0;
    Nudge m_nudge;
    SendLedger m_ledger;
    std::optional<Frozen> m_frozen;
    std::optional<Lock> m_locked;
};

// The undo action of a replaced or emptied find: puts the snapshot back when the session still
// exists (it is held weakly), on the session's thread.
void restoreShareSnapshot(const QPointer<ShareSession> &session, const ShareSession::Snapshot &snapshot);
