#include "import/importgate.h"

std::atomic_bool ImportGate::s_held { false };

void ImportGate::Ticket::release()
{
    if (!m_released.exchange(true))
        s_held.store(false);
}

ImportGate::Busy::Busy()
    : std::runtime_error(busySentence().toStdString())
{ }

QString ImportGate::Busy::sentence() const
{
    return busySentence();
}

std::shared_ptr<ImportGate::Ticket> ImportGate::tryEnter()
{
    bool expected = false;
    if (!s_held.compare_exchange_strong(expected, true))
        return nullptr;
    return std::shared_ptr<Ticket>(new Ticket());
}

bool ImportGate::busy()
{
    return s_held.load();
}

QString ImportGate::busySentence()
{
    return QStringLiteral("Another import is still being saved. Try again when it is done.");
}
