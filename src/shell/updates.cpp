#include "shell/updates.h"

Updates &Updates::shared()
{
    static Updates *instance = new Updates(); // lives until the process ends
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
