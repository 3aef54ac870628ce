#pragma once

// The brief on the one person a blank find is for: labelled lines (what they are into, what the
// user last heard, projects they could help with, notes, what was last shared), then how to go on.

#include "share/recipientprompt.h"

#include <QWidget>

class QGridLayout;
class QLabel;

class RecipientPromptView : public QWidget
{
    Q_OBJECT

public:
    explicit RecipientPromptView(QWidget *parent = nullptr);

    void show(const Contact &contact, const QList<RecipientPrompt::Line> &lines);
    QList<RecipientPrompt::Line> lines() const { return m_lines; }
    QString instruction() const;

private:
    QGridLayout *m_grid;
    QLabel *m_instruction;
    QList<RecipientPrompt::Line> m_lines;
};
