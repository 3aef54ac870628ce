/*
 * Lays out a two-column grid of labels and contents above one instruction line. The constructor
 * builds only the empty frame; each call of show replaces the rows and the instruction, so the
 * view always reflects the last contact and lines it was given.
 */
#include "share/views/recipientpromptview.h"

#include "ui/views/appfonts.h"
#include "ui/views/clearlayout.h"
#include "ui/views/mononums.h"
#include "ui/views/textstyle.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

RecipientPromptView::RecipientPromptView(QWidget *parent)
    : QWidget(parent)
    , m_grid(new QGridLayout)
    , m_instruction(new QLabel(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(4, 0, 4, 0);
    column->setSpacing(16);
    // The grid was made without a parent; addLayout below hands it to the column, which then owns
    // it.
    m_grid->setHorizontalSpacing(10);
    m_grid->setVerticalSpacing(8);
    m_grid->setColumnMinimumWidth(0, 104);
    m_grid->setColumnStretch(1, 1);
    column->addLayout(m_grid);
    m_instruction->setTextFormat(Qt::PlainText);
    m_instruction->setWordWrap(true);
    applyTextStyle(m_instruction, TextStyle::secondary);
    column->addWidget(m_instruction);
}

QString RecipientPromptView::instruction() const
{
    return m_instruction->text();
}

// This two-argument show hides QWidget::show() by name, so callers holding this type change
// visibility with setVisible. An empty list leaves no rows, only the instruction.
void RecipientPromptView::show(const Contact &contact, const QList<RecipientPrompt::Line> &lines)
{
    m_lines = lines;
    clearLayout(m_grid, ClearedWidgets::deletedNow);
    for (int row = 0; row < lines.size(); ++row) {
        const RecipientPrompt::Line &line = lines.at(row);
        auto *label = new QLabel(line.label, this);
        label->setTextFormat(Qt::PlainText);
        label->setFont(uiFont(12));
        label->setFixedWidth(qRound(104 * 1.0));
        applyTextStyle(label, TextStyle::secondary);
        // A line with a time gets it as a prefix: "May" and "likes tea" become "May: likes tea".
        const QString text = line.when ? *line.when + QStringLiteral(": ") + line.text : line.text;
        auto *content = new QLabel(text, this);
        content->setTextFormat(Qt::PlainText);
        content->setWordWrap(true);
        content->setFont(uiFont(13));
        // At most three lines.
        content->setMaximumHeight(QFontMetrics(content->font()).lineSpacing() * 3 + 2);
        m_grid->addWidget(label, row, 0, Qt::AlignTop);
        m_grid->addWidget(content, row, 1, Qt::AlignTop);
    }
    // Set with each call, like the row fonts, so that a repeated show picks up whatever uiFont
    // gives now.
    m_instruction->setFont(uiFont(12));
    m_instruction->setText(RecipientPrompt::instruction(contact));
}

#include "moc_recipientpromptview.cpp"
