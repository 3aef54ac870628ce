#pragma once

#include "history/views/handoffprompt.h"
#include "keepwarm/pages/jobchangepagemodel.h"
#include "keepwarm/views/keepwarmpage.h"
#include "keepwarm/views/linememory.h"

#include <QPointer>

#include <optional>

class DetailPage;
class DetailSection;
class ElidedLabel;
class MessageDraft;
class PersonHero;
class QCheckBox;
class QLabel;
class QPushButton;
class SendBar;

// The page of a job change: what the person did before and when the change was seen, a
// congratulation drafted from the templates (with a recent find that fits them, which a checkbox
// leaves out), the ways to send it, Copy, Reword, "Not Now" and Open Profile. While a line sent from
// here waits, the page asks whether it went and the send offers to go "Again" without leading.
class JobChangeDetail : public KeepWarmPage
{
    Q_OBJECT

public:
    JobChangeDetail(KeepWarmItem item, KeepWarmPageContext context, QWidget *parent = nullptr);

    bool showBoard(const KeepWarmBoard &board) override;

    const std::optional<JobChangePageModel> &model() const { return m_model; }
    const JobChangePageModel::State &state() const { return m_state; }
    PersonHero *hero() const { return m_hero; }
    HandoffPrompt *prompt() const { return m_prompt; }
    DetailSection *jobSection() const { return m_job; }
    DetailSection *findSection() const { return m_findSection; }
    QCheckBox *findBox() const { return m_findBox; }
    MessageDraft *draft() const { return m_draft; }
    SendBar *sendBar() const { return m_sendBar; }
    QPushButton *notNowButton() const { return m_notNow; }
    QPushButton *openProfileButton() const { return m_openProfile; }

    // Reword: the next template, replacing any edit.
    void reword();
    // Copies the line as it stands and says so.
    void copy();
    void setWithFind(bool withFind);

private:
    void redraw();
    void send(const SendRoute &route);
    void answer(bool sent);
    QString lineIdea() const;

    KeepWarmBoard m_board;
    JobChangePageModel::State m_state;
    std::optional<JobChangePageModel> m_model;
    DetailPage *m_frame;
    PersonHero *m_hero;
    QPointer<HandoffPrompt> m_prompt;
    DetailSection *m_job;
    DetailSection *m_findSection;
    QCheckBox *m_findBox;
    ElidedLabel *m_findTitle;
    QLabel *m_findNote;
    DetailSection *m_message;
    MessageDraft *m_draft;
    SendBar *m_sendBar;
    QPushButton *m_notNow;
    QPushButton *m_openProfile;
    QString m_before;
    QString m_noticed;
    LineMemory m_memory;
};
