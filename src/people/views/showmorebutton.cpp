/*
 * Passes each click to the text's showMore() and, whenever the text emits cutChanged, sets the
 * button's visibility from canShowMore().
 */
#include "people/views/showmorebutton.h"

#include "people/views/wrappedtext.h"

ShowMoreButton::ShowMoreButton(WrappedText *text, QWidget *parent)
    : TextAction(tr("Show more"), 12, parent)
    , m_text(text)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    connect(this, &QPushButton::clicked, text, &WrappedText::showMore);
    connect(text, &WrappedText::cutChanged, this, &ShowMoreButton::follow);
    // The text was filled before this connection existed, so its present state is read once here.
    follow();
}

void ShowMoreButton::follow()
{
    setVisible(m_text->canShowMore());
}

#include "moc_showmorebutton.cpp"
