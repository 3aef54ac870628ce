#include "window/reactor.h"

#include <QMetaObject>

namespace {
// A chain of reactions that keeps changing what it watches would otherwise never settle.
constexpr int maxPassesPerSettle = 32;
} // namespace

Reactor::Reactor(QObject *parent)
    : QObject(parent)
{ }

void Reactor::schedule()
{
    if (m_scheduled)
        return;
    m_scheduled = true;
    if (m_running)
        return; // the running pass loops once more
    QMetaObject::invokeMethod(this, &Reactor::runPass, Qt::QueuedConnection);
}

void Reactor::settle()
{
    if (m_scheduled && !m_running)
        runPass();
}

void Reactor::runPass()
{
    if (!m_scheduled || m_running)
        return;
    m_running = true;
    int passes = 0;
    while (m_scheduled && passes < maxPassesPerSettle) {
        m_scheduled = false;
        ++passes;
        // Index loop: a reaction may declare further reactions.
        for (size_t i = 0; i < m_checks.size(); ++i)
            m_checks[i]();
    }
    m_running = false;
    if (m_scheduled) {
        m_scheduled = false;
        schedule();
    }
}

#include "moc_reactor.cpp"
