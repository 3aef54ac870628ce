#include "people/views/showmorebutton.h"

#include "people/views/wrappedtext.h"
#include "ui/views/appfonts.h"
#include "ui/views/controlstyle.h"

ShowMoreButton::ShowMoreButton(WrappedText *text, QWidget *parent)
    : QPushButton(QStringLiteral("Show more"), parent)
    , m_text(text)
{
    makeBorderless(this);
    setCursor(Qt::PointingHandCursor);
    setScaledFont(this, 12);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    connect(this, &QPushButton::clicked, text, &WrappedText::showMore);
    connect(text, &WrappedText::cutChanged, this, &ShowMoreButton::follow);
    follow();
}

void ShowMoreButton::follow()
{
    setVisible(m_text->canShowMore());
}

#include "moc_showmorebutton.cpp"
