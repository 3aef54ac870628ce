/*
 * Hands the field's text to LinkFields::attempt and carries out the result: clearing the field,
 * announcing a new link, showing a notice. Return tries strictly; an edit is tried only if
 * attemptsOnChange accepts the step from the old text to the new.
 */
#include "people/views/linkpasterow.h"

#include "people/linkfields.h"
#include "people/passingnotice.h"
#include "people/views/editfield.h"
#include "people/views/inlinenotice.h"
#include "ui/views/symbolview.h"
#include "ui/views/textstyle.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

LinkPasteRow::LinkPasteRow(const QString &placeholder, QWidget *parent)
    : QWidget(parent)
    , m_field(new EditField(placeholder, 13, QFont::Normal, this))
    , m_noticeView(new InlineNotice(this))
    , m_notice(new PassingNotice(std::chrono::seconds(4), this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(4);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(new SymbolView(
        QStringLiteral("link.badge.plus"), 13, [this]() { return textColor(TextStyle::secondary, this); },
        this));
    row->addWidget(m_field, 1);
    column->addLayout(row);
    column->addWidget(m_noticeView);

    connect(m_field, &QLineEdit::returnPressed, this, [this]() { attempt(m_field->text(), true); });
    connect(m_field, &QLineEdit::textChanged, this, [this](const QString &text) {
        const QString before = m_before;
        // Stored before the attempt, which may clear the field and so re-enter this handler; the
        // inner call then compares the pasted text with the empty one.
        m_before = text;
        if (LinkFields::attemptsOnChange(before, text))
            attempt(text, false);
    });
    connect(m_notice, &PassingNotice::changed, this, [this]() {
        const auto shown = m_notice->shown();
        // When no notice is left, the empty text hides the view.
        m_noticeView->setNotice(shown ? shown->text : QString(), shown && shown->warning);
    });
}

void LinkPasteRow::attempt(const QString &text, bool strict)
{
    const LinkFields::Attempt result = LinkFields::attempt(text, strict, m_existing);
    if (result.clearsField)
        m_field->clear();
    if (result.added) {
        // Remembered before the signal, so the next attempt already knows the link, and a slot
        // that calls setExisting has the last word.
        m_existing.append(*result.added);
        Q_EMIT linkAdded(*result.added);
    }
    if (result.notice)
        m_notice->show(result.notice->text, result.notice->warning);
}

#include "moc_linkpasterow.cpp"
