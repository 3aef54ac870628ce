#pragma once

// The row of one person on a project page: the badge, name, "Sample" and the strength of the fit,
// why they fit, the drafted line as a quote, and, while the row is selected or under the pointer,
// the send controls; while a line sent from the row waits, the question whether it went. The row
// does nothing itself: each control asks the page through a signal, and the page acts through
// Outreach and draws the row again from its model.

#include "history/views/handoffprompt.h"
#include "projects/fitrowmodel.h"

#include <QPointer>
#include <QWidget>

class Avatar;
class ElidedLabel;
class MonoNums;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class StrengthWord;
class WrappedText;

class FitRow : public QWidget
{
    Q_OBJECT

public:
    explicit FitRow(QWidget *parent = nullptr);

    // Draws the row for `look`, made from `input`; the same row object serves the same fit across
    // boards, so the pointer and focus stay with it.
    void setRow(const FitRowModel::Input &input, const FitRowModel &look);
    const FitRowModel &look() const { return m_look; }
    const FitRowModel::Input &input() const { return m_input; }
    QString key() const { return m_input.fit.key(); }

    ElidedLabel *nameLabel() const { return m_name; }
    StrengthWord *strengthWord() const { return m_strength; }
    QLabel *sampleLabel() const { return m_sample; }
    QWidget *controls() const { return m_controls; }
    QPushButton *primaryButton() const { return m_primary; }
    QToolButton *copyButton() const { return m_copy; }
    QPushButton *rewordButton() const { return m_reword; }
    QToolButton *moreButton() const { return m_more; }
    QWidget *statusView() const { return m_status; }
    WrappedText *messageText() const { return m_message; }
    MonoNums *reasonsText() const { return m_reasons; }
    // The question about the waiting line, while one waits.
    HandoffPrompt *prompt() const { return m_prompt; }
    // The entries of the "More" menu and the context menu, made afresh.
    QMenu *makeMenu(QWidget *parent);

Q_SIGNALS:
    void sendRequested(const SendRoute &route);
    void sentPressed();
    void notYetPressed();
    void copyRequested();
    void rewordRequested();
    void notAFitRequested();
    void openRequested();
    void clicked();
    void hoverChanged(bool inside);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placePrompt();
    // The send controls stand at the end of the name line while it has room for them, and on a
    // line of their own under it in a narrow pane or at a large text size.
    void placeControls();

    FitRowModel::Input m_input;
    FitRowModel m_look;

    Avatar *m_avatar;
    ElidedLabel *m_name;
    QLabel *m_sample;
    StrengthWord *m_strength;
    QWidget *m_controls;
    QPushButton *m_primary;
    QToolButton *m_copy;
    QPushButton *m_reword;
    QToolButton *m_more;
    QWidget *m_status;
    QLabel *m_statusIcon;
    QLabel *m_statusText;
    MonoNums *m_reasons;
    WrappedText *m_message;
    QVBoxLayout *m_column;
    QHBoxLayout *m_nameLine;
    QHBoxLayout *m_controlsLine;
    bool m_controlsBelow = false;
    QPointer<HandoffPrompt> m_prompt;
};
