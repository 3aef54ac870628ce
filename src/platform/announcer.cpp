/*
 * Passes each sentence to whichever announcer is installed at that moment, looked up anew on every
 * call; with none installed, one function-local QuietAnnouncer answers.
 */
#include "platform/announcer.h"

#include "platform/platformlog.h"
#include "platform/sharedinstance.h"

Announcer &Announcer::shared()
{
    if (Announcer *installed = SharedInstance<Announcer>::installed())
        return *installed;
    static QuietAnnouncer quiet; // before the application installs its own, and outside it
    return quiet;
}

void Announcer::setShared(std::shared_ptr<Announcer> announcer)
{
    SharedInstance<Announcer>::install(std::move(announcer));
}

void announce(const QString &sentence)
{
    Announcer::shared().announce(sentence);
}

void QuietAnnouncer::announce(const QString &sentence)
{
    if (!sentence.isEmpty())
        qCDebug(lcPlatform) << "Announcement with no screen-reader bridge:" << sentence;
}

void RecordingAnnouncer::announce(const QString &sentence)
{
    // Skips empty sentences as QuietAnnouncer does, so a test counts only real announcements.
    if (!sentence.isEmpty())
        announced.append(sentence);
}
