/*
 * Builds a fixed column once, in the constructor: symbol, title and description, with equal
 * stretches above and below to keep it vertically centred. The labels hold the title and
 * description, and the getters read them back from there.
 */
#include "keepwarm/views/nothingselected.h"

#include "ui/views/appfonts.h"
#include "ui/views/symbolview.h"
#include "ui/views/textstyle.h"

#include <QLabel>
#include <QVBoxLayout>

NothingSelected::NothingSelected(
    const QString &symbol, const QString &title, const QString &description, QWidget *parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_title(new QLabel(title, this))
    , m_description(new QLabel(description, this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(8);
    column->addStretch(1);
    // The colour is passed as a function, not a value, so it is looked up when the function is
    // called.
    auto *icon = new SymbolView(
        symbol, 40, [] { return textColor(TextStyle::tertiary); }, this);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    // Plain text shows any markup characters in the given strings literally.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignHCenter);
    m_title->setWordWrap(true);
    setScaledFont(m_title, 17, QFont::DemiBold);
    applyTextStyle(m_title, TextStyle::secondary);
    column->addWidget(m_title);
    m_description->setTextFormat(Qt::PlainText);
    m_description->setAlignment(Qt::AlignHCenter);
    m_description->setWordWrap(true);
    setScaledFont(m_description, 13);
    applyTextStyle(m_description, TextStyle::secondary);
    column->addWidget(m_description);
    column->addStretch(1);
    // The placeholder itself carries both texts for assistive technology, besides its labels.
    setAccessibleName(title);
    setAccessibleDescription(description);
}

QString NothingSelected::title() const
{
    return m_title->text();
}

QString NothingSelected::description() const
{
    return m_description->text();
}

#include "moc_nothingselected.cpp"
