/*
 * Centres a symbol, a title and a wrapping description, with equal stretches above and below
 * holding the group in the middle of whatever height the pane gets. setContent is the one way in
 * after construction, and the labels themselves hold the words, so title() and description() read
 * back what was last set.
 */
#include "window/views/placeholderpane.h"

#include "ui/views/appfonts.h"
#include "ui/views/symbolview.h"
#include "ui/views/textstyle.h"

#include <QLabel>
#include <QVBoxLayout>

PlaceholderPane::PlaceholderPane(QWidget *parent)
    : QWidget(parent)
    , m_symbol(new SymbolView(
          QString(), 28, [this] { return textColor(TextStyle::tertiary, this); }, this))
    , m_title(new QLabel(this))
    , m_description(new QLabel(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(8);
    layout->addStretch(1);
    layout->addWidget(m_symbol, 0, Qt::AlignHCenter);
    m_title->setObjectName(QStringLiteral("placeholderTitle"));
    // Plain text keeps angle brackets and ampersands literal; left to guess, a label could take a
    // title for rich text.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignCenter);
    setScaledFont(m_title, 17, QFont::DemiBold);
    layout->addWidget(m_title);
    m_description->setObjectName(QStringLiteral("placeholderDescription"));
    m_description->setTextFormat(Qt::PlainText);
    m_description->setAlignment(Qt::AlignCenter);
    m_description->setWordWrap(true);
    setScaledFont(m_description, 13);
    applyTextStyle(m_description, TextStyle::secondary);
    layout->addWidget(m_description);
    layout->addStretch(1);
}

void PlaceholderPane::setContent(const QString &symbol, const QString &title, const QString &description)
{
    m_symbol->setSymbol(symbol);
    m_symbol->setVisible(!symbol.isEmpty());
    // RootView sends the content on each three-pane update, often with the same words, so a label
    // that already holds them is left alone.
    if (m_title->text() != title)
        m_title->setText(title);
    if (m_description->text() != description)
        m_description->setText(description);
    m_description->setVisible(!description.isEmpty());
    setAccessibleName(title);
}

QString PlaceholderPane::title() const
{
    return m_title->text();
}

QString PlaceholderPane::description() const
{
    return m_description->text();
}

#include "moc_placeholderpane.cpp"
