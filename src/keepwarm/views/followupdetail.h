#pragma once

#include "history/views/handoffprompt.h"
#include "keepwarm/pages/followuppagemodel.h"
#include "keepwarm/views/keepwarmpage.h"

#include <QPointer>

class DetailPage;
class DetailSection;
class MessageDraft;
class PersonHero;
class QPushButton;
class SendBar;

// The page of something a person was in the middle of when the user last heard: the phrase, when
// and where it was noted, a drafted question about it to send (the leading action while nothing
// waits), copy or reword, "Not Now" to set it aside, and the Yes / Not Yet of a line already handed
// off. The draft the user edits stays while the follow-up stays selected; Reword replaces it.
class FollowUpDetail : public KeepWarmPage
{
    Q_OBJECT

public:
    // Where the follow-up is looked up on each board: its section (the pane's page), or all the
    // ideas' follow-ups (the page a waiting line from it comes back to).
    enum class Lookup { section, anyFollowUp };

    FollowUpDetail(KeepWarmItem item, KeepWarmPageContext context, QWidget *parent = nullptr,
        Lookup lookup = Lookup::section);

    bool showBoard(const KeepWarmBoard &board) override;

    const FollowUpPageModel &model() const { return m_model; }
    qint64 shift() const { return m_shift; }

    PersonHero *hero() const { return m_hero; }
    HandoffPrompt *prompt() const { return m_prompt; }
    DetailSection *lastHeard() const { return m_lastHeard; }
    MessageDraft *draft() const { return m_draft; }
    SendBar *sendBar() const { return m_bar; }
    QPushButton *notNowButton() const { return m_notNow; }
    QPushButton *openProfileButton() const { return m_openProfile; }

private:
    void draw();
    FollowUpPageModel::Input input() const;
    std::optional<FollowUpPageModel> lookUp(const KeepWarmBoard &board) const;
    Outreach outreach() const;
    void send(const SendRoute &route);

    Lookup m_lookup;
    KeepWarmBoard m_board;
    FollowUpPageModel m_model;
    qint64 m_shift = 0;
    bool m_shown = false;

    DetailPage *m_page;
    PersonHero *m_hero;
    QPointer<HandoffPrompt> m_prompt;
    DetailSection *m_lastHeard;
    MessageDraft *m_draft;
    SendBar *m_bar;
    QPushButton *m_notNow;
    QPushButton *m_openProfile;
};
