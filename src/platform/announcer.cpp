#include "platform/announcer.h"

#include "platform/platformlog.h"

namespace {

std::shared_ptr<Announcer> &announcerSlot()
{
    static std::shared_ptr<Announcer> slot;
    return slot;
}

} // namespace

Announcer &Announcer::shared()
{
    std::shared_ptr<Announcer> &slot = announcerSlot();
    if (!slot)
        slot = std::make_shared<QuietAnnouncer>();
    return *slot;
}

void Announcer::setShared(std::shared_ptr<Announcer> announcer)
{
    announcerSlot() = std::move(announcer);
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
    if (!sentence.isEmpty())
        announced.append(sentence);
}
