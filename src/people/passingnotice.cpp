/*
 * Holds one notice at a time: show() stores it, emits changed() if it differs from the current
 * one, and hands m_later an action that clears it once the lifetime is over.
 */
#include "people/passingnotice.h"

#include <QPointer>
#include <QTimer>

PassingNotice::PassingNotice(std::chrono::milliseconds lifetime, QObject *parent)
    : QObject(parent)
    , m_lifetime(lifetime)
    , m_later(realTimer())
{ }

PassingNotice::Later PassingNotice::realTimer()
{
    return [](std::chrono::milliseconds delay, QObject *context, std::function<void()> action) {
        QTimer::singleShot(delay, context, std::move(action));
    };
}

void PassingNotice::show(const std::optional<QString> &text, bool warning)
{
    if (!text)
        return;
    const Shown now { *text, warning };
    if (m_shown != now) {
        m_shown = now;
        Q_EMIT changed();
    }
    const QString sentence = *text;
    // The action may outlive this object under a Later that ignores its context, so it holds a
    // guarded pointer and its own copy of the sentence.
    QPointer<PassingNotice> self(this);
    m_later(m_lifetime, this, [self, sentence]() {
        if (self && self->m_shown && self->m_shown->text == sentence)
            self->clear();
    });
}

void PassingNotice::clear()
{
    if (!m_shown)
        return;
    m_shown.reset();
    Q_EMIT changed();
}

#include "moc_passingnotice.cpp"
