#pragma once

#include "ideas/introidea.h"
#include "keepwarm/board/keepwarmboard.h"
#include "keepwarm/keepwarmitem.h"
#include "store/contact.h"
#include "store/network.h"
#include "store/project.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The Keep Warm list as lines, worked out from one board: the sections in their order, each with
// its header, its rows (the first few of a long section, with a show-all line under it) and its
// explanatory lines, and for every row the texts and marks its delegate draws. A section never
// hides a single row: a list of at most cap + 1 entries is shown whole.
struct BoardList
{
    enum class Section { review, waiting, comingUp, cold, followUp, jobs, found, intros, projects, healthy };

    // Which of the five long sections list every row; all start collapsed.
    struct ShowAll
    {
        bool cold = false;
        bool followUps = false;
        bool jobs = false;
        bool intros = false;
        bool healthy = false;

        bool of(Section section) const;
        void flip(Section section);
        friend bool operator==(const ShowAll &, const ShowAll &) = default;
    };

    // Where one side of an introduction stands, from the mark of its ask.
    enum class Answer { notAsked, asked, agreed, declined };

    struct Line
    {
        enum class Kind {
            header,
            // "Nobody’s going cold. You’re on top of it."
            allWarm,
            // What projects are for, and "Add a Project…", while there are none.
            projectsNote,
            // "Finding introductions and project fits…" while the first ideas come in stages.
            finding,
            row,
            showAll
        };
        // What leads a row.
        enum class Visual { none, avatar, pair, symbol, glyph };

        Kind kind = Kind::row;
        Section section = Section::cold;
        // Stable across boards: the item's identity for a row, the section and the kind otherwise.
        QString key;
        // Rows only.
        std::optional<KeepWarmItem> item;

        // A header's title and count (0 shows no number); a row's title; the show-all line's words.
        QString title;
        int count = 0;
        // The projects header's "New Project…".
        bool newProjectAction = false;
        // A row's second line; the all-warm and projects lines' text.
        QString detail;
        // The detail holds counts or ages set in tabular figures.
        bool monoDetail = false;
        QString toolTip;

        Visual visual = Visual::none;
        Contact first;
        Contact second;
        // Visual::symbol's symbol; Visual::glyph's kind of project.
        QString symbol;
        bool isEvent = false;
        // The overdue pill beside the title.
        std::optional<qint64> overdueDays;
        // The strength word beside the title.
        std::optional<int> strength;
        // An in-good-shape row: one line, with "due in 12d" at its end.
        bool compact = false;
        QString trailing;
    };

    QList<Line> lines;
    // The empty state: the data has loaded, there is nobody at all and no ideas are coming.
    bool showsEmptyState = false;

    // The list for `board` at `now`; `loaded` says the store has read its first snapshot.
    static BoardList make(
        const KeepWarmBoard &board, const ShowAll &showAll, const QDateTime &now, bool loaded = true);

    // Sections capped at a number of rows, and the cap; 0 for the sections shown whole.
    static int cap(Section section);
    // The rows a section of `total` entries lists.
    static int shownCount(int total, int cap, bool showingAll);
    // "Show All 7" or "Show Few"; empty when the section has no toggle (total at most cap + 1).
    static QString showAllTitle(int total, int cap, bool showingAll);

    // Nobody is overdue: neither among the people going cold nor among those met soon. Only then
    // does the list say everyone is warm.
    static bool nobodyOverdue(const KeepWarmBoard &board);

    static Answer introAnswer(const Network &network, const QString &introKey, const Contact &person);
    // "Both said yes · ready to introduce", "Ana: said yes · Ben: asked"…; none when neither was asked.
    static std::optional<QString> introStatus(const IntroIdea &idea, const Network &network);

    // The second lines of the rows.
    static QString coldDetail(const TouchStatus &status, const std::optional<ProjectFit> &fit,
        const std::optional<FollowUp> &followUp, const QDateTime &now);
    static QString projectLine(const Project &project, const Ideas &ideas);
    // What the board says while its first ideas come; empty once they are all in.
    static QString findingText(KeepWarmBoard::Finding finding);
    static QString projectTitle(const QString &name);
    static QString jobDetail(const JobChangeIdea &idea);
    static QString dueText(const TouchStatus &status);
    // Whom a suggestion shows as: the stored person it names, else a person never stored, made of
    // its names.
    static Contact reviewPerson(const Suggestion &suggestion, const Network &network);
};
