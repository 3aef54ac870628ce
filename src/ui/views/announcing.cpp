#include "ui/views/announcing.h"

#include "platform/announcer.h"

#include <QEvent>
#include <QWidget>

Announcing::Announcing(QWidget *view, const QString &text)
    : QObject(view)
    , m_view(view)
    , m_text(text)
{
    view->installEventFilter(this);
}

Announcing *Announcing::attach(QWidget *view, const QString &text)
{
    auto *announcing = new Announcing(view, text);
    if (view->isVisible())
        announce(text);
    return announcing;
}

void Announcing::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    if (m_view && m_view->isVisible())
        announce(text);
}

// A window brought back from the desktop's minimised state shows spontaneously: the view was not
// off screen in the page's sense, so it stays quiet.
bool Announcing::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::Show && !event->spontaneous())
        announce(m_text);
    return QObject::eventFilter(watched, event);
}

#include "moc_announcing.cpp"
