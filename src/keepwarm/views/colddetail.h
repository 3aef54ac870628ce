#pragma once

#include "history/views/handoffprompt.h"
#include "keepwarm/pages/coldpagemodel.h"
#include "keepwarm/views/keepwarmpage.h"

#include <QPointer>

class DetailPage;
class DetailSection;
class MessageDraft;
class OverduePill;
class PersonHero;
class QLabel;
class ElidedButton;
class QPushButton;
class SendBar;

// The page of someone past their stay-in-touch target: why now, sharing a find with them alone
// (the leading action while nothing waits), a drafted check-in — or a question about what they were
// doing — to send, copy or reword, "Already Caught Up", and the Yes / Not Yet of a line already
// handed off. The draft the user edits stays while the person stays selected; Reword replaces it.
class ColdDetail : public KeepWarmPage
{
    Q_OBJECT

public:
    // Where the person is looked up on each board: the going-cold section (the pane's page), or
    // everyone going cold (the page a waiting line from it comes back to).
    enum class Lookup { section, anyCold };

    ColdDetail(KeepWarmItem item, KeepWarmPageContext context, QWidget *parent = nullptr,
        Lookup lookup = Lookup::section);

    bool showBoard(const KeepWarmBoard &board) override;

    const ColdPageModel &model() const { return m_model; }
    qint64 shift() const { return m_shift; }

    PersonHero *hero() const { return m_hero; }
    OverduePill *overduePill() const { return m_pill; }
    // Only while a line from this page waits.
    HandoffPrompt *prompt() const { return m_prompt; }
    DetailSection *whyNow() const { return m_whyNow; }
    ElidedButton *shareButton() const { return m_share; }
    QLabel *shareCaption() const { return m_caption; }
    DetailSection *messageSection() const { return m_messageSection; }
    MessageDraft *draft() const { return m_draft; }
    SendBar *sendBar() const { return m_bar; }
    QPushButton *caughtUpButton() const { return m_caughtUp; }
    QPushButton *openProfileButton() const { return m_openProfile; }

private:
    void draw();
    void drawPrompt();
    void drawWhyNow();
    ColdPageModel::Input input() const;
    std::optional<ColdPageModel> lookUp(const KeepWarmBoard &board) const;
    Outreach outreach() const;

    void send(const SendRoute &route);

    Lookup m_lookup;
    KeepWarmBoard m_board;
    ColdPageModel m_model;
    qint64 m_shift = 0;
    bool m_shown = false;

    DetailPage *m_page;
    PersonHero *m_hero;
    OverduePill *m_pill;
    QPointer<HandoffPrompt> m_prompt;
    DetailSection *m_whyNow;
    ElidedButton *m_share;
    QLabel *m_caption;
    DetailSection *m_messageSection;
    MessageDraft *m_draft;
    SendBar *m_bar;
    QPushButton *m_caughtUp;
    QPushButton *m_openProfile;
};
