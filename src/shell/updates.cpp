/*
 * Gives out the one update wrapper and keeps its two switches, signalling a switch only when its
 * value really changes.
 */
#include "shell/updates.h"

#include "platform/sharedinstance.h"

Updates &Updates::shared()
{
    // Asked on every call, so an instance installed later is preferred to the fallback below,
    // which is made on first use and never deleted.
    if (Updates *installed = SharedInstance<Updates>::installed())
        return *installed;
    static Updates *instance = new Updates(); // outside the application
    return *instance;
}

void Updates::setChecksAutomatically(bool on)
{
    if (on == m_checksAutomatically)
        return;
    m_checksAutomatically = on;
    Q_EMIT checksAutomaticallyChanged();
}

void Updates::setInstallsAutomatically(bool on)
{
    if (on == m_installsAutomatically)
        return;
    m_installsAutomatically = on;
    Q_EMIT installsAutomaticallyChanged();
}

#include "moc_updates.cpp"
