/*
 * Lays out the foot of a sheet as a failure line above a row of buttons. Clicks are not handled
 * here: the sheet connects the buttons itself and drives the line through showFailure and
 * hideFailure.
 */
#include "ui/views/sheetfooter.h"

#include "ui/appearance.h"
#include "ui/theme.h"
#include "ui/views/controlstyle.h"
#include "ui/views/plainlabel.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

SheetFooter::SheetFooter(QWidget *parent)
    : QWidget(parent)
    , m_failure(newPlainLabel(QString(), 11, this))
    , m_bar(new QHBoxLayout)
    , m_cancel(new QPushButton(tr("Cancel"), this))
    , m_primary(new QPushButton(this))
{
    // The same gap as between the sheet's other parts; a hidden failure leaves none.
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(16);

    m_failure->setWordWrap(true);
    applyWarning();
    // The palette holds a fixed colour, so it has to be set again when the appearance changes.
    connect(&Appearance::shared(), &Appearance::changed, m_failure, [this] { applyWarning(); });
    m_failure->hide();
    stack->addWidget(m_failure);

    m_bar->setContentsMargins(0, 0, 0, 0);
    m_bar->addStretch(1);
    m_cancel->setShortcut(QKeySequence(Qt::Key_Escape));
    // In a dialog, a focused auto-default button takes Enter; without this, Cancel could take it
    // from the primary button.
    m_cancel->setAutoDefault(false);
    m_bar->addWidget(m_cancel);
    makeProminent(m_primary);
    m_primary->setDefault(true);
    m_bar->addWidget(m_primary);
    stack->addLayout(m_bar);
}

void SheetFooter::setLeading(QWidget *widget)
{
    widget->setParent(this);
    // Index 0 is ahead of the stretch, which keeps the widget apart from Cancel.
    m_bar->insertWidget(0, widget);
}

QString SheetFooter::failure() const
{
    // hideFailure leaves the old text in the label, so the hidden flag decides.
    return m_failure->isHidden() ? QString() : m_failure->text();
}

void SheetFooter::showFailure(const QString &sentence)
{
    m_failure->setText(sentence);
    m_failure->show();
}

void SheetFooter::hideFailure()
{
    m_failure->hide();
}

void SheetFooter::applyWarning()
{
    QPalette warning = m_failure->palette();
    warning.setColor(QPalette::WindowText, Theme::coral());
    m_failure->setPalette(warning);
}

#include "moc_sheetfooter.cpp"
