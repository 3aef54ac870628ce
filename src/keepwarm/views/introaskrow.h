#pragma once

#include "history/views/handoffprompt.h"
#include "keepwarm/pages/intropagemodel.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class Avatar;
class ElidedLabel;

class MessageDraft;
class MonoNums;
class QLabel;
class QPushButton;
class SendBar;
class SymbolView;

// One side of an introduction: the person's badge and name with where they stand ("asked today",
// "Said yes"), and under it what the user can do now: send the question through one of the
// person's routes, answer whether the question went, or record what the person said. The row only
// reports what was pressed; the page acts through Outreach. A question the user edited stays edited
// across new boards while the side is still to be asked.
class IntroAskRow : public QWidget
{
    Q_OBJECT

public:
    explicit IntroAskRow(QWidget *parent = nullptr);

    void setSide(const IntroPageModel::Side &side);
    const IntroPageModel::Side &side() const { return m_side; }

    // Runs the row's leading control: the prompt's "Yes" once it may be pressed, else the send
    // bar's first route. False when the row does not lead or cannot act yet.
    bool runLeadingAction();

    // The question as it will be sent.
    QString question() const;

    ElidedLabel *nameLabel() const { return m_name; }
    MonoNums *askedLabel() const { return m_asked; }
    QWidget *saidYesLabel() const { return m_saidYes; }
    MessageDraft *draft() const { return m_draft; }
    SendBar *sendBar() const { return m_sendBar; }
    HandoffPrompt *prompt() const { return m_prompt; }
    QWidget *questionRow() const { return m_questionRow; }
    QLabel *questionLabel() const { return m_questionLabel; }
    QPushButton *yesButton() const { return m_yes; }
    QPushButton *noButton() const { return m_no; }

Q_SIGNALS:
    void sendRequested(const SendRoute &route, const QString &question);
    void copyRequested(const QString &question);
    void promptAnswered(const Handoffs::Place &place, bool sent);
    void answerRecorded(bool yes);

private:
    IntroPageModel::Side m_side;
    Avatar *m_avatar;
    ElidedLabel *m_name;
    MonoNums *m_asked;
    QWidget *m_saidYes;
    MessageDraft *m_draft;
    SendBar *m_sendBar;
    QPointer<HandoffPrompt> m_prompt;
    QWidget *m_questionRow;
    QLabel *m_questionLabel;
    QPushButton *m_yes;
    QPushButton *m_no;
};
