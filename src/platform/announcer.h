#pragma once

#include <QString>
#include <QStringList>

#include <memory>

// Screen-reader announcements: a short sentence ("Copied.", "Added to Family.") spoken without
// moving the focus. Views call Announcer::shared().announce(…). The desktop's accessibility bus
// has no announcement of its own that this Qt passes on, so the program installs an announcer
// built on the focused widget (AccessibleAnnouncer in the shared views) at start-up; until then,
// and in headless code, the shared announcer only logs. Tests install a RecordingAnnouncer.
class Announcer
{
public:
    virtual ~Announcer() = default;

    // Speaks the sentence through the screen reader, if one listens. An empty sentence is not
    // announced.
    virtual void announce(const QString &sentence) = 0;

    // The process-wide announcer: a QuietAnnouncer unless replaced. setShared(nullptr) restores
    // it. Main thread only, as every caller is a view.
    static Announcer &shared();
    static void setShared(std::shared_ptr<Announcer> announcer);
};

// Speaks the sentence through the shared announcer: the one call views make.
void announce(const QString &sentence);

// Announces nothing; writes the sentence to the debug log of "velka.platform".
class QuietAnnouncer : public Announcer
{
public:
    void announce(const QString &sentence) override;
};

// A test double: keeps every sentence announced, in order.
class RecordingAnnouncer : public Announcer
{
public:
    void announce(const QString &sentence) override;

    QStringList announced;
};
