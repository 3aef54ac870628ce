#pragma once

// The question whether a line handed to another app went, as pages embed it. HandoffPrompt is the
// full prompt for the page's hand-off: "Sent to …?" with "Yes" and "Not Yet", which the page answers
// through the two signals; "Yes" waits a second after the hand-off was recorded, and a leading prompt
// speaks its question each time the application becomes active. StillWaiting is the one-line row for
// a hand-off that is not the page's main question; it answers on the hand-off list itself. Neither
// writes to the store. Main thread only.

#include "history/handoffquestion.h"
#include "history/handoffs.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QShortcut;
class QTimer;

class HandoffPrompt : public QWidget
{
    Q_OBJECT

public:
    // `leads`: the page's main question (the prominent "Yes", spoken on activation); `compact`: no
    // second line; `shortcut`: a leading prompt presses "Yes" on Ctrl+Return.
    HandoffPrompt(
        const Handoffs::Handoff &handoff, bool leads, bool compact, bool shortcut, QWidget *parent = nullptr);

    const Handoffs::Handoff &handoff() const { return m_handoff; }
    // Shows another hand-off in this prompt. A new id starts the wait again; a prompt that was
    // ready stays ready, and so does one whose wait the new id cut short.
    void setHandoff(const Handoffs::Handoff &handoff);

    bool leads() const { return m_leads; }
    // "Yes" may be pressed.
    bool isReady() const { return m_ready; }
    const HandoffQuestion &question() const { return m_question; }

    // Reads the clock again: "Yes" becomes ready when its second has passed. The wait's timer calls
    // it; a test that moves the clock calls it instead of waiting.
    void checkReady();
    // Whether the wait's timer is running.
    bool isWaiting() const;

    QPushButton *yesButton() const { return m_yes; }
    QPushButton *notYetButton() const { return m_notYet; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *detailLabel() const { return m_detail; }

Q_SIGNALS:
    void yesPressed();
    void notYetPressed();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void startWait();
    void setReady();
    void applyQuestion();
    void applicationBecameActive();

    Handoffs::Handoff m_handoff;
    bool m_leads;
    bool m_compact;
    bool m_shortcut;
    bool m_ready = false;
    bool m_started = false;
    HandoffQuestion m_question;

    QLabel *m_title;
    QPushButton *m_yes;
    QPushButton *m_notYet;
    QLabel *m_detail;
    QTimer *m_wait;
    QShortcut *m_yesKeys = nullptr;
};

class StillWaiting : public QWidget
{
    Q_OBJECT

public:
    // Answers on `handoffs`: "Yes" confirms the hand-off as the user's word, "Not Yet" drops it
    // as not sent.
    StillWaiting(const Handoffs::Handoff &handoff, Handoffs *handoffs, QWidget *parent = nullptr);

    const Handoffs::Handoff &handoff() const { return m_handoff; }
    void setHandoff(const Handoffs::Handoff &handoff);

    QPushButton *yesButton() const { return m_yes; }
    QPushButton *notYetButton() const { return m_notYet; }
    QLabel *subjectLabel() const { return m_subject; }

protected:
    // The row keeps no timer: whether "Yes" may be pressed is worked out each time it is drawn.
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void applyQuestion();
    void updateReadiness();

    Handoffs::Handoff m_handoff;
    QPointer<Handoffs> m_handoffs;
    QLabel *m_title;
    QLabel *m_subject;
    QPushButton *m_yes;
    QPushButton *m_notYet;
};
