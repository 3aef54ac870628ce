#pragma once

// Who should get the find, as the share page's list shows it without its widgets: the rows of
// ShareRows over the session's ranked people, at most twelve until the user asks for all, with the
// list's header, its show-more switch, the hand-offs of earlier finds and the footer once everyone
// got it. A row's line can be reworded here; the highlighted person is the session's selection
// when shown, else the first row, and the list follows the keyboard moves and the focus requests
// the session passes on. The list view draws what state() gives. Main thread only.

#include "history/handoffs.h"
#include "ideas/matchresult.h"
#include "share/sharecontext.h"
#include "share/sharerows.h"
#include "share/sharesession.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class ShareMatches : public ShareRows
{
    Q_OBJECT

public:
    static constexpr int rowCap = 12;
    static constexpr int waitingShown = 3;

    // Everything the list draws, worked out from the session and the store's snapshot.
    struct State
    {
        // Every ranked person by contact id, in order; rows are the first twelve of them unless
        // all are shown (only the rows carry records and reasons).
        QList<qint64> order;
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
        // The ranking waits for the engine's first ideas: "Finding who fits…" stands instead.
        bool finding = false;
        // "Nobody fits this yet" and its description stand instead of the rows.
        bool isEmpty() const { return rows.isEmpty(); }
    };

    ShareMatches(ShareSession *session, ShareContext context, QObject *parent = nullptr);

    State state() const;

    static QString findingTitle();
    static QString emptyTitle();
    static QString emptyDescription();
    static QString coveredTitle();
    static QString coveredDetail(int count);

    bool showAll() const { return m_showAll; }
    void setShowAll(bool on);
    void toggleShowAll() { setShowAll(!m_showAll); }
    bool listFocused() const { return m_listFocused; }
    void setListFocused(bool focused);

    // Moves the person's line to a phrasing the other rows do not show.
    void rewordLine(qint64 person, const std::optional<QString> &hook);
    // A click on a row also brings the list the keyboard's focus.
    void select(qint64 person, const std::optional<QString> &hook) override;

Q_SIGNALS:
    // A write failed; its sentence.
    void writeFailed(const QString &sentence);

protected:
    QList<MatchResult> shownPeople() const override;
    int currentPosition(const QList<MatchResult> &shown) const override;
    void findChanged() override;
    void sessionChanged() override;

private:
    // How many of the ranked people the list shows.
    qsizetype shownCount() const;
    // The ranking over everyone waits for the engine's index (a find for one person does not).
    bool waitsForIndex() const;

    bool m_showAll = false;
    bool m_listFocused = false;

    // What the reactions compare against.
    int m_focusMatches = 0;
    int m_nudgeCount = 0;
};
