/*
 * Stacks a wrapped text over its show-more button; the colour is applied once in the constructor,
 * and the flag is kept only to be asked for.
 */
#include "people/views/detailnote.h"

#include "people/views/showmorebutton.h"
#include "people/views/wrappedtext.h"
#include "ui/views/textstyle.h"

#include <QVBoxLayout>

DetailNote::DetailNote(const QString &text, bool primary, QWidget *parent)
    : QWidget(parent)
    , m_text(new WrappedText(text, 13, QFont::Normal, this))
    , m_primary(primary)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(2);
    layout->addWidget(m_text);
    // The alignment keeps the button at its own width instead of the column's.
    layout->addWidget(new ShowMoreButton(m_text, this), 0, Qt::AlignLeft);
    applyTextStyle(m_text, primary ? TextStyle::primary : TextStyle::secondary);
}

QString DetailNote::text() const
{
    return m_text->text();
}

#include "moc_detailnote.cpp"
