/*
 * Shows how an import ended and passes the click on its one button back to the sheet. The
 * constructor builds the fixed parts once, subscribes to the sheet's changed signal and calls
 * redraw for the first fill. From then on redraw copies the title, the lines and the button text
 * from the sheet, so the page keeps no result of its own. The labels in the nested line layout are
 * both what is drawn and what lines() reads back.
 */
#include "import/views/importdonepage.h"

#include "import/importsheet.h"
#include "ui/theme.h"
#include "ui/views/appfonts.h"
#include "ui/views/clearlayout.h"
#include "ui/views/controlstyle.h"
#include "ui/views/mononums.h"
#include "ui/views/plainlabel.h"
#include "ui/views/symbolview.h"
#include "ui/views/textstyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ImportDonePage::ImportDonePage(ImportSheet *sheet, QWidget *parent)
    : QWidget(parent)
    , m_sheet(sheet)
    , m_title(newPlainLabel(QString(), 20, nullptr, QFont::DemiBold))
    , m_lines(new QVBoxLayout)
    , m_button(new QPushButton)
{
    // The names tests find the page and its controls by.
    setObjectName(QStringLiteral("importDone"));
    m_title->setObjectName(QStringLiteral("importDoneTitle"));
    m_button->setObjectName(QStringLiteral("importDoneButton"));
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(28, 28, 28, 28);
    stack->setSpacing(10);
    auto *mark = new SymbolView(
        QStringLiteral("checkmark.circle.fill"), 28, [] { return Theme::highlight(); }, this);
    stack->addWidget(mark, 0, Qt::AlignLeft);
    m_title->setParent(this);
    m_title->setWordWrap(true);
    stack->addWidget(m_title);
    m_lines->setSpacing(10);
    stack->addLayout(m_lines);
    stack->addStretch(1);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    m_button->setParent(this);
    makeProminent(m_button);
    m_button->setDefault(true);
    row->addWidget(m_button);
    stack->addLayout(row);
    connect(m_button, &QPushButton::clicked, this, [this] {
        if (m_sheet)
            m_sheet->showResult();
    });
    connect(sheet, &ImportSheet::changed, this, &ImportDonePage::redraw);
    redraw();
}

QStringList ImportDonePage::lines() const
{
    QStringList texts;
    // An item that holds no widget gives null here, which qobject_cast passes through, so spacers
    // and other widgets are skipped.
    for (int i = 0; i < m_lines->count(); ++i)
        if (auto *line = qobject_cast<MonoNums *>(m_lines->itemAt(i)->widget()))
            texts << line->text();
    return texts;
}

void ImportDonePage::redraw()
{
    // The QPointer turns null once the sheet is destroyed; the page then keeps the texts it last
    // showed.
    if (!m_sheet)
        return;
    m_title->setText(m_sheet->doneTitle());
    // The labels are made anew only when the texts differ, so a changed signal that leaves them
    // alike keeps the widgets in place.
    if (lines() != m_sheet->doneLines()) {
        clearLayout(m_lines, ClearedWidgets::deletedNow);
        for (const QString &text : m_sheet->doneLines()) {
            auto *line = new MonoNums(text, 13, this);
            setScaledFont(line, 13);
            applyTextStyle(line, TextStyle::secondary);
            line->setWordWrap(true);
            m_lines->addWidget(line);
        }
    }
    m_button->setText(m_sheet->doneShowsKeepWarm() ? tr("Show in Keep Warm") : tr("Show Contacts"));
}

#include "moc_importdonepage.cpp"
