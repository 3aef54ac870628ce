#pragma once

// The page of one of the user's projects or events: its header, who was asked or invited, and the
// people who could help (and, for an event, who to invite), each with a drafted line, the ways to
// send it and the line still waiting for the user's word. Worked out from the board and the page's
// own state (which lists show in full, the selected and hovered rows, each row's rewording); the
// page's widgets only draw it.

#include "keepwarm/board/keepwarmboard.h"
#include "keepwarm/keepwarmitem.h"
#include "projects/fitrowmodel.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct ProjectPageModel
{
    // What the page keeps while its project stays selected; none of it is stored.
    struct State
    {
        bool showAll = false;
        bool showAllInvites = false;
        std::optional<QString> selectedFit;
        std::optional<QString> hoveredFit;
        // Fit key → how many times the user asked for another phrasing.
        QHash<QString, int> shifts;
        bool listFocused = false;
    };

    struct Row
    {
        ProjectFit fit;
        // A row of "Who to invite" (else of "Who could help").
        bool invitation = false;
        // The row's place in its section's shown rows.
        int position = 0;
        QString message;
        // The e-mail subject: the project's name as stored, first character upper-cased.
        QString subject;
        std::optional<Handoffs::Handoff> waiting;
        // What the row draws; its routes are in `input.routes`.
        FitRowModel::Input input;
        FitRowModel look;
    };

    // What the window's Ctrl+Return does on the page at the moment.
    enum class Leading { nothing, send, confirm };

    Project project;
    // The name with its first character upper-cased.
    QString title;
    bool showsSample = false;
    std::optional<QString> audienceLine;
    std::optional<QString> needLine;
    QString markDoneHelp;
    // "Delete Project…" or "Delete Event…".
    QString deleteLabel;
    // "Invited 2: Ana, Ben   Asked 1: Cy"; none when nobody was asked or invited.
    std::optional<QString> summary;

    bool showsInvites = false;
    std::optional<QString> inviteNote;
    QList<Row> inviteRows;
    std::optional<QString> inviteToggle;

    std::optional<QString> askNote;
    QList<Row> askRows;
    std::optional<QString> askToggle;

    // The shown rows' keys, invitations first: the order of the arrow keys.
    QStringList rowOrder;
    // The selected row: the selected key while it is shown, else the first row.
    std::optional<QString> currentKey;
    Leading leading = Leading::nothing;

    static const QStringList &inviteTemplates();
    static const QStringList &askTemplates();

    // The project the page shows for this selection: a project of the board, or the project of
    // the fit a waiting line was sent from. None when the entry has gone from the board.
    static std::optional<Project> projectFor(const KeepWarmBoard &board, const KeepWarmItem &item);

    static ProjectPageModel make(const KeepWarmBoard &board, const Project &project, const State &state,
        const std::optional<QString> &region, const FitRowModel::KeyTexts &keys = {},
        bool historyJustConfirmed = false);
    // The page for the selection, or none when its entry has gone.
    static std::optional<ProjectPageModel> make(const KeepWarmBoard &board, const KeepWarmItem &item,
        const State &state, const std::optional<QString> &region, const FitRowModel::KeyTexts &keys = {},
        bool historyJustConfirmed = false);

    const Row *row(const QString &key) const;
    const Row *currentRow() const;

    // The key selected after an arrow key: step +1 down, -1 up, 0 left or right; held at both
    // ends. None when there is nothing to move.
    std::optional<QString> moved(int step) const;
    // The row that started waiting since `before` (a line was just sent from it), which becomes the
    // selected one; none when no shown row did. A row first shown waiting does not count.
    std::optional<QString> startedWaiting(const ProjectPageModel &before) const;

    // A row's line: the template at (position + shift) mod 4 with the first "{first}" and the
    // first "{project}" (the name trimmed) filled in.
    static QString message(bool invitation, int position, int shift, const ProjectFit &fit);
    // The undo action name of setting a row aside: "Dismiss Sam" or "Don’t Invite Sam".
    static QString setAsideActionName(bool invitation, const QString &firstName);
    // "Not for This" for an invitation, "Not a Fit" otherwise.
    static QString setAsideLabel(bool invitation);
    // The title of the delete confirmation: "Delete " + the name first character upper-cased + "?".
    static QString deleteTitle(const Project &project);
    static QString deleteMessage(const FitRowModel::KeyTexts &keys = {});
};
