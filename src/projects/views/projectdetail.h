#pragma once

// The page of one of the user's projects or events: its glyph, name, who it is for and what it
// needs, Edit…, Mark Done and Delete; who was asked or invited; and the people who could help (and,
// for an event, who to invite above them), one FitRow each, with their drafted lines and the ways
// to send them. The page keeps which lists show in full, the selected and hovered rows and each
// row's rewording while its project stays selected; every change of data goes through Outreach.
//
// The rows are a column of row widgets rather than a list view: each row is a small form (a send
// button, copy, reword, a menu, selectable text and, while a line waits, its Yes / Not Yet prompt
// with its own wait), a list shows at most five until the user asks for all, and the whole list is
// the people who match one project. The rows are kept by fit key across boards, so the pointer,
// focus and a prompt's wait stay with their person.

#include "keepwarm/views/keepwarmpage.h"
#include "projects/projectpagemodel.h"

#include <QHash>
#include <QMessageBox>
#include <QPointer>

class DetailNote;
class DetailPage;
class DetailSection;
class ElidedLabel;
class FitRow;
class MonoNums;
class ProjectGlyph;
class QLabel;
class QPushButton;
class QShortcut;
class QToolButton;
class TextAction;
class WrappedText;

class ProjectDetail : public KeepWarmPage
{
    Q_OBJECT

public:
    ProjectDetail(KeepWarmItem item, KeepWarmPageContext context, QWidget *parent = nullptr);

    // The Keep Warm pane's pages with the projects' among them: a project's entry, and a line sent
    // from a project's row (which waits on the project's page), get this page; every other entry
    // the page KeepWarmDetail::makePage makes.
    static KeepWarmPage *makePage(
        const KeepWarmItem &item, const KeepWarmPageContext &context, QWidget *parent);

    bool showBoard(const KeepWarmBoard &board) override;
    bool runLeadingAction() override;

    const ProjectPageModel &model() const { return m_model; }
    const ProjectPageModel::State &state() const { return m_state; }
    // The project waiting for the user to confirm its deletion.
    const std::optional<Project> &deleting() const { return m_deleting; }

    FitRow *row(const QString &key) const { return m_rows.value(key); }
    DetailPage *frame() const { return m_page; }
    ElidedLabel *titleLabel() const { return m_title; }
    QPushButton *editButton() const { return m_edit; }
    QPushButton *markDoneButton() const { return m_markDone; }
    QToolButton *moreButton() const { return m_more; }
    MonoNums *summaryView() const { return m_summary; }
    DetailSection *inviteSection() const { return m_inviteSection; }
    DetailSection *askSection() const { return m_askSection; }
    TextAction *inviteToggle() const { return m_inviteToggle; }
    TextAction *askToggle() const { return m_askToggle; }
    QWidget *lists() const { return m_lists; }
    // The delete confirmation, while it shows.
    QMessageBox *confirmation() const { return m_confirmation; }

    // "Delete Project…": asks for confirmation.
    void askToDelete();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Outreach outreach() const;
    void redraw();
    void fillHeader();
    void fillSection(DetailSection *section, const std::optional<QString> &note,
        const QList<ProjectPageModel::Row> &rows, TextAction *toggle,
        const std::optional<QString> &toggleText, QPointer<DetailNote> &noteView);
    FitRow *rowFor(const ProjectPageModel::Row &row);
    void select(const QString &key, bool focus);
    void send(const QString &key, const SendRoute &route);
    void copy(const QString &key);
    void showConfirmation();

    KeepWarmBoard m_board;
    ProjectPageModel m_model;
    ProjectPageModel::State m_state;
    std::optional<Project> m_deleting;
    bool m_shown = false;

    DetailPage *m_page;
    ProjectGlyph *m_glyph;
    ElidedLabel *m_title;
    QLabel *m_sample;
    WrappedText *m_audience;
    WrappedText *m_need;
    QPushButton *m_edit;
    QPushButton *m_markDone;
    QToolButton *m_more;
    MonoNums *m_summary;
    QWidget *m_lists;
    DetailSection *m_inviteSection;
    DetailSection *m_askSection;
    TextAction *m_inviteToggle;
    TextAction *m_askToggle;
    QPointer<DetailNote> m_inviteNote;
    QPointer<DetailNote> m_askNote;
    QHash<QString, FitRow *> m_rows;
    QShortcut *m_copyKeys;
    QPointer<QMessageBox> m_confirmation;
};
