/*
 * Guards imports with one process-wide flag, which tryEnter() takes and a ticket's release clears.
 */
#include "import/importgate.h"

#include <QCoreApplication>

namespace {

// The texts a person reads, translated under this name.
struct ImportGateTexts
{
    Q_DECLARE_TR_FUNCTIONS(ImportGateTexts)
};

} // namespace

std::atomic_bool ImportGate::s_held { false };

void ImportGate::Ticket::release()
{
    // Only the first call clears the flag. The destructor calls this again, perhaps after another
    // import has taken the gate, and must not open it under that one.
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
    return ImportGateTexts::tr("Another import is still being saved. Try again when it is done.");
}
