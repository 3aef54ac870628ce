#pragma once

#include "history/views/handoffprompt.h"
#include "keepwarm/pages/intropagemodel.h"
#include "keepwarm/views/keepwarmpage.h"

#include <QPointer>

class DetailNote;
class DetailPage;
class DetailSection;
class ElidedLabel;

class IntroAskRow;
class MessageDraft;
class PairAvatars;
class QLabel;
class QPushButton;
class StrengthWord;
class TextAction;

// The page of one suggested introduction. Both people are asked first, each on their own and
// without anything from the user's notes; once both said yes, one introduction goes to both, by
// e-mail or copied for a group chat. "Not a Fit" sets the pair aside at any point. Top to bottom:
// the pair and how strong the match is, the introduction's own line waiting on the user's Send,
// why they should meet, one row per person for asking them, the introduction, and the actions.
class IntroDetail : public KeepWarmPage
{
    Q_OBJECT

public:
    IntroDetail(KeepWarmItem item, KeepWarmPageContext context, QWidget *parent = nullptr);

    bool showBoard(const KeepWarmBoard &board) override;
    bool runLeadingAction() override;

    const IntroPageModel &model() const { return m_model; }
    QLabel *titleLabel() const;
    StrengthWord *strengthWord() const { return m_strength; }
    HandoffPrompt *introPrompt() const { return m_introPrompt; }
    DetailSection *reasonsSection() const { return m_reasons; }
    IntroAskRow *askRow(int side) const { return m_rows[side]; }
    DetailNote *notReadyNote() const { return m_notReady; }
    QLabel *subjectLabel() const { return m_subject; }
    MessageDraft *introductionDraft() const { return m_body; }
    QPushButton *primaryButton() const { return m_primary; }
    QPushButton *copyButton() const { return m_copy; }
    QPushButton *dismissButton() const { return m_dismiss; }
    TextAction *openButton(int side) const { return m_open[side]; }

private:
    void redraw();
    void answerIntroPrompt(bool sent);
    void copyIntroduction();
    void openPerson(int side);
    Outreach outreach() const;

    KeepWarmBoard m_board;
    IntroPageModel m_model;
    bool m_shown = false;

    DetailPage *m_page;
    PairAvatars *m_pair;
    ElidedLabel *m_title;
    StrengthWord *m_strength;
    QWidget *m_header;
    QPointer<HandoffPrompt> m_introPrompt;
    DetailSection *m_reasons;
    DetailSection *m_ask;
    std::array<IntroAskRow *, 2> m_rows;
    DetailSection *m_introduction;
    DetailNote *m_notReady;
    QWidget *m_message;
    QLabel *m_subject;
    MessageDraft *m_body;
    QPushButton *m_primary;
    QPushButton *m_copy;
    QPushButton *m_dismiss;
    std::array<TextAction *, 2> m_open;
};
